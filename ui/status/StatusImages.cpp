/*
 * Draws the pictures of the status rows, the notification icon and the menu with QPainter on a
 * 16-unit grid, which TCanvas scales to the requested size and pixel ratio. Each public drawer
 * picks shape helpers by index range and colours them through Frame, which pales a colour by flash
 * phase. IconOf builds each QIcon on first request and keeps it in a cache keyed by drawer and
 * index. MakeStatusRowImages fills an image list with every row picture at 16 logical pixels.
 */
#include "ui/status/StatusImages.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "ui/status/StatusIcons.h"
#include "ui/status/StatusRows.h"
#include "ui/widgets/ZuzImageList.h"

namespace {

// Every picture is drawn on a 16 x 16 grid and scaled to its size.
constexpr qreal kGrid = 16.0;

const QColor kSlate(0x45, 0x5A, 0x64);
const QColor kQuiet(0x90, 0xA4, 0xAE);
const QColor kAmber(0xF9, 0xB2, 0x08);
const QColor kBrand(0x10, 0x37, 0x78);  // the palette's Dark
// Alert priorities Low, Medium, High.
const std::array<QColor, 3> kPriority = {QColor(0x19, 0x76, 0xD2), QColor(0xEF, 0x6C, 0x00),
                                         QColor(0xD3, 0x2F, 0x2F)};
// Users by the protocol of their latest hit: web, mail, telnet, file
// transfer, socks, streaming media, secure web, name lookup, gopher, news,
// unknown.
const std::array<QColor, 11> kProtocol = {
    QColor(0x19, 0x76, 0xD2), QColor(0x7B, 0x1F, 0xA2), QColor(0x45, 0x5A, 0x64),
    QColor(0x2E, 0x7D, 0x32), QColor(0x6D, 0x4C, 0x41), QColor(0xC2, 0x18, 0x5B),
    QColor(0x00, 0x89, 0x7B), QColor(0x82, 0x77, 0x17), QColor(0x5D, 0x40, 0x37),
    QColor(0xE6, 0x51, 0x00), QColor(0x9E, 0x9E, 0x9E)};

// How far each flash frame pales its colour towards white.
constexpr std::array<qreal, 4> kPale = {0.0, 0.3, 0.6, 0.15};

QColor Mix(const QColor& colour, const QColor& with, qreal amount) {
  return QColor::fromRgbF(colour.redF() + (with.redF() - colour.redF()) * amount,
                          colour.greenF() + (with.greenF() - colour.greenF()) * amount,
                          colour.blueF() + (with.blueF() - colour.blueF()) * amount);
}
// The mask keeps any phase within the four kPale entries, and frame 2 pales the most at 0.6.
QColor Frame(const QColor& colour, int phase) {
  return Mix(colour, Qt::white, kPale[size_t(phase & 3)]);
}
// Outlines are the fill darkened 45% towards black, so every shape is edged in its own hue.
QColor Edge(const QColor& colour) {
  return Mix(colour, Qt::black, 0.45);
}

// A transparent picture with a painter set to the 16-unit grid.
class TCanvas {
 public:
  // Rounds the device size: 16 at ratio 1.5 gives 24 pixels. The ratio keeps the logical size at
  // 16, and scale maps the grid onto it, so at size 32 every grid coordinate doubles.
  TCanvas(int size, qreal dpr)
      : m_pixmap(QSize(int(std::lround(size * dpr)), int(std::lround(size * dpr)))) {
    m_pixmap.setDevicePixelRatio(dpr);
    m_pixmap.fill(Qt::transparent);
    m_painter.begin(&m_pixmap);
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.scale(size / kGrid, size / kGrid);
  }
  QPainter& Painter() { return m_painter; }
  // Ends painting before the pixmap is handed out, so nothing drawn after this call reaches it.
  QPixmap Take() {
    m_painter.end();
    return m_pixmap;
  }

 private:
  // The pixmap is declared before the painter, so it is built before the painter begins on it and
  // is destroyed after the painter.
  QPixmap m_pixmap;
  QPainter m_painter;
};

// `edge` is the pen width in grid units. Round caps and joins keep small outlines from spiking at
// corners.
void Fill(QPainter& p, const QPainterPath& path, const QColor& fill, qreal edge = 1.0) {
  p.setPen(QPen(Edge(fill), edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(fill);
  p.drawPath(path);
}

// Points down for an expanded header and right otherwise.
void Arrow(QPainter& p, bool down, const QColor& colour) {
  QPainterPath path;
  if (down) {
    path.moveTo(3.5, 5.5);
    path.lineTo(12.5, 5.5);
    path.lineTo(8, 11);
  } else {
    path.moveTo(5.5, 3.5);
    path.lineTo(11, 8);
    path.lineTo(5.5, 12.5);
  }
  path.closeSubpath();
  Fill(p, path, colour, 0.8);
}

// A warning triangle with an exclamation mark, in the rectangle given.
void Warning(QPainter& p, const QRectF& box, const QColor& fill) {
  QPainterPath path;
  path.moveTo(box.center().x(), box.top());
  path.lineTo(box.right(), box.bottom());
  path.lineTo(box.left(), box.bottom());
  path.closeSubpath();
  Fill(p, path, fill, box.width() / 14.0);
  // Mark sizes are in fourteenths of the box width, so the 14-wide row triangle uses grid units
  // directly and the 9.4-wide icon badge shrinks the mark in proportion.
  const qreal unit = box.width() / 14.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x22, 0x00));
  const qreal x = box.center().x();
  p.drawRoundedRect(QRectF(x - 0.85 * unit, box.top() + 4.2 * unit, 1.7 * unit, 5.0 * unit),
                    0.6 * unit, 0.6 * unit);
  p.drawEllipse(QPointF(x, box.bottom() - 1.6 * unit), 0.95 * unit, 0.95 * unit);
}

void Bell(QPainter& p, const QColor& fill, qreal swing) {
  // Rotates about the bell's top at (8, 1.5), so the swing tilts it as if hanging. save and
  // restore keep the rotation from reaching later drawing.
  p.save();
  p.translate(8, 1.5);
  p.rotate(swing);
  p.translate(-8, -1.5);
  QPainterPath body;
  body.moveTo(8, 1.8);
  body.cubicTo(4.9, 1.8, 4.0, 4.4, 4.0, 7.0);
  body.lineTo(4.0, 9.4);
  body.lineTo(2.6, 11.8);
  body.lineTo(13.4, 11.8);
  body.lineTo(12.0, 9.4);
  body.lineTo(12.0, 7.0);
  body.cubicTo(12.0, 4.4, 11.1, 1.8, 8, 1.8);
  body.closeSubpath();
  QPainterPath clapper;
  clapper.addEllipse(QPointF(8, 13.4), 1.7, 1.5);
  // The clapper is drawn first so that the body covers its top.
  Fill(p, clapper, Edge(fill), 0.6);
  Fill(p, body, fill, 1.0);
  p.restore();
}

void User(QPainter& p, int protocol) {
  // A protocol at or past the table's end uses entry 10, the colour for an unknown protocol.
  const QColor colour = kProtocol[size_t(protocol < int(kProtocol.size()) ? protocol : 10)];
  QPainterPath shoulders;
  shoulders.moveTo(1.8, 15.2);
  shoulders.cubicTo(1.8, 9.6, 14.2, 9.6, 14.2, 15.2);
  shoulders.closeSubpath();
  Fill(p, shoulders, colour, 0.9);
  QPainterPath head;
  head.addEllipse(QPointF(8, 5.2), 3.3, 3.3);
  Fill(p, head, Mix(colour, Qt::white, 0.25), 0.9);
  if (protocol == 6) {  // secure web: a padlock
    p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1.0));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: 0 to 180 x 16 draws the upper half, the shackle
    // above the lock body.
    p.drawArc(QRectF(11.0, 8.2, 3.6, 4.2), 0, 180 * 16);
    p.setPen(QPen(QColor(0x26, 0x32, 0x38), 0.7));
    p.setBrush(QColor(0xFF, 0xD5, 0x4F));
    p.drawRoundedRect(QRectF(10.3, 10.3, 5.0, 4.6), 0.8, 0.8);
  }
}

void Glyph(QPainter& p) {
  QPainterPath square;
  square.addRoundedRect(QRectF(1, 1, 14, 14), 3.2, 3.2);
  Fill(p, square, kBrand, 0.8);
  p.setPen(QPen(Qt::white, 2.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath vee;
  vee.moveTo(4.2, 4.6);
  vee.lineTo(8, 11.4);
  vee.lineTo(11.8, 4.6);
  p.drawPath(vee);
}

// A white-outlined disc at the lower right, set apart from the glyph beneath it, with a white
// exclamation mark.
void AlertBadge(QPainter& p, const QColor& fill) {
  p.setPen(QPen(Qt::white, 1.0));
  p.setBrush(fill);
  p.drawEllipse(QPointF(11.3, 11.3), 4.3, 4.3);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(10.55, 8.4, 1.5, 3.6), 0.5, 0.5);
  p.drawEllipse(QPointF(11.3, 13.6), 0.85, 0.85);
}

}  // namespace

QPixmap StatusRowPixmap(int index, int size, qreal dpr) {
  TCanvas canvas(size, dpr);
  QPainter& p = canvas.Painter();
  // Chooses by range, and an index in no range leaves the canvas transparent.
  if (index == kExpandedImage) {
    Arrow(p, true, kSlate);
  } else if (index == kCollapsedImage) {
    Arrow(p, false, kQuiet);
  } else if (index == kIssuesUnreadImage) {
    Arrow(p, false, kAmber);
  } else if (index >= kGroupUnreadImage && index < kIssueImage) {
    Arrow(p, false, kPriority[size_t(index - kGroupUnreadImage)]);
  } else if (index >= kIssueImage && index < kAlertImage) {
    Warning(p, QRectF(1, 1.5, 14, 13), Frame(kAmber, index - kIssueImage));
  } else if (index >= kAlertImage && index < kUserImage) {
    // The offset splits into a frame (offset % 4) and a priority (offset / 4). At kAlertImage + 7
    // that gives priority 1 and frame 3, so the bell swings 14 degrees; across the frames it rocks
    // 0, -14, 0, 14.
    const int phase = (index - kAlertImage) % 4;
    static constexpr qreal kSwing[] = {0, -14, 0, 14};
    Bell(p, Frame(kPriority[size_t((index - kAlertImage) / 4)], phase), kSwing[phase]);
  } else if (index >= kUserImage && index < kRowImageCount) {
    User(p, index - kUserImage);
  }
  return canvas.Take();
}

QPixmap NotificationPixmap(int index, int size, qreal dpr) {
  TCanvas canvas(size, dpr);
  QPainter& p = canvas.Painter();
  // Returns before the glyph is drawn, so an out-of-range index gives a transparent picture. Index
  // 0 matches neither branch below and shows the bare glyph.
  if (index < 0 || index >= kIconImageCount) return canvas.Take();
  Glyph(p);
  if (index >= kIconIssue && index < kIconAlert) {
    Warning(p, QRectF(6.4, 6.6, 9.4, 8.8), Frame(kAmber, index - kIconIssue));
  } else if (index >= kIconAlert) {
    // Index 14 gives priority (14 - 5) / 4 = 2 and frame (14 - 5) % 4 = 1.
    const int priority = (index - kIconAlert) / 4;
    AlertBadge(p, Frame(kPriority[size_t(priority)], (index - kIconAlert) % 4));
  }
  return canvas.Take();
}

QPixmap StatusMenuPixmap(int index, int size, qreal dpr) {
  TCanvas canvas(size, dpr);
  QPainter& p = canvas.Painter();
  p.setPen(Qt::NoPen);
  p.setBrush(kSlate);
  // Only 4 and 7 (pause bars) and 5 and 8 (play) draw anything; every other index stays
  // transparent.
  if (index == 4 || index == 7) {
    p.drawRoundedRect(QRectF(3.5, 3, 3.2, 10), 0.8, 0.8);
    p.drawRoundedRect(QRectF(9.3, 3, 3.2, 10), 0.8, 0.8);
  } else if (index == 5 || index == 8) {
    QPainterPath play;
    play.moveTo(4.5, 2.8);
    play.lineTo(13, 8);
    play.lineTo(4.5, 13.2);
    play.closeSubpath();
    // Replaces the slate brush, so the play triangle is green.
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawPath(play);
  }
  return canvas.Take();
}

namespace {

// Each icon is drawn once (twelve pictures) and kept: the notification
// icon flashes, and was drawn afresh twice a second for as long as the
// program ran. The cache goes with the application, before Qt's pictures
// can no longer be released.
using TIconCache = std::map<std::pair<QPixmap (*)(int, int, qreal), int>, QIcon>;
// Allocated on first use and deleted by the post routine registered beside it.
TIconCache* g_icons = nullptr;

QIcon IconOf(QPixmap (*draw)(int, int, qreal), int index) {
  if (!g_icons) {
    g_icons = new TIconCache;
    qAddPostRoutine([] {
      delete g_icons;
      g_icons = nullptr;
    });
  }
  // operator[] inserts a null QIcon for a new key, so isNull marks a first request. Because the
  // key holds the drawer as well as the index, NotificationIcon(4) and StatusMenuIcon(4) are
  // cached apart.
  QIcon& icon = (*g_icons)[{draw, index}];
  if (icon.isNull())
    for (int size : {16, 22, 24, 32, 48, 64})
      for (qreal dpr : {1.0, 2.0}) icon.addPixmap(draw(index, size, dpr));
  return icon;
}

}  // namespace

QIcon NotificationIcon(int index) {
  return IconOf(&NotificationPixmap, index);
}

QIcon StatusMenuIcon(int index) {
  return IconOf(&StatusMenuPixmap, index);
}

std::unique_ptr<TZuzImageList> MakeStatusRowImages(qreal dpr) {
  auto images = std::make_unique<TZuzImageList>(QSize(16, 16));
  // Image i is picture i. Drawing at the given ratio keeps rows sharp on dense screens.
  for (int i = 0; i < kRowImageCount; ++i) images->Add(StatusRowPixmap(i, 16, dpr));
  return images;
}
