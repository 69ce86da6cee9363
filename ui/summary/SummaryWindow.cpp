#include "ui/summary/SummaryWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/Prompts.h"
#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "core/AdvDates.h"
#include "engine/Monitors.h"
#include "ui/dialogs/ViewExport.h"
#include "ui/status/StatusImages.h"
#include "ui/summary/DetailView.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"

using TPage = TSummaryPages::TPage;

namespace {

QToolButton* Button(QWidget* parent, const char* text) {
  auto* button = new QToolButton(parent);
  button->setText(QString::fromLatin1(text));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TfrmSummary::TfrmSummary(TVexaCommands& application, TPrompts& prompts,
                         TAddressPrompt addressPrompt, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_app(application),
      m_prompts(prompts),
      m_mailer(application, std::move(addressPrompt)),
      m_pages(application.Settings()),
      m_images(MakeStatusRowImages(devicePixelRatioF())) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setFont(ZuzFont());
  BuildControls();
  resize(720, 420);
  TWidgetLayout layout(*this);
  m_app.Settings().RestorePosition(layout, kPositionName);
}

TfrmSummary::~TfrmSummary() = default;

void TfrmSummary::BuildControls() {
  m_header = new THTMLLabel(this);
  m_up = Button(this, "&Up");
  m_down = Button(this, "&Down");
  m_email = Button(this, "&Email");
  m_export = Button(this, "E&xport...");
  m_options = Button(this, "&Options");
  m_bars = new QCheckBox(QStringLiteral("Show embedded bar chart"), this);
  m_bars->setChecked(m_app.Settings().ShowBars());

  m_view = new TDetailView(this);
  m_view->SetImages(m_images.get());
  m_view->OnLink = [this](int, const std::string& link) { OpenLink(link); };
  m_view->OnDblClick = [this](int) { GoDown(); };

  m_view->SetCommands(&m_app, &m_prompts);

  connect(m_up, &QAbstractButton::clicked, this, [this] { GoUp(); });
  connect(m_down, &QAbstractButton::clicked, this, [this] { GoDown(); });
  connect(m_email, &QAbstractButton::clicked, this, [this] { EmailPage(); });
  connect(m_export, &QAbstractButton::clicked, this, [this] { ExportPage(); });
  connect(m_options, &QAbstractButton::clicked, this,
          [this] { RunGuarded([&] { m_app.ShowOptions(); }); });
  connect(m_bars, &QCheckBox::toggled, this, [this](bool on) { SetBars(on); });

  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_up, m_down, m_email, m_export, m_options})
    tools->addWidget(widget);
  tools->addStretch(1);
  tools->addWidget(m_bars);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(tools);
  layout->addWidget(m_header);
  layout->addWidget(m_view, 1);
}

std::string TfrmSummary::LayoutName(TPage page) const {
  switch (page) {
    case TPage::Users:
      return "Summary.Users";
    case TPage::Sessions:
      return "Summary.Sessions";
    case TPage::Sites:
      return "Summary.Sites";
  }
  return {};
}

void TfrmSummary::RunGuarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    m_app.HandleException(error);
  }
}

void TfrmSummary::Open(const std::string& userName) {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  if (!userName.empty() && m_pages.Page() != TPage::Users) {
    while (m_pages.Up()) {
    }
  }
  RefreshSummary();
  if (userName.empty()) return;
  const int index = m_pages.Users().IndexOfName(userName);
  if (index < 0) return;
  m_view->DeselectAll(false);
  m_view->Select(index);
  m_view->Focus(index);
  m_view->ScrollIntoView(index);
}

void TfrmSummary::ShowPage() {
  // Each page keeps its own columns in the settings.
  if (m_pageShown && m_shownPage == m_pages.Page()) return;
  if (m_pageShown) m_view->StoreLayout(m_app.Settings(), LayoutName(m_shownPage));
  m_shownPage = m_pages.Page();
  m_pageShown = true;
  m_view->SetList(&m_pages.List());
  m_view->RestoreLayout(m_app.Settings(), LayoutName(m_shownPage));
}

void TfrmSummary::RefreshSummary() {
  RunGuarded([&] {
    const TMonitor& engine = m_app.Engine();
    const std::string selected = m_pageShown ? m_view->List()->RowKey(m_view->Selected()) : "";
    const TPage before = m_pages.Page();
    m_pages.Rebuild(engine, AdvNow());
    ShowPage();
    m_view->RefreshList();
    // The selected row follows its entry through the new order.
    if (before == m_pages.Page() && !selected.empty()) {
      const int index = m_pages.List().IndexOfKey(selected);
      m_view->DeselectAll(false);
      if (index >= 0) {
        m_view->Select(index);
        m_view->Focus(index);
      }
    }
    m_header->SetCaption(m_pages.HeaderMarkup());
    m_up->setEnabled(m_pages.CanUp());
    m_down->setEnabled(m_pages.CanDown(engine));
    m_email->setEnabled(engine.Users().Count() > 0);
    m_bars->setVisible(m_pages.Page() == TPage::Users);
  });
}

void TfrmSummary::GoDown() {
  if (m_pages.Down(m_app.Engine(), m_view->Selected())) RefreshSummary();
}

void TfrmSummary::GoUp() {
  if (m_pages.Up()) RefreshSummary();
}

void TfrmSummary::OpenLink(const std::string& link) {
  bool opened = false;
  if (m_pages.Page() == TPage::Users) {
    opened = m_pages.OpenUser(m_app.Engine(), link);
  } else if (m_pages.Page() == TPage::Sessions) {
    char* end = nullptr;
    const long long start = std::strtoll(link.c_str(), &end, 10);
    opened = end && *end == '\0' && m_pages.OpenSession(start);
  }
  if (opened) RefreshSummary();
}

bool TfrmSummary::EmailPage() {
  if (m_app.Engine().Users().Count() == 0) return false;
  bool sent = false;
  RunGuarded([&] {
    sent = m_mailer.EmailView(m_pages.EmailRecipient(), kActivitySubject, m_pages.List(),
                              m_pages.EmailHeader());
  });
  return sent;
}

void TfrmSummary::ExportPage() {
  const std::optional<std::string> path = m_prompts.PickFileToSave(
      "Export", "Summary.txt", "Text files (*.txt);;Web pages (*.html *.htm)");
  if (!path || path->empty()) return;
  try {
    ExportView(*path, kCaption, m_pages.Header(), m_pages.List());
  } catch (const std::exception& error) {
    m_prompts.ShowError(kCaption, error.what());
  }
}

void TfrmSummary::SetBars(bool on) {
  m_app.Settings().SetShowBars(on);
  if (m_bars->isChecked() != on) m_bars->setChecked(on);
  RefreshSummary();
}

void TfrmSummary::StoreLayout() {
  TWidgetLayout layout(*this);
  m_app.Settings().StorePosition(layout, kPositionName);
  if (m_pageShown) m_view->StoreLayout(m_app.Settings(), LayoutName(m_shownPage));
}

void TfrmSummary::closeEvent(QCloseEvent* event) {
  StoreLayout();
  event->accept();
}

void TfrmSummary::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}
