// TDetailView: a list view bound to one of the detail lists (DetailLists.h)
// at a time: it asks the list for its rows, draws failed requests in dark
// red on alternating row colours, sorts on a header click, finds rows by
// their names as the user types, restores and stores its column layout
// under a name in the settings, and offers the row menu of the lists
// ("Browse" a site or hit, "Add to Alias..." and "Add to Profile..." for a
// user, site or hit).
//
// The row menu captures the row's texts when it opens (refreshes go on
// while it is open). Browse hands only web and FTP addresses to the desktop.
//
// Also the small adapters through which the settings restore and store the
// geometry of the summary window and the detail dialogs.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/SettingsViews.h"
#include "ui/widgets/ZuzView.h"

class QAction;
class QMenu;
class QWidget;
class TDetailList;
class TPrompts;
class TSettings;
class TVexaCommands;

class TDetailView : public TZuzView {
  Q_OBJECT

 public:
  explicit TDetailView(QWidget* parent = nullptr);

  // Where the row menu's commands go; without them there is no row menu.
  void SetCommands(TVexaCommands* application, TPrompts* prompts);

  // Shows `list` (not owned; null shows nothing). A list other than the one
  // shown brings its own columns.
  void SetList(TDetailList* list);
  TDetailList* List() const { return m_list; }
  // The list's refresh with this view's columns, then the row count and a
  // repaint.
  void RefreshList();
  // The selected row (the focused one when it is selected), or -1.
  int Selected() const;

  void RestoreLayout(TSettings& settings, const std::string& name);
  void StoreLayout(TSettings& settings, const std::string& name) const;

  // After a header click sorted the list anew.
  std::function<void()> OnSorted;

  // The row menu: its entries set for the selected row, as opening it
  // does (tests call it without showing the menu).
  QMenu* RowMenu() const { return m_rowMenu; }
  void PrepareRowMenu();
  QAction* BrowseAction() const { return m_browse; }
  QAction* AliasAction() const { return m_alias; }
  QAction* ProfileAction() const { return m_profile; }

 private:
  void BuildRowMenu();

  TDetailList* m_list = nullptr;
  TVexaCommands* m_app = nullptr;
  TPrompts* m_prompts = nullptr;
  QMenu* m_rowMenu = nullptr;
  QAction* m_browse = nullptr;
  QAction* m_alias = nullptr;
  QAction* m_profile = nullptr;
  std::string m_menuAddress;  // of the row the menu was opened on
  std::string m_menuAlias;
  std::vector<std::string> m_menuKeywords;
};

// A top-level widget as the settings see its geometry.
class TWidgetLayout : public TLayoutWindow {
 public:
  explicit TWidgetLayout(QWidget& window) : m_window(window) {}
  TScreenArea NormalBounds() const override;
  void SetNormalBounds(const TScreenArea& bounds) override;
  bool IsMaximised() const override;
  void SetMaximised(bool maximised) override;

 private:
  QWidget& m_window;
};
