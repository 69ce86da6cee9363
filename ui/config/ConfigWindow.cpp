/*
 * Builds and runs the configuration window. The constructor makes the menus and the splitter body,
 * registers the four views with their factories, and then restores the side bar, the position and
 * the list layouts from the settings. Docks are made lazily through CreateDock, which hands each
 * new dock the shared guides and command images and wires its callbacks back to the window.
 * m_current indexes m_views and stays -1 until a view is shown; CurrentDock, RunOnView and File >
 * Open/Save all act through it. The layout is stored once, either from closeEvent or from the
 * destructor, and m_stored tells which.
 */
#include "ui/config/ConfigWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>

#include "app/Settings.h"
#include "app/SettingsViews.h"
#include "app/VexaCommands.h"
#include "core/AdvAscii.h"
#include "core/ProductInfo.h"
#include "ui/config/AliasesView.h"
#include "ui/config/ConfigImages.h"
#include "ui/config/Docks.h"
#include "ui/config/Guides.h"
#include "ui/config/InputsView.h"
#include "ui/config/ProfilesView.h"
#include "ui/config/TriggersView.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"
#include "ui/widgets/ZuzSideBar.h"
#include "ui/widgets/ZuzWindowLayout.h"

namespace {

// The views whose list layouts the window restores and stores.
constexpr const char* kListViews[] = {"Inputs", "Triggers", "Profiles"};

}  // namespace

// Both image lists read devicePixelRatioF once, here, so they are drawn for the ratio the window
// has when it is built.
TfrmConfiguration::TfrmConfiguration(TVexaCommands& application, TPrompts& prompts,
                                     const std::string& guidesFile, QWidget* parent)
    : QMainWindow(parent),
      m_app(application),
      m_prompts(prompts),
      m_guides(AdvNew<TGuides>()),
      m_viewImages(MakeViewImages(devicePixelRatioF())),
      m_commandImages(MakeCommandImages(devicePixelRatioF())) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setFont(ZuzFont());
  RegisterGuideClasses();
  // A guide file that cannot be read only costs the guides.
  LoadGuidesFile(*m_guides, guidesFile);
  // Both builders must run before RegisterView and ToggleSidebar. Those use m_viewsMenu,
  // m_viewsSeparator, m_viewGroup and m_sidebarAction from BuildMenus, and m_sideBar from
  // BuildBody.
  BuildMenus();
  BuildBody();
  auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
  connect(refresh, &QShortcut::activated, this, [this] { RefreshCurrent(); });

  // A view's index is its registration order, not its image number. Triggers is view 1 but uses
  // image kViewTriggers (2).
  RegisterView("Inputs", kViewInputs,
               [this](QWidget* parent) { return CreateInputsView(parent, m_app, m_prompts); });
  RegisterView("Triggers", kViewTriggers,
               [this](QWidget* parent) { return CreateTriggersView(parent, m_app, m_prompts); });
  RegisterView("Profiles", kViewProfiles,
               [this](QWidget* parent) { return CreateProfilesView(parent, m_app, m_prompts); });
  RegisterView("Aliases", kViewAliases,
               [this](QWidget* parent) { return CreateAliasesView(parent, m_app, m_prompts); });

  // ToggleSidebar also writes the value back to the settings and brings the menu check mark into
  // step.
  ToggleSidebar(m_app.Settings().Sidebar());
  // The default size is set first so that RestorePosition can replace it.
  resize(900, 580);
  TZuzWindowLayout layout(*this);
  m_app.Settings().RestorePosition(layout, kPositionName);
  // DockByName creates each of these docks now rather than on first show. Aliases is not in
  // kListViews, so it stays unbuilt until shown.
  for (const char* name : kListViews)
    if (TdckParent* dock = DockByName(name)) dock->RestoreLayout(m_app.Settings());
}

TfrmConfiguration::~TfrmConfiguration() {
  // m_stored is set only by closeEvent, so this stores only when the window is destroyed without
  // having been closed.
  if (!m_stored) StoreLayout(m_app.Settings());
}

// ---------------------------------------------------------------------------
// Building

void TfrmConfiguration::BuildMenus() {
  // Every top-level menu goes into m_menus so that UpdateBusy can disable them all together.
  auto addMenu = [this](const char* title) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
    m_menus.push_back(menu);
    return menu;
  };
  QMenu* file = addMenu("&File");
  // Open and Save act on whichever dock is current. ShowView enables them only for document docks,
  // and with no current view they do nothing.
  m_openAction = file->addAction(QStringLiteral("Open..."), this, [this] {
    if (TdckParent* dock = CurrentDock()) dock->btnOpenClick();
  });
  m_saveAction = file->addAction(QStringLiteral("Save..."), this, [this] {
    if (TdckParent* dock = CurrentDock()) dock->btnSaveClick();
  });
  file->addSeparator();
  file->addAction(QStringLiteral("Close"), this, [this] { close(); });

  m_viewsMenu = addMenu("&Views");
  m_viewGroup = new QActionGroup(this);
  m_viewGroup->setExclusive(true);
  // The separator marks where views go. RegisterView inserts each view's entry before it, so the
  // entries stay above "Show Sidebar" in registration order.
  m_viewsSeparator = m_viewsMenu->addSeparator();
  m_sidebarAction = m_viewsMenu->addAction(QStringLiteral("Show Sidebar"));
  m_sidebarAction->setCheckable(true);
  connect(m_sidebarAction, &QAction::toggled, this, [this](bool on) { ToggleSidebar(on); });

  QMenu* tools = addMenu("&Tools");
  // Each wizard switches to the named view and passes a command string to its dock's RunCommand.
  // An unregistered view name makes the wizard do nothing.
  tools->addAction(QStringLiteral("Input Wizard..."), this, [this] { RunOnView("Inputs", "Add"); });
  tools->addAction(QStringLiteral("Trigger Wizard..."), this,
                   [this] { RunOnView("Triggers", "Add"); });
  tools->addAction(QStringLiteral("Department Wizard..."), this,
                   [this] { RunOnView("Aliases", "DepartmentWizard"); });
  tools->addSeparator();
  tools->addAction(QStringLiteral("Options..."), this, [this] { m_app.ShowOptions(); });

  QMenu* help = addMenu("&Help");
  help->addAction(QStringLiteral("Contents..."), this, [this] { m_app.ShowHelp(); });
  help->addAction(QStringLiteral("Context..."), this, [this] { m_app.ShowHelp(); });
  help->addSeparator();
  // A new, empty message: the user writes it in the mail program or the
  // "Send an Email" dialog.
  help->addAction(QStringLiteral("Email Support..."), this,
                  [this] { m_app.SendMail(kSupportAddress, {}, {}); });
  help->addAction(QStringLiteral("About..."), this, [this] { m_app.ShowAbout(); });
}

void TfrmConfiguration::BuildBody() {
  m_splitter = new QSplitter(Qt::Horizontal, this);
  // This stops the splitter handle from collapsing the side bar to zero width.
  m_splitter->setChildrenCollapsible(false);
  m_sideBar = new TZuzSideBar(m_splitter);
  m_sideBar->SetImages(m_viewImages.get());
  m_sideBar->AddBand("Views");
  m_sideBar->SetActiveBand(0);
  m_sideBar->setAutoFillBackground(true);
  QPalette colours = m_sideBar->palette();
  colours.setColor(QPalette::Window, ZuzColour(ZuzLook().Colours.Dark));
  m_sideBar->setPalette(colours);
  // The side bar has only band 0, so the button number is the view index. RegisterView keeps the
  // two in step by adding one button per view.
  m_sideBar->OnButtonClick = [this](int, int button) { ShowView(button); };
  m_pages = new QStackedWidget(m_splitter);
  m_splitter->addWidget(m_sideBar);
  m_splitter->addWidget(m_pages);
  // Stretch factor 1 on the pages makes extra width on resize go to the pages, not the side bar.
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setSizes({TZuzSideBar::kDefaultWidth + 16, 700});
  setCentralWidget(m_splitter);
}

int TfrmConfiguration::RegisterView(const std::string& name, int image, TDockFactory factory) {
  // The index is the view's position before the push, and the menu lambda captures it. Views are
  // only appended, so the captured indices stay valid.
  const int index = int(m_views.size());
  TView view;
  view.Name = name;
  view.Image = image;
  view.Factory = std::move(factory);
  // The action belongs to the exclusive group, so checking one view's entry unchecks the others.
  view.Action = new QAction(ToQString(name), m_viewGroup);
  view.Action->setCheckable(true);
  m_viewsMenu->insertAction(m_viewsSeparator, view.Action);
  connect(view.Action, &QAction::triggered, this, [this, index] { ShowView(index); });
  m_views.push_back(std::move(view));
  TZuzSideBarBand& band = m_sideBar->Band(0);
  TZuzSideBarButton button;
  button.Name = name;
  button.Image = image;
  band.Buttons.push_back(button);
  m_sideBar->Changed();
  return index;
}

// ---------------------------------------------------------------------------
// Views

TdckParent* TfrmConfiguration::CreateDock(int index) {
  // There is no bounds check. ShowView and DockByName pass only indices below ViewCount.
  TView& view = m_views[size_t(index)];
  if (view.Dock) return view.Dock;
  // The new dock's parent is the page stack, which owns it from here on.
  view.Dock = view.Factory(m_pages);
  view.Dock->SetResources(m_guides.Get(), m_commandImages.get());
  // A dock asks for another view through this callback. An empty command only shows the view;
  // otherwise RunOnView shows it and runs the command.
  view.Dock->OnShowView = [this](const std::string& name, const std::string& command) {
    if (command.empty())
      ShowViewByName(name);
    else
      RunOnView(name, command);
  };
  // A dock that changes the busy state makes the window re-apply it to the menus and side bar at
  // once, without waiting for Tick.
  view.Dock->OnBusyChanged = [this] { UpdateBusy(); };
  m_pages->addWidget(view.Dock);
  return view.Dock;
}

void TfrmConfiguration::ShowView(int index) {
  if (index < 0 || index >= ViewCount()) return;
  // Only a different view's dock is deactivated. Showing the current view again skips this but
  // still reaches Activate below.
  if (TdckParent* current = CurrentDock(); current && m_current != index) current->Deactivate();
  TdckParent* dock = CreateDock(index);
  m_current = index;
  m_pages->setCurrentWidget(dock);
  // setChecked does not emit triggered, so this does not call ShowView again.
  m_views[size_t(index)].Action->setChecked(true);
  auto& buttons = m_sideBar->Band(0).Buttons;
  // Exactly one button, the one at index, is marked current.
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i].Current = int(i) == index;
  m_sideBar->update();
  m_openAction->setEnabled(dock->IsDocument());
  m_saveAction->setEnabled(dock->IsDocument());
  // Activate comes last, after the page is visible and the menus are set. The base dock refreshes
  // here.
  dock->Activate();
}

bool TfrmConfiguration::ShowViewByName(const std::string& name) {
  for (int i = 0; i < ViewCount(); ++i)
    if (SameTextAscii(m_views[size_t(i)].Name, name)) {
      ShowView(i);
      return true;
    }
  return false;
}

TdckParent* TfrmConfiguration::DockByName(const std::string& name) {
  for (int i = 0; i < ViewCount(); ++i)
    if (SameTextAscii(m_views[size_t(i)].Name, name)) return CreateDock(i);
  return nullptr;
}

TdckParent* TfrmConfiguration::CurrentDock() const {
  return m_current >= 0 ? m_views[size_t(m_current)].Dock : nullptr;
}

void TfrmConfiguration::RunOnView(const std::string& view, const std::string& command) {
  // With an unknown view name the command is dropped. It never reaches the previously current
  // dock.
  if (!ShowViewByName(view)) return;
  if (TdckParent* dock = CurrentDock()) dock->RunCommand(command);
}

void TfrmConfiguration::ToggleSidebar(bool shown) {
  m_sideBar->setVisible(shown);
  m_app.Settings().SetSidebar(shown);
  // The guard ends the loop: setChecked emits toggled, which calls here again with the same value,
  // and then the check already matches.
  if (m_sidebarAction->isChecked() != shown) m_sidebarAction->setChecked(shown);
}

// ---------------------------------------------------------------------------
// The application's calls

void TfrmConfiguration::Open() {
  // Only the minimised bit is cleared, so a maximised window comes back maximised.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  // The first Open shows Inputs, which refreshes through Activate. Later calls only refresh the
  // current view.
  if (m_current < 0)
    ShowViewByName("Inputs");
  else
    RefreshCurrent();
  UpdateBusy();
}

void TfrmConfiguration::RefreshCurrent() {
  if (TdckParent* dock = CurrentDock()) dock->RefreshView();
}

void TfrmConfiguration::Tick() {
  // Only the busy state: the views show the tables as of their last refresh
  // (F5, a command, showing the view). Refreshing the inputs here would wait
  // on their threads' tree locks every half second.
  UpdateBusy();
}

void TfrmConfiguration::UpdateBusy() {
  const bool busy = m_app.IsBusy();
  m_sideBar->setEnabled(!busy);
  // Disabling menuAction greys the whole menu title in the menu bar, not just single entries.
  for (QMenu* menu : m_menus) menu->menuAction()->setEnabled(!busy);
}

void TfrmConfiguration::StoreLayout(TSettings& settings) const {
  // TZuzWindowLayout takes a non-const window, hence the const_cast in this const method.
  TZuzWindowLayout layout(const_cast<TfrmConfiguration&>(*this));
  settings.StorePosition(layout, kPositionName);
  // Only docks already created store their layout, so a view never built leaves its stored layout
  // untouched.
  for (const TView& view : m_views)
    if (view.Dock) view.Dock->StoreLayout(settings);
  // isVisibleTo(this) reports the side bar's own visibility, even while the window itself is
  // hidden or closing.
  settings.SetSidebar(m_sideBar->isVisibleTo(this));
}

void TfrmConfiguration::closeEvent(QCloseEvent* event) {
  StoreLayout(m_app.Settings());
  // Marking the layout stored keeps the destructor from storing it a second time.
  m_stored = true;
  QMainWindow::closeEvent(event);
}
