/*
 * Builds the splash picture once: a 440x230 pixmap with a diagonal gradient, the product mark, the
 * title, a tagline and a faint rule, which is handed to QSplashScreen. ShowText then keeps each
 * step's text, draws it bottom-left in white over that picture and runs the pending non-input
 * events, so the message paints while start-up still holds the event loop.
 */
#include "ui/desktop/SplashScreen.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "core/ProductInfo.h"
#include "ui/desktop/Artwork.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzLook.h"

namespace {

QPixmap SplashPicture() {
  constexpr int kWidth = 440, kHeight = 230;
  QPixmap picture(kWidth, kHeight);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The gradient runs corner to corner, top-left to bottom-right, from the dark colour to the
  // normal one.
  QLinearGradient back(0, 0, kWidth, kHeight);
  back.setColorAt(0, ZuzColour(ZuzLook().Colours.Dark));
  back.setColorAt(1, ZuzColour(ZuzLook().Colours.Normal));
  painter.fillRect(picture.rect(), back);
  DrawProductMark(painter, QRectF(28, 34, 72, 72), Qt::white);
  QFont title = ZuzFont();
  title.setPointSizeF(26);
  title.setBold(true);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRect(120, 30, kWidth - 140, 48), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(kProductTitle));
  QFont line = ZuzFont();
  line.setPointSizeF(11);
  painter.setFont(line);
  painter.setPen(QColor(255, 255, 255, 220));
  painter.drawText(QRect(120, 78, kWidth - 140, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Internet use monitoring from your logs"));
  painter.setPen(QColor(255, 255, 255, 60));
  // The rule sits 52 px above the bottom (y = 178), above the bottom-aligned step text.
  painter.drawLine(28, kHeight - 52, kWidth - 28, kHeight - 52);
  return picture;
}

}  // namespace

TSplashScreen::TSplashScreen() : QSplashScreen(SplashPicture()) {
  QFont font = ZuzFont();
  // This smaller font is the one showMessage uses for the step text.
  font.setPointSizeF(9.5);
  setFont(font);
}

void TSplashScreen::ShowText(const std::string& text) {
  m_text = text;
  showMessage(ToQString(text), Qt::AlignBottom | Qt::AlignLeft, Qt::white);
  // Only paint and other non-input events run here; clicks and keys stay queued until the real
  // loop runs.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
