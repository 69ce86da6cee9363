/*
 * Builds the options page that edits a TAppearance: a font box and a colour list with Reset and
 * Auto buttons. Every edit goes into the model first. Font choices are written as soon as they are
 * made; colour commands write the model and then call Refresh. Refresh rebuilds the swatches and
 * reloads the list from the model, so the page never keeps its own copy of the colours. The list
 * does not store rows; it asks for each one through OnData.
 */
#include "ui/options/AppearanceFrame.h"

#include <QFontComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Prompts.h"
#include "ui/options/OptionsModel.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzColumns.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"
#include "ui/widgets/ZuzMessages.h"
#include "ui/widgets/ZuzView.h"

TfmeAppearance::TfmeAppearance(TAppearance& appearance, TPrompts& prompts, QWidget* parent)
    : QWidget(parent),
      m_appearance(appearance),
      m_prompts(prompts),
      m_font(new QFontComboBox(this)),
      m_view(new TZuzView(this)) {
  auto* fontGroup = new QGroupBox(QStringLiteral("Display Font"), this);
  auto* fontLayout = new QVBoxLayout(fontGroup);
  m_font->setParent(fontGroup);
  fontLayout->addWidget(m_font);
  fontLayout->addWidget(ZuzNote(QStringLiteral("Defaults to 'Tahoma'."), fontGroup));
  fontLayout->addWidget(ZuzNote(
      QStringLiteral("This application has been optimized for use with either Microsoft Verdana "
                     "or Tahoma. Use of any other font may result in text being truncated."),
      fontGroup));

  auto* colourGroup = new QGroupBox(QStringLiteral("Color Theme"), this);
  m_view->setParent(colourGroup);
  m_view->Columns().AddColumn("Setting", "", 170);
  m_view->Columns().AddColumn("Value", "", 110);
  m_view->Columns().Footer = false;
  m_view->ColumnsChanged();
  m_view->SetScrollStyle(TZuzScrollStyle::None);
  m_view->setMinimumHeight(6 * 20 + 8);
  // Fills a row when the view asks for it. Column 1 shows the colour as a decimal number. Image
  // index equals the row, which depends on Refresh adding exactly one swatch per entry of Colours,
  // in order.
  m_view->OnData = [this](int index, TZuzItem& item) {
    if (index < 0 || index >= kAppearanceRowCount) return;
    item.SetCaption(0, AppearanceRowName(index));
    item.SetCaption(1, std::to_string(m_appearance.Colours[size_t(index)]));
    item.Image = index;
  };
  m_view->OnDblClick = [this](int index) { PickColour(index); };
  auto* reset = new QPushButton(QStringLiteral("Reset"), colourGroup);
  auto* autoButton = new QPushButton(QStringLiteral("Auto"), colourGroup);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(reset);
  buttons->addWidget(autoButton);
  buttons->addStretch(1);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(m_view, 1);
  listRow->addLayout(buttons);
  auto* colourLayout = new QVBoxLayout(colourGroup);
  colourLayout->addLayout(listRow);
  colourLayout->addWidget(
      ZuzNote(QStringLiteral("Click 'Reset' to return colors to their defaults."), colourGroup));
  colourLayout->addWidget(ZuzNote(QStringLiteral("Click 'Auto' to build a matching set of colors "
                                                 "from one color of your choice."),
                                  colourGroup));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fontGroup);
  layout->addWidget(colourGroup, 1);

  connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
  connect(autoButton, &QPushButton::clicked, this, [this] { Auto(); });
  // Only the family name reaches the model, and it does so on every change, without waiting for a
  // Refresh.
  connect(m_font, &QFontComboBox::currentFontChanged, this,
          [this](const QFont& font) { m_appearance.SetFont(FromQString(font.family())); });
  // Runs last, after OnData is set, so the first fill of the list already reads the model.
  Refresh();
}

TfmeAppearance::~TfmeAppearance() = default;

// Rebuilds every swatch rather than only the one that changed. That way Reset and Auto, which can
// change all the colours, need no extra handling.
void TfmeAppearance::Refresh() {
  // Swatches of the colours as they stand, one image a row.
  m_swatches = std::make_unique<TZuzImageList>(QSize(16, 16));
  for (uint32_t colour : m_appearance.Colours) {
    QPixmap swatch(16, 16);
    swatch.fill(ZuzColour(colour));
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(0, 0, 15, 15);
    painter.end();
    m_swatches->Add(swatch);
  }
  m_view->SetImages(m_swatches.get());
  // Blocks currentFontChanged while the box is loaded from the model. Otherwise showing the
  // model's font would call SetFont and write back into the model.
  const QSignalBlocker quiet(m_font);
  m_font->setCurrentFont(QFont(ToQString(m_appearance.Font)));
  // Resetting the count makes the view ask OnData for the rows again, so the new values appear.
  m_view->SetCount(kAppearanceRowCount);
  m_view->viewport()->update();
}

void TfmeAppearance::PickColour(int row) {
  if (row < 0 || row >= kAppearanceRowCount) return;
  const auto colour =
      m_prompts.PickColour(AppearanceRowName(row), m_appearance.Colours[size_t(row)]);
  // An empty result means the picker was cancelled, so the model and the page stay as they are.
  if (!colour) return;
  m_appearance.SetColour(row, *colour);
  Refresh();
}

void TfmeAppearance::Reset() {
  m_appearance.Reset();
  Refresh();
}

void TfmeAppearance::Auto() {
  // The picker starts from the current Normal colour, and the whole set is derived from whatever
  // colour the user picks.
  const auto colour = m_prompts.PickColour("Normal", m_appearance.Colours[kRowNormal]);
  if (!colour) return;
  m_appearance.Auto(*colour);
  Refresh();
}
