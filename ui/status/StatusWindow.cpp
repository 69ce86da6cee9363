/*
 * The status window is a tool window that shows a TVexaList through a virtual TZuzView, which
 * pulls each row's caption, image and indent through OnData. Refresh, run periodically, auto-hides
 * the window after inactivity and advances the flash phase. It then rebuilds the rows, from
 * scratch when m_rowsStale is set or by taking unchanged sections over when only the engine's
 * stamp moved, or else repaints just the flashing images in sight. Every command from menus,
 * buttons, keys and clicks runs through RunGuarded, which marks the rows stale so the next Refresh
 * builds everything anew. The row menu captures the selected row into m_menuRow when it opens, and
 * its actions act on that capture. Mouse movement over any watched widget restarts the auto-hide
 * clock.
 */
#include "ui/status/StatusWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "alerts/Extensions.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "engine/Monitors.h"
#include "platform/Clock.h"
#include "ui/status/StatusImages.h"
#include "ui/status/StatusMenu.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/ZuzWindowLayout.h"

namespace {

// The shipped size, made for a face of about 14 pixels a line; a user's row
// (its image and indent, a name and the address after it) as wide as this
// sample must fit.
constexpr int kDefaultWidth = 180;
constexpr int kDefaultHeight = 280;
// The line height the shipped size was made for. For an 18-pixel face, FitDefaultSize scales the
// height by 18/14, giving int(280 * 1.2857 + 0.5) = 360.
constexpr double kDesignLineHeight = 14.0;
constexpr const char* kSampleRow = "firstname.lastname [10.0.0.100]";
constexpr int kRowFrame = 48;  // indent, image, scroll bar and margins

}  // namespace

TfrmStatus::TfrmStatus(TVexaCommands& application, TPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Tool),
      m_app(application),
      m_prompts(prompts),
      m_commands(application, prompts),
      m_images(MakeStatusRowImages(devicePixelRatioF())) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setFont(ZuzFont());
  setMouseTracking(true);
  installEventFilter(this);  // mouse movement over the window itself
  BuildControls();
  BuildMainMenu();
  BuildRowMenu();
  RebuildExtensionMenu();
  resize(kDefaultWidth, kDefaultHeight);
  TZuzWindowLayout layout(*this);
  // The position is restored before FitDefaultSize, so a size the user saved no longer equals the
  // shipped one and is kept.
  m_app.Settings().RestorePosition(layout, kPositionName);
  FitDefaultSize();
  // Only switched on here; later changes of the setting are applied by ApplyStayOnTop at each
  // refresh.
  if (m_app.Settings().StatusOnTop()) setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

TfrmStatus::~TfrmStatus() = default;

// A window still at the shipped size gets the width a user's row needs in
// this desktop's face (in a wider face than the one the size was made for,
// names would be cut) and as many lines, keeping its right edge where it
// was, as a window at the screen's right edge should. A size the user
// chose stays.
void TfrmStatus::FitDefaultSize() {
  if (width() != kDefaultWidth || height() != kDefaultHeight || isMaximized()) return;
  const QFontMetrics metrics(font());
  // For example, a sample row 200 pixels wide gives 248, while one 100 pixels wide keeps 180: the
  // window never gets narrower than shipped.
  const int wide = std::max(kDefaultWidth,
                            metrics.horizontalAdvance(QString::fromLatin1(kSampleRow)) + kRowFrame);
  // The factor is at least 1, so a smaller face never shrinks the height.
  const double down = std::max(1.0, metrics.height() / kDesignLineHeight);
  const int high = int(kDefaultHeight * down + 0.5);
  QRect bounds = geometry();
  const int right = bounds.right();
  bounds.setSize({wide, high});
  // setSize keeps the top-left corner, so the right edge saved before is put back.
  bounds.moveRight(right);
  if (const QScreen* display = screen()) {
    const QRect area = display->availableGeometry();
    // The top is clamped last, so a window taller than the work area keeps its top edge on screen.
    if (bounds.left() < area.left()) bounds.moveLeft(area.left());
    if (bounds.bottom() > area.bottom()) bounds.moveBottom(area.bottom());
    if (bounds.top() < area.top()) bounds.moveTop(area.top());
  }
  setGeometry(bounds);
}

void TfrmStatus::BuildControls() {
  auto* product = new QToolButton(this);
  product->setText(QString::fromLatin1(statusmenu::kProductButton));
  product->setAutoRaise(true);
  product->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_productButton = product;
  auto* summary = new QToolButton(this);
  summary->setText(QString::fromLatin1(statusmenu::kSummaryButton));
  summary->setAutoRaise(true);
  m_summaryButton = summary;

  m_view = new TZuzView(this);
  // The single column is sized to the viewport's width here in Refresh and again on every viewport
  // resize.
  m_view->Columns().AddColumn("", "", 100);
  m_view->Columns().Header = false;
  m_view->Columns().Footer = false;
  m_view->ColumnsChanged();
  m_view->SetImages(m_images.get());
  m_view->SetScrollStyle(TZuzScrollStyle::Vertical);
  // Called by the view for each row it paints; an index outside the list leaves the item
  // untouched. The image includes the list's current flash phase.
  m_view->OnData = [this](int index, TZuzItem& item) {
    const TVexaListNode* node = m_rows.Node(index);
    if (!node) return;
    const TSettings& settings = m_app.Settings();
    item.SetCaption(0, StatusRowText(*node, settings.ShowAlertIP(), settings));
    item.Image = m_rows.Image(index);
    item.Indent = node->Level;
    item.TextColour = palette().color(QPalette::WindowText);
  };
  // ToggleHeader ignores child rows, so clicking a child's image does nothing.
  m_view->OnImageClick = [this](int index) { ToggleHeader(index); };
  m_view->OnImageDblClick = [this](int index) { DoubleClicked(index); };
  m_view->OnDblClick = [this](int index) { DoubleClicked(index); };
  m_view->OnContextMenu = [this](QPoint global) {
    // The selected row is captured before the menu pops up, so the actions act on the row the menu
    // was opened for.
    PrepareRowMenu();
    m_rowMenu->popup(global);
  };

  // Shown only while suspended; Refresh sets its visibility.
  m_footer = new QLabel(QString::fromLatin1(kSuspendedText), this);
  m_footer->setTextFormat(Qt::PlainText);
  m_footer->setVisible(false);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(product);
  top->addStretch(1);
  top->addWidget(summary);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(m_view, 1);
  layout->addWidget(m_footer);

  // The viewport is watched besides the view, because mouse movement and resizes over the rows
  // arrive there; movement over any of these counts as activity for auto-hide.
  for (QWidget* watched : {static_cast<QWidget*>(product), static_cast<QWidget*>(summary),
                           static_cast<QWidget*>(m_view), m_view->viewport()}) {
    watched->setMouseTracking(true);
    watched->installEventFilter(this);
  }
  connect(product, &QToolButton::clicked, this, [this] {
    m_mainMenu->popup(m_productButton->mapToGlobal(m_productButton->rect().bottomLeft()));
  });
  connect(summary, &QToolButton::clicked, this, [this] {
    RunGuarded([this] { m_commands.Summary(TStatusRowRef::Of(m_rows, SelectedRow())); });
  });
}

void TfrmStatus::BuildMainMenu() {
  m_mainMenu = new QMenu(this);
  auto add = [this](const char* caption, std::function<void()> command) {
    QAction* action = m_mainMenu->addAction(QString::fromLatin1(caption));
    connect(action, &QAction::triggered, this,
            [this, command = std::move(command)] { RunGuarded(command); });
    return action;
  };
  add(statusmenu::kSummary,
      [this] { m_commands.Summary(TStatusRowRef::Of(m_rows, SelectedRow())); });
  add(statusmenu::kConfiguration, [this] { m_app.ShowConfiguration(); });
  add(statusmenu::kOptions, [this] { m_app.ShowOptions(); });
  m_mainMenu->addSeparator();
  add(statusmenu::kReset, [this] {
    // The window refreshes only when Reset reports that it reset something.
    if (m_commands.Reset()) Refresh();
  });
  add(statusmenu::kDismissAll, [this] { m_commands.DismissAll(m_rows); });
  add(statusmenu::kMarkAllRead, [this] { m_commands.MarkAllRead(); });
  m_mainMenu->addSeparator();
  m_suspendAction = add(statusmenu::kSuspendFallback, [this] {
    m_app.ToggleSuspend();
    // Refreshes at once, so the footer and the entry's caption follow the new state.
    Refresh();
  });
  m_mainMenu->addSeparator();
  add(statusmenu::kHelp, [this] { m_app.ShowHelp(); });
  add(statusmenu::kAbout, [this] { m_app.ShowAbout(); });
  m_mainMenu->addSeparator();
  add(statusmenu::kShutdown, [this] { m_app.Shutdown(); });
  // The first Refresh sets these again, because m_suspendShown is still empty.
  m_suspendAction->setText(ToQString(SuspendCaption(m_app.SuspendText(), m_app.Suspended())));
  m_suspendAction->setIcon(StatusMenuIcon(MainMenuSuspendImage(m_app.Suspended())));
}

void TfrmStatus::BuildRowMenu() {
  m_rowMenu = new QMenu(this);
  // RowAction indexes m_rowActions by TRowAction, and PrepareRowMenu pairs them with its entry
  // array by position, so the add calls must keep that order.
  auto add = [this](std::function<void()> command) {
    QAction* action = m_rowMenu->addAction(QString());
    connect(action, &QAction::triggered, this,
            [this, command = std::move(command)] { RunGuarded(command); });
    m_rowActions.push_back(action);
  };
  // In TRowAction order; each acts on the row captured when the menu opened.
  add([this] { m_commands.Display(m_menuRow); });
  add([this] { m_commands.Dismiss(m_menuRow); });
  add([this] { m_commands.Resume(m_menuRow); });
  add([this] { m_commands.MarkRead(m_menuRow); });
  add([this] {
    // If any trigger of the group's name is enabled, the command disables them; otherwise it
    // enables them. The window refreshes only when the change succeeded.
    const bool enable = !AnyTriggerEnabled(m_app.Engine().Triggers(), m_menuRow.Name);
    if (m_commands.SetTriggerEnabled(m_menuRow, enable)) Refresh();
  });
  add([this] { m_commands.AddToAlias(m_menuRow); });
  // Gives the actions captions and states before the first popup.
  PrepareRowMenu();
}

QAction* TfrmStatus::RowAction(TRowAction role) const {
  return m_rowActions[size_t(role)];
}

void TfrmStatus::RebuildExtensionMenu() {
  // The old extension entries are deleted only after control returns to the event loop.
  for (QAction* action : m_extensionActions) {
    m_rowMenu->removeAction(action);
    action->deleteLater();
  }
  m_extensionActions.clear();
  if (m_extensionSeparator) {
    m_rowMenu->removeAction(m_extensionSeparator);
    m_extensionSeparator->deleteLater();
    m_extensionSeparator = nullptr;
  }
  const TVexaExtensions& extensions = m_app.Extensions();
  // With no extensions, neither a separator nor any entries are added.
  if (extensions.Count() == 0) return;
  m_extensionSeparator = m_rowMenu->addSeparator();
  for (int i = 0; i < extensions.Count(); ++i) {
    const TVexaExtension* extension = extensions.Extension(i);
    // Each action captures its index i, so it runs the extension at that position in the list as
    // it stood when the menu was built.
    QAction* action = m_rowMenu->addAction(MenuCaption(extension ? extension->Name() : ""));
    connect(action, &QAction::triggered, this,
            [this, i] { RunGuarded([this, i] { m_commands.RunExtension(m_menuRow, i); }); });
    m_extensionActions.push_back(action);
  }
}

void TfrmStatus::PrepareRowMenu() {
  const int selected = SelectedRow();
  m_menuRow = TStatusRowRef::Of(m_rows, selected);
  // With no selection, RowMenuFor receives a null node.
  const TRowMenu menu = RowMenuFor(m_rows.Node(selected), m_app.Engine().Triggers());
  // This array is in TRowAction order, matching m_rowActions.
  const TMenuEntry* entries[] = {&menu.Display,  &menu.Dismiss, &menu.Resume,
                                 &menu.MarkRead, &menu.Trigger, &menu.AddToAlias};
  for (size_t i = 0; i < m_rowActions.size(); ++i) {
    // Names in the captions are doubled already ("AT&&T"): shown as they are.
    m_rowActions[i]->setText(ToQString(entries[i]->Caption));
    m_rowActions[i]->setVisible(entries[i]->Visible);
    m_rowActions[i]->setEnabled(entries[i]->Enabled);
  }
}

void TfrmStatus::RunGuarded(const std::function<void()>& command) {
  // A command may change what a row shows without the engine knowing
  // (an issue marked read, a trigger switched).
  m_rowsStale = true;
  try {
    command();
  } catch (const std::exception& error) {
    m_app.HandleException(error);
  }
}

int TfrmStatus::SelectedRow() const {
  const int focused = m_view->Focused();
  // The focused row counts only while it is also selected; otherwise the result is -1, meaning no
  // row.
  return focused >= 0 && focused < m_rows.Count() && m_view->IsSelected(focused) ? focused : -1;
}

bool TfrmStatus::IsOpen() const {
  return isVisible();
}

void TfrmStatus::Open() {
  m_app.Settings().SetStatusVisible(true);
  // Restarts the idle clock, so auto-hide does not close the window the moment it opens.
  NoteActivity();
  m_rowsStale = true;
  show();
  raise();
  Refresh();
}

void TfrmStatus::NoteActivity() {
  m_lastActivity = platform::TickCount();
}

void TfrmStatus::ApplyStayOnTop() {
  const bool onTop = m_app.Settings().StatusOnTop();
  // Nothing is done when the flag already matches, because setting it hides the window.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides the window
  if (visible) show();
}

void TfrmStatus::Refresh() {
  TSettings& settings = m_app.Settings();
  if (!isVisible()) {
    // The phase keeps moving while the window is hidden.
    m_phase.Advance(m_app.Suspended());
    return;
  }
  // 1. Auto-hide.
  const uint32_t limit = settings.AutoHide() * 1000u;
  if (isMinimized() || (settings.AutoHide() > 0 && platform::TicksSince(m_lastActivity) > limit)) {
    settings.SetStatusVisible(false);
    hide();
    return;
  }
  // 2. Flash phase; 3. stay on top.
  const int phase = m_phase.Advance(m_app.Suspended());
  ApplyStayOnTop();
  // 4. Rows, each header keeping its expanded state.
  TStatusRowsStamp stamp = StatusRowsStamp(m_app.Engine());
  if (m_rowsStale || stamp != m_rowsStamp) {
    // A command of the window's own may have changed what rows read
    // without the engine knowing: then nothing is taken over.
    m_rows = m_rowsStale ? BuildStatusRows(m_rows, m_app.Engine(), settings, phase)
                         : RebuildStatusRows(std::move(m_rows), m_rowsStamp, stamp, m_app.Engine(),
                                             settings, phase);
    m_rowsStamp = std::move(stamp);
    m_rowsStale = false;
    // The column width is at least 1 even when the viewport has no width yet.
    m_view->Columns().Column(0)->Width = std::max(1, m_view->viewport()->width());
    m_view->ColumnsChanged();
    m_view->SetCount(m_rows.Count());
    m_view->viewport()->update();
  } else if (ApplyFlashPhase(m_rows, settings.Flash() ? phase : 0)) {
    // Only the pictures of the unread rows in sight change: their texts
    // are not laid out again twice a second.
    QRegion flashing;
    // The +1 covers a partly shown last row. With TopRow 10 and 20 visible rows, rows 10 to 30 are
    // checked, clamped to Count.
    const int last = std::min(m_rows.Count(), m_view->TopRow() + m_view->VisibleRowCount() + 1);
    for (int row = std::max(0, m_view->TopRow()); row < last; ++row)
      if (m_rows.Node(row)->Flashes()) flashing += m_view->ImageRect(row);
    if (!flashing.isEmpty()) m_view->viewport()->update(flashing);
  }
  // 5. Footer; 6. the suspend command's caption and image (a change only).
  const bool suspended = m_app.Suspended();
  m_footer->setVisible(suspended);
  const QString caption = ToQString(SuspendCaption(m_app.SuspendText(), suspended));
  // The caption and icon are rewritten only when they change, since this runs at every refresh.
  if (m_suspendAction->text() != caption || m_suspendShown != suspended) {
    m_suspendShown = suspended;
    m_suspendAction->setText(caption);
    m_suspendAction->setIcon(StatusMenuIcon(MainMenuSuspendImage(suspended)));
  }
}

void TfrmStatus::ToggleHeader(int index) {
  TVexaListNode* node = m_rows.Node(index);
  if (!node || !node->IsHeader()) return;
  node->Expanded = !node->Expanded;
  TSettings& settings = m_app.Settings();
  // The two fixed user headers store show flags; every other header's state is stored under its
  // name. The kind check keeps a trigger named "Active Users" out of the first two branches.
  if (node->Kind == TStatusRowKind::UsersHeader && node->Name == kActiveUsersName)
    settings.SetShowActive(node->Expanded);
  else if (node->Kind == TStatusRowKind::UsersHeader && node->Name == kIdleUsersName)
    settings.SetShowIdle(node->Expanded);
  else
    settings.StoreGroupCollapsed(node->Name, node->Expanded);
  // A stale list forces a full build, which reads the toggled Expanded from the current rows.
  m_rowsStale = true;
  Refresh();
}

void TfrmStatus::DoubleClicked(int index) {
  const TVexaListNode* node = m_rows.Node(index);
  if (!node) return;
  if (node->IsHeader())
    ToggleHeader(index);
  else
    RunGuarded([&] { m_commands.Display(TStatusRowRef::Of(m_rows, index)); });
}

bool TfrmStatus::RowKey(int key, Qt::KeyboardModifiers modifiers) {
  const int index = SelectedRow();
  const TVexaListNode* node = m_rows.Node(index);
  if (!node) return false;
  const bool keypad = modifiers & Qt::KeypadModifier;
  if (node->IsHeader()) {
    // Left or keypad minus collapses; Right, keypad plus or keypad asterisk expands. These keys
    // are consumed even when the header is already in that state, so the view does not act on
    // them; for example, Left on a collapsed header does nothing.
    const bool collapse = key == Qt::Key_Left || (keypad && key == Qt::Key_Minus);
    const bool expand =
        key == Qt::Key_Right || (keypad && (key == Qt::Key_Plus || key == Qt::Key_Asterisk));
    if ((node->Expanded && collapse) || (!node->Expanded && expand)) {
      ToggleHeader(index);
      return true;
    }
    return collapse || expand;
  }
  // Enter on a child row displays it; every other key goes on to the view.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    RunGuarded([&] { m_commands.Display(TStatusRowRef::Of(m_rows, index)); });
    return true;
  }
  return false;
}

void TfrmStatus::ShowDiagnosticDump(Qt::KeyboardModifiers modifiers) {
  TDumpTable table;
  // Ctrl takes precedence over Alt, and Alt over Shift; with none of them, no dump is shown.
  if (modifiers & Qt::ControlModifier)
    table = TDumpTable::Hosts;
  else if (modifiers & Qt::AltModifier)
    table = TDumpTable::UserAliases;
  else if (modifiers & Qt::ShiftModifier)
    table = TDumpTable::SiteNames;
  else
    return;
  m_prompts.Inform("Vexa", DiagnosticDump(m_app.Engine(), table));
}

void TfrmStatus::StorePosition(TSettings& settings) const {
  // The layout takes a non-const window, although storing the position only reads it.
  TZuzWindowLayout layout(const_cast<TfrmStatus&>(*this));
  settings.StorePosition(layout, kPositionName);
}

void TfrmStatus::closeEvent(QCloseEvent* event) {
  // Closing only hides the window, so the same object is shown again by the next Open.
  event->ignore();
  hide();
}

bool TfrmStatus::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
      NoteActivity();
      break;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Only a right-button release is handled here: on the product button it opens the main menu
      // as a left click does, and on the summary button it shows a diagnostic dump chosen by the
      // held modifiers.
      if (mouse->button() != Qt::RightButton) break;
      if (watched == m_productButton) {
        m_mainMenu->popup(m_productButton->mapToGlobal(m_productButton->rect().bottomLeft()));
        return true;
      }
      if (watched == m_summaryButton) {
        RunGuarded([&] { ShowDiagnosticDump(mouse->modifiers()); });
        return true;
      }
      break;
    }
    case QEvent::KeyPress:
      if (watched == m_view) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key RowKey consumed does not reach the view.
        if (RowKey(key->key(), key->modifiers())) return true;
      }
      break;
    case QEvent::Resize:
      // The check guards against a resize arriving while the view has no column.
      if (watched == m_view->viewport() && m_view->Columns().Count() > 0) {
        m_view->Columns().Column(0)->Width = std::max(1, m_view->viewport()->width());
        m_view->ColumnsChanged();
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
