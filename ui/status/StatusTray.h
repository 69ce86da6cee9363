// TStatusTray: the program's notification-area icon. Its picture tells at a
// glance whether input issues or alerts wait (StatusIcons.h), flashing with
// its own phase; its hint is the product's name and version; a click opens
// the status window, a double click the latest alert (or the input issues),
// and its menu carries the main commands. It also shows the desktop's
// notification bubbles.
//
// Thread safety: main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "core/ProductInfo.h"
#include "ui/status/StatusIcons.h"

class QAction;
class QMenu;
class QWidget;
class TVexaCommands;
class TZuzTrayIcon;

class TStatusTray : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kHint = kProductTitle;

  // `owner` is the window brought to the front before the menu opens (the
  // controller's). The icon shows image 0 and is made visible.
  TStatusTray(TVexaCommands& application, QWidget* owner);
  ~TStatusTray() override;

  // At every display refresh: advances the flash phase (held at 2 while
  // suspended), replaces the picture when its index changed, and updates
  // the suspend entry.
  void Update();
  // A desktop notification bubble; OnMessageClicked runs when the user
  // clicks it.
  void ShowMessage(const std::string& title, const std::string& text);
  std::function<void()> OnMessageClicked;

  // What a click and a double click on the icon do (also for tests).
  void Click();
  void DoubleClick();

  int ImageIndex() const { return m_image; }
  int FlashPhase() const { return m_phase.Phase(); }
  // How often the picture was replaced.
  int IconChanges() const { return m_iconChanges; }
  QMenu* Menu() const { return m_menu; }
  QAction* SuspendAction() const { return m_suspendAction; }
  TZuzTrayIcon& Icon() const { return *m_icon; }

 private:
  void SetImage(int index);
  void UpdateSuspendAction();

  TVexaCommands& m_app;
  TZuzTrayIcon* m_icon;  // child of this object
  QMenu* m_menu;         // owned here
  QAction* m_suspendAction = nullptr;
  std::optional<bool> m_suspendShown;  // the state the suspend entry shows
  TFlashPhase m_phase;
  int m_image = -1;
  int m_iconChanges = 0;
};
