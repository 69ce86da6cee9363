// TOptionsModel: the options dialog without its window. It holds every page's
// values as the controls show them (texts as typed, ticks, unit indexes) and
// copies of the lists the pages edit (sounds, user folders, extensions, the
// tracking-log filter), loads them from the application, puts one page back
// to its defaults, and on OK validates everything and stores it back.
//
// Nothing reaches the application before Apply, and Apply stores nothing
// unless every page is valid: a typed value that cannot be stored stops it
// with a message naming the field, and the window stays open. After storing,
// the application is told (OptionsChanged) so that the mail dispatcher, the
// folders and the views take the new values at once; the engine, the
// tracking log and the sounds read the settings object itself.
//
// Time fields hold hours, minutes and seconds, two digits each at least,
// joined by the locale's time separator. Hours are not limited to two
// digits, so a purge age of more than 99 hours shows and stores unchanged.
//
// Thread safety: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/AdvObjects.h"
#include "ui/options/EmailForm.h"
#include "ui/options/StringSelection.h"

class TAdvStringMatch;
class TPaths;
class TVexaCommands;
class TVexaExtensions;

// The pages in their order; the setting "Option" is the index.
enum TOptionsPage : int {
  kPageGeneral,
  kPageDisplay,
  kPageSound,
  kPageLocations,
  kPageEmail,
  kPageExtensions,
  kPageAppearance,
  kPageTrackingLog,
  kOptionsPageCount
};
// "General", "Display" ... "Tracking Log"; empty out of range.
const char* OptionsPageName(int page);

// "hh:mm:ss" of a duration in milliseconds (seconds and below dropped).
std::string FormatTimeField(int64_t milliseconds, std::string_view separator);
// Hours × 3600000 + minutes × 60000 + seconds × 1000; a blank part reads 0.
// None for anything but up to three parts of digits (at most 6 for the
// hours, 2 for minutes and seconds) joined by the separator.
std::optional<int64_t> ParseTimeField(std::string_view text, std::string_view separator);

// The five colours of the appearance page, in their row order.
enum TAppearanceRow : int {
  kRowNormal,
  kRowDark,
  kRowPale,
  kRowTaskpadBack,
  kRowTaskpadHeader,
  kAppearanceRowCount
};
const char* AppearanceRowName(int row);
// Hue, luminance and saturation on the 0..240 scale, from a 0x00BBGGRR colour.
struct THls {
  int Hue = 0, Luminance = 0, Saturation = 0;
};
THls ColourToHls(uint32_t bgr);
uint32_t HlsToColour(const THls& hls);

struct TAppearance {
  std::string Font;
  std::array<uint32_t, kAppearanceRowCount> Colours{};
  bool Changed = false;

  // The font setting and the palette in force; Changed cleared.
  void Load(const std::string& font);
  // The palette in force again; Changed set.
  void Reset();
  // "Normal" := `normal`; the other four keep its hue and saturation with
  // the luminances 60 (Dark), 230 (Pale), 32 (Taskpad Background) and 96
  // (Taskpad Header). Changed set.
  void Auto(uint32_t normal);
  void SetColour(int row, uint32_t colour);
  void SetFont(const std::string& font);
};

// The extension editor's rules: a chosen program as the command takes it
// (in double quotes when it holds a blank and no quote), and the folder a
// command's program lies in (quotes at both ends removed, up to and
// including its last path delimiter).
std::string QuotedCommandPath(const std::string& path);
std::string CommandFolder(const std::string& command);

class TOptionsModel {
 public:
  // The texts of the run-time captions.
  static constexpr const char* kProductName = "Vexa";
  static constexpr const char* kFullProductName = "Varnex Vexa";
  static constexpr const char* kLogLocationError =
      "Tracking log location must be an existing directory";

  explicit TOptionsModel(TVexaCommands& application);
  ~TOptionsModel();
  TOptionsModel(const TOptionsModel&) = delete;
  TOptionsModel& operator=(const TOptionsModel&) = delete;

  // Every page from the application; the page to open ("Option" when it is
  // a page index, else the first).
  void Load();
  int InitialPage() const { return m_initialPage; }

  // The outcome of OK.
  struct TApplyResult {
    bool Stored = false;
    std::string Error;   // why nothing was stored ("Error" box)
    std::string Notice;  // a warning to show after storing (the restart note)
  };
  // Validates every page and, when all are valid, stores them in order
  // ("Option" := `openPage`) and tells the application.
  TApplyResult Apply(int openPage);
  // The open page back to its defaults (some pages have none).
  void Defaults(int page);

  // --- General
  bool RunAtLogon = false;
  std::string Threshold;  // time field
  bool PurgeByAge = true;
  std::string PurgeAge;  // time field
  std::string RetryTime;
  bool SyncData = false;
  bool CheckUpdates = true;
  // --- Display
  bool ShowStatus = true;
  bool StatusOnTop = false;
  bool AutoHideOn = false;
  std::string AutoHide;
  bool Flash = true;
  bool SortRecent = true;
  bool ShowAlertIP = false;
  int SizeUnit = 1;
  int DurationUnit = 0;
  // --- Sound
  bool PlaySound = true;
  TAdvStringMatch& Sounds() const { return *m_sounds; }
  // The file "&Test" plays for a sound: the stored value (not the copy),
  // resolved against the application folder.
  std::string SoundFileInEffect(std::string_view name) const;
  // --- Locations
  TPaths& Folders() const { return *m_folders; }
  // --- Email
  TEmailForm Email;
  bool SmtpOnly = false;
  // --- Extensions
  TVexaExtensions& Extensions() const { return *m_extensions; }
  // --- Appearance
  TAppearance Appearance;
  // --- Tracking log
  std::string LogLocation;
  bool LogActivity = false;
  bool LogAlerts = false;
  bool LogPerUser = false;
  int FilterMode = 0;
  TStringSelection Filter;
  // Empties the selection and offers every user alias (mode 1) or
  // department (mode 2); nothing for "No filter".
  void SetFilterMode(int mode);

  // The time separator the time fields use.
  const std::string& TimeSeparator() const { return m_separator; }
  TVexaCommands& Application() const { return m_app; }

 private:
  std::string Validate() const;
  void Store(int openPage);
  void LoadEmail();

  TVexaCommands& m_app;
  std::string m_separator;
  int m_initialPage = 0;
  TAdvRef<TAdvStringMatch> m_sounds;
  TAdvRef<TPaths> m_folders;
  TAdvRef<TVexaExtensions> m_extensions;
};
