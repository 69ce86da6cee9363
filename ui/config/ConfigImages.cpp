/*
 * Draws the configuration window's view and command pictures with QPainter. Each picture is a
 * routine on a 16-unit grid: DrawView and DrawCommand switch on an image index and combine small
 * shape helpers that set their own pen and brush, and Draw renders one of them into a transparent
 * pixmap scaled to the requested size and device pixel ratio. The public functions build single
 * pixmaps, a multi-size icon, or whole image lists filled in index order.
 */
#include "ui/config/ConfigImages.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/widgets/ZuzImageList.h"

namespace {

// Every picture is drawn on a 16-unit grid and scaled.
constexpr qreal kGrid = 16.0;

// The shared palette; helpers given a colour darken it for their outline.
const QColor kInk(60, 60, 70);
const QColor kBlue(40, 110, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(200, 50, 50);
const QColor kAmber(230, 160, 30);
const QColor kPaper(250, 250, 245);

void Page(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  // Coordinates end in .5 so a 1-unit pen is centred on a pixel: at 16 pixels the scale is 1 and
  // each edge of the rectangle covers exactly one pixel column or row.
  p.drawRect(QRectF(3.5, 1.5, 9, 13));
  p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
  p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
  p.drawLine(QPointF(5.5, 11.5), QPointF(9.5, 11.5));
}

void Folder(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(150), 1));
  p.setBrush(colour);
  QPainterPath path;
  path.moveTo(1.5, 3.5);
  path.lineTo(6, 3.5);
  path.lineTo(7.5, 5);
  path.lineTo(14.5, 5);
  path.lineTo(14.5, 13.5);
  path.lineTo(1.5, 13.5);
  path.closeSubpath();
  p.drawPath(path);
}

void Plus(QPainter& p, const QColor& colour, QPointF at, qreal r) {
  // The round cap extends each stroke by half the pen width, 1.1 units, past its end points.
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(at + QPointF(-r, 0), at + QPointF(r, 0));
  p.drawLine(at + QPointF(0, -r), at + QPointF(0, r));
}

void Cross(QPainter& p, const QColor& colour, QPointF at, qreal r) {
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(at + QPointF(-r, -r), at + QPointF(r, r));
  p.drawLine(at + QPointF(-r, r), at + QPointF(r, -r));
}

void Arrow(QPainter& p, const QColor& colour, QPointF from, QPointF to) {
  p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  // d is the unit direction; the max with 1 avoids dividing by zero when both points coincide, and
  // for strokes under 1 unit d stays shorter than 1 and the head shrinks with it.
  const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
  const QPointF n(-d.y(), d.x());
  p.setBrush(colour);
  p.setPen(Qt::NoPen);
  // The head is a triangle with its tip 2 units beyond `to` and its base 2.5 units behind, corners
  // 3 units either side, so it covers the line's round cap.
  p.drawPolygon(QPolygonF({to + d * 2, to - d * 2.5 + n * 3, to - d * 2.5 - n * 3}));
}

void Bell(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(160), 1));
  p.setBrush(colour);
  QPainterPath path;
  path.moveTo(3, 12);
  // Two cubic curves mirrored about x = 8 form the sides; the small circle drawn below sits under
  // the rim.
  path.cubicTo(4.5, 10, 4, 4, 8, 3);
  path.cubicTo(12, 4, 11.5, 10, 13, 12);
  path.closeSubpath();
  p.drawPath(path);
  p.drawEllipse(QPointF(8, 13.2), 1.4, 1.4);
}

void Person(QPainter& p, const QColor& colour, QPointF at, qreal scale) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The head's centre is 3.2 scaled units above `at` and the body starts 0.4 above it, leaving a
  // small gap under the head; scale 0.85 gives a smaller second figure.
  p.drawEllipse(at + QPointF(0, -3.2 * scale), 2.2 * scale, 2.2 * scale);
  p.drawRoundedRect(QRectF(at.x() - 3.6 * scale, at.y() - 0.4 * scale, 7.2 * scale, 5 * scale),
                    2 * scale, 2 * scale);
}

void Tag(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour.darker(150), 1));
  p.setBrush(colour);
  QPainterPath path;
  path.moveTo(1.5, 6);
  path.lineTo(6, 1.5);
  path.lineTo(14.5, 1.5);
  path.lineTo(14.5, 10);
  path.lineTo(10, 14.5);
  path.closeSubpath();
  p.drawPath(path);
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(11, 5), 1.5, 1.5);
}

void Magnifier(QPainter& p) {
  p.setPen(QPen(kInk, 1.6));
  p.setBrush(QColor(200, 225, 250));
  p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
  p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
}

void DrawView(QPainter& p, int index) {
  switch (index) {
    case kViewInputs:
      Folder(p, kAmber);
      Page(p);
      break;
    case kViewSummary:
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawRect(QRectF(2, 9, 3, 5));
      p.setBrush(kGreen);
      p.drawRect(QRectF(6.5, 5, 3, 9));
      p.setBrush(kRed);
      p.drawRect(QRectF(11, 2, 3, 12));
      break;
    case kViewTriggers:
      Bell(p, kAmber);
      break;
    case kViewProfiles:
      Tag(p, kGreen);
      break;
    case kViewAliases:
      // The smaller, lighter figure is drawn first so the front one overlaps it.
      Person(p, kBlue.lighter(130), QPointF(10.5, 8), 0.85);
      Person(p, kBlue, QPointF(6, 9.5), 1.0);
      break;
    // Unknown indexes draw nothing and leave the pixmap transparent.
    default:
      break;
  }
}

void DrawCommand(QPainter& p, int index) {
  switch (index) {
    case kImageAdd:
      Page(p);
      Plus(p, kGreen, {11.5, 11.5}, 3);
      break;
    case kImageEdit:
      Page(p);
      p.setPen(QPen(kBlue, 2.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(7, 14), QPointF(14, 6));
      break;
    case kImageDelete:
      Page(p);
      Cross(p, kRed, {11.5, 11.5}, 2.8);
      break;
    case kImageClear:
      Cross(p, kRed, {8, 8}, 5);
      break;
    case kImageOpen:
      Folder(p, kAmber);
      break;
    case kImageSave:
      p.setPen(QPen(kInk, 1));
      p.setBrush(kBlue);
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4.5, 2.5, 7, 4));
      break;
    case kImageImport:
      Page(p);
      Arrow(p, kGreen, {15, 8}, {8, 8});
      break;
    case kImageExport:
      Page(p);
      Arrow(p, kBlue, {6, 8}, {13, 8});
      break;
    case kImageEnable:
      p.setPen(QPen(kGreen, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
      break;
    case kImageDisable:
      p.setPen(QPen(kRed, 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
      p.drawLine(QPointF(4.2, 11.8), QPointF(11.8, 4.2));
      break;
    case kImageRefresh: {
      p.setPen(QPen(kGreen, 2));
      p.setBrush(Qt::NoBrush);
      // drawArc takes sixteenths of a degree: the arc starts at 30° and spans 280°, leaving an 80°
      // gap.
      p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 280 * 16);
      Arrow(p, kGreen, {12.5, 3.5}, {12.6, 6.2});
      break;
    }
    case kImageGuideShown:
    case kImageGuideHidden:
      p.setPen(QPen(kBlue.darker(130), 1));
      // Shown and hidden swap the fill and mark colours: a blue disc with a paper-coloured mark,
      // or a paper disc with a blue one.
      p.setBrush(index == kImageGuideShown ? kBlue : kPaper);
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      p.setPen(QPen(index == kImageGuideShown ? kPaper : kBlue, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
      p.drawPoint(QPointF(8, 4.5));
      break;
    case kImageInput:
      Folder(p, kAmber);
      break;
    case kImageProfile:
      Tag(p, kGreen);
      break;
    case kImageAlias:
      Person(p, kBlue, {8, 9}, 1.0);
      break;
    case kImageResolve:
      p.setPen(QPen(kBlue, 1.2));
      p.setBrush(QColor(210, 230, 250));
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      p.drawEllipse(QRectF(5, 1.5, 6, 13));
      p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
      break;
    case kImageStop:
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawRoundedRect(QRectF(3, 3, 10, 10), 2, 2);
      break;
    case kImageList:
      p.setPen(QPen(kInk, 1.6));
      for (int y : {4, 8, 12}) p.drawLine(QPointF(5, y), QPointF(14, y));
      p.setPen(QPen(kBlue, 2.4, Qt::SolidLine, Qt::RoundCap));
      for (int y : {4, 8, 12}) p.drawPoint(QPointF(2, y));
      break;
    case kImageUsers:
      Person(p, kGreen.lighter(130), {10.5, 8}, 0.85);
      Person(p, kGreen, {6, 9.5}, 1.0);
      break;
    case kImageFind:
      Magnifier(p);
      break;
    case kImageTriggerSingle:
      Bell(p, kAmber);
      break;
    case kImageTriggerSession:
      Bell(p, kBlue);
      break;
    case kImageTriggerCumulative:
      Bell(p, kGreen);
      break;
    case kImageTriggerTimeRange:
      Bell(p, kRed);
      break;
    default:
      break;
  }
}

QPixmap Draw(void (*draw)(QPainter&, int), int index, int size, qreal dpr) {
  // The pixmap has size × dpr device pixels but reports size logical pixels; with size 32 and dpr
  // 2 it is 64 × 64, the grid scale is 32 / 16 = 2, and one grid unit covers 4 device pixels.
  QPixmap pixmap(int(size * dpr), int(size * dpr));
  pixmap.setDevicePixelRatio(dpr);
  // Filled first because a new pixmap's contents are undefined; everything outside the picture
  // stays transparent.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kGrid, size / kGrid);
  draw(painter, index);
  return pixmap;
}

}  // namespace

QPixmap ViewPixmap(int index, int size, qreal dpr) {
  return Draw(&DrawView, index, size, dpr);
}

QPixmap CommandPixmap(int index, int size, qreal dpr) {
  return Draw(&DrawCommand, index, size, dpr);
}

QIcon CommandIcon(int index) {
  QIcon icon;
  // Three sizes at ratio 1, from which QIcon picks the closest for each use.
  for (int size : {16, 24, 32}) icon.addPixmap(CommandPixmap(index, size, 1.0));
  return icon;
}

std::unique_ptr<TZuzImageList> MakeViewImages(qreal dpr) {
  auto images = std::make_unique<TZuzImageList>(QSize(32, 32));
  // Added in index order, so position i holds the picture of index i; views at 32 pixels, commands
  // at 16.
  for (int i = 0; i < kViewImageCount; ++i) images->Add(ViewPixmap(i, 32, dpr));
  return images;
}

std::unique_ptr<TZuzImageList> MakeCommandImages(qreal dpr) {
  auto images = std::make_unique<TZuzImageList>(QSize(16, 16));
  for (int i = 0; i < kCommandImageCount; ++i) images->Add(CommandPixmap(i, 16, dpr));
  return images;
}
