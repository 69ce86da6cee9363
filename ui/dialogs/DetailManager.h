// The bookkeeping of the detail dialogs manager: per family (users, alerts,
// issues) the open dialogs, at most one per name (names compare ignoring
// ASCII case), created on first request and forgotten when closed.
//
// A dialog is forgotten by identity, not by name: a users dialog renames
// itself when its user moves between the active and idle lists, and may
// then carry the name another open dialog has; looking it up by name would
// forget the wrong one and leave a dangling entry.
//
// Refreshing walks each family from the last dialog to the first over a
// snapshot, and skips a dialog that an earlier refresh closed: a dialog
// whose entries vanished closes itself while being refreshed.
//
// The dialogs are reached through TDetailWindow, so the rules are tested
// without a display; the Qt manager (VexaDialogs.h) supplies real dialogs.
//
// Thread safety: main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/VexaCommands.h"

// What the manager needs of a dialog.
class TDetailWindow {
 public:
  virtual ~TDetailWindow() = default;
  virtual std::string DialogName() const = 0;
  // Sets the current index (-1: the first entry), restores the dialog from
  // minimised, refreshes and shows it.
  virtual void ShowDetail(int index) = 0;
  // The refresh after a processing cycle.
  virtual void RefreshDetail() = 0;
  virtual bool IsDetailVisible() const = 0;
  // Destroys the dialog without telling the manager (CloseAll).
  virtual void DestroyDetail() = 0;
};

using TDetailKind = TVexaCommands::TDetailKind;

class TDetailManager {
 public:
  // Makes a dialog of a family with a name; the manager keeps it until it
  // closes. Must not return null.
  using TFactory = std::function<TDetailWindow*(TDetailKind kind, const std::string& name)>;

  explicit TDetailManager(TFactory factory) : m_factory(std::move(factory)) {}
  ~TDetailManager() = default;

  // Finds the family's dialog of that name, or creates it, and shows it at
  // `index`.
  TDetailWindow& ShowDetail(TDetailKind kind, const std::string& name, int index);
  // Refreshes every visible dialog, last to first in each family.
  void RefreshAll();
  // Destroys every dialog of every family.
  void CloseAll();
  // A dialog closed: it is forgotten. Raises "Unable to close detail %s."
  // (operation "Close") for a dialog the manager does not hold.
  void Closed(TDetailWindow& dialog);

  // The family's dialog of that name (ASCII case ignored), or null.
  TDetailWindow* Find(TDetailKind kind, const std::string& name) const;
  const std::vector<TDetailWindow*>& Dialogs(TDetailKind kind) const {
    return m_families[size_t(kind)];
  }
  bool Holds(const TDetailWindow* dialog) const;

 private:
  TFactory m_factory;
  std::array<std::vector<TDetailWindow*>, 3> m_families;
};
