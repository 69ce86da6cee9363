// An alias table as a document of the configuration window (the document
// rules of DocumentRules.h drive it): opening a file replaces the table or
// merges the file into it, saving writes it, clearing empties it, and CSV
// import and export read and write one record per alias.
//
// Every change reaches the running engine at once: the table's index and,
// for user and site names, the combined host index are rebuilt. A file is
// read whole into a table of its own first; the live table changes only once
// that worked ("No Aliases found in <file>" when it did not).
//
// Entries of a file that cannot name anything (an alias without a name, a
// blank pattern, a wildcard pattern that is no valid mask) are never dropped
// in silence: opening such a file names them to the user, who then chooses
// whether the table keeps them (they are written back as they were and take
// no part in naming) or lets them go. Merging takes only what can name
// something, and says what it left out. A CSV import names the records and
// patterns it skipped (records without a name; blank records are skipped
// silently).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "ui/config/AliasKinds.h"
#include "ui/config/DocumentRules.h"

class TAliases;
class TPrompts;
class TVexaCommands;

class TAliasesTable : public TDocumentTable {
 public:
  static constexpr const char* kMergeQuestion =
      "Would you like to merge with the existing aliases?";

  TAliasesTable(TVexaCommands& application, TPrompts& prompts, TAliasKind kind);

  TAliases& Table() const;

  bool IsEmpty() const override;
  std::string MergeQuestion() const override { return kMergeQuestion; }
  void ReadReplace(const std::string& fileName) override;
  void ReadMerge(const std::string& fileName) override;
  void Write(const std::string& fileName) override;
  void Clear() override;

  bool HasCSV() const override { return true; }
  std::string CSVMergeQuestion() const override;
  void ReadCSV(const std::string& fileName, bool merge) override;
  void WriteCSV(const std::string& fileName) override;

  // The question put after opening a file with entries kept aside.
  static std::string AsideQuestion(const std::string& report);

 private:
  // The index of the table and (user and site names) the host index.
  void Reindex();

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TAliasKind m_kind;
};
