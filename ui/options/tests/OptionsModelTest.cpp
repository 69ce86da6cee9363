// The options dialog's rules without a window: time fields, the derived
// colours, the ticked name list, and each page loaded from and stored to
// the settings, with what an invalid page and Cancel leave.
#include <QtTest>
#include <cstdlib>
#include <functional>

#include "alerts/Extensions.h"
#include "app/Palettes.h"
#include "app/Paths.h"
#include "classify/Aliases.h"
#include "engine/Monitors.h"
#include "testing/TestEnvironment.h"
#include "ui/options/OptionsModel.h"
#include "ui/options/StringSelection.h"
#include "ui/options/tests/OptionsWorld.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// Joins the names with commas; no names give an empty string.
QString Names(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
  return QString::fromStdString(out);
}

// Each entry as "+name" or "-name" by its tick, in entry order, e.g. "-Mail,+Web".
QString Ticks(const TStringSelection& selection) {
  std::string out;
  for (const auto& entry : selection.Entries())
    out += (out.empty() ? "" : ",") + std::string(entry.Checked ? "+" : "-") + entry.Name;
  return QString::fromStdString(out);
}

// Saves and restores the application-wide palette around a test.
struct TPaletteGuard {
  // The palette is copied when the guard is made and put back in its destructor, so colours
  // applied by one test do not reach later tests.
  TVexaPalette Saved = AppPalette();
  ~TPaletteGuard() { AppPalette() = Saved; }
};

}  // namespace

class OptionsModelTest : public QObject {
  Q_OBJECT

 private slots:
  void TimeFieldsShowAndReadHoursMinutesSeconds() {
    // 300000 ms is five minutes; 86400000 ms shows as 24 hours rather than wrapping to zero.
    QCOMPARE(QString::fromStdString(FormatTimeField(300 * 1000, ":")), QString("00:05:00"));
    QCOMPARE(QString::fromStdString(FormatTimeField(86400000, ":")), QString("24:00:00"));
    // Past 99 hours the hours simply take more digits.
    QCOMPARE(QString::fromStdString(FormatTimeField(int64_t(250) * 3600000 + 61000, ".")),
             QString("250.01.01"));
    // An empty part counts as zero, spaces are ignored, minutes over 59 are accepted, and a single
    // number is seconds ("12" is 12000). Four parts, letters, a seven-digit hour and a three-digit
    // minute field are refused.
    const struct {
      const char* Text;
      int64_t Ms;  // -1: refused
    } cases[] = {
        {"01:00:00", 3600000}, {"00:99:00", 99 * 60000}, {"::", 0},
        {"  :05:  ", 300000},  {"250:00:00", 900000000}, {"12", 12000},
        {"1:2:3:4", -1},       {"aa:00:00", -1},         {"1234567:00:00", -1},
        {"00:123:00", -1},
    };
    for (const auto& c : cases) {
      const auto ms = ParseTimeField(c.Text, ":");
      // Parsing must succeed exactly for the cases with a non-negative expectation, and then give
      // that value.
      QVERIFY2(ms.has_value() == (c.Ms >= 0), c.Text);
      if (ms) QCOMPARE(*ms, c.Ms);
    }
  }

  void AutoKeepsTheHueAndSetsEachLuminance() {
    TPaletteGuard guard;
    TAppearance appearance;
    // Loading the font alone leaves Changed clear.
    appearance.Load("DejaVu Sans");
    QVERIFY(!appearance.Changed);
    const uint32_t blue = 0xFF0000;  // 0x00BBGGRR
    const THls base = ColourToHls(blue);
    QCOMPARE(base.Hue, 160);
    QCOMPARE(base.Saturation, 240);
    // Auto keeps the normal row as the given colour and gives each derived row the same hue at a
    // set luminance, checked within 1 to allow for rounding.
    appearance.Auto(blue);
    QVERIFY(appearance.Changed);
    QCOMPARE(appearance.Colours[kRowNormal], blue);
    const std::pair<int, int> rows[] = {
        {kRowDark, 60}, {kRowPale, 230}, {kRowTaskpadBack, 32}, {kRowTaskpadHeader, 96}};
    for (const auto& [row, luminance] : rows) {
      const THls hls = ColourToHls(appearance.Colours[size_t(row)]);
      QCOMPARE(hls.Hue, 160);
      QVERIFY2(std::abs(hls.Luminance - luminance) <= 1, AppearanceRowName(row));
    }
    // Reset takes the palette in force again, and still counts as a change.
    appearance.Changed = false;
    appearance.Reset();
    QCOMPARE(appearance.Colours[kRowDark], AppPalette().Dark);
    QVERIFY(appearance.Changed);
  }

  void SelectionMovesNamesBetweenItsLists() {
    TOptionsWorld w;
    TStringSelection selection;
    selection.Include("Web");
    selection.Exclude("Mail");
    selection.Exclude("news");
    selection.Exclude("MAIL");  // the same name: kept once
    selection.Refresh();
    // Refresh sorts ignoring case, and "MAIL" was merged into the first spelling, "Mail".
    QCOMPARE(Ticks(selection), QString("-Mail,-news,+Web"));
    QCOMPARE(QString::fromStdString(selection.Caption(w.Settings())), QString("Selected 1 of 3"));
    // Invert swaps the lists whole and flips every tick.
    selection.Invert();
    QCOMPARE(Names(selection.Included()), QString("Mail,news"));
    QCOMPARE(Names(selection.Excluded()), QString("Web"));
    selection.Toggle(0);  // Mail
    // Mail was ticked after Invert, so the toggle moves it back to Excluded.
    QCOMPARE(Ticks(selection), QString("-Mail,+news,-Web"));
    selection.SelectAll();
    QCOMPARE(Ticks(selection), QString("+Mail,+news,+Web"));
    // SelectAll empties Excluded into Included.
    QVERIFY(selection.Excluded().empty());
    selection.ClearSelection();
    QVERIFY(selection.Included().empty());
    QCOMPARE(Ticks(selection), QString("-Mail,-news,-Web"));
  }

  void LoadsEveryPageFromTheSettings() {
    TOptionsWorld w;
    TSettings& s = w.Settings();
    // Option names the page the dialog opens on.
    s.SetOption(2);
    s.SetThreshold(300);
    s.SetPurgeAge(86400000);
    // An auto-hide of 0 loads as off, with the field showing 30.
    s.SetAutoHide(0);
    // kSizeMegabytes loads as size unit 2.
    s.SetSizeUnit(kSizeMegabytes);
    s.Sounds().SetMatch(kSoundKeyHigh, "/sounds/alarm.wav");
    w.App.Extensions().Add(new TExecutableExtension("Ping", "ping -c 1 %1"));
    w.App.RunAtLogon = true;
    TOptionsModel model(w.App);
    model.Load();
    QCOMPARE(model.InitialPage(), 2);
    QVERIFY(model.RunAtLogon);
    QCOMPARE(QString::fromStdString(model.Threshold), QString("00:05:00"));
    QCOMPARE(QString::fromStdString(model.PurgeAge), QString("24:00:00"));
    QVERIFY(!model.AutoHideOn);
    QCOMPARE(QString::fromStdString(model.AutoHide), QString("30"));
    QCOMPARE(model.SizeUnit, 2);
    QCOMPARE(QString::fromStdString(model.Sounds().GetMatch(kSoundKeyHigh)),
             QString("/sounds/alarm.wav"));
    QCOMPARE(model.Extensions().Count(), 1);
    // The world's e-mail settings start at smtp.example.com, port 25.
    QCOMPARE(QString::fromStdString(model.Email.Server), QString("smtp.example.com"));
    QCOMPARE(QString::fromStdString(model.Email.Port), QString("25"));

    // An "Option" that names no page opens the first.
    s.SetOption(9);
    model.Load();
    QCOMPARE(model.InitialPage(), 0);
  }

  void ApplyStoresEveryPageAndTellsTheApplication() {
    TOptionsWorld w;
    TPaletteGuard guard;
    // A real temporary folder, so the log location passes the existing-directory check.
    const std::string logFolder = vexatest::MakeTempFolder("log");
    TOptionsModel model(w.App);
    model.Load();
    model.RunAtLogon = true;
    model.Threshold = "01:00:00";
    model.PurgeAge = "250:00:00";  // more than 99 hours: kept whole
    // A retry time that is not a number stores 60 instead of failing the Apply.
    model.RetryTime = "not a number";
    model.AutoHideOn = true;
    model.AutoHide = "45";
    model.ShowAlertIP = true;
    model.DurationUnit = kDurationMinutes;
    model.PlaySound = false;
    model.Sounds().SetMatch(kSoundKeyLow, "/sounds/soft.wav");
    model.Folders().SetPath("Triggers", "/data/triggers");
    model.Email.Server = "relay.test";
    // An invalid port likewise stores 25.
    model.Email.Port = "abc";
    model.Email.Sender = "me@vexa.test";
    model.SmtpOnly = true;
    model.Extensions().Add(new TExecutableExtension("Whois", "whois %1"));
    model.LogLocation = logFolder;
    model.LogAlerts = true;
    model.Appearance.SetColour(kRowPale, 0x123456);

    // Apply's argument is the open page, stored as Option; here it comes back as 2.
    const auto result = model.Apply(kPageSound);
    QVERIFY2(result.Stored, result.Error.c_str());
    const TSettings& s = w.Settings();
    QCOMPARE(s.Option(), 2);
    QVERIFY(w.App.RunAtLogon);
    // The threshold is stored in seconds (3600) and the purge age in milliseconds.
    QCOMPARE(s.Threshold(), int64_t(3600));
    QCOMPARE(s.PurgeAge(), int64_t(250) * 3600000);
    QCOMPARE(s.FailedInputRetryTime(), 60u);
    QCOMPARE(s.AutoHide(), 45u);
    QVERIFY(s.ShowAlertIP());
    QCOMPARE(s.DurationUnit(), kDurationMinutes);
    QVERIFY(!s.PlaySound());
    QCOMPARE(QString::fromStdString(s.Sounds().GetMatch(kSoundKeyLow)),
             QString("/sounds/soft.wav"));
    QCOMPARE(QString::fromStdString(w.App.UserFolders().Path("Triggers")),
             QString("/data/triggers/"));
    QCOMPARE(QString::fromStdString(w.Emails().Server()), QString("relay.test"));
    QCOMPARE(w.Emails().Port(), 25);
    QVERIFY(w.Emails().SmtpOnly());
    QCOMPARE(w.App.Extensions().Count(), 1);
    QCOMPARE(QString::fromStdString(s.TrackingLogLocation()), QString::fromStdString(logFolder));
    QVERIFY(s.TrackingLogAlerts());
    // The colour reaches the application palette at once, while the notice asks for a restart.
    QCOMPARE(AppPalette().Pale, 0x123456u);
    QCOMPARE(QString::fromStdString(result.Notice),
             QString("You will need to restart Vexa to apply your new font and colour settings."));
    QVERIFY(w.App.LastCommandIs("OptionsChanged"));

    // Shown again, the long purge age reads as it was typed.
    model.Load();
    QCOMPARE(QString::fromStdString(model.PurgeAge), QString("250:00:00"));
  }

  void AnInvalidPageStoresNothing() {
    // Each case breaks one field. Apply must then fail with that error, keep the threshold and
    // ShowStatus changes made before it out of the settings, leave Option at 0 and send no
    // command.
    const struct {
      const char* Name;
      std::function<void(TOptionsModel&)> Break;
      const char* Error;
    } cases[] = {
        {"log folder", [](TOptionsModel& m) { m.LogLocation = "/no/such/folder"; },
         "Tracking log location must be an existing directory"},
        {"auto-hide",
         [](TOptionsModel& m) {
           m.AutoHideOn = true;
           m.AutoHide = "soon";
         },
         "'soon' is not a valid integer value"},
        {"threshold", [](TOptionsModel& m) { m.Threshold = "1:2:3:4"; },
         "'1:2:3:4' is not a valid time for \"User Session Threshold:\" (Hours:Minutes:Seconds)"},
        {"login", [](TOptionsModel& m) { m.Email.UserName = "vexa"; },
         "Email: a login needs an encrypted connection: tick STARTTLS or clear the user name."},
    };
    for (const auto& c : cases) {
      TOptionsWorld w;
      TOptionsModel model(w.App);
      model.Load();
      model.Threshold = "02:00:00";  // would be stored first
      model.ShowStatus = false;
      c.Break(model);
      const auto result = model.Apply(kPageDisplay);
      QVERIFY2(!result.Stored, c.Name);
      QCOMPARE(QString::fromStdString(result.Error), QString(c.Error));
      // 300 seconds is the world's stored threshold before the model changed it.
      QCOMPARE(w.Settings().Threshold(), int64_t(300));
      QVERIFY(w.Settings().ShowStatus());
      QCOMPARE(w.Settings().Option(), 0);
      QVERIFY(w.App.Commands.empty());
    }
  }

  void WithoutApplyTheSettingsStayAsTheyWere() {
    // Cancel is no Apply: whatever the pages hold, nothing reaches the
    // application, its lists included.
    TOptionsWorld w;
    w.App.Extensions().Add(new TExecutableExtension("Ping", "ping %1"));
    {
      // The model lives only in this scope and is destroyed without Apply.
      TOptionsModel model(w.App);
      model.Load();
      model.Extensions().Clear();
      model.Sounds().SetMatch(kSoundKeyLow, "/x.wav");
      model.Folders().SetPath("Sounds", "/elsewhere");
      model.Email.Server = "changed.test";
      model.Filter.Include("bob");
    }
    QCOMPARE(w.App.Extensions().Count(), 1);
    QCOMPARE(QString::fromStdString(w.Settings().Sounds().GetMatch(kSoundKeyLow)),
             QString("Sounds\\Low.wav"));
    QCOMPARE(QString::fromStdString(w.App.UserFolders().Path("Sounds")),
             QString("/defaults/Sounds/"));
    QCOMPARE(QString::fromStdString(w.Emails().Server()), QString("smtp.example.com"));
    QCOMPARE(w.Settings().TrackingLogFilterCriteria().Count(), 0);
  }

  void DefaultsResetOnlyTheOpenPage() {
    TOptionsWorld w;
    TOptionsModel model(w.App);
    model.Load();
    model.Threshold = "09:00:00";
    model.PurgeAge = "01:00:00";
    model.RetryTime = "5";
    model.Flash = false;
    model.Sounds().SetMatch(kSoundKeyHigh, "/a.wav");
    model.Sounds().SetMatch(kSoundKeyInputIssue, "/b.wav");
    model.PlaySound = false;
    model.Email.Server = "typed.test";
    model.SmtpOnly = true;
    model.Extensions().Add(new TExecutableExtension("Ping", "ping %1"));
    model.Folders().SetPath("Aliases", "/moved/");

    // Defaults for General reset the threshold and retry time, but not the purge age or the
    // display page's Flash.
    model.Defaults(kPageGeneral);
    QCOMPARE(QString::fromStdString(model.Threshold), QString("00:05:00"));
    QCOMPARE(QString::fromStdString(model.RetryTime), QString("60"));
    QCOMPARE(QString::fromStdString(model.PurgeAge), QString("01:00:00"));  // kept
    QVERIFY(!model.Flash);                                                  // another page
    model.Defaults(kPageDisplay);
    QVERIFY(model.Flash);
    // Defaults for Sound reset the high match and PlaySound, but leave the input-issue sound as
    // chosen.
    model.Defaults(kPageSound);
    QCOMPARE(QString::fromStdString(model.Sounds().GetMatch(kSoundKeyHigh)),
             QString("Sounds\\High.wav"));
    QCOMPARE(QString::fromStdString(model.Sounds().GetMatch(kSoundKeyInputIssue)),
             QString("/b.wav"));
    QVERIFY(model.PlaySound);
    model.Defaults(kPageEmail);
    QCOMPARE(QString::fromStdString(model.Email.Server), QString("smtp.example.com"));
    QVERIFY(!model.SmtpOnly);
    model.Defaults(kPageExtensions);
    QCOMPARE(model.Extensions().Count(), 0);
    model.Defaults(kPageLocations);
    QCOMPARE(QString::fromStdString(model.Folders().Path("Aliases")),
             QString("/defaults/Aliases/"));
  }

  void TheTestSoundIsTheStoredOne() {
    TOptionsWorld w;
    w.App.AppFolder = "/opt/vexa/";
    // SoundFileInEffect reads the stored sound, not the model's unsaved choice, and resolves the
    // stored relative path with backslashes under AppFolder with forward slashes.
    w.Settings().Sounds().SetMatch(kSoundKeyMedium, "sounds\\Medium.wav");
    TOptionsModel model(w.App);
    model.Load();
    model.Sounds().SetMatch(kSoundKeyMedium, "/chosen/new.wav");
    QCOMPARE(QString::fromStdString(model.SoundFileInEffect(kSoundKeyMedium)),
             QString("/opt/vexa/Sounds/Medium.wav"));
  }

  void SwitchingTheFilterModeDropsTheTickedNames() {
    TOptionsWorld w;
    // Two user aliases and one department alias give each filter mode its names.
    w.App.Engine().UserNames().AddAlias("alice");
    w.App.Engine().UserNames().AddAlias("bob");
    w.App.Engine().Departments().AddAlias("Sales");
    w.Settings().SetTrackingLogFilterMode(kTrackListedUsers);
    w.Settings().TrackingLogFilterCriteria().Add("bob");
    w.Settings().TrackingLogFilterCriteria().Add("carol");  // no alias any more: still shown
    TOptionsModel model(w.App);
    model.Load();
    // The stored criteria come in ticked, and carol is shown even without an alias.
    QCOMPARE(Ticks(model.Filter), QString("-alice,+bob,+carol"));
    // Switching mode rebuilds the list from that mode's names, all unticked; switching back does
    // not restore bob's tick, and carol is dropped.
    model.SetFilterMode(kTrackListedDepartments);
    QCOMPARE(Ticks(model.Filter), QString("-Sales"));
    model.SetFilterMode(kTrackListedUsers);
    QCOMPARE(Ticks(model.Filter), QString("-alice,-bob"));
    // Index 0 is alice, so only alice is stored.
    model.Filter.Toggle(0);
    QVERIFY(model.Apply(kPageTrackingLog).Stored);
    QCOMPARE(QString::fromStdString(w.Settings().TrackingLogFilterCriteria().AsText()),
             QString("alice"));
  }

  void ExtensionCommandsQuoteAndFindTheirFolder() {
    // A path with a space is quoted; one without, or one already holding quotes, is left as it is.
    QCOMPARE(QString::fromStdString(QuotedCommandPath("/opt/my tools/run")),
             QString("\"/opt/my tools/run\""));
    QCOMPARE(QString::fromStdString(QuotedCommandPath("/usr/bin/ping")), QString("/usr/bin/ping"));
    QCOMPARE(QString::fromStdString(QuotedCommandPath("/a \"b\"")), QString("/a \"b\""));
    // CommandFolder drops the quotes and returns the folder with its trailing slash; a bare
    // command gives an empty folder.
    QCOMPARE(QString::fromStdString(CommandFolder("\"/opt/my tools/run\"")),
             QString("/opt/my tools/"));
    QCOMPARE(QString::fromStdString(CommandFolder("ping")), QString());
  }
};

WIDGET_TEST(OptionsModelTest)
#include "OptionsModelTest.moc"
