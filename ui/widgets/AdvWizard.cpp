/*
 * A wizard widget that must sit on a QDialog: it fixes the dialog's size and stacks a first page,
 * the pages added with AddPage and a last page, with Back, Next and Cancel buttons below. The two
 * outer pages show a large image, a caption, a text and a footer hint, while the added pages share
 * a header of caption, mark-up text and small image that is hidden on the outer pages. ShowPage
 * runs the leaving page's close hook, switches the stack, sets the header and buttons, then runs
 * the new page's open hook. Next and Back run a page's own handler when one is set and otherwise
 * follow NextPage or BackPage. Escape and user closes of the dialog are turned into Cancel by the
 * event filter.
 */
#include "ui/widgets/AdvWizard.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/AdvObjects.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzLook.h"

namespace {

// Width of the outer pages' image column and of the default gradient image.
constexpr int kLargeImageWidth = 164;
constexpr char kContinueText[] = "To continue, click Next.";
constexpr char kFinishText[] = "To close the wizard, click Finish.";
constexpr char kNextCaption[] = "Next >";
constexpr char kFinishCaption[] = "Finish";

// Throws EAdvanced unless the parent is a QDialog; the constructor calls it twice, once for the
// base and once for m_form, with the same result.
QDialog* RequireForm(QWidget* form) {
  auto* dialog = qobject_cast<QDialog*>(form);
  if (!dialog) throw EAdvanced("how did you do that - the component must be dropped on a form");
  return dialog;
}

// Plain text, so a caption containing "&" or "<" is shown as written and not read as mark-up.
QLabel* PlainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QFrame* Line(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// ---------------------------------------------------------------------------

TAdvTabSheet::TAdvTabSheet(QWidget* parent) : QWidget(parent) {}

// Changed lets the wizard refresh its header when this is the page on show.
void TAdvTabSheet::SetCaption(const std::string& caption) {
  m_caption = caption;
  emit Changed();
}

void TAdvTabSheet::SetText(const std::string& text) {
  m_text = text;
  emit Changed();
}

std::string TAdvTabSheet::Name() const {
  return FromQString(objectName());
}

// ---------------------------------------------------------------------------

TAdvWizard::TAdvWizard(QWidget* form) : QWidget(RequireForm(form)), m_form(RequireForm(form)) {
  setFont(ZuzFont());
  // The default large image is kFormHeight high, so it fills the outer pages of this fixed size.
  m_form->setFixedSize(kFormWidth, kFormHeight);
  // A form that already has a layout gets no layout entry for the wizard, so its code must place
  // the widget itself.
  if (!m_form->layout()) {
    auto* formLayout = new QVBoxLayout(m_form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->addWidget(this);
  }
  // The filter turns Escape and user closes of the form into Cancel; see eventFilter.
  m_form->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  // Header of the inner pages: caption, text, small image, on the base colour.
  m_header = new QWidget(this);
  m_header->setAutoFillBackground(true);
  m_header->setBackgroundRole(QPalette::Base);
  // Fixed heights keep the page area the same size on every inner page; the image is 49 by 49
  // pixels.
  m_header->setFixedHeight(58);
  auto* headerLayout = new QHBoxLayout(m_header);
  headerLayout->setContentsMargins(16, 6, 8, 6);
  auto* headerTexts = new QVBoxLayout();
  headerTexts->setSpacing(2);
  m_headerCaption = PlainLabel(m_header);
  QFont bold = font();
  bold.setBold(true);
  m_headerCaption->setFont(bold);
  m_headerText = new THTMLLabel(m_header);
  m_headerText->setContentsMargins(16, 0, 0, 0);
  m_headerText->SetWordWrap(true);
  headerTexts->addWidget(m_headerCaption);
  headerTexts->addWidget(m_headerText, 1);
  headerLayout->addLayout(headerTexts, 1);
  m_headerImage = new QLabel(m_header);
  m_headerImage->setFixedSize(49, 49);
  headerLayout->addWidget(m_headerImage);
  layout->addWidget(m_header);
  m_headerLine = Line(this);
  layout->addWidget(m_headerLine);

  m_pages = new QStackedWidget(this);
  layout->addWidget(m_pages, 1);
  // Both outer pages exist before any AddPage, which inserts in front of the last page, so the
  // order is first page, added pages in call order, last page.
  m_firstPage = MakeOuterPage("FirstPage", m_firstCaption, m_firstText, kContinueText);
  m_lastPage = MakeOuterPage("LastPage", m_lastCaption, m_lastText, kFinishText);
  // Needs both outer pages, as it looks up their "LargeImage" labels.
  SetLargeImage(DefaultLargeImage());

  layout->addWidget(Line(this));
  auto* buttons = new QHBoxLayout();
  buttons->setContentsMargins(8, 8, 8, 8);
  buttons->addStretch(1);
  m_back = new QPushButton(QStringLiteral("< Back"), this);
  m_next = new QPushButton(QString::fromLatin1(kNextCaption), this);
  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_next->setDefault(true);
  buttons->addWidget(m_back);
  buttons->addWidget(m_next);
  buttons->addSpacing(8);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  connect(m_back, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(m_next, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { CancelClick(); });

  // m_current is still null here, so no close hook runs, and no open hook is set yet during
  // construction.
  ShowFirstPage();
}

// Builds a first or last page and binds its caption and text labels to the caller's members
// through the reference parameters.
TAdvTabSheet* TAdvWizard::MakeOuterPage(const char* name, QLabel*& caption, THTMLLabel*& text,
                                        const char* footer) {
  auto* page = new TAdvTabSheet(m_pages);
  page->setObjectName(QString::fromLatin1(name));
  page->setAutoFillBackground(true);
  page->setBackgroundRole(QPalette::Base);
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* image = new QLabel(page);
  image->setObjectName(QStringLiteral("LargeImage"));
  image->setFixedWidth(kLargeImageWidth);
  image->setScaledContents(true);
  layout->addWidget(image);
  auto* texts = new QVBoxLayout();
  texts->setContentsMargins(16, 16, 16, 12);
  texts->setSpacing(12);
  caption = PlainLabel(page);
  QFont big = font();
  big.setBold(true);
  // The caption is 1.4 times the base font, e.g. 9 pt becomes 12.6 pt.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  caption->setFont(big);
  caption->setWordWrap(true);
  text = new THTMLLabel(page);
  text->SetWordWrap(true);
  texts->addWidget(caption);
  texts->addWidget(text);
  texts->addStretch(1);
  texts->addWidget(new THTMLLabel(footer, page));
  layout->addLayout(texts, 1);
  m_pages->addWidget(page);
  return page;
}

// A top-to-bottom gradient from the look's Normal colour to its Dark colour; setScaledContents
// stretches it to the label.
QPixmap TAdvWizard::DefaultLargeImage() {
  QPixmap image(kLargeImageWidth, kFormHeight);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 0, kFormHeight);
  gradient.setColorAt(0, ZuzColour(ZuzLook().Colours.Normal));
  gradient.setColorAt(1, ZuzColour(ZuzLook().Colours.Dark));
  painter.fillRect(image.rect(), gradient);
  return image;
}

TAdvTabSheet* TAdvWizard::AddPage(const std::string& name, const std::string& caption,
                                  const std::string& text) {
  auto* page = new TAdvTabSheet(m_pages);
  page->setObjectName(ToQString(name));
  page->SetCaption(caption);
  page->SetText(text);
  // With the stack [first, last], the first AddPage inserts at index 1 and pushes the last page to
  // index 2.
  m_pages->insertWidget(m_pages->indexOf(m_lastPage), page);
  // Each page's changes touch the header only while that page is shown, since outer pages and
  // hidden pages have no visible header.
  connect(page, &TAdvTabSheet::Changed, this, [this, page] {
    if (page == m_current) UpdateHeader();
  });
  return page;
}

void TAdvWizard::SetFirstCaption(const std::string& caption) {
  m_firstCaption->setText(ToQString(caption));
}

void TAdvWizard::SetFirstText(const std::string& markup) {
  m_firstText->SetCaption(markup);
}

void TAdvWizard::SetLastCaption(const std::string& caption) {
  m_lastCaption->setText(ToQString(caption));
}

void TAdvWizard::SetLastText(const std::string& markup) {
  m_lastText->SetCaption(markup);
}

// Only the two outer pages carry a large image; added pages have none.
void TAdvWizard::SetLargeImage(const QPixmap& image) {
  for (TAdvTabSheet* page : {m_firstPage, m_lastPage})
    page->findChild<QLabel*>(QStringLiteral("LargeImage"))->setPixmap(image);
}

void TAdvWizard::SetSmallImage(const QPixmap& image) {
  // Scaled to the 49 by 49 label, keeping the aspect ratio.
  m_headerImage->setPixmap(
      image.scaled(m_headerImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------------------
// Navigation

void TAdvWizard::ClosePage(TAdvTabSheet* page) {
  // Null on the first show, when no page was current yet.
  if (!page) return;
  if (page == m_firstPage) {
    if (OnFirstPageClose) OnFirstPageClose(page);
  } else if (page == m_lastPage) {
    if (OnLastPageClose) OnLastPageClose(page);
  } else if (page->OnPageClose) {
    page->OnPageClose(page);
  }
}

// previous is null on the first show, so open hooks must accept null.
void TAdvWizard::OpenPage(TAdvTabSheet* page, TAdvTabSheet* previous) {
  if (page == m_firstPage) {
    if (OnFirstPageOpen) OnFirstPageOpen(previous);
  } else if (page == m_lastPage) {
    if (OnLastPageOpen) OnLastPageOpen(previous);
  } else if (page->OnPageOpen) {
    page->OnPageOpen(previous);
  }
}

// A null page or one not in this wizard's stack is ignored. Showing the current page again closes
// and reopens it.
void TAdvWizard::ShowPage(TAdvTabSheet* page) {
  if (!page || m_pages->indexOf(page) < 0) return;
  TAdvTabSheet* previous = m_current;
  ClosePage(previous);
  m_current = page;
  m_pages->setCurrentWidget(page);
  const bool outer = page == m_firstPage || page == m_lastPage;
  // The header and its line belong only to the inner pages.
  m_header->setVisible(!outer);
  m_headerLine->setVisible(!outer);
  UpdateHeader();
  m_back->setEnabled(page != m_firstPage);
  m_next->setEnabled(true);
  m_next->setText(QString::fromLatin1(page == m_lastPage ? kFinishCaption : kNextCaption));
  // The open hook runs after the buttons are reset, so EnableBack or EnableNext calls made inside
  // it are not overwritten.
  OpenPage(page, previous);
}

// Finds the first stacked page with that object name; returns false, and shows nothing, when none
// matches.
bool TAdvWizard::ShowPage(const std::string& name) {
  const QString wanted = ToQString(name);
  for (int i = 0; i < m_pages->count(); ++i) {
    auto* page = qobject_cast<TAdvTabSheet*>(m_pages->widget(i));
    if (page && page->objectName() == wanted) {
      ShowPage(page);
      return true;
    }
  }
  return false;
}

void TAdvWizard::ShowFirstPage() {
  ShowPage(m_firstPage);
}

void TAdvWizard::ShowLastPage() {
  ShowPage(m_lastPage);
}

void TAdvWizard::UpdateHeader() {
  // The outer pages show their caption and text in their own labels, not in the header.
  if (!m_current || m_current == m_firstPage || m_current == m_lastPage) return;
  m_headerCaption->setText(ToQString(m_current->Caption()));
  m_headerText->SetCaption(m_current->Text());
}

void TAdvWizard::EnableBack(bool on) {
  m_back->setEnabled(on);
}

void TAdvWizard::EnableNext(bool on) {
  m_next->setEnabled(on);
}

void TAdvWizard::EnableCancel(bool on) {
  m_cancel->setEnabled(on);
}

std::string TAdvWizard::CurrentPageName() const {
  return m_current ? m_current->Name() : std::string();
}

// On the last page OnFinishClick replaces the default close and accept entirely, so that handler
// must close the dialog itself.
void TAdvWizard::NextClick() {
  TAdvTabSheet* page = m_current;
  if (!page) return;
  if (page == m_lastPage) {
    if (OnFinishClick) {
      OnFinishClick(this);
    } else {
      ClosePage(page);
      m_form->accept();
    }
    return;
  }
  // A Next handler replaces the navigation: it must call ShowPage itself. Without one the wizard
  // moves to FirstPageNext or NextPage, and a null target leaves the page unchanged.
  const auto& handler = page == m_firstPage ? OnFirstNextClick : page->OnNextClick;
  if (handler) {
    handler(page);
    return;
  }
  ShowPage(page == m_firstPage ? FirstPageNext : page->NextPage);
}

// Back does nothing on the first page, whatever the button's state.
void TAdvWizard::BackClick() {
  TAdvTabSheet* page = m_current;
  if (!page || page == m_firstPage) return;
  const auto& handler = page == m_lastPage ? OnLastBackClick : page->OnBackClick;
  if (handler) {
    handler(page);
    return;
  }
  ShowPage(page == m_lastPage ? LastPageBack : page->BackPage);
}

void TAdvWizard::CancelClick() {
  // A Cancel started while one is running is ignored, and while it runs the filter passes the
  // form's events through untouched.
  if (m_inCancel) return;
  m_inCancel = true;
  if (OnCancelClick)
    OnCancelClick(this);
  else
    m_form->reject();
  m_inCancel = false;
}

// Escape is always consumed but cancels only while Cancel is enabled. A spontaneous close, one
// coming from the window system rather than from close() called in code, is refused and routed
// through Cancel the same way, so a disabled Cancel also blocks closing the window.
bool TAdvWizard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_form || m_inCancel) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (m_cancel->isEnabled()) CancelClick();
    return true;
  }
  if (event->type() == QEvent::Close && event->spontaneous()) {
    event->ignore();
    if (m_cancel->isEnabled()) CancelClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
