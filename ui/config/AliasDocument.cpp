/*
 * Binds one alias table of the running engine to the document rules: files and CSV files are read,
 * merged, written or cleared, and after each change the table is reindexed (the host index too for
 * the kinds that feed it) and the views refreshed. A file is first loaded whole into a scratch
 * table of the same class, so a failed read leaves the live table untouched and surfaces as a
 * runtime_error carrying the message for the user. TLoadScope wraps the assign or merge into the
 * live table, so that it happens under the Editing flag and in a single batch of changes. After a
 * replace, the user is asked whether the entries kept aside should be dropped; after a merge, the
 * user is told which ones were not merged.
 */
#include "ui/config/AliasDocument.h"

#include <exception>
#include <stdexcept>

#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "classify/CsvRecords.h"
#include "core/AdvObjects.h"
#include "engine/Monitors.h"
#include "ui/config/AliasCommands.h"

namespace {

// Editing is set while a file goes into the table, so that the shared data
// files are not reloaded into it half-way; the change notifies once.
class TLoadScope {
 public:
  // Records the earlier Editing flag and how many exceptions are already in flight, so the
  // destructor can tell whether the scope is ending through a throwing load.
  explicit TLoadScope(TAliases& table)
      : m_table(table), m_was(table.Editing()), m_unwinding(std::uncaught_exceptions()) {
    m_table.SetEditing(true);
    m_table.BeginChanges();
  }
  // The change handler's errors (writing the shared files) reach the caller,
  // unless the load itself is failing: its error is the one to report.
  ~TLoadScope() noexcept(false) {
    // The flag is restored before EndChanges, so the change handler runs with the caller's Editing
    // state.
    m_table.SetEditing(m_was);
    // The same count as at construction means a normal exit, and EndChanges may throw to the
    // caller; otherwise its error is swallowed so that a second exception cannot escape during
    // unwinding.
    if (std::uncaught_exceptions() == m_unwinding) {
      m_table.EndChanges();
      return;
    }
    try {
      m_table.EndChanges();
    } catch (...) {
    }
  }
  TLoadScope(const TLoadScope&) = delete;
  TLoadScope& operator=(const TLoadScope&) = delete;

 private:
  TAliases& m_table;
  bool m_was;
  int m_unwinding;
};

// The file read whole into a table of the same class.
TAdvRef<TAliases> ReadAliasesFile(const TAliases& like, const std::string& fileName,
                                  const std::string& failure) {
  // ClassType keeps the scratch table the same class as the live one.
  TAdvRef<TAliases> scratch = AdvCreate<TAliases>(like.ClassType());
  try {
    scratch->LoadFromFile(fileName);
  } catch (const std::exception&) {
    // Any std::exception from the load is replaced by the caller's message, and its own text is
    // lost.
    throw std::runtime_error(failure);
  }
  return scratch;
}

}  // namespace

TAliasesTable::TAliasesTable(TVexaCommands& application, TPrompts& prompts, TAliasKind kind)
    : m_app(application), m_prompts(prompts), m_kind(kind) {}

TAliases& TAliasesTable::Table() const {
  return AliasTable(m_app.Engine(), m_kind);
}

bool TAliasesTable::IsEmpty() const {
  return Table().Count() == 0;
}

std::string TAliasesTable::AsideQuestion(const std::string& report) {
  return report +
         "\n\nRemove them from the table? The next save then writes the table without them. "
         "Answer No to keep them as they are.";
}

void TAliasesTable::Reindex() {
  Table().Reindex();
  if (FeedsHostIndex(m_kind)) m_app.Engine().Hosts().Reindex();
  m_app.RefreshViews();
}

void TAliasesTable::ReadReplace(const std::string& fileName) {
  TAliases& table = Table();
  TAdvRef<TAliases> scratch = ReadAliasesFile(
      table, fileName, "No Aliases found in " + fileName + ". The file format is incorrect");
  {
    TLoadScope loading(table);
    table.Assign(*scratch);
  }
  Reindex();
  const std::string report = table.AsideReport(fileName);
  // An empty report asks nothing; answering yes discards the kept-aside entries.
  if (!report.empty() && m_prompts.Confirm(kAliasTitle, AsideQuestion(report))) table.DropAside();
}

void TAliasesTable::ReadMerge(const std::string& fileName) {
  TAliases& table = Table();
  TAdvRef<TAliases> scratch = ReadAliasesFile(table, fileName, "No Aliases found in " + fileName);
  {
    TLoadScope loading(table);
    table.Merge(*scratch);
  }
  Reindex();
  // The report comes from the scratch table, because its rejected entries never reached the live
  // one.
  if (const std::string report = scratch->AsideReport(fileName); !report.empty())
    m_prompts.Inform(kAliasTitle, report + " They were not merged.");
}

void TAliasesTable::Write(const std::string& fileName) {
  Table().SaveToFile(fileName);
}

void TAliasesTable::Clear() {
  Table().Clear();
  Reindex();
}

std::string TAliasesTable::CSVMergeQuestion() const {
  return std::string(
             "Would you like to merge the contents of this file into your currently "
             "loaded ") +
         AliasKindInfo(m_kind).Caption + "?";
}

void TAliasesTable::ReadCSV(const std::string& fileName, bool merge) {
  const std::vector<std::string> problems = ImportAliasesCSV(Table(), fileName, merge);
  // Reindexing happens even when some records failed, since the valid ones were already imported.
  Reindex();
  if (problems.empty()) return;
  std::string text = "Some records of \"" + fileName + "\" were not imported:";
  for (const std::string& problem : problems) text += "\n" + problem;
  m_prompts.Inform(kAliasTitle, text);
}

void TAliasesTable::WriteCSV(const std::string& fileName) {
  ExportAliasesCSV(Table(), fileName);
}
