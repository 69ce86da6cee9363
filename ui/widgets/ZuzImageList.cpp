#include "ui/widgets/ZuzImageList.h"

#include <QIcon>
#include <QPainter>

int TZuzImageList::Add(const QPixmap& image) {
  // A picture drawn for a high-density screen (device pixel ratio above 1)
  // that already has the list's size in logical pixels is kept as it is.
  QPixmap scaled = image.deviceIndependentSize().toSize() == m_size
                       ? image
                       : image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  m_disabled.push_back(QIcon(scaled).pixmap(m_size, QIcon::Disabled));
  m_images.push_back(std::move(scaled));
  return Count() - 1;
}

void TZuzImageList::Draw(QPainter& painter, QPoint at, int index, bool enabled) const {
  if (index < 0 || index >= Count()) return;
  painter.drawPixmap(at, enabled ? m_images[size_t(index)] : m_disabled[size_t(index)]);
}
