/*
 * Draws the program's mark, a rounded page with four lines and an eye shape over its lower right,
 * scaled into the largest square centred in a given box. ProductIcon paints that mark at seven
 * sizes into one icon. Each drawing call saves and restores the painter, so the caller's pen and
 * brush are left as they were.
 */
#include "ui/desktop/Artwork.h"

#include <QPainterPath>
#include <QPixmap>

#include "ui/widgets/ZuzLook.h"

void DrawProductMark(QPainter& painter, const QRectF& box, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // s is the side of the largest square that fits the box, and o is its top left corner. For a 200
  // by 100 box, s is 100 and o lies 50 to the right of the box's left edge.
  const qreal s = qMin(box.width(), box.height());
  const QPointF o = box.center() - QPointF(s / 2, s / 2);
  // A page of log lines.
  QPen pen(colour, qMax<qreal>(1.0, s / 18));
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QRectF page(o.x() + s * 0.12, o.y() + s * 0.06, s * 0.62, s * 0.80);
  painter.drawRoundedRect(page, s * 0.06, s * 0.06);
  for (int i = 0; i < 4; ++i) {
    // The lines sit at 0.18, 0.31, 0.44 and 0.57 of s below the page top. Odd rows end 0.22 in
    // from the right, so every second line is shorter.
    const qreal y = page.top() + s * (0.18 + 0.13 * i);
    painter.drawLine(QPointF(page.left() + s * 0.10, y),
                     QPointF(page.right() - s * (i % 2 ? 0.22 : 0.10), y));
  }
  // The eye over its lower corner.
  const QRectF eye(o.x() + s * 0.40, o.y() + s * 0.56, s * 0.56, s * 0.36);
  QPainterPath lid;
  lid.moveTo(eye.left(), eye.center().y());
  // Two quadratic curves between the same end points, bent above and below the eye's box, close
  // the lid shape.
  lid.quadTo(eye.center().x(), eye.top() - s * 0.10, eye.right(), eye.center().y());
  lid.quadTo(eye.center().x(), eye.bottom() + s * 0.10, eye.left(), eye.center().y());
  painter.setBrush(ZuzColour(ZuzLook().Colours.TaskpadHeader));
  painter.drawPath(lid);
  painter.setBrush(colour);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(eye.center(), s * 0.09, s * 0.09);
  painter.restore();
}

QIcon ProductIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    // The corners outside the drawn shapes stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawProductMark(painter, QRectF(0, 0, size, size), ZuzColour(ZuzLook().Colours.Dark));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
