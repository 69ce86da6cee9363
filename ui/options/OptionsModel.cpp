/*
 * Holds the options dialog's state apart from its widgets. Load copies the settings into public
 * fields and into private copies of the sound, folder and extension lists, and the window edits
 * those. Apply runs Validate; only when it returns no message does Store write every field back,
 * after which the application is told. Defaults resets one page's fields. Free helpers convert
 * durations to and from hour-minute-second text. They also convert colours between 0x00BBGGRR and
 * a 0..240 hue-luminance-saturation scale, so that Auto can derive a palette from one colour, and
 * they quote and split extension command paths.
 */
#include "ui/options/OptionsModel.h"

#include <algorithm>

#include "alerts/AlertSounds.h"
#include "alerts/Extensions.h"
#include "app/Palettes.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "core/AdvFormats.h"
#include "core/AdvPaths.h"
#include "engine/Monitors.h"
#include "mail/EmailSettings.h"

namespace {

// Indexed by TOptionsPage, in the enum's order.
constexpr const char* kPageNames[kOptionsPageCount] = {"General",    "Display",     "Sound",
                                                       "Locations",  "Email",       "Extensions",
                                                       "Appearance", "Tracking Log"};
constexpr const char* kRowNames[kAppearanceRowCount] = {"Normal", "Dark", "Pale",
                                                        "Taskpad Background", "Taskpad Header"};
// Auto-hide text shown when the stored value is 0. Next come the retry time Store falls back to
// and Defaults sets, and the threshold in seconds, which Defaults shows as 00:05:00.
constexpr int kDefaultAutoHide = 30;
constexpr uint32_t kDefaultRetryTime = 60;
constexpr int64_t kDefaultThreshold = 300;

// The hue-luminance-saturation scale of the desktop's colour dialogs.
constexpr int kHlsMax = 240;
// Top of the 8-bit range of each colour channel.
constexpr int kRgbMax = 255;

// Only ASCII digits count; an empty view passes, so callers must check for emptiness themselves.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint32_t> WholeNumber(std::string_view text) {
  // Ten digits at most, so stoull cannot overflow; e.g. "4294967296" passes the length test but
  // exceeds UINT32_MAX and yields none. Signs and blanks are rejected.
  if (text.empty() || text.size() > 10 || !AllDigits(text)) return std::nullopt;
  const uint64_t value = std::stoull(std::string(text));
  if (value > UINT32_MAX) return std::nullopt;
  return uint32_t(value);
}

std::string TwoDigits(int64_t value) {
  std::string text = std::to_string(value);
  // Pads only up to two digits: 5 gives "05", while 123 stays "123".
  return text.size() < 2 ? "0" + text : text;
}

std::array<uint32_t, kAppearanceRowCount> PaletteColours(const TVexaPalette& palette) {
  return {palette.Normal, palette.Dark, palette.Pale, palette.TaskpadBack, palette.TaskpadHeader};
}

// n1 and n2 are the low and high channel levels. The hue wraps once into 0..240, rises from n1 to
// n2 over 0..40, holds n2 until 120, falls back to n1 by 160 and stays there; the added kHlsMax/12
// rounds each division.
int HueToRgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3)
    return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
  return n1;
}

}  // namespace

const char* OptionsPageName(int page) {
  // Out-of-range pages give an empty string instead of reading past the table.
  return page >= 0 && page < kOptionsPageCount ? kPageNames[page] : "";
}

const char* AppearanceRowName(int row) {
  return row >= 0 && row < kAppearanceRowCount ? kRowNames[row] : "";
}

// ---------------------------------------------------------------------------
// Time fields

std::string FormatTimeField(int64_t milliseconds, std::string_view separator) {
  // Negative durations show as zero. E.g. 3725999 ms is 3725 s, which gives "01:02:05" with a ':'
  // separator; hours above 99 keep all their digits.
  if (milliseconds < 0) milliseconds = 0;
  const int64_t seconds = milliseconds / 1000;
  return TwoDigits(seconds / 3600) + std::string(separator) + TwoDigits(seconds / 60 % 60) +
         std::string(separator) + TwoDigits(seconds % 60);
}

std::optional<int64_t> ParseTimeField(std::string_view text, std::string_view separator) {
  std::string_view parts[3];
  int count = 0;
  // A fourth part hits the count == 3 check before it would be stored. An empty separator never
  // splits, so the whole text is read as seconds.
  while (true) {
    const size_t at = separator.empty() ? std::string_view::npos : text.find(separator);
    if (count == 3) return std::nullopt;
    parts[count++] = text.substr(0, at);
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + separator.size());
  }
  // Parts align to the right: with two parts, first is 1, so they take the minute and second
  // widths. E.g. "1:30" gives 1 × 60000 + 30 × 1000 = 90000.
  const size_t widths[3] = {6, 2, 2};
  int64_t values[3] = {0, 0, 0};
  // "12" alone is seconds; "1:30" minutes and seconds, as a clock reads.
  const int first = 3 - count;
  for (int i = 0; i < count; ++i) {
    std::string part(parts[i]);
    // Blanks inside a part are dropped, so " 1 : 30" also parses; an empty part counts as 0, so
    // "::5" gives 5000.
    part.erase(std::remove(part.begin(), part.end(), ' '), part.end());
    if (!AllDigits(part) || part.size() > widths[first + i]) return std::nullopt;
    values[first + i] = part.empty() ? 0 : std::stoll(part);
  }
  return values[0] * 3600000 + values[1] * 60000 + values[2] * 1000;
}

// ---------------------------------------------------------------------------
// Appearance

THls ColourToHls(uint32_t bgr) {
  // Red is the low byte of 0x00BBGGRR.
  const int r = int(bgr & 0xFF), g = int((bgr >> 8) & 0xFF), b = int((bgr >> 16) & 0xFF);
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  THls hls;
  // Luminance is the rounded mid-point of the highest and lowest channels, rescaled to 0..240.
  // E.g. pure red, 0x0000FF, gives (255 × 240 + 255) / 510 = 120.
  hls.Luminance = ((high + low) * kHlsMax + kRgbMax) / (2 * kRgbMax);
  // A grey keeps saturation 0 and gets the fixed hue 160.
  if (high == low) {
    hls.Hue = kHlsMax * 2 / 3;  // undefined: the desktop's convention
    return hls;
  }
  const int sum = high + low, span = high - low;
  // Saturation divides the span by the sum for dark colours and by 510 minus the sum for light
  // ones, rounding either way; pure red gives (61200 + 127) / 255 = 240.
  hls.Saturation = hls.Luminance <= kHlsMax / 2
                       ? (span * kHlsMax + sum / 2) / sum
                       : (span * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
  // delta is how far a channel lies below the highest, in sixths of the circle. The hue starts at
  // 0, 80 or 160 for a red, green or blue maximum and moves by the other two channels' difference;
  // pure red gives 40 − 40 = 0.
  const auto delta = [&](int c) { return ((high - c) * (kHlsMax / 6) + span / 2) / span; };
  if (r == high)
    hls.Hue = delta(b) - delta(g);
  else if (g == high)
    hls.Hue = kHlsMax / 3 + delta(r) - delta(b);
  else
    hls.Hue = kHlsMax * 2 / 3 + delta(g) - delta(r);
  // Wraps the result once into 0..240.
  if (hls.Hue < 0) hls.Hue += kHlsMax;
  if (hls.Hue > kHlsMax) hls.Hue -= kHlsMax;
  return hls;
}

uint32_t HlsToColour(const THls& hls) {
  int r, g, b;
  // Luminance and saturation are clamped to 0..240 first; the hue is not clamped here, because
  // HueToRgb wraps it.
  const int l = std::clamp(hls.Luminance, 0, kHlsMax), s = std::clamp(hls.Saturation, 0, kHlsMax);
  if (s == 0) {
    // Zero saturation gives a grey, with the luminance rescaled from 0..240 to 0..255.
    r = g = b = l * kRgbMax / kHlsMax;
  } else {
    // magic2 is the higher channel level and magic1 the lower, mirrored about the luminance. Red,
    // green and blue sample the ramp a third of the circle apart.
    const int magic2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                        : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int magic1 = 2 * l - magic2;
    const auto channel = [&](int hue) {
      return (HueToRgb(magic1, magic2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax;
    };
    r = channel(hls.Hue + kHlsMax / 3);
    g = channel(hls.Hue);
    b = channel(hls.Hue - kHlsMax / 3);
  }
  const auto clamp = [](int v) { return uint32_t(std::clamp(v, 0, kRgbMax)); };
  // Repacks into 0x00BBGGRR, with red in the low byte.
  return clamp(r) | clamp(g) << 8 | clamp(b) << 16;
}

void TAppearance::Load(const std::string& font) {
  Font = font;
  // Colours start from the palette in force. Changed is cleared so that a plain load asks for no
  // restart.
  Colours = PaletteColours(AppPalette());
  Changed = false;
}

void TAppearance::Reset() {
  Colours = PaletteColours(AppPalette());
  Changed = true;
}

void TAppearance::Auto(uint32_t normal) {
  // E.g. pure red has hue 0 and saturation 240. At luminance 60, magic2 = (60 × 480 + 120) / 240 =
  // 120 and magic1 = 0, so Dark becomes 0x000080. A grey input has saturation 0, so every derived
  // colour is grey too.
  THls hls = ColourToHls(normal);
  Colours[kRowNormal] = normal;
  const std::pair<int, int> derived[] = {
      {kRowDark, 60}, {kRowPale, 230}, {kRowTaskpadBack, 32}, {kRowTaskpadHeader, 96}};
  for (const auto& [row, luminance] : derived) {
    hls.Luminance = luminance;
    Colours[size_t(row)] = HlsToColour(hls);
  }
  Changed = true;
}

void TAppearance::SetColour(int row, uint32_t colour) {
  // Out-of-range rows are ignored and leave Changed as it was.
  if (row < 0 || row >= kAppearanceRowCount) return;
  Colours[size_t(row)] = colour;
  Changed = true;
}

void TAppearance::SetFont(const std::string& font) {
  // Setting the same font again leaves Changed alone.
  if (font == Font) return;
  Font = font;
  Changed = true;
}

// ---------------------------------------------------------------------------
// Extension editor

std::string QuotedCommandPath(const std::string& path) {
  // E.g. /opt/my tools/run becomes "/opt/my tools/run" in quotes; a path that already holds a
  // quote is returned as given.
  if (path.find(' ') != std::string::npos && path.find('"') == std::string::npos)
    return "\"" + path + "\"";
  return path;
}

std::string CommandFolder(const std::string& command) {
  std::string text = command;
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  const size_t at = text.find_last_of("/\\");
  return at == std::string::npos ? std::string() : text.substr(0, at + 1);
}

// ---------------------------------------------------------------------------
// The model

TOptionsModel::TOptionsModel(TVexaCommands& application)
    : m_app(application),
      m_sounds(AdvNew<TAdvStringMatch>()),
      m_folders(AdvNew<TPaths>()),
      m_extensions(AdvNew<TVexaExtensions>()) {}

TOptionsModel::~TOptionsModel() = default;

void TOptionsModel::Load() {
  const TSettings& settings = m_app.Settings();
  m_separator = settings.FormatSettings().TimeSeparator;
  // A stored page index outside the enum falls back to the first page.
  m_initialPage =
      settings.Option() >= 0 && settings.Option() < kOptionsPageCount ? settings.Option() : 0;

  RunAtLogon = m_app.IsRunAtLogon();
  // The threshold is stored in seconds while the time fields work in milliseconds, hence × 1000
  // here and / 1000 in Store.
  Threshold = FormatTimeField(settings.Threshold() * 1000, m_separator);
  PurgeByAge = settings.PurgeMode() == kPurgeByAge;
  PurgeAge = FormatTimeField(settings.PurgeAge(), m_separator);
  RetryTime = std::to_string(settings.FailedInputRetryTime());
  SyncData = settings.SyncData();
  CheckUpdates = settings.CheckUpdatesOnStart();

  ShowStatus = settings.ShowStatus();
  StatusOnTop = settings.StatusOnTop();
  AutoHideOn = settings.AutoHide() > 0;
  // With auto-hide off, the field still shows 30, the value that ticking the box would start from.
  AutoHide = std::to_string(AutoHideOn ? settings.AutoHide() : kDefaultAutoHide);
  Flash = settings.Flash();
  SortRecent = settings.SortRecent();
  ShowAlertIP = settings.ShowAlertIP();
  SizeUnit = settings.SizeUnit();
  DurationUnit = settings.DurationUnit();

  PlaySound = settings.PlaySound();
  m_sounds->Assign(settings.Sounds());
  m_folders->Assign(m_app.UserFolders());
  LoadEmail();
  m_extensions->TakeExtensionsOf(m_app.Extensions());
  Appearance.Load(settings.Font());

  LogLocation = settings.TrackingLogLocation();
  LogActivity = settings.TrackingLogActivity();
  LogAlerts = settings.TrackingLogAlerts();
  LogPerUser = settings.TrackingLogPerUser();
  // SetFilterMode must run first because it empties the selection and offers the mode's names.
  // Only then are the stored criteria included.
  SetFilterMode(settings.TrackingLogFilterMode());
  const TAdvStrings& criteria = settings.TrackingLogFilterCriteria();
  for (int i = 0; i < criteria.Count(); ++i) Filter.Include(criteria.GetItem(i));
  Filter.DropExcludedThatAreIncluded();
  Filter.ClearEntries();
  Filter.Refresh();
}

void TOptionsModel::LoadEmail() {
  // Only when the settings' mail object is a TEmailSettings; otherwise Email and SmtpOnly keep
  // their current values.
  if (const auto* emails = AdvCast<TEmailSettings>(m_app.Settings().Emails())) {
    Email.Load(*emails);
    SmtpOnly = emails->SmtpOnly();
  }
}

void TOptionsModel::SetFilterMode(int mode) {
  // A mode outside kTrackAll..kTrackListedDepartments falls back to kTrackAll, which offers no
  // names.
  FilterMode = mode >= kTrackAll && mode <= kTrackListedDepartments ? mode : kTrackAll;
  Filter.Clear();
  const TAliases* names = nullptr;
  if (FilterMode == kTrackListedUsers) names = &m_app.Engine().UserNames();
  if (FilterMode == kTrackListedDepartments) names = &m_app.Engine().Departments();
  if (names)
    for (int i = 0; i < names->Count(); ++i) Filter.Exclude(names->Alias(i)->Name());
  Filter.Refresh();
}

std::string TOptionsModel::SoundFileInEffect(std::string_view name) const {
  return AlertSoundFile(m_app.Settings(), name, m_app.ApplicationFolder());
}

std::string TOptionsModel::Validate() const {
  const auto badTime = [](const std::string& text, const char* field) {
    return "'" + text + "' is not a valid time for \"" + field + "\" (Hours:Minutes:Seconds)";
  };
  // Checks run in page order and stop at the first problem. The purge age is checked only when
  // purging by age, and auto-hide only when it is ticked.
  if (!ParseTimeField(Threshold, m_separator)) return badTime(Threshold, "User Session Threshold:");
  if (PurgeByAge && !ParseTimeField(PurgeAge, m_separator))
    return badTime(PurgeAge, "Purge data older than");
  if (AutoHideOn && !WholeNumber(AutoHide))
    return "'" + AutoHide + "' is not a valid integer value";
  if (!Email.UserName.empty() && !Email.StartTls)
    return "Email: a login needs an encrypted connection: tick STARTTLS or clear the user name.";
  // An empty log location passes; otherwise the folder, without its trailing delimiter, must
  // exist.
  if (!LogLocation.empty() && !FolderExists(ExcludeTrailingDelimiter(LogLocation)))
    return kLogLocationError;
  return {};
}

TOptionsModel::TApplyResult TOptionsModel::Apply(int openPage) {
  TApplyResult result;
  result.Error = Validate();
  if (!result.Error.empty()) return result;
  // Store runs only after Validate has passed, which is what makes its unchecked reads of the
  // threshold and the ticked auto-hide hold.
  Store(openPage);
  result.Stored = true;
  // Any change to the font or the colours, including Reset or Auto, adds the restart notice.
  if (Appearance.Changed)
    result.Notice = std::string("You will need to restart ") + kProductName +
                    " to apply your new font and colour settings.";
  m_app.OptionsChanged();
  return result;
}

void TOptionsModel::Store(int openPage) {
  TSettings& settings = m_app.Settings();
  settings.SetOption(openPage);
  m_app.SetRunAtLogon(RunAtLogon);
  settings.SetThreshold(*ParseTimeField(Threshold, m_separator) / 1000);
  // A purge age left as it was need not parse: "Today" ignores it.
  if (const auto age = ParseTimeField(PurgeAge, m_separator)) settings.SetPurgeAge(*age);
  settings.SetPurgeMode(PurgeByAge ? kPurgeByAge : kPurgeBeforeToday);
  settings.SetSizeUnit(uint8_t(SizeUnit));
  settings.SetDurationUnit(uint8_t(DurationUnit));
  settings.SetSyncData(SyncData);
  settings.SetStatusOnTop(StatusOnTop);
  settings.SetFlash(Flash);
  settings.SetShowStatus(ShowStatus);
  settings.SetSortRecent(SortRecent);
  settings.SetShowAlertIP(ShowAlertIP);
  settings.SetAutoHide(AutoHideOn ? *WholeNumber(AutoHide) : 0);
  // RetryTime is never validated, so text that is not a whole number stores the default of 60.
  settings.SetFailedInputRetryTime(WholeNumber(RetryTime).value_or(kDefaultRetryTime));
  settings.SetPlaySound(PlaySound);
  settings.Sounds().Assign(*m_sounds);
  m_app.UserFolders().Assign(*m_folders);
  if (auto* emails = AdvCast<TEmailSettings>(settings.Emails())) {
    Email.Store(*emails);
    emails->SetSmtpOnly(SmtpOnly);
  }
  settings.SetCheckUpdatesOnStart(CheckUpdates);
  // The edited list goes back through TakeExtensionsOf, the call Load used in the other direction.
  m_app.Extensions().TakeExtensionsOf(*m_extensions);
  settings.SetTrackingLogLocation(LogLocation);
  settings.SetTrackingLogActivity(LogActivity);
  settings.SetTrackingLogAlerts(LogAlerts);
  settings.SetTrackingLogPerUser(LogPerUser);
  settings.SetTrackingLogFilterMode(uint8_t(FilterMode));
  TAdvStrings& criteria = settings.TrackingLogFilterCriteria();
  criteria.Clear();
  // Only the included names become the stored criteria.
  for (const std::string& name : Filter.Included()) criteria.Add(name);
  settings.SetFont(Appearance.Font);
  // The palette is written back on every store, whether or not it changed.
  TVexaPalette& palette = AppPalette();
  palette.Normal = Appearance.Colours[kRowNormal];
  palette.Dark = Appearance.Colours[kRowDark];
  palette.Pale = Appearance.Colours[kRowPale];
  palette.TaskpadBack = Appearance.Colours[kRowTaskpadBack];
  palette.TaskpadHeader = Appearance.Colours[kRowTaskpadHeader];
}

void TOptionsModel::Defaults(int page) {
  // Pages without a case, Appearance and Tracking Log, are left untouched.
  switch (page) {
    case kPageGeneral:
      RunAtLogon = false;
      Threshold = FormatTimeField(kDefaultThreshold * 1000, m_separator);
      SyncData = false;
      CheckUpdates = true;
      RetryTime = std::to_string(kDefaultRetryTime);
      break;
    case kPageDisplay:
      StatusOnTop = false;
      Flash = true;
      ShowStatus = true;
      SortRecent = true;
      AutoHideOn = false;
      ShowAlertIP = false;
      SizeUnit = kSizeKilobytes;
      DurationUnit = kDurationClock;
      break;
    case kPageSound:
      for (const char* key : {kSoundKeyLow, kSoundKeyMedium, kSoundKeyHigh})
        m_sounds->SetMatch(key, DefaultSoundValue(key));
      PlaySound = true;
      break;
    case kPageLocations:
      m_app.DefaultUserFolders(*m_folders);
      break;
    case kPageEmail:
      // The email page's defaults are the stored mail settings reloaded, not blank fields; only
      // SmtpOnly is cleared.
      LoadEmail();
      SmtpOnly = false;
      break;
    case kPageExtensions:
      m_extensions->Clear();
      break;
    default:
      break;
  }
}
