/*
 * Builds the trigger wizard dialog: sixteen numbered pages on a TAdvWizard plus its own first
 * (welcome) and last (completing) sheets. Opening a page fills its controls from m_rules. Next and
 * Back first store the page's controls into m_rules, then move to the page number m_rules chooses.
 * m_rules holds the trigger being built, the page order and the checks, while the widgets only
 * show and collect its forms. Tick boxes on the type pages are mirrored from the rules' ticks with
 * their signals blocked.
 */
#include "ui/wizards/TriggerWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

#include "alerts/TimeTriggers.h"
#include "alerts/Triggers.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "classify/Profiles.h"
#include "engine/Monitors.h"
#include "mail/EmailSettings.h"
#include "ui/config/ValueListEdit.h"
#include "ui/options/EmailSettingsFrame.h"
#include "ui/options/SelectFrame.h"
#include "ui/options/StringSelection.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/Markup.h"
#include "ui/wizards/CategoriesFrame.h"

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

QLabel* Note(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  return label;
}

// Copies by index, keeping the list's order.
std::vector<std::string> ToVector(const TAdvStrings& strings) {
  std::vector<std::string> out;
  for (int i = 0; i < strings.Count(); ++i) out.push_back(strings.GetItem(i));
  return out;
}

// Null when the application's email settings are not a TEmailSettings; the email page then offers
// no last recipients and the Settings button does nothing.
TEmailSettings* EmailSettingsOf(TVexaCommands& application) {
  return dynamic_cast<TEmailSettings*>(application.Settings().Emails());
}

// The size page's unit combo box uses this order, so the Metric stored in the form is an index
// into this list.
const char* const kSizeUnits[] = {"Bytes", "Kilobytes", "Megabytes", "Gigabytes"};

}  // namespace

TwizTrigger::TwizTrigger(TVexaCommands& application, TPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_application(application), m_prompts(prompts) {
  setWindowTitle(kCaption);
  m_wizard = new TAdvWizard(this);
  m_wizard->SetFirstCaption("Welcome to the Trigger Wizard");
  m_wizard->SetLastCaption("Completing the Trigger Wizard");
  BuildPages();
}

TwizTrigger::~TwizTrigger() = default;

void TwizTrigger::BuildPages() {
  // A page's position in this table is its page number everywhere else: m_pages, the kWizPage
  // constants and m_rules. The order must match those constants.
  static const struct {
    const char* Name;
    const char* Caption;
    const char* Text;
  } kPages[16] = {
      {"TriggerType", "Trigger Type", "Select the type of trigger you want to create."},
      {"Session", "Session Trigger", "Select the conditions that you want to be alerted to."},
      {"SingleHit", "Single Hit Trigger", "Select the conditions that you want to be alerted to."},
      {"Size", "Size", "Specify the size to raise an alert."},
      {"Time", "Time", ""},
      {"UserNames", "User names", "Select the users that you want to this trigger to apply to."},
      {"SiteNames", "Site names", "Select the sites that you want to trigger an alert."},
      {"FileTypes", "File types", "Select the types of files that you want to trigger an alert."},
      {"Departments", "Departments",
       "Select the Departments that you want to this trigger to apply to."},
      {"Profiles", "Profiles",
       "Select the Profiles that represent the type of content you want to trigger an alert."},
      {"Protocols", "Protocols", "Select the protocols that you want this trigger to apply to."},
      {"Keywords", "Keywords", "Enter the keywords this trigger applies to."},
      {"Ports", "Ports", "Enter the ports that apply to this trigger"},
      {"Properties", "Trigger Properties", "Give this trigger a name and a priority."},
      {"Email", "Email Notification",
       "Send email notificaiton when alerts arise from this trigger"},
      {"TimeRange", "Time Range", "Specify the time range to be observed by this trigger"},
  };
  // Each handler captures its own page number i, so one set of lambdas serves all sixteen pages.
  for (int i = 0; i < 16; ++i) {
    TAdvTabSheet* page = m_wizard->AddPage(kPages[i].Name, kPages[i].Caption, kPages[i].Text);
    m_pages[size_t(i)] = page;
    page->OnPageOpen = [this, i](TAdvTabSheet*) { OpenPage(i); };
    page->OnNextClick = [this, i](TAdvTabSheet*) {
      // Next only moves when the page's store and check succeed; otherwise StorePage has already
      // shown the reason.
      if (StorePage(i)) Go(m_rules.Next(i));
    };
    // Back also stores and checks the page, so an invalid entry keeps the user on the page even
    // when going back.
    page->OnBackClick = [this, i](TAdvTabSheet*) {
      if (StorePage(i)) Go(m_rules.Back(i));
    };
  }
  // The welcome sheet stores nothing and asks the rules directly for the first page.
  m_wizard->OnFirstNextClick = [this](TAdvTabSheet*) { Go(m_rules.Next(kWizPageWelcome)); };
  m_wizard->OnFirstPageOpen = [this](TAdvTabSheet*) {
    // The intro depends on whether the rules are editing an existing trigger. The current
    // trigger's description follows, and both are escaped before going into mark-up.
    const std::string intro = m_rules.Editing()
                                  ? TTriggerWizardRules::kEditingText
                                  : "Use this wizard to create a new trigger or modify an existing "
                                    "trigger.";
    m_wizard->SetFirstText(MarkupEscape(intro) + "<br><br>" +
                           MarkupEscape(m_rules.Current().Describe()));
  };
  m_wizard->OnLastPageOpen = [this](TAdvTabSheet*) {
    // Rebuilt each time the completing sheet opens, so it reflects every page stored so far. The
    // description is escaped before going into the mark-up.
    const std::string description = m_rules.Complete();
    m_wizard->SetLastText("Click the Finish button to apply the Trigger.<br><br>" +
                          MarkupEscape(description));
  };
  m_wizard->OnLastBackClick = [this](TAdvTabSheet*) { Go(m_rules.Back(kWizPageCompleting)); };

  BuildTypePage(m_pages[kWizPageTriggerType]);
  BuildSessionPage(m_pages[kWizPageSession]);
  BuildSingleHitPage(m_pages[kWizPageSingleHit]);
  BuildSizePage(m_pages[kWizPageSize]);
  BuildTimePage(m_pages[kWizPageTime]);
  // One builder serves the six selection pages; BuildSelectPage asks the rules whether each page
  // is a category page or a plain name list.
  for (int page : {kWizPageUserNames, kWizPageSiteNames, kWizPageFileTypes, kWizPageDepartments,
                   kWizPageProfiles, kWizPageProtocols})
    BuildSelectPage(m_pages[size_t(page)], page);
  BuildKeywordsPage(m_pages[kWizPageKeywords]);
  BuildPortsPage(m_pages[kWizPagePorts]);
  BuildPropertiesPage(m_pages[kWizPageProperties]);
  BuildEmailPage(m_pages[kWizPageEmail]);
  BuildTimeRangePage(m_pages[kWizPageTimeRange]);
}

QWidget* TwizTrigger::BuildTypePage(TAdvTabSheet* page) {
  auto* layout = new QVBoxLayout(page);
  // A row's index is the kind number passed to ChooseKind and compared with m_rules.Kind().
  static const char* const kKinds[4][2] = {
      {"Single hit trigger", "Raise an alert when a single hit matches the conditions."},
      {"Session trigger", "Raise an alert when a user's session exceeds a size or a time."},
      {"Cumulative trigger", "Raise an alert when a user's total use exceeds a size or a time."},
      {"Time range trigger", "Raise an alert when a user makes matching hits within a time range."},
  };
  auto* group = new QButtonGroup(page);
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(kKinds[i][0], page);
    m_kinds[size_t(i)] = button;
    group->addButton(button, i);
    layout->addWidget(button);
    QLabel* note = Note(kKinds[i][1], page);
    note->setContentsMargins(22, 0, 0, 6);
    layout->addWidget(note);
    connect(button, &QRadioButton::clicked, this, [this, i] { ChooseKind(i); });
  }
  // Single hit is checked at build time, so the type page never opens with no kind chosen;
  // LoadTrigger replaces this choice.
  m_kinds[0]->setChecked(true);
  layout->addStretch();
  return page;
}

void TwizTrigger::BuildSessionPage(TAdvTabSheet* page) {
  auto* layout = new QVBoxLayout(page);
  // A box with its note indented under the box's text.
  auto add = [&](const char* name, int number, const char* text) {
    auto* box = new QCheckBox(name, page);
    // Each box is stored with the page number it ticks, which SyncTicks and SessionBox look up.
    m_sessionBoxes.push_back({number, box});
    layout->addWidget(box);
    // A toggle writes its tick to the rules, then re-reads every tick, so any box whose tick
    // changed as a result shows it.
    connect(box, &QCheckBox::toggled, this, [this, number](bool on) {
      m_rules.SetTicked(number, on);
      SyncTicks();
    });
    QLabel* note = Note(text, page);
    note->setContentsMargins(22, 0, 0, 4);
    layout->addWidget(note);
    return note;
  };
  // The Size and Time notes start empty; UpdateSessionTexts fills them according to the trigger
  // kind.
  m_sessionSizeText = add("Size", kWizPageSize, "");
  m_sessionTimeText = add("Time", kWizPageTime, "");
  layout->addWidget(new QLabel("<b>Advanced filtering</b>", page));
  add("User names", kWizPageUserNames, "Only apply this trigger to specific users.");
  add("Departments", kWizPageDepartments, "Only apply this trigger to specific departments.");
  layout->addStretch();
}

void TwizTrigger::BuildSingleHitPage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  layout->setVerticalSpacing(2);
  int row = 0;
  // One row per condition the rules offer. The box ticks the condition's page number, the same
  // mechanism the session page uses.
  for (const TConditionRow& condition : m_rules.Rows()) {
    auto* box = new QCheckBox(condition.Name, page);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    QLabel* note = Note(condition.Description, page);
    QFont small = note->font();
    // Notes are drawn at 85% of the default font size, beside bold condition names.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    layout->addWidget(box, row, 0, Qt::AlignTop);
    layout->addWidget(note, row, 1);
    ++row;
    const int number = condition.Page;
    m_rowBoxes.push_back({number, box});
    connect(box, &QCheckBox::toggled, this, [this, number](bool on) {
      m_rules.SetTicked(number, on);
      SyncTicks();
    });
  }
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(row, 1);
}

void TwizTrigger::BuildSizePage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  m_sizeUnit = new QComboBox(page);
  for (const char* unit : kSizeUnits) m_sizeUnit->addItem(unit);
  layout->addWidget(new QLabel("Unit:", page), 0, 0);
  layout->addWidget(m_sizeUnit, 0, 1);
  static const char* const kNames[3] = {"Incoming", "Outgoing", "Total"};
  // Captured by value in the unit lambda below, so the three label pointers stay available after
  // this function returns.
  std::array<QLabel*, 3> unitLabels{};
  for (int i = 0; i < 3; ++i) {
    auto* box = new QCheckBox(kNames[i], page);
    auto* edit = new QLineEdit(page);
    // Edits start disabled. Ticking a row's box enables its edit and moves the focus into it.
    edit->setEnabled(false);
    m_sizeOn[size_t(i)] = box;
    m_sizeEdit[size_t(i)] = edit;
    unitLabels[size_t(i)] = new QLabel(page);
    m_sizeText[size_t(i)] = Note("", page);
    layout->addWidget(box, 1 + 2 * i, 0);
    layout->addWidget(edit, 1 + 2 * i, 1);
    layout->addWidget(unitLabels[size_t(i)], 1 + 2 * i, 2);
    layout->addWidget(m_sizeText[size_t(i)], 2 + 2 * i, 0, 1, 3);
    connect(box, &QCheckBox::toggled, edit, [edit](bool on) {
      edit->setEnabled(on);
      if (on) edit->setFocus();
    });
  }
  // Every row's unit label repeats the chosen unit, and an index outside the four units, such as
  // -1, blanks them.
  connect(m_sizeUnit, &QComboBox::currentIndexChanged, this, [unitLabels](int index) {
    for (QLabel* label : unitLabels)
      label->setText(index >= 0 && index < 4 ? kSizeUnits[index] : "");
  });
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(7, 1);
}

void TwizTrigger::BuildTimePage(TAdvTabSheet* page) {
  auto* layout = new QVBoxLayout(page);
  m_timeText = Note("", page);
  layout->addWidget(m_timeText);
  layout->addWidget(
      Note("To specify a time, type a maximum time into the edit box below in the "
           "format Hours:Minutes:Seconds.",
           page));
  auto* row = new QHBoxLayout;
  m_time = new QLineEdit(page);
  // Two digits each for hours, minutes and seconds, for example 01:30:15.
  m_time->setInputMask("99:99:99");
  m_time->setMaximumWidth(90);
  row->addWidget(m_time);
  row->addWidget(new QLabel("(Hours:Minutes:Seconds)", page));
  row->addStretch();
  layout->addLayout(row);
  layout->addStretch();
}

void TwizTrigger::BuildSelectPage(TAdvTabSheet* page, int number) {
  auto* layout = new QVBoxLayout(page);
  const TEngineSettings& settings = m_application.Engine().Settings();
  // Departments, Profiles and Protocols are the category frames the input
  // wizard shows too; the name lists are plain selection lists.
  if (TCategorySelection* category = m_rules.Category(number)) {
    auto* frame = new TfmeCategories(*category, settings, page);
    m_categories[size_t(number)] = frame;
    layout->addWidget(frame);
    return;
  }
  // For a page with no category, the rules must return a selection, since the result is
  // dereferenced here.
  auto* frame = new TfmeSelect(*m_rules.Selection(number), settings, page);
  m_selects[size_t(number)] = frame;
  layout->addWidget(frame);
}

void TwizTrigger::BuildKeywordsPage(TAdvTabSheet* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  m_keywords = new TfmeEdit(m_prompts, page);
  m_keywords->SetCaption("Keywords");
  layout->addWidget(m_keywords);
}

void TwizTrigger::BuildPortsPage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  auto range = [&](const char* name, int row, QCheckBox*& box, QLineEdit*& start, QLineEdit*& end) {
    box = new QCheckBox(name, page);
    // The edits start at the full range 0 to 65535, and OpenPage overwrites them from the rules.
    start = new QLineEdit("0", page);
    end = new QLineEdit("65535", page);
    layout->addWidget(box, row, 0);
    layout->addWidget(start, row, 1);
    layout->addWidget(new QLabel("to", page), row, 2);
    layout->addWidget(end, row, 3);
  };
  range("Source Port", 0, m_sourcePort, m_sourceStart, m_sourceEnd);
  range("Destination Port", 1, m_destinationPort, m_destinationStart, m_destinationEnd);
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(4, 1);
}

void TwizTrigger::BuildPropertiesPage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  m_name = new QLineEdit(page);
  m_priority = new QComboBox(page);
  // The combo index is the stored priority: 0 is Low, 1 is Medium, 2 is High.
  for (const char* priority : {"Low", "Medium", "High"}) m_priority->addItem(priority);
  m_enabled = new QCheckBox("Trigger is enabled.", page);
  m_notify = new QCheckBox("Send an email when this trigger generates an Alert", page);
  layout->addWidget(new QLabel("Name", page), 0, 0);
  layout->addWidget(m_name, 0, 1);
  layout->addWidget(new QLabel("Priority", page), 1, 0);
  layout->addWidget(m_priority, 1, 1);
  layout->addWidget(m_enabled, 2, 0, 1, 2);
  layout->addWidget(m_notify, 3, 0, 1, 2);
  // Shown only for single hit triggers; OpenPage sets its visibility from the kind.
  m_alertPanel = new QWidget(page);
  auto* panel = new QVBoxLayout(m_alertPanel);
  panel->setContentsMargins(0, 6, 0, 0);
  m_newAlert = new QRadioButton("Trigger new alert for each hit", m_alertPanel);
  m_addHits = new QRadioButton("Add new hits to existing alert", m_alertPanel);
  m_refire = new QCheckBox("Re-trigger alert for each new hit", m_alertPanel);
  m_refire->setContentsMargins(22, 0, 0, 0);
  panel->addWidget(m_newAlert);
  panel->addWidget(m_addHits);
  panel->addWidget(m_refire);
  layout->addWidget(m_alertPanel, 4, 0, 1, 2);
  layout->setRowStretch(5, 1);
  // Only one radio is connected because the two share a parent and are auto-exclusive, so any
  // change toggles this one too.
  connect(m_newAlert, &QRadioButton::toggled, this, [this] { UpdateAlertPanel(); });
}

void TwizTrigger::BuildEmailPage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  m_to = new QLineEdit(page);
  m_cc = new QLineEdit(page);
  m_bcc = new QLineEdit(page);
  m_subject = new QLineEdit(page);
  int row = 0;
  for (auto [label, edit] : {std::pair{"To:", m_to}, std::pair{"Cc:", m_cc},
                             std::pair{"Bcc:", m_bcc}, std::pair{"Subject:", m_subject}}) {
    layout->addWidget(new QLabel(label, page), row, 0);
    layout->addWidget(edit, row++, 1);
  }
  // The row counter now points below the four edits.
  layout->addWidget(Note("Email settings for sending alert data using SMTP", page), row, 0, 1, 2);
  auto* settings = new QPushButton("Settings...", page);
  layout->addWidget(settings, row + 1, 1, Qt::AlignLeft);
  layout->setRowStretch(row + 2, 1);
  connect(settings, &QPushButton::clicked, this, [this] { EditEmailSettings(); });
}

void TwizTrigger::BuildTimeRangePage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  m_slidingMode = new QRadioButton("Sliding time range", page);
  m_fixedMode = new QRadioButton("Fixed time range", page);
  m_sliding = new QLineEdit(page);
  m_slidingUnit = new QComboBox(page);
  for (const char* unit : {"Seconds", "Minutes", "Hours"}) m_slidingUnit->addItem(unit);
  m_fixedStart = new QTimeEdit(page);
  m_fixedEnd = new QTimeEdit(page);
  m_fixedStart->setDisplayFormat("HH:mm:ss");
  m_fixedEnd->setDisplayFormat("HH:mm:ss");
  m_squelchOn = new QCheckBox("Alert when number of hits in time range exceeds", page);
  m_squelch = new QLineEdit(page);
  layout->addWidget(m_slidingMode, 0, 0);
  layout->addWidget(m_sliding, 0, 1);
  layout->addWidget(m_slidingUnit, 0, 2);
  layout->addWidget(m_fixedMode, 1, 0);
  layout->addWidget(m_fixedStart, 1, 1);
  layout->addWidget(m_fixedEnd, 1, 2);
  layout->addWidget(m_squelchOn, 2, 0, 1, 2);
  layout->addWidget(m_squelch, 2, 2);
  layout->setRowStretch(3, 1);
  // One update handles both signals. The mode radio enables either the sliding or the fixed
  // controls, and the squelch box enables its edit.
  auto update = [this] {
    const bool sliding = m_slidingMode->isChecked();
    m_sliding->setEnabled(sliding);
    m_slidingUnit->setEnabled(sliding);
    m_fixedStart->setEnabled(!sliding);
    m_fixedEnd->setEnabled(!sliding);
    m_squelch->setEnabled(m_squelchOn->isChecked());
  };
  connect(m_slidingMode, &QRadioButton::toggled, this, update);
  connect(m_squelchOn, &QCheckBox::toggled, this, update);
}

void TwizTrigger::LoadTrigger(const TTrigger& trigger) {
  // The rules take the kind from the trigger. Only that kind's radio stays enabled, so a loaded
  // trigger cannot change kind here.
  m_rules.LoadTrigger(trigger);
  for (int kind = 0; kind < 4; ++kind) {
    m_kinds[size_t(kind)]->setChecked(kind == m_rules.Kind());
    m_kinds[size_t(kind)]->setEnabled(kind == m_rules.Kind());
  }
  SyncTicks();
}

void TwizTrigger::Start() {
  m_wizard->ShowFirstPage();
}

bool TwizTrigger::Execute() {
  Start();
  // The welcome sheet is shown before the modal loop starts; the result is true only when the
  // dialog was accepted.
  return exec() == QDialog::Accepted;
}

// Maps the current sheet back to a page number. The wizard's first and last sheets are welcome and
// completing, and an unknown sheet counts as welcome.
int TwizTrigger::CurrentNumber() const {
  TAdvTabSheet* current = m_wizard->CurrentPage();
  if (current == m_wizard->FirstPage()) return kWizPageWelcome;
  if (current == m_wizard->LastPage()) return kWizPageCompleting;
  for (size_t i = 0; i < m_pages.size(); ++i)
    if (m_pages[i] == current) return int(i);
  return kWizPageWelcome;
}

// Linear search through the single-hit rows; null when no row ticks that page.
QCheckBox* TwizTrigger::RowBox(int page) const {
  for (const auto& [number, box] : m_rowBoxes)
    if (number == page) return box;
  return nullptr;
}

QCheckBox* TwizTrigger::SessionBox(int page) const {
  for (const auto& [number, box] : m_sessionBoxes)
    if (number == page) return box;
  return nullptr;
}

TStringSelection& TwizTrigger::Selection(int page) {
  return *m_rules.Selection(page);
}

void TwizTrigger::ChooseKind(int kind) {
  m_rules.ChooseKind(kind);
  SyncTicks();
}

// The boxes follow the rules' ticks; the signals they raise set the same
// ticks again, which changes nothing.
void TwizTrigger::SyncTicks() {
  for (const auto& [number, box] : m_rowBoxes) {
    // The blocker stops setChecked from emitting toggled, so syncing neither calls SetTicked nor
    // recurses into SyncTicks.
    const QSignalBlocker blocker(box);
    box->setChecked(m_rules.Ticked(number));
  }
  for (const auto& [number, box] : m_sessionBoxes) {
    const QSignalBlocker blocker(box);
    box->setChecked(m_rules.Ticked(number));
  }
}

void TwizTrigger::UpdateSessionTexts() {
  // The session page also serves cumulative triggers, and its caption and notes switch on the
  // kind.
  const bool cumulative = m_rules.Kind() == kWizardCumulative;
  m_pages[kWizPageSession]->SetCaption(cumulative ? "Cumulative Trigger" : "Session Trigger");
  m_sessionSizeText->setText(
      cumulative
          ? "Set up alerts based on incoming, outgoing and total size of all resources."
          : "Set up alerts based on incoming, outgoing and total size of all resources during a "
            "single session.");
  m_sessionTimeText->setText(
      cumulative ? "Set up alerts for when the total time a user spends browsing lasts longer "
                   "than a specified time."
                 : "Set up alerts for when a user's browsing session lasts longer than a "
                   "specified time.");
}

void TwizTrigger::UpdateAlertPanel() {
  const bool each = m_newAlert->isChecked();
  // With a new alert for each hit, re-fire is cleared and disabled; with hits added to an existing
  // alert, it can be set.
  if (each) m_refire->setChecked(false);
  m_refire->setEnabled(!each);
}

// Names a selection page may offer, read from the engine's current lists each time. Departments
// and profiles pass through CategoryNames, protocols come from ProtocolNames, and other pages get
// none.
std::vector<std::string> TwizTrigger::OfferedNames(int page) const {
  const TMonitor& engine = m_application.Engine();
  switch (page) {
    case kWizPageUserNames:
      return AliasNames(engine.UserNames());
    case kWizPageSiteNames:
      return AliasNames(engine.SiteNames());
    case kWizPageFileTypes:
      return AliasNames(engine.FileTypes());
    case kWizPageDepartments:
      return CategoryNames(AliasNames(engine.Departments()));
    case kWizPageProfiles:
      return CategoryNames(ProfileNames(engine.Profiles()));
    case kWizPageProtocols:
      return ProtocolNames();
    default:
      return {};
  }
}

// Runs whenever a page opens, including on Back, so the controls always show what the rules
// currently hold rather than what was typed last.
void TwizTrigger::OpenPage(int number) {
  switch (number) {
    case kWizPageSession:
      UpdateSessionTexts();
      SyncTicks();
      break;
    case kWizPageSingleHit:
      SyncTicks();
      break;
    case kWizPageSize: {
      const TSizeForm form = m_rules.OpenSize();
      m_sizeUnit->setCurrentIndex(form.Metric);
      const bool hitKind = m_rules.IsHitKind();
      const bool cumulative = m_rules.Kind() == kWizardCumulative;
      static const char* const kTexts[3][3] = {
          {"Alert when the size of an incoming single hit exceeds the size specified above.",
           "Alert when the size of an outgoing single hit exceeds the size specified above.",
           "Alert when the size of any hit exceeds the size specified above."},
          {"Alert when the size of incoming traffic exceeds the size specified above.",
           "Alert when the size of outgoing traffic exceeds the size specified above.",
           "Alert when the size of transferred traffic in both directions exceeds the size "
           "specified above."},
          {"Alert when the size of incoming traffic exceeds the specified size during a single "
           "session.",
           "Alert when the size of outgoing traffic exceeds the specified size during a single "
           "session.",
           "Alert when the size of transferred traffic in both directions exceeds the specified "
           "size during a single session."}};
      // Chooses the row of kTexts: 0 when the rules call the kind a hit kind, 1 for cumulative, 2
      // for any other kind.
      const int set = hitKind ? 0 : cumulative ? 1 : 2;
      for (size_t i = 0; i < 3; ++i) {
        m_sizeOn[i]->setChecked(form.On[i]);
        // Set directly because setChecked emits toggled only on a change; an unchanged box would
        // otherwise leave its edit's state stale.
        m_sizeEdit[i]->setEnabled(form.On[i]);
        m_sizeEdit[i]->setText(Q(form.Text[i]));
        m_sizeText[i]->setText(kTexts[set][i]);
      }
      break;
    }
    case kWizPageTime: {
      const bool cumulative = m_rules.Kind() == kWizardCumulative;
      m_pages[kWizPageTime]->SetText(
          cumulative
              ? "Specify the length of time a user's total browsing must exceed before an alert "
                "is raised."
              : "Specify the length of time user sessions must exceed before an alert is raised.");
      m_timeText->setText(
          cumulative ? "For example, a time of 01:30:15 will generate alerts when users browse "
                       "for over 1 hour, 30 minutes and 15 seconds in total."
                     : "For example, a time of 01:30:15 will generate alerts when users browse "
                       "continuously for over 1 hour, 30 minutes and 15 seconds.");
      // The rules supply the time as text that fits the 99:99:99 mask.
      m_time->setText(Q(m_rules.OpenTime()));
      m_time->setFocus();
      break;
    }
    case kWizPageUserNames:
    case kWizPageSiteNames:
    case kWizPageFileTypes:
    case kWizPageDepartments:
    case kWizPageProfiles:
    case kWizPageProtocols:
      // The rules receive the engine's current names before the frame redraws, so the page offers
      // up-to-date lists.
      m_rules.OpenSelection(number, OfferedNames(number));
      if (TfmeCategories* frame = m_categories[size_t(number)])
        frame->ShowFilter();
      else
        m_selects[size_t(number)]->Refresh();
      break;
    case kWizPageKeywords:
      m_keywords->SetValues(m_rules.OpenList(kWizPageKeywords));
      break;
    case kWizPagePorts: {
      const TPortsForm form = m_rules.OpenPorts();
      m_sourcePort->setChecked(form.Source);
      m_sourceStart->setText(Q(form.SourceStart));
      m_sourceEnd->setText(Q(form.SourceEnd));
      m_destinationPort->setChecked(form.Destination);
      m_destinationStart->setText(Q(form.DestinationStart));
      m_destinationEnd->setText(Q(form.DestinationEnd));
      break;
    }
    case kWizPageProperties: {
      const TPropertiesForm form = m_rules.OpenProperties();
      m_name->setText(Q(form.Name));
      m_priority->setCurrentIndex(form.Priority);
      m_enabled->setChecked(form.Enabled);
      m_notify->setChecked(form.Notify);
      m_alertPanel->setVisible(m_rules.Kind() == kWizardSingleHit);
      (form.NewHitAction == kNewAlertForEachHit ? m_newAlert : m_addHits)->setChecked(true);
      m_refire->setChecked(form.Refire);
      // Called after Refire is set, so the new-alert rule can clear it; toggled does not fire when
      // the radio keeps its state.
      UpdateAlertPanel();
      break;
    }
    case kWizPageEmail: {
      std::vector<std::string> tos, ccs, bccs;
      // The last-used recipient lists are passed to OpenEmail, or empty lists when there are no
      // email settings.
      if (const TEmailSettings* settings = EmailSettingsOf(m_application)) {
        tos = ToVector(settings->TosLast());
        ccs = ToVector(settings->CcsLast());
        bccs = ToVector(settings->BccsLast());
      }
      const TRecipientsForm form = m_rules.OpenEmail(tos, ccs, bccs);
      m_to->setText(Q(form.To));
      m_cc->setText(Q(form.Cc));
      m_bcc->setText(Q(form.Bcc));
      m_subject->setText(Q(form.Subject));
      m_to->setFocus();
      break;
    }
    case kWizPageTimeRange: {
      const TTimeRangeForm form = m_rules.OpenTimeRange();
      (form.Mode == kFixedTimeRange ? m_fixedMode : m_slidingMode)->setChecked(true);
      m_sliding->setText(Q(form.Sliding));
      m_slidingUnit->setCurrentIndex(form.SlidingUnit);
      // Times are stored as fractions of a day. For example, 0.5 gives 43200 seconds and shows as
      // 12:00:00; the modulo turns 1.0, or 86400 seconds, into 00:00:00.
      m_fixedStart->setTime(QTime(0, 0).addSecs(int(std::lround(form.FixedStart * 86400)) % 86400));
      m_fixedEnd->setTime(QTime(0, 0).addSecs(int(std::lround(form.FixedEnd * 86400)) % 86400));
      m_squelchOn->setChecked(form.SquelchOn);
      m_squelch->setText(Q(form.Squelch));
      m_squelch->setEnabled(form.SquelchOn);
      break;
    }
    default:
      break;
  }
}

// Reads the page's controls into a form and passes it to the rules; returns true when the page may
// be left.
bool TwizTrigger::StorePage(int number) {
  std::string message;
  switch (number) {
    case kWizPageSize: {
      TSizeForm form;
      // max turns -1 (no item) into index 0, so the cast to uint8_t never wraps.
      form.Metric = uint8_t(std::max(0, m_sizeUnit->currentIndex()));
      for (size_t i = 0; i < 3; ++i) {
        form.On[i] = m_sizeOn[i]->isChecked();
        form.Text[i] = m_sizeEdit[i]->text().toStdString();
      }
      // In this switch, only the size and time pages can produce a message; a non-empty message
      // means the check failed.
      message = m_rules.StoreSize(form);
      break;
    }
    case kWizPageTime:
      message = m_rules.StoreTime(m_time->text().toStdString());
      break;
    case kWizPageUserNames:
    case kWizPageSiteNames:
    case kWizPageFileTypes:
    case kWizPageDepartments:
    case kWizPageProfiles:
    case kWizPageProtocols:
      m_rules.StoreSelection(number);
      break;
    case kWizPageKeywords:
      m_rules.StoreList(kWizPageKeywords, m_keywords->Values());
      break;
    case kWizPagePorts: {
      TPortsForm form;
      form.Source = m_sourcePort->isChecked();
      form.SourceStart = m_sourceStart->text().toStdString();
      form.SourceEnd = m_sourceEnd->text().toStdString();
      form.Destination = m_destinationPort->isChecked();
      form.DestinationStart = m_destinationStart->text().toStdString();
      form.DestinationEnd = m_destinationEnd->text().toStdString();
      m_rules.StorePorts(form);
      break;
    }
    case kWizPageProperties: {
      TPropertiesForm form;
      form.Name = m_name->text().toStdString();
      form.Priority = uint8_t(std::max(0, m_priority->currentIndex()));
      form.Enabled = m_enabled->isChecked();
      form.Notify = m_notify->isChecked();
      form.NewHitAction = m_newAlert->isChecked() ? kNewAlertForEachHit : kAddHitsToAlert;
      form.Refire = m_refire->isChecked();
      m_rules.StoreProperties(form);
      break;
    }
    case kWizPageEmail:
      m_rules.StoreEmail({m_to->text().toStdString(), m_cc->text().toStdString(),
                          m_bcc->text().toStdString(), m_subject->text().toStdString()});
      break;
    case kWizPageTimeRange: {
      TTimeRangeForm form;
      form.Mode = m_fixedMode->isChecked() ? kFixedTimeRange : kSlidingTimeRange;
      form.Sliding = m_sliding->text().toStdString();
      form.SlidingUnit = uint8_t(std::max(0, m_slidingUnit->currentIndex()));
      // Converted back to a day fraction, for example 12:00:00 gives 43,200,000 ms divided by
      // 86,400,000, which is 0.5.
      form.FixedStart = m_fixedStart->time().msecsSinceStartOfDay() / 86400000.0;
      form.FixedEnd = m_fixedEnd->time().msecsSinceStartOfDay() / 86400000.0;
      form.SquelchOn = m_squelchOn->isChecked();
      form.Squelch = m_squelch->text().toStdString();
      m_rules.StoreTimeRange(form);
      break;
    }
    default:
      break;
  }
  // A failed check shows its message, and false keeps the wizard on the page.
  if (message.empty()) return true;
  m_prompts.Inform("Information", message);
  return false;
}

void TwizTrigger::Go(const TWizardMove& move) {
  // A move that stays carries the reason, which is shown instead of a page change.
  if (move.Stays()) {
    m_prompts.Inform("Information", move.Message);
    return;
  }
  ShowNumber(move.Page);
}

void TwizTrigger::ShowNumber(int number) {
  // Welcome and completing are the wizard's own first and last sheets and have no entry in
  // m_pages.
  if (number == kWizPageWelcome)
    m_wizard->ShowFirstPage();
  else if (number == kWizPageCompleting)
    m_wizard->ShowLastPage();
  else
    m_wizard->ShowPage(m_pages[size_t(number)]);
}

void TwizTrigger::EditEmailSettings() {
  TEmailSettings* settings = EmailSettingsOf(m_application);
  // Without TEmailSettings, the Settings button does nothing.
  if (!settings) return;
  TdlgEmailSettings dialog(*settings, m_prompts, this);
  // The dialog's form is written back only when Execute confirms, so Cancel leaves the settings as
  // they were.
  if (dialog.Execute()) dialog.Frame().Form().Store(*settings);
}
