// The alias docks of the configuration window's Aliases view, one per alias
// table: TdckUsernames, TdckSiteAlias, TdckFileAlias and TdckDepartments, all
// TdckAliases with the kind of their table.
//
// A dock shows the table's aliases (the name, and the patterns joined) and,
// for user names and departments, the Unassigned list at the right: the
// texts of the data that no alias names, with a find box above it. Texts go
// from that list into aliases through its menu ("Add to selected group",
// "Add as new group", "Add multiple new groups") or by dragging them onto an
// alias (onto no alias: a new group); aliases dragged onto the Unassigned
// list are deleted (with Delete's question). The user-name dock resolves the
// unassigned addresses in reverse ("Resolve IP addresses", "Stop"); while
// that runs the lists and every command but "Stop" are disabled.
//
// The rules are in the Qt-free Alias* units (AliasCommands, AliasUnassigned,
// AliasRows, AliasDocument, AliasResolver); this class binds them. Every
// edit reaches the running engine at once (indexes rebuilt, views
// refreshed).
//
// Thread safety: main thread only.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/config/AliasCommands.h"
#include "ui/config/AliasDocument.h"
#include "ui/config/AliasKinds.h"
#include "ui/config/AliasResolver.h"
#include "ui/config/AliasRows.h"
#include "ui/config/AliasUnassigned.h"
#include "ui/config/Docks.h"

class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class TAlias;
class TwizDepartments;

namespace platform {
class TAccountSource;
}

class TdckAliases : public TdckDocument {
  Q_OBJECT

 public:
  TdckAliases(TAliasKind kind, QWidget* parent, TVexaCommands& application, TPrompts& prompts);
  ~TdckAliases() override;

  TAliasKind Kind() const { return m_kind; }
  TAliasCommands& Commands() { return m_commands; }
  const TAliasKindInfo& Info() const { return AliasKindInfo(m_kind); }

  // --- TdckParent
  std::string DocumentExtension() const override { return Info().Extension; }
  std::string FolderName() const override { return "Aliases"; }
  std::string OpenFilter() const override { return Info().OpenFilter; }
  int HelpContext() const override { return 59 + int(m_kind); }
  void RefreshView() override;
  void UpdateCommands() override;
  bool AddItem() override;
  bool EditItem() override;
  bool DeleteItem() override;
  void GuideLink(const std::string& link) override;
  void ShowGuide(bool show) override;
  bool RunCommand(const std::string& name) override;

  // --- The Unassigned list
  TZuzView* UnassignedView() const { return m_unassignedView; }
  QLineEdit* FindBox() const { return m_find; }
  const TAliasUnassigned& Unassigned() const { return m_unassigned; }
  QMenu* UnassignedMenu() const { return m_unassignedMenu; }
  // The texts of the selected unassigned rows.
  std::vector<std::string> SelectedTexts() const;
  // Runs the find box's search (Enter, the search button).
  void Search();
  // Empties the find box and searches again (Control+Delete, the clear
  // button).
  void ClearSearch();
  // "Add to selected group", "Add as new group", "Add multiple new groups".
  void AddToSelectedGroup();
  void AddAsNewGroup();
  void AddMultipleNewGroups();
  // "Hide unassigned list" / "Show unassigned list".
  void ToggleUnassigned();
  bool UnassignedShown() const { return m_unassignedShown; }

  // --- Resolving (user names)
  void ResolveAddresses();
  void StopResolving();
  bool Resolving() const { return m_resolver && m_resolver->Running(); }
  TAliasResolver* Resolver() const { return m_resolver.get(); }
  // How the resolver looks addresses up (tests); the system's by default.
  void SetLookup(TReverseLookupFunction lookup) { m_lookup = std::move(lookup); }
  QWidget* ListsPanel() const;
  QLabel* StatusLabel() const { return m_status; }

  // The alias of a row of the list, or null.
  TAlias* AliasAt(int row) const;
  // Runs the alias editor ("New User names", "Edit - Sales"); tests replace
  // it to answer without a modal dialog.
  std::function<bool(TAlias& alias, const std::string& caption)> RunEditor;

  // --- "Import Windows Users" (departments): the department wizard on the
  // departments and the user-name aliases. After Finish the departments
  // table takes the wizard's result; a second request while the wizard is
  // open brings it to the front.
  void ImportUsers();
  TwizDepartments* DepartmentWizard() const;
  // The account source the wizard reads; the system's when empty (tests
  // give fixed accounts).
  std::function<std::unique_ptr<platform::TAccountSource>()> MakeAccountSource;
  // Runs the wizard; empty runs it modally (tests drive its pages instead).
  std::function<bool(TwizDepartments& wizard)> ExecuteDepartmentWizard;

  // The drag-and-drop formats between the two lists.
  static const char* const kTextsFormat;    // unassigned texts
  static const char* const kAliasesFormat;  // alias rows

 protected:
  int RowCount() const override { return m_rows.Count(); }
  void RowData(int index, TZuzItem& item) override;
  void SortRows(int column, int direction) override;
  std::vector<std::string> Footers() const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTaskpad();
  void BuildUnassigned();
  void RefreshUnassigned();
  void UnassignedData(int index, TZuzItem& item);
  void UpdateUnassignedMenu();
  // Runs an edit of the lists and refreshes after it changed the table.
  void AfterListEdit(bool changed);
  bool AddFromEditor(TAlias& alias);
  void StartDrag(TZuzView* view, const char* format);
  bool DropEvent(TZuzView* view, QEvent* event);
  void ResolverPosted();
  void ResolverFinished();
  void SetResolvingState(bool running);
  void FitColumns();
  int TypedRow(const std::string& text, int focused, bool unassigned) const;

  TAliasKind m_kind;
  TAliasesTable m_table;
  TAliasCommands m_commands;
  TAliasRows m_rows;
  TAliasUnassigned m_unassigned;
  std::unique_ptr<TAliasResolver> m_resolver;
  TReverseLookupFunction m_lookup;
  bool m_unassignedShown = true;

  QSplitter* m_lists = nullptr;
  QWidget* m_unassignedPanel = nullptr;
  QLineEdit* m_find = nullptr;
  TZuzView* m_unassignedView = nullptr;
  QMenu* m_unassignedMenu = nullptr;
  QAction* m_addToGroup = nullptr;
  QAction* m_addAsGroup = nullptr;
  QAction* m_addMany = nullptr;
  QLabel* m_status = nullptr;
  QTimer* m_poll = nullptr;
  std::vector<QToolButton*> m_tools;
  QToolButton* m_stopButton = nullptr;
  QPointer<TwizDepartments> m_departmentWizard;  // while one is open
};

// The Aliases view: the four alias docks on the tabs "User names", "Site
// names", "File types" and "Departments". A tab's dock is made when the tab
// is first shown; File > Open and Save act on the current tab.
//
// The view's own header and task pad stay hidden: the shown tab's header
// sits on top of the view (above the tabs) and its task pad at the view's
// left, as every other view has them, and they go back into their dock when
// another tab is shown (and before the view goes). Keyboard focus that was
// in the parts going back moves to the shown tab's list (to the tab bar
// while that tab's guide hides the list).
class TdckAliasesView : public TdckParent {
  Q_OBJECT

 public:
  TdckAliasesView(QWidget* parent, TVexaCommands& application, TPrompts& prompts);
  ~TdckAliasesView() override;

  bool IsDocument() const override { return true; }
  int HelpContext() const override;
  void RefreshView() override;
  void UpdateCommands() override;
  bool OpenDocument() override;
  bool SaveDocument() override;
  bool RunCommand(const std::string& name) override;
  void Activate() override;
  void Deactivate() override;

  QTabWidget* Tabs() const { return m_tabs; }
  // The dock of a tab, made (and activated when current) on first use.
  TdckAliases* Tab(TAliasKind kind);
  TdckAliases* CurrentTab();
  void ShowTab(TAliasKind kind);

 protected:
  // Insert, F2 and Delete pressed in the shown tab's header act on that tab.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TabChanged(int index);

  QTabWidget* m_tabs = nullptr;
  TdckAliases* m_docks[kAliasKindCount] = {};
  int m_current = -1;
};
