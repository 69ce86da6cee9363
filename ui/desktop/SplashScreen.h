// TSplashScreen: the window shown while the program starts, with the
// product's title and the step under way ("Loading settings...").
//
// Thread safety: main thread only.
#pragma once

#include <QSplashScreen>
#include <string>

class TSplashScreen : public QSplashScreen {
 public:
  TSplashScreen();
  // Shows a step's text and lets the window paint it.
  void ShowText(const std::string& text);
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};
