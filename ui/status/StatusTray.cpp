/*
 * Builds the notification-area icon and keeps it current. The constructor fills the tray menu,
 * routing each entry's command through an exception guard to the application's handler. It also
 * wires click, double click and bubble click to the application's commands. Update, run at every
 * refresh, advances the tray's own flash phase, swaps the picture only when its index differs, and
 * rewrites the suspend entry only when its caption or state changed. Click and DoubleClick catch
 * exceptions themselves because the icon calls them directly, not through the menu's guard.
 */
#include "ui/status/StatusTray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <exception>

#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "engine/Monitors.h"
#include "ui/status/StatusImages.h"
#include "ui/status/StatusMenu.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzTrayIcon.h"

TStatusTray::TStatusTray(TVexaCommands& application, QWidget* owner)
    : QObject(owner), m_app(application), m_icon(new TZuzTrayIcon(owner)), m_menu(new QMenu) {
  // Reparented to this object, so the icon is destroyed with the tray; the menu has no parent and
  // is deleted in the destructor.
  m_icon->setParent(this);
  // Returns the action so the suspend entry can be kept and retitled later.
  auto add = [this](const char* caption, std::function<void()> command) {
    QAction* action = m_menu->addAction(QString::fromLatin1(caption));
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
      try {
        command();
      } catch (const std::exception& error) {
        m_app.HandleException(error);
      }
    });
    return action;
  };
  // Open is the menu's default action and does exactly what a single click does.
  m_menu->setDefaultAction(add(statusmenu::kTrayOpen, [this] { Click(); }));
  add(statusmenu::kTraySummary, [this] { m_app.ShowSummary(); });
  add(statusmenu::kTrayConfiguration, [this] { m_app.ShowConfiguration(); });
  add(statusmenu::kTrayOptions, [this] { m_app.ShowOptions(); });
  // The fallback caption lasts only until UpdateSuspendAction below; after a toggle the entry is
  // brought up to date at once instead of at the next refresh.
  m_suspendAction = add(statusmenu::kSuspendFallback, [this] {
    m_app.ToggleSuspend();
    UpdateSuspendAction();
  });
  m_menu->addSeparator();
  add(statusmenu::kShutdown, [this] { m_app.Shutdown(); });
  UpdateSuspendAction();

  m_icon->SetPopupMenu(m_menu);
  m_icon->SetHint(kHint);
  m_icon->OnClick = [this] { Click(); };
  m_icon->OnDblClick = [this] { DoubleClick(); };
  connect(m_icon->Native(), &QSystemTrayIcon::messageClicked, this, [this] {
    if (OnMessageClicked) OnMessageClicked();
  });
  // m_image starts at -1, so this first call always sets a picture and counts as one change.
  SetImage(kIconQuiet);
  m_icon->SetVisible(true);
}

TStatusTray::~TStatusTray() {
  delete m_menu;
}

void TStatusTray::SetImage(int index) {
  // An unchanged index replaces nothing, so IconChanges counts real replacements only.
  if (index == m_image) return;
  m_image = index;
  ++m_iconChanges;
  m_icon->SetIcon(NotificationIcon(index));
}

void TStatusTray::UpdateSuspendAction() {
  const bool suspended = m_app.Suspended();
  const QString caption = ToQString(SuspendCaption(m_app.SuspendText(), suspended));
  // Only a change reaches the menu: this runs at every refresh.
  if (m_suspendAction->text() == caption && m_suspendShown == suspended) return;
  // m_suspendShown starts empty, so the first call always sets the icon even when the caption
  // already matches.
  m_suspendShown = suspended;
  m_suspendAction->setText(caption);
  m_suspendAction->setIcon(StatusMenuIcon(TrayMenuSuspendImage(suspended)));
}

void TStatusTray::Update() {
  const int phase = m_phase.Advance(m_app.Suspended());
  SetImage(NotificationImageIndex(m_app.Settings().Flash(), m_app.Engine(), phase));
  UpdateSuspendAction();
}

void TStatusTray::ShowMessage(const std::string& title, const std::string& text) {
  // The bubble shows the picture the icon currently shows.
  m_icon->Native()->showMessage(ToQString(title), ToQString(text), NotificationIcon(m_image));
}

void TStatusTray::Click() {
  try {
    m_app.ShowStatusWindow();
  } catch (const std::exception& error) {
    m_app.HandleException(error);
  }
}

void TStatusTray::DoubleClick() {
  try {
    // Issues opens the issue details with position -1, Alert opens the alert's group at its
    // position, and Nothing does nothing.
    const TLatestAlertTarget target = LatestAlertTarget(m_app.Engine());
    switch (target.Kind) {
      case TLatestAlertTarget::TKind::Issues:
        m_app.ShowDetails(TVexaCommands::TDetailKind::Issues, "Input Issues", -1);
        break;
      case TLatestAlertTarget::TKind::Alert:
        m_app.ShowDetails(TVexaCommands::TDetailKind::Alerts, target.Group, target.Position);
        break;
      case TLatestAlertTarget::TKind::Nothing:
        break;
    }
  } catch (const std::exception& error) {
    m_app.HandleException(error);
  }
}
