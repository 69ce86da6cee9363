// TdckProfiles: the Profiles view of the configuration window, a document
// view of the engine's profile list: the profile editor for Add and Edit,
// delete, open (merge or replace), save, clear, CSV import and export.
// Every change rebuilds the engine's keyword index at once and is announced
// to the shared data files; the list is marked as being edited while an
// editor is open.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/config/Docks.h"
#include "ui/config/ProfileRules.h"

class TProfile;
class TProfiles;

class TdckProfiles : public TdckDocument {
  Q_OBJECT

 public:
  TdckProfiles(QWidget* parent, TVexaCommands& application, TPrompts& prompts);

  std::string ViewName() const override { return "Profiles"; }
  std::string DocumentExtension() const override { return ".Profiles"; }
  int HelpContext() const override { return 3; }
  bool AddItem() override;
  bool EditItem() override;
  bool DeleteItem() override;
  void GuideLink(const std::string& link) override;

  TProfile* ProfileAt(int row) const;
  // Runs the profile editor on a profile (help context 36 new, 37 edit);
  // tests replace it to answer without a modal dialog.
  std::function<bool(TProfile& profile, bool isNew)> RunEditor;

 protected:
  int RowCount() const override;
  void RowData(int index, TZuzItem& item) override;
  void SortRows(int column, int direction) override;
  std::vector<std::string> Footers() const override;

 private:
  TProfiles& Profiles() const;
  bool Edit(TProfile& profile, bool isNew);

  std::unique_ptr<TProfilesTable> m_table;
  std::vector<int> m_order;  // row -> index in the engine's profiles
};

TdckParent* CreateProfilesView(QWidget* parent, TVexaCommands& application, TPrompts& prompts);
