// TwizInput: the input wizard window. It binds TInputWizardPages (the
// pages' order, checks and what Finish writes) to the controls of an
// TAdvWizard; every rule lives there.
//
// The wizard edits a copy: after Execute returns true, Result() is the
// input to add (a new one) or to assign to the edited input. The settings
// "Loader" and the folder entry "Logs" remember the last choices on every
// close, cancelled or not.
//
// Thread safety: main thread only.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "ui/wizards/InputWizardPages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QLabel;
class TAdvTabSheet;
class TAdvWizard;
class THTMLLabel;
class TVexaCommands;
class TfmeCategories;

class TwizInput : public QDialog {
  Q_OBJECT

 public:
  TwizInput(QWidget* parent, TVexaCommands& application, TPrompts& prompts);
  ~TwizInput() override;

  // Prepares a run on a copy of `editing`, or on a new input when null.
  void Begin(const TMonitorFolder* editing);
  // Shows the wizard modally; true after Finish.
  bool Execute();
  // The edited copy; after Finish, what the caller keeps.
  TMonitorFolder& Result() const { return m_pages->Input(); }

  TInputWizardPages& Pages() const { return *m_pages; }
  TAdvWizard* Wizard() const { return m_wizard; }
  QPushButton* PropertiesButton() const { return m_properties; }
  // The page widget showing `page`.
  TAdvTabSheet* Sheet(TInputPage page) const;
  // Shows the pages' values in the controls (after changing them directly).
  void WriteControls();

 private:
  void BuildFolderPage();
  void BuildAdvancedPage();
  void BuildFiltersPage();
  void BuildAdditionalPage();
  TfmeCategories* BuildCategoryPage(TInputPage page, TCategorySelection& frame);
  void BuildLastPage();
  void ReadControls();
  void Navigate(bool forward);
  void Finish();
  void Remember();
  void ShowPreview();
  // "Properties": the loader dialog on a copy of the input's loader.
  void EditLoaderProperties();

  TVexaCommands& m_application;
  TPrompts& m_prompts;
  std::unique_ptr<TInputWizardPages> m_pages;
  TAdvWizard* m_wizard = nullptr;
  std::vector<TAdvTabSheet*> m_sheets;  // by TInputPage
  QLineEdit* m_folder = nullptr;
  QComboBox* m_mask = nullptr;
  QCheckBox* m_recurse = nullptr;
  QComboBox* m_formats = nullptr;
  QPushButton* m_properties = nullptr;
  QLineEdit* m_interval = nullptr;
  QCheckBox* m_ignore = nullptr;
  QCheckBox* m_ignoreModified = nullptr;
  QRadioButton* m_yes = nullptr;
  QRadioButton* m_no = nullptr;
  QCheckBox* m_includeFailed = nullptr;
  QCheckBox* m_resolve = nullptr;
  QCheckBox* m_byProtocols = nullptr;
  QCheckBox* m_byProfiles = nullptr;
  QCheckBox* m_byDepartments = nullptr;
  TfmeCategories* m_protocolList = nullptr;
  TfmeCategories* m_profileList = nullptr;
  TfmeCategories* m_departmentList = nullptr;
  QCheckBox* m_enabled = nullptr;
  THTMLLabel* m_summary = nullptr;
  QTreeWidget* m_preview = nullptr;
  QLabel* m_previewError = nullptr;
  bool m_filling = false;  // lists being filled: item changes are not clicks
};
