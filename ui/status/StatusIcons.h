// The notification icon's picture and the flash animation, as rules: which
// of the 17 icon images shows the state of the engine, the flash phase that
// animates unread rows and the icon, and what a double click on the icon
// opens.
//
// Icon images: 0 quiet; 1 + phase while an input issue is unread; 5 + 4 x
// priority + phase for the current alert. Without the "Flash" setting the
// icon stays quiet.
//
// No Qt here: the rules are tested without a display.
//
// Thread safety: main thread only (reads the engine's lists).
#pragma once

#include <cstdint>
#include <string>

class TAlert;
class TMonitor;

constexpr int kIconQuiet = 0;
constexpr int kIconIssue = 1;  // + phase
constexpr int kIconAlert = 5;  // + 4 x priority + phase
constexpr int kIconImageCount = 17;
constexpr int kFlashPhases = 4;
// The phase held while monitoring is suspended.
constexpr int kSuspendedPhase = 2;

// The flash phase: 0, 1, 2, 3, 0 ... advanced once per refresh, held at 2
// while monitoring is suspended.
class TFlashPhase {
 public:
  int Phase() const { return m_phase; }
  // The phase for this refresh.
  int Advance(bool suspended) {
    m_phase = suspended ? kSuspendedPhase : (m_phase + 1) % kFlashPhases;
    return m_phase;
  }

 private:
  int m_phase = 0;
};

// The icon image for the engine's state at `phase`.
int NotificationImageIndex(bool flash, const TMonitor& engine, int phase);

// What a double click on the icon opens: the input issues while any is to
// be shown, else the current alert's group at the alert's place.
struct TLatestAlertTarget {
  enum class TKind : uint8_t { Nothing, Issues, Alert };
  TKind Kind = TKind::Nothing;
  std::string Group;  // the alert's group
  int Position = -1;  // the alert's place in its group
};
TLatestAlertTarget LatestAlertTarget(const TMonitor& engine);
