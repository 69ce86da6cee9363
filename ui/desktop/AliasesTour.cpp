#include "ui/desktop/AliasesTour.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>

#include "classify/Aliases.h"
#include "ui/config/AliasDialog.h"
#include "ui/config/AliasDocks.h"
#include "ui/config/ConfigWindow.h"
#include "ui/desktop/DesktopWindows.h"
#include "ui/widgets/ZuzView.h"

namespace {

TdckAliases* AliasTab(TDesktopWindows& windows, TAliasKind kind) {
  TfrmConfiguration* window = windows.ConfigurationWindow();
  if (!window) return nullptr;
  auto* view = dynamic_cast<TdckAliasesView*>(window->DockByName("Aliases"));
  return view ? view->Tab(kind) : nullptr;
}

TdckAliases* UserNamesTab(TDesktopWindows& windows) {
  return AliasTab(windows, TAliasKind::UserNames);
}

// A few site names, as an administrator names the sites the office uses
// (the site names have no list of unnamed texts to take them from).
void NameSomeSites(TdckAliases& tab) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> sites = {
      {"News", {"*.bbc.co.uk", "*.nytimes.com", "*.theguardian.com", "*.cnn.com"}},
      {"Search", {"*.google.com", "*.bing.com"}},
      {"Social media", {"*.facebook.com", "*.instagram.com", "x.com", "*.reddit.com"}},
  };
  for (const auto& [name, patterns] : sites) {
    auto alias = AdvNew<TAlias>(name);
    for (const std::string& pattern : patterns) alias->Add(pattern);
    tab.Commands().AddNewAlias(*alias);
  }
}

// A few of the texts seen filed under aliases, as an administrator starts to.
void FileAFew(TdckAliases& tab) {
  tab.ShowGuide(false);
  tab.RefreshView();
  const TAliasUnassigned& list = tab.Unassigned();
  std::vector<std::string> texts;
  for (int row = 2; row < 5 && row < list.Count(); ++row) texts.emplace_back(list.Text(row));
  tab.Commands().AddMultipleNewGroups(texts);
  if (list.Count() > 6 && tab.Commands().Table().Count() > 0)
    tab.Commands().AddToAlias({std::string(list.Text(6))}, 0);
}

// The editor shown between two steps, and the alias it shows.
QPointer<TdlgAlias>& Editor() {
  static QPointer<TdlgAlias> editor;
  return editor;
}
TAdvRef<TAlias>& Proposal() {
  static TAdvRef<TAlias> alias;
  return alias;
}

}  // namespace

bool AliasesTourStep(int step, TDesktopWindows& windows,
                     const std::function<void(const QPixmap&, const std::string&)>& save) {
  switch (step) {
    case 0:
      windows.ShowConfiguration();
      if (TfrmConfiguration* window = windows.ConfigurationWindow()) {
        window->resize(1000, 620);
        window->ShowViewByName("Aliases");
        // Sites too, so that the trigger wizard's site names page has some.
        if (TdckAliases* tab = AliasTab(windows, TAliasKind::SiteNames)) NameSomeSites(*tab);
        if (TdckAliases* tab = UserNamesTab(windows)) FileAFew(*tab);
      }
      return true;
    case 1:
      if (TfrmConfiguration* window = windows.ConfigurationWindow()) {
        if (TdckAliases* tab = UserNamesTab(windows)) {
          tab->RefreshView();
          // Two users picked, as for "Add as new group".
          TZuzView* list = tab->UnassignedView();
          list->DeselectAll(false);
          for (int row = 0; row < 2 && row < list->Count(); ++row) list->Select(row);
        }
        save(window->grab(), "aliases-users.png");
      }
      return true;
    case 2:
      // The editor as "Add as new group" opens it on the picked users; shown
      // without its modal loop, so that the tour's timer goes on.
      if (TdckAliases* tab = UserNamesTab(windows)) {
        TAdvRef<TAlias> alias = tab->Commands().NewGroupProposal(tab->SelectedTexts());
        if (alias) {
          auto* dialog = new TdlgAlias(tab->Commands().Prompts(), tab);
          dialog->setAttribute(Qt::WA_DeleteOnClose);
          dialog->Load(tab->Commands().Table(), *alias, std::string("New ") + tab->Info().Caption,
                       tab->Info().Caption);
          dialog->show();
          Editor() = dialog;
          Proposal() = alias;
        }
      }
      return true;
    case 3:
      if (Editor()) {
        save(Editor()->grab(), "aliases-editor.png");
        Editor()->close();
      }
      Proposal() = nullptr;
      return true;
    case 4:
      // Another tab: its header and task pad take the user names' place.
      if (TfrmConfiguration* window = windows.ConfigurationWindow())
        if (auto* view = dynamic_cast<TdckAliasesView*>(window->DockByName("Aliases"))) {
          view->ShowTab(TAliasKind::Departments);
          view->Tab(TAliasKind::Departments)->ShowGuide(false);
          view->RefreshView();
        }
      return true;
    case 5:
      if (TfrmConfiguration* window = windows.ConfigurationWindow())
        save(window->grab(), "aliases-departments.png");
      return true;
    default:
      if (TfrmConfiguration* window = windows.ConfigurationWindow()) window->close();
      return false;
  }
}
