/*
 * Turns rows and settings into menu data without Qt. MenuEscape doubles "&" in names placed into
 * captions. RowMenuFor sets each entry's visibility, enablement and caption by row kind, and asks
 * AnyTriggerEnabled about an alert header's triggers. SuspendCaption picks the suspend entry's
 * text.
 */
#include "ui/status/StatusMenu.h"

#include "alerts/Triggers.h"
#include "core/AdvAscii.h"
#include "engine/Monitors.h"

// "A&B" becomes "A&&B". The reservation covers the unchanged text, so the string grows further
// only when an "&" appears.
std::string MenuEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

bool AnyTriggerEnabled(const TTriggers& triggers, std::string_view name) {
  for (int i = 0; i < triggers.Count(); ++i) {
    const TTrigger* trigger = triggers.Trigger(i);
    // Null triggers are skipped, and the first enabled match ends the search.
    if (trigger && trigger->Enabled() && SameTextAscii(trigger->Name(), name)) return true;
  }
  return false;
}

TRowMenu RowMenuFor(const TVexaListNode* row, const TTriggers& triggers) {
  TRowMenu menu;
  if (!row) {
    // Nothing selected: only the extensions remain (and they do nothing).
    menu.Display.Enabled = menu.Dismiss.Enabled = menu.MarkRead.Enabled = false;
    menu.AddToAlias.Enabled = false;
    menu.Resume.Visible = menu.Trigger.Visible = false;
    return menu;
  }
  // Only captions get the escaped name; the trigger lookup at the AlertHeader case uses the raw
  // name, since a doubled "&" would match no trigger.
  const std::string name = MenuEscape(row->Name);
  // These defaults hide Resume and Trigger and disable Add to Alias; each case turns back on only
  // what its kind needs.
  menu.Resume.Visible = false;
  menu.Trigger.Visible = false;
  menu.AddToAlias.Enabled = false;
  switch (row->Kind) {
    case TStatusRowKind::None:
    case TStatusRowKind::UsersHeader:
      menu.Dismiss.Enabled = false;
      menu.MarkRead.Enabled = false;
      break;
    case TStatusRowKind::IssuesHeader:
      menu.Dismiss.Caption = "Dismiss: " + name;
      menu.Resume = {true, true, "Resume: " + name};
      menu.MarkRead.Caption = "Mark " + name + " as read";
      break;
    case TStatusRowKind::AlertHeader: {
      menu.Dismiss.Caption = "Dismiss: " + name;
      menu.MarkRead.Caption = "Mark " + name + " as read";
      // Offers Enable when no trigger of the name is enabled; one enabled trigger is enough to
      // offer Disable.
      menu.TriggerEnables = !AnyTriggerEnabled(triggers, row->Name);
      menu.Trigger = {true, true, menu.TriggerEnables ? "Enable Trigger" : "Disable Trigger"};
      break;
    }
    case TStatusRowKind::Issue:
      // The no-inputs issue row acts on every input, hence the Dismiss Input Issues and Resume All
      // captions.
      menu.Dismiss.Caption = row->NoInputs ? "Dismiss Input Issues" : "Dismiss: " + name;
      menu.Resume = {true, true, row->NoInputs ? "Resume All" : "Resume: " + name};
      menu.MarkRead.Enabled = row->Unread > 0;
      break;
    case TStatusRowKind::Alert:
      menu.Dismiss.Caption = "Dismiss: " + name;
      // An alert row with no alert object leaves Mark as read disabled.
      menu.MarkRead.Enabled = row->Alert && !row->Alert->Viewed();
      menu.AddToAlias.Enabled = true;
      break;
    case TStatusRowKind::User:
      menu.Dismiss.Enabled = false;
      menu.MarkRead.Enabled = false;
      menu.AddToAlias.Enabled = true;
      break;
  }
  return menu;
}

std::string SuspendCaption(std::string_view applicationText, bool suspended) {
  // Any caption from the application wins, even one that disagrees with `suspended`; the state
  // decides only when the text is empty.
  if (!applicationText.empty()) return std::string(applicationText);
  return suspended ? "&Unsuspend" : "&Suspend";
}
