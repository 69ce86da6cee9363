/*
 * Carries out the file side of a document view: opening, loading by replace or merge, saving,
 * clearing, and CSV import and export of a TDocumentTable. It asks the user through TPrompts and
 * remembers the last folder in TPaths under the folder name. Each operation returns whether it
 * changed or wrote something. An std::exception thrown by the table is shown as an error and turns
 * into false. The object keeps the current file name and a Modified flag: Load, SaveAs and
 * ClearAll reset the flag, ReadCSV sets it, and Title builds the header caption from the file
 * name.
 */
#include "ui/config/DocumentRules.h"

#include <exception>
#include <vector>

#include "app/Paths.h"
#include "app/Prompts.h"
#include "core/AdvPaths.h"
#include "core/ErrorTexts.h"

namespace {

constexpr const char* kTitle = "Vexa Configuration";

// Splits at every '|' and keeps empty pieces: "a||b" gives "a", "", "b", and "a|" gives "a", ""
// because start may equal the size.
std::vector<std::string> SplitBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t bar = text.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

}  // namespace

TDocumentRules::TDocumentRules(TDocumentTable& table, TPrompts& prompts, TPaths& folders,
                               std::string viewName, std::string extension, std::string folderName)
    : m_table(table),
      m_prompts(prompts),
      m_folders(folders),
      m_viewName(std::move(viewName)),
      m_extension(std::move(extension)),
      m_folderName(std::move(folderName)) {}

std::string TDocumentRules::Title(const std::string& caption) const {
  // With no file the caption stands alone; otherwise only the file's name part follows it in
  // brackets.
  if (m_fileName.empty()) return caption;
  return caption + " [" + NameOf(m_fileName) + "]";
}

std::string TDocumentRules::FolderOf(const std::string& fileName) {
  return FolderPart(fileName);
}

std::string TDocumentRules::NameOf(const std::string& fileName) {
  return FileNamePart(fileName);
}

void TDocumentRules::ShowError(const std::string& text) const {
  m_prompts.ShowError(kTitle, text);
}

// ---------------------------------------------------------------------------
// Folders and filters

std::string TDocumentRules::InitialFolder() const {
  return m_folders.Path(m_folderName);
}

void TDocumentRules::StoreFolder(const std::string& folder) {
  if (!folder.empty()) m_folders.SetPath(m_folderName, folder);
}

std::string TDocumentRules::FileFilter() const {
  // Yields bar-separated description and pattern pairs; the pattern keeps only the first four
  // characters of the extension, so ".Triggers" gives "*.Tri*".
  return m_viewName + " (*" + m_extension + ")|*" + m_extension.substr(0, 4) +
         "*|Any File (*.*)|*.*";
}

// Turns bar pairs into Qt's ";;"-joined "name (pattern)" entries, skipping pairs with an empty
// description and ignoring an odd last piece: "Triggers (*.Triggers)|*.Tri*|Any File (*.*)|*.*"
// gives "Triggers (*.Tri*);;Any File (*)".
std::string TDocumentRules::QtFilter(const std::string& filter) {
  const std::vector<std::string> parts = SplitBars(filter);
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) continue;
    std::string name = parts[i];
    // "Triggers (*.Triggers)" names its pattern already: the dialog shows
    // the pattern that really applies.
    if (const size_t open = name.rfind(" ("); open != std::string::npos && name.back() == ')')
      name.erase(open);
    const std::string pattern = parts[i + 1] == "*.*" ? "*" : parts[i + 1];
    if (!out.empty()) out += ";;";
    out += name + " (" + pattern + ")";
  }
  return out;
}

std::string TDocumentRules::MergedName(const std::string& current, const std::string& chosen) {
  if (current.empty()) return chosen;
  // After a merge, the name is the chosen file's folder followed by both names, so "a.x" merged
  // with "b.x" gives "a.x+b.x" there.
  return FolderOf(chosen) + NameOf(current) + "+" + NameOf(chosen);
}

// ---------------------------------------------------------------------------
// Open, load, save, clear

bool TDocumentRules::Open(const std::string& filter) {
  // Unsaved changes are asked about only when the table has entries; Cancel, or a Save that fails
  // or is cancelled, stops the open.
  if (m_modified && !m_table.IsEmpty()) {
    switch (m_prompts.ConfirmOrCancel(kTitle, kSaveQuestion)) {
      case TPrompts::TAnswer::Cancel:
        return false;
      case TPrompts::TAnswer::Yes:
        if (!Save()) return false;
        break;
      case TPrompts::TAnswer::No:
        break;
    }
  }
  // The dialog starts at the current file, or at the stored folder when there is none.
  const std::string start = m_fileName.empty() ? InitialFolder() : m_fileName;
  const std::optional<std::string> file = m_prompts.PickFileToOpen(
      "Open " + m_viewName, start, QtFilter(filter.empty() ? FileFilter() : filter));
  // A dismissed or empty pick counts as no change.
  if (!file || file->empty()) return false;
  if (!Load(*file)) return false;
  // The folder is remembered only after a successful load.
  StoreFolder(FolderOf(*file));
  return true;
}

bool TDocumentRules::Load(const std::string& fileName) {
  try {
    // An empty table is replaced without asking; otherwise Yes merges, No replaces, and Cancel
    // leaves table and name as they were.
    if (m_table.IsEmpty()) {
      m_table.ReadReplace(fileName);
      m_fileName = fileName;
    } else {
      switch (m_prompts.ConfirmOrCancel(kTitle, m_table.MergeQuestion())) {
        case TPrompts::TAnswer::Cancel:
          return false;
        case TPrompts::TAnswer::Yes:
          m_table.ReadMerge(fileName);
          m_fileName = MergedName(m_fileName, fileName);
          break;
        case TPrompts::TAnswer::No:
          m_table.ReadReplace(fileName);
          m_fileName = fileName;
          break;
      }
    }
  } catch (const std::exception& error) {
    ShowError(ErrorText(error));
    return false;
  }
  // A merge also counts as unmodified, under the combined name from MergedName.
  m_modified = false;
  return true;
}

bool TDocumentRules::Save() {
  // An empty table is never saved; the command returns false.
  if (m_table.IsEmpty()) return false;
  const std::string start =
      m_fileName.empty() ? InitialFolder() + "Default" + m_extension : m_fileName;
  const std::optional<std::string> file =
      m_prompts.PickFileToSave("Save " + m_viewName, start, QtFilter(FileFilter()));
  if (!file || file->empty()) return false;
  std::string name = *file;
  // The dialog's default extension.
  if (FileNamePart(name).find('.') == std::string::npos) name += m_extension;
  return SaveAs(name);
}

bool TDocumentRules::SaveAs(const std::string& fileName) {
  try {
    m_table.Write(fileName);
  } catch (const std::exception& error) {
    ShowError(ErrorText(error));
    return false;
  }
  // The file name, flag and folder change only after Write succeeded.
  m_fileName = fileName;
  m_modified = false;
  StoreFolder(FolderOf(fileName));
  return true;
}

bool TDocumentRules::ClearAll() {
  if (m_table.IsEmpty()) return false;
  if (!m_prompts.Confirm(kTitle, "Are you sure you want to clear all " + m_viewName + "?"))
    return false;
  m_table.Clear();
  m_fileName.clear();
  m_modified = false;
  return true;
}

// ---------------------------------------------------------------------------
// CSV

bool TDocumentRules::ImportCSV() {
  // Without CSV support in the table, both CSV commands do nothing.
  if (!m_table.HasCSV()) return false;
  const std::optional<std::string> file = m_prompts.PickFileToOpen(
      "Import " + m_viewName, m_fileName.empty() ? InitialFolder() : FolderOf(m_fileName),
      QtFilter(kCSVFilter));
  if (!file || file->empty()) return false;
  return ReadCSV(*file);
}

bool TDocumentRules::ExportCSV() {
  if (!m_table.HasCSV()) return false;
  // Export starts at the current file with ".csv" in place of its extension, or at "<view
  // name>.csv" in the stored folder.
  const std::string start =
      (m_fileName.empty() ? InitialFolder() + m_viewName : WithoutExtension(m_fileName)) + ".csv";
  const std::optional<std::string> file =
      m_prompts.PickFileToSave("Export " + m_viewName, start, QtFilter(kCSVFilter));
  if (!file || file->empty()) return false;
  std::string name = *file;
  if (FileNamePart(name).find('.') == std::string::npos) name += ".csv";
  return WriteCSV(name);
}

bool TDocumentRules::ReadCSV(const std::string& fileName) {
  // An empty table is always merged into; otherwise the answer to Confirm chooses between merging
  // (yes) and replacing.
  bool merge = true;
  if (!m_table.IsEmpty()) merge = m_prompts.Confirm(kTitle, m_table.CSVMergeQuestion());
  try {
    m_table.ReadCSV(fileName, merge);
  } catch (const std::exception& error) {
    ShowError(ErrorText(error));
    return false;
  }
  // Unlike Load, imported data marks the document modified, because it is not yet in the
  // document's file.
  m_modified = true;
  return true;
}

bool TDocumentRules::WriteCSV(const std::string& fileName) {
  try {
    m_table.WriteCSV(fileName);
  } catch (const std::exception& error) {
    ShowError(ErrorText(error));
    return false;
  }
  // Exporting leaves the file name and the Modified flag unchanged.
  return true;
}
