/*
 * Builds the category frame as one margin-free layout holding a TfmeSelect over the selection's
 * list. ShowFilter runs once here and can run again after the filter changes; it enables the list
 * exactly while the filter is enabled.
 */
#include "ui/wizards/CategoriesFrame.h"

#include <QVBoxLayout>

#include "monitor/HitFilters.h"
#include "ui/options/SelectFrame.h"
#include "ui/wizards/FilterFrames.h"

TfmeCategories::TfmeCategories(TCategorySelection& frame, const TEngineSettings& settings,
                               QWidget* parent)
    : QWidget(parent), m_frame(frame), m_list(new TfmeSelect(frame.Selection(), settings, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  ShowFilter();
}

TfmeCategories::~TfmeCategories() = default;

void TfmeCategories::ShowFilter() {
  m_list->SetListEnabled(m_frame.Filter().Enabled());
}
