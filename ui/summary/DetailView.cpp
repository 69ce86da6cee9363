#include "ui/summary/DetailView.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <algorithm>

#include "app/Palettes.h"
#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "documents/AdvHTMLs.h"
#include "platform/Processes.h"
#include "ui/summary/DetailLists.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzLook.h"

namespace {

// The view's columns as the settings store a grid.
class TViewLayout : public TLayoutListView {
 public:
  explicit TViewLayout(TZuzColumns& columns) : m_columns(columns) {}
  int ColumnCount() const override { return m_columns.Count(); }
  std::string ColumnCaption(int column) const override { return m_columns.Column(column)->Header; }
  int32_t ColumnWidth(int column) const override { return m_columns.Column(column)->Width; }
  void SetColumnWidth(int column, int32_t width) override {
    m_columns.Column(column)->Width = width;
  }
  int ColumnSortOrder(int column) const override { return m_columns.Column(column)->Direction(); }
  void SetColumnSortOrder(int column, int order) override {
    m_columns.Column(column)->SetDirection(order);
  }

 private:
  TZuzColumns& m_columns;
};

}  // namespace

TDetailView::TDetailView(QWidget* parent) : TZuzView(parent) {
  OnData = [this](int index, TZuzItem& item) {
    if (!m_list) return;
    // The item's captions vector is reused from row to row.
    TDetailRow row;
    row.Captions.swap(item.Captions);
    m_list->Row(index, row);
    item.Captions.swap(row.Captions);
    item.Image = row.Image;
    item.Bar = row.Bar;
    if (index % 2) item.Background = ZuzColour(AppPalette().Pale);
    if (row.Failed) item.TextColour = ZuzColour(kDetailFailedColour);
  };
  OnColumnClick = [this](int column) {
    Columns().ToggleSort(column);
    RefreshList();
    if (OnSorted) OnSorted();
  };
  OnFind = [this](const std::string& text, int& index) {
    if (!m_list) return false;
    const int found = m_list->FindPrefix(text, std::max(Focused(), 0));
    if (found < 0) return false;
    index = found;
    return true;
  };
}

void TDetailView::SetCommands(TVexaCommands* application, TPrompts* prompts) {
  m_app = application;
  m_prompts = prompts;
  if (!m_rowMenu) BuildRowMenu();
}

void TDetailView::BuildRowMenu() {
  m_rowMenu = new QMenu(this);
  m_browse = m_rowMenu->addAction(QStringLiteral("Browse"));
  m_alias = m_rowMenu->addAction(QStringLiteral("Add to Alias..."));
  m_profile = m_rowMenu->addAction(QStringLiteral("Add to Profile..."));
  OnContextMenu = [this](QPoint global) {
    PrepareRowMenu();
    if (m_browse->isVisible() || m_alias->isVisible()) m_rowMenu->popup(global);
  };
  connect(m_browse, &QAction::triggered, this, [this] {
    if (m_menuAddress.empty() || !m_prompts) return;
    // Only a web or FTP address goes to the desktop's handler.
    const std::string address = SafeLinkAddress(m_menuAddress);
    if (!platform::OpenWithDefaultHandler(address))
      m_prompts->ShowError("Vexa", "Unable to open '" + address + "'.");
  });
  connect(m_alias, &QAction::triggered, this, [this] {
    if (m_menuAlias.empty() || !m_app) return;
    try {
      m_app->ShowQuickAlias(m_menuAlias);
    } catch (const std::exception& error) {
      m_app->HandleException(error);
    }
  });
  // A confirmed dialog changes the profiles and refreshes the views.
  connect(m_profile, &QAction::triggered, this, [this] {
    if (m_menuKeywords.empty() || !m_app) return;
    try {
      m_app->ShowQuickProfile(m_menuKeywords);
    } catch (const std::exception& error) {
      m_app->HandleException(error);
    }
  });
}

void TDetailView::PrepareRowMenu() {
  if (!m_rowMenu) return;
  const int selected = m_list ? Selected() : -1;
  m_menuAddress = selected >= 0 ? m_list->BrowseAddress(selected) : std::string();
  m_menuAlias = selected >= 0 ? m_list->AliasText(selected) : std::string();
  m_browse->setVisible(m_list && m_list->Browses());
  m_browse->setEnabled(!m_menuAddress.empty());
  m_browse->setText(m_menuAddress.empty() ? QStringLiteral("Browse")
                                          : MenuCaption("Browse: " + m_menuAddress));
  m_alias->setVisible(m_list && m_list->Aliases());
  m_alias->setEnabled(!m_menuAlias.empty());
  m_menuKeywords = selected >= 0 ? m_list->ProfileKeywords(selected) : std::vector<std::string>();
  m_profile->setVisible(m_list && m_list->Aliases());
  m_profile->setEnabled(!m_menuKeywords.empty());
}

void TDetailView::SetList(TDetailList* list) {
  if (list == m_list) return;
  m_list = list;
  if (m_list)
    m_list->MakeColumns(Columns());
  else
    Columns().Clear();
  ColumnsChanged();
  DeselectAll(false);
  SetCount(0);
}

void TDetailView::RefreshList() {
  if (!m_list) return;
  m_list->Refresh(Columns());
  ColumnsChanged();
  SetCount(m_list->Count());
  viewport()->update();
}

int TDetailView::Selected() const {
  const int focused = Focused();
  if (focused >= 0 && focused < Count() && IsSelected(focused)) return focused;
  for (int i = 0; i < Count(); ++i)
    if (IsSelected(i)) return i;
  return -1;
}

void TDetailView::RestoreLayout(TSettings& settings, const std::string& name) {
  TViewLayout layout(Columns());
  settings.RestoreGrid(layout, name);
  ColumnsChanged();
}

void TDetailView::StoreLayout(TSettings& settings, const std::string& name) const {
  TViewLayout layout(Columns());
  settings.StoreGrid(layout, name);
}

// ---------------------------------------------------------------------------

TScreenArea TWidgetLayout::NormalBounds() const {
  const QRect r = m_window.isMaximized() ? m_window.normalGeometry() : m_window.geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

void TWidgetLayout::SetNormalBounds(const TScreenArea& b) {
  m_window.setGeometry(b.Left, b.Top, b.Width, b.Height);
}

bool TWidgetLayout::IsMaximised() const {
  return m_window.isMaximized();
}

void TWidgetLayout::SetMaximised(bool maximised) {
  m_window.setWindowState(maximised ? m_window.windowState() | Qt::WindowMaximized
                                    : m_window.windowState() & ~Qt::WindowMaximized);
}
