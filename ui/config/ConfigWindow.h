// TfrmConfiguration: the configuration window, where the administrator
// edits the inputs, triggers, profiles and aliases the monitor works with.
// A frame window with a menu (File, Views, Tools, Help), a side bar of view
// buttons and one page per view; each view is a dock (Docks.h) created the
// first time it is shown.
//
// Views are registered with a factory, in order, each with its side-bar
// image; the window makes a "Views" menu entry and a side-bar button for
// each. The tables the views edit are the engine's own: every edit takes
// effect at once, and the application writes the default files when it
// saves the configuration, so closing the window asks nothing.
//
// Lifetime: created on first use by the desktop windows (ShowConfiguration)
// and destroyed when closed; the destructor stores the window's position
// ("Configuration"), the column layouts of the list views
// ("Configuration.<view>") and "Sidebar" in the settings.
//
// The window reaches the application only through TVexaCommands and asks
// only through TPrompts. While the application is busy its side bar and
// menus are disabled (UpdateBusy, also from every 500 ms Tick).
//
// Thread safety: main thread only.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AdvObjects.h"
#include "core/ProductInfo.h"

class QAction;
class QActionGroup;
class QMenu;
class QSplitter;
class QStackedWidget;
class TdckParent;
class TGuides;
class TPrompts;
class TSettings;
class TVexaCommands;
class TZuzImageList;
class TZuzSideBar;

class TfrmConfiguration : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = VEXA_PRODUCT_TITLE " Configuration";
  static constexpr const char* kPositionName = "Configuration";

  // Makes a dock for the window's page; the window takes ownership.
  using TDockFactory = std::function<TdckParent*(QWidget* parent)>;

  // Registers the four views (Inputs, Triggers, Profiles, Aliases), reads
  // the guides from `guidesFile` (missing or unreadable: no guides),
  // restores the position, the list layouts and the side bar. Not shown
  // until Open.
  TfrmConfiguration(TVexaCommands& application, TPrompts& prompts, const std::string& guidesFile,
                    QWidget* parent = nullptr);
  ~TfrmConfiguration() override;

  // --- Views
  // Adds a view (its name is the dock name) at the end; returns its index.
  int RegisterView(const std::string& name, int image, TDockFactory factory);
  int ViewCount() const { return int(m_views.size()); }
  const std::string& ViewNameAt(int index) const { return m_views[size_t(index)].Name; }
  // Deactivates the current dock, creates the new one when needed, makes it
  // current (menu entry checked, File > Open/Save enabled for documents)
  // and activates it.
  void ShowView(int index);
  // Case-insensitive; false when no view has that name.
  bool ShowViewByName(const std::string& name);
  // The dock of the view, created when needed; null for an unknown name.
  TdckParent* DockByName(const std::string& name);
  TdckParent* CurrentDock() const;
  int CurrentView() const { return m_current; }

  // --- What the application asks
  // ShowConfiguration: shows the window (restored from minimised) in
  // front, the Inputs view when none is current, and refreshes.
  void Open();
  // F5: refreshes the current view.
  void RefreshCurrent();
  // The 500 ms refresh: the busy state.
  void Tick();
  // Applies the application's busy state to the menus and side bar.
  void UpdateBusy();
  // Records position, layouts and "Sidebar" (also done when destroyed).
  void StoreLayout(TSettings& settings) const;

  // --- What tests and screenshots look at
  TZuzSideBar* SideBar() const { return m_sideBar; }
  QAction* ViewAction(int index) const { return m_views[size_t(index)].Action; }
  QAction* OpenAction() const { return m_openAction; }
  QAction* SaveAction() const { return m_saveAction; }
  QAction* SidebarAction() const { return m_sidebarAction; }
  const std::vector<QMenu*>& Menus() const { return m_menus; }
  const TGuides& Guides() const { return *m_guides; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TView {
    std::string Name;
    int Image = -1;
    TDockFactory Factory;
    TdckParent* Dock = nullptr;  // owned by the page stack
    QAction* Action = nullptr;
  };

  void BuildMenus();
  void BuildBody();
  TdckParent* CreateDock(int index);
  void ToggleSidebar(bool shown);
  void RunOnView(const std::string& view, const std::string& command);

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TAdvRef<TGuides> m_guides;  // never null
  std::unique_ptr<TZuzImageList> m_viewImages;
  std::unique_ptr<TZuzImageList> m_commandImages;
  std::vector<TView> m_views;
  int m_current = -1;
  bool m_stored = false;

  QSplitter* m_splitter = nullptr;
  TZuzSideBar* m_sideBar = nullptr;
  QStackedWidget* m_pages = nullptr;
  std::vector<QMenu*> m_menus;
  QMenu* m_viewsMenu = nullptr;
  QAction* m_viewsSeparator = nullptr;
  QActionGroup* m_viewGroup = nullptr;
  QAction* m_openAction = nullptr;
  QAction* m_saveAction = nullptr;
  QAction* m_sidebarAction = nullptr;
};
