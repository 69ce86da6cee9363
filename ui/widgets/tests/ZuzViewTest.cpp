// The list view on screen: what it asks the owner for, selection by mouse
// and keys, links, headers, hints, bars, images and type-ahead.
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <stdexcept>

#include "platform/Clock.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/ZuzImageList.h"
#include "ui/widgets/tests/ViewFixture.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

// Makes the manual clock the current clock for as long as the scope lives, so type-ahead timing
// moves only when a test calls Advance. The destructor sets the clock to null rather than
// restoring an earlier one, so two scopes should never overlap.
struct TClockScope {
  platform::TManualClock Clock{0, 1000};
  TClockScope() { platform::SetCurrentClock(&Clock); }
  ~TClockScope() { platform::SetCurrentClock(nullptr); }
};

// Builds a square pixmap of one solid colour, used as a recognisable entry in the image and state
// lists.
QPixmap Swatch(QColor colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(colour);
  return pixmap;
}

}  // namespace

class ZuzViewTest : public QObject {
  Q_OBJECT

 private slots:
  // With a million rows, a paint may request only rows in the visible window. The requests are not
  // empty, are no more than VisibleRowCount, and reach exactly the last visible row counted from
  // row 0.
  void PaintAsksOnlyForTheVisibleRows() {
    TViewFixture f(1000000);
    f.Paint();
    QVERIFY(!f.Asked.empty());
    QVERIFY(int(f.Asked.size()) <= f.View->VisibleRowCount());
    QCOMPARE(*std::max_element(f.Asked.begin(), f.Asked.end()), f.View->VisibleRowCount() - 1);
    f.View->setFocus();
    // Focus(0) gives the PageDown presses a starting row. After two of them, every requested row
    // must lie in [TopRow, TopRow + VisibleRowCount).
    f.View->Focus(0);
    QTest::keyClick(f.View.get(), Qt::Key_PageDown);
    QTest::keyClick(f.View.get(), Qt::Key_PageDown);
    f.Paint();
    const int top = f.View->TopRow();
    QVERIFY(top > 0);
    for (int row : f.Asked) QVERIFY(row >= top && row < top + f.View->VisibleRowCount());
    QTest::keyClick(f.View.get(), Qt::Key_End);
    QCOMPARE(f.View->Focused(), 999999);
    // End focuses row 999999, and the scroll bar value equals TopRow, so the bar counts in rows
    // rather than pixels.
    QCOMPARE(f.View->verticalScrollBar()->value(), f.View->TopRow());
  }

  void ReleasingOnALinkFiresTheLinkWithItsName() {
    TViewFixture f(5);
    f.Caption = [](int) { return std::string("<b>Name</b> <a open>more</a>"); };
    std::vector<std::pair<int, std::string>> links;
    f.View->OnLink = [&](int row, const std::string& name) { links.emplace_back(row, name); };
    f.Paint();
    QRect link;
    // Picks the link region recorded for row 2 during the paint. An empty rect here means no link
    // was laid out for that row.
    for (const TZuzLinkRegion& region : f.View->LinkRegions())
      if (region.Row == 2) link = region.Rect;
    QVERIFY(!link.isEmpty());
    // A repaint of another cell of the row (as a flashing picture makes)
    // leaves the caption, and so its link, as they were drawn.
    const size_t regions = f.View->LinkRegions().size();
    // Repainting only cell (2, 1) must neither drop nor duplicate the regions collected from the
    // caption column.
    f.View->viewport()->repaint(f.View->CellRect(2, 1));
    QCOMPARE(f.View->LinkRegions().size(), regions);
    // A full click on the link fires OnLink once with row 2 and the name "open", and it also
    // selects the row.
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, link.center());
    QCOMPARE(links.size(), size_t(1));
    QCOMPARE(links[0].first, 2);
    QCOMPARE(links[0].second, std::string("open"));
    QVERIFY(f.View->IsSelected(2));
    // Pressed on the link, released beside it: no link event.
    QTest::mousePress(f.Port(), Qt::LeftButton, Qt::NoModifier, link.center());
    QTest::mouseRelease(f.Port(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(link.right() + 40, link.center().y()));
    QCOMPARE(links.size(), size_t(1));
    // Hovering shows the hand cursor and draws the link bold and underlined.
    MoveMouse(f.Port(), link.center());
    QCOMPARE(f.Port()->cursor().shape(), Qt::PointingHandCursor);
  }

  // Header clicks reach the owner only through OnColumnClick, which here toggles the sort and
  // tells the view. Clicking the sorted column flips Ascending to Descending. Clicking column 1
  // makes it Ascending and resets column 0 to None, so one column holds the order.
  void HeaderClicksToggleTheSortOrder() {
    TViewFixture f(5);
    f.View->Columns().Column(0)->Order = TZuzOrder::Ascending;
    f.View->OnColumnClick = [&](int column) {
      f.View->Columns().ToggleSort(column);
      f.View->ColumnsChanged();
    };
    f.Paint();
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.View->HeaderRect(0).center());
    QCOMPARE(f.View->Columns().Column(0)->Order, TZuzOrder::Descending);
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.View->HeaderRect(1).center());
    QCOMPARE(f.View->Columns().Column(1)->Order, TZuzOrder::Ascending);
    QCOMPARE(f.View->Columns().Column(0)->Order, TZuzOrder::None);
  }

  // Row 1 is selected by a click and row 3 by a Ctrl-click. Shrinking the count to 2 drops row 3,
  // leaving one selected row, and moves the focus from 3 down to 1. Later paints ask only for rows
  // 0 and 1.
  void SelectionShrinksWithTheCount() {
    TViewFixture f(10);
    f.View->SetMultiSelect(true);
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.CellCentre(1, 0));
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::ControlModifier, f.CellCentre(3, 0));
    QVERIFY(f.View->IsSelected(1) && f.View->IsSelected(3));
    QCOMPARE(f.View->Focused(), 3);
    f.View->SetCount(2);
    QVERIFY(f.View->IsSelected(1));
    QVERIFY(!f.View->IsSelected(3));
    QCOMPARE(f.View->State().SelectedCount(), int64_t(1));
    QCOMPARE(f.View->Focused(), 1);
    f.Paint();
    QVERIFY(std::all_of(f.Asked.begin(), f.Asked.end(), [](int r) { return r < 2; }));
  }

  void ClickBelowTheLastRowClearsTheFocus() {
    TViewFixture f(3);
    std::vector<int> selects;
    f.View->OnSelect = [&](int index) { selects.push_back(index); };
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.CellCentre(1, 0));
    // The click lands 60 pixels below row 2's centre, past the last of the 3 rows. That clears the
    // focus to -1 and reports -1 through OnSelect.
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.CellCentre(2, 0) + QPoint(0, 60));
    QCOMPARE(f.View->Focused(), -1);
    QCOMPARE(selects.back(), -1);
  }

  // Keys typed without a pause accumulate, so "ab" passes over "apple" and lands on "abacus" (row
  // 1). After the clock moves 2000 on, "b" starts a fresh search and finds "banana" (row 2), which
  // becomes the only selected row.
  void TypingFindsRowsAndStartsAgainAfterAPause() {
    TClockScope clock;
    const std::vector<std::string> names = {"apple", "abacus", "banana", "blue", "cherry"};
    TViewFixture f(int(names.size()));
    f.Caption = [&](int i) { return MarkupEscape(names[size_t(i)]); };
    f.View->setFocus();
    QTest::keyClicks(f.View.get(), "ab");
    QCOMPARE(f.View->Focused(), 1);
    QCOMPARE(f.View->SearchText(), std::string("ab"));
    clock.Clock.Advance(2000);
    QTest::keyClicks(f.View.get(), "b");
    QCOMPARE(f.View->Focused(), 2);
    QCOMPARE(f.View->State().SelectedCount(), int64_t(1));
    // The owner's search wins when given.
    f.View->OnFind = [](const std::string& text, int& index) {
      index = text == "z" ? 4 : index;
      return text == "z";
    };
    clock.Clock.Advance(2000);
    QTest::keyClicks(f.View.get(), "z");
    QCOMPARE(f.View->Focused(), 4);
  }

  // Row 1 has Bar 0.5 and empty captions on a white view. The pixel a quarter of the way across
  // the row is darkened, while the pixel three quarters across stays white, so the bar covers the
  // left half.
  void BarDarkensTheLeftPartOfTheRow() {
    TViewFixture f(3);
    f.View->SetViewColor(Qt::white);
    f.Caption = [](int) { return std::string(); };
    f.Extra = [](int index, TZuzItem& item) {
      item.Captions[1].clear();
      if (index == 1) item.Bar = 0.5;
    };
    const QImage image = f.Port()->grab().toImage();
    const QRect row = f.View->RowRect(1);
    // The row's full span is the columns' visible width plus the horizontal scroll range, or the
    // viewport width when that is larger.
    const int width = f.View->Columns().VisibleWidth() + f.View->horizontalScrollBar()->maximum();
    const int span = std::max(width, f.Port()->width());
    const QColor left = image.pixelColor(span / 4, row.center().y());
    const QColor right = image.pixelColor(span * 3 / 4, row.center().y());
    QCOMPARE(left, QColor(230, 230, 230));  // 255 × 0.95 twice, rounded each time
    QCOMPARE(right, QColor(Qt::white));
  }

  // With a zero hint delay, hovering over row 1's clipped caption sets the hint to its full text,
  // which QTRY_COMPARE polls for. Moving to row 2's short caption clears the hint.
  void ClippedCellsShowTheirFullTextInAHint() {
    TViewFixture f(3);
    const std::string longText = "a rather long caption that cannot fit in the narrow column";
    f.Caption = [&](int i) { return i == 1 ? longText : std::string("short"); };
    f.View->SetHintDelay(0);
    f.Paint();
    MoveMouse(f.Port(), f.CellCentre(1, 0));
    QTRY_COMPARE(f.View->HintMarkup(), longText);
    MoveMouse(f.Port(), f.CellCentre(2, 0));
    QTest::qWait(20);
    QCOMPARE(f.View->HintMarkup(), std::string());
    // No hint where the column says so.
    f.View->Columns().Column(0)->Hint = false;
    MoveMouse(f.Port(), f.CellCentre(1, 0));
    QTest::qWait(20);
    QCOMPARE(f.View->HintMarkup(), std::string());
  }

  // With only 3 rows in a 420-pixel-high view, the row height in force rises to the 27 cap. With
  // 300 rows it falls below the cap.
  void FewRowsGrowUpToRowHeightMax() {
    TViewFixture f(3, QSize(320, 420));
    f.View->SetRowHeightMax(27);
    QCOMPARE(f.View->RowHeightInForce(), 27);
    f.View->SetCount(300);
    QVERIFY(f.View->RowHeightInForce() < 27);
  }

  // Dragging the divider just right of header 0 by 30 pixels gives a width of 180, so the column
  // began at 150, and OnColumnResize reports column 0. A double-click on the moved divider sizes
  // the column to its widest caption, "Row 3" of the four rows, plus 9.
  void DraggingADividerResizesAndDoubleClickAutoSizes() {
    TViewFixture f(4);
    std::vector<int> resized;
    f.View->OnColumnResize = [&](int column) { resized.push_back(column); };
    const QRect header = f.View->HeaderRect(0);
    const QPoint divider(header.right() + 1, header.center().y());
    QTest::mousePress(f.Port(), Qt::LeftButton, Qt::NoModifier, divider);
    MoveMouse(f.Port(), divider + QPoint(30, 0), Qt::LeftButton);
    QTest::mouseRelease(f.Port(), Qt::LeftButton, Qt::NoModifier, divider + QPoint(30, 0));
    QCOMPARE(f.View->Columns().Column(0)->Width, 180);
    QVERIFY(!resized.empty() && resized.back() == 0);
    const QPoint newDivider(f.View->HeaderRect(0).right() + 1, header.center().y());
    QTest::mouseDClick(f.Port(), Qt::LeftButton, Qt::NoModifier, newDivider);
    // The caption as rendered (word by word, so a pixel of rounding either way) plus 9.
    const int widest = QFontMetrics(f.View->font()).horizontalAdvance(QStringLiteral("Row 3"));
    QVERIFY(std::abs(f.View->Columns().Column(0)->Width - (widest + 9)) <= 1);
  }

  void ImageAndStateClicksReachTheOwner() {
    TZuzImageList images(QSize(16, 16));
    images.Add(Swatch(Qt::red, 16));
    TZuzImageList states(QSize(12, 12));
    states.Add(Swatch(Qt::green, 12));
    TViewFixture f(4);
    // Both image lists are declared before the fixture, so they outlive the view that holds
    // pointers to them.
    f.View->SetImages(&images);
    f.View->SetStates(&states);
    f.Extra = [](int, TZuzItem& item) { item.Image = 0; };
    f.Paint();
    std::vector<std::string> log;
    f.View->OnImageClick = [&](int i) { log.push_back("image " + std::to_string(i)); };
    f.View->OnStateClick = [&](int i) { log.push_back("state " + std::to_string(i)); };
    f.View->OnImageDblClick = [&](int i) { log.push_back("image2 " + std::to_string(i)); };
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.View->ImageRect(2).center());
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.View->StateImageRect(1).center());
    QTest::mouseDClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.View->ImageRect(3).center());
    f.View->setFocus();
    QTest::keyClick(f.View.get(), Qt::Key_Space);
    // Image clicks on rows 2 and 3 report those rows without moving the focus off row 1, where the
    // state click put it. Space then acts as a state click on the focused row, giving the second
    // "state 1".
    QCOMPARE(log, std::vector<std::string>({"image 2", "state 1", "image2 3", "state 1"}));
    // The image is drawn at least 3 pixels right of the state image in the same row.
    QVERIFY(f.View->ImageRect(0).left() >= f.View->StateImageRect(0).right() + 3);
  }

  // An exception from the owner while filling row 1 must stay inside the paint. ItemAt(1) then
  // reports ItemFailed, with the exception text as its first caption. A later ItemAt(0) clears the
  // flag, so ItemFailed describes only the most recent fetch.
  void OwnerErrorsShowInTheRowInsteadOfEscaping() {
    TViewFixture f(3);
    f.Extra = [](int index, TZuzItem&) {
      if (index == 1) throw std::runtime_error("(TUser.Data): broken");
    };
    f.Paint();  // must not throw through Qt
    QVERIFY(f.View->isVisible());
    const TZuzItem& item = f.View->ItemAt(1);
    QVERIFY(f.View->ItemFailed());
    QCOMPARE(item.Caption(0), std::string("(TUser.Data): broken"));
    // Hints, searches and clicks reach the same row safely.
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.CellCentre(1, 0));
    QCOMPARE(f.View->Focused(), 1);
    f.View->ItemAt(0);
    QVERIFY(!f.View->ItemFailed());
  }

  void CtrlWheelChangesTheFontSizeNotBelowFive() {
    TViewFixture f(50);
    const int size = f.View->font().pointSize();
    // One forward notch of 120 with Ctrl held lowers the point size by one. The same event object
    // is sent again below.
    QWheelEvent forward(QPointF(20, 40), QPointF(f.Port()->mapToGlobal(QPoint(20, 40))), QPoint(),
                        QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                        false);
    QApplication::sendEvent(f.Port(), &forward);
    QCOMPARE(f.View->font().pointSize(), size - 1);
    // Twenty more notches clamp the size at 5 however far they would go.
    for (int i = 0; i < 20; ++i) QApplication::sendEvent(f.Port(), &forward);
    QCOMPARE(f.View->font().pointSize(), 5);
    QWheelEvent down(QPointF(20, 40), QPointF(f.Port()->mapToGlobal(QPoint(20, 40))), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.Port(), &down);
    // A plain backward notch from the top scrolls by wheelScrollLines rows, so TopRow ends equal
    // to that count.
    QCOMPARE(f.View->TopRow(), QApplication::wheelScrollLines());
  }

  void DroppedFilesReachTheOwnerOnlyWhenAccepted() {
    TViewFixture f(3);
    std::vector<std::string> dropped;
    f.View->OnDropFiles = [&](const std::vector<std::string>& files) { dropped = files; };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/var/log/squid/access.log")),
                  QUrl(QStringLiteral("https://example.com/x"))});
    // Sends a drag-enter and then a drop with the same two URLs, one a local file and one not.
    auto drop = [&] {
      QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(f.Port(), &enter);
      QDropEvent event(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(f.Port(), &event);
    };
    drop();
    QVERIFY(dropped.empty());
    f.View->SetAcceptFiles(true);
    drop();
    // Nothing reaches OnDropFiles until SetAcceptFiles(true). Even then only local file URLs pass,
    // converted to paths, and the web URL is left out.
    QCOMPARE(dropped, std::vector<std::string>({"/var/log/squid/access.log"}));
  }

  // Rows 1 to 3 are selected by a click and a Shift-click. Pressing on row 2, inside the
  // selection, and moving 40 pixels with the button held fires OnStartDrag once and keeps all 3
  // rows selected.
  void PressingOnAMultiSelectionStartsADragWithoutChangingIt() {
    TViewFixture f(6);
    f.View->SetMultiSelect(true);
    f.View->SetAutoDrag(true);
    int drags = 0;
    f.View->OnStartDrag = [&] { ++drags; };
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, f.CellCentre(1, 0));
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::ShiftModifier, f.CellCentre(3, 0));
    const QPoint start = f.CellCentre(2, 0);
    QTest::mousePress(f.Port(), Qt::LeftButton, Qt::NoModifier, start);
    MoveMouse(f.Port(), start + QPoint(0, 40), Qt::LeftButton);
    QTest::mouseRelease(f.Port(), Qt::LeftButton, Qt::NoModifier, start + QPoint(0, 40));
    QCOMPARE(drags, 1);
    QCOMPARE(f.View->State().SelectedCount(), int64_t(3));
    // Without a move the release is an ordinary click.
    QTest::mouseClick(f.Port(), Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(f.View->State().SelectedCount(), int64_t(1));
  }

  void EnteringTheViewFocusesTheFirstRow() {
    TViewFixture f(3);
    // Emptying and refilling the view leaves no row focused, whatever an earlier focus event did.
    f.View->SetCount(0);  // whatever showing the window did, no row is focused now
    f.View->SetCount(3);
    QVERIFY(f.View->Focused() < 0);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // A tab-reason FocusIn with no focused row focuses and selects row 0.
    QApplication::sendEvent(f.View.get(), &in);
    QCOMPARE(f.View->Focused(), 0);
    QVERIFY(f.View->IsSelected(0));
  }
};

WIDGET_TEST(ZuzViewTest)
#include "ZuzViewTest.moc"
