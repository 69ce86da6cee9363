/*
 * Tests the loader's list of time zones, its reading and writing of offsets, and the editor that
 * shows a loader's Timezone as a choice field. EditorOn binds an editor to a loader and loads the
 * fields from it. Store writes the fields back to the loader. Reset refills the fields from the
 * defaults of the loader's class and leaves the loader itself alone. TZonedLoader is a class whose
 * default zone differs from TLoader's, so Reset can be told to follow the class.
 */
#include "monitor/LoaderEditors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// New instances hold "+08:00", while a plain TLoader's Reset shows "GMT".
class TZonedLoader : public TLoader {
  ADV_CLASS(TZonedLoader)
  TZonedLoader() { SetTimezone("+08:00"); }

 protected:
  ~TZonedLoader() override = default;
};
ADV_CLASS_IMPL(TZonedLoader, TLoader)

TEST(LoaderTimezones, RunFromMinusTwelveToPlusFourteenByOffset) {
  const std::vector<std::string>& zones = LoaderTimezones();
  ASSERT_FALSE(zones.empty());
  EXPECT_EQ(zones.front(), "-12:00");
  EXPECT_EQ(zones.back(), "+14:00");
  for (const char* zone : {"GMT", "-03:30", "+05:30", "+05:45", "+09:30", "+12:45"})
    EXPECT_NE(std::find(zones.begin(), zones.end(), zone), zones.end()) << zone;
  // Each neighbouring pair must read and strictly rise, so the list is sorted by offset and holds
  // no offset twice.
  for (size_t i = 1; i < zones.size(); ++i) {
    int32_t before = 0, after = 0;
    ASSERT_TRUE(TimezoneMinutes(zones[i - 1], before));
    ASSERT_TRUE(TimezoneMinutes(zones[i], after));
    EXPECT_LT(before, after) << zones[i];
  }
}

TEST(LoaderTimezones, ReadLikeTheLoaderDoes) {
  // Worked values: "+08:00" is 8*60 = 480 minutes, and "-03:30" is -(3*60+30) = -210. The empty
  // text and "GMT" both read as 0. "+5:30" and "UTC+1" are accepted too.
  const struct {
    const char* Text;
    bool Valid;
    int32_t Minutes;
  } cases[] = {{"", true, 0},          {"GMT", true, 0},     {"+08:00", true, 480},
               {"-03:30", true, -210}, {"+5:30", true, 330}, {"UTC+1", true, 60},
               {"+ab", false, 0},      {"-25:00", false, 0}};
  for (const auto& c : cases) {
    // Starts at -1, which no valid case expects, so a call that leaves it unwritten fails.
    int32_t minutes = -1;
    EXPECT_EQ(TimezoneMinutes(c.Text, minutes), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(minutes, c.Minutes) << c.Text;
    }
  }
  // TimezoneText goes the other way: -570 = -(9*60+30) gives "-09:30", and 345 = 5*60+45 gives
  // "+05:45".
  EXPECT_EQ(TimezoneText(0), "GMT");
  EXPECT_EQ(TimezoneText(-570), "-09:30");
  EXPECT_EQ(TimezoneText(345), "+05:45");
}

// Load needs a bound loader; without one it throws ELoader.
TAdvRef<TLoaderEditor> EditorOn(TLoader& loader) {
  TAdvRef<TLoaderEditor> editor = AdvNew<TLoaderEditor>();
  editor->SetLoader(&loader);
  editor->Load();
  return editor;
}

// What the field shows for what the loader holds: an offset in the list is
// selected, one outside it (or a text that is no time) is offered as it is,
// in its place, so that OK without a change keeps the loader's meaning.
TEST(LoaderEditor, LoadsTheTimezoneIntoAChoice) {
  // A held "+02:15" is not in the list, so it is offered after "+02:00". "+ab" reads as no time
  // and stands first.
  const struct {
    const char* Held;
    const char* Shown;
    const char* Before;  // the choice before it, or "" when first
  } cases[] = {{"", "GMT", "-01:00"},
               {"+5:30", "+05:30", "+05:00"},
               {"+02:15", "+02:15", "+02:00"},
               {"+ab", "+ab", ""},
               {"+05:30:15", "+05:30:15", "+05:30"}};
  for (const auto& c : cases) {
    auto loader = AdvNew<TLoader>();
    loader->SetTimezone(c.Held);
    TAdvRef<TLoaderEditor> editor = EditorOn(*loader);
    TLoaderField* zone = editor->FieldByName("Timezone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->Kind, TLoaderFieldKind::Choice);
    EXPECT_EQ(zone->Value, c.Shown) << c.Held;
    auto at = std::find(zone->Choices.begin(), zone->Choices.end(), zone->Value);
    ASSERT_NE(at, zone->Choices.end()) << c.Held;
    EXPECT_EQ(at == zone->Choices.begin() ? "" : *(at - 1), c.Before) << c.Held;
    // Unchanged, the store keeps what the loader meant.
    editor->Store();
    int32_t held = 0, stored = 0;
    // Times are compared as minutes because "+5:30" is stored back as "+05:30". Text that is no
    // time must come back unchanged.
    if (TimezoneMinutes(c.Held, held)) {
      ASSERT_TRUE(TimezoneMinutes(loader->Timezone(), stored));
      EXPECT_EQ(stored, held) << c.Held;
    } else {
      EXPECT_EQ(loader->Timezone(), c.Held);
    }
  }
}

TEST(LoaderEditor, StoresAChoiceAndRefusesAnythingElse) {
  auto loader = AdvNew<TLoader>();
  TAdvRef<TLoaderEditor> editor = EditorOn(*loader);
  TLoaderField* zone = editor->FieldByName("Timezone");
  zone->Value = "+09:30";
  editor->Store();
  EXPECT_EQ(loader->Timezone(), "+09:30");
  auto format = AdvNew<TFormat>();
  loader->ApplyTimezone(*format);
  // The offset is a fraction of a day: 570 / 1440 = 9.5/24.
  EXPECT_DOUBLE_EQ(format->TimeOffset(), 9.5 / 24);

  zone->Value = "+99:99";
  // A value outside the choices throws and leaves the loader's "+09:30" in place.
  try {
    editor->Store();
    FAIL() << "stored a zone that is not offered";
  } catch (const ELoader& error) {
    EXPECT_NE(std::string(error.what()).find("'+99:99' is not a valid time zone."),
              std::string::npos);
  }
  EXPECT_EQ(loader->Timezone(), "+09:30");
}

// Defaults are those of a new loader of the same class; the loader being
// edited changes only on Store.
TEST(LoaderEditor, ResetShowsTheClassDefaultsWithoutTouchingTheLoader) {
  auto plain = AdvNew<TLoader>();
  plain->SetTimezone("-05:00");
  TAdvRef<TLoaderEditor> editor = EditorOn(*plain);
  editor->Reset();
  EXPECT_EQ(editor->FieldByName("Timezone")->Value, "GMT");
  EXPECT_EQ(plain->Timezone(), "-05:00");

  auto zoned = AdvNew<TZonedLoader>();
  zoned->SetTimezone("GMT");
  editor->SetLoader(zoned.Get());
  editor->Load();
  // Load shows the zone the loader holds. Only Reset turns to the class default, and Store then
  // writes that default.
  EXPECT_EQ(editor->FieldByName("Timezone")->Value, "GMT");
  editor->Reset();
  EXPECT_EQ(editor->FieldByName("Timezone")->Value, "+08:00");
  editor->Store();
  EXPECT_EQ(zoned->Timezone(), "+08:00");
}

TEST(LoaderEditor, WithoutALoaderEveryOperationFails) {
  auto editor = AdvNew<TLoaderEditor>();
  EXPECT_THROW(editor->Load(), ELoader);
  EXPECT_THROW(editor->Reset(), ELoader);
  EXPECT_THROW(editor->Store(), ELoader);
}

}  // namespace
