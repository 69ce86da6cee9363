// TfrmStatus: the status window, the program's face while it runs in the
// background. A small tool window listing the input issues, the alert
// groups with their alerts and the active and idle users (StatusRows.h),
// with a product-name button opening the main menu, a "Summary" button, a
// row menu (StatusMenu.h) whose commands run through TStatusCommands, and
// the footer "Suspended." while monitoring is suspended.
//
// The window reaches the application only through TVexaCommands and asks
// the user only through TPrompts. Closing it only hides it. It hides itself
// after "AutoHide" seconds without mouse movement over it, judged by the
// program's tick (platform/Clock.h), which tests replace.
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "ui/status/StatusCommands.h"
#include "ui/status/StatusIcons.h"
#include "ui/status/StatusRows.h"

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class TPrompts;
class TSettings;
class TVexaCommands;
class TZuzImageList;
class TZuzView;

class TfrmStatus : public QWidget {
  Q_OBJECT

 public:
  // The window's caption: the product word and " Status".
  static constexpr const char* kCaption = "Vexa Status";
  // The name its geometry is stored under in the settings.
  static constexpr const char* kPositionName = "Popup";
  static constexpr const char* kSuspendedText = "Suspended.";

  // Takes its geometry from the "Popup" position and builds its extension
  // entries. Not shown until Open.
  TfrmStatus(TVexaCommands& application, TPrompts& prompts, QWidget* parent = nullptr);
  ~TfrmStatus() override;

  // Shows the window and brings it to the front, sets "StatusVisible",
  // counts now as the last mouse activity, and refreshes.
  void Open();
  // The refresh of every 500 ms (and after the window's own commands):
  // auto-hide, flash phase, stay-on-top, rows, footer, suspend caption. A
  // hidden window only advances its flash phase. The rows are rebuilt only
  // when what they show may have changed; otherwise only the unread rows'
  // images follow the phase, and an idle window repaints nothing.
  void Refresh();
  bool IsOpen() const;
  // The next refresh rebuilds and repaints the rows (after a change of the
  // settings they are drawn with).
  void InvalidateRows() { m_rowsStale = true; }
  // Replaces the extension entries of the row menu with one per extension.
  void RebuildExtensionMenu();
  // Records the window's geometry under "Popup" (at shutdown).
  void StorePosition(TSettings& settings) const;

  // --- What tests and the screenshots look at.
  const TVexaList& Rows() const { return m_rows; }
  TZuzView* View() const { return m_view; }
  QLabel* Footer() const { return m_footer; }
  QMenu* MainMenu() const { return m_mainMenu; }
  QMenu* RowMenu() const { return m_rowMenu; }
  QAbstractButton* ProductButton() const { return m_productButton; }
  QAbstractButton* SummaryButton() const { return m_summaryButton; }
  QAction* SuspendAction() const { return m_suspendAction; }
  int FlashPhase() const { return m_phase.Phase(); }
  // Sets the row menu's entries for the selected row and captures its
  // identity, as opening the menu does, without showing it.
  void PrepareRowMenu();
  // The identity of the row the menu was last opened on.
  const TStatusRowRef& MenuRow() const { return m_menuRow; }
  // The row menu's actions by their role.
  enum class TRowAction { Display, Dismiss, Resume, MarkRead, Trigger, AddToAlias };
  QAction* RowAction(TRowAction role) const;
  const std::vector<QAction*>& ExtensionActions() const { return m_extensionActions; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitDefaultSize();
  void BuildControls();
  void BuildMainMenu();
  void BuildRowMenu();
  void RunGuarded(const std::function<void()>& command);
  // The selected row (the focused one while selected), or -1.
  int SelectedRow() const;
  // Header expand/collapse, recorded in the settings, then a refresh.
  void ToggleHeader(int index);
  void DoubleClicked(int index);
  bool RowKey(int key, Qt::KeyboardModifiers modifiers);
  void ApplyStayOnTop();
  void ShowDiagnosticDump(Qt::KeyboardModifiers modifiers);
  void NoteActivity();

  TVexaCommands& m_app;
  TPrompts& m_prompts;
  TStatusCommands m_commands;
  TVexaList m_rows;
  // What m_rows was built from; a refresh with an equal stamp keeps them.
  TStatusRowsStamp m_rowsStamp;
  // Set where the window changes what the rows show itself (a header
  // toggled, a command run, the window opened): the next refresh rebuilds.
  bool m_rowsStale = true;
  TFlashPhase m_phase;
  uint32_t m_lastActivity = 0;  // tick of the last mouse movement over the window
  TStatusRowRef m_menuRow;
  std::unique_ptr<TZuzImageList> m_images;

  QAbstractButton* m_productButton = nullptr;
  QAbstractButton* m_summaryButton = nullptr;
  TZuzView* m_view = nullptr;
  QLabel* m_footer = nullptr;
  QMenu* m_mainMenu = nullptr;
  QAction* m_suspendAction = nullptr;
  std::optional<bool> m_suspendShown;  // the state the suspend entry shows
  QMenu* m_rowMenu = nullptr;
  std::vector<QAction*> m_rowActions;  // by TRowAction
  QAction* m_extensionSeparator = nullptr;
  std::vector<QAction*> m_extensionActions;
};
