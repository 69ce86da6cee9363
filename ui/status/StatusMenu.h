// The menus of the status window and the notification icon, as data: which
// row-menu entries are shown and enabled for a row and with which caption,
// the main menu's captions, and the suspend entry's caption and image.
//
// Captions are menu texts: "&" marks the shortcut letter, so every name put
// into a caption has its "&" doubled ("AT&T" shows as written and takes no
// shortcut).
//
// No Qt here: the rules are tested without a display.
//
// Thread safety: main thread only (reads the engine's triggers).
#pragma once

#include <string>
#include <string_view>

#include "ui/status/StatusRows.h"

class TTriggers;

// Every "&" doubled: a text from data made safe for a menu caption.
std::string MenuEscape(std::string_view text);

struct TMenuEntry {
  bool Visible = true;
  bool Enabled = true;
  std::string Caption;
};

// The row menu for a row (null: nothing selected). The extension entries
// follow these and are always listed.
struct TRowMenu {
  TMenuEntry Display{true, true, "&Display..."};
  TMenuEntry Dismiss{true, true, "Dismiss"};
  TMenuEntry Resume{true, true, "Resume"};
  TMenuEntry MarkRead{true, true, "Mark as read"};
  TMenuEntry Trigger{true, true, "Enable Trigger"};
  // What the trigger entry does: enable (true) or disable the triggers of
  // the header's name.
  bool TriggerEnables = true;
  TMenuEntry AddToAlias{true, true, "Add to Alias..."};
};
TRowMenu RowMenuFor(const TVexaListNode* row, const TTriggers& triggers);

// Whether any trigger of this name (ASCII case ignored) is enabled.
bool AnyTriggerEnabled(const TTriggers& triggers, std::string_view name);

// The main menu of the status window's product-name button.
namespace statusmenu {
constexpr const char* kProductButton = "&Vexa";
constexpr const char* kSummaryButton = "Summary";
constexpr const char* kSummary = "&Summary...";
constexpr const char* kConfiguration = "&Configuration...";
constexpr const char* kOptions = "&Options...";
constexpr const char* kHelp = "&Help...";
constexpr const char* kAbout = "&About...";
constexpr const char* kReset = "&Reset";
constexpr const char* kDismissAll = "&Dismiss All";
constexpr const char* kMarkAllRead = "&Mark all as read";
constexpr const char* kShutdown = "Shutdown";
constexpr const char* kSuspendFallback = "&Suspend";
// The notification icon's menu.
constexpr const char* kTrayOpen = "Open";
constexpr const char* kTraySummary = "Summary...";
constexpr const char* kTrayConfiguration = "Configuration...";
constexpr const char* kTrayOptions = "Options...";
constexpr const char* kResetQuestion =
    "Are you sure you want to clear the accumulated summaries and alerts?";
}  // namespace statusmenu

// The suspend entry's caption: the application's caption ("&Suspend" or
// "&Unsuspend", naming the next action) when it has one, else by the state.
std::string SuspendCaption(std::string_view applicationText, bool suspended);
// The menu images of the suspend entry: in the main menu 8 while suspended,
// 7 otherwise; in the notification icon's menu 5 and 4.
constexpr int kMenuSuspendImage = 7;
constexpr int kMenuResumeImage = 8;
constexpr int kTraySuspendImage = 4;
constexpr int kTrayResumeImage = 5;
inline int MainMenuSuspendImage(bool suspended) {
  return suspended ? kMenuResumeImage : kMenuSuspendImage;
}
inline int TrayMenuSuspendImage(bool suspended) {
  return suspended ? kTrayResumeImage : kTraySuspendImage;
}
