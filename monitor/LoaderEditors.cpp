#include "monitor/LoaderEditors.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "core/AdvFormats.h"

ADV_CLASS_IMPL(TLoaderEditor, TAdvObject)

namespace {

constexpr const char* kTimezoneField = "Timezone";

// The offset in days as the loader reads the text; false when it is no time.
// The loader's own reading decides, so the editor never disagrees with it.
bool OffsetDays(std::string_view timezone, double& days) {
  days = 0;
  if (timezone.find_first_of("+-") == std::string_view::npos) return true;
  TAdvRef<TLoader> scratch = AdvNew<TLoader>();
  scratch->SetTimezone(std::string(timezone));
  TAdvRef<TFormat> format = AdvNew<TFormat>();
  try {
    scratch->ApplyTimezone(*format);
  } catch (const std::exception&) {
    return false;
  }
  days = format->TimeOffset();
  return true;
}

// An offset in days to the nearest whole minute.
int32_t MinutesOf(double days) {
  const double exact = days * 24 * 60;
  return int32_t(exact < 0 ? exact - 0.5 : exact + 0.5);
}

// Where a text goes among the offered zones: by its offset, a text that is
// no time first (so the user sees what the loader holds and can mend it).
int32_t OrderOf(const std::string& text) {
  int32_t minutes = 0;
  return TimezoneMinutes(text, minutes) ? minutes : INT32_MIN;
}

// The list's text for what the loader holds when it means exactly the same
// offset ("+5:30" is "+05:30", "" is "GMT"); else the text itself, so that
// an odd value ("+05:30:15", "+ab") survives an OK without a change.
std::string ShownTimezone(const std::string& held) {
  double exact = 0, shown = 0;
  if (!OffsetDays(held, exact)) return held;
  const std::string text = TimezoneText(MinutesOf(exact));
  return OffsetDays(text, shown) && shown == exact ? text : held;
}

}  // namespace

const std::vector<std::string>& LoaderTimezones() {
  // The offsets from UTC of the world's time zones, standard and summer time.
  static const std::vector<std::string> zones = [] {
    const int32_t offsets[] = {-720, -660, -600, -570, -540, -480, -420, -360, -300, -240,
                               -210, -180, -150, -120, -60,  0,    60,   120,  180,  210,
                               240,  270,  300,  330,  345,  360,  390,  420,  480,  525,
                               540,  570,  600,  630,  660,  720,  765,  780,  840};
    std::vector<std::string> texts;
    for (int32_t minutes : offsets) texts.push_back(TimezoneText(minutes));
    return texts;
  }();
  return zones;
}

bool TimezoneMinutes(std::string_view timezone, int32_t& minutes) {
  minutes = 0;
  double days = 0;
  if (!OffsetDays(timezone, days)) return false;
  minutes = MinutesOf(days);
  return true;
}

std::string TimezoneText(int32_t minutes) {
  if (minutes == 0) return "GMT";
  const char sign = minutes < 0 ? '-' : '+';
  const int32_t magnitude = minutes < 0 ? -minutes : minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", sign, int(magnitude / 60), int(magnitude % 60));
  return text;
}

// ---------------------------------------------------------------------------
// TLoaderEditor

void TLoaderEditor::SetLoader(TLoader* loader) {
  m_loader = TAdvRef<TLoader>::Share(loader);
}

TLoader& TLoaderEditor::Bound(std::string_view operation) const {
  if (!m_loader) Error(operation, "No loader to edit.");
  return *m_loader;
}

void TLoaderEditor::Load() {
  LoadFrom(Bound("Load"));
}

void TLoaderEditor::Reset() {
  const TLoader& bound = Bound("Reset");
  TAdvRef<TLoader> fresh = AdvCreate<TLoader>(bound.ClassType());
  if (!fresh) Error("Reset", "The loader's class cannot be created.");
  LoadFrom(*fresh);
}

void TLoaderEditor::LoadFrom(const TLoader& loader) {
  m_fields.clear();
  TLoaderField zone;
  zone.Name = kTimezoneField;
  zone.Caption = "&Time zone:";
  zone.Kind = TLoaderFieldKind::Choice;
  zone.Choices = LoaderTimezones();
  // A text the list lacks is offered as it is, in its place, so that OK
  // without a change keeps exactly what was there.
  zone.Value = ShownTimezone(loader.Timezone());
  if (std::find(zone.Choices.begin(), zone.Choices.end(), zone.Value) == zone.Choices.end()) {
    const int32_t order = OrderOf(zone.Value);
    auto at = std::find_if(zone.Choices.begin(), zone.Choices.end(),
                           [&](const std::string& text) { return OrderOf(text) > order; });
    zone.Choices.insert(at, zone.Value);
  }
  zone.Note = "The offset added to the times of the log. This computer's offset is " +
              Bound("Load").SystemTimezone() + ".";
  m_fields.push_back(std::move(zone));
}

void TLoaderEditor::Store() {
  TLoader& loader = Bound("Store");
  const TLoaderField* zone = FieldByName(kTimezoneField);
  if (!zone) Error("Store", "The time zone is missing.");
  if (std::find(zone->Choices.begin(), zone->Choices.end(), zone->Value) == zone->Choices.end())
    Error("Store", AdvFormat("'%s' is not a valid time zone.", {zone->Value}));
  loader.SetTimezone(zone->Value);
}

TLoaderField* TLoaderEditor::FieldByName(std::string_view name) {
  for (TLoaderField& field : m_fields)
    if (field.Name == name) return &field;
  return nullptr;
}
