// TWindowLayout: a top-level widget as the settings restore and store its
// geometry (app/SettingsViews.h), for every window that remembers its
// place under a name.
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>

#include "app/SettingsViews.h"

class TWindowLayout : public TLayoutWindow {
 public:
  explicit TWindowLayout(QWidget& window) : m_window(window) {}

  TScreenArea NormalBounds() const override {
    const QRect r = m_window.isMaximized() ? m_window.normalGeometry() : m_window.geometry();
    return {r.left(), r.top(), r.width(), r.height()};
  }
  void SetNormalBounds(const TScreenArea& b) override {
    m_window.setGeometry(b.Left, b.Top, b.Width, b.Height);
  }
  bool IsMaximised() const override { return m_window.isMaximized(); }
  void SetMaximised(bool maximised) override {
    m_window.setWindowState(maximised ? m_window.windowState() | Qt::WindowMaximized
                                      : m_window.windowState() & ~Qt::WindowMaximized);
  }

 private:
  QWidget& m_window;
};
