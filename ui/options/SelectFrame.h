// TfmeSelect: a ticked list of names over a TStringSelection (its rules are
// in StringSelection.h), with the tool buttons "Select all", "Clear
// selection" and "Invert selection". A click on a row's box or a double-click
// ticks or unticks it. The column's caption counts the
// ticked names ("Selected 2 of 5"). While disabled the list shows no rows
// and the buttons do nothing.
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <memory>

class QToolButton;
class TEngineSettings;
class TStringSelection;
class TZuzImageList;
class TZuzView;

class TfmeSelect : public QWidget {
  Q_OBJECT

 public:
  // `selection` and `settings` (for the counts) must outlive the frame.
  TfmeSelect(TStringSelection& selection, const TEngineSettings& settings,
             QWidget* parent = nullptr);
  ~TfmeSelect() override;

  // Shows the selection as it is now (after the owner changed it).
  void Refresh();
  void SetListEnabled(bool enabled);

  TZuzView* View() const { return m_view; }
  QToolButton* SelectAllButton() const { return m_selectAll; }
  QToolButton* ClearButton() const { return m_clear; }
  QToolButton* InvertButton() const { return m_invert; }

 protected:
  // The column follows the list's width.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Toggle(int index);

  TStringSelection& m_selection;
  const TEngineSettings& m_settings;
  bool m_enabled = true;
  std::unique_ptr<TZuzImageList> m_states;
  TZuzView* m_view;
  QToolButton* m_selectAll;
  QToolButton* m_clear;
  QToolButton* m_invert;
};
