/*
 * Shows a TStringSelection as a one-column ticked list in a TZuzView, with three tool buttons
 * above it that run the selection's bulk commands. The view fetches each row on demand through
 * OnData, which reads the selection's entries by index, so the frame keeps no copy of the names.
 * Every change goes through the selection and then Refresh: a button, a box click or double-click,
 * SetListEnabled or a resize. Refresh resets the caption, the column width, the buttons' enabled
 * state and the row count, then repaints. The enabled flag blocks every command and hides all rows
 * while it is off, and the tick images are drawn once by the widget's style.
 */
#include "ui/options/SelectFrame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "alerts/EngineSettings.h"
#include "ui/options/StringSelection.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzView.h"

namespace {

// The unticked (0) and ticked (1) boxes in the style's own look.
std::unique_ptr<TZuzImageList> MakeCheckImages(QWidget& widget) {
  // One size serves the image list and each pixmap, so every drawn box fills its image exactly.
  const QSize size(16, 16);
  auto images = std::make_unique<TZuzImageList>(size);
  for (bool checked : {false, true}) {
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined, so it is cleared to transparent and only the style's
    // box shows.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    // initFrom takes the widget's palette and direction so the box matches the frame; the state is
    // then replaced outright, so the widget's own focus or hover never shows in the image.
    option.initFrom(&widget);
    option.rect = QRect(QPoint(0, 0), size);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &widget);
    // The painter is ended before the pixmap is added, so the image list receives a finished
    // drawing.
    painter.end();
    images->Add(pixmap);
  }
  return images;
}

}  // namespace

TfmeSelect::TfmeSelect(TStringSelection& selection, const TEngineSettings& settings,
                       QWidget* parent)
    : QWidget(parent),
      m_selection(selection),
      m_settings(settings),
      m_view(new TZuzView(this)),
      m_selectAll(new QToolButton(this)),
      m_clear(new QToolButton(this)),
      m_invert(new QToolButton(this)) {
  // The images are drawn with this widget's style, so they are made here once the QWidget base
  // exists; the view below gets only a raw pointer, and m_states keeps ownership.
  m_states = MakeCheckImages(*this);
  m_selectAll->setText(QStringLiteral("Select all"));
  m_clear->setText(QStringLiteral("Clear selection"));
  m_invert->setText(QStringLiteral("Invert selection"));
  // A single column with an empty caption and a width of 200; Refresh at the end of the
  // constructor replaces both the header and the width.
  m_view->Columns().AddColumn("", "", 200);
  m_view->Columns().Footer = false;
  m_view->ColumnsChanged();
  m_view->SetStates(m_states.get());
  m_view->SetScrollStyle(TZuzScrollStyle::Vertical);
  // Rows are filled lazily: for row i the view reads entry i of the selection as it is now, so
  // after any change only the count and a repaint are needed. An index outside the entries leaves
  // the item untouched.
  m_view->OnData = [this](int index, TZuzItem& item) {
    const auto& entries = m_selection.Entries();
    if (index < 0 || size_t(index) >= entries.size()) return;
    // The caption goes through MarkupEscape, so characters of a name are not taken as markup by
    // the view.
    item.SetCaption(0, MarkupEscape(entries[size_t(index)].Name));
    // State 1 picks the ticked image and 0 the unticked one, in the order MakeCheckImages added
    // them.
    item.State = entries[size_t(index)].Checked ? 1 : 0;
  };
  // Box clicks and double-clicks both go through Toggle, which applies the enabled check.
  m_view->OnStateClick = [this](int index) { Toggle(index); };
  m_view->OnDblClick = [this](int index) { Toggle(index); };

  // Each button handler does nothing while disabled, runs the selection's command, which re-sorts
  // and re-ticks the entries itself, then refreshes to show the new ticks and count.
  connect(m_selectAll, &QToolButton::clicked, this, [this] {
    if (!m_enabled) return;
    m_selection.SelectAll();
    Refresh();
  });
  connect(m_clear, &QToolButton::clicked, this, [this] {
    if (!m_enabled) return;
    m_selection.ClearSelection();
    Refresh();
  });
  connect(m_invert, &QToolButton::clicked, this, [this] {
    if (!m_enabled) return;
    m_selection.Invert();
    Refresh();
  });

  // The buttons sit left-aligned in a margin-free row; the view gets stretch 1, so it takes all
  // the spare height.
  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(0, 0, 0, 0);
  tools->addWidget(m_selectAll);
  tools->addWidget(m_clear);
  tools->addWidget(m_invert);
  tools->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(tools);
  layout->addWidget(m_view, 1);
  // Refreshing here makes the caption, count and button states match the selection from the first
  // paint.
  Refresh();
}

TfmeSelect::~TfmeSelect() = default;

void TfmeSelect::Refresh() {
  // The header is the selection's count caption, e.g. "Selected 2 of 5".
  m_view->Columns().Column(0)->Header = m_selection.Caption(m_settings);
  // The column is the view's width less 18 pixels and never narrower than 40: a 300-pixel view
  // gives 282, a 50-pixel one gives 40.
  m_view->Columns().Column(0)->Width = std::max(40, m_view->width() - 18);
  m_view->ColumnsChanged();
  for (QToolButton* button : {m_selectAll, m_clear, m_invert}) button->setEnabled(m_enabled);
  // While disabled the count is 0, so no rows show even though the selection keeps its entries.
  m_view->SetCount(m_enabled ? int(m_selection.Entries().size()) : 0);
  // An explicit repaint shows changed ticks when the row count stays the same, as it does after a
  // toggle.
  m_view->viewport()->update();
}

void TfmeSelect::SetListEnabled(bool enabled) {
  // The flag is set before Refresh, which reads it for the buttons and the row count.
  m_enabled = enabled;
  m_view->setEnabled(enabled);
  Refresh();
}

void TfmeSelect::Toggle(int index) {
  // The selection ignores an index outside its entries, so only the enabled state is checked here.
  if (!m_enabled) return;
  m_selection.Toggle(index);
  Refresh();
}

void TfmeSelect::resizeEvent(QResizeEvent* event) {
  // The base handler runs first; Refresh then fits the column to the new width.
  QWidget::resizeEvent(event);
  Refresh();
}
