/*
 * Builds the alias docks. TdckAliases shows one kind's alias table as a sorted list beside a
 * searchable Unassigned list of texts; its taskpad, tool buttons, menus and drags hand table edits
 * to TAliasCommands and refresh afterwards. TdckAliasesView keeps one such dock per kind in tabs,
 * making each on first use and moving the shown dock's parts into itself. Drags carry only the
 * source dock's address. For user names, a resolver runs on a driver thread and reports through
 * queued calls and a poll timer, and most commands are disabled while it runs.
 */
#include "ui/config/AliasDocks.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/Prompts.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "engine/Monitors.h"
#include "platform/UserAccounts.h"
#include "ui/config/AliasDialog.h"
#include "ui/config/AliasesView.h"
#include "ui/config/ConfigImages.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzItem.h"
#include "ui/widgets/ZuzLook.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"
#include "ui/wizards/DepartmentWizard.h"

namespace {

constexpr const char* kItemsCaption = "Items";
constexpr const char* kImport = "Import from a CSV file";
constexpr const char* kExport = "Export to a CSV file";
constexpr const char* kResolve = "Resolve IP addresses";
constexpr const char* kStop = "Stop";
constexpr const char* kImportUsers = "Import Windows Users";
constexpr const char* kHideList = "Hide unassigned list";
constexpr const char* kShowList = "Show unassigned list";
// Period in milliseconds of the timer that makes the main thread poll the resolver while a run is
// in progress.
constexpr int kPollMs = 100;

// One text per kind, read at int(m_kind), so the entries follow the order of TAliasKind's values;
// kGuideLinks keeps the same order.
const char* const kGroupTexts[kAliasKindCount] = {
    "User names name the people behind logins, e-mail addresses and client addresses.",
    "Site names give the hosts of the sites people visit friendlier names.",
    "File types name the kinds of files people fetch, by extension.",
    "Departments group user names, so that reports and triggers can name a team.",
};

// The guide links of each kind: add, import, export, about.
const char* const kGuideLinks[kAliasKindCount][4] = {
    {"addUsername", "importUsernames", "exportUsernames", "aboutUsernames"},
    {"addSitename", "importSitenames", "exportSitenames", "aboutSitenames"},
    {"addFileTypes", "importFileTypes", "exportFileTypes", "aboutFileTypes"},
    {"addDepartment", "importDepartments", "exportDepartments", "aboutDepartments"},
};

}  // namespace

// The two drag formats: texts dragged from the Unassigned list carry kTextsFormat, and rows
// dragged from the alias list carry kAliasesFormat.
const char* const TdckAliases::kTextsFormat = "application/x-vexa-unassigned-texts";
const char* const TdckAliases::kAliasesFormat = "application/x-vexa-alias-rows";

// ---------------------------------------------------------------------------
// Building

TdckAliases::TdckAliases(TAliasKind kind, QWidget* parent, TVexaCommands& application,
                         TPrompts& prompts)
    : TdckDocument(AliasKindInfo(kind).ViewName, application, prompts, parent),
      m_kind(kind),
      m_table(application, prompts, kind),
      m_commands(application, prompts, kind) {
  // RunEditor defaults to a modal TdlgAlias built per call over the command table, with the kind's
  // caption above the patterns; AddFromEditor and EditItem call it and treat an unset one as a
  // cancel.
  SetTable(m_table);
  RunEditor = [this](TAlias& alias, const std::string& caption) {
    TdlgAlias dialog(Prompts(), this);
    return dialog.Execute(m_commands.Table(), alias, caption, Info().Caption);
  };
  BuildTaskpad();

  TZuzColumns& columns = View()->Columns();
  columns.AddColumn(Info().Caption, {}, 170);
  columns.AddColumn(kItemsCaption, {}, 300);
  columns.Column(0)->Order = TZuzOrder::Ascending;
  View()->ColumnsChanged();
  View()->SetMultiSelect(true);
  View()->SetAutoDrag(true);
  // Alias rows drag out in the alias format; dropping them on the Unassigned list runs the Delete
  // command (see DropEvent).
  View()->OnStartDrag = [this] { StartDrag(View(), kAliasesFormat); };
  // Type-to-find gets the focused row in index and gives back the matching row, with -1 when none
  // matches.
  View()->OnFind = [this](const std::string& text, int& index) {
    index = TypedRow(text, index, false);
    return index >= 0;
  };
  View()->viewport()->setAcceptDrops(true);
  View()->viewport()->installEventFilter(this);
  BuildRowMenu(false);
  BuildUnassigned();
}

// Resetting in the body runs before any member is destroyed, whatever their declaration order.
TdckAliases::~TdckAliases() {
  // The resolver's driver is waited for before the lists it reports to go.
  m_resolver.reset();
}

void TdckAliases::BuildTaskpad() {
  const TAliasKindInfo& info = Info();
  TZuzGroup* group = Taskpad()->AddGroup(info.GroupName, kGroupTexts[int(m_kind)]);
  const std::string add = AliasActionText(m_kind, "Add");
  const std::string edit = AliasActionText(m_kind, "Edit");
  const std::string remove = AliasActionText(m_kind, "Delete");
  const std::string clear = AliasActionText(m_kind, "Clear");
  const std::string open = AliasActionText(m_kind, "Open");
  const std::string save = AliasActionText(m_kind, "Save");
  group->AddAction(
      add, [this](TZuzAction*) { btnAddClick(); }, kImageAdd);
  group->AddAction(
      edit, [this](TZuzAction*) { btnEditClick(); }, kImageEdit);
  group->AddAction(
      remove, [this](TZuzAction*) { btnDeleteClick(); }, kImageDelete);
  if (m_kind == TAliasKind::UserNames) {
    group->AddAction(
        kResolve, [this](TZuzAction*) { ResolveAddresses(); }, kImageResolve);
    group->AddAction(
        kStop, [this](TZuzAction*) { StopResolving(); }, kImageStop);
  }
  if (m_kind == TAliasKind::Departments)
    group->AddAction(
        kImportUsers, [this](TZuzAction*) { RunCommand("DepartmentWizard"); }, kImageUsers);
  // The toggle starts as kHideList because BuildUnassigned shows the panel for every kind that has
  // an Unassigned list; ToggleUnassigned swaps its name.
  if (info.HasUnassigned)
    group->AddAction(
        kHideList, [this](TZuzAction*) { ToggleUnassigned(); }, kImageList);
  TZuzGroup* management = Taskpad()->AddGroup("Management");
  management->AddAction(
      open, [this](TZuzAction*) { btnOpenClick(); }, kImageOpen);
  management->AddAction(
      save, [this](TZuzAction*) { btnSaveClick(); }, kImageSave);
  management->AddAction(
      clear, [this](TZuzAction*) { btnClearClick(); }, kImageClear);
  management->AddAction(
      kImport, [this](TZuzAction*) { btnImportClick(); }, kImageImport);
  management->AddAction(
      kExport, [this](TZuzAction*) { btnExportClick(); }, kImageExport);

  m_tools.push_back(AddToolButton(add, kImageAdd, [this] { btnAddClick(); }));
  m_tools.push_back(AddToolButton(edit, kImageEdit, [this] { btnEditClick(); }));
  m_tools.push_back(AddToolButton(remove, kImageDelete, [this] { btnDeleteClick(); }));
  m_tools.push_back(AddToolButton(open, kImageOpen, [this] { btnOpenClick(); }));
  m_tools.push_back(AddToolButton(save, kImageSave, [this] { btnSaveClick(); }));
  if (m_kind == TAliasKind::UserNames) {
    m_tools.push_back(AddToolButton(kResolve, kImageResolve, [this] { ResolveAddresses(); }));
    // Stop is kept apart from m_tools because it is the one button enabled while resolving.
    m_stopButton = AddToolButton(kStop, kImageStop, [this] { StopResolving(); });
  }
}

void TdckAliases::BuildUnassigned() {
  // The list of aliases and the Unassigned list side by side; the guide
  // takes the place of both.
  QWidget* stack = View()->parentWidget();
  // The splitter takes the place of the alias view's parent in the body's box layout, and that
  // parent becomes the splitter's first pane.
  auto* body = static_cast<QBoxLayout*>(Body()->layout());
  m_lists = new QSplitter(Qt::Horizontal, Body());
  m_lists->setObjectName(QStringLiteral("lists"));
  m_lists->setChildrenCollapsible(false);
  delete body->replaceWidget(stack, m_lists);  // the old item is ours
  m_lists->addWidget(stack);

  m_unassignedPanel = new QWidget(m_lists);
  m_unassignedPanel->setObjectName(QStringLiteral("unassigned"));
  auto* column = new QVBoxLayout(m_unassignedPanel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* findRow = new QHBoxLayout;
  findRow->setContentsMargins(2, 2, 2, 0);
  m_find = new QLineEdit(m_unassignedPanel);
  m_find->setPlaceholderText(QStringLiteral("Find"));
  m_find->setToolTip(
      QStringLiteral("A wildcard mask (10.1.*) or a part of the name; Enter searches"));
  m_find->installEventFilter(this);
  connect(m_find, &QLineEdit::returnPressed, this, [this] { Search(); });
  findRow->addWidget(m_find, 1);
  auto* search = new QToolButton(m_unassignedPanel);
  search->setAutoRaise(true);
  search->setToolTip(QStringLiteral("Search"));
  search->setIcon(CommandIcon(kImageFind));
  connect(search, &QToolButton::clicked, this, [this] { Search(); });
  findRow->addWidget(search);
  auto* clear = new QToolButton(m_unassignedPanel);
  clear->setAutoRaise(true);
  clear->setToolTip(QStringLiteral("Clear the search"));
  clear->setIcon(CommandIcon(kImageClear));
  connect(clear, &QToolButton::clicked, this, [this] { ClearSearch(); });
  findRow->addWidget(clear);
  column->addLayout(findRow);

  m_unassignedView = new TZuzView(m_unassignedPanel);
  m_unassignedView->setObjectName(QStringLiteral("unassignedList"));
  m_unassignedView->Columns().AddColumn("Unassigned", {}, 180);
  m_unassignedView->Columns().Column(0)->Order = TZuzOrder::Ascending;
  m_unassignedView->ColumnsChanged();
  m_unassignedView->SetMultiSelect(true);
  m_unassignedView->SetAutoDrag(true);
  m_unassignedView->OnData = [this](int index, TZuzItem& item) { UnassignedData(index, item); };
  m_unassignedView->OnColumnClick = [this](int column) {
    m_unassignedView->Columns().ToggleSort(column);
    m_unassignedView->ColumnsChanged();
    // A header click toggles the column's sort and hands the new direction to m_unassigned, which
    // orders its own texts; a negative Direction() means descending.
    m_unassigned.SetDescending(m_unassignedView->Columns().Column(0)->Direction() < 0);
    m_unassignedView->viewport()->update();
  };
  m_unassignedView->OnFind = [this](const std::string& text, int& index) {
    index = TypedRow(text, index, true);
    return index >= 0;
  };
  m_unassignedView->OnStartDrag = [this] { StartDrag(m_unassignedView, kTextsFormat); };
  m_unassignedView->OnDblClick = [this](int index) {
    // A double-click on a row proposes the whole selection as a new group.
    if (index >= 0) AddAsNewGroup();
  };
  m_unassignedView->viewport()->setAcceptDrops(true);
  m_unassignedView->viewport()->installEventFilter(this);
  // The view itself is filtered for keys, and its viewport for drops and resizes.
  m_unassignedView->installEventFilter(this);

  m_unassignedMenu = new QMenu(this);
  m_addToGroup = m_unassignedMenu->addAction(QStringLiteral("Add to selected group"), this,
                                             [this] { AddToSelectedGroup(); });
  m_addAsGroup = m_unassignedMenu->addAction(QStringLiteral("Add as new group"), this,
                                             [this] { AddAsNewGroup(); });
  m_addMany = m_unassignedMenu->addAction(QStringLiteral("Add multiple new groups"), this,
                                          [this] { AddMultipleNewGroups(); });
  m_unassignedView->OnContextMenu = [this](QPoint at) {
    UpdateUnassignedMenu();
    m_unassignedMenu->popup(at);
  };
  column->addWidget(m_unassignedView, 1);
  m_lists->addWidget(m_unassignedPanel);
  // Extra width is shared 3 to 2 between the alias list and the Unassigned panel.
  m_lists->setStretchFactor(0, 3);
  m_lists->setStretchFactor(1, 2);

  m_status = new QLabel(m_unassignedPanel);
  m_status->setObjectName(QStringLiteral("status"));
  // Plain text, so resolver status is shown as typed and never read as markup.
  m_status->setTextFormat(Qt::PlainText);
  m_status->hide();
  column->addWidget(m_status);

  m_unassignedShown = Info().HasUnassigned;
  m_unassignedPanel->setVisible(m_unassignedShown);
}

// ---------------------------------------------------------------------------
// Refresh

void TdckAliases::RefreshView() {
  RefreshUnassigned();
  TdckDocument::RefreshView();
}

void TdckAliases::RefreshUnassigned() {
  if (!Info().HasUnassigned) return;
  m_unassigned.Rebuild(App().Engine(), m_kind);
  TZuzColumns& columns = m_unassignedView->Columns();
  columns.Column(0)->Footer = UnassignedFooter(m_unassigned.Count());
  m_unassignedView->ColumnsChanged();
  // Selection is cleared before the new count because selected rows are positions in the list, and
  // the rebuild may fill those positions with other texts.
  m_unassignedView->DeselectAll(false);
  m_unassignedView->SetCount(m_unassigned.Count());
  m_unassignedView->viewport()->update();
}

void TdckAliases::ShowGuide(bool show) {
  TdckDocument::ShowGuide(show);
  // The panel shows only when the user hasn't hidden it, no guide covers the lists and the kind
  // has an Unassigned list.
  if (m_unassignedPanel)
    m_unassignedPanel->setVisible(m_unassignedShown && !GuideShown() && Info().HasUnassigned);
}

void TdckAliases::SortRows(int column, int direction) {
  // Only the patterns column sorts by patterns; any other column sorts by name, descending for a
  // negative direction.
  m_rows.Rebuild(m_commands.Table(), column == TAliasRows::kPatterns ? column : TAliasRows::kName,
                 direction < 0);
}

std::vector<std::string> TdckAliases::Footers() const {
  const TAliases& table = m_commands.Table();
  return {AliasNameFooter(table), AliasPatternsFooter(table, kItemsCaption)};
}

QWidget* TdckAliases::ListsPanel() const {
  return m_lists;
}

// A row that maps to no alias, or to an index the table no longer has, gives null, so a stale row
// never reaches Alias().
TAlias* TdckAliases::AliasAt(int row) const {
  const int index = m_rows.AliasIndex(row);
  return index >= 0 && index < m_commands.Table().Count() ? m_commands.Table().Alias(index)
                                                          : nullptr;
}

void TdckAliases::RowData(int index, TZuzItem& item) {
  const TAlias* alias = AliasAt(index);
  if (!alias) return;
  // Names and patterns are escaped so markup characters in them show as typed.
  item.SetCaption(0, MarkupEscape(alias->Name()));
  item.SetCaption(1, MarkupEscape(alias->PatternsText()));
  item.Image = kImageAlias;
}

void TdckAliases::UnassignedData(int index, TZuzItem& item) {
  item.SetCaption(0, MarkupEscape(m_unassigned.Text(index)));
  // Odd rows (1, 3, 5 and so on) get the pale background as stripes.
  if (index % 2 == 1) item.Background = ZuzColour(ZuzLook().Colours.Pale);
}

void TdckAliases::FitColumns() {
  // The last column of each list takes the width the others leave.
  auto fit = [](TZuzView& view) {
    TZuzColumns& columns = view.Columns();
    int others = 0;
    // others sums every column but the last, and the last takes the viewport width left over, at
    // least 80: a 600 px viewport with the 170 px name column leaves 430 for Items, while a 200 px
    // one gives 80.
    for (int i = 0; i + 1 < columns.Count(); ++i) others += columns.Column(i)->Width;
    TZuzColumn& last = *columns.Column(columns.Count() - 1);
    const int width = std::max(80, view.viewport()->width() - others);
    if (last.Width == width) return;
    last.Width = width;
    view.ColumnsChanged();
  };
  fit(*View());
  fit(*m_unassignedView);
}

int TdckAliases::TypedRow(const std::string& text, int focused, bool unassigned) const {
  if (unassigned)
    return FindTypedPrefix(m_unassigned.Count(), focused, text,
                           [this](int row) { return m_unassigned.Text(row); });
  // Alias rows match on the alias name, and a row that maps to no alias matches as empty text.
  return FindTypedPrefix(m_rows.Count(), focused, text, [this](int row) {
    const TAlias* alias = AliasAt(row);
    return alias ? std::string_view(alias->Name()) : std::string_view();
  });
}

// ---------------------------------------------------------------------------
// Commands

void TdckAliases::UpdateCommands() {
  const int selected = int(SelectedRows().size());
  const bool resolving = Resolving();
  const std::string edit = AliasActionText(m_kind, "Edit");
  const std::string remove = AliasActionText(m_kind, "Delete");
  // Every action enabled here is off while a resolve runs except Stop, which is on only then; the
  // lists themselves are disabled at the end.
  EnableAction(AliasActionText(m_kind, "Add"), !resolving);
  EnableAction(edit, selected == 1 && !resolving);
  EnableAction(remove, selected >= 1 && !resolving);
  EnableAction(AliasActionText(m_kind, "Clear"), !IsEmpty() && !resolving);
  EnableAction(AliasActionText(m_kind, "Open"), !resolving);
  EnableAction(AliasActionText(m_kind, "Save"), !IsEmpty() && !resolving);
  EnableAction(kImport, !resolving);
  EnableAction(kExport, !IsEmpty() && !resolving);
  // Resolve is keyed to Total() rather than to the Count() the view shows, and a run is started
  // with AllTexts().
  EnableAction(kResolve, !resolving && m_unassigned.Total() > 0);
  EnableAction(kStop, resolving);
  EnableAction(kImportUsers, !resolving);
  EnableAction(kHideList, !resolving);
  EnableAction(kShowList, !resolving);
  TdckDocument::UpdateCommands();
  if (MenuEdit()) MenuEdit()->setEnabled(selected == 1 && !resolving);
  if (MenuDelete()) MenuDelete()->setEnabled(selected >= 1 && !resolving);
  if (MenuAdd()) MenuAdd()->setEnabled(!resolving);
  for (QToolButton* tool : m_tools) tool->setEnabled(!resolving);
  if (m_stopButton) m_stopButton->setEnabled(resolving);
  if (m_lists) m_lists->setEnabled(!resolving);
}

bool TdckAliases::AddFromEditor(TAlias& alias) {
  // An unset RunEditor or a cancelled editor changes nothing and returns false; the editor's title
  // is "New " plus the kind's caption.
  if (!RunEditor || !RunEditor(alias, std::string("New ") + Info().Caption)) return false;
  // AddNewAlias may merge into an alias of the same name; the index it returns is then that
  // alias's, and that alias is the row selected after the refresh.
  const int index = m_commands.AddNewAlias(alias);
  RefreshView();
  SelectRow(m_rows.RowOf(index));
  return true;
}

bool TdckAliases::AddItem() {
  if (Resolving()) return false;
  // A blank alias for the editor; nothing puts it in the table unless the editor confirms.
  TAdvRef<TAlias> alias = AdvNew<TAlias>();
  return AddFromEditor(*alias);
}

bool TdckAliases::EditItem() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1 || Resolving()) return false;
  TAlias* alias = AliasAt(rows.front());
  if (!alias) return false;
  TAdvRef<TAlias> held = TAdvRef<TAlias>::Share(alias);
  if (!RunEditor || !RunEditor(*alias, "Edit - " + alias->Name())) return false;
  // The editor changed the alias in place, so the table announces the change, and Changed rebuilds
  // the indexes and refreshes the views.
  m_commands.Table().NotifyChanged();
  m_commands.Changed();
  return true;
}

bool TdckAliases::DeleteItem() {
  if (Resolving()) return false;
  // Selected rows become table indexes through m_rows; a No, or no valid index, leaves the
  // selection and view as they were.
  if (!m_commands.DeleteAliases(m_rows.AliasIndexes(SelectedRows()))) return false;
  RefreshView();
  View()->DeselectAll(false);
  SelectRow(0);
  return true;
}

void TdckAliases::AfterListEdit(bool changed) {
  // An edit that changed nothing neither marks the dock Modified nor refreshes it.
  if (!changed) return;
  MarkModified();
  RefreshView();
}

std::vector<std::string> TdckAliases::SelectedTexts() const {
  std::vector<int> rows;
  // Every row of the view is checked for selection, then m_unassigned turns the selected rows into
  // texts.
  for (int i = 0; i < m_unassignedView->Count(); ++i)
    if (m_unassignedView->IsSelected(i)) rows.push_back(i);
  return m_unassigned.Texts(rows);
}

void TdckAliases::UpdateUnassignedMenu() {
  const size_t texts = SelectedTexts().size();
  // Add to selected group needs texts and a selected alias row; Add multiple new groups needs at
  // least two texts.
  m_addToGroup->setEnabled(texts > 0 && SelectedRow() >= 0);
  m_addAsGroup->setEnabled(texts > 0);
  m_addMany->setEnabled(texts > 1);
}

void TdckAliases::AddToSelectedGroup() {
  const std::vector<std::string> texts = SelectedTexts();
  const int index = m_rows.AliasIndex(SelectedRow());
  if (texts.empty() || index < 0) return;
  AfterListEdit(RunGuarded([&] { return m_commands.AddToAlias(texts, index); }));
}

void TdckAliases::AddAsNewGroup() {
  const std::vector<std::string> texts = SelectedTexts();
  if (texts.empty()) return;
  // The proposal goes through the editor, so a cancel or a null proposal returns false and the
  // dock is not marked Modified.
  AfterListEdit(RunGuarded([&] {
    TAdvRef<TAlias> alias = m_commands.NewGroupProposal(texts);
    return alias && AddFromEditor(*alias);
  }));
}

void TdckAliases::AddMultipleNewGroups() {
  const std::vector<std::string> texts = SelectedTexts();
  if (texts.size() < 2) return;
  AfterListEdit(RunGuarded([&] { return m_commands.AddMultipleNewGroups(texts); }));
}

void TdckAliases::ToggleUnassigned() {
  m_unassignedShown = !m_unassignedShown;
  // The action is found by its old name and renamed to the opposite: showing the panel makes it
  // Hide, and hiding makes it Show.
  if (TZuzAction* action = Taskpad()->FindAction(m_unassignedShown ? kShowList : kHideList))
    action->Name = m_unassignedShown ? kHideList : kShowList;
  // A shown guide keeps the panel hidden whatever the toggle says.
  m_unassignedPanel->setVisible(m_unassignedShown && !GuideShown());
  Taskpad()->Changed();
}

void TdckAliases::Search() {
  SetBusy(true);
  // The find text filters m_unassigned while the dock is marked busy; the view is then reset as in
  // RefreshUnassigned, with the selection cleared before the new count.
  m_unassigned.SetFindText(FromQString(m_find->text()));
  SetBusy(false);
  m_unassignedView->DeselectAll(false);
  m_unassignedView->Columns().Column(0)->Footer = UnassignedFooter(m_unassigned.Count());
  m_unassignedView->ColumnsChanged();
  m_unassignedView->SetCount(m_unassigned.Count());
  m_unassignedView->viewport()->update();
  UpdateCommands();
}

void TdckAliases::ClearSearch() {
  m_find->clear();
  Search();
}

void TdckAliases::GuideLink(const std::string& link) {
  // A link is first matched against this kind's four guide links in kGuideLinks order (add,
  // import, export, about). Trigger and input links need OnShowView, and Inputs only for
  // departments. Anything else goes to the base dock.
  const char* const* links = kGuideLinks[int(m_kind)];
  if (link == links[0])
    btnAddClick();
  else if (link == links[1])
    btnImportClick();
  else if (link == links[2])
    btnExportClick();
  else if (link == links[3])
    App().ShowHelp();
  else if ((link == "trigger" || link == "triggers") && OnShowView)
    OnShowView("Triggers", {});
  else if (link == "triggerWizard" && OnShowView)
    OnShowView("Triggers", "Add");
  else if (link == "inputs" && m_kind == TAliasKind::Departments && OnShowView)
    OnShowView("Inputs", {});
  else
    TdckDocument::GuideLink(link);
}

bool TdckAliases::RunCommand(const std::string& name) {
  // Only DepartmentWizard is handled here, whatever the dock's kind; other names go to the base.
  if (name == "DepartmentWizard") {
    ImportUsers();
    return true;
  }
  return TdckDocument::RunCommand(name);
}

TwizDepartments* TdckAliases::DepartmentWizard() const {
  return m_departmentWizard.data();
}

void TdckAliases::ImportUsers() {
  // m_departmentWizard is set only while a wizard runs, so a second request during that run brings
  // the open wizard to the front instead of starting another.
  if (m_departmentWizard) {
    m_departmentWizard->show();
    m_departmentWizard->raise();
    m_departmentWizard->activateWindow();
    return;
  }
  if (Resolving()) return;
  TMonitor& engine = App().Engine();
  // MakeAccountSource, when set, supplies the accounts; otherwise the platform's user accounts are
  // read.
  std::unique_ptr<platform::TAccountSource> source =
      MakeAccountSource ? MakeAccountSource() : std::make_unique<platform::TUserAccounts>();
  TwizDepartments wizard(source.get(), engine.Departments(), engine.UserNames(), engine.Settings(),
                         Prompts(), this);
  // The pointer to the stack-held wizard is cleared as soon as its run ends, so DepartmentWizard()
  // returns null outside that run.
  m_departmentWizard = &wizard;
  // ExecuteDepartmentWizard, when set, runs the wizard in place of its own Execute.
  const bool finished =
      ExecuteDepartmentWizard ? ExecuteDepartmentWizard(wizard) : wizard.Execute();
  m_departmentWizard = nullptr;
  if (!finished) return;
  // As after the alias editor: the table changes (and announces it once),
  // its index is rebuilt, the views refresh and the dock is Modified.
  AfterListEdit(RunGuarded([&] {
    engine.Departments().Assign(wizard.Result());
    m_commands.Changed();
    return true;
  }));
}

// ---------------------------------------------------------------------------
// Drag and drop between the lists. The data names the list and the dock it
// came from; what is dragged is that list's selection when it is dropped.

void TdckAliases::StartDrag(TZuzView* view, const char* format) {
  auto* data = new QMimeData;
  // The payload is this dock's address as decimal text; DropEvent accepts only data carrying its
  // own address, so drags from another dock or program are refused.
  data->setData(QString::fromLatin1(format),
                QByteArray::number(qulonglong(reinterpret_cast<quintptr>(this))));
  auto* drag = new QDrag(view);
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
}

bool TdckAliases::DropEvent(TZuzView* view, QEvent* event) {
  // The alias list accepts texts and the Unassigned list accepts alias rows, so a drag dropped
  // back on its own list matches nothing; no drop is taken during a resolve.
  const char* format = view == View() ? kTextsFormat : kAliasesFormat;
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* data = drop->mimeData();
  const bool ours = data && data->hasFormat(QString::fromLatin1(format)) &&
                    data->data(QString::fromLatin1(format)) ==
                        QByteArray::number(qulonglong(reinterpret_cast<quintptr>(this))) &&
                    !Resolving();
  if (!ours) return false;
  // DragEnter and DragMove are accepted so the cursor shows that a drop is possible; only Drop
  // acts.
  if (event->type() != QEvent::Drop) {
    drop->acceptProposedAction();
    return true;
  }
  drop->acceptProposedAction();
  if (view == View()) {
    // On an alias row, the selected texts join that alias; off the rows (a negative RowAt), they
    // are proposed as a new group through the editor.
    const int row = View()->RowAt(drop->position().toPoint());
    const std::vector<std::string> texts = SelectedTexts();
    if (row >= 0) {
      const int index = m_rows.AliasIndex(row);
      AfterListEdit(RunGuarded([&] { return m_commands.AddToAlias(texts, index); }));
    } else {
      AddAsNewGroup();
    }
  } else {
    // Alias rows dropped on the Unassigned list go through the Delete command.
    btnDeleteClick();
  }
  return true;
}

bool TdckAliases::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
    if (watched == View()->viewport() && DropEvent(View(), event)) return true;
    // Drops that DropEvent takes are consumed; anything else falls through to the base filter.
    if (watched == m_unassignedView->viewport() && DropEvent(m_unassignedView, event)) return true;
  }
  // A resize of either viewport refits the last column of both lists.
  if (type == QEvent::Resize && watched == m_unassignedView->viewport()) FitColumns();
  if (type == QEvent::Resize && watched == View()->viewport()) FitColumns();
  if (type == QEvent::KeyPress && (watched == m_find || watched == m_unassignedView)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Ctrl+Delete with no other modifier, in the find box or the Unassigned list, clears the
    // search.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
      ClearSearch();
      return true;
    }
  }
  return TdckDocument::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Resolving

void TdckAliases::ResolveAddresses() {
  if (m_kind != TAliasKind::UserNames || Resolving()) return;
  // The resolver, its callbacks and the poll timer are made on the first resolve and reused by
  // later runs.
  if (!m_resolver) {
    m_resolver = std::make_unique<TAliasResolver>(App());
    if (m_lookup) m_resolver->SetLookup(m_lookup);
    // From the driver thread: only a queued call to the main thread.
    m_resolver->OnPosted = [this] {
      QMetaObject::invokeMethod(
          this, [this] { ResolverPosted(); }, Qt::QueuedConnection);
    };
    m_resolver->OnStatus = [this](const std::string& text) {
      m_status->setText(ToQString(text));
      m_status->setVisible(!text.empty());
    };
    m_resolver->OnFinished = [this] { ResolverFinished(); };
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { ResolverPosted(); });
  }
  // A refused Start leaves the resolving state and the commands as they were.
  if (!m_resolver->Start(m_unassigned.AllTexts())) return;
  SetResolvingState(true);
}

void TdckAliases::StopResolving() {
  if (Resolving()) m_resolver->Stop();
}

// Reached from the driver's queued posts and from the poll timer; either way, Poll runs on the
// main thread.
void TdckAliases::ResolverPosted() {
  if (m_resolver) m_resolver->Poll();
}

void TdckAliases::ResolverFinished() {
  // Every finished run marks the dock Modified and refreshes the lists.
  SetResolvingState(false);
  MarkModified();
  RefreshView();
}

void TdckAliases::SetResolvingState(bool running) {
  if (running)
    m_poll->start();
  else
    m_poll->stop();
  UpdateCommands();
}

// ---------------------------------------------------------------------------
// TdckAliasesView

TdckAliasesView::TdckAliasesView(QWidget* parent, TVexaCommands& application, TPrompts& prompts)
    : TdckParent("Aliases", application, prompts, parent) {
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("tabs"));
  // One empty page per kind, in kind order, so a tab's index equals int(TAliasKind); the docks
  // themselves are made on first use by Tab.
  for (int i = 0; i < kAliasKindCount; ++i) {
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs->addTab(page, QString::fromLatin1(AliasKindInfo(TAliasKind(i)).Caption));
  }
  SetMainWidget(m_tabs);
  // This view's own header and taskpad are hidden; the shown tab's dock places its parts here
  // instead (see TabChanged).
  Header()->hide();
  Taskpad()->hide();
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
}

TdckAliasesView::~TdckAliasesView() {
  // The shown tab's parts go back first, so that they go with their dock
  // and never outlive it.
  if (m_current >= 0 && m_docks[m_current]) m_docks[m_current]->PlaceParts(*m_docks[m_current]);
}

TdckAliases* TdckAliasesView::Tab(TAliasKind kind) {
  const int i = int(kind);
  if (!m_docks[i]) {
    QWidget* page = m_tabs->widget(i);
    auto* dock = new TdckAliases(kind, page, App(), Prompts());
    dock->SetResources(Guides(), CommandImages());
    // The dock forwards to this view's handlers, which are read at call time, so handlers set
    // after the dock was made still apply.
    dock->OnShowView = [this](const std::string& view, const std::string& command) {
      if (OnShowView) OnShowView(view, command);
    };
    dock->OnBusyChanged = [this] {
      if (OnBusyChanged) OnBusyChanged();
    };
    page->layout()->addWidget(dock);
    m_docks[i] = dock;
  }
  return m_docks[i];
}

TdckAliases* TdckAliasesView::CurrentTab() {
  return m_current >= 0 ? Tab(TAliasKind(m_current)) : nullptr;
}

void TdckAliasesView::ShowTab(TAliasKind kind) {
  // When the tab is already current, setCurrentIndex would signal nothing, so TabChanged is called
  // directly to place and activate it.
  if (m_tabs->currentIndex() != int(kind))
    m_tabs->setCurrentIndex(int(kind));
  else
    TabChanged(int(kind));
}

void TdckAliasesView::TabChanged(int index) {
  if (index < 0 || index >= kAliasKindCount) return;
  // Only a switch from another tab deactivates the old dock and moves its parts back; reselecting
  // the current tab just places and activates it again.
  TdckAliases* shown = m_current >= 0 && m_current != index ? m_docks[m_current] : nullptr;
  bool hadFocus = false;
  if (shown) {
    // Noted before the move: reparenting takes the focus away.
    const QWidget* focus = window()->focusWidget();
    hadFocus =
        focus && (shown->Header()->isAncestorOf(focus) || shown->Taskpad()->isAncestorOf(focus));
    shown->Deactivate();
    shown->PlaceParts(*shown);
  }
  m_current = index;
  TdckAliases* tab = Tab(TAliasKind(index));
  tab->PlaceParts(*this);
  tab->Activate();
  // The list, or the tab bar while the tab's guide hides the list.
  if (hadFocus)
    (tab->View()->isVisibleTo(tab) ? static_cast<QWidget*>(tab->View()) : m_tabs->tabBar())
        ->setFocus();
}

void TdckAliasesView::keyPressEvent(QKeyEvent* event) {
  TdckAliases* tab = CurrentTab();
  // Keys with no modifier go to the shown tab's list first; a key its ListKey takes goes no
  // further.
  if (tab && event->modifiers() == Qt::NoModifier && tab->ListKey(event->key())) return;
  TdckParent::keyPressEvent(event);
}

int TdckAliasesView::HelpContext() const {
  return m_current >= 0 && m_docks[m_current] ? m_docks[m_current]->HelpContext() : 0;
}

void TdckAliasesView::Activate() {
  // The first activation places and shows the current tab; later ones only refresh it.
  if (m_current < 0)
    TabChanged(m_tabs->currentIndex());
  else
    RefreshView();
}

void TdckAliasesView::Deactivate() {
  if (TdckAliases* tab = CurrentTab()) tab->Deactivate();
}

void TdckAliasesView::RefreshView() {
  if (TdckAliases* tab = CurrentTab()) tab->RefreshView();
}

void TdckAliasesView::UpdateCommands() {
  if (TdckAliases* tab = CurrentTab()) tab->UpdateCommands();
}

bool TdckAliasesView::OpenDocument() {
  if (TdckAliases* tab = CurrentTab()) tab->btnOpenClick();
  return false;  // the tab refreshed itself
}

bool TdckAliasesView::SaveDocument() {
  if (TdckAliases* tab = CurrentTab()) tab->btnSaveClick();
  return false;
}

bool TdckAliasesView::RunCommand(const std::string& name) {
  if (name == "DepartmentWizard") {
    // The wizard command shows the Departments tab first, whichever tab was current.
    ShowTab(TAliasKind::Departments);
    return Tab(TAliasKind::Departments)->RunCommand(name);
  }
  if (TdckAliases* tab = CurrentTab()) return tab->RunCommand(name);
  return false;
}

TdckParent* CreateAliasesView(QWidget* parent, TVexaCommands& application, TPrompts& prompts) {
  return new TdckAliasesView(parent, application, prompts);
}
