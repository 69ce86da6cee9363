/*
 * Runs a modal dialog around a TAdvWizard: its own welcome and completing pages plus five content
 * pages, with m_rules choosing every Next and Back move. A page's Next or Back handler first
 * copies that page's widgets into m_rules. It then asks m_rules for a TDepartmentMove and passes
 * it to Go, which either informs and stays or switches to the named page. Opening a page copies
 * m_rules back into its widgets. Steps that may block go through Step, which shows the wait cursor
 * and turns exceptions into error prompts, and Finish commits through m_rules before accepting.
 */
#include "ui/wizards/DepartmentWizard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "app/Prompts.h"
#include "classify/Aliases.h"
#include "ui/options/SelectFrame.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzMessages.h"

namespace {

// Caption of the information prompts raised by Go and TellRefused.
constexpr const char* kInformation = "Information";

// The hourglass for the length of a blocking rule.
class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

TwizDepartments::TwizDepartments(platform::TAccountSource* source, TDepartments& departments,
                                 TAliases& userNames, const TEngineSettings& settings,
                                 TPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts),
      m_settings(settings),
      m_rules(source, departments, userNames) {
  setWindowTitle(kCaption);
  m_wizard = new TAdvWizard(this);
  m_wizard->SetFirstCaption("Welcome to the Department Wizard");
  m_wizard->SetFirstText(
      MarkupEscape("This wizard will guide you through translating your Windows NT user groups to "
                   "Departments."));
  m_wizard->SetLastCaption("Completing the Department Wizard");
  m_wizard->SetLastText(MarkupEscape(
      "The new departments that you have specified will be added when you click Finish."));

  // One entry per content page, added in this order. Page keys the sheet in m_pages, and Name,
  // Caption and Text go to AddPage.
  static const struct {
    TDepartmentPage Page;
    const char* Name;
    const char* Caption;
    const char* Text;
  } kPages[] = {
      {TDepartmentPage::Unavailable, "Unavailable", "Unavailable",
       "Automatic department generation is not available."},
      {TDepartmentPage::DomainController, "DomainController", "Domain Controller",
       "Detect or enter your Domain Controller."},
      {TDepartmentPage::Groups, "Groups", "Groups",
       "Select the user groups you wish to use as departments."},
      {TDepartmentPage::Users, "Users", "Users",
       "Select the users you wish to use in your departments."},
      {TDepartmentPage::Conflict, "Conflict", "Department Conflict",
       "This user belongs to more than one group."},
  };
  for (const auto& page : kPages) {
    TAdvTabSheet* sheet = m_wizard->AddPage(page.Name, page.Caption, page.Text);
    m_pages[page.Page] = sheet;
    const TDepartmentPage number = page.Page;
    // The page is captured by value for its own Back handler. DomainController and Conflict save
    // their fields first, so coming back later shows them as edited.
    sheet->OnBackClick = [this, number](TAdvTabSheet*) {
      if (number == TDepartmentPage::DomainController) StoreServerFields();
      if (number == TDepartmentPage::Conflict) StoreConflict();
      ShowPage(m_rules.Back(number));
    };
  }
  // The pages are built only after every sheet is in m_pages, because each builder is handed its
  // sheet from there.
  BuildUnavailablePage(m_pages[TDepartmentPage::Unavailable]);
  BuildServerPage(m_pages[TDepartmentPage::DomainController]);
  BuildSelectPage(m_pages[TDepartmentPage::Groups], m_rules.Groups(), m_groupList);
  BuildSelectPage(m_pages[TDepartmentPage::Users], m_rules.Users(), m_userList);
  BuildConflictPage(m_pages[TDepartmentPage::Conflict]);

  // The welcome page always allows Next. Where it leads is decided by m_rules.WelcomeNext.
  m_wizard->OnFirstPageOpen = [this](TAdvTabSheet*) { m_wizard->EnableNext(true); };
  m_wizard->OnFirstNextClick = [this](TAdvTabSheet*) { Go(m_rules.WelcomeNext()); };
  m_pages[TDepartmentPage::DomainController]->OnNextClick = [this](TAdvTabSheet*) {
    StoreServerFields();
    // The server and groups steps run with the wait cursor, since their rules read the account
    // source and may block.
    Step([this] { return m_rules.ServerNext(); }, true);
  };
  // Each open refreshes the ticked list, so it shows the selection as m_rules holds it now.
  m_pages[TDepartmentPage::Groups]->OnPageOpen = [this](TAdvTabSheet*) { m_groupList->Refresh(); };
  m_pages[TDepartmentPage::Groups]->OnNextClick = [this](TAdvTabSheet*) {
    Step([this] { return m_rules.GroupsNext(); }, true);
  };
  m_pages[TDepartmentPage::Users]->OnPageOpen = [this](TAdvTabSheet*) { m_userList->Refresh(); };
  m_pages[TDepartmentPage::Users]->OnNextClick = [this](TAdvTabSheet*) { Go(m_rules.UsersNext()); };
  m_pages[TDepartmentPage::Conflict]->OnPageOpen = [this](TAdvTabSheet*) { OpenConflict(); };
  m_pages[TDepartmentPage::Conflict]->OnNextClick = [this](TAdvTabSheet*) {
    StoreConflict();
    // The conflict step stores the radio choice first and runs without the wait cursor. Its errors
    // are still caught by Step.
    Step([this] { return m_rules.ConflictNext(); }, false);
  };
  m_wizard->OnLastBackClick = [this](TAdvTabSheet*) {
    ShowPage(m_rules.Back(TDepartmentPage::Completing));
  };
  // Finish commits the rules and closes with Accepted, which Execute turns into true.
  m_wizard->OnFinishClick = [this](TAdvWizard*) {
    m_rules.Finish();
    accept();
  };
}

TwizDepartments::~TwizDepartments() = default;

// ---------------------------------------------------------------------------
// Pages

void TwizDepartments::BuildUnavailablePage(TAdvTabSheet* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setSpacing(10);
  layout->addWidget(ZuzNote("You are unable to generate departments from your user groups.", page));
  // The reason label starts empty and is refilled from m_rules on every open.
  m_unavailableReason = ZuzNote(std::string(), page);
  layout->addWidget(m_unavailableReason);
  layout->addWidget(ZuzNote(
      "The wizard reads this machine's user and group databases, which include the groups of a "
      "directory where the machine is joined to one.",
      page));
  layout->addStretch();
  page->OnPageOpen = [this](TAdvTabSheet*) {
    m_unavailableReason->setText(ToQString(m_rules.UnavailableReason()));
    // Next is disabled, so this page offers no way forward.
    m_wizard->EnableNext(false);
  };
}

void TwizDepartments::BuildServerPage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  layout->setColumnMinimumWidth(0, 20);
  auto* group = new QButtonGroup(page);
  m_usePdc = new QRadioButton(QStringLiteral("Use the Primary Domain Controller."), page);
  m_enterServer = new QRadioButton(QStringLiteral("Enter a Domain Controller."), page);
  group->addButton(m_usePdc);
  group->addButton(m_enterServer);
  m_server = new QLineEdit(page);
  layout->addWidget(m_usePdc, 0, 0, 1, 2);
  QLabel* note = ZuzNote(
      "The groups come from this machine's group database, which includes the groups of a "
      "directory where the machine is joined to one.",
      page);
  note->setContentsMargins(20, 0, 0, 6);
  layout->addWidget(note, 1, 0, 1, 2);
  layout->addWidget(m_enterServer, 2, 0, 1, 2);
  layout->addWidget(m_server, 3, 1);
  m_addDomain = new QCheckBox(QStringLiteral("Add domain name to the user aliases."), page);
  m_domain = new QLineEdit(page);
  layout->addWidget(m_addDomain, 4, 0, 1, 2);
  layout->addWidget(m_domain, 5, 1);
  layout->setRowMinimumHeight(4, 36);
  layout->setRowStretch(6, 1);
  // Each line edit follows its option: a toggle enables or disables it. toggled fires only on a
  // change, so ShowServerFields also sets the enabled state directly.
  connect(m_enterServer, &QRadioButton::toggled, m_server, &QLineEdit::setEnabled);
  connect(m_addDomain, &QCheckBox::toggled, m_domain, &QLineEdit::setEnabled);
  page->OnPageOpen = [this](TAdvTabSheet*) { ShowServerFields(); };
  // Fills the fields once at build time, so they already match m_rules before the page is first
  // opened.
  ShowServerFields();
}

void TwizDepartments::ShowServerFields() {
  (m_rules.EnterServer ? m_enterServer : m_usePdc)->setChecked(true);
  m_server->setText(ToQString(m_rules.ServerText));
  m_server->setEnabled(m_rules.EnterServer);
  m_addDomain->setChecked(m_rules.AddDomain);
  m_domain->setText(ToQString(m_rules.DomainText));
  m_domain->setEnabled(m_rules.AddDomain);
}

// The reverse of ShowServerFields. It runs before every move away from this page, Next or Back.
void TwizDepartments::StoreServerFields() {
  m_rules.EnterServer = m_enterServer->isChecked();
  m_rules.ServerText = FromQString(m_server->text());
  m_rules.AddDomain = m_addDomain->isChecked();
  m_rules.DomainText = FromQString(m_domain->text());
}

void TwizDepartments::BuildSelectPage(TAdvTabSheet* page, TStringSelection& selection,
                                      TfmeSelect*& frame) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // The new frame is written through the reference into m_groupList or m_userList, which the
  // OnPageOpen handlers refresh.
  frame = new TfmeSelect(selection, m_settings, page);
  layout->addWidget(frame);
}

void TwizDepartments::BuildConflictPage(TAdvTabSheet* page) {
  auto* layout = new QGridLayout(page);
  layout->setColumnMinimumWidth(0, 20);
  layout->setColumnStretch(1, 1);
  auto* userRow = new QHBoxLayout;
  userRow->addWidget(new QLabel(QStringLiteral("User:"), page));
  m_conflictUser = new QLabel(page);
  m_conflictUser->setTextFormat(Qt::PlainText);
  QFont bold = m_conflictUser->font();
  bold.setBold(true);
  m_conflictUser->setFont(bold);
  userRow->addWidget(m_conflictUser, 1);
  layout->addLayout(userRow, 0, 0, 1, 2);

  // Index i matches TConflictChoice(i), because ChoiceButton and StoreConflict convert between the
  // two by an int cast. Choice i sits in grid row 1 + 2i, at rows 1, 3, 5 and 7. The widgets in
  // rows 4, 6 and 8 therefore fall under choices 1, 2 and 3.
  static const char* const kChoices[4] = {"Ignore this user", "Assign from available groups",
                                          "Assign to existing department",
                                          "Assign to new department"};
  auto* group = new QButtonGroup(page);
  for (int i = 0; i < 4; ++i) {
    m_choices[i] = new QRadioButton(QString::fromLatin1(kChoices[i]), page);
    group->addButton(m_choices[i], i);
    layout->addWidget(m_choices[i], 1 + 2 * i, 0, 1, 2);
  }
  m_conflictGroups = new QComboBox(page);
  m_departmentsBox = new QComboBox(page);
  m_newDepartment = new QLineEdit(page);
  layout->addWidget(m_conflictGroups, 4, 1);
  layout->addWidget(m_departmentsBox, 6, 1);
  layout->addWidget(m_newDepartment, 8, 1);
  layout->setRowStretch(9, 1);
  // Choosing in a list, or typing a name, picks that list's option.
  connect(m_conflictGroups, qOverload<int>(&QComboBox::activated), this,
          [this] { ChoiceButton(TConflictChoice::AvailableGroup)->setChecked(true); });
  connect(m_departmentsBox, qOverload<int>(&QComboBox::activated), this,
          [this] { ChoiceButton(TConflictChoice::ExistingDepartment)->setChecked(true); });
  // Clearing the name does not change the choice. Only a non-empty edit picks the new-department
  // option.
  connect(m_newDepartment, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.isEmpty()) ChoiceButton(TConflictChoice::NewDepartment)->setChecked(true);
  });
}

QRadioButton* TwizDepartments::ChoiceButton(TConflictChoice choice) const {
  // Indexes m_choices by the enum's numeric value, with no range check.
  return m_choices[int(choice)];
}

void TwizDepartments::OpenConflict() {
  m_conflictUser->setText(ToQString(m_rules.ConflictUser()));
  // Replaces the items and selects the first one, or -1 when there are none. An empty list is
  // therefore stored as index -1.
  const auto fill = [](QComboBox* box, const std::vector<std::string>& names) {
    box->clear();
    for (const std::string& name : names) box->addItem(ToQString(name));
    box->setCurrentIndex(names.empty() ? -1 : 0);
  };
  fill(m_conflictGroups, m_rules.ConflictGroups());
  fill(m_departmentsBox, m_rules.DepartmentNames());
  m_newDepartment->setText(ToQString(m_rules.NewDepartment));
  ChoiceButton(m_rules.Choice)->setChecked(true);
}

void TwizDepartments::StoreConflict() {
  // Takes the checked button's index as the choice. If none is checked, the earlier Choice stays.
  for (int i = 0; i < 4; ++i)
    if (m_choices[i]->isChecked()) m_rules.Choice = TConflictChoice(i);
  // Both list indices are stored whichever option is chosen, with -1 for an empty list.
  m_rules.GroupIndex = m_conflictGroups->currentIndex();
  m_rules.DepartmentIndex = m_departmentsBox->currentIndex();
  m_rules.NewDepartment = FromQString(m_newDepartment->text());
}

// ---------------------------------------------------------------------------
// Moving

void TwizDepartments::Step(const std::function<TDepartmentMove()>& rule, bool busy) {
  // The cursor is declared inside the try block, so it is restored before the error prompt appears
  // or Go switches pages. Only exceptions derived from std::exception are caught.
  TDepartmentMove move;
  try {
    std::optional<TBusyCursor> cursor;
    if (busy) cursor.emplace();
    move = rule();
  } catch (const std::exception& error) {
    // What the accounts or the tables refused: said, and the page stays.
    m_prompts.ShowError(kCaption, error.what());
    return;
  }
  Go(move);
}

void TwizDepartments::Go(const TDepartmentMove& move) {
  // A move that stays shows its message, and the current page is kept.
  if (move.Stays()) {
    m_prompts.Inform(kInformation, move.Message);
    return;
  }
  ShowPage(move.Page);
  // Refused users are reported only on arrival at the completing page, after the page has
  // switched.
  if (move.Page == TDepartmentPage::Completing) TellRefused();
}

// Shows nothing when the list is empty. Otherwise each refused line goes on its own line under one
// heading.
void TwizDepartments::TellRefused() {
  const std::vector<std::string>& refused = m_rules.Refused();
  if (refused.empty()) return;
  std::string text = "These users were not added to a department:";
  for (const std::string& line : refused) text += "\n" + line;
  m_prompts.Inform(kInformation, text);
}

void TwizDepartments::ShowPage(TDepartmentPage page) {
  // Welcome and Completing are the wizard's own pages and are not in m_pages. For any other page,
  // at() throws std::out_of_range if the page is not in the map.
  if (page == TDepartmentPage::Welcome)
    m_wizard->ShowFirstPage();
  else if (page == TDepartmentPage::Completing)
    m_wizard->ShowLastPage();
  else
    m_wizard->ShowPage(m_pages.at(page));
}

// Uses the same mapping as ShowPage, returning the sheet instead of showing it.
TAdvTabSheet* TwizDepartments::Page(TDepartmentPage page) const {
  if (page == TDepartmentPage::Welcome) return m_wizard->FirstPage();
  if (page == TDepartmentPage::Completing) return m_wizard->LastPage();
  return m_pages.at(page);
}

// A reverse lookup by sheet pointer. Any sheet that is neither the last page nor in m_pages, the
// first page included, is reported as Welcome.
TDepartmentPage TwizDepartments::CurrentPage() const {
  TAdvTabSheet* current = m_wizard->CurrentPage();
  if (current == m_wizard->LastPage()) return TDepartmentPage::Completing;
  for (const auto& [page, sheet] : m_pages)
    if (sheet == current) return page;
  return TDepartmentPage::Welcome;
}

void TwizDepartments::Start() {
  m_wizard->ShowFirstPage();
}

// Opens at the welcome page and runs the modal loop. It returns true only when Finish accepted the
// dialog.
bool TwizDepartments::Execute() {
  Start();
  return exec() == QDialog::Accepted;
}
