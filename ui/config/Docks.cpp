/*
 * Implements the dock that each configuration view derives from. BuildParts makes a header (title,
 * tool buttons, guide button), a task pad, and a stack that shows either the main widget (the list
 * at first) or the guide panel. Descendants supply rows, captions and item operations through
 * virtual hooks. Each button handler runs its hook inside RunGuarded, and AfterChange then decides
 * whether to mark the document modified, hide the guide and refresh. RefreshView is the one path
 * that re-sorts rows, fills footers, retitles the header, re-enables commands and resets the row
 * count. TdckDocument forwards its document operations to a TDocumentRules that SetTable builds,
 * so SetTable must run before any of them.
 */
#include "ui/config/Docks.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "app/Paths.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "ui/config/ConfigImages.h"
#include "ui/config/Guides.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"
#include "ui/widgets/ZuzTaskpad.h"
#include "ui/widgets/ZuzView.h"

namespace {

// The list as the settings store and restore its columns.
class TDockLayout : public TLayoutListView {
 public:
  // TDockLayout exposes the list's columns to the settings so that their widths and sort order can
  // be stored and restored.
  explicit TDockLayout(TZuzView& view) : m_view(view) {}
  int ColumnCount() const override { return m_view.Columns().Count(); }
  std::string ColumnCaption(int column) const override {
    return m_view.Columns().Column(column)->Header;
  }
  int32_t ColumnWidth(int column) const override { return m_view.Columns().Column(column)->Width; }
  void SetColumnWidth(int column, int32_t width) override {
    m_view.Columns().Column(column)->Width = width;
  }
  int ColumnSortOrder(int column) const override {
    return m_view.Columns().Column(column)->Direction();
  }
  // Only one column can be sorted. Setting an order on one column resets every other column's
  // direction to 0.
  void SetColumnSortOrder(int column, int order) override {
    TZuzColumns& columns = m_view.Columns();
    for (int i = 0; i < columns.Count(); ++i)
      columns.Column(i)->SetDirection(i == column ? order : 0);
  }

 private:
  TZuzView& m_view;
};

std::string LayoutName(const std::string& dockName) {
  // For example, the dock "Inputs" stores its columns under "Configuration.Inputs".
  return "Configuration." + dockName;
}

}  // namespace

// These strings serve as captions and tooltips, and EnableAction also uses them to find task-pad
// actions. For example, "input" and "inputs" give "Add new input" and "Delete all inputs", while
// Import and Export are fixed texts.
TDockCommands::TDockCommands(const std::string& item, const std::string& items)
    : Add("Add new " + item),
      Edit("Edit selected " + item),
      Delete("Delete selected " + item),
      DeleteAll("Delete all " + items),
      Disable("Disable selected " + item),
      Enable("Enable selected " + item),
      Open("Open existing " + items),
      Save("Save current " + items),
      Import("Import from a CSV file"),
      Export("Export to a CSV file") {}

void ShowNotYetAvailable(TPrompts& prompts, const std::string& what) {
  prompts.Inform("Vexa Configuration", what + " is not available yet in this version of Vexa.");
}

// ---------------------------------------------------------------------------
// TdckParent

TdckParent::TdckParent(std::string dockName, TVexaCommands& app, TPrompts& prompts, QWidget* parent)
    : QWidget(parent), m_dockName(std::move(dockName)), m_app(app), m_prompts(prompts) {
  setObjectName(QString::fromStdString(m_dockName));
  setFont(ZuzFont());
  BuildParts();
}

TdckParent::~TdckParent() = default;

// The window calls this after the factory has built the dock. The guide button's icon can only be
// set once images are given, so BuildParts leaves it blank.
void TdckParent::SetResources(const TGuides* guides, const TZuzImageList* commandImages) {
  m_guides = guides;
  m_commandImages = commandImages;
  m_taskpad->SetImages(commandImages);
  m_view->SetImages(commandImages);
  if (commandImages)
    m_guideButton->setIcon(CommandIcon(m_guideShown ? kImageGuideShown : kImageGuideHidden));
}

void TdckParent::BuildParts() {
  const TVexaPalette& palette = ZuzLook().Colours;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Header: title on the left, tool buttons and the guide button right.
  m_header = new QWidget(this);
  m_header->setObjectName(QStringLiteral("header"));
  m_header->setAutoFillBackground(true);
  QPalette headerColours = m_header->palette();
  headerColours.setColor(QPalette::Window, ZuzColour(palette.Normal));
  headerColours.setColor(QPalette::WindowText, Qt::white);
  headerColours.setColor(QPalette::ButtonText, Qt::white);
  m_header->setPalette(headerColours);
  auto* headerRow = new QHBoxLayout(m_header);
  headerRow->setContentsMargins(8, 3, 4, 3);
  m_title = new QLabel(m_header);
  QFont titleFont = ZuzFont();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  m_title->setFont(titleFont);
  m_title->setTextFormat(Qt::PlainText);
  headerRow->addWidget(m_title, 1);
  m_toolBar = new QWidget(m_header);
  auto* tools = new QHBoxLayout(m_toolBar);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->setSpacing(2);
  headerRow->addWidget(m_toolBar);
  m_guideButton = new QToolButton(m_header);
  m_guideButton->setAutoRaise(true);
  m_guideButton->setToolTip(QStringLiteral("Show or hide the guide"));
  m_guideButton->setIconSize(QSize(16, 16));
  connect(m_guideButton, &QToolButton::clicked, this, [this] { btnGuideClick(); });
  headerRow->addWidget(m_guideButton);
  outer->addWidget(m_header);

  // Body: task pad, then the main list or the guide.
  m_body = new QWidget(this);
  auto* bodyRow = new QHBoxLayout(m_body);
  bodyRow->setContentsMargins(0, 0, 0, 0);
  bodyRow->setSpacing(0);
  m_taskpad = new TZuzTaskpad(m_body);
  // Wide enough for the longest names, "Delete selected department" and
  // "Open existing departments", with room for a wider system font.
  m_taskpad->setFixedWidth(TZuzTaskpad::kDefaultWidth + 56);
  // Task-pad links go to GuideLink as well, so the hide-guide links work from the pad as they do
  // from the guide text.
  m_taskpad->OnLink = [this](const std::string& link) { GuideLink(link); };
  bodyRow->addWidget(m_taskpad);
  m_stack = new QStackedWidget(m_body);
  m_view = new TZuzView(m_stack);
  m_view->setObjectName(QStringLiteral("list"));
  // The list asks for each row when it draws it. Data fills the row from the descendant's RowData
  // and adds the striping and disabled colouring.
  m_view->OnData = [this](int index, TZuzItem& item) { Data(index, item); };
  m_view->OnColumnClick = [this](int column) { HeaderClicked(column); };
  // A double-click on empty space reports a negative index and does nothing.
  m_view->OnDblClick = [this](int index) {
    if (index >= 0) btnEditClick();
  };
  // The filter lets ListKey see the list's key presses before the list handles them.
  m_view->installEventFilter(this);
  // m_main starts as the list. List-only work elsewhere checks m_main == m_view and is skipped
  // once SetMainWidget has replaced it.
  m_main = m_view;
  m_stack->addWidget(m_view);

  m_guidePanel = new QWidget(m_stack);
  m_guidePanel->setObjectName(QStringLiteral("guide"));
  m_guidePanel->setAutoFillBackground(true);
  QPalette guideColours = m_guidePanel->palette();
  guideColours.setColor(QPalette::Window, ZuzColour(palette.Pale));
  m_guidePanel->setPalette(guideColours);
  auto* guideColumn = new QVBoxLayout(m_guidePanel);
  guideColumn->setContentsMargins(16, 12, 16, 12);
  m_guideTitle = new QLabel(m_guidePanel);
  m_guideTitle->setTextFormat(Qt::PlainText);
  QFont guideFont = ZuzFont();
  guideFont.setBold(true);
  guideFont.setPointSizeF(guideFont.pointSizeF() * 1.25);
  m_guideTitle->setFont(guideFont);
  guideColumn->addWidget(m_guideTitle);
  auto* scroll = new QScrollArea(m_guidePanel);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setBackgroundRole(QPalette::Window);
  m_guideLabel = new THTMLLabel(scroll);
  m_guideLabel->SetWordWrap(true);
  m_guideLabel->SetLinkColor(ZuzColour(palette.Normal));
  m_guideLabel->OnHyperLink = [this](THTMLLabel*, const std::string& link) { GuideLink(link); };
  scroll->setWidget(m_guideLabel);
  guideColumn->addWidget(scroll, 1);
  m_stack->addWidget(m_guidePanel);
  bodyRow->addWidget(m_stack, 1);
  outer->addWidget(m_body, 1);
  // The header starts with ViewName; RefreshView later replaces it with HeaderCaption.
  SetHeaderText(ViewName());
}

QToolButton* TdckParent::AddToolButton(const std::string& tip, int image,
                                       std::function<void()> onClick) {
  auto* button = new QToolButton(m_toolBar);
  button->setAutoRaise(true);
  button->setToolTip(ToQString(tip));
  button->setIcon(CommandIcon(image));
  button->setIconSize(QSize(16, 16));
  // With this as the receiver, the connection ends when the dock is destroyed.
  connect(button, &QToolButton::clicked, this, std::move(onClick));
  m_toolBar->layout()->addWidget(button);
  return button;
}

void TdckParent::PlaceParts(TdckParent& host) {
  // Out of the layout they are in first, so that inserting does not find
  // them in a layout still; both parents are box layouts (BuildParts).
  for (QWidget* part : {m_header, static_cast<QWidget*>(m_taskpad)})
    if (QLayout* layout = part->parentWidget()->layout()) layout->removeWidget(part);
  // Index 0 puts the header above the host's body and the task pad to the left of the host's
  // stack. The static_casts depend on both layouts being box layouts.
  static_cast<QBoxLayout*>(host.layout())->insertWidget(0, m_header);
  static_cast<QBoxLayout*>(host.m_body->layout())->insertWidget(0, m_taskpad);
  // Reparenting hides a widget; the layout would show it only later.
  m_header->show();
  m_taskpad->show();
}

// The list is taken out of the stack and hidden but still exists. The new widget then shows unless
// the guide is showing.
void TdckParent::SetMainWidget(QWidget* widget) {
  m_stack->removeWidget(m_view);
  m_view->hide();
  m_stack->insertWidget(0, widget);
  m_main = widget;
  m_stack->setCurrentWidget(m_guideShown ? m_guidePanel : m_main);
}

void TdckParent::BuildRowMenu(bool withEnable) {
  m_rowMenu = new QMenu(this);
  m_menuAdd = m_rowMenu->addAction(QStringLiteral("&Add"), this, [this] { btnAddClick(); });
  m_menuAdd->setShortcut(QKeySequence(Qt::Key_Insert));
  m_menuEdit = m_rowMenu->addAction(QStringLiteral("&Edit"), this, [this] { btnEditClick(); });
  m_menuEdit->setShortcut(QKeySequence(Qt::Key_F2));
  // Edit is the row menu's default entry.
  m_rowMenu->setDefaultAction(m_menuEdit);
  m_menuDelete =
      m_rowMenu->addAction(QStringLiteral("&Delete"), this, [this] { btnDeleteClick(); });
  m_menuDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  if (withEnable) {
    m_rowMenu->addSeparator();
    m_menuDisable =
        m_rowMenu->addAction(QStringLiteral("Disable"), this, [this] { btnDisableClick(); });
    m_menuEnable =
        m_rowMenu->addAction(QStringLiteral("Enable"), this, [this] { btnEnableClick(); });
  }
  // The keys are the list's (ListKey): the shortcuts only show in the menu.
  for (QAction* action : m_rowMenu->actions()) action->setShortcutContext(Qt::WidgetShortcut);
  m_view->SetPopupMenu(m_rowMenu);
  m_view->OnContextMenu = [this](QPoint at) {
    // Commands are updated before the menu pops up, so its entries match the current selection.
    UpdateCommands();
    m_rowMenu->popup(at);
  };
}

void TdckParent::EnableAction(const std::string& name, bool enabled) {
  // An empty name is ignored. So is a name with no task-pad action, since a view may not have
  // added that command.
  if (name.empty()) return;
  if (TZuzAction* action = m_taskpad->FindAction(name)) action->Enabled = enabled;
}

void TdckParent::AddItemCommands(TZuzGroup* group, bool withEnable) {
  group->AddAction(
      m_names.Add, [this](TZuzAction*) { btnAddClick(); }, kImageAdd);
  group->AddAction(
      m_names.Edit, [this](TZuzAction*) { btnEditClick(); }, kImageEdit);
  group->AddAction(
      m_names.Delete, [this](TZuzAction*) { btnDeleteClick(); }, kImageDelete);
  // Views without enable/disable get only Add, Edit and Delete; Disable and Enable are added only
  // on request.
  if (!withEnable) return;
  group->AddAction(
      m_names.Disable, [this](TZuzAction*) { btnDisableClick(); }, kImageDisable);
  group->AddAction(
      m_names.Enable, [this](TZuzAction*) { btnEnableClick(); }, kImageEnable);
}

void TdckParent::AddDeleteAllCommand(TZuzGroup* group) {
  group->AddAction(
      m_names.DeleteAll, [this](TZuzAction*) { btnClearClick(); }, kImageClear);
}

void TdckParent::AddDocumentCommands(TZuzGroup* group) {
  group->AddAction(
      m_names.Open, [this](TZuzAction*) { btnOpenClick(); }, kImageOpen);
  group->AddAction(
      m_names.Save, [this](TZuzAction*) { btnSaveClick(); }, kImageSave);
  AddDeleteAllCommand(group);
}

void TdckParent::AddCSVCommands(TZuzGroup* group) {
  group->AddAction(
      m_names.Import, [this](TZuzAction*) { btnImportClick(); }, kImageImport);
  group->AddAction(
      m_names.Export, [this](TZuzAction*) { btnExportClick(); }, kImageExport);
}

void TdckParent::AddStandardToolButtons(bool document) {
  AddToolButton(m_names.Add, kImageAdd, [this] { btnAddClick(); });
  AddToolButton(m_names.Edit, kImageEdit, [this] { btnEditClick(); });
  AddToolButton(m_names.Delete, kImageDelete, [this] { btnDeleteClick(); });
  // Document views get Open and Save; other views get Refresh.
  if (document) {
    AddToolButton(m_names.Open, kImageOpen, [this] { btnOpenClick(); });
    AddToolButton(m_names.Save, kImageSave, [this] { btnSaveClick(); });
  } else {
    AddToolButton("Refresh", kImageRefresh, [this] { btnRefreshClick(); });
  }
}

void TdckParent::SetHeaderText(const std::string& caption) {
  m_title->setText(ToQString(caption));
}

// ---------------------------------------------------------------------------
// Operations

std::string TdckParent::ViewName() const {
  // Underscores become spaces, so a dock name "a_b" shows as "a b".
  std::string name = m_dockName;
  for (char& c : name)
    if (c == '_') c = ' ';
  return name;
}

std::string TdckParent::InitialFolder() const {
  return m_app.Folders().Path(FolderName());
}

void TdckParent::StoreFolder(const std::string& folder) {
  // An empty folder is ignored, so the folder stored earlier is kept.
  if (!folder.empty()) m_app.Folders().SetPath(FolderName(), folder);
}

void TdckParent::RefreshView() {
  // The guide rule: shown unless its "Docks" entry says hidden.
  ShowGuide(!GuideHidden(m_app.Settings(), m_dockName));
  if (m_main == m_view) {
    const TZuzColumns& columns = m_view->Columns();
    // Always: the views rebuild their row order here.
    const int sorted = columns.SortedColumn();
    // SortRows runs even with no sorted column: it then gets -1 and direction 0.
    SortRows(sorted, sorted >= 0 ? columns.Column(sorted)->Direction() : 0);
    const std::vector<std::string> footers = Footers();
    // Footers beyond the column count are dropped, and columns with no footer get an empty one.
    // For example, two footers on four columns leave columns 2 and 3 blank.
    for (int i = 0; i < columns.Count(); ++i)
      columns.Column(i)->Footer = size_t(i) < footers.size() ? footers[size_t(i)] : std::string();
    m_view->ColumnsChanged();
  }
  SetHeaderText(HeaderCaption());
  UpdateCommands();
  if (m_main == m_view) {
    // The list takes its row count from RowCount, and the viewport repaints so that rows whose
    // content changed are drawn again.
    m_view->SetCount(RowCount());
    m_view->viewport()->update();
  }
}

void TdckParent::UpdateCommands() {
  const int row = SelectedRow();
  const bool selected = row >= 0;
  const bool empty = IsEmpty();
  EnableAction(m_names.Edit, selected);
  EnableAction(m_names.Delete, selected);
  // The && short-circuits, so RowDisabled is never called with -1.
  EnableAction(m_names.Disable, selected && !RowDisabled(row));
  EnableAction(m_names.Enable, selected && RowDisabled(row));
  EnableAction(m_names.DeleteAll, !empty);
  // Save and Export need a non-empty table. Add is never disabled.
  EnableAction(m_names.Save, !empty);
  EnableAction(m_names.Export, !empty);
  if (m_menuAdd) m_menuAdd->setEnabled(true);
  if (m_menuEdit) m_menuEdit->setEnabled(selected);
  if (m_menuDelete) m_menuDelete->setEnabled(selected);
  // BuildRowMenu creates Disable together with Enable, so checking one pointer covers both.
  if (m_menuEnable) {
    m_menuEnable->setEnabled(row >= 0 && RowDisabled(row));
    m_menuDisable->setEnabled(row >= 0 && !RowDisabled(row));
  }
  m_taskpad->Changed();
}

void TdckParent::GuideLink(const std::string& link) {
  // Hide-all hides this guide and also records the hide-all setting; any other link is ignored.
  if (link == kHideGuideLink) {
    ShowGuide(false);
  } else if (link == kHideAllGuidesLink) {
    ShowGuide(false);
    HideAllGuides(m_app.Settings());
  }
}

void TdckParent::ShowGuide(bool show) {
  const TGuide* guide = m_guides ? m_guides->Find(m_dockName) : nullptr;
  // The guide shows only when it was asked for and a guide exists under the dock name; the button
  // is disabled when none exists.
  m_guideShown = show && guide;
  if (m_guideShown) {
    m_guideTitle->setText(ToQString(guide->Title));
    m_guideLabel->SetCaption(GuideMarkup(*guide));
  }
  m_stack->setCurrentWidget(m_guideShown ? m_guidePanel : m_main);
  if (m_commandImages)
    m_guideButton->setIcon(CommandIcon(m_guideShown ? kImageGuideShown : kImageGuideHidden));
  m_guideButton->setEnabled(guide != nullptr);
  // The stored flag records the request (!show), not whether a guide could be shown.
  SetGuideHidden(m_app.Settings(), m_dockName, !show);
}

bool TdckParent::GuideShown() const {
  return m_guideShown;
}

void TdckParent::Activate() {
  RefreshView();
}

void TdckParent::Deactivate() {}

// The base recognises only "Add". Any other name returns false unless a descendant handles it.
bool TdckParent::RunCommand(const std::string& name) {
  if (name == "Add") {
    btnAddClick();
    return true;
  }
  return false;
}

void TdckParent::StoreLayout(TSettings& settings) const {
  // A layout is stored or restored only while the list is the main widget and has columns.
  if (m_main != m_view || m_view->Columns().Count() == 0) return;
  TDockLayout layout(*m_view);
  settings.StoreGrid(layout, LayoutName(m_dockName));
}

void TdckParent::RestoreLayout(TSettings& settings) {
  if (m_main != m_view || m_view->Columns().Count() == 0) return;
  TDockLayout layout(*m_view);
  settings.RestoreGrid(layout, LayoutName(m_dockName));
  // ColumnsChanged makes the list apply the restored widths and sort marks.
  m_view->ColumnsChanged();
}

// ---------------------------------------------------------------------------
// Handlers

bool TdckParent::RunGuarded(const std::function<bool()>& command) {
  // Exceptions derived from std::exception go to the application and count as no change. Any other
  // exception propagates.
  try {
    return command();
  } catch (const std::exception& error) {
    m_app.HandleException(error);
    return false;
  }
}

// The flags vary by handler: Add and Import pass (true, true), Edit, Delete and Enable/Disable
// pass (true, false), Open passes (false, true). An unchanged result only updates the commands.
void TdckParent::AfterChange(bool changed, bool markModified, bool hideGuide) {
  if (!changed) {
    UpdateCommands();
    return;
  }
  if (markModified) MarkModified();
  if (hideGuide) SetGuideHidden(m_app.Settings(), m_dockName, true);
  RefreshView();
}

void TdckParent::btnAddClick() {
  AfterChange(RunGuarded([this] { return AddItem(); }), true, true);
}

void TdckParent::btnEditClick() {
  if (SelectedRow() < 0) return;
  AfterChange(RunGuarded([this] { return EditItem(); }), true, false);
}

void TdckParent::btnDeleteClick() {
  if (SelectedRow() < 0) return;
  AfterChange(RunGuarded([this] { return DeleteItem(); }), true, false);
}

void TdckParent::btnClearClick() {
  AfterChange(RunGuarded([this] { return ClearAll(); }), false, false);
}

void TdckParent::btnOpenClick() {
  AfterChange(RunGuarded([this] { return OpenDocument(); }), false, true);
}

void TdckParent::btnSaveClick() {
  AfterChange(RunGuarded([this] { return SaveDocument(); }), false, false);
}

void TdckParent::btnImportClick() {
  AfterChange(RunGuarded([this] { return ImportCSV(); }), true, true);
}

void TdckParent::btnExportClick() {
  // Export's result is ignored: the table does not change, so there is nothing to refresh.
  RunGuarded([this] { return ExportCSV(); });
}

void TdckParent::btnRefreshClick() {
  RefreshView();
}

void TdckParent::btnGuideClick() {
  ShowGuide(!m_guideShown);
}

void TdckParent::btnEnableClick() {
  if (SelectedRow() < 0) return;
  AfterChange(RunGuarded([this] { return EnableItem(true); }), true, false);
}

void TdckParent::btnDisableClick() {
  if (SelectedRow() < 0) return;
  AfterChange(RunGuarded([this] { return EnableItem(false); }), true, false);
}

void TdckParent::SetBusy(bool busy) {
  m_app.SetBusy(busy);
  // Qt's override cursors form a stack, so each SetBusy(true) needs a matching SetBusy(false).
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  // The window uses this callback to enable or disable its menus and side bar at once.
  if (OnBusyChanged) OnBusyChanged();
}

// ---------------------------------------------------------------------------
// The list

void TdckParent::Data(int index, TZuzItem& item) {
  RowData(index, item);
  const TVexaPalette& palette = ZuzLook().Colours;
  // Odd rows (1, 3, 5 and so on) get the pale background, which stripes the list.
  if (index % 2 == 1) item.Background = ZuzColour(palette.Pale);
  // Disabled rows are drawn in the palette's disabled text colour.
  if (RowDisabled(index))
    item.TextColour = m_view->palette().color(QPalette::Disabled, QPalette::Text);
}

void TdckParent::HeaderClicked(int column) {
  if (column < 0) return;
  m_view->Columns().ToggleSort(column);
  m_view->ColumnsChanged();
  // ToggleSort changes only the column state. RefreshView then has the descendant re-sort its
  // rows.
  RefreshView();
}

int TdckParent::SelectedRow() const {
  if (m_main != m_view) return -1;
  const int focused = m_view->Focused();
  // The focused row wins when it is selected; otherwise the first selected row is used. The result
  // is -1 when nothing is selected or the list is not the main widget.
  if (focused >= 0 && focused < m_view->Count() && m_view->IsSelected(focused)) return focused;
  for (int i = 0; i < m_view->Count(); ++i)
    if (m_view->IsSelected(i)) return i;
  return -1;
}

std::vector<int> TdckParent::SelectedRows() const {
  std::vector<int> rows;
  if (m_main != m_view) return rows;
  for (int i = 0; i < m_view->Count(); ++i)
    if (m_view->IsSelected(i)) rows.push_back(i);
  return rows;
}

void TdckParent::SelectRow(int index) {
  if (index < 0 || index >= m_view->Count()) return;
  m_view->DeselectAll(false);
  m_view->Select(index);
  m_view->Focus(index);
  m_view->ScrollIntoView(index);
}

// These are the same keys shown as row-menu shortcuts. The menu entries have WidgetShortcut
// context, so the keys are handled here.
bool TdckParent::ListKey(int key) {
  switch (key) {
    case Qt::Key_Insert:
      btnAddClick();
      return true;
    case Qt::Key_F2:
      btnEditClick();
      return true;
    case Qt::Key_Delete:
      btnDeleteClick();
      return true;
    default:
      return false;
  }
}

bool TdckParent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_view && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only unmodified keys are handled. Returning true consumes the key so that the list never
    // sees it.
    if (key->modifiers() == Qt::NoModifier && ListKey(key->key())) return true;
  }
  // After a click may have changed the selection, the commands are updated; the event still goes
  // on to the list.
  if (watched == m_view && event->type() == QEvent::MouseButtonRelease) UpdateCommands();
  return QWidget::eventFilter(watched, event);
}

void TdckParent::keyPressEvent(QKeyEvent* event) {
  // The same keys are handled when they reach the dock itself rather than the list.
  if (event->modifiers() == Qt::NoModifier && ListKey(event->key())) return;
  QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// TdckDocument

TdckDocument::TdckDocument(std::string dockName, TVexaCommands& app, TPrompts& prompts,
                           QWidget* parent)
    : TdckParent(std::move(dockName), app, prompts, parent) {}

TdckDocument::~TdckDocument() = default;

void TdckDocument::SetTable(TDocumentTable& table) {
  // SetTable must run before any document operation, because those dereference m_rules without a
  // check. A second call replaces the rules.
  m_table = &table;
  m_rules = std::make_unique<TDocumentRules>(table, Prompts(), App().Folders(), ViewName(),
                                             DocumentExtension(), FolderName());
}

bool TdckDocument::IsEmpty() const {
  // With no table set yet, the dock counts as empty.
  return !m_table || m_table->IsEmpty();
}

std::string TdckDocument::InitialFolder() const {
  return m_rules->InitialFolder();
}

void TdckDocument::StoreFolder(const std::string& folder) {
  m_rules->StoreFolder(folder);
}

std::string TdckDocument::FileFilter() const {
  return m_rules->FileFilter();
}

std::string TdckDocument::HeaderCaption() const {
  // Before SetTable, the header falls back to the plain view name.
  return m_rules ? m_rules->Title(ViewName()) : ViewName();
}

void TdckDocument::MarkModified() {
  // The operations below forward to m_rules. Their bool results reach AfterChange through
  // RunGuarded.
  m_rules->SetModified(true);
}

bool TdckDocument::ClearAll() {
  return m_rules->ClearAll();
}

bool TdckDocument::OpenDocument() {
  return m_rules->Open(OpenFilter());
}

bool TdckDocument::SaveDocument() {
  return m_rules->Save();
}

bool TdckDocument::LoadDocument(const std::string& fileName) {
  return m_rules->Load(fileName);
}

bool TdckDocument::SaveDocumentAs(const std::string& fileName) {
  return m_rules->SaveAs(fileName);
}

bool TdckDocument::ImportCSV() {
  return m_rules->ImportCSV();
}

bool TdckDocument::ExportCSV() {
  return m_rules->ExportCSV();
}

bool TdckDocument::ReadCSV(const std::string& fileName) {
  return m_rules->ReadCSV(fileName);
}

bool TdckDocument::WriteCSV(const std::string& fileName) {
  return m_rules->WriteCSV(fileName);
}
