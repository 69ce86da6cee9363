// The program's own mark (an eye over a log page), drawn at any size: the
// splash screen, the about box and the windows' icon use it.
//
// Thread safety: main thread only.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>

// Draws the mark inside `box` in `colour`.
void DrawProductMark(QPainter& painter, const QRectF& box, const QColor& colour);
// The mark as a window icon (16 to 256 pixels).
QIcon ProductIcon();
