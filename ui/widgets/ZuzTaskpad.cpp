/*
 * Draws a scrollable column of groups, each a header with an expand button and, when expanded, a
 * body with a wrapped mark-up description and one link-like line per visible action. Relayout
 * flattens the groups into a list of elements (headers, description links, actions) whose
 * rectangles are in content coordinates. Painting, hit testing and the geometry queries all read
 * that list and shift it by the scroll bar's value. Changed must follow any change to groups,
 * actions or fonts: it rebuilds the window shortcuts, lays out again and repaints. Hover and press
 * are indices into the element list, and a click needs a press and a release on the same enabled
 * element.
 */
#include "ui/widgets/ZuzTaskpad.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <algorithm>

#include "core/AdvAscii.h"
#include "ui/widgets/UiText.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/ZuzLook.h"

namespace {

constexpr int kButtonSize = 16;

// Black or white, whichever reads better on `background` (by perceived
// brightness, so orange gets black and dark blue white).
QColor TextOn(const QColor& background) {
  // The weights sum to 1000, so the result stays within 0..255. Mid grey (128,128,128) gives 128,
  // which is not above 140, so it gets white text.
  const int brightness =
      (299 * background.red() + 587 * background.green() + 114 * background.blue()) / 1000;
  return brightness > 140 ? QColor(Qt::black) : QColor(Qt::white);
}

// Draws a round button with a caret in `box`. The caret points up when expanded and down when
// collapsed.
void DrawChevron(QPainter& painter, const QRect& box, bool expanded, const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(colour, 1.5));
  painter.setBrush(Qt::NoBrush);
  // Inset by half a pixel so the 1.5-pixel pen stays inside the box.
  painter.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
  const QPointF c = QRectF(box).center();
  // For a 16-pixel box, d is 3.2: the caret spans 6.4 pixels across and 3.2 pixels high around the
  // centre.
  const qreal d = box.width() / 5.0;
  QPolygonF arrow;
  if (expanded)
    arrow << QPointF(c.x() - d, c.y() + d / 2) << QPointF(c.x(), c.y() - d / 2)
          << QPointF(c.x() + d, c.y() + d / 2);
  else
    arrow << QPointF(c.x() - d, c.y() - d / 2) << QPointF(c.x(), c.y() + d / 2)
          << QPointF(c.x() + d, c.y() - d / 2);
  painter.drawPolyline(arrow);
  painter.restore();
}

}  // namespace

// Only appends the action to the group. The taskpad lays it out at its next Relayout (Changed or a
// resize) and creates its shortcut only at its next Changed.
TZuzAction* TZuzGroup::AddAction(const std::string& name, std::function<void(TZuzAction*)> onClick,
                                 int32_t image) {
  auto action = std::make_unique<TZuzAction>();
  action->Name = name;
  action->OnClick = std::move(onClick);
  action->Image = image;
  m_actions.push_back(std::move(action));
  return m_actions.back().get();
}

// Body text and headers start from the program font, with headers in bold. Mouse tracking on the
// viewport lets hovering work without a pressed button. The fixed horizontal policy keeps the pad
// at its size hint's width.
TZuzTaskpad::TZuzTaskpad(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(ZuzFont());
  m_headerFont = font();
  m_headerFont.setBold(true);
  m_bodyFont = font();
  m_headerBack = ZuzColour(ZuzLook().Colours.TaskpadHeader);
  m_bodyBack = ZuzColour(ZuzLook().Colours.Pale);
  m_linkColour = ZuzColour(ZuzLook().Colours.Normal);
  m_bodyRenderer.SetFont(m_bodyFont);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setMouseTracking(true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setFocusPolicy(Qt::NoFocus);
}

TZuzTaskpad::~TZuzTaskpad() = default;

QSize TZuzTaskpad::sizeHint() const {
  return QSize(kDefaultWidth, 300);
}

TZuzGroup* TZuzTaskpad::AddGroup(const std::string& name, const std::string& description) {
  auto group = std::make_unique<TZuzGroup>();
  group->Name = name;
  group->Description = description;
  m_groups.push_back(std::move(group));
  Changed();
  return m_groups.back().get();
}

// RebuildShortcuts comes first so that shortcuts match the groups before the new layout is shown.
void TZuzTaskpad::Changed() {
  RebuildShortcuts();
  Relayout();
  viewport()->update();
}

TZuzAction* TZuzTaskpad::FindAction(std::string_view name) const {
  // Keeps scanning after a match, so when two actions share a name (compared as ASCII text by
  // SameTextAscii), the last one in group order wins. Returns null when nothing matches.
  TZuzAction* found = nullptr;
  for (const auto& group : m_groups)
    for (int i = 0; i < group->ActionCount(); ++i)
      if (SameTextAscii(group->Action(i)->Name, name)) found = group->Action(i);
  return found;
}

// Counts an action only when both it and its group are visible, the same rule Relayout uses to
// decide which rows to draw.
int TZuzTaskpad::VisibleActionCount() const {
  int count = 0;
  for (const auto& group : m_groups) {
    if (!group->Visible) continue;
    for (int i = 0; i < group->ActionCount(); ++i)
      if (group->Action(i)->Visible) ++count;
  }
  return count;
}

// Refuses null, disabled actions and actions in a disabled group. A group's Enabled flag is not
// copied onto its actions, so the owning group has to be found by scanning. Returns true even when
// no OnClick is set.
bool TZuzTaskpad::RunAction(TZuzAction* action) {
  if (!action || !action->Enabled) return false;
  for (const auto& group : m_groups)
    for (int i = 0; i < group->ActionCount(); ++i)
      if (group->Action(i) == action && !group->Enabled) return false;
  if (action->OnClick) action->OnClick(action);
  return true;
}

void TZuzTaskpad::SetImages(const TZuzImageList* images) {
  m_images = images;
  Changed();
}

void TZuzTaskpad::SetGroupImages(const TZuzImageList* images) {
  m_groupImages = images;
  Changed();
}

void TZuzTaskpad::SetHeaderFont(const QFont& font, const QColor& background) {
  m_headerFont = font;
  m_headerBack = background;
  Changed();
}

void TZuzTaskpad::SetBodyFont(const QFont& font, const QColor& background) {
  m_bodyFont = font;
  m_bodyBack = background;
  m_bodyRenderer.SetFont(font);
  Changed();
}

// Only repaints, because the link colour plays no part in the layout.
void TZuzTaskpad::SetLinkColor(const QColor& colour) {
  m_linkColour = colour;
  viewport()->update();
}

void TZuzTaskpad::RebuildShortcuts() {
  // Every old shortcut is deleted before new ones are made, so changing an action's key does not
  // leave its former key active.
  for (QShortcut* shortcut : m_shortcuts) delete shortcut;
  m_shortcuts.clear();
  for (const auto& group : m_groups)
    for (int i = 0; i < group->ActionCount(); ++i) {
      TZuzAction* action = group->Action(i);
      if (action->Shortcut.isEmpty()) continue;
      auto* shortcut = new QShortcut(action->Shortcut, this);
      // Window context: the key works anywhere in the window, even though the pad itself never
      // takes focus.
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, action] {
        // Hidden actions ignore their key. RunAction still checks that the action and its group
        // are enabled.
        if (action->Visible) RunAction(action);
      });
      m_shortcuts.push_back(shortcut);
    }
}

// Content coordinates: y from the top of everything, before scrolling.
void TZuzTaskpad::Relayout() {
  // Groups that are hidden or collapsed keep empty boxes, which makes paintEvent skip their body
  // and description.
  m_boxes.assign(m_groups.size(), {});
  m_elements.clear();
  const QFontMetrics header(m_headerFont);
  const QFontMetrics body(m_bodyFont);
  const int width = std::max(0, viewport()->width() - 2 * kOuterMargin);
  // The header is tall enough for its text or the 16-pixel button, whichever is taller, plus the
  // inner margin above and below.
  const int headerHeight = std::max(header.height(), kButtonSize) + 2 * kInnerMargin;
  const int imageSize = m_images ? m_images->Height() : 0;
  const int actionHeight = std::max(body.height(), imageSize) + kInnerMargin;
  int y = kOuterMargin;
  for (size_t g = 0; g < m_groups.size(); ++g) {
    const TZuzGroup& group = *m_groups[g];
    if (!group.Visible) continue;
    TGroupBox& box = m_boxes[g];
    box.Header = QRect(kOuterMargin, y, width, headerHeight);
    // Elements are pushed in drawing order: header, then description links, then actions.
    // ElementAt returns the first element that contains the point.
    m_elements.push_back({TKind::Header, int(g), -1, {}, box.Header, group.Enabled});
    y += headerHeight;
    if (group.Expanded) {
      const int bodyTop = y;
      y += kInnerMargin;
      const int textWidth = width - 2 * kInnerMargin;
      if (!group.Description.empty()) {
        box.DescriptionLayout = m_bodyRenderer.Layout(group.Description, TMarkupDialect::View,
                                                      TMarkupFit::Wrap, textWidth, 0);
        box.Description =
            QRect(kOuterMargin + kInnerMargin, y, textWidth, box.DescriptionLayout.Extent.height());
        for (const TMarkupLinkRegion& link :
             TMarkupRenderer::LinkRegions(box.DescriptionLayout, box.Description.topLeft()))
          m_elements.push_back({TKind::Link, int(g), -1, link.Name, link.Rect, true});
        y += box.Description.height() + kInnerMargin;
      }
      for (int a = 0; a < group.ActionCount(); ++a) {
        const TZuzAction& action = *group.Action(a);
        if (!action.Visible) continue;
        const QRect rect(kOuterMargin + kInnerMargin, y, textWidth, actionHeight);
        // An action is clickable only when both it and its group are enabled.
        m_elements.push_back({TKind::Action, int(g), a, {}, rect, action.Enabled && group.Enabled});
        y += actionHeight;
      }
      y += kInnerMargin;
      box.Body = QRect(kOuterMargin, bodyTop, width, y - bodyTop);
    }
    y += kOuterMargin;
  }
  m_contentHeight = y;
  QScrollBar* bar = verticalScrollBar();
  // For example, 500 pixels of content in a 300-pixel viewport give a range of 0..200. Content
  // that fits gives a range of 0..0.
  bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
  bar->setPageStep(std::max(1, viewport()->height()));
  bar->setSingleStep(actionHeight);
  // Element indices change with every layout. A hover index past the end is dropped; one still in
  // range stays, though it may now name another element.
  if (m_hover >= int(m_elements.size())) m_hover = -1;
  // A press recorded before the layout could name a different element afterwards, so it is
  // cleared.
  m_press = -1;
}

QRect TZuzTaskpad::ToViewport(const QRect& content) const {
  return content.translated(0, -verticalScrollBar()->value());
}

QRect TZuzTaskpad::HeaderRect(const TZuzGroup* group) const {
  for (const TElement& e : m_elements)
    if (e.Kind == TKind::Header && m_groups[size_t(e.Group)].get() == group)
      return ToViewport(e.Rect);
  return QRect();
}

QRect TZuzTaskpad::ActionRect(const TZuzAction* action) const {
  for (const TElement& e : m_elements)
    if (e.Kind == TKind::Action && m_groups[size_t(e.Group)]->Action(e.Action) == action)
      return ToViewport(e.Rect);
  return QRect();
}

QRect TZuzTaskpad::LinkRect(const std::string& name) const {
  for (const TElement& e : m_elements)
    if (e.Kind == TKind::Link && e.Link == name) return ToViewport(e.Rect);
  return QRect();
}

void TZuzTaskpad::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), ZuzColour(ZuzLook().Colours.TaskpadBack));
  // Element rectangles are in content coordinates. Translating by the scroll value puts them in
  // viewport space.
  painter.translate(0, -verticalScrollBar()->value());
  const QColor headerText = TextOn(m_headerBack);
  const QColor bodyText = TextOn(m_bodyBack);
  const QFontMetrics headerMetrics(m_headerFont);
  const QFontMetrics bodyMetrics(m_bodyFont);
  for (size_t i = 0; i < m_elements.size(); ++i) {
    const TElement& e = m_elements[i];
    const TZuzGroup& group = *m_groups[size_t(e.Group)];
    const bool hover = int(i) == m_hover && e.Enabled;
    if (e.Kind == TKind::Header) {
      const TGroupBox& box = m_boxes[size_t(e.Group)];
      // The body is painted when its header comes up, before the actions, so the action text lands
      // on top of it.
      if (!box.Body.isEmpty()) painter.fillRect(box.Body, m_bodyBack);
      painter.fillRect(e.Rect, hover ? m_headerBack.lighter(115) : m_headerBack);
      // A square of kButtonSize at the header's right, inside the inner margin and centred
      // vertically.
      const QRect button(e.Rect.right() - kInnerMargin - kButtonSize + 1,
                         e.Rect.top() + (e.Rect.height() - kButtonSize) / 2, kButtonSize,
                         kButtonSize);
      // Image 0 stands for expanded and image 1 for collapsed. Lists with fewer than two images
      // fall back to the drawn chevron.
      if (m_groupImages && m_groupImages->Count() >= 2)
        m_groupImages->Draw(painter, button.topLeft(), group.Expanded ? 0 : 1, group.Enabled);
      else
        DrawChevron(painter, button, group.Expanded, headerText);
      // The text stops short of the button, and long names are elided.
      const QRect text = e.Rect.adjusted(kInnerMargin + 2, 0, -(2 * kInnerMargin + kButtonSize), 0);
      painter.setFont(m_headerFont);
      painter.setPen(group.Enabled ? headerText
                                   : palette().color(QPalette::Disabled, QPalette::Text));
      painter.drawText(
          text, Qt::AlignVCenter | Qt::AlignLeft,
          headerMetrics.elidedText(ToQString(group.Name), Qt::ElideRight, text.width()));
      if (!box.Description.isEmpty())
        m_bodyRenderer.Draw(painter, box.DescriptionLayout, box.Description.topLeft(),
                            {bodyText, m_linkColour, m_linkColour});
    } else if (e.Kind == TKind::Action) {
      const TZuzAction& action = *group.Action(e.Action);
      int x = e.Rect.left();
      // The image keeps its column even when action.Image is -1, so all action texts line up at
      // the same x.
      if (m_images) {
        m_images->Draw(painter,
                       QPoint(x, e.Rect.top() + (e.Rect.height() - m_images->Height()) / 2),
                       action.Image, e.Enabled);
        x += m_images->Width() + kInnerMargin;
      }
      QFont f = m_bodyFont;
      // On hover an enabled action is underlined and takes the link colour, like a link.
      f.setUnderline(hover);
      painter.setFont(f);
      painter.setPen(!e.Enabled ? palette().color(QPalette::Disabled, QPalette::Text)
                                : (hover ? m_linkColour : bodyText));
      const QRect text(x, e.Rect.top(), e.Rect.right() - x, e.Rect.height());
      painter.drawText(
          text, Qt::AlignVCenter | Qt::AlignLeft,
          bodyMetrics.elidedText(ToQString(action.Name), Qt::ElideRight, text.width()));
    }
  }
}

// The width decides where descriptions wrap and how wide rows are, so any resize needs a new
// layout.
void TZuzTaskpad::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

// Nothing is scrolled as pixels: paintEvent reads the scroll bar's value directly, so a repaint is
// all that is needed.
void TZuzTaskpad::scrollContentsBy(int, int) {
  viewport()->update();
}

int TZuzTaskpad::ElementAt(QPoint viewportPos) const {
  // Converts viewport coordinates to content coordinates by adding the scroll offset.
  const QPoint pos = viewportPos + QPoint(0, verticalScrollBar()->value());
  for (size_t i = 0; i < m_elements.size(); ++i)
    if (m_elements[i].Rect.contains(pos)) return int(i);
  return -1;
}

void TZuzTaskpad::SetHover(int element) {
  if (element == m_hover) return;
  m_hover = element;
  // The hand cursor shows only over enabled elements; anywhere else the default cursor returns.
  const bool hand = element >= 0 && m_elements[size_t(element)].Enabled;
  if (hand)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
  viewport()->update();
}

void TZuzTaskpad::mouseMoveEvent(QMouseEvent* event) {
  SetHover(ElementAt(event->position().toPoint()));
}

void TZuzTaskpad::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts a click. Any other button clears the pending press.
  m_press = event->button() == Qt::LeftButton ? ElementAt(event->position().toPoint()) : -1;
}

void TZuzTaskpad::mouseReleaseEvent(QMouseEvent* event) {
  const int element =
      event->button() == Qt::LeftButton ? ElementAt(event->position().toPoint()) : -1;
  const int pressed = m_press;
  m_press = -1;
  if (element < 0 || element != pressed) return;
  // Copied by value: the header case calls Relayout, which rebuilds m_elements.
  const TElement e = m_elements[size_t(element)];
  if (!e.Enabled) return;
  TZuzGroup* group = m_groups[size_t(e.Group)].get();
  switch (e.Kind) {
    case TKind::Header:
      group->Expanded = !group->Expanded;
      Relayout();
      // After the group folds or unfolds, the elements under the mouse have moved, so the hover is
      // looked up again.
      SetHover(ElementAt(event->position().toPoint()));
      viewport()->update();
      break;
    case TKind::Action:
      RunAction(group->Action(e.Action));
      break;
    case TKind::Link:
      if (OnLink) OnLink(e.Link);
      break;
  }
}

bool TZuzTaskpad::viewportEvent(QEvent* event) {
  // The viewport's Leave event clears the hover, so no highlight remains after the mouse exits the
  // pad.
  if (event->type() == QEvent::Leave) SetHover(-1);
  return QAbstractScrollArea::viewportEvent(event);
}
