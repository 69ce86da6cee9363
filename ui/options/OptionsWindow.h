// TfrmOptions: the options dialog, "Vexa Options". A window of its own (a
// task-bar button, not modal) with eight pages, listed on its left, and the
// buttons "OK", "Cancel" and "&Defaults". It binds the controls to a
// TOptionsModel (OptionsModel.h), which holds the rules: every page is
// edited in the controls or on copies, and only OK stores it; an invalid
// value stops OK with an "Error" box and the window stays open.
//
// The owner shows one at a time and hears OnClosed when it closes (OK or
// Cancel), after which the window deletes itself. The geometry is kept under
// "Options".
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ui/options/OptionsModel.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TPrompts;
class TfmeAppearance;
class TfmeEmailSettings;
class TfmeSelect;
class TVexaCommands;
class TZuzImageList;
class TZuzView;

class TfrmOptions : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Vexa Options";
  static constexpr const char* kPositionName = "Options";
  // The narrowest the second column of the pages' lists gets.
  static constexpr int kMinSecondColumn = 300;

  // Loads every page from the application and opens the page "Option".
  TfrmOptions(TVexaCommands& application, TPrompts& prompts, QWidget* parent = nullptr);
  ~TfrmOptions() override;

  // Shows the window (restored when minimised) in front.
  void Open();

  // --- The buttons' commands
  // OK: true when everything was stored (the window then closes).
  bool Ok();
  void Cancel();
  // "&Defaults" for the open page.
  void Defaults();

  int Page() const;
  void SetPage(int page);

  // Told once the window closed; it deletes itself afterwards.
  std::function<void()> OnClosed;
  // Plays a sound file for "&Test"; the program's player by default.
  std::function<void(const std::string& file)> PlaySound;

  // --- What tests and the screenshots look at
  TOptionsModel& Model() { return m_model; }
  QListWidget* PageList() const { return m_pageList; }
  QWidget* PageWidget(int page) const;
  QCheckBox* RunAtLogonBox() const { return m_runAtLogon; }
  QLineEdit* ThresholdEdit() const { return m_threshold; }
  QRadioButton* PurgeByAgeButton() const { return m_purgeByAge; }
  QRadioButton* PurgeTodayButton() const { return m_purgeToday; }
  QLineEdit* PurgeAgeEdit() const { return m_purgeAge; }
  QLineEdit* RetryEdit() const { return m_retry; }
  QCheckBox* AutoHideBox() const { return m_autoHideOn; }
  QLineEdit* AutoHideEdit() const { return m_autoHide; }
  QCheckBox* FlashBox() const { return m_flash; }
  QComboBox* SizeUnitBox() const { return m_sizeUnit; }
  TZuzView* SoundView() const { return m_soundView; }
  TZuzView* FolderView() const { return m_folderView; }
  TZuzView* ExtensionView() const { return m_extensionView; }
  TfmeEmailSettings* EmailFrame() const { return m_email; }
  QRadioButton* SmtpOnlyButton() const { return m_smtpOnly; }
  QRadioButton* DesktopMailButton() const { return m_desktopMail; }
  TfmeAppearance* AppearanceFrame() const { return m_appearance; }
  QLineEdit* LogLocationEdit() const { return m_logLocation; }
  QRadioButton* FilterButton(int mode) const;
  TfmeSelect* FilterList() const { return m_filterList; }

  // --- Row commands of the lists (the pages' buttons)
  void ModifySound();
  void TestSound();
  void ModifyFolder();
  void AddExtension();
  void EditExtension();
  void DeleteExtension();
  void BrowseLogLocation();
  // Picks a filter mode as the radio buttons do.
  void ChooseFilterMode(int mode);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildGeneralPage();
  QWidget* BuildDisplayPage();
  QWidget* BuildSoundPage();
  QWidget* BuildLocationsPage();
  QWidget* BuildEmailPage();
  QWidget* BuildExtensionsPage();
  QWidget* BuildTrackingLogPage();
  TZuzView* MakeList(QWidget* parent, const char* first, const char* second, int firstWidth);

  // Model -> controls, and controls -> model.
  void ShowModel();
  void ReadControls();
  void RefreshLists();
  int SelectedRow(const TZuzView* view) const;

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TOptionsModel m_model;
  bool m_closing = false;
  std::unique_ptr<TZuzImageList> m_folderImages;

  QListWidget* m_pageList = nullptr;
  QStackedWidget* m_pages = nullptr;
  // General
  QCheckBox* m_runAtLogon = nullptr;
  QLineEdit* m_threshold = nullptr;
  QRadioButton* m_purgeByAge = nullptr;
  QRadioButton* m_purgeToday = nullptr;
  QLineEdit* m_purgeAge = nullptr;
  QLineEdit* m_retry = nullptr;
  QCheckBox* m_syncData = nullptr;
  QCheckBox* m_checkUpdates = nullptr;
  // Display
  QCheckBox* m_showStatus = nullptr;
  QCheckBox* m_onTop = nullptr;
  QCheckBox* m_autoHideOn = nullptr;
  QLineEdit* m_autoHide = nullptr;
  QCheckBox* m_flash = nullptr;
  QCheckBox* m_sortRecent = nullptr;
  QCheckBox* m_showIP = nullptr;
  QComboBox* m_sizeUnit = nullptr;
  QComboBox* m_durationUnit = nullptr;
  // Sound, Locations, Extensions
  QCheckBox* m_playSound = nullptr;
  TZuzView* m_soundView = nullptr;
  TZuzView* m_folderView = nullptr;
  TZuzView* m_extensionView = nullptr;
  // Email
  TfmeEmailSettings* m_email = nullptr;
  QRadioButton* m_smtpOnly = nullptr;
  QRadioButton* m_desktopMail = nullptr;
  // Appearance
  TfmeAppearance* m_appearance = nullptr;
  // Tracking log
  QLineEdit* m_logLocation = nullptr;
  QCheckBox* m_logActivity = nullptr;
  QCheckBox* m_logAlerts = nullptr;
  QCheckBox* m_logPerUser = nullptr;
  QButtonGroup* m_filterModes = nullptr;
  TfmeSelect* m_filterList = nullptr;
};
