// TfmeAppearance: the "Appearance" page of the options dialog: the display
// font and the five colours of the palette, each row showing its colour as a
// decimal value and a swatch. A double-click on a row picks its colour;
// "Reset" takes the colours in force again; "Auto" derives the set from one
// picked colour. It edits a TAppearance (OptionsModel.h).
//
// Thread safety: main thread only.
#pragma once

#include <QWidget>
#include <memory>

class QFontComboBox;
class TAppearance;
class TPrompts;
class TZuzImageList;
class TZuzView;

class TfmeAppearance : public QWidget {
  Q_OBJECT

 public:
  // `appearance` must outlive the frame.
  TfmeAppearance(TAppearance& appearance, TPrompts& prompts, QWidget* parent = nullptr);
  ~TfmeAppearance() override;

  // Shows the model's font and colours.
  void Refresh();

  // The commands of the frame.
  void PickColour(int row);
  void Reset();
  void Auto();

  QFontComboBox* FontBox() const { return m_font; }
  TZuzView* ColourView() const { return m_view; }

 private:
  TAppearance& m_appearance;
  TPrompts& m_prompts;
  std::unique_ptr<TZuzImageList> m_swatches;
  QFontComboBox* m_font;
  TZuzView* m_view;
};
