/*
 * TdlgDetails is a top-level dialog showing one detail at a time: a bar of six tool buttons with a
 * location label, a title, a wrapped HTML heading, a free panel layout and a TDetailView list.
 * RefreshDetail runs Populate under RunGuarded and closes the dialog when it returns false or
 * throws. Finish stores the window position under m_name and the list layout under m_layoutName,
 * and tells the manager once, guarded by m_forgotten. Deletion is deferred with deleteLater.
 * THourChart draws hourly hits as bars, either on screen or into a packed RGB picture.
 */
#include "ui/dialogs/DetailDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "app/Palettes.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "ui/dialogs/DetailRules.h"
#include "ui/status/StatusImages.h"
#include "ui/summary/DetailLists.h"
#include "ui/summary/DetailView.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"

namespace {

// The order must match TButton: the constructor fills m_buttons[i] from entry i, and Button and
// ShowButtons index m_buttons by int(TButton).
constexpr const char* kButtonTexts[] = {"&Email",     "&Dismiss",  "&Resume",
                                        "&Add Input", "&Previous", "&Next"};

}  // namespace

TdlgDetails::TdlgDetails(const TDetailContext& context, const std::string& name)
    : QWidget(nullptr, Qt::Dialog),
      m_context(context),
      m_mailer(context.Application, context.AddressPrompt),
      m_name(name),
      m_images(MakeStatusRowImages(devicePixelRatioF())) {
  setFont(ZuzFont());
  setAttribute(Qt::WA_DeleteOnClose, false);  // the manager decides when it goes
  m_title = new THTMLLabel(this);
  QFont bold = font();
  bold.setBold(true);
  // pointSizeF is not positive for a pixel-sized font, which then keeps its size.
  if (bold.pointSizeF() > 0) bold.setPointSizeF(bold.pointSizeF() * 1.2);
  m_title->setFont(bold);
  m_location = new QLabel(this);
  m_location->setTextFormat(Qt::PlainText);
  m_heading = new THTMLLabel(this);
  m_heading->SetWordWrap(true);

  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 6; ++i) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromLatin1(kButtonTexts[i]));
    button->setAutoRaise(true);
    m_buttons[i] = button;
    // The stretch before Previous pushes Previous and Next to the right edge.
    if (i == int(TButton::Previous)) tools->addStretch(1);
    tools->addWidget(button);
  }
  // The layout holds 4 buttons, the stretch, Previous and Next (7 items), so index 5 puts the
  // label between the stretch and Previous.
  tools->insertWidget(tools->count() - 2, m_location);
  connect(Button(TButton::Email), &QAbstractButton::clicked, this, [this] { Email(); });
  connect(Button(TButton::Dismiss), &QAbstractButton::clicked, this, [this] { Dismiss(); });
  connect(Button(TButton::Resume), &QAbstractButton::clicked, this, [this] { Resume(); });
  connect(Button(TButton::AddInput), &QAbstractButton::clicked, this, [this] { AddInput(); });
  connect(Button(TButton::Previous), &QAbstractButton::clicked, this, [this] {
    // Stepping repopulates at once; a step with nothing to show closes the dialog.
    Previous();
    RefreshDetail();
  });
  connect(Button(TButton::Next), &QAbstractButton::clicked, this, [this] {
    Next();
    RefreshDetail();
  });

  m_view = new TDetailView(this);
  m_view->SetImages(m_images.get());
  m_view->SetCommands(&context.Application, &context.Prompts);
  // The list stays hidden until ShowList is given a non-null list.
  m_view->setVisible(false);
  m_panel = new QVBoxLayout;
  m_panel->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addLayout(tools);
  layout->addWidget(m_title);
  layout->addWidget(m_heading);
  layout->addLayout(m_panel, 1);
  layout->addWidget(m_view, 1);
  resize(760, 460);
  TWidgetLayout position(*this);
  // The default size is set first, so a stored position for this name can override it.
  App().Settings().RestorePosition(position, m_name);
}

TdlgDetails::~TdlgDetails() = default;

// Only std::exception and its subclasses are caught and passed to the application's handler; any
// other throw propagates.
void TdlgDetails::RunGuarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    App().HandleException(error);
  }
}

void TdlgDetails::SetName(const std::string& name) {
  // Only the key changes: the next store and any later restore use the new name.
  m_name = name;
}

void TdlgDetails::SetLocation(int index, int count) {
  m_location->setText(QString::fromStdString(LocationText(index, count)));
}

void TdlgDetails::ShowButtons(std::initializer_list<TButton> buttons) {
  // Everything is hidden first, so any button not listed stays hidden.
  for (int i = 0; i < 6; ++i) m_buttons[i]->setVisible(false);
  for (TButton button : buttons) m_buttons[int(button)]->setVisible(true);
}

void TdlgDetails::ShowList(TDetailList* list, const std::string& layoutName) {
  // Switching list or layout name stores the old layout under the old name before the new one is
  // restored; the same list and name only refresh.
  if (list != m_view->List() || layoutName != m_layoutName) {
    if (m_view->List() && !m_layoutName.empty())
      m_view->StoreLayout(App().Settings(), m_layoutName);
    m_view->SetList(list);
    m_layoutName = layoutName;
    if (list) m_view->RestoreLayout(App().Settings(), m_layoutName);
  }
  m_view->setVisible(list != nullptr);
  m_view->RefreshList();
}

void TdlgDetails::ShowDetail(int index) {
  SetIndex(index);
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  RefreshDetail();
  // Populate may have closed the dialog already; a dialog pending deletion must not be shown
  // again.
  if (m_closing) return;
  show();
  raise();
  activateWindow();
}

void TdlgDetails::RefreshDetail() {
  if (m_closing) return;
  bool shown = false;
  RunGuarded([&] { shown = Populate(); });
  // A throw leaves shown false, so a failed Populate also closes the dialog.
  if (!shown) CloseDetail();
}

void TdlgDetails::CloseDetail() {
  Finish();
  // The manager may be walking its dialogs: forgotten now, freed later.
  hide();
  deleteLater();
}

void TdlgDetails::Finish() {
  // Finish can run twice, for example CloseDetail followed by closeEvent; m_forgotten makes the
  // store and the manager's Closed happen once.
  m_closing = true;
  if (m_forgotten) return;
  m_forgotten = true;
  StoreLayouts();
  RunGuarded([&] { m_context.Manager.Closed(*this); });
}

void TdlgDetails::StoreLayouts() {
  TWidgetLayout position(*this);
  App().Settings().StorePosition(position, m_name);
  if (m_view->List() && !m_layoutName.empty()) m_view->StoreLayout(App().Settings(), m_layoutName);
}

void TdlgDetails::closeEvent(QCloseEvent* event) {
  // WA_DeleteOnClose is off, so this deleteLater is the one deletion a user close causes.
  event->accept();
  Finish();
  deleteLater();
}

// This deletes at once and does not call the manager; the layouts are stored only if Finish has
// not already stored them.
void TdlgDetails::DestroyDetail() {
  if (!m_forgotten) StoreLayouts();
  m_forgotten = true;
  m_closing = true;
  delete this;
}

void TdlgDetails::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape goes through close(), so closeEvent stores layouts and tells the manager.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TdlgDetails::ExportDetail() {
  const std::optional<std::string> path = Prompts().PickFileToSave(
      "Export", "Details.txt", "Text files (*.txt);;Web pages (*.html *.htm)");
  // A cancelled or empty path, or no list, exports nothing; any exception is shown as an error
  // titled with the window title.
  if (!path || path->empty() || !m_view->List()) return;
  try {
    TAdvRef<TAdvChart> chart = ExportChart();
    ExportView(*path, FromQString(windowTitle()), ExportHeader(), *m_view->List(), chart.Get());
  } catch (const std::exception& error) {
    Prompts().ShowError(FromQString(windowTitle()), error.what());
  }
}

// ---------------------------------------------------------------------------
// THourChart

THourChart::THourChart(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(110);
}

void THourChart::SetHits(THourlyHits hits, std::string title) {
  m_hits = std::move(hits);
  m_title = std::move(title);
  update();
}

void THourChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, rect());
}

void THourChart::Draw(QPainter& painter, QRect area) const {
  painter.fillRect(area, Qt::white);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  const QFontMetrics metrics(painter.font());
  const int line = metrics.height();
  painter.setPen(Qt::black);
  painter.drawText(area.adjusted(6, 2, -6, 0), Qt::AlignLeft | Qt::AlignTop, ToQString(m_title));
  const double largest = m_hits.Largest();
  const QString top = QString::number(qRound64(largest));
  const int axis = metrics.horizontalAdvance(top) + 10;
  // The axis width is the top label's width plus 10. The plot is inset one text line plus 6 px at
  // top and bottom (21 px for a 15 px line) for the title and the hour labels.
  const QRect plot = area.adjusted(axis, line + 6, -8, -(line + 6));
  painter.setPen(QColor(0x90, 0x90, 0x90));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
  painter.setPen(Qt::black);
  painter.drawText(QRect(area.left(), plot.top() - line / 2, axis - 4, line),
                   Qt::AlignRight | Qt::AlignVCenter, top);
  painter.drawText(QRect(area.left(), plot.bottom() - line / 2, axis - 4, line),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
  const int count = int(m_hits.Hits.size());
  if (count == 0 || plot.width() <= 0) return;
  const double step = double(plot.width()) / count;
  const QColor bar = ZuzColour(AppPalette().Normal);
  for (int i = 0; i < count; ++i) {
    const double value = m_hits.Hits[size_t(i)];
    // Zero or negative hours get no bar, and a non-positive largest value draws no bars at all.
    if (value <= 0 || largest <= 0) continue;
    // Bars scale to the largest value and are at least 1 px: 30 of 120 on an 80 px plot gives 20
    // px.
    const int height = std::max(1, int(value / largest * plot.height()));
    const int left = plot.left() + int(i * step);
    // The width comes from the rounded left edges of this bar and the next, so bars tile without
    // drift, with a 1 px gap when step > 3. For 24 hours on 300 px, step is 12.5, and bar 1 is 25
    // - 12 - 1 = 12 px.
    const int width = std::max(1, int((i + 1) * step) - int(i * step) - (step > 3 ? 1 : 0));
    painter.fillRect(QRect(left + 1, plot.bottom() - height + 1, width, height), bar);
  }
  // The first and the last hour under the axis.
  painter.drawText(QRect(plot.left(), plot.bottom() + 3, plot.width() / 2, line),
                   Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(HourLabel(m_hits.FirstHour)));
  // The last label is FirstHour + count - 1, the hour of the final bar.
  painter.drawText(QRect(plot.center().x(), plot.bottom() + 3, plot.width() / 2, line),
                   Qt::AlignRight | Qt::AlignTop,
                   QString::fromStdString(HourLabel(m_hits.FirstHour + count - 1)));
}

TAdvPicture THourChart::Picture(QSize size) const {
  // QImage pads each scanline to 4 bytes while Pixels is packed, so rows are copied one at a time.
  // A 10 px row is 30 bytes in Pixels but 32 in the image.
  QImage image(size, QImage::Format_RGB888);
  {
    // The painter lives in its own block so painting ends before the pixels are read.
    QPainter painter(&image);
    painter.setFont(font());
    Draw(painter, QRect(QPoint(0, 0), size));
  }
  TAdvPicture picture;
  picture.Width = uint32_t(size.width());
  picture.Height = uint32_t(size.height());
  picture.Channels = 3;
  picture.Pixels.resize(size_t(size.width()) * size_t(size.height()) * 3);
  for (int y = 0; y < size.height(); ++y)
    std::memcpy(picture.Pixels.data() + size_t(y) * size_t(size.width()) * 3,
                image.constScanLine(y), size_t(size.width()) * 3);
  return picture;
}
