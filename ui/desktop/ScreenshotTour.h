// TScreenshotTour: pictures of the desktop program's windows in the states an
// administrator sees them, for scripts/screenshots. Once the engine shows
// what a real day holds (input issues, two alert groups, active and idle
// users, or a minute has passed), it saves, into its folder:
//   status.png            the status window, one alert group collapsed
//   status-suspended.png  the same while monitoring is suspended
//   tray-menu.png         the screen's corner with the notification icon and
//                         its menu open
//   the summary window's pages and the detail dialogs (SummaryTour.h)
//   options-<page>.png    every page of the options dialog
//   email-settings.png    the e-mail settings dialog
//   send-email.png        the "Send an Email" dialog with a view's text
//   the configuration window's Aliases view (AliasesTour.h)
//   config-<view>-guide.png, config-<view>.png
//                         the configuration window on each view, with its
//                         guide shown and hidden
// and then shuts the program down. It only reads the windows and gives the
// commands a user would.
//
// Thread safety: main thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDesktopProgram;
class TdlgEmailSettings;
class TdlgSmtp;
class TInputWizardTour;

class TScreenshotTour : public QObject {
  Q_OBJECT

 public:
  TScreenshotTour(TDesktopProgram& program, std::string folder);
  ~TScreenshotTour() override;
  void Start();

 private:
  void Step();
  // The options dialog's pictures, one step at a time; false when done.
  bool OptionsStep(int step);
  bool DayShown() const;
  void Save(const QPixmap& picture, const std::string& name);
  // One tick of the configuration pictures; false once all are taken.
  bool ConfigurationShot();

  TDesktopProgram& m_program;
  std::string m_folder;
  QTimer m_timer;
  int m_step = 0;
  int m_waits = 0;
  std::vector<std::function<bool(int)>> m_sections;
  int m_section = 0;
  int m_sectionStart = 5;  // the status window's steps come first
  std::unique_ptr<TdlgEmailSettings> m_emailDialog;
  std::unique_ptr<TdlgSmtp> m_smtpDialog;
  std::unique_ptr<TInputWizardTour> m_inputWizardTour;
  int m_configShot = 0;  // even: arrange the next picture; odd: take it
};
