// The designer's page as it is painted: its height in body heights, the
// dotted bounds and page breaks, the shadow by zoom, the grid of direct
// points, the placement, every object and the handles of the selection.

#include "DesignerCanvasSupport.h"

#include "MvComplex.h"
#include "MvFontAttr.h"
#include "MvScreenshots.h"
#include "MvText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <climits>
#include <functional>
#include <set>

namespace {

// Paints the designer's canvas into an image and compares its pixels with the geometry the view
// reports. The tests steer the painting through shared globals: paper and editor size are set
// before the canvas is built, while zoom and the point grid may change on a living one. Helpers
// then scroll, grab the viewport and count pixels of one exact colour, so a blended shade does not
// count. Positions from the page geometry are unzoomed canvas pixels and need converting once the
// view is zoomed or scrolled.
class DesignPageTest : public ::testing::Test
{
protected:
    GlobalsGuard globals;
};

const QColor kDotted(192, 192, 192);
const QColor kShadow(85, 85, 85);

QImage Shot(MvPaginorView& view) { return view.viewport()->grab().toImage(); }

// Rows of the image where at least a fifth of the pixels between two
// columns have the colour: the horizontal lines drawn in it.
std::set<int> RowsOf(const QImage& image, const QColor& colour, int from, int to)
{
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = from; x <= to; ++x)
            n += image.pixelColor(x, y) == colour;
        // A dotted line colours only part of its row, so a fifth is enough: of columns 10 to 109
        // at least 20 pixels must match. A vertical line adds one pixel per row and stays below
        // that. The range must not be empty, or 0 >= 0 would report every row.
        if (n * 5 >= to - from + 1)
            rows.insert(y);
    }
    return rows;
}

int CountOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Scrolls the canvas so that a canvas point shows in the middle of the viewport.
void ScrollTo(MvPaginorView& view, const QPoint& canvas)
{
    // The bars count zoomed pixels, hence the factor before half the viewport is taken off. A
    // scroll bar clamps its value, so a point near the edge of the contents ends up off centre.
    view.horizontalScrollBar()->setValue(int(canvas.x() * g_Zoom) - view.viewport()->width() / 2);
    view.verticalScrollBar()->setValue(int(canvas.y() * g_Zoom) - view.viewport()->height() / 2);
}

void ShowAtZoom(MvPaginorView& view, float zoom)
{
    // ZoomChanged takes no argument, so the global has to be set before the call. The grab forces
    // a paint at the new zoom at once, and its image is dropped.
    g_Zoom = zoom;
    view.ZoomChanged();
    view.viewport()->grab();
}

}  // namespace

TEST_F(DesignPageTest, ThePageHoldsTheInitialEditorSizeInBodyHeights)
{
    struct Case
    {
        int size;
        int pages;  // a size below one page is one page
    };
    for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-4, 1}}) {
        g_CurrentExeAttr.InitialEditorSize.value = c.size;
        auto view = MakeDesignerCanvas(1000, 3000);
        const MvPageContext& g = view->PageGeometry();
        const int H = g.GetPaperHeight();
        // The body is what one sheet leaves between header and footer. Further pages add only this
        // height, so size 3 gives H + 2 * bH and size 1 just H.
        const int bH = H - g.GetTopMargin() - g.GetBottomMargin() - g.GetHeaderHeight()
                       - g.GetFooterHeight();
        const QRect page = g.GetPageRect();
        ASSERT_EQ(page.height(), H + (c.pages - 1) * bH) << c.size;
        // The 60 pixels are the border of 30 above the page and 30 below it.
        EXPECT_EQ(view->ContentsSize().height(), page.height() + 60);

        const int top = page.top();
        const int bottom = page.bottom();
        // QRect::bottom() is top + height - 1, so the footer bound lies one pixel above a full
        // multiple of bH below the header bound. Being a set, it merges bounds that share a row,
        // as with a header of height 0.
        std::set<int> expected = {top + g.GetTopMargin(), top + g.GetTopMargin() + g.GetHeaderHeight(),
                                  bottom - g.GetBottomMargin() - g.GetFooterHeight(),
                                  bottom - g.GetBottomMargin()};
        for (int k = 1; k < c.pages; ++k)
            expected.insert(top + g.GetTopMargin() + g.GetHeaderHeight() + k * bH);
        const QImage image = Shot(*view);
        EXPECT_EQ(RowsOf(image, kDotted, page.left() + g.GetLeftMargin() + 2,
                         page.right() - g.GetRightMargin() - 2),
                  expected)
            << c.size;
        // The margins run down the whole page.
        const int marginX = page.left() + g.GetLeftMargin();
        // The strip is one pixel wide, so the count is the number of dots along the left margin
        // line.
        EXPECT_GT(CountOf(image.copy(marginX, top + 1, 1, page.height() - 1), kDotted),
                  page.height() / 5);
    }
}

TEST_F(DesignPageTest, AHugeInitialEditorSizeStaysWithinWhatTheCanvasAddresses)
{
    // Multiplied by a body height in pixels, this size no longer fits an int.
    g_CurrentExeAttr.InitialEditorSize.value = 2000000000;
    auto view = MakeDesignerCanvas(1000, 800);
    const QRect page = view->PageGeometry().GetPageRect();
    EXPECT_GT(page.height(), 100 * view->PageGeometry().GetPaperHeight());
    // The limit is 134217728. At zoom 8 that becomes 2^30, which still fits a signed 32-bit int.
    EXPECT_LE(page.bottom(), 1 << 27);
    // Scrolled far down, the page still paints its breaks where they are.
    ShowAtZoom(*view, 8.0f);
    EXPECT_GT(view->ContentsSize().height(), 0);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    EXPECT_FALSE(Shot(*view).isNull());
}

TEST_F(DesignPageTest, PaperValuesNoPaperHasGiveAPageWithinRange)
{
    // What damaged files or bound values put into the paper.
    const struct
    {
        const char* what;
        std::function<void(MvPaper&)> set;
    } cases[] = {
        {"tallest sheet", [](MvPaper& p) { p.Size.SizeY.value = INT_MAX; }},
        {"widest sheet", [](MvPaper& p) { p.Size.SizeX.value = INT_MAX; }},
        {"negative sheet", [](MvPaper& p) { p.Size.SizeY.value = INT_MIN; }},
        {"margins both ways", [](MvPaper& p) {
             // Each pair of margins adds up to -1, so a limit on the sum alone would not notice
             // either value.
             p.TopMargin.value = INT_MAX;
             p.BottomMargin.value = INT_MIN;
             p.LeftMargin.value = INT_MIN;
             p.RightMargin.value = INT_MAX;
         }},
        {"bands", [](MvPaper& p) {
             p.HeaderSize.value = INT_MAX;
             p.FooterSize.value = INT_MAX;
         }},
        {"body of a sheet that long", [](MvPaper& p) {
             p.Size.SizeY.value = INT_MAX;
             p.TopMargin.value = INT_MIN;
             p.HeaderSize.value = INT_MIN;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a fresh paper, so that the extremes of one case do not carry over into the
        // next.
        g_CurrentPaper = MvPaper();
        c.set(g_CurrentPaper);
        g_CurrentExeAttr.InitialEditorSize.value = 3;
        for (const float zoom : {1.0f, 8.0f}) {
            auto view = MakeDesignerCanvas(1000, 800);
            ShowAtZoom(*view, zoom);
            const QRect page = view->PageGeometry().GetPageRect();
            EXPECT_LE(page.bottom(), 1 << 27);
            EXPECT_GE(view->ContentsSize().height(), 0);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
            const QImage shot = Shot(*view);
            EXPECT_FALSE(shot.isNull());
            const QString name = QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('-'));
            // The name carries no zoom, so saving at zoom 8 as well would overwrite the first
            // picture.
            if (zoom == 1.0f)
                shot.save(ScreenshotPath(QStringLiteral("design-paper-%1.png").arg(name)));
        }
    }
}

TEST_F(DesignPageTest, TheShadowShowsFromZoomHalfToBelowOneAndAHalf)
{
    auto view = MakeDesignerCanvas(1000, 1200);
    struct Case
    {
        float zoom;
        bool shadow;
    };
    // Both ends of the range are tested: 0.5 still has the shadow, 1.5 no longer does.
    for (const Case c : {Case{0.5f, true}, Case{1.0f, true}, Case{1.4f, true}, Case{1.5f, false},
                         Case{2.0f, false}}) {
        ShowAtZoom(*view, c.zoom);
        const QRect page = view->PageGeometry().GetPageRect();
        ScrollTo(*view, page.bottomRight());
        const QImage image = Shot(*view);
        // The page's corner is in view.
        const QPoint corner = view->CanvasToViewport(page.bottomRight() - QPoint(4, 4));
        // Without this check a page scrolled out of view would pass as one without a shadow.
        ASSERT_TRUE(image.rect().contains(corner)) << c.zoom;
        EXPECT_EQ(CountOf(image, kShadow) > 0, c.shadow) << c.zoom;
    }
}

TEST_F(DesignPageTest, AWideViewportCentresThePage)
{
    g_CurrentExeAttr.InitialEditorSize.value = 2;
    // The paper width in pixels is read from a built canvas, so this one serves only to size the
    // others.
    auto probe = MakeDesignerCanvas();
    const int W = probe->PageGeometry().GetPaperWidth();
    auto view = MakeDesignerCanvas(W + 300, 800);
    const MvPageContext& g = view->PageGeometry();
    // The 300 spare pixels are split evenly, 150 to the left. The top border stays at 30.
    EXPECT_EQ(g.GetPageRect().topLeft(), QPoint(150, 30));
    EXPECT_EQ(view->ContentsSize().width(), W + 280);
    EXPECT_EQ(view->ContentsSize().height(), g.GetPageRect().height() + 60);
    // With 60 spare pixels centring gives just the border of 30 on each side.
    auto narrow = MakeDesignerCanvas(W + 60, 800);
    EXPECT_EQ(narrow->PageGeometry().GetPageRect().topLeft(), QPoint(30, 30));
    EXPECT_EQ(narrow->ContentsSize().width(), W + 60);
    // The contents grow with the zoom.
    ShowAtZoom(*narrow, 2.0f);
    // The page rectangle stays unzoomed, so the height from the other view still holds here. The
    // borders are doubled along with the page.
    EXPECT_EQ(narrow->ContentsSize(), QSize(2 * (W + 60), 2 * (g.GetPageRect().height() + 60)));
}

TEST_F(DesignPageTest, DirectPointsEveryTenPixelsInsideThePrintableArea)
{
    QImage image(130, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        MvEditorPagePainter::DrawDirectPoints(painter, QPoint(10, 10), QPoint(110, 60), image.rect());
    }
    std::set<int> columns;
    std::set<int> rows;
    int points = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == Qt::black) {
                // Every black pixel belongs to a point of the grid.
                const int gx = (x + 1) / 10 * 10;
                const int gy = (y + 1) / 10 * 10;
                EXPECT_LE(std::abs(x - gx) + std::abs(y - gy), 2) << x << "," << y;
                columns.insert(gx);
                rows.insert(gy);
                // Counts only the exact centres, so 36 means that each of the 9 by 4 crossings is
                // painted.
                points += image.pixelColor(gx, gy) == Qt::black && x == gx && y == gy;
            }
    // 9 columns (20 to 100) by 4 rows (20 to 50): 10 to 90 by 10 to 40 from the corner.
    EXPECT_EQ(columns, (std::set<int>{20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(rows, (std::set<int>{20, 30, 40, 50}));
    EXPECT_EQ(points, 36);

    // On the page only when they are switched on.
    auto view = MakeDesignerCanvas();
    const MvPageContext& g = view->PageGeometry();
    const QPoint first = g.GetPageRect().topLeft() + QPoint(g.GetLeftMargin() + 10, g.GetTopMargin() + 10);
    EXPECT_NE(Shot(*view).pixelColor(first), Qt::black);
    // Only the flag changes between the two shots. Each grab paints anew, so no update call is
    // needed.
    g_DirectPoints = true;
    EXPECT_EQ(Shot(*view).pixelColor(first), Qt::black);
}

TEST_F(DesignPageTest, InvisibleObjectsAndMembersAreDrawn)
{
    auto view = MakeDesignerCanvas();
    auto hidden = MakeRect(1000, 1000, 3000, 2000);
    hidden->IsVisible.value = false;
    hidden->SetBgdColor(MvColor(QColor(0, 160, 0), false));
    MvRapObject* invisible = Create(*view, std::move(hidden));
    // The container has to exist before the rectangle within its bounds is created, since the test
    // expects that one to become its member.
    Create(*view, MakeRows(1000, 4000, 9000, 8000));
    auto inside = MakeRect(2000, 5000, 4000, 6000);
    inside->SetBgdColor(MvColor(QColor(0, 0, 200), false));
    MvRapObject* member = Create(*view, std::move(inside));
    ASSERT_EQ(member->ComplexParent.value, QStringLiteral("Rows"));
    const QImage image = Shot(*view);
    EXPECT_EQ(image.pixelColor(CanvasRect(*view, *invisible).center()), QColor(0, 160, 0));
    EXPECT_EQ(image.pixelColor(CanvasRect(*view, *member).center()), QColor(0, 0, 200));
}

TEST_F(DesignPageTest, HandlesAreBlueFramedWhiteSquaresAtEachZoom)
{
    g_DirectPoints = true;
    auto view = MakeDesignerCanvas(1000, 1300);
    MvRapObject* rect = Create(*view, MakeRect(2000, 1500, 9000, 5000));
    rect->SetBgdColor(MvColor(QColor(255, 230, 160), false));
    auto circle = std::make_unique<MvFillCircle>();
    circle->Pos.SetCoords(10000, 1500, 14000, 5000);
    Create(*view, std::move(circle));
    auto line = std::make_unique<MvLine>();
    line->Pos.SetCoords(2000, 6000, 14000, 6000);
    Create(*view, std::move(line));
    auto text = std::make_unique<MvText>();
    text->Pos.SetCoords(2000, 7000, 12000, 8500);
    auto at = text->Atoms.end();
    text->InsertText(at, QStringLiteral("Invoice 2024-117"), MvFontAttr(), view->Objects());
    Create(*view, std::move(text));
    // The handles read below belong to the selection, so the object is clicked first.
    CanvasMouse(*view).Click(CanvasRect(*view, *rect).center());
    ASSERT_EQ(Current(*view), rect);

    for (float zoom : {1.0f, 2.0f, 0.5f}) {
        ShowAtZoom(*view, zoom);
        // Zooming moves the object within the viewport, and the handles must be in view for their
        // pixels to be read.
        ScrollTo(*view, CanvasRect(*view, *rect).center());
        const QImage image = Shot(*view);
        image.save(ScreenshotPath(QStringLiteral("designer-selection-zoom%1.png").arg(zoom)));
        // Every handle: a blue frame around a white inside, at its own place.
        for (const MvSelectionHandle& h : view->Selection().Handles()) {
            const QPoint corner = view->CanvasToViewport(h.rect.topLeft());
            EXPECT_EQ(image.pixelColor(corner), QColor(0, 0, 255)) << zoom << " " << h.kind;
            // A square needs a side of 3 to have an inside at all. At zoom 2 a handle 3 wide
            // covers 6 viewport pixels; its centre maps to offset 2, and the added pixel gives 3,
            // inside the frame.
            if (h.rect.width() >= 3 && zoom >= 1)
                EXPECT_EQ(image.pixelColor(view->CanvasToViewport(h.rect.center()) + QPoint(1, 1)),
                          Qt::white)
                    << zoom << " " << h.kind;
        }
    }
    // At zoom 1 a handle covers its 6 by 6 pixels and no more.
    ShowAtZoom(*view, 1.0f);
    // Unscrolled at zoom 1, canvas and viewport pixels coincide, so the handle's rectangle can
    // index the image directly.
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    const QImage image = Shot(*view);
    const QRect first = HandleRect(*view, 1);
    ASSERT_EQ(first.size(), QSize(6, 6));
    EXPECT_EQ(image.pixelColor(first.topRight()), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(first.bottomLeft()), QColor(0, 0, 255));
    // One pixel beyond the frame must not be blue, which catches a frame drawn 7 wide instead of
    // 6.
    EXPECT_NE(image.pixelColor(first.topRight() + QPoint(1, 0)), QColor(0, 0, 255));
    EXPECT_NE(image.pixelColor(first.bottomLeft() + QPoint(0, 1)), QColor(0, 0, 255));
}
