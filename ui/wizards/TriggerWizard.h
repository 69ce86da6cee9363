// TwizTrigger: the trigger wizard's window. It binds the pages' controls to
// TTriggerWizardRules, which holds every rule; this class only copies fields
// in when a page opens and out when it is left, and shows the rules'
// messages through TPrompts.
//
// Use: construct, LoadTrigger when editing, Execute; after true the Triggers
// view takes Rules().TakeCurrent() (new) or calls Rules().Finish (edit).
//
// Thread safety: main thread only.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "ui/wizards/TriggerWizardRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;
class TAdvTabSheet;
class TAdvWizard;
class TPrompts;
class TStringSelection;
class TTrigger;
class TVexaCommands;
class TfmeCategories;
class TfmeEdit;
class TfmeSelect;

class TwizTrigger : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Trigger Wizard";

  TwizTrigger(TVexaCommands& application, TPrompts& prompts, QWidget* parent = nullptr);
  ~TwizTrigger() override;

  void LoadTrigger(const TTrigger& trigger);
  // Modal; true after Finish.
  bool Execute();
  // Shows the welcome page (Execute does this first).
  void Start();

  TTriggerWizardRules& Rules() { return m_rules; }
  TAdvWizard* Wizard() const { return m_wizard; }
  // The inner page of a page number (kWizPageTriggerType ... kWizPageTimeRange).
  TAdvTabSheet* Page(int number) const { return m_pages[size_t(number)]; }
  // The page number shown, kWizPageWelcome or kWizPageCompleting for the outer ones.
  int CurrentNumber() const;
  // Writes the shown page's fields into the template as leaving it would;
  // false (message shown) when a field is not valid. For the screenshot
  // tour, which moves with ShowPage.
  bool StoreShownPage() { return StorePage(CurrentNumber()); }

  // Controls, for the tests and the screenshot tour.
  QRadioButton* KindButton(int kind) const { return m_kinds[size_t(kind)]; }
  // The Single Hit page's row box, or the Session page's box, of a page.
  QCheckBox* RowBox(int page) const;
  QCheckBox* SessionBox(int page) const;
  QCheckBox* SizeBox(int i) const { return m_sizeOn[size_t(i)]; }
  QLineEdit* SizeEdit(int i) const { return m_sizeEdit[size_t(i)]; }
  QComboBox* SizeUnit() const { return m_sizeUnit; }
  QLineEdit* TimeEdit() const { return m_time; }
  QLineEdit* NameEdit() const { return m_name; }
  QCheckBox* NotifyBox() const { return m_notify; }
  QLineEdit* ToEdit() const { return m_to; }
  TfmeEdit* KeywordsEdit() const { return m_keywords; }
  // The list of a selection page (User names ... Protocols).
  TStringSelection& Selection(int page);
  QLineEdit* SlidingEdit() const { return m_sliding; }
  QComboBox* SlidingUnit() const { return m_slidingUnit; }
  QRadioButton* FixedModeButton() const { return m_fixedMode; }
  QTimeEdit* FixedStartEdit() const { return m_fixedStart; }
  QTimeEdit* FixedEndEdit() const { return m_fixedEnd; }
  QCheckBox* SquelchBox() const { return m_squelchOn; }
  QLineEdit* SquelchEdit() const { return m_squelch; }

 private:
  void BuildPages();
  QWidget* BuildTypePage(TAdvTabSheet* page);
  void BuildSessionPage(TAdvTabSheet* page);
  void BuildSingleHitPage(TAdvTabSheet* page);
  void BuildSizePage(TAdvTabSheet* page);
  void BuildTimePage(TAdvTabSheet* page);
  void BuildSelectPage(TAdvTabSheet* page, int number);
  void BuildKeywordsPage(TAdvTabSheet* page);
  void BuildPortsPage(TAdvTabSheet* page);
  void BuildPropertiesPage(TAdvTabSheet* page);
  void BuildEmailPage(TAdvTabSheet* page);
  void BuildTimeRangePage(TAdvTabSheet* page);

  // Copies the template into the page's fields.
  void OpenPage(int number);
  // Copies the page's fields into the template; false (message shown) when
  // a field is not valid.
  bool StorePage(int number);
  void Go(const TWizardMove& move);
  void ShowNumber(int number);
  void SyncTicks();
  void ChooseKind(int kind);
  void UpdateSessionTexts();
  void UpdateAlertPanel();
  std::vector<std::string> OfferedNames(int page) const;
  void EditEmailSettings();

  TVexaCommands& m_application;
  TPrompts& m_prompts;
  TTriggerWizardRules m_rules;
  TAdvWizard* m_wizard = nullptr;
  std::array<TAdvTabSheet*, 16> m_pages{};
  std::array<QRadioButton*, 4> m_kinds{};
  std::vector<std::pair<int, QCheckBox*>> m_rowBoxes;
  std::vector<std::pair<int, QCheckBox*>> m_sessionBoxes;
  QLabel* m_sessionSizeText = nullptr;
  QLabel* m_sessionTimeText = nullptr;
  QComboBox* m_sizeUnit = nullptr;
  std::array<QCheckBox*, 3> m_sizeOn{};
  std::array<QLineEdit*, 3> m_sizeEdit{};
  std::array<QLabel*, 3> m_sizeText{};
  QLineEdit* m_time = nullptr;
  QLabel* m_timeText = nullptr;
  // By page: the name lists, and the category frames of Departments,
  // Profiles and Protocols.
  std::array<TfmeSelect*, 16> m_selects{};
  std::array<TfmeCategories*, 16> m_categories{};
  TfmeEdit* m_keywords = nullptr;
  QCheckBox* m_sourcePort = nullptr;
  QLineEdit* m_sourceStart = nullptr;
  QLineEdit* m_sourceEnd = nullptr;
  QCheckBox* m_destinationPort = nullptr;
  QLineEdit* m_destinationStart = nullptr;
  QLineEdit* m_destinationEnd = nullptr;
  QLineEdit* m_name = nullptr;
  QComboBox* m_priority = nullptr;
  QCheckBox* m_enabled = nullptr;
  QCheckBox* m_notify = nullptr;
  QWidget* m_alertPanel = nullptr;
  QRadioButton* m_newAlert = nullptr;
  QRadioButton* m_addHits = nullptr;
  QCheckBox* m_refire = nullptr;
  QLineEdit* m_to = nullptr;
  QLineEdit* m_cc = nullptr;
  QLineEdit* m_bcc = nullptr;
  QLineEdit* m_subject = nullptr;
  QRadioButton* m_slidingMode = nullptr;
  QRadioButton* m_fixedMode = nullptr;
  QLineEdit* m_sliding = nullptr;
  QComboBox* m_slidingUnit = nullptr;
  QTimeEdit* m_fixedStart = nullptr;
  QTimeEdit* m_fixedEnd = nullptr;
  QCheckBox* m_squelchOn = nullptr;
  QLineEdit* m_squelch = nullptr;
};
