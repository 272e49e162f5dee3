/*
 * Checks the canvas widget as the viewer sets it up: mapping between viewport and canvas,
 * snapping, page placement, collected repaints, tool modes, and keyboard and mouse input. Each
 * test works on canvases of its own and reads the result back from them. The page is placed by a
 * paint, so tests that need its position start from PlacedCanvas; the tests of repaints and keys
 * also show the window. Zoom and snap steps are globals that outlive a canvas, so the fixture puts
 * them back after each test.
 */
#include "CanvasTestSupport.h"

#include "MvShapes.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

namespace {

// GoogleTest makes a new fixture for each test and destroys it after the body's own canvases are
// gone. A test can therefore set g_Zoom or the snap steps and leave them changed.
class CanvasWidgetTest : public ::testing::Test
{
protected:
    GlobalsGuard globals;
};

// A canvas whose page is placed by a first paint.
std::unique_ptr<MvPaginorView> PlacedCanvas(int width, int height)
{
    auto view = MakeViewerCanvas(width, height);
    // grab() renders the viewport into a pixmap, which delivers a paint without showing a window.
    view->viewport()->grab();
    return view;
}

}  // namespace

TEST_F(CanvasWidgetTest, MappingsAtZoomOneAreTheScrollAreasOwn)
{
    auto view = MakeViewerCanvas(400, 300);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->ResizeContents(2000, 3000);
    view->verticalScrollBar()->setValue(120);
    view->horizontalScrollBar()->setValue(0);
    // The scroll position is added on the way in, 20 + 120 = 140, and subtracted on the way back.
    EXPECT_EQ(view->ViewportToCanvas(QPoint(10, 20)), QPoint(10, 140));
    EXPECT_EQ(view->CanvasToViewport(QPoint(10, 140)), QPoint(10, 20));
}

TEST_F(CanvasWidgetTest, MappingsAtZoomTwoWithScrolledContents)
{
    auto view = MakeViewerCanvas(400, 300);
    view->ResizeContents(2000, 3000);
    view->horizontalScrollBar()->setValue(100);
    g_Zoom = 2.0f;
    // The scroll position counts in zoomed pixels, so it is added before dividing: (50 + 100) / 2
    // = 75, and back 75 * 2 - 100 = 50.
    EXPECT_EQ(view->ViewportToCanvas(QPoint(50, 0)), QPoint(75, 0));
    EXPECT_EQ(view->CanvasToViewport(QPoint(75, 0)), QPoint(50, 0));
    QRect mapped;
    // 80 * 2 - 100 = 60 and 75 * 2 - 100 = 50, so the first corner stays to the right of the
    // second and, with 20 against 10, below it.
    view->CanvasRectToViewport(QRect(QPoint(80, 10), QPoint(75, 5)), mapped);
    // Both corners mapped, not normalised.
    EXPECT_EQ(mapped.topLeft(), QPoint(60, 20));
    EXPECT_EQ(mapped.bottomRight(), QPoint(50, 10));
}

TEST_F(CanvasWidgetTest, SnapTable)
{
    struct Case
    {
        int step;
        int in;
        int out;
    };
    // The results fit value / step + 0.5, cut towards zero, times the step. 75 at step 50 gives
    // 2.0 and so 100; -74 gives -0.98 and so 0; -12 at step 1 gives -11.5 and so -11. Negative
    // values therefore do not mirror positive ones.
    const Case cases[] = {
        {50, 24, 0},   {50, 25, 50},   {50, 74, 50},   {50, 75, 100}, {50, -30, 0},
        {50, -74, 0},  {50, -75, -50}, {50, -80, -50}, {10, 14, 10},  {10, 15, 20},
        // A step below one unit counts as one, so nothing divides by zero.
        {0, 37, 37},   {-5, -12, -11},
    };
    for (const Case& c : cases) {
        g_DirectPointsDx = c.step;
        g_DirectPointsDy = c.step;
        int x = c.in;
        int y = c.in;
        EXPECT_EQ(MvPaginorView::SnapX(x), c.out) << c.step << " " << c.in;
        EXPECT_EQ(MvPaginorView::SnapY(y), c.out) << c.step << " " << c.in;
        // SnapPoint changes the point in place, so the result is read from p and not from the
        // return value.
        QPoint p(c.in, c.in);
        EXPECT_TRUE(MvPaginorView::SnapPoint(p));
        EXPECT_EQ(p, QPoint(c.out, c.out));
    }
}

TEST_F(CanvasWidgetTest, PageCentredInAWideViewport)
{
    auto probe = MakeViewerCanvas(1000, 800);
    // The probe is never painted, only asked for its paper size. Taking W from it keeps the
    // expected numbers free of a fixed paper width.
    const int W = probe->PageGeometry().GetPaperWidth();
    // A viewport 300 pixels wider than the page: the page stands at x = 150,
    // the contents are the page + 2x - 20 wide (980 for a 700-pixel page).
    auto view = PlacedCanvas(W + 300, 800);
    const QRect page = view->PageGeometry().GetPageRect();
    EXPECT_EQ(page.topLeft(), QPoint(150, 30));
    EXPECT_EQ(page.width(), W);
    EXPECT_EQ(view->ContentsSize().width(), W + 280);
    // The height leaves 30 pixels above the page and 30 below it.
    EXPECT_EQ(view->ContentsSize().height(), view->PageGeometry().GetPaperHeight() + 60);
}

TEST_F(CanvasWidgetTest, PageAtTheCornerInANarrowViewport)
{
    auto probe = MakeViewerCanvas(1000, 800);
    const int W = probe->PageGeometry().GetPaperWidth();
    const int H = probe->PageGeometry().GetPaperHeight();
    // W + 60 is the limit, where centring would also put the page at x = 30. The contents width
    // tells the two layouts apart: page + 2x - 20 would give W + 40 there, not W + 60.
    for (int width : {W + 60, W, 200}) {
        auto view = PlacedCanvas(width, 500);
        EXPECT_EQ(view->PageGeometry().GetPageRect().topLeft(), QPoint(30, 30)) << width;
        EXPECT_EQ(view->ContentsSize(), QSize(W + 60, H + 60)) << width;
    }
}

TEST_F(CanvasWidgetTest, PageAtYTable)
{
    auto view = PlacedCanvas(1000, 800);
    const MvPageContext& g = view->PageGeometry();
    const int top = g.GetPageRect().top();
    const int H = g.GetPaperHeight();
    struct Case
    {
        int y;
        int page;
    };
    // The page is (y - top) / (H + 30) rounded up, and at least 1. With H = 1000, top + 1030 is
    // still page 1, top + 1031 is page 2 and top + 2061 is page 3.
    const Case cases[] = {
        {0, 1},
        {top, 1},
        {top + H, 1},
        {top + H + 1, 1},  // the gap below a page belongs to it
        {top + H + 30, 1},
        {top + H + 31, 2},
        {top + 2 * (H + 30), 2},  // an exact multiple of the pitch stays on the earlier page
        {top + 2 * (H + 30) + 1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MvViewerPagePainter::PageAtY(g, c.y), c.page) << c.y;
}

TEST_F(CanvasWidgetTest, FlushRepaintsWhatAMultiSelectionAccumulated)
{
    auto view = PlacedCanvas(1000, 1200);
    view->show();
    // Qt sends no paint events for updates of a hidden widget, so the window must be exposed
    // before the spy can see anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    MvQtRapObjects* objects = view->Objects();
    for (int i = 0; i < 2; ++i) {
        auto rect = std::make_unique<MvFillRect>();
        rect->Pos.SetCoords(1000 + 3000 * i, 1000, 2000 + 3000 * i, 1500);
        rect->Localization.value = BandBody;
        objects->AddToBand(std::move(rect));
    }
    PaintSpy spy(view->viewport());
    // Throws away the paints left from showing the window and adding the objects.
    spy.Take();

    // Nothing pending: a flush paints nothing.
    view->RepaintObjectRect(QRect(), -1);
    EXPECT_TRUE(spy.Take().isEmpty());

    // Without a multi-selection every rectangle is painted at once.
    const QRect first(QPoint(1000, 1000), QPoint(2000, 1500));
    const QRect second(QPoint(4000, 1000), QPoint(5000, 1500));
    QRect firstPx, secondPx;
    // The canvas is neither scrolled nor zoomed, so these device rectangles can be compared
    // directly with the viewport regions the spy collects.
    ASSERT_TRUE(view->PageGeometry().ModelRectToDevice(first, firstPx, BandBody));
    ASSERT_TRUE(view->PageGeometry().ModelRectToDevice(second, secondPx, BandBody));
    view->RepaintObjectRect(first, BandBody);
    EXPECT_EQ(spy.Take().boundingRect(), firstPx.adjusted(-14, -14, 14, 14));

    // With one, they wait for the flush, which paints their bounding box grown by 14.
    view->Selection().AddToSelection(objects->Begin());
    // A single object added with AddToSelection already counts as a multi-selection, so from here
    // on the rectangles are held back.
    view->RepaintObjectRect(first, BandBody);
    view->RepaintObjectRect(second, BandBody);
    EXPECT_TRUE(spy.Take().isEmpty());
    view->RepaintObjectRect(QRect(), -1);
    EXPECT_EQ(spy.Take().boundingRect(), firstPx.united(secondPx).adjusted(-14, -14, 14, 14));
    // The flush used up what was collected, so a second one has nothing left to paint.
    view->RepaintObjectRect(QRect(), -1);
    EXPECT_TRUE(spy.Take().isEmpty());
    view->DeselectAll();
}

TEST_F(CanvasWidgetTest, SetToolModeDeselectsAlsoWhenTheModeStays)
{
    auto view = PlacedCanvas(1000, 1200);
    auto rect = std::make_unique<MvFillRect>();
    rect->Pos.SetCoords(1000, 1000, 2000, 1500);
    rect->Localization.value = BandBody;
    view->Objects()->AddToBand(std::move(rect));
    // The second round sets the mode that is already set; returning early for an unchanged mode
    // would leave the object selected there.
    for (int mode : {ToolSelectObject, ToolSelectObject, ToolNone}) {
        view->Selection().SelectObject(view->Objects()->Begin());
        ASSERT_TRUE(view->Selection().HasSingleSelection());
        view->SetToolMode(mode);
        EXPECT_FALSE(view->Selection().HasSingleSelection()) << mode;
        EXPECT_EQ(view->ToolMode(), mode);
    }
}

TEST_F(CanvasWidgetTest, NewCanvasStartsWithoutToolAndWithTheArrow)
{
    auto view = MakeViewerCanvas(500, 500);
    EXPECT_EQ(view->ToolMode(), ToolNone);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    view->SetToolCursor(QCursor(Qt::CrossCursor));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(g_PaginorView, view.get());
    // The global follows the canvas's lifetime: destroying the canvas sets it back to null instead
    // of leaving a dangling pointer.
    view.reset();
    EXPECT_EQ(g_PaginorView, nullptr);
}

TEST_F(CanvasWidgetTest, KeysScrollTheViewerWhenNothingIsSelected)
{
    auto view = MakeViewerCanvas(600, 400);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->ResizeContents(600, 4000);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QScrollBar* bar = view->verticalScrollBar();
    // Without room to scroll the bar would stay at 0 and the steps below would show nothing. Each
    // expected value builds on the key before it, so the order of the keys matters.
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(view->viewport(), Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->singleStep());
    QTest::keyClick(view->viewport(), Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->singleStep() + bar->pageStep());
    QTest::keyClick(view->viewport(), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(view->viewport(), Qt::Key_Up);
    EXPECT_EQ(bar->value(), bar->maximum() - bar->singleStep());
    QTest::keyClick(view->viewport(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    // Keys that neither scroll nor edit change nothing.
    QTest::keyClick(view->viewport(), Qt::Key_Escape);
    QTest::keyClick(view->viewport(), Qt::Key_A);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(CanvasWidgetTest, TheViewerTakesNoPress)
{
    auto view = PlacedCanvas(1000, 1200);
    auto rect = std::make_unique<MvFillRect>();
    rect->Pos.SetCoords(1000, 1000, 2000, 1500);
    rect->Localization.value = BandBody;
    view->Objects()->AddToBand(std::move(rect));
    view->SetToolMode(ToolSelectObject);
    QRect px;
    ASSERT_TRUE(view->PageGeometry().ModelRectToDevice(QRect(QPoint(1000, 1000), QPoint(2000, 1500)),
                                                       px, BandBody));
    // The click meets the conditions for selecting, with the tool set and the object's centre hit.
    // The model rectangle is mapped to the canvas first and then to the viewport, whose
    // coordinates mouseClick takes.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CanvasToViewport(px.center()));
    EXPECT_FALSE(view->Selection().HasSingleSelection());
    EXPECT_FALSE(view->PressState().pressed);
}
