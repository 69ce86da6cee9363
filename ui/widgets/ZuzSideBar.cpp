/*
 * Draws a fixed-width vertical bar of named bands, one of them active, with the active band's
 * buttons listed beneath its header. Relayout caches the band rectangles, the visible button
 * rectangles starting at m_first, and the up and down scroll arrows. paintEvent and ElementAt read
 * only these cached rectangles, so every change goes through Changed, which clamps the active
 * band, lays out again and repaints. A click counts only when the left button is pressed and
 * released over the same element; it then scrolls, switches band or calls OnButtonClick.
 */
#include "ui/widgets/ZuzSideBar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"

namespace {
constexpr int kArrowSize = 16;
constexpr int kPadding = 4;
}  // namespace

TZuzSideBar::TZuzSideBar(QWidget* parent) : QWidget(parent) {
  setFont(ZuzFont());
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize TZuzSideBar::sizeHint() const {
  return QSize(kDefaultWidth, 300);
}

QSize TZuzSideBar::minimumSizeHint() const {
  // The minimum height is enough for every band header, and at least one.
  return QSize(kDefaultWidth, BandHeight() * std::max(1, BandCount()));
}

TZuzSideBarBand& TZuzSideBar::AddBand(const std::string& name) {
  m_bands.push_back({name, {}});
  // The first band added becomes the active one.
  if (m_active < 0) m_active = 0;
  Changed();
  return m_bands.back();
}

void TZuzSideBar::Changed() {
  if (m_active >= BandCount()) m_active = BandCount() - 1;
  Relayout();
  update();
}

void TZuzSideBar::SetActiveBand(int index) {
  if (index < 0 || index >= BandCount()) return;
  m_active = index;
  // Switching bands scrolls the new band back to its first button.
  m_first = 0;
  Changed();
}

void TZuzSideBar::SetFirstButton(int index) {
  const int count = m_active >= 0 ? int(m_bands[size_t(m_active)].Buttons.size()) : 0;
  // The index is clamped so that at least one button stays visible: with 5 buttons, asking for 9
  // gives 4.
  m_first = std::clamp(index, 0, std::max(0, count - 1));
  Changed();
}

void TZuzSideBar::SetImages(const TZuzImageList* images) {
  m_images = images;
  Changed();
}

int TZuzSideBar::BandHeight() const {
  return fontMetrics().height() + 2 * kPadding;
}

int TZuzSideBar::ButtonHeight() const {
  // An image height of 32 is assumed when there is no image list; padding goes above the image,
  // between the image and the label, and below.
  return (m_images ? m_images->Height() : 32) + fontMetrics().height() + 3 * kPadding;
}

QRect TZuzSideBar::BandRect(int band) const {
  return band >= 0 && size_t(band) < m_bandRects.size() ? m_bandRects[size_t(band)] : QRect();
}

QRect TZuzSideBar::ButtonRect(int button) const {
  return button >= 0 && size_t(button) < m_buttonRects.size() ? m_buttonRects[size_t(button)]
                                                              : QRect();
}

void TZuzSideBar::Relayout() {
  const int w = width();
  const int bandHeight = BandHeight();
  const int count = BandCount();
  m_bandRects.assign(size_t(count), QRect());
  // Bands up to and including the active one stack from the top, leaving top just under the active
  // header, where buttons begin.
  int top = 0;
  for (int i = 0; i <= m_active && i < count; ++i, top += bandHeight)
    m_bandRects[size_t(i)] = QRect(0, top, w, bandHeight);
  int bottom = height();
  // Later bands stack upwards from the bottom. With a height of 300, band height 20, three bands
  // and band 0 active, the bands sit at 0, 260 and 280, and the buttons fill 24 to 260.
  for (int i = count - 1; i > m_active; --i) {
    bottom -= bandHeight;
    m_bandRects[size_t(i)] = QRect(0, bottom, w, bandHeight);
  }
  m_buttonRects.clear();
  m_up = m_down = QRect();
  if (m_active < 0) return;
  const auto& buttons = m_bands[size_t(m_active)].Buttons;
  m_buttonRects.assign(buttons.size(), QRect());
  m_first = std::clamp(m_first, 0, std::max(0, int(buttons.size()) - 1));
  const int buttonHeight = ButtonHeight();
  int y = top + kPadding;
  int last = m_first - 1;
  for (int i = m_first; i < int(buttons.size()); ++i) {
    // Buttons that do not fit whole, and those before m_first, keep empty rectangles, which
    // paintEvent skips.
    if (y + buttonHeight > bottom) break;
    m_buttonRects[size_t(i)] = QRect(0, y, w, buttonHeight);
    y += buttonHeight;
    last = i;
  }
  // An up arrow appears when buttons are hidden above, and a down arrow when the last button is
  // not shown.
  if (m_first > 0) m_up = QRect(w - kArrowSize - 2, top + 2, kArrowSize, kArrowSize);
  if (last < int(buttons.size()) - 1)
    m_down = QRect(w - kArrowSize - 2, bottom - kArrowSize - 2, kArrowSize, kArrowSize);
}

int TZuzSideBar::ElementAt(QPoint pos) const {
  // Arrows are tested first because they lie on top of band and button rectangles.
  if (m_up.contains(pos)) return kUp;
  if (m_down.contains(pos)) return kDown;
  for (size_t i = 0; i < m_bandRects.size(); ++i)
    if (m_bandRects[i].contains(pos)) return kBandBase + int(i);
  for (size_t i = 0; i < m_buttonRects.size(); ++i)
    if (m_buttonRects[i].contains(pos)) return int(i);
  return kNone;
}

void TZuzSideBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor back = ZuzColour(ZuzLook().Colours.Dark);
  painter.fillRect(rect(), back);
  const QFontMetrics metrics = fontMetrics();
  for (int i = 0; i < BandCount(); ++i) {
    const QRect r = m_bandRects[size_t(i)];
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = r;
    option.state |= QStyle::State_Raised;
    if (m_hover == kBandBase + i) option.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(
        r.adjusted(2, 0, -2, 0), Qt::AlignCenter,
        metrics.elidedText(ToQString(m_bands[size_t(i)].Name), Qt::ElideRight, r.width() - 4));
  }
  if (m_active < 0) return;
  const auto& buttons = m_bands[size_t(m_active)].Buttons;
  const QColor text(Qt::white);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const QRect r = m_buttonRects[i];
    if (r.isEmpty()) continue;
    const TZuzSideBarButton& button = buttons[i];
    // The current button gets a darker framed panel. Hover highlighting applies only to enabled
    // buttons that are not current.
    if (button.Current) {
      const QRect panel = r.adjusted(2, 0, -3, -1);
      painter.fillRect(panel, ZuzColour(ZuzLook().Colours.Normal).darker(115));
      painter.setPen(QColor(Qt::white));
      painter.drawRect(panel);
    } else if (m_hover == int(i) && button.Enabled) {
      painter.fillRect(r.adjusted(2, 0, -2, 0), ZuzColour(ZuzLook().Colours.Normal));
    }
    const int imageHeight = m_images ? m_images->Height() : 32;
    if (m_images)
      m_images->Draw(painter,
                     QPoint(r.center().x() - m_images->Width() / 2 + 1, r.top() + kPadding),
                     button.Image, button.Enabled);
    painter.setPen(button.Enabled ? text : text.darker(160));
    const QRect label(r.left() + 1, r.top() + 2 * kPadding + imageHeight, r.width() - 2,
                      metrics.height());
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                     metrics.elidedText(ToQString(button.Name), Qt::ElideRight, label.width()));
  }
  // Arrows are drawn last so they stay above the buttons they overlap.
  for (const auto& [arrow, up] : {std::pair{m_up, true}, std::pair{m_down, false}}) {
    if (arrow.isEmpty()) continue;
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = arrow;
    if (m_hover == (up ? kUp : kDown)) option.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    QStyleOption glyph;
    glyph.initFrom(this);
    glyph.rect = arrow.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &glyph,
                           &painter, this);
  }
}

void TZuzSideBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void TZuzSideBar::SetHover(int element) {
  if (element == m_hover) return;
  m_hover = element;
  update();
}

void TZuzSideBar::mouseMoveEvent(QMouseEvent* event) {
  SetHover(ElementAt(event->position().toPoint()));
}

void TZuzSideBar::mousePressEvent(QMouseEvent* event) {
  // Remembers what a left press hit; any other button clears it so the release does nothing.
  m_press = event->button() == Qt::LeftButton ? ElementAt(event->position().toPoint()) : kNone;
}

void TZuzSideBar::mouseReleaseEvent(QMouseEvent* event) {
  const int element =
      event->button() == Qt::LeftButton ? ElementAt(event->position().toPoint()) : kNone;
  const int pressed = m_press;
  m_press = kNone;
  // A release over a different element than the press cancels the click.
  if (element == kNone || element != pressed) return;
  if (element == kUp) {
    SetFirstButton(m_first - 1);
  } else if (element == kDown) {
    SetFirstButton(m_first + 1);
  } else if (element >= kBandBase) {
    SetActiveBand(element - kBandBase);
  } else if (m_active >= 0 && m_bands[size_t(m_active)].Buttons[size_t(element)].Enabled) {
    if (OnButtonClick) OnButtonClick(m_active, element);
  }
}

void TZuzSideBar::leaveEvent(QEvent* event) {
  SetHover(kNone);
  QWidget::leaveEvent(event);
}

void TZuzSideBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A font change alters band and button heights, so the cached rectangles must be recomputed.
  if (event->type() == QEvent::FontChange) Changed();
}
