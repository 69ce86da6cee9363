// The pages of the options dialog and the commands of their lists.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include "alerts/EngineSettings.h"
#include "alerts/Extensions.h"
#include "app/Paths.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "ui/options/EmailSettingsFrame.h"
#include "ui/options/ExtensionDialog.h"
#include "ui/options/OptionsWindow.h"
#include "ui/options/SelectFrame.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"
#include "ui/widgets/ZuzMessages.h"
#include "ui/widgets/ZuzView.h"

namespace {

// Shown beside each time field to give the order of its three parts; the parts themselves are
// split by the model's time separator.
constexpr const char* kTimeNote = "(Hours:Minutes:Seconds)";

// Fills %1 in a Latin-1 format with TOptionsModel::kProductName, so the page texts follow that one
// constant.
QString Product(const char* format) {
  return QString::fromLatin1(format).arg(QString::fromLatin1(TOptionsModel::kProductName));
}

// A time field: hours (up to six digits), minutes and seconds.
QLineEdit* TimeField(const std::string& separator, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  // The separator is escaped before it goes into the pattern, so that a separator such as "."
  // matches itself and not any character. With ":" the text needs exactly two separators, with up
  // to six, two and two digits around them. For example "120:05:30" is acceptable, while
  // "1234567:00:00" never is, and each group may be left empty.
  const QString sep = QRegularExpression::escape(ToQString(separator));
  field->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("^\\d{0,6}%1\\d{0,2}%1\\d{0,2}$").arg(sep)), field));
  field->setMaximumWidth(110);
  return field;
}

// Lays the widgets out from left to right in the given order; the trailing stretch takes the spare
// width so they stay packed at the left.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* widget : widgets) row->addWidget(widget);
  row->addStretch(1);
  return row;
}

// Installs a vertical layout on the page aligned to the top, so a page with few controls keeps
// them together at the top instead of spread over its height.
QVBoxLayout* PageLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setAlignment(Qt::AlignTop);
  return layout;
}

}  // namespace

// Builds the two-column list used by the Sound, Locations and Extensions pages. Rows are filled
// through the OnData callback that each page sets, and RefreshLists gives the row count through
// SetCount.
TZuzView* TfrmOptions::MakeList(QWidget* parent, const char* first, const char* second,
                                int firstWidth) {
  auto* view = new TZuzView(parent);
  view->Columns().AddColumn(first, "", firstWidth);
  // The second column starts at kMinSecondColumn; RefreshLists widens it to fit the longest entry
  // but never narrows it below that.
  view->Columns().AddColumn(second, "", kMinSecondColumn);
  view->Columns().Footer = false;
  // Called after the columns and footer are set, so the view takes the new columns into account.
  view->ColumnsChanged();
  view->SetScrollStyle(TZuzScrollStyle::Both);
  // Keeping a row selected gives the page buttons a row to act on; SelectedRow still checks, since
  // an empty list has no row.
  view->SetAlwaysSelected(true);
  return view;
}

// ---------------------------------------------------------------------------
// General and Display

QWidget* TfrmOptions::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* layout = PageLayout(page);
  m_runAtLogon = new QCheckBox(QStringLiteral("Launch %1 on startup.")
                                   .arg(QString::fromLatin1(TOptionsModel::kFullProductName)),
                               page);
  layout->addWidget(m_runAtLogon);
  layout->addWidget(
      ZuzNote(QStringLiteral("Checking this box will mean that %1 will run every time "
                             "you log in to your computer.")
                  .arg(QString::fromLatin1(TOptionsModel::kFullProductName)),
              page));
  // Read once and shared by both time fields on this page, so their validators use the same
  // separator.
  const std::string& separator = m_model.TimeSeparator();
  m_threshold = TimeField(separator, page);
  layout->addLayout(Row({new QLabel(QStringLiteral("User Session Threshold:"), page), m_threshold,
                         new QLabel(QString::fromLatin1(kTimeNote), page)}));
  layout->addWidget(ZuzNote(
      QStringLiteral("The threshold is the amount of time that can be between two hits and still "
                     "have them belong to the same browsing session."),
      page));
  // The two purge radios share the page as parent, so Qt's auto-exclusivity keeps only one of them
  // checked.
  m_purgeByAge = new QRadioButton(QStringLiteral("Purge data older than"), page);
  m_purgeAge = TimeField(separator, page);
  m_purgeToday = new QRadioButton(QStringLiteral("Today"), page);
  layout->addLayout(
      Row({m_purgeByAge, m_purgeAge, new QLabel(QString::fromLatin1(kTimeNote), page)}));
  layout->addWidget(m_purgeToday);
  m_retry = new QLineEdit(page);
  // Retry takes whole seconds from 0 to 999999. ReadControls trims the text before handing it to
  // the model, and an empty field can still reach Apply.
  m_retry->setValidator(new QIntValidator(0, 999999, m_retry));
  m_retry->setMaximumWidth(70);
  layout->addLayout(Row({new QLabel(QStringLiteral("Retry failed inputs for up to "), page),
                         m_retry, new QLabel(QStringLiteral("seconds."), page)}));
  m_syncData = new QCheckBox(
      QStringLiteral("Keep Profiles and Aliases synchronized between Varnex applications."), page);
  m_checkUpdates = new QCheckBox(Product("Check the web for product updates when %1 starts"), page);
  layout->addWidget(m_syncData);
  layout->addWidget(m_checkUpdates);
  return page;
}

QWidget* TfrmOptions::BuildDisplayPage() {
  auto* page = new QWidget;
  auto* layout = PageLayout(page);
  m_showStatus = new QCheckBox(Product("Popup %1 Status when an alert is triggered."), page);
  m_onTop = new QCheckBox(Product("Display %1 Status on top."), page);
  m_autoHideOn = new QCheckBox(Product("Automatically hide %1 Status after"), page);
  m_autoHide = new QLineEdit(page);
  m_autoHide->setMaximumWidth(70);
  m_flash = new QCheckBox(QStringLiteral("Flash when there are unseen alerts."), page);
  m_sortRecent = new QCheckBox(Product("Sort users by most recently active in %1 Status."), page);
  m_showIP = new QCheckBox(QStringLiteral("Show IP address of user."), page);
  m_sizeUnit = new QComboBox(page);
  // Combo indexes are the unit numbers themselves, so ShowModel and ReadControls move SizeUnit and
  // DurationUnit straight to and from currentIndex; the items must stay in unit order starting at
  // 0.
  for (uint8_t unit = 0; unit < kSizeUnitCount; ++unit)
    m_sizeUnit->addItem(ToQString(SizeUnitLongName(unit)));
  m_durationUnit = new QComboBox(page);
  for (uint8_t unit = 0; unit < kDurationUnitCount; ++unit)
    m_durationUnit->addItem(ToQString(DurationUnitLongName(unit)));
  layout->addWidget(m_showStatus);
  layout->addWidget(m_onTop);
  layout->addLayout(Row({m_autoHideOn, m_autoHide, new QLabel(QStringLiteral("seconds."), page)}));
  layout->addWidget(m_flash);
  layout->addWidget(m_sortRecent);
  layout->addWidget(m_showIP);
  auto* units = new QFormLayout;
  // Keeps the two combos at their natural width instead of stretching them across the page.
  units->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  units->addRow(QStringLiteral("Units used to display Size:"), m_sizeUnit);
  units->addRow(QStringLiteral("Units used to display Elapsed:"), m_durationUnit);
  layout->addLayout(units);
  // Enables the seconds field only while the box is checked; ShowModel sets the starting state
  // itself.
  connect(m_autoHideOn, &QCheckBox::toggled, m_autoHide, &QWidget::setEnabled);
  return page;
}

// ---------------------------------------------------------------------------
// Sound and Locations

QWidget* TfrmOptions::BuildSoundPage() {
  auto* page = new QWidget;
  auto* layout = PageLayout(page);
  m_playSound = new QCheckBox(QStringLiteral("Play a sound when an alert is triggered."), page);
  m_soundView = MakeList(page, "Sound", "File", 170);
  // The view calls this for each row it draws. The bounds check leaves the row blank when the
  // view's count and the model's list disagree.
  m_soundView->OnData = [this](int index, TZuzItem& item) {
    const TAdvStringMatch& sounds = m_model.Sounds();
    if (index < 0 || index >= sounds.Count()) return;
    item.SetCaption(0, MarkupEscape(sounds.GetKey(index)));
    item.SetCaption(1, MarkupEscape(sounds.GetValue(index)));
  };
  // A double-click does the same as Modify; the row argument is ignored and the command acts on
  // the selected row.
  m_soundView->OnDblClick = [this](int) { ModifySound(); };
  auto* modify = new QPushButton(QStringLiteral("&Modify ..."), page);
  auto* test = new QPushButton(QStringLiteral("&Test"), page);
  connect(modify, &QPushButton::clicked, this, [this] { ModifySound(); });
  connect(test, &QPushButton::clicked, this, [this] { TestSound(); });
  layout->addWidget(m_playSound);
  layout->addWidget(m_soundView, 1);
  layout->addLayout(Row({modify, test}));
  return page;
}

void TfrmOptions::ModifySound() {
  const int row = SelectedRow(m_soundView);
  if (row < 0) return;
  // The name keys both the picker's title and SoundFileInEffect, so the picker opens at the file
  // the model reports in effect for that sound.
  const std::string name = m_model.Sounds().GetKey(row);
  const auto file =
      m_prompts.PickFileToOpen("Select for " + name + " ...", m_model.SoundFileInEffect(name),
                               "Wave Sound Files (*.wav);;All Files (*)");
  // A cancelled picker leaves the model as it was. Otherwise the path is stored by row, and
  // RefreshLists redraws the list and widens the File column for a longer path.
  if (!file) return;
  m_model.Sounds().SetValue(row, *file);
  RefreshLists();
}

void TfrmOptions::TestSound() {
  const int row = SelectedRow(m_soundView);
  if (row < 0) return;
  const std::string file = m_model.SoundFileInEffect(m_model.Sounds().GetKey(row));
  // Nothing plays for an empty path or when PlaySound has been cleared; tests may replace the
  // player.
  if (!file.empty() && PlaySound) PlaySound(file);
}

QWidget* TfrmOptions::BuildLocationsPage() {
  auto* page = new QWidget;
  auto* layout = PageLayout(page);
  // One 16-pixel folder icon sits at index 0, the Image that every row sets. The window holds the
  // list and lends it to the view by pointer.
  m_folderImages = std::make_unique<TZuzImageList>(QSize(16, 16));
  m_folderImages->Add(style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
  m_folderView = MakeList(page, "Name", "Folder", 120);
  m_folderView->SetImages(m_folderImages.get());
  m_folderView->OnData = [this](int index, TZuzItem& item) {
    const TPaths& folders = m_model.Folders();
    if (index < 0 || index >= folders.Count()) return;
    item.SetCaption(0, MarkupEscape(folders.GetKey(index)));
    item.SetCaption(1, MarkupEscape(folders.GetValue(index)));
    item.Image = 0;
  };
  m_folderView->OnDblClick = [this](int) { ModifyFolder(); };
  auto* modify = new QPushButton(QStringLiteral("&Modify ..."), page);
  connect(modify, &QPushButton::clicked, this, [this] { ModifyFolder(); });
  layout->addWidget(m_folderView, 1);
  layout->addLayout(Row({modify}));
  return page;
}

void TfrmOptions::ModifyFolder() {
  const int row = SelectedRow(m_folderView);
  if (row < 0) return;
  TPaths& folders = m_model.Folders();
  const std::string name = folders.GetKey(row);
  // The window is disabled while the folder picker is open, so it takes no input until a choice is
  // made. It is enabled again before the result is checked, so a cancel also restores it.
  setEnabled(false);
  const auto folder = m_prompts.PickFolder("Browse for Folder", folders.GetValue(row));
  setEnabled(true);
  // Cancel leaves the folder as it was; a chosen path is stored by name through SetPath rather
  // than by row.
  if (!folder) return;
  folders.SetPath(name, *folder);  // with a trailing delimiter
  RefreshLists();
}

// ---------------------------------------------------------------------------
// Email and Extensions

QWidget* TfrmOptions::BuildEmailPage() {
  auto* page = new QWidget;
  auto* layout = PageLayout(page);
  // The frame gets the prompts for its own dialogs; closeEvent asks it whether a test message is
  // still being sent.
  m_email = new TfmeEmailSettings(m_prompts, page);
  // These two radios are the only ones on this page, so auto-exclusivity pairs them; only SmtpOnly
  // is read back, and the other is its complement.
  m_smtpOnly = new QRadioButton(QStringLiteral("Use SMTP for all emails."), page);
  m_desktopMail = new QRadioButton(QStringLiteral("Use MAPI for interactive emails."), page);
  m_desktopMail->setToolTip(
      QStringLiteral("Messages you send from a window open in the desktop's mail program."));
  layout->addWidget(m_email);
  layout->addWidget(m_smtpOnly);
  layout->addWidget(m_desktopMail);
  return page;
}

QWidget* TfrmOptions::BuildExtensionsPage() {
  auto* page = new QWidget;
  auto* layout = PageLayout(page);
  m_extensionView = MakeList(page, "Description", "Command", 170);
  m_extensionView->OnData = [this](int index, TZuzItem& item) {
    const TVexaExtensions& extensions = m_model.Extensions();
    if (index < 0 || index >= extensions.Count()) return;
    const TVexaExtension* extension = extensions.Extension(index);
    item.SetCaption(0, MarkupEscape(extension->Name()));
    // Only executable extensions have a command; for any other kind the second column stays empty.
    if (const auto* executable = AdvCast<TExecutableExtension>(extension))
      item.SetCaption(1, MarkupEscape(executable->Command()));
    // Odd rows (1, 3, 5 and so on) get the pale colour, which stripes the list.
    if (index % 2) item.Background = ZuzColour(ZuzLook().Colours.Pale);
  };
  m_extensionView->OnDblClick = [this](int) { EditExtension(); };
  auto* add = new QPushButton(QStringLiteral("&Add ..."), page);
  auto* edit = new QPushButton(QStringLiteral("&Edit ..."), page);
  auto* remove = new QPushButton(QStringLiteral("&Delete"), page);
  connect(add, &QPushButton::clicked, this, [this] { AddExtension(); });
  connect(edit, &QPushButton::clicked, this, [this] { EditExtension(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteExtension(); });
  layout->addWidget(m_extensionView, 1);
  layout->addLayout(Row({add, edit, remove}));
  return page;
}

void TfrmOptions::AddExtension() {
  // The dialog lives on the stack, so its extension is cloned into the model before the method
  // returns; a dialog that does not succeed adds nothing.
  TdlgExtension dialog(m_prompts, this);
  if (!dialog.ExecuteAdd()) return;
  m_model.Extensions().Add(dialog.Extension().Clone());
  RefreshLists();
}

void TfrmOptions::EditExtension() {
  const int row = SelectedRow(m_extensionView);
  if (row < 0) return;
  // Only executable extensions can be edited; for any other kind the command returns without
  // opening the dialog.
  auto* extension = AdvCast<TExecutableExtension>(m_model.Extensions().Extension(row));
  if (!extension) return;
  TdlgExtension dialog(m_prompts, this);
  if (!dialog.ExecuteEdit(*extension)) return;
  // The dialog works on its own copy, and the model's extension is overwritten through Assign only
  // when the dialog succeeds, so cancelling changes nothing.
  extension->Assign(dialog.Extension());
  RefreshLists();
}

void TfrmOptions::DeleteExtension() {
  const int row = SelectedRow(m_extensionView);
  if (row < 0) return;
  // Removes the row at once, without asking first; RefreshLists then lowers the view's count.
  m_model.Extensions().DeleteByIndex(row);
  RefreshLists();
}

// ---------------------------------------------------------------------------
// Tracking Log

QWidget* TfrmOptions::BuildTrackingLogPage() {
  auto* page = new QWidget;
  auto* layout = PageLayout(page);
  m_logLocation = new QLineEdit(page);
  auto* browse = new QPushButton(QStringLiteral("&Browse..."), page);
  auto* location = new QGroupBox(QStringLiteral("Log location"), page);
  auto* locationRow = new QHBoxLayout(location);
  locationRow->addWidget(m_logLocation, 1);
  locationRow->addWidget(browse);
  m_logActivity = new QCheckBox(QStringLiteral("Log Activity"), page);
  m_logAlerts = new QCheckBox(QStringLiteral("Log Alerts"), page);
  m_logPerUser = new QCheckBox(QStringLiteral("Create logs per user"), page);
  // Button ids 0 to 2 are the filter modes handed to the model. The group is exclusive, so only
  // one mode is checked at a time.
  m_filterModes = new QButtonGroup(page);
  const char* modes[] = {"No filter", "Filter by User", "Filter by Department"};
  auto* modeRow = new QHBoxLayout;
  for (int mode = 0; mode < 3; ++mode) {
    auto* button = new QRadioButton(QString::fromLatin1(modes[mode]), page);
    m_filterModes->addButton(button, mode);
    modeRow->addWidget(button);
  }
  modeRow->addStretch(1);
  // The select frame works on m_model.Filter and is refreshed after each change of mode.
  m_filterList = new TfmeSelect(m_model.Filter, m_app.Settings(), page);
  layout->addWidget(location);
  layout->addWidget(m_logActivity);
  layout->addWidget(m_logAlerts);
  layout->addWidget(m_logPerUser);
  layout->addLayout(modeRow);
  layout->addWidget(m_filterList, 1);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseLogLocation(); });
  // idClicked fires on clicks and not on setChecked, so ShowModel's checking of a button does not
  // feed back into the model.
  connect(m_filterModes, &QButtonGroup::idClicked, this,
          [this](int mode) { ChooseFilterMode(mode); });
  return page;
}

void TfrmOptions::BrowseLogLocation() {
  // The picker starts at the text in the edit, not at the model's value, so a path typed but not
  // yet stored is the starting point. The choice goes only into the edit and reaches the model in
  // ReadControls.
  const auto folder =
      m_prompts.PickFolder("Select Log Location", FromQString(m_logLocation->text()));
  if (folder) m_logLocation->setText(ToQString(*folder));
}

void TfrmOptions::ChooseFilterMode(int mode) {
  // Checking the button here lets callers pick a mode without a click. The model is told next, and
  // then the list redraws for the new mode.
  if (QAbstractButton* button = m_filterModes->button(mode)) button->setChecked(true);
  m_model.SetFilterMode(mode);
  m_filterList->Refresh();
}
