// TfmeCategories: the category filter frame (protocols, profiles or
// departments) that the input and trigger wizards both show. It draws a
// TCategorySelection (FilterFrames.h, where its rules live) with the ticked
// list TfmeSelect. The wizards drive the filter's switch themselves, so the
// frame has no header: the list acts exactly while the filter is enabled.
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>

class TCategorySelection;
class TEngineSettings;
class TfmeSelect;

class TfmeCategories : public QWidget {
  Q_OBJECT

 public:
  // `frame` and `settings` (for the counts) must outlive the widget.
  TfmeCategories(TCategorySelection& frame, const TEngineSettings& settings,
                 QWidget* parent = nullptr);
  ~TfmeCategories() override;

  // Brings the list in line with the filter: enabled exactly when the
  // filter is, showing the selection as it is now.
  void ShowFilter();

  TCategorySelection& Frame() const { return m_frame; }
  TfmeSelect* List() const { return m_list; }

 private:
  TCategorySelection& m_frame;
  TfmeSelect* m_list;
};
