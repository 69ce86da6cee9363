/*
 * Binds the engine's profile list to the generic document view. The constructor hands file and CSV
 * commands to a TProfilesTable and sets up the taskpad groups, the three columns and the row menu.
 * Rows reach profiles only through m_order, which SortRows rebuilds, so the list's own order never
 * changes. Add, Edit and Delete run through RunEditor under a guard that marks the list as being
 * edited.
 */
#include "ui/config/ProfilesView.h"

#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "classify/Profiles.h"
#include "engine/Monitors.h"
#include "ui/config/ConfigImages.h"
#include "ui/config/ProfileDialogs.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzItem.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"

namespace {

// Marks the list as being edited for the life of the guard.
class TEditingGuard {
 public:
  // The previous flag is captured so that nested guards restore it rather than clearing it.
  explicit TEditingGuard(TProfiles& profiles) : m_profiles(profiles), m_was(profiles.Editing()) {
    m_profiles.SetEditing(true);
  }
  ~TEditingGuard() { m_profiles.SetEditing(m_was); }

 private:
  TProfiles& m_profiles;
  bool m_was;
};

}  // namespace

TdckProfiles::TdckProfiles(QWidget* parent, TVexaCommands& application, TPrompts& prompts)
    : TdckDocument("Profiles", application, prompts, parent),
      m_table(std::make_unique<TProfilesTable>(application.Engine().Profiles())) {
  SetTable(*m_table);
  // The isNew argument is not used by this default editor.
  RunEditor = [this](TProfile& profile, bool) {
    TdlgProfile dialog(Profiles(), Prompts(), this);
    return dialog.Execute(profile);
  };
  SetCommandNames(TDockCommands("profile", "profiles"));
  TZuzGroup* profiles = Taskpad()->AddGroup(
      "Profiles", "Profiles sort the sites people visit into categories by keywords.");
  AddItemCommands(profiles, false);
  AddDocumentCommands(Taskpad()->AddGroup("Management"));
  AddCSVCommands(Taskpad()->AddGroup("Advanced"));
  AddStandardToolButtons(true);

  TZuzColumns& columns = View()->Columns();
  columns.AddColumn("Profile", {}, 160);
  columns.AddColumn("Description", {}, 290);
  columns.AddColumn("Keywords", {}, 100, true, TZuzHorizontal::Right);
  columns.Column(0)->Order = TZuzOrder::Ascending;
  View()->ColumnsChanged();
  BuildRowMenu(false);
}

TProfiles& TdckProfiles::Profiles() const {
  return App().Engine().Profiles();
}

TProfile* TdckProfiles::ProfileAt(int row) const {
  // m_order can lag behind the list after a deletion, so indexes past the list's end give nullptr
  // instead of a profile.
  if (row < 0 || size_t(row) >= m_order.size() || m_order[size_t(row)] >= Profiles().Count())
    return nullptr;
  return Profiles().Profile(m_order[size_t(row)]);
}

bool TdckProfiles::Edit(TProfile& profile, bool isNew) {
  TEditingGuard editing(Profiles());
  // Without a RunEditor the edit counts as cancelled.
  return RunEditor && RunEditor(profile, isNew);
}

bool TdckProfiles::AddItem() {
  TAdvRef<TProfile> profile = AdvNew<TProfile>();
  if (!Edit(*profile, true)) return false;
  const std::string name = profile->Name();
  // The name is copied beforehand because the reference no longer points to the profile once
  // detached.
  Profiles().Add(profile.Detach());  // notifies: the index is rebuilt
  RefreshView();
  // Every row whose name matches exactly is selected; the loop does not stop at the first.
  for (int row = 0; row < RowCount(); ++row)
    if (ProfileAt(row)->Name() == name) SelectRow(row);
  return true;
}

bool TdckProfiles::EditItem() {
  TProfile* profile = ProfileAt(SelectedRow());
  if (!profile) return false;
  // The extra reference keeps the profile alive while the modal editor runs.
  TAdvRef<TProfile> held = TAdvRef<TProfile>::Share(profile);
  if (!Edit(*profile, false)) return false;
  // The editor changes the profile in place, so the list is told explicitly.
  Profiles().NotifyChanged();
  return true;
}

bool TdckProfiles::DeleteItem() {
  TProfile* profile = ProfileAt(SelectedRow());
  if (!profile) return false;
  if (!Prompts().Confirm("Vexa Configuration",
                         "Are you sure you want to delete '" + profile->Name() + "'?"))
    return false;
  // IndexOf maps the profile back to its list position, since the selected row is a view row.
  Profiles().DeleteByIndex(Profiles().IndexOf(profile));  // notifies
  return true;
}

void TdckProfiles::GuideLink(const std::string& link) {
  if (link == "addProfile")
    btnAddClick();
  else if ((link == "trigger" || link == "triggers") && OnShowView)
    OnShowView("Triggers", {});
  else if (link == "triggerWizard" && OnShowView)
    OnShowView("Triggers", "Add");
  else if (link == "importProfilesCSV")
    btnImportClick();
  else if (link == "exportProfilesCSV")
    btnExportClick();
  else if (link == "aboutProfiles")
    App().ShowHelp();
  else
    TdckDocument::GuideLink(link);
}

int TdckProfiles::RowCount() const {
  return int(m_order.size());
}

void TdckProfiles::RowData(int index, TZuzItem& item) {
  const TProfile* profile = ProfileAt(index);
  if (!profile) return;
  const std::vector<std::string> texts = ProfileRowTexts(*profile);
  for (size_t i = 0; i < texts.size(); ++i) item.SetCaption(int(i), MarkupEscape(texts[i]));
  item.Image = kImageProfile;
}

void TdckProfiles::SortRows(int column, int direction) {
  // Sorted by name only; any other header click still orders by name.
  m_order = ProfileOrder(Profiles(), column >= 0 ? direction : 0);
}

std::vector<std::string> TdckProfiles::Footers() const {
  return ProfileFooters(Profiles());
}

TdckParent* CreateProfilesView(QWidget* parent, TVexaCommands& application, TPrompts& prompts) {
  return new TdckProfiles(parent, application, prompts);
}
