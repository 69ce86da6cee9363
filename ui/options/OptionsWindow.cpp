/*
 * Builds the options window and moves values between its controls and a TOptionsModel. The
 * constructor loads the model and builds the pages into a stack whose indexes follow the page
 * list. It then restores the stored geometry, copies the model into the controls and opens the
 * model's initial page. OK and Defaults first read every control back into the model, then ask the
 * model to apply or reset the open page. List commands write to the model directly and redraw
 * through RefreshLists. The window deletes itself on close, reports once through OnClosed and
 * stores its geometry in the destructor.
 */
#include "ui/options/OptionsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "alerts/EngineSettings.h"
#include "alerts/Extensions.h"
#include "app/Paths.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "platform/Sounds.h"
#include "ui/options/AppearanceFrame.h"
#include "ui/options/EmailSettingsFrame.h"
#include "ui/options/SelectFrame.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/ZuzWindowLayout.h"

TfrmOptions::TfrmOptions(TVexaCommands& application, TPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_app(application), m_prompts(prompts), m_model(application) {
  setWindowTitle(QString::fromLatin1(kCaption));
  // With WA_DeleteOnClose the window deletes itself after it closes, so the destructor is where
  // the geometry gets saved.
  setAttribute(Qt::WA_DeleteOnClose);
  // The default player is installed before any page exists; tests may replace PlaySound
  // afterwards.
  PlaySound = [](const std::string& file) { platform::PlaySoundFile(file); };
  // The model is loaded before the pages are built because BuildTrackingLogPage binds the filter
  // list to m_model.Filter, and ShowModel later reads the whole model.
  m_model.Load();

  m_pageList = new QListWidget(this);
  for (int page = 0; page < kOptionsPageCount; ++page)
    m_pageList->addItem(QString::fromLatin1(OptionsPageName(page)));
  m_pageList->setFixedWidth(130);
  m_pages = new QStackedWidget(this);
  // The order of these addWidget calls fixes the stack indexes, and they must follow
  // OptionsPageName's order so that a list row shows its own page: Appearance is index 6 and
  // Tracking Log is index 7.
  m_pages->addWidget(BuildGeneralPage());
  m_pages->addWidget(BuildDisplayPage());
  m_pages->addWidget(BuildSoundPage());
  m_pages->addWidget(BuildLocationsPage());
  m_pages->addWidget(BuildEmailPage());
  m_pages->addWidget(BuildExtensionsPage());
  m_appearance = new TfmeAppearance(m_model.Appearance, m_prompts, m_pages);
  m_pages->addWidget(m_appearance);
  m_pages->addWidget(BuildTrackingLogPage());
  connect(m_pageList, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* defaults = new QPushButton(QStringLiteral("&Defaults"), this);
  defaults->setToolTip(QStringLiteral("Reset to the defaults for the current page."));
  // OK is the default button, so pressing Enter in a field presses it.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
  connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(defaults, &QPushButton::clicked, this, [this] { Defaults(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* body = new QHBoxLayout;
  body->addWidget(m_pageList);
  body->addWidget(m_pages, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  // The default size is set first so that a stored geometry, when RestorePosition finds one,
  // overrides it.
  resize(720, 520);
  TZuzWindowLayout windowLayout(*this);
  m_app.Settings().RestorePosition(windowLayout, kPositionName);
  // ShowModel runs only after every page exists, because it writes into all of their controls.
  ShowModel();
  SetPage(m_model.InitialPage());
}

TfrmOptions::~TfrmOptions() {
  TZuzWindowLayout windowLayout(*this);
  m_app.Settings().StorePosition(windowLayout, kPositionName);
}

void TfrmOptions::Open() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

int TfrmOptions::Page() const {
  return m_pages->currentIndex();
}

void TfrmOptions::SetPage(int page) {
  // An out-of-range page, for example 9 with eight pages, falls back to the first page. Both the
  // list row and the stack are set, so they agree even when the row does not change and no signal
  // fires.
  if (page < 0 || page >= kOptionsPageCount) page = 0;
  m_pageList->setCurrentRow(page);
  m_pages->setCurrentIndex(page);
}

QWidget* TfrmOptions::PageWidget(int page) const {
  return m_pages->widget(page);
}

QRadioButton* TfrmOptions::FilterButton(int mode) const {
  // The cast holds because the group contains only the QRadioButtons added in
  // BuildTrackingLogPage; an unknown mode gives a null button and so a null result.
  return static_cast<QRadioButton*>(m_filterModes->button(mode));
}

// ---------------------------------------------------------------------------
// The buttons

bool TfrmOptions::Ok() {
  // The controls go into the model first, and Apply is given the open page. On failure the error
  // is shown and the window stays open with the edits kept.
  ReadControls();
  const TOptionsModel::TApplyResult result = m_model.Apply(Page());
  if (!result.Stored) {
    m_prompts.ShowError("Error", result.Error);
    return false;
  }
  if (!result.Notice.empty()) m_prompts.Inform(kCaption, result.Notice);
  close();
  return true;
}

void TfrmOptions::Cancel() {
  close();
}

void TfrmOptions::Defaults() {
  // Reading the controls first keeps unsaved edits on the other pages, since ShowModel rewrites
  // every control from the model.
  ReadControls();
  m_model.Defaults(Page());
  ShowModel();
}

void TfrmOptions::closeEvent(QCloseEvent* event) {
  if (m_email->Testing()) {
    // The test's outcome would have no window to go to.
    m_prompts.Inform(kCaption, "Please wait until the test message was sent.");
    event->ignore();
    return;
  }
  event->accept();
  // m_closing makes OnClosed fire only once, even when further close events arrive after the first
  // accepted one.
  if (m_closing) return;
  m_closing = true;
  if (OnClosed) OnClosed();
}

// ---------------------------------------------------------------------------
// Model and controls

void TfrmOptions::ShowModel() {
  const TOptionsModel& m = m_model;
  m_runAtLogon->setChecked(m.RunAtLogon);
  m_threshold->setText(ToQString(m.Threshold));
  m_purgeByAge->setChecked(m.PurgeByAge);
  // Both radios are set explicitly, because unchecking an auto-exclusive radio on its own does not
  // check its partner.
  m_purgeToday->setChecked(!m.PurgeByAge);
  m_purgeAge->setText(ToQString(m.PurgeAge));
  m_retry->setText(ToQString(m.RetryTime));
  m_syncData->setChecked(m.SyncData);
  m_checkUpdates->setChecked(m.CheckUpdates);

  m_showStatus->setChecked(m.ShowStatus);
  m_onTop->setChecked(m.StatusOnTop);
  m_autoHideOn->setChecked(m.AutoHideOn);
  m_autoHide->setText(ToQString(m.AutoHide));
  // toggled fires only on a change, so the enabled state is set here to match the box on every
  // ShowModel.
  m_autoHide->setEnabled(m.AutoHideOn);
  m_flash->setChecked(m.Flash);
  m_sortRecent->setChecked(m.SortRecent);
  m_showIP->setChecked(m.ShowAlertIP);
  m_sizeUnit->setCurrentIndex(m.SizeUnit);
  m_durationUnit->setCurrentIndex(m.DurationUnit);

  m_playSound->setChecked(m.PlaySound);
  m_email->Load(m.Email);
  m_smtpOnly->setChecked(m.SmtpOnly);
  m_desktopMail->setChecked(!m.SmtpOnly);

  m_appearance->Refresh();

  m_logLocation->setText(ToQString(m.LogLocation));
  m_logActivity->setChecked(m.LogActivity);
  m_logAlerts->setChecked(m.LogAlerts);
  m_logPerUser->setChecked(m.LogPerUser);
  // An out-of-range mode finds no button, and the buttons keep their current state.
  if (QAbstractButton* button = m_filterModes->button(m.FilterMode)) button->setChecked(true);
  m_filterList->Refresh();
  RefreshLists();
}

void TfrmOptions::ReadControls() {
  TOptionsModel& m = m_model;
  // Filter mode, sounds, folders and extensions are not read here, because their commands write
  // them into the model as soon as they happen.
  m.RunAtLogon = m_runAtLogon->isChecked();
  m.Threshold = FromQString(m_threshold->text());
  m.PurgeByAge = m_purgeByAge->isChecked();
  m.PurgeAge = FromQString(m_purgeAge->text());
  m.RetryTime = FromQString(m_retry->text().trimmed());
  m.SyncData = m_syncData->isChecked();
  m.CheckUpdates = m_checkUpdates->isChecked();

  m.ShowStatus = m_showStatus->isChecked();
  m.StatusOnTop = m_onTop->isChecked();
  m.AutoHideOn = m_autoHideOn->isChecked();
  m.AutoHide = FromQString(m_autoHide->text().trimmed());
  m.Flash = m_flash->isChecked();
  m.SortRecent = m_sortRecent->isChecked();
  m.ShowAlertIP = m_showIP->isChecked();
  m.SizeUnit = m_sizeUnit->currentIndex();
  m.DurationUnit = m_durationUnit->currentIndex();

  m.PlaySound = m_playSound->isChecked();
  m.Email = m_email->Form();
  m.SmtpOnly = m_smtpOnly->isChecked();

  m.LogLocation = FromQString(m_logLocation->text().trimmed());
  m.LogActivity = m_logActivity->isChecked();
  m.LogAlerts = m_logAlerts->isChecked();
  m.LogPerUser = m_logPerUser->isChecked();
}

void TfrmOptions::RefreshLists() {
  m_soundView->SetCount(m_model.Sounds().Count());
  m_folderView->SetCount(m_model.Folders().Count());
  m_extensionView->SetCount(m_model.Extensions().Count());
  for (TZuzView* view : {m_soundView, m_folderView, m_extensionView}) {
    // Files, folders and commands are shown whole; a long one scrolls.
    if (view->Count() > 0) view->AutoSizeColumn(1, 0, view->Count() - 1);
    TZuzColumn& second = *view->Columns().Column(1);
    second.Width = std::max(second.Width, kMinSecondColumn);
    view->ColumnsChanged();
    view->viewport()->update();
  }
}

int TfrmOptions::SelectedRow(const TZuzView* view) const {
  const int focused = view->Focused();
  // The focused row counts only when it lies inside the list and is selected; otherwise the result
  // is -1, which every command treats as nothing to do.
  return focused >= 0 && focused < view->Count() && view->IsSelected(focused) ? focused : -1;
}
