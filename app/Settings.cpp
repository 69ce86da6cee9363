/*
 * Builds, copies and stores the one settings object. The constructor makes the owned lists before
 * SetDefaults clears them. Assign copies another instance but keeps this machine's format
 * settings, and Define walks the fields in their stored order for both reading and writing, with
 * later fields read through DefineOptionalFields only when the next stored value has the expected
 * kind. Colours read from a file wait in m_readPalette until Load finishes, and LoadSettingsFile
 * reads into a scratch object, so a damaged file leaves both the live settings and the palette as
 * they were.
 */
#include "app/Settings.h"

#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvPaths.h"
#include "core/AdvXMLFilers.h"

ADV_CLASS_IMPL(TSettings, TAdvPersistent)

namespace {

// The status window first opens in the top right corner of the desktop.
constexpr int32_t kPopupWidth = 180;
// The popup's left edge is the desktop width minus this width: a 1920-wide desktop puts it at
// 1740.
constexpr int32_t kPopupHeight = 280;

// The mail unit's settings object, when its class is registered.
TAdvRef<TAdvPersistent> NewEmailSettings() {
  // Null when the mail unit has not registered its class or the class has no factory; m_emails
  // then stays null and is written as nil.
  TAdvClass cls = AdvFactory().Lookup("TEmailSettings");
  if (!cls || !cls->Factory) return nullptr;
  return AdvCreate<TAdvPersistent>(cls);
}

// Reading an owned part: a nil in the file leaves a fresh empty one, since
// the settings rely on every part existing.
template <class T>
void DefineOwned(TAdvFiler& filer, const char* name, TAdvRef<T>& part) {
  filer.Field(name).DefineObjectRef(part);
  if (!part) part = AdvNew<T>();
}

}  // namespace

// The owned parts must exist before SetDefaults, which calls Clear on them.
TSettings::TSettings()
    : m_positions(AdvNew<TVexaPositions>()),
      m_grids(AdvNew<TVexaGrids>()),
      m_docks(AdvNew<TVexaDocks>()),
      m_alerts(AdvNew<TVexaDocks>()) {
  SetDefaults();
}

void TSettings::SetDefaults() {
  m_flash = true;
  m_showStatus = true;
  m_showActive = true;
  m_showIdle = true;
  m_statusOnTop = false;
  m_statusVisible = true;
  m_autoHide = 0;
  SetEngineDefaults();

  m_positions->Clear();
  const TScreenArea desktop = DesktopArea();
  // ByName adds an empty "Popup" entry to the list just cleared, so it always exists after
  // defaults.
  TVexaPosition* popup = m_positions->ByName("Popup");
  popup->Width = kPopupWidth;
  popup->Height = kPopupHeight;
  popup->Left = desktop.Width - kPopupWidth;
  popup->Top = desktop.Top;

  m_loader = kDefaultLoaderName;
  m_sidebar = true;
  m_option = 0;
  m_grids->Clear();
  m_syncData = false;
  // Replaces any earlier mail settings with a fresh object, or null when the class is
  // unregistered.
  m_emails = NewEmailSettings();
  m_font = "Tahoma";
  m_docks->Clear();
  m_alerts->Clear();
  m_checkUpdatesOnStart = true;
  m_showBars = false;
  m_showAlertIP = false;
  m_showNotifications = true;
}

std::string TSettings::FontToUse(TAdvFunctionRef<bool(const std::string& name)> installed) const {
  // Example: Font "Arial" not installed, "Verdana" not installed, "Tahoma" installed gives
  // "Tahoma".
  if (installed(m_font)) return m_font;
  for (const char* fallback : {"Verdana", "Tahoma", "MS Sans Serif"})
    if (installed(fallback)) return fallback;
  return m_font;
}

void TSettings::Assign(const TAdvObject& source) {
  TAdvPersistent::Assign(source);
  const auto& other = static_cast<const TSettings&>(source);
  // Checked after the base Assign; on self-assignment there is nothing left to copy.
  if (&other == this) return;
  // The format settings are the machine's, not the file's: kept.
  const TAdvFormatSettings format = m_format;
  // The engine base's assignment overwrites m_format, so it is saved before and put back after.
  TEngineSettings::operator=(other);
  m_format = format;
  m_flash = other.m_flash;
  m_showStatus = other.m_showStatus;
  m_showActive = other.m_showActive;
  m_showIdle = other.m_showIdle;
  m_statusOnTop = other.m_statusOnTop;
  m_statusVisible = other.m_statusVisible;
  m_autoHide = other.m_autoHide;
  m_positions->Assign(*other.m_positions);
  m_loader = other.m_loader;
  m_sidebar = other.m_sidebar;
  m_option = other.m_option;
  m_grids->Assign(*other.m_grids);
  m_syncData = other.m_syncData;
  // Cloned so the two instances never share one mail settings object.
  m_emails.Reset(other.m_emails ? static_cast<TAdvPersistent*>(other.m_emails->Clone()) : nullptr);
  m_font = other.m_font;
  m_docks->Assign(*other.m_docks);
  m_alerts->Assign(*other.m_alerts);
  m_checkUpdatesOnStart = other.m_checkUpdatesOnStart;
  m_showBars = other.m_showBars;
  m_showAlertIP = other.m_showAlertIP;
  m_showNotifications = other.m_showNotifications;
}

// ---------------------------------------------------------------------------
// Persistence

void TSettings::Define(TAdvFiler& filer) {
  // The base's fields come first in the stored order.
  TAdvPersistent::Define(filer);
  // Always present, in every file ever written.
  filer.Field("Flash").DefineBoolean(m_flash);
  filer.Field("ShowStatus").DefineBoolean(m_showStatus);
  filer.Field("ShowActive").DefineBoolean(m_showActive);
  filer.Field("ShowIdle").DefineBoolean(m_showIdle);
  filer.Field("SortRecent").DefineBoolean(m_sortRecent);
  filer.Field("StatusOnTop").DefineBoolean(m_statusOnTop);
  filer.Field("StatusVisible").DefineBoolean(m_statusVisible);
  filer.Field("AutoHide").DefineCardinal(m_autoHide);
  filer.Field("Size").DefineEnumerated(m_size);
  filer.Field("Duration").DefineEnumerated(m_duration);
  filer.Field("Threshold").DefineInteger64(m_threshold);
  DefineOwned(filer, "Positions", m_positions);
  filer.Field("Loader").DefineString(m_loader);
  filer.Field("Sidebar").DefineBoolean(m_sidebar);
  filer.Field("Option").DefineInteger(m_option);
  filer.Field("PlaySound").DefineBoolean(m_playSound);
  DefineOwned(filer, "Sounds", m_sounds);
  DefineOwned(filer, "Grids", m_grids);
  filer.Field("PurgeAge").DefineInteger64(m_purgeAge);
  filer.Field("SyncData").DefineBoolean(m_syncData);
  filer.Field("Emails").DefineObjectRef(m_emails);
  // The stored units are read raw, so they pass through the setters before use.
  if (filer.IsReader()) {
    // A unit out of range would index past the unit tables.
    SetSizeUnit(m_size);
    SetDurationUnit(m_duration);
  }
  DefineOptionalFields(filer);
}

void TSettings::DefineColour(TAdvFiler& filer, const char* name, uint32_t& colour) {
  if (filer.IsReader()) {
    // Older versions wrote the colours in the narrowest integer kind.
    switch (filer.Peek()) {
      case TAdvFilerKind::Integer16: {
        int16_t value = 0;
        filer.Field(name).DefineInteger16(value);
        // Widened as unsigned: a stored int16 of -1 becomes 0x0000FFFF, not 0xFFFFFFFF.
        colour = uint16_t(value);
        return;
      }
      case TAdvFilerKind::Integer8: {
        int8_t value = 0;
        filer.Field(name).DefineInteger8(value);
        colour = uint8_t(value);
        return;
      }
      default:
        break;
    }
  }
  // Writing always takes this path, so new files hold every colour as a Cardinal.
  filer.Field(name).DefineCardinal(colour);
}

// Fields added after the first version: each group is read only when the
// next stored value has its kind, so older files keep the defaults here.
void TSettings::DefineOptionalFields(TAdvFiler& filer) {
  // A file older than Font has no String here; every later group is then skipped and keeps its
  // default.
  if (!filer.HasOptional(TAdvFilerKind::String)) return;
  filer.Field("Font").DefineString(m_font);

  // When writing there is nothing to peek, so Integer is assumed and the colours are always
  // written.
  const TAdvFilerKind next = filer.IsReader() ? filer.Peek() : TAdvFilerKind::Integer;
  if (next == TAdvFilerKind::Integer || next == TAdvFilerKind::Integer16 ||
      next == TAdvFilerKind::Integer8) {
    // Reading fills a copy, never the live palette; Load applies it only after the whole object
    // was read.
    TVexaPalette colours = filer.IsReader() ? m_readPalette : AppPalette();
    DefineColour(filer, "ColourDark", colours.Dark);
    DefineColour(filer, "ColourPale", colours.Pale);
    DefineColour(filer, "ColourNormal", colours.Normal);
    DefineColour(filer, "ColourTaskpadBack", colours.TaskpadBack);
    DefineColour(filer, "ColourTaskpadHeader", colours.TaskpadHeader);
    if (filer.IsReader()) {
      m_readPalette = colours;
      m_paletteRead = true;
    }
  }

  // Each later field checks the next stored kind on its own, so a file ends cleanly wherever it
  // stopped.
  if (filer.HasOptional(TAdvFilerKind::Object)) DefineOwned(filer, "Docks", m_docks);
  if (filer.HasOptional(TAdvFilerKind::Object)) DefineOwned(filer, "Alerts", m_alerts);
  if (filer.HasOptional(TAdvFilerKind::Boolean))
    filer.Field("CheckUpdatesOnStart").DefineBoolean(m_checkUpdatesOnStart);
  if (filer.HasOptional(TAdvFilerKind::Boolean)) filer.Field("ShowBars").DefineBoolean(m_showBars);
  if (filer.HasOptional(TAdvFilerKind::Boolean))
    filer.Field("ShowAlertIP").DefineBoolean(m_showAlertIP);
  if (filer.HasOptional(TAdvFilerKind::Enumerated))
    filer.Field("PurgeMode").DefineEnumerated(m_purgeMode);
  // One check guards the whole tracking-log group: its fields were always written together.
  if (filer.HasOptional(TAdvFilerKind::Enumerated)) {
    filer.Field("TrackingLogFilterMode").DefineEnumerated(m_trackingLogFilterMode);
    DefineOwned(filer, "TrackingLogFilterCriteria", m_trackingLogFilterCriteria);
    filer.Field("TrackingLogActivity").DefineBoolean(m_trackingLogActivity);
    filer.Field("TrackingLogAlerts").DefineBoolean(m_trackingLogAlerts);
    filer.Field("TrackingLogLocation").DefineString(m_trackingLogLocation);
    filer.Field("TrackingLogPerUser").DefineBoolean(m_trackingLogPerUser);
  }
  if (filer.HasOptional(TAdvFilerKind::Integer))
    filer.Field("FailedInputRetryTime").DefineCardinal(m_failedInputRetryTime);
  if (filer.HasOptional(TAdvFilerKind::Boolean))
    filer.Field("ShowNotifications").DefineBoolean(m_showNotifications);
}

void TSettings::Load(TAdvFiler& filer) {
  // Reset before reading so a throw from an earlier Load cannot leave a stale flag applying
  // colours.
  m_paletteRead = false;
  m_readPalette = AppPalette();
  TAdvPersistent::Load(filer);
  // Reached only when the base Load returned; a throw skips it and the palette stays as it was.
  if (m_paletteRead) AppPalette() = m_readPalette;
  m_paletteRead = false;
}

void TSettings::SaveToFile(const std::string& fileName) {
  SaveToFile(fileName, &TAdvXMLWriter::ClassInfo);
}

void TSettings::LoadFromFile(const std::string& fileName) {
  LoadFromFile(fileName, &TAdvXMLReader::ClassInfo);
}

// ---------------------------------------------------------------------------

std::string ResolveSoundFile(std::string_view value, const std::string& applicationFolder) {
  constexpr std::string_view kPrefix = "Sounds\\";
  // The prefix test is case-sensitive and uses backslashes whatever the platform.
  if (value.substr(0, kPrefix.size()) != kPrefix) return std::string(value);
  std::string path = IncludeTrailingDelimiter(applicationFolder) + "Sounds";
  path += kPathDelimiter;
  // Example: "Sounds\Alarm\beep.wav" with folder "/opt/app" and '/' as the delimiter gives
  // "/opt/app/Sounds/Alarm/beep.wav".
  for (char c : value.substr(kPrefix.size())) path += c == '\\' ? kPathDelimiter : c;
  return path;
}

std::string LoadSettingsFile(TSettings& settings, const std::string& fileName) {
  // A missing file returns an empty error, the same as success.
  if (!FileExists(fileName)) return {};
  TAdvRef<TSettings> scratch = AdvNew<TSettings>();
  std::string error = AdvLoadKeepingBad(*scratch, fileName, &TAdvXMLReader::ClassInfo);
  // Copied only when the load returned no error, so a partial read never reaches the live
  // settings.
  if (error.empty()) settings.Assign(*scratch);
  return error;
}

void SaveSettingsFile(TSettings& settings, const std::string& fileName) {
  settings.SaveToFile(fileName, &TAdvXMLWriter::ClassInfo);
}

std::vector<TAdvClass> AppSettingsClasses() {
  return {
      &TSettings::ClassInfo,   &TVexaPosition::ClassInfo, &TVexaPositions::ClassInfo,
      &TVexaColumn::ClassInfo, &TVexaColumns::ClassInfo,  &TVexaGrid::ClassInfo,
      &TVexaGrids::ClassInfo,  &TVexaDock::ClassInfo,     &TVexaDocks::ClassInfo,
  };
}
