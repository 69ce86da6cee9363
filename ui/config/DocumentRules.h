// The rules every document view of the configuration window follows (the
// triggers, the profiles and the four alias tables): opening a file into the
// table with the save-first, merge and replace questions, saving, clearing,
// CSV import and export, the document's file name and its Modified flag.
//
// A view hands its table to these rules through TDocumentTable, which knows
// how to read, merge, write and empty that one kind of table; the rules own
// the questions (through TPrompts), the file names and the folder table. No
// Qt here: the rules are tested with scripted prompts and real files.
//
// Contract for a TDocumentTable:
//   - ReadReplace and ReadMerge read the WHOLE file into a new table first
//     and touch the live table only once that succeeded; on failure they
//     throw an exception whose what() is the message the user is shown
//     ("No Profiles found in <file>") and the live table is as it was.
//   - They rebuild whatever the engine indexes over the table (profile
//     tries, alias and host indexes) and announce the change, holding the
//     shared data files while they work.
//   - CSV operations are optional (HasCSV); records with an empty name and
//     blank records are skipped on import.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

class TPaths;
class TPrompts;

class TDocumentTable {
 public:
  virtual ~TDocumentTable() = default;

  virtual bool IsEmpty() const = 0;
  // The question asked before a file is opened into a table that has
  // entries ("Would you like to merge the contents of this file into your
  // currently loaded triggers?").
  virtual std::string MergeQuestion() const = 0;
  // See the file comment for what these promise on failure.
  virtual void ReadReplace(const std::string& fileName) = 0;
  virtual void ReadMerge(const std::string& fileName) = 0;
  // Writes the table as XML (atomically).
  virtual void Write(const std::string& fileName) = 0;
  // Empties the table and rebuilds its indexes.
  virtual void Clear() = 0;

  // --- CSV (profiles and aliases)
  virtual bool HasCSV() const { return false; }
  // Asked with Yes and No before importing into a table that has entries.
  virtual std::string CSVMergeQuestion() const { return MergeQuestion(); }
  // Reads the records of a CSV file into the table; `merge` false empties
  // it first. Throws with the user's message when the file cannot be read.
  virtual void ReadCSV(const std::string& fileName, bool merge) {}
  virtual void WriteCSV(const std::string& fileName) {}
};

class TDocumentRules {
 public:
  static constexpr const char* kSaveQuestion = "Do you want to save your changes?";
  static constexpr const char* kCSVFilter =
      "Comma Separated Value files (*.csv)|*.csv|All files (*.*)|*.*";

  // `viewName` names the view in questions and filters ("Triggers");
  // `extension` is the document's (".Triggers"); `folderName` the entry of
  // the folder table its files start from ("Triggers", or "Aliases" for the
  // alias tables). The references must outlive the rules.
  TDocumentRules(TDocumentTable& table, TPrompts& prompts, TPaths& folders, std::string viewName,
                 std::string extension, std::string folderName);

  // --- The document
  // The file the table was last opened from or saved to; empty when none.
  // After a merge it is "<folder of the chosen file>a.Triggers+b.Triggers".
  const std::string& FileName() const { return m_fileName; }
  void SetFileName(const std::string& fileName) { m_fileName = fileName; }
  bool Modified() const { return m_modified; }
  void SetModified(bool value) { m_modified = value; }
  // The header title: the caption, then " [<file name without folder>]"
  // when a file name is set.
  std::string Title(const std::string& caption) const;
  const std::string& ViewName() const { return m_viewName; }
  const std::string& Extension() const { return m_extension; }

  // --- Folders and filters
  std::string InitialFolder() const;
  void StoreFolder(const std::string& folder);
  // "<view> (*<ext>)|*<first four of ext>*|Any File (*.*)|*.*"
  std::string FileFilter() const;
  // A filter in the "name|pattern|name|pattern" form as Qt's file dialogs
  // take it ("name (pattern);;..."), "*.*" meaning every file.
  static std::string QtFilter(const std::string& filter);
  // The name a merged document takes: the chosen file's folder, the current
  // document's file name, "+" and the chosen file's name; just the chosen
  // file when there is no current document.
  static std::string MergedName(const std::string& current, const std::string& chosen);

  // --- Commands; each returns whether the table or the document changed
  // (the view then hides its guide and refreshes). Errors are shown through
  // the prompts and cost nothing else.
  // Asks to save first when Modified and not empty (Yes, No, Cancel), then
  // picks a file and loads it; stores the file's folder on success.
  bool Open(const std::string& filter = {});
  // Replaces an empty table without a question; otherwise asks merge (Yes),
  // replace (No) or Cancel. Clears Modified on success.
  bool Load(const std::string& fileName);
  // Nothing when the table is empty; otherwise picks a file and writes it.
  bool Save();
  bool SaveAs(const std::string& fileName);
  // Unless empty, asks "Are you sure you want to clear all <view>?".
  bool ClearAll();
  // The CSV dialogs, then ReadCSV / WriteCSV.
  bool ImportCSV();
  bool ExportCSV();
  bool ReadCSV(const std::string& fileName);
  bool WriteCSV(const std::string& fileName);

 private:
  static std::string FolderOf(const std::string& fileName);
  static std::string NameOf(const std::string& fileName);
  void ShowError(const std::string& text) const;

  TDocumentTable& m_table;
  TPrompts& m_prompts;
  TPaths& m_folders;
  std::string m_viewName;
  std::string m_extension;
  std::string m_folderName;
  std::string m_fileName;
  bool m_modified = false;
};
