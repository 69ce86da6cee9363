/*
 * Holds two profile dialogs. TdlgProfile loads a profile's name, description and include and
 * exclude keywords into its fields. On OK it gathers them into a TProfileEdit, checks that against
 * the profile list, and applies it only when the check finds no problem. TdlgQuickProfile lets the
 * user pick a keyword, include or exclude, and a profile by name. Its rules object lists those
 * choices, describes the result as the inputs change and makes the change on OK.
 */
#include "ui/config/ProfileDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/Prompts.h"
#include "classify/Profiles.h"
#include "ui/config/ValueListEdit.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/UiText.h"

// ---------------------------------------------------------------------------
// TdlgProfile

TdlgProfile::TdlgProfile(TProfiles& profiles, TPrompts& prompts, QWidget* parent)
    : TdlgParent(parent), m_profiles(profiles), m_prompts(prompts) {
  setWindowTitle(QStringLiteral("Profile"));
  auto* column = new QVBoxLayout(Client());
  column->setContentsMargins(0, 0, 0, 0);
  auto* form = new QFormLayout;
  m_name = new QLineEdit(this);
  form->addRow(QStringLiteral("Name:"), m_name);
  m_description = new QPlainTextEdit(this);
  m_description->setTabChangesFocus(true);
  // The height fits three text lines plus a small margin.
  m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 12);
  form->addRow(QStringLiteral("Description:"), m_description);
  column->addLayout(form);
  m_pages = new QTabWidget(this);
  m_includes = new TfmeEdit(m_prompts, m_pages);
  m_excludes = new TfmeEdit(m_prompts, m_pages);
  m_includes->SetCaption("Keywords");
  m_excludes->SetCaption("Keywords");
  m_pages->addTab(m_includes, QStringLiteral("Include"));
  m_pages->addTab(m_excludes, QStringLiteral("Exclude"));
  column->addWidget(m_pages, 1);
  resize(420, 420);
}

void TdlgProfile::Load(const TProfile& profile) {
  // The fields go through TProfileEdit both ways, so Load and Fields use the same shape that Check
  // and Apply take.
  const TProfileEdit fields = TProfileEdit::Of(profile);
  m_name->setText(ToQString(fields.Name));
  m_description->setPlainText(ToQString(fields.Description));
  m_includes->SetValues(fields.Includes);
  m_excludes->SetValues(fields.Excludes);
  // Every load opens the Include page.
  m_pages->setCurrentIndex(0);
}

TProfileEdit TdlgProfile::Fields() const {
  TProfileEdit fields;
  fields.Name = FromQString(m_name->text());
  fields.Description = FromQString(m_description->toPlainText());
  fields.Includes = m_includes->Values();
  fields.Excludes = m_excludes->Values();
  return fields;
}

void TdlgProfile::SetProfile(TProfile& profile) {
  // The profile is kept for accept; until it is set, accept closes the dialog without checking or
  // applying anything.
  m_profile = &profile;
  Load(profile);
}

bool TdlgProfile::Execute(TProfile& profile) {
  SetProfile(profile);
  m_name->setFocus();
  return TdlgParent::Execute();
}

void TdlgProfile::accept() {
  if (!m_profile) return TdlgParent::accept();
  const TProfileEdit fields = Fields();
  // A problem is shown and keeps the dialog open with the profile unchanged; Apply runs only after
  // a clean check.
  if (const std::optional<std::string> problem = fields.Check(*m_profile, m_profiles)) {
    m_prompts.Inform("Profile", *problem);
    return;
  }
  fields.Apply(*m_profile);
  TdlgParent::accept();
}

// ---------------------------------------------------------------------------
// TdlgQuickProfile

TdlgQuickProfile::TdlgQuickProfile(TProfiles& profiles, TPrompts& prompts,
                                   const std::vector<std::string>& keywords, QWidget* parent)
    : TdlgParent(parent), m_rules(profiles), m_prompts(prompts) {
  setWindowTitle(QStringLiteral("Quick Profile"));
  // The keywords must be set before the combo box is filled from m_rules.Keywords().
  m_rules.SetKeywords(keywords);
  auto* column = new QVBoxLayout(Client());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel(QStringLiteral("Keyword:"), this));
  m_keyword = new QComboBox(this);
  m_keyword->setEditable(true);
  for (const std::string& keyword : m_rules.Keywords()) m_keyword->addItem(ToQString(keyword));
  // The list shows every keyword without scrolling; max keeps the limit at 1 when there are no
  // keywords.
  m_keyword->setMaxVisibleItems(std::max(1, m_keyword->count()));
  if (m_keyword->count() > 0) m_keyword->setCurrentIndex(0);
  column->addWidget(m_keyword);
  m_include = new QRadioButton(QStringLiteral("Include keyword in:"), this);
  m_exclude = new QRadioButton(QStringLiteral("Exclude keyword from:"), this);
  m_include->setChecked(true);
  column->addWidget(m_include);
  column->addWidget(m_exclude);
  m_profile = new QComboBox(this);
  m_profile->setEditable(true);
  for (const std::string& name : m_rules.ProfileNames()) m_profile->addItem(ToQString(name));
  m_profile->setMaxVisibleItems(std::max(1, m_profile->count()));
  // No profile is preselected: the edit text starts empty, so the user picks a profile or types
  // one.
  m_profile->setCurrentIndex(-1);
  m_profile->setEditText(QString());
  column->addWidget(m_profile);
  m_description = new THTMLLabel(this);
  m_description->SetWordWrap(true);
  m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 4);
  column->addWidget(m_description);
  // A change of keyword, profile or radio choice redraws the description; toggled on m_include
  // also fires when m_exclude is chosen, since the two buttons are exclusive.
  connect(m_keyword, &QComboBox::editTextChanged, this, [this] { Describe(); });
  connect(m_profile, &QComboBox::editTextChanged, this, [this] { Describe(); });
  connect(m_include, &QRadioButton::toggled, this, [this] { Describe(); });
  // Called once so that the description shows before any edit.
  Describe();
  resize(340, sizeHint().height());
}

void TdlgQuickProfile::Describe() {
  // The chosen button's own caption is passed, so the description gets either the include or the
  // exclude wording.
  const QRadioButton* chosen = m_exclude->isChecked() ? m_exclude : m_include;
  m_description->SetCaption(m_rules.Description(FromQString(m_keyword->currentText()),
                                                FromQString(m_profile->currentText()),
                                                FromQString(chosen->text())));
}

void TdlgQuickProfile::accept() {
  // Accept is handed the prompts so it can report a problem itself; false keeps the dialog open.
  if (!m_rules.Accept(FromQString(m_keyword->currentText()), FromQString(m_profile->currentText()),
                      m_exclude->isChecked(), m_prompts))
    return;
  TdlgParent::accept();
}
