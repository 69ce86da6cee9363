// TDetailView: a list view bound to one of the detail lists (DetailLists.h)
// at a time: it asks the list for its rows, draws failed requests in dark
// red on alternating row colours, sorts on a header click, finds rows by
// their names as the user types, and restores and stores its column layout
// under a name in the settings.
//
// Also the small adapters through which the settings restore and store the
// geometry of the summary window and the detail dialogs.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

#include "app/SettingsViews.h"
#include "ui/widgets/ZuzView.h"

class QWidget;
class TDetailList;
class TSettings;

class TDetailView : public TZuzView {
  Q_OBJECT

 public:
  explicit TDetailView(QWidget* parent = nullptr);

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

 private:
  TDetailList* m_list = nullptr;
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
