// The docks of the configuration window: one panel per view, all built the
// same way.
//
//   +-----------------------------------------------------------+
//   | header: title                          tool buttons  (?)  |
//   +-------------+---------------------------------------------+
//   | task pad    | main panel (a TZuzView list, or the view's   |
//   | (commands,  | own widgets)  --or--  the guide panel (the   |
//   |  links)     | view's guide with "Hide guide" links)        |
//   +-------------+---------------------------------------------+
//
// TdckParent is every view; TdckDocument adds a table that is also a file
// (open, save, clear, CSV) through TDocumentRules (DocumentRules.h).
//
// How a view is written (contract for every dock, the alias docks too):
//   - The constructor of the derived class calls the base with the dock
//     name ("Triggers"; with underscores for "User_names" ...), fills
//     Taskpad() with groups and actions (SetCommandNames, then
//     AddItemCommands, AddDocumentCommands, AddCSVCommands and
//     AddStandardToolButtons wire the common ones to the btn...Click
//     handlers; AddToolButton and TZuzGroup::AddAction any other), sets the
//     columns of View() (or puts its own widget with SetMainWidget), and
//     calls BuildRowMenu(withEnable) when it wants the common row menu.
//   - A list view overrides RowCount, RowData and SortRows; RefreshView of
//     the base then applies the guide rule, calls SortRows with the column
//     of the last header click (-1 and 0 when none: the view rebuilds its
//     row order there, never reordering the engine's list), sets the
//     footers (Footers), updates the commands and repaints. Header clicks
//     toggle that column's order and refresh.
//   - The operations (AddItem ... ReadCSV) return whether they changed
//     something; the btn...Click handlers mark the dock Modified, hide the
//     guide and refresh after a success, as every view does. Errors thrown
//     by an operation reach the application's error display (RunGuarded).
//   - Keys: Insert adds, F2 and a double click edit, Delete deletes, in the
//     list; F5 (the window's) refreshes.
//   - UpdateCommands enables the task pad actions, tool buttons and row
//     menu entries; derived views call the base and then set their own.
//   - A dock never talks to the window: guide links that show another view
//     go through OnShowView, the busy state through SetBusy.
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/config/DocumentRules.h"

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class THTMLLabel;
class TPrompts;
class TSettings;
class TVexaCommands;
class TZuzAction;
class TZuzImageList;
class TZuzTaskpad;
class TZuzView;
struct TZuzItem;
class TGuides;

class TZuzGroup;

// The names of the task pad commands a view offers on its entries, made
// from the entry's name: "Add new trigger", "Edit selected trigger",
// "Delete selected trigger", "Delete all triggers", "Disable selected
// trigger", "Enable selected trigger", "Open existing triggers", "Save
// current triggers", "Import from a CSV file", "Export to a CSV file".
struct TDockCommands {
  TDockCommands() = default;
  // `item` singular ("user name"), `items` plural ("user names").
  TDockCommands(const std::string& item, const std::string& items);

  std::string Add, Edit, Delete, DeleteAll, Disable, Enable, Open, Save, Import, Export;
};

class TdckParent : public QWidget {
  Q_OBJECT

 public:
  // `dockName` is the key of the guide, of the "Docks" entry and of the
  // view's folder. `guides` may be null (no guide is ever shown); it and
  // the images must outlive the dock.
  TdckParent(std::string dockName, TVexaCommands& app, TPrompts& prompts,
             QWidget* parent = nullptr);
  ~TdckParent() override;

  // The shared pictures and guides; set by the window before the first
  // refresh (SetResources is idempotent).
  void SetResources(const TGuides* guides, const TZuzImageList* commandImages);

  // --- The operations of every view (in this order), to override
  // The view's name in questions and captions ("Triggers"); by default the
  // dock name with blanks for underscores.
  virtual std::string ViewName() const;
  // The table has no entry; true for views that are no documents.
  virtual bool IsEmpty() const { return true; }
  virtual std::string DocumentExtension() const { return {}; }
  // The folder table's entry under the folder name (FolderName).
  virtual std::string InitialFolder() const;
  virtual void StoreFolder(const std::string& folder);
  virtual std::string FileFilter() const { return {}; }
  virtual void RefreshView();
  virtual void UpdateCommands();
  virtual bool AddItem() { return false; }
  virtual bool EditItem() { return false; }
  virtual bool DeleteItem() { return false; }
  virtual bool ClearAll() { return false; }
  virtual bool EnableItem(bool enabled) { return false; }
  virtual bool OpenDocument() { return false; }
  virtual bool SaveDocument() { return false; }
  virtual bool LoadDocument(const std::string& fileName) { return false; }
  virtual bool SaveDocumentAs(const std::string& fileName) { return false; }
  virtual bool ImportCSV() { return false; }
  virtual bool ExportCSV() { return false; }
  virtual bool ReadCSV(const std::string& fileName) { return false; }
  virtual bool WriteCSV(const std::string& fileName) { return false; }
  // A link of the guide text or of a task pad description. The base knows
  // "hideguide" and "hideAllGuides"; views add theirs and call the base.
  virtual void GuideLink(const std::string& link);
  virtual void ShowGuide(bool show);
  // The window made this dock current (refresh and commands) or another.
  virtual void Activate();
  virtual void Deactivate();

  // --- What the window asks beyond those
  // Whether File > Open and Save apply (document views, and the Aliases
  // view, which passes them to its current tab).
  virtual bool IsDocument() const { return false; }
  // The help context of the view (0 none).
  virtual int HelpContext() const { return 0; }
  // A command of the window's menus that belongs to this view ("Add" for
  // the Tools menu's wizards, "DepartmentWizard"); false when unknown.
  virtual bool RunCommand(const std::string& name);
  // The layout of the main list under "Configuration.<dock name>".
  virtual void StoreLayout(TSettings& settings) const;
  virtual void RestoreLayout(TSettings& settings);

  const std::string& DockName() const { return m_dockName; }
  // The folder table entry the view's files start from (default: the dock
  // name; alias docks answer "Aliases").
  virtual std::string FolderName() const { return m_dockName; }

  // --- Handlers: task pad actions, tool buttons, menu entries and keys.
  // Each runs its operation guarded; after Add/Edit/Delete/Enable/Clear,
  // Import and Open succeed, the dock is marked Modified (not after Open),
  // the guide hidden (Add, Open, Import) and the view refreshed.
  void btnAddClick();
  void btnEditClick();
  void btnDeleteClick();
  void btnClearClick();
  void btnOpenClick();
  void btnSaveClick();
  void btnImportClick();
  void btnExportClick();
  void btnRefreshClick();
  void btnGuideClick();
  void btnEnableClick();
  void btnDisableClick();

  // --- Parts (the Aliases view moves a tab's header and task pad into
  // itself and back; screenshots and tests look at them)
  // Puts this dock's header on top of `host` and its task pad at the left
  // of host's body, in front of host's own (which host keeps hidden); with
  // `host` this dock, puts them back in their places. The parts stay this
  // dock's: their state, handlers and enabling go on as before.
  void PlaceParts(TdckParent& host);
  QWidget* Header() const { return m_header; }
  QLabel* HeaderTitle() const { return m_title; }
  TZuzTaskpad* Taskpad() const { return m_taskpad; }
  TZuzView* View() const { return m_view; }
  QWidget* GuidePanel() const { return m_guidePanel; }
  THTMLLabel* GuideLabel() const { return m_guideLabel; }
  QToolButton* GuideButton() const { return m_guideButton; }
  QMenu* RowMenu() const { return m_rowMenu; }
  // Whether the guide panel currently takes the main panel's place.
  bool GuideShown() const;
  // The main panel (View() unless SetMainWidget replaced it) and the body
  // (task pad and main/guide area, without the header).
  QWidget* MainWidget() const { return m_main; }
  QWidget* Body() const { return m_body; }
  // The caption in the header; document docks add the file name.
  virtual std::string HeaderCaption() const { return ViewName(); }
  // Marks the dock changed (document docks keep a flag; others ignore it).
  virtual void MarkModified() {}

  // The selected row of the list (the focused one while selected), or -1.
  int SelectedRow() const;
  // Every selected row, in order.
  std::vector<int> SelectedRows() const;
  // Runs the command of a list key (Insert adds, F2 edits, Delete deletes);
  // false for other keys. The Aliases view passes the keys that reach it
  // from its current tab's parts.
  bool ListKey(int key);

  // --- Hooks the window sets
  // Show the view of this name (guide links "triggers", "inputs" ...);
  // `command` is then run on it (RunCommand) when not empty.
  std::function<void(const std::string& view, const std::string& command)> OnShowView;
  // The application's busy state changed (the window greys its menus).
  std::function<void()> OnBusyChanged;

 protected:
  TVexaCommands& App() const { return m_app; }
  TPrompts& Prompts() const { return m_prompts; }
  const TZuzImageList* CommandImages() const { return m_commandImages; }
  // The guides SetResources gave (the Aliases view hands them to its tabs).
  const TGuides* Guides() const { return m_guides; }

  // --- Building
  QToolButton* AddToolButton(const std::string& tip, int image, std::function<void()> onClick);
  // Puts the view's own widget where the list was (the Aliases view's tabs).
  void SetMainWidget(QWidget* widget);
  // The common row menu: "&Add" (Insert), "&Edit" (F2), "&Delete" (Delete),
  // and with `withEnable` a separator, "Disable" and "Enable".
  void BuildRowMenu(bool withEnable);
  QAction* MenuAdd() const { return m_menuAdd; }
  QAction* MenuEdit() const { return m_menuEdit; }
  QAction* MenuDelete() const { return m_menuDelete; }
  QAction* MenuEnable() const { return m_menuEnable; }
  QAction* MenuDisable() const { return m_menuDisable; }
  // Enables an action of the task pad by name (nothing when it is missing).
  void EnableAction(const std::string& name, bool enabled);
  // The common commands, wired to the handlers. The names are kept, and
  // the base UpdateCommands enables them: Edit, Delete, Disable and Enable
  // by the selected row (RowDisabled), Delete all, Save and Export unless
  // the table is empty.
  void SetCommandNames(const TDockCommands& names) { m_names = names; }
  const TDockCommands& CommandNames() const { return m_names; }
  // Add, Edit, Delete, and with `withEnable` Disable and Enable.
  void AddItemCommands(TZuzGroup* group, bool withEnable);
  void AddDeleteAllCommand(TZuzGroup* group);
  // Open, Save and Delete all.
  void AddDocumentCommands(TZuzGroup* group);
  // Import from and export to a CSV file.
  void AddCSVCommands(TZuzGroup* group);
  // Tool buttons for Add, Edit and Delete, then Open and Save (documents)
  // or Refresh (others).
  void AddStandardToolButtons(bool document);
  void SetHeaderText(const std::string& caption);

  // --- The list (for docks whose main panel is View())
  virtual int RowCount() const { return 0; }
  // Fills the captions of one row (mark-up: escape data with MarkupEscape).
  virtual void RowData(int index, TZuzItem& item) {}
  // Sorts the table by a column, +1 ascending, -1 descending.
  virtual void SortRows(int column, int direction) {}
  // The footer captions, one per column.
  virtual std::vector<std::string> Footers() const { return {}; }
  // Whether a row is drawn as disabled (grey text).
  virtual bool RowDisabled(int index) const { return false; }
  // Selects a row and brings it into view (after Add).
  void SelectRow(int index);

  // Runs a command; an exception goes to the application's error display
  // and the command counts as failed.
  bool RunGuarded(const std::function<bool()>& command);
  // Sets the application's busy state (hourglass, menus greyed) for a
  // stretch of work; pairs must match.
  void SetBusy(bool busy);

  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildParts();
  void HeaderClicked(int column);
  void Data(int index, TZuzItem& item);
  // A handler's common tail: mark, hide the guide, refresh.
  void AfterChange(bool changed, bool markModified, bool hideGuide);

  std::string m_dockName;
  TVexaCommands& m_app;
  TPrompts& m_prompts;
  const TGuides* m_guides = nullptr;
  const TZuzImageList* m_commandImages = nullptr;
  bool m_guideShown = false;
  bool m_layoutRestored = false;

  QWidget* m_header = nullptr;
  QLabel* m_title = nullptr;
  QWidget* m_toolBar = nullptr;
  QToolButton* m_guideButton = nullptr;
  QWidget* m_body = nullptr;
  TZuzTaskpad* m_taskpad = nullptr;
  QStackedWidget* m_stack = nullptr;
  QWidget* m_main = nullptr;
  TZuzView* m_view = nullptr;
  QWidget* m_guidePanel = nullptr;
  QLabel* m_guideTitle = nullptr;
  THTMLLabel* m_guideLabel = nullptr;
  QMenu* m_rowMenu = nullptr;
  QAction* m_menuAdd = nullptr;
  QAction* m_menuEdit = nullptr;
  QAction* m_menuDelete = nullptr;
  QAction* m_menuEnable = nullptr;
  QAction* m_menuDisable = nullptr;
  TDockCommands m_names;
};

// A view whose table is also a file. The derived dock gives its table as a
// TDocumentTable and the extension; open, save, clear and CSV follow
// TDocumentRules, and the header shows "<caption> [<file>]".
class TdckDocument : public TdckParent {
  Q_OBJECT

 public:
  // `table` must outlive the dock (usually the derived dock itself, or a
  // member of it, handed over in the constructor's body: see SetTable).
  TdckDocument(std::string dockName, TVexaCommands& app, TPrompts& prompts,
               QWidget* parent = nullptr);
  ~TdckDocument() override;

  bool IsDocument() const override { return true; }
  bool IsEmpty() const override;
  std::string InitialFolder() const override;
  void StoreFolder(const std::string& folder) override;
  std::string FileFilter() const override;
  bool ClearAll() override;
  bool OpenDocument() override;
  bool SaveDocument() override;
  bool LoadDocument(const std::string& fileName) override;
  bool SaveDocumentAs(const std::string& fileName) override;
  bool ImportCSV() override;
  bool ExportCSV() override;
  bool ReadCSV(const std::string& fileName) override;
  bool WriteCSV(const std::string& fileName) override;
  std::string HeaderCaption() const override;
  void MarkModified() override;

  // The document's rules: file name, Modified flag.
  TDocumentRules& Document() const { return *m_rules; }
  // The filter File > Open shows; the alias views answer their tab's.
  virtual std::string OpenFilter() const { return {}; }

 protected:
  // Called once by the derived constructor.
  void SetTable(TDocumentTable& table);

 private:
  TDocumentTable* m_table = nullptr;  // set once by SetTable
  std::unique_ptr<TDocumentRules> m_rules;
};

// Shows `text` as this program's "not available yet" information.
void ShowNotYetAvailable(TPrompts& prompts, const std::string& what);
