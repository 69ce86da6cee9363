/*
 * Builds the input wizard's dialog: the constructor creates every page's controls on a TAdvWizard
 * and records each page widget in m_sheets by its TInputPage value. Each step moves values one way
 * and back. ReadControls copies the controls into the TInputWizardPages model, the model's Next,
 * Back or Finish applies its checks, and WriteControls copies the model back into the controls.
 * Begin must be called before Execute, since it loads the model and fills the controls. Execute
 * then runs the dialog modally and remembers the chosen loader and folder however it closes.
 */
#include "ui/wizards/InputWizard.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "app/AdvApplications.h"
#include "app/InputChecks.h"
#include "app/Paths.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "classify/Aliases.h"
#include "classify/Profiles.h"
#include "core/AdvPaths.h"
#include "engine/Monitors.h"
#include "monitor/HitFilters.h"
#include "monitor/Inputs.h"
#include "monitor/MonitorFolders.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/ZuzMessages.h"
#include "ui/wizards/CategoriesFrame.h"
#include "ui/wizards/InputPreview.h"
#include "ui/wizards/LoaderDialog.h"

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// The inner page's own layout, below the wizard's header.
QVBoxLayout* PageLayout(TAdvTabSheet* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(20, 10, 20, 6);
  return layout;
}

}  // namespace

TwizInput::TwizInput(QWidget* parent, TVexaCommands& application, TPrompts& prompts)
    : QDialog(parent), m_application(application), m_prompts(prompts) {
  setWindowTitle(QStringLiteral("Input Wizard"));
  TMonitor& engine = application.Engine();
  // The lists the pages offer are gathered from the engine once, when the wizard is built; later
  // changes to the engine's loaders, profiles or departments are not seen by this dialog.
  TInputWizardPages::TChoices choices;
  choices.Formats = TInputWizardPages::FileFormats(engine.LoaderClasses());
  choices.Profiles = ProfileNames(engine.Profiles());
  choices.Departments = AliasNames(engine.Departments());
  // Ends in a delimiter so that the model can append "Loader.dll" to it in its error text.
  choices.LoaderFolder = IncludeTrailingDelimiter(application.Folders().Path("Loader"));
  choices.Maker = TVarnex::kMakerName;
  m_pages = std::make_unique<TInputWizardPages>(engine.Inputs(), engine.LoaderClasses(), prompts,
                                                std::move(choices));

  m_wizard = new TAdvWizard(this);
  m_wizard->SetFirstCaption(TInputWizardPages::Caption(TInputPage::Welcome));
  m_wizard->SetFirstText(TInputWizardPages::Text(TInputPage::Welcome));
  m_wizard->SetLastCaption(TInputWizardPages::Caption(TInputPage::Completing));
  m_wizard->SetLastText(TInputWizardPages::Text(TInputPage::Completing));
  // One slot per page value up to Completing, so Sheet() can index by the page; the welcome and
  // completing slots are the wizard's own first and last pages, and the builders below fill the
  // rest.
  m_sheets.assign(size_t(TInputPage::Completing) + 1, nullptr);
  m_sheets[size_t(TInputPage::Welcome)] = m_wizard->FirstPage();
  m_sheets[size_t(TInputPage::Completing)] = m_wizard->LastPage();
  BuildFolderPage();
  BuildAdvancedPage();
  BuildFiltersPage();
  BuildAdditionalPage();
  // Each list works on one of the model's category frames, so the ticks made in it reach the
  // filter the model stores.
  m_protocolList = BuildCategoryPage(TInputPage::Protocols, m_pages->Protocols());
  m_profileList = BuildCategoryPage(TInputPage::Profiles, m_pages->Profiles());
  m_departmentList = BuildCategoryPage(TInputPage::Departments, m_pages->Departments());
  BuildLastPage();

  // Every move goes through the rules; the control only shows the page.
  for (TAdvTabSheet* sheet : m_sheets) {
    if (sheet == m_wizard->FirstPage() || sheet == m_wizard->LastPage()) continue;
    sheet->OnNextClick = [this](TAdvTabSheet*) { Navigate(true); };
    sheet->OnBackClick = [this](TAdvTabSheet*) { Navigate(false); };
  }
  // The first page only moves forward and the last only back or to Finish, so they get just those
  // hooks.
  m_wizard->OnFirstNextClick = [this](TAdvTabSheet*) { Navigate(true); };
  m_wizard->OnLastBackClick = [this](TAdvTabSheet*) { Navigate(false); };
  m_wizard->OnFinishClick = [this](TAdvWizard*) { Finish(); };
}

TwizInput::~TwizInput() = default;

// No range check: `page` must be a value m_sheets was sized for.
TAdvTabSheet* TwizInput::Sheet(TInputPage page) const {
  return m_sheets[size_t(page)];
}

// --- Pages -------------------------------------------------------------------

void TwizInput::BuildFolderPage() {
  TAdvTabSheet* page = m_wizard->AddPage("Folder", TInputWizardPages::Caption(TInputPage::Folder),
                                         TInputWizardPages::Text(TInputPage::Folder));
  m_sheets[size_t(TInputPage::Folder)] = page;
  auto* form = new QFormLayout();
  auto* folderRow = new QHBoxLayout();
  m_folder = new QLineEdit(page);
  auto* browse = new QPushButton(QStringLiteral("Browse"), page);
  folderRow->addWidget(m_folder, 1);
  folderRow->addWidget(browse);
  // A row that is a layout gets no buddy from the form: the label is made
  // here so that its mnemonic reaches the field.
  auto* folderLabel = new QLabel(QStringLiteral("&Folder"), page);
  folderLabel->setBuddy(m_folder);
  form->addRow(folderLabel, folderRow);
  m_mask = new QComboBox(page);
  m_mask->setEditable(true);
  // Common masks offered as a start; the box is editable, so any other mask can be typed.
  for (const char* mask : {"*", "*.log", "*.wsl", "W3*.log", "access.log*", "access*"})
    m_mask->addItem(QString::fromLatin1(mask));
  form->addRow(QStringLiteral("File &mask"), m_mask);
  auto* formatRow = new QHBoxLayout();
  m_formats = new QComboBox(page);
  m_formats->setMaxVisibleItems(20);
  for (const std::string& name : m_pages->Choices().Formats) m_formats->addItem(Q(name));
  m_properties = new QPushButton(QStringLiteral("Properties"), page);
  formatRow->addWidget(m_formats, 1);
  formatRow->addWidget(m_properties);
  auto* formatsLabel = new QLabel(QStringLiteral("F&ormats"), page);
  formatsLabel->setBuddy(m_formats);
  form->addRow(formatsLabel, formatRow);
  m_recurse = new QCheckBox(QStringLiteral("&Search through subfolders."), page);
  auto* layout = PageLayout(page);
  layout->addLayout(form);
  layout->addWidget(m_recurse);
  layout->addStretch(1);

  // A cancelled picker returns no value and leaves the field as it was; a chosen folder gets a
  // trailing delimiter, as the model's folder names carry one.
  connect(browse, &QPushButton::clicked, this, [this] {
    if (std::optional<std::string> folder =
            m_prompts.PickFolder("Browse", m_folder->text().toStdString()))
      m_folder->setText(Q(IncludeTrailingDelimiter(*folder)));
  });
  // While WriteControls sets the format text, m_filling drops this signal, so the model is not
  // told of a format it already holds. A choice made by the user goes to SetFormat, which may
  // replace the loader. The Properties button then follows whether that loader has an editor.
  connect(m_formats, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    if (m_filling) return;
    m_pages->SetFormat(name.toStdString());
    m_properties->setEnabled(m_pages->HasLoaderProperties());
  });
  connect(m_properties, &QPushButton::clicked, this, [this] { EditLoaderProperties(); });
}

void TwizInput::BuildAdvancedPage() {
  TAdvTabSheet* page =
      m_wizard->AddPage("Advanced", TInputWizardPages::Caption(TInputPage::Advanced),
                        TInputWizardPages::Text(TInputPage::Advanced));
  m_sheets[size_t(TInputPage::Advanced)] = page;
  auto* layout = PageLayout(page);
  auto* row = new QHBoxLayout();
  // Holds seconds as text; the model parses and checks it only when Next leaves this page.
  m_interval = new QLineEdit(page);
  m_interval->setMaximumWidth(70);
  row->addWidget(new QLabel(QStringLiteral("Check logs every"), page));
  row->addWidget(m_interval);
  row->addWidget(new QLabel(QStringLiteral("seconds (accurate to the millisecond)."), page));
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(
      ZuzNote("The default interval is suitable for most environments.\n"
              "It is safe to continue without making any changes.",
              page));
  layout->addWidget(
      ZuzNote("Make this time interval longer if you want to reduce the CPU "
              "utilization of Vexa or if your log files are written to sporadically."
              "  For example, Microsoft Proxy Server usually updates every five "
              "minutes.",
              page));
  m_ignore = new QCheckBox(QStringLiteral("Ignore all log file format issues."), page);
  layout->addWidget(m_ignore);
  layout->addWidget(
      ZuzNote("Any issues caused by the log file format will be ignored. You will "
              "still be notified of issues related to log file availability.",
              page));
  m_ignoreModified = new QCheckBox(QStringLiteral("Ignore log file modified timestamp"), page);
  layout->addWidget(m_ignoreModified);
  layout->addWidget(
      ZuzNote("Use this option if your log file's modified timestamp is inaccurate or "
              "infrequently updated.",
              page));
  layout->addStretch(1);
}

void TwizInput::BuildFiltersPage() {
  TAdvTabSheet* page = m_wizard->AddPage("Filters", TInputWizardPages::Caption(TInputPage::Filters),
                                         TInputWizardPages::Text(TInputPage::Filters));
  m_sheets[size_t(TInputPage::Filters)] = page;
  auto* layout = PageLayout(page);
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(QStringLiteral("Do you want to further filter your log files?"), page));
  // Neither button is checked here; WriteControls checks one from the model's FilterYes.
  m_no = new QRadioButton(QStringLiteral("&No"), page);
  m_yes = new QRadioButton(QStringLiteral("&Yes"), page);
  row->addWidget(m_no);
  row->addWidget(m_yes);
  row->addStretch(1);
  layout->addLayout(row);
  m_includeFailed = new QCheckBox(QStringLiteral("Include failed &hits"), page);
  layout->addWidget(m_includeFailed);
  layout->addWidget(
      ZuzNote("Failed hits are requests that failed to generate a successful response. "
              "This can include requests that were incorrectly written.  For example: "
              "www.exmaple.com instead of www.example.com",
              page));
  m_resolve = new QCheckBox(QStringLiteral("Resolve &IPs"), page);
  layout->addWidget(m_resolve);
  layout->addWidget(
      ZuzNote("Automatically resolve User and Site IPs into their meaningful names.  "
              "Please note that some IPs will not always resolve.  Note also that "
              "resolving IP addresses can be slow.",
              page));
  layout->addStretch(1);
}

void TwizInput::BuildAdditionalPage() {
  TAdvTabSheet* page = m_wizard->AddPage("AdditionalFilters",
                                         TInputWizardPages::Caption(TInputPage::AdditionalFilters),
                                         TInputWizardPages::Text(TInputPage::AdditionalFilters));
  m_sheets[size_t(TInputPage::AdditionalFilters)] = page;
  auto* layout = PageLayout(page);
  // Each option is a check box followed by its note, in the order the calls below make them.
  const auto add = [&](const char* caption, const char* note) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), page);
    layout->addWidget(box);
    layout->addWidget(ZuzNote(note, page));
    return box;
  };
  m_byProtocols = add("Filter by Protocols",
                      "If your log files contain information about more than one protocol, this "
                      "option enables you to ignore specific protocols.");
  m_byProfiles = add("Filter by Profiles",
                     "Filtering your inputs by profiles enables you to ignore information "
                     "belonging to specific categories (such as advertising).");
  m_byDepartments =
      add("Filter by Departments",
          "Filtering your inputs by departments enables you to ignore specific "
          "groups of users. You first need to configure your departments in Aliases.");
  layout->addStretch(1);
}

// `names` is indexed by the page's enum value; the calls here pass only Protocols, Profiles and
// Departments, so only those slots hold names.
TfmeCategories* TwizInput::BuildCategoryPage(TInputPage which, TCategorySelection& frame) {
  const char* names[] = {"", "", "", "", "", "Protocols", "Profiles", "Departments"};
  TAdvTabSheet* page = m_wizard->AddPage(names[size_t(which)], TInputWizardPages::Caption(which),
                                         TInputWizardPages::Text(which));
  m_sheets[size_t(which)] = page;
  auto* list = new TfmeCategories(frame, m_application.Engine().Settings(), page);
  PageLayout(page)->addWidget(list, 1);
  return list;
}

void TwizInput::BuildLastPage() {
  // The completing page's own controls go between its text and its footer.
  auto* texts = static_cast<QBoxLayout*>(m_wizard->LastPage()->layout()->itemAt(1)->layout());
  m_enabled = new QCheckBox(QStringLiteral("Input is enabled."), m_wizard->LastPage());
  m_summary = new THTMLLabel(m_wizard->LastPage());
  m_summary->SetWordWrap(true);
  // The first hits the folder makes with the chosen loader, or its error.
  m_preview = new QTreeWidget(m_wizard->LastPage());
  m_preview->setObjectName(QStringLiteral("Preview"));
  m_preview->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("User"),
                              QStringLiteral("Site"), QStringLiteral("Category")});
  m_preview->setRootIsDecorated(false);
  // The wizard's width is fixed and narrow: every column is as wide as its
  // longest text, so nothing is cut short, and the list scrolls sideways.
  // The time, user and site, which tell at a glance whether the format is
  // the right one, come first; the category after them.
  QHeaderView* header = m_preview->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_preview->setMinimumHeight(150);
  // Starts empty; ShowPreview sets its text and hides it when there is nothing to say.
  m_previewError = ZuzNote("", m_wizard->LastPage());
  texts->insertWidget(2, m_enabled);
  texts->insertWidget(3, m_summary);
  // Stretch 1 lets the preview take whatever height the page leaves.
  texts->insertWidget(4, m_preview, 1);
  texts->insertWidget(5, m_previewError);
}

void TwizInput::ShowPreview() {
  const TInputWizardPages& p = *m_pages;
  // Previews the copy's loader, so a format chosen or edited on earlier pages is what is read. An
  // empty mask becomes the default one, as it does when Finish writes the folder.
  const TInputPreview preview = PreviewInput(
      p.Input().Loader(), TInputChecks::InputFolderPath(p.Folder),
      p.Mask.empty() ? TInputChecks::kDefaultMask : p.Mask, p.Recurse, m_application.Engine());
  // Cleared first, since ShowPreview runs on every arrival at the completing page.
  m_preview->clear();
  for (const TPreviewRow& row : preview.Rows) {
    auto* item =
        new QTreeWidgetItem(m_preview, {Q(row.Time), Q(row.User), Q(row.Site), Q(row.Category)});
    // A long user or site may lie past the edge until scrolled to.
    item->setToolTip(1, Q(row.User));
    item->setToolTip(2, Q(row.Site));
  }
  std::string note = preview.Error;
  // With no error and no rows, a note still says why the list is empty.
  if (note.empty() && preview.Rows.empty()) note = "The folder holds no lines to read yet.";
  m_previewError->setText(Q(note));
  m_previewError->setVisible(!note.empty());
}

// --- Binding -----------------------------------------------------------------

void TwizInput::ReadControls() {
  // Copies every control into the model's fields as typed; normalising the folder and mask is left
  // to the model.
  TInputWizardPages& p = *m_pages;
  p.Folder = m_folder->text().toStdString();
  p.Mask = m_mask->currentText().toStdString();
  p.Recurse = m_recurse->isChecked();
  p.Interval = m_interval->text().toStdString();
  p.Ignore = m_ignore->isChecked();
  p.IgnoreModifiedTime = m_ignoreModified->isChecked();
  p.FilterYes = m_yes->isChecked();
  p.IncludeFailed = m_includeFailed->isChecked();
  p.Resolve = m_resolve->isChecked();
  p.ByProtocols = m_byProtocols->isChecked();
  p.ByProfiles = m_byProfiles->isChecked();
  p.ByDepartments = m_byDepartments->isChecked();
  p.Enabled = m_enabled->isChecked();
}

void TwizInput::WriteControls() {
  const TInputWizardPages& p = *m_pages;
  // m_filling covers only the format box, whose change signal is the one here wired to the model.
  m_filling = true;
  m_folder->setText(Q(p.Folder));
  m_mask->setCurrentText(Q(p.Mask));
  m_recurse->setChecked(p.Recurse);
  m_formats->setCurrentText(Q(p.Format()));
  // Set here because the format box's change signal is ignored while filling.
  m_properties->setEnabled(p.HasLoaderProperties());
  m_filling = false;
  m_interval->setText(Q(p.Interval));
  m_ignore->setChecked(p.Ignore);
  m_ignoreModified->setChecked(p.IgnoreModifiedTime);
  (p.FilterYes ? m_yes : m_no)->setChecked(true);
  m_includeFailed->setChecked(p.IncludeFailed);
  m_resolve->setChecked(p.Resolve);
  m_byProtocols->setChecked(p.ByProtocols);
  m_byProfiles->setChecked(p.ByProfiles);
  m_byDepartments->setChecked(p.ByDepartments);
  m_enabled->setChecked(p.Enabled);
  // The category lists redraw from the model's frames, which Begin may have reloaded.
  for (TfmeCategories* list : {m_protocolList, m_profileList, m_departmentList}) list->ShowFilter();
  m_summary->SetCaption(p.Summary());
}

void TwizInput::Navigate(bool forward) {
  // Reads first so the model's checks see what was typed. When a check refuses, the move returns
  // before WriteControls and the page keeps the user's entries.
  ReadControls();
  if (!(forward ? m_pages->Next() : m_pages->Back())) return;
  WriteControls();
  // The preview is rebuilt on every arrival at the completing page from the folder and loader as
  // they are then; it reads up to 30 hits on the main thread before the page shows.
  if (m_pages->Page() == TInputPage::Completing) ShowPreview();
  m_wizard->ShowPage(Sheet(m_pages->Page()));
}

void TwizInput::EditLoaderProperties() {
  // The dialog edits a copy of the loader; the model assigns it back only when Execute returns
  // true, so a cancelled dialog leaves the loader as it was.
  m_pages->EditLoader([this](TLoader& copy) {
    TdlgLoader dialog(m_application, this);
    return dialog.Execute(copy, m_application.Engine().LoaderClasses());
  });
}

void TwizInput::Finish() {
  // Read once more because the completing page's Enabled box is not read by any move.
  ReadControls();
  m_pages->Finish();
  // Accepting is what makes Execute return true.
  accept();
}

// --- Run ---------------------------------------------------------------------

void TwizInput::Begin(const TMonitorFolder* editing) {
  TSettings& settings = m_application.Settings();
  std::string last = m_application.Folders().Path("Logs");
  // A delimiter is added only to a path that exists, so an empty one stays empty for the model.
  if (!last.empty()) last = IncludeTrailingDelimiter(last);
  // For a new input the model uses this folder and loader setting; when editing, the input's own
  // folder and loader come first.
  m_pages->Begin(editing, last, settings.Loader());
  WriteControls();
  m_wizard->ShowFirstPage();
}

bool TwizInput::Execute() {
  // exec blocks until the dialog closes; only Finish accepts it, so any other close gives false.
  const bool finished = exec() == QDialog::Accepted;
  Remember();
  return finished;
}

void TwizInput::Remember() {
  // Reads the controls again so a cancelled run still remembers what was on screen; empty values
  // leave the stored ones alone, and the folder is stored as typed.
  ReadControls();
  if (!m_pages->Format().empty()) m_application.Settings().SetLoader(m_pages->Format());
  if (!m_pages->Folder.empty()) m_application.Folders().SetPath("Logs", m_pages->Folder);
}
