// TSettings: every user preference of the application, the display units
// with the number, size and duration formatters every view and e-mail uses,
// the purge cut-off, and the remembered layout of windows, list columns,
// guide panels and status-window groups.
//
// One instance exists; the application object makes it at start-up, reads
// it from the settings file and writes it back with the configuration. On its
// own a TSettings is stored as XML. Fields are stored in a fixed order; the
// fields after "Emails" were added over time, and reading takes each of them
// only when the next stored value has the expected kind, so a file written
// before a field existed still loads with that field at its default.
//
// The "Emails" object is the mail unit's TEmailSettings, made through the
// class factory by that name; until the mail unit registers its class the
// field holds none (and is written as nil).
//
// Thread safety: user-interface thread only; the engine's processing runs on
// that thread too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/EngineSettings.h"
#include "app/Palettes.h"
#include "app/SettingsLists.h"
#include "app/SettingsViews.h"
#include "core/AdvFormats.h"
#include "core/AdvPersistents.h"
#include "core/AdvStringMatches.h"
#include "core/AdvStrings.h"

// The settings file in the settings folder.
constexpr const char* kSettingsFileName = "Vexa22.Settings";
// The product-family word, the default "Loader".
constexpr const char* kDefaultLoaderName = "Varnex";

class TSettings : public TAdvPersistent, public TEngineSettings {
  ADV_CLASS(TSettings)

  // Every field at its default (SetDefaults).
  TSettings();

  // Puts every field to its default; the palette keeps its colours.
  virtual void SetDefaults();

  // --- Status window and notification icon
  bool Flash() const { return m_flash; }
  void SetFlash(bool value) { m_flash = value; }
  bool ShowStatus() const { return m_showStatus; }
  void SetShowStatus(bool value) { m_showStatus = value; }
  bool ShowActive() const { return m_showActive; }
  void SetShowActive(bool value) { m_showActive = value; }
  bool ShowIdle() const { return m_showIdle; }
  void SetShowIdle(bool value) { m_showIdle = value; }
  bool StatusOnTop() const { return m_statusOnTop; }
  void SetStatusOnTop(bool value) { m_statusOnTop = value; }
  bool StatusVisible() const { return m_statusVisible; }
  void SetStatusVisible(bool value) { m_statusVisible = value; }
  // Seconds of mouse inactivity before the status window closes; 0 never.
  uint32_t AutoHide() const { return m_autoHide; }
  void SetAutoHide(uint32_t value) { m_autoHide = value; }
  bool ShowAlertIP() const { return m_showAlertIP; }
  void SetShowAlertIP(bool value) { m_showAlertIP = value; }
  // A desktop notification for each raised alert (while ShowStatus pops the
  // status window up); the desktop program's own addition.
  bool ShowNotifications() const { return m_showNotifications; }
  void SetShowNotifications(bool value) { m_showNotifications = value; }

  // --- Configuration window, options, summary window
  const std::string& Loader() const { return m_loader; }
  void SetLoader(const std::string& name) { m_loader = name; }
  bool Sidebar() const { return m_sidebar; }
  void SetSidebar(bool value) { m_sidebar = value; }
  int32_t Option() const { return m_option; }
  void SetOption(int32_t page) { m_option = page; }
  bool ShowBars() const { return m_showBars; }
  void SetShowBars(bool value) { m_showBars = value; }
  bool CheckUpdatesOnStart() const { return m_checkUpdatesOnStart; }
  void SetCheckUpdatesOnStart(bool value) { m_checkUpdatesOnStart = value; }
  bool SyncData() const { return m_syncData; }
  void SetSyncData(bool value) { m_syncData = value; }
  const std::string& Font() const { return m_font; }
  void SetFont(const std::string& name) { m_font = name; }
  // The font a new window takes: Font when it is installed, otherwise the
  // first installed of "Verdana", "Tahoma" and "MS Sans Serif"; Font again
  // when none is (the toolkit then falls back on its own).
  std::string FontToUse(TAdvFunctionRef<bool(const std::string& name)> installed) const;

  // --- Mail: the mail unit's settings object, or null (see the file comment)
  TAdvPersistent* Emails() const { return m_emails.Get(); }

  // --- Remembered layout
  TVexaPositions& Positions() const { return *m_positions; }
  TVexaGrids& Grids() const { return *m_grids; }
  // Configuration views' guide panels by view name.
  TVexaDocks& Docks() const { return *m_docks; }
  // Status-window groups by name; GuideHidden means collapsed.
  TVexaDocks& Alerts() const { return *m_alerts; }

  // The entry of this name, added empty when missing.
  TVexaPosition* PositionByName(std::string_view name) { return m_positions->ByName(name); }
  TVexaGrid* GridByName(std::string_view name) { return m_grids->ByName(name); }
  static TVexaDock* DockByName(std::string_view name, TVexaDocks& docks) {
    return docks.ByName(name);
  }

  // Puts the window where it was stored under `name`, kept on the desktop;
  // a name without an entry leaves the window as designed.
  void RestorePosition(TLayoutWindow& window, std::string_view name);
  // Records the window's state; its normal bounds only when not maximised,
  // so a maximised window keeps its last normal bounds.
  void StorePosition(const TLayoutWindow& window, std::string_view name);
  // Applies the column widths and the sort column stored under `name`.
  void RestoreGrid(TLayoutListView& view, std::string_view name);
  // Records the view's column widths and its sort column under `name`.
  void StoreGrid(const TLayoutListView& view, std::string_view name);
  // Records whether a status-window group is collapsed.
  void StoreGroupCollapsed(std::string_view group, bool expanded);

  // Copies every value and owned list (not the palette, not the format
  // settings).
  void Assign(const TAdvObject& source) override;
  // The fields in their stored order; see the file comment for reading.
  void Define(TAdvFiler& filer) override;
  // Reading replaces the palette's colours only once the whole object was
  // read, so a damaged file leaves the palette as it was.
  void Load(TAdvFiler& filer) override;

  // On its own a TSettings is stored as XML.
  using TAdvPersistent::LoadFromFile;
  using TAdvPersistent::SaveToFile;
  void SaveToFile(const std::string& fileName) override;
  void LoadFromFile(const std::string& fileName) override;

 protected:
  ~TSettings() override = default;

 private:
  void DefineOptionalFields(TAdvFiler& filer);
  void DefineColour(TAdvFiler& filer, const char* name, uint32_t& colour);

  bool m_flash;
  bool m_showStatus;
  bool m_showActive;
  bool m_showIdle;
  bool m_statusOnTop;
  bool m_statusVisible;
  uint32_t m_autoHide;
  TAdvRef<TVexaPositions> m_positions;  // the owned parts are never null
  std::string m_loader;
  bool m_sidebar;
  int32_t m_option;
  TAdvRef<TVexaGrids> m_grids;
  bool m_syncData;
  TAdvRef<TAdvPersistent> m_emails;  // null until the mail unit's class is registered
  std::string m_font;
  TAdvRef<TVexaDocks> m_docks;
  TAdvRef<TVexaDocks> m_alerts;
  bool m_checkUpdatesOnStart;
  bool m_showBars;
  bool m_showAlertIP;
  bool m_showNotifications;

  // Colours read from a file, given to the palette when reading ends.
  TVexaPalette m_readPalette;
  bool m_paletteRead = false;
};

// A sound value as a file name: one beginning with "Sounds\" lies in the
// "Sounds" folder of the application's folder; any other is used unchanged.
std::string ResolveSoundFile(std::string_view value, const std::string& applicationFolder);

// Reads a file holding a TSettings on its own into a scratch object and,
// when the whole file loaded, copies it into `settings` (and its colours
// into the palette). A missing file changes nothing and is no error; a
// damaged one changes nothing, is kept aside as "<file>.bad", and its error
// text is returned. Empty means success.
std::string LoadSettingsFile(TSettings& settings, const std::string& fileName);
// Writes the settings atomically as XML.
void SaveSettingsFile(TSettings& settings, const std::string& fileName);

// The persistable classes of the settings, for the class factory.
std::vector<TAdvClass> AppSettingsClasses();
