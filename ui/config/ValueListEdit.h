// TfmeEdit: the value list editor of the small editors (alias patterns,
// profile keywords, trigger keywords): a one-column list of values with a
// tool bar and a row menu "Add", "Edit", "Delete", "Copy", "Paste" on the
// keys Insert, F2, Delete, Ctrl+C and Ctrl+V (while the focus is in the
// list), and a double-click to edit. Its rules are TValueList
// (ValueListRules.h); new and edited values are asked for with TdlgAdd.
//
// TdlgAdd: the "New" dialog with "Enter the new value:" and one field; "OK"
// is enabled only while the field holds text.
//
// Thread safety: main thread only.
#pragma once

#include <QKeySequence>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/config/DialogParent.h"
#include "ui/config/ValueListRules.h"

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QToolBar;
class TPrompts;
class TZuzView;

class TdlgAdd : public TdlgParent {
  Q_OBJECT

 public:
  explicit TdlgAdd(QWidget* parent = nullptr);

  void SetValue(const std::string& value);
  std::string Value() const;
  QLineEdit* ValueEdit() const { return m_value; }

 private:
  QLineEdit* m_value = nullptr;
};

class TfmeEdit : public QWidget {
  Q_OBJECT

 public:
  TfmeEdit(TPrompts& prompts, QWidget* parent = nullptr);

  // The column's header (the list's name, "Keywords"); the count goes in
  // the footer. Without a caption the header shows the count.
  void SetCaption(const std::string& caption);
  void SetValues(const std::vector<std::string>& values);
  std::vector<std::string> Values() const { return m_list.Values(); }

  // Shows the list again after a change (the sort order, the count).
  void Refresh();
  // Asks for a value starting with `initial` and adds it.
  void AddValue(const std::string& initial = {});
  // Asks for a new text for the focused value and puts it in its place.
  void EditFocused();
  void DeleteSelected();
  void CopySelected();
  void Paste();

  // How a value is asked for: runs TdlgAdd unless replaced; none when
  // cancelled.
  std::function<std::optional<std::string>(const std::string& initial)> AskValue;

  TValueList& List() { return m_list; }
  TZuzView* View() const { return m_view; }
  QToolBar* ToolBar() const { return m_tools; }
  QMenu* RowMenu() const { return m_menu; }
  QAction* AddAction() const { return m_add; }
  QAction* EditAction() const { return m_edit; }
  QAction* DeleteAction() const { return m_delete; }
  QAction* CopyAction() const { return m_copy; }
  QAction* PasteAction() const { return m_paste; }

 protected:
  // Takes the list's command keys and keeps the column as wide as the view
  // less the scroll bar's room.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* MakeAction(const char* text, int image, const QKeySequence& key,
                      std::function<void()> run);
  // Runs the command whose key was pressed in the list; false for other keys.
  bool ListKey(const QKeyEvent& key);
  std::vector<int> SelectedRows() const;
  // Focuses and selects `row` alone (no row when -1), then refreshes.
  void ShowRow(int row);
  void UpdateActions();

  TValueList m_list;
  std::string m_caption;
  TZuzView* m_view = nullptr;
  QToolBar* m_tools = nullptr;
  QMenu* m_menu = nullptr;
  QAction* m_add = nullptr;
  QAction* m_edit = nullptr;
  QAction* m_delete = nullptr;
  QAction* m_copy = nullptr;
  QAction* m_paste = nullptr;
};
