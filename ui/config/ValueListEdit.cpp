/*
 * Builds the value list editor. TfmeEdit lays out a tool bar above a one-column TZuzView and
 * routes every command through its TValueList, asking for texts with AskValue, which by default
 * runs a TdlgAdd modally. The view holds no values and reads them row by row through OnData. After
 * each change, ShowRow resets the count, focus and selection, and Refresh redraws the caption and
 * the action states. The tool bar and the row menu share the same five QActions, while the view's
 * event filter takes their keys.
 */
#include "ui/config/ValueListEdit.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/config/ConfigImages.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzLook.h"
#include "ui/widgets/ZuzView.h"

namespace {

// The column leaves room for the vertical scroll bar.
constexpr int kScrollRoom = 18;

}  // namespace

// ---------------------------------------------------------------------------
// TdlgAdd

TdlgAdd::TdlgAdd(QWidget* parent) : TdlgParent(parent) {
  setWindowTitle(QStringLiteral("New"));
  auto* column = new QVBoxLayout(Client());
  column->setContentsMargins(0, 0, 0, 0);
  auto* prompt = new QLabel(QStringLiteral("Enter the new value:"), Client());
  column->addWidget(prompt);
  m_value = new QLineEdit(Client());
  prompt->setBuddy(m_value);
  column->addWidget(m_value);
  column->addStretch(1);
  // Disabled until the field holds something other than blanks; text set by SetValue turns it on
  // through textChanged.
  OkButton()->setEnabled(false);
  connect(m_value, &QLineEdit::textChanged, this,
          [this](const QString& text) { OkButton()->setEnabled(!text.trimmed().isEmpty()); });
  resize(300, sizeHint().height());
}

void TdlgAdd::SetValue(const std::string& value) {
  m_value->setText(ToQString(value));
  // Selected so that typing replaces the starting text.
  m_value->selectAll();
}

std::string TdlgAdd::Value() const {
  return FromQString(m_value->text());
}

// ---------------------------------------------------------------------------
// TfmeEdit

TfmeEdit::TfmeEdit(TPrompts& prompts, QWidget* parent) : QWidget(parent), m_list(prompts) {
  // The default asker; it returns no value when the dialog is cancelled, and callers then leave
  // the list alone.
  AskValue = [this](const std::string& initial) -> std::optional<std::string> {
    TdlgAdd dialog(this);
    dialog.SetValue(initial);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.Value();
  };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  m_tools = new QToolBar(this);
  m_tools->setIconSize(QSize(16, 16));
  m_tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  column->addWidget(m_tools);
  m_view = new TZuzView(this);
  m_view->setObjectName(QStringLiteral("values"));
  m_view->Columns().AddColumn("Values", {}, 200);
  m_view->ColumnsChanged();
  m_view->SetMultiSelect(true);
  m_view->SetScrollStyle(TZuzScrollStyle::Vertical);
  // The filter handles the command keys and keeps the column width in step with resizes.
  m_view->installEventFilter(this);
  column->addWidget(m_view, 1);

  m_add = MakeAction("Add", kImageAdd, QKeySequence(Qt::Key_Insert), [this] { AddValue(); });
  m_edit = MakeAction("Edit", kImageEdit, QKeySequence(Qt::Key_F2), [this] { EditFocused(); });
  m_delete = MakeAction("Delete", kImageDelete, QKeySequence(Qt::Key_Delete),
                        [this] { DeleteSelected(); });
  m_copy = MakeAction("Copy", -1, QKeySequence(Qt::CTRL | Qt::Key_C), [this] { CopySelected(); });
  m_paste = MakeAction("Paste", -1, QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Paste(); });
  m_menu = new QMenu(this);
  m_menu->addActions({m_add, m_edit, m_delete});
  m_menu->addSeparator();
  m_menu->addActions({m_copy, m_paste});
  m_tools->addActions({m_add, m_edit, m_delete});
  m_tools->addSeparator();
  m_tools->addActions({m_copy, m_paste});

  m_view->OnData = [this](int index, TZuzItem& item) {
    if (index < 0 || index >= m_list.Count()) return;
    item.SetCaption(0, MarkupEscape(m_list.Value(index)));
    // Odd rows get the pale colour, striping the list.
    if (index % 2 == 1) item.Background = ZuzColour(ZuzLook().Colours.Pale);
  };
  m_view->OnSelect = [this](int) { UpdateActions(); };
  m_view->OnDeselect = [this](int) { UpdateActions(); };
  m_view->OnDblClick = [this](int index) {
    if (index >= 0) EditFocused();
  };
  m_view->OnColumnClick = [this](int column) {
    m_view->Columns().ToggleSort(column);
    m_view->ColumnsChanged();
    // The column's direction becomes the list's order, which re-sorts the values at once; the old
    // selection would point at moved rows, so none is kept.
    m_list.SetOrder(m_view->Columns().Column(0)->Direction());
    ShowRow(-1);
  };
  m_view->OnContextMenu = [this](QPoint at) {
    UpdateActions();
    m_menu->popup(at);
  };
  Refresh();
}

QAction* TfmeEdit::MakeAction(const char* text, int image, const QKeySequence& key,
                              std::function<void()> run) {
  auto* action = new QAction(QString::fromLatin1(text), this);
  // An image of -1, as Copy and Paste use, means no icon.
  if (image >= 0) action->setIcon(CommandIcon(image));
  // The key is shown in the menu; the list itself takes the keys (see
  // eventFilter), so that Delete in a field beside the list stays a field key.
  action->setShortcut(key);
  action->setShortcutContext(Qt::WidgetShortcut);
  connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
  return action;
}

void TfmeEdit::SetCaption(const std::string& caption) {
  m_caption = caption;
  Refresh();
}

void TfmeEdit::SetValues(const std::vector<std::string>& values) {
  m_list.SetValues(values);
  ShowRow(-1);
}

void TfmeEdit::Refresh() {
  TZuzColumn* column = m_view->Columns().Column(0);
  column->Header = m_caption.empty() ? m_list.ColumnCaption() : m_caption;
  column->Footer = m_caption.empty() ? std::string() : m_list.ColumnCaption();
  m_view->ColumnsChanged();
  m_view->SetCount(m_list.Count());
  m_view->viewport()->update();
  UpdateActions();
}

void TfmeEdit::ShowRow(int row) {
  m_view->DeselectAll(false);
  // The count is set before Focus so that the row to focus is within the view's range.
  m_view->SetCount(m_list.Count());
  // Focus selects the row and scrolls to it; -1 leaves no row focused.
  m_view->Focus(row >= 0 && row < m_list.Count() ? row : -1);
  Refresh();
}

std::vector<int> TfmeEdit::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < m_list.Count(); ++row)
    if (m_view->IsSelected(row)) rows.push_back(row);
  return rows;
}

void TfmeEdit::UpdateActions() {
  // Copy and Paste stay enabled at all times; Edit and Delete need a focused row inside the list.
  const bool focused = m_view->Focused() >= 0 && m_view->Focused() < m_list.Count();
  m_edit->setEnabled(focused);
  m_delete->setEnabled(focused);
}

void TfmeEdit::AddValue(const std::string& initial) {
  const std::optional<std::string> text = AskValue(initial);
  if (!text) return;
  const int row = m_list.Add(*text);
  // Add answers -1 for a refused text, and the view then keeps its state.
  if (row >= 0) ShowRow(row);
}

void TfmeEdit::EditFocused() {
  const int row = m_view->Focused();
  if (row < 0 || row >= m_list.Count()) return;
  const std::optional<std::string> text = AskValue(m_list.Value(row));
  if (!text) return;
  const int moved = m_list.Edit(row, *text);
  if (moved >= 0) ShowRow(moved);
}

void TfmeEdit::DeleteSelected() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // Example for the focus afterwards: deleting rows 2 and 3 of six leaves four, so row 2 takes the
  // former row 4; deleting every row gives min(0, -1) = -1, so no row is focused.
  m_list.Delete(rows);
  // The row after the deleted ones keeps the focus, so Delete can repeat.
  ShowRow(std::min(rows.front(), m_list.Count() - 1));
}

void TfmeEdit::CopySelected() {
  const bool focused = m_view->Focused() >= 0;
  // An empty vector asks the list for every value, so the whole list is copied when no row is
  // focused, and also when a row is focused but none is selected.
  const std::string text = m_list.CopyText(focused ? SelectedRows() : std::vector<int>());
  QGuiApplication::clipboard()->setText(ToQString(text));
}

void TfmeEdit::Paste() {
  const int row = m_list.Paste(FromQString(QGuiApplication::clipboard()->text()));
  // Paste answers -1 when nothing was added, which clears the focus.
  ShowRow(row);
}

bool TfmeEdit::ListKey(const QKeyEvent& key) {
  const QKeySequence pressed(
      QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
  for (QAction* action : {m_add, m_edit, m_delete, m_copy, m_paste}) {
    if (action->shortcut() != pressed) continue;
    if (action->isEnabled()) action->trigger();
    // A matching key is taken even when its action is disabled, so it never reaches anything else.
    return true;
  }
  return false;
}

bool TfmeEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_view && event->type() == QEvent::KeyPress &&
      ListKey(*static_cast<QKeyEvent*>(event)))
    return true;
  if (watched == m_view && event->type() == QEvent::Resize) {
    // The width never drops below 40 pixels, even in a very narrow view.
    m_view->Columns().Column(0)->Width = std::max(m_view->width() - kScrollRoom, 40);
    m_view->ColumnsChanged();
  }
  return QWidget::eventFilter(watched, event);
}
