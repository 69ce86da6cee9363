// TwizDepartments: the department wizard's window. It turns the user groups
// of an account source into departments: the user picks groups and users,
// and every chosen user is filed under the department named after their
// group (asking on the conflict page when a user is in several). The rules
// live in TDepartmentWizardRules; this class copies the pages' fields into
// them when a button is pressed and shows their messages through TPrompts.
//
// Use: construct with the account source (null when there is none) and the
// two tables, Execute; after true the caller assigns Result() to its
// departments table. Cancel leaves the table as it was.
//
// Thread safety: main thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <map>

#include "ui/wizards/DepartmentWizardRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TAdvTabSheet;
class TAdvWizard;
class TAliases;
class TDepartments;
class TEngineSettings;
class TPrompts;
class TfmeSelect;

class TwizDepartments : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Department Wizard";

  TwizDepartments(platform::TAccountSource* source, TDepartments& departments, TAliases& userNames,
                  const TEngineSettings& settings, TPrompts& prompts, QWidget* parent = nullptr);
  ~TwizDepartments() override;

  // Shows the welcome page (Execute does this first).
  void Start();
  // Modal; true after Finish.
  bool Execute();
  // After Finish: the departments to assign to the table.
  TDepartments& Result() const { return m_rules.WorkCopy(); }

  TDepartmentWizardRules& Rules() { return m_rules; }
  TAdvWizard* Wizard() const { return m_wizard; }
  TAdvTabSheet* Page(TDepartmentPage page) const;
  TDepartmentPage CurrentPage() const;

  // Controls, for the tests and the screenshot tour.
  QRadioButton* UseControllerButton() const { return m_usePdc; }
  QRadioButton* EnterServerButton() const { return m_enterServer; }
  QLineEdit* ServerEdit() const { return m_server; }
  QCheckBox* AddDomainBox() const { return m_addDomain; }
  QLineEdit* DomainEdit() const { return m_domain; }
  TfmeSelect* GroupList() const { return m_groupList; }
  TfmeSelect* UserList() const { return m_userList; }
  QLabel* ConflictUserLabel() const { return m_conflictUser; }
  QRadioButton* ChoiceButton(TConflictChoice choice) const;
  QComboBox* ConflictGroupsBox() const { return m_conflictGroups; }
  QComboBox* DepartmentsBox() const { return m_departmentsBox; }
  QLineEdit* NewDepartmentEdit() const { return m_newDepartment; }

 private:
  void BuildUnavailablePage(TAdvTabSheet* page);
  void BuildServerPage(TAdvTabSheet* page);
  void BuildSelectPage(TAdvTabSheet* page, TStringSelection& selection, TfmeSelect*& frame);
  void BuildConflictPage(TAdvTabSheet* page);
  void ShowServerFields();
  void StoreServerFields();
  void OpenConflict();
  void StoreConflict();
  // Runs a button's rule (with the hourglass when `busy`), then goes where
  // it says; an error is shown and the page stays.
  void Step(const std::function<TDepartmentMove()>& rule, bool busy);
  void Go(const TDepartmentMove& move);
  void ShowPage(TDepartmentPage page);
  void TellRefused();

  TPrompts& m_prompts;
  const TEngineSettings& m_settings;
  TDepartmentWizardRules m_rules;
  TAdvWizard* m_wizard = nullptr;
  std::map<TDepartmentPage, TAdvTabSheet*> m_pages;
  QLabel* m_unavailableReason = nullptr;
  QRadioButton* m_usePdc = nullptr;
  QRadioButton* m_enterServer = nullptr;
  QLineEdit* m_server = nullptr;
  QCheckBox* m_addDomain = nullptr;
  QLineEdit* m_domain = nullptr;
  TfmeSelect* m_groupList = nullptr;
  TfmeSelect* m_userList = nullptr;
  QLabel* m_conflictUser = nullptr;
  QRadioButton* m_choices[4] = {};
  QComboBox* m_conflictGroups = nullptr;
  QComboBox* m_departmentsBox = nullptr;
  QLineEdit* m_newDepartment = nullptr;
};
