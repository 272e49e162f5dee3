#include "CanvasTestSupport.h"

#include "MvComplex.h"
#include "MvObjectStream.h"
#include "MvPageNumber.h"
#include "MvScreenDevice.h"
#include "MvShapes.h"
#include "MvText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <climits>
#include <set>

namespace {

QString InvoicePath()
{
    return QStringLiteral(PAGINOR_BUILD_DIR "/examples/applications/invoice/reports/invoice.mvr");
}

QString ShotPath(const QString& name)
{
    const QString dir = QStringLiteral(PAGINOR_BUILD_DIR "/screenshots/canvas");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The pixels of one page's sheet (frame excluded) in an image of the contents.
QImage PageInterior(const QImage& contents, const MvPageContext& g, int page, int contentsY = 0)
{
    const QRect sheet = g.GetPageRect().translated(0, (page - 1) * (g.GetPaperHeight() + 30) - contentsY);
    return Rgb(contents.copy(sheet.adjusted(1, 1, -1, -1)));
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The viewport scrolled to just above a page's top.
QImage ScrollToPage(MvPaginorView& view, int page)
{
    const MvPageContext& g = view.PageGeometry();
    view.verticalScrollBar()->setValue(g.GetPageRect().top() + (page - 1) * (g.GetPaperHeight() + 30) - 10);
    return view.viewport()->grab().toImage();
}

// How many pixels of what the viewport shows of the page differ from the
// same place in an image of all pages; -1 when it shows none of the page.
int DifferingFromAllPages(MvPaginorView& view, const QImage& shot, int page, const QImage& all)
{
    const MvPageContext& g = view.PageGeometry();
    const int contentsY = view.ContentsY();
    const QRect sheet = g.GetPageRect().translated(0, (page - 1) * (g.GetPaperHeight() + 30) - contentsY);
    const QRect visible = sheet.adjusted(1, 1, -1, -1).intersected(QRect(QPoint(0, 0), shot.size()));
    if (visible.isEmpty())
        return -1;
    return DifferingPixels(Rgb(shot.copy(visible)), Rgb(all.copy(visible.translated(0, contentsY))));
}

// The print pass on an image of the viewport's size, with the viewer's frames.
QImage PrintPassImage(MvPaginorView& view)
{
    QImage printed(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    printed.fill(view.viewport()->palette().color(QPalette::Window));
    {
        QPainter painter(&printed);
        view.PageGeometry().SetPageOffset(0, 0);
        DrawPageSheet(painter, view.PageGeometry().GetPageRect());
        EXPECT_TRUE(view.Objects()->PrintPages(&painter, &view.PageGeometry()));
    }
    return printed;
}

MvText* LongText(MvQtRapObjects& objects, MvFontAttr* font, const QString& content, int top)
{
    auto text = std::make_unique<MvText>();
    text->Localization.value = BandBody;
    text->AppendRun(content, font, &objects, -1);
    text->Pos.SetCoords(1000, top, 17000, top + 500);
    text->CanResizeHeight.value = true;
    text->CanMoveMoveableObjects.value = true;
    MvText* raw = text.get();
    objects.AddToBand(std::move(text));
    return raw;
}

QString Words(const char* stem, int count, const char* separator)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i);
    return words.join(QLatin1String(separator));
}

// A run's report as the viewer holds it once laid out: a long text of lines
// with a text below it, then a framed row whose text runs over two pages,
// and a text below the row. Laid out on the canvas's metrics.
void LongTextsReport(MvPaginorView& view)
{
    MvQtRapObjects& objects = *view.Objects();
    MvFontAttr attr;
    attr.FontName.value = QStringLiteral("DejaVu Sans");
    attr.FontSize.value = 10;
    MvFontAttr* font = &*objects.FindOrAddFont(attr, nullptr);
    MvScreenDevice device(view);
    QPainter painter(&device);
    QBuffer unused;
    unused.open(QIODevice::ReadOnly);
    MvObjectStream stream(&unused, &objects, nullptr, &view.PageGeometry());

    LongText(objects, font, Words("line", 120, "\n"), 2000);
    MvText* afterLines = LongText(objects, font, QStringLiteral("AFTER-LINES"), 2600);
    ASSERT_TRUE(objects.LayoutObjects(&stream, &painter));

    // The row, as its repeat leaves it.
    const int top = afterLines->Pos.b.value + 300;
    auto row = std::make_unique<MvComplex>(QStringLiteral("row"));
    row->Localization.value = BandBody;
    row->Pos.SetCoords(1000, top, 17000, top + 1200);
    row->CanResizeHeight.value = true;
    row->IsExpanded = true;
    row->ResetMembers();
    auto frame = std::make_unique<MvFillRect>();
    frame->Localization.value = BandBody;
    frame->Pos.SetCoords(1000, top, 17000, top + 1100);
    frame->BgdColor = MvColor(QColor(255, 255, 255), true);
    frame->CanResizeHeight.value = true;
    row->AddObject(std::move(frame));
    auto member = std::make_unique<MvText>();
    member->Localization.value = BandBody;
    member->AppendRun(Words("word", 1200, " "), font, &objects, -1);
    member->Pos.SetCoords(1500, top + 200, 16500, top + 1000);
    member->CanResizeHeight.value = true;
    row->AddObject(std::move(member));
    ASSERT_TRUE(row->ApplyMembersLayout(&stream, &painter));
    const int rowBottom = row->Pos.b.value;
    objects.AddToBand(std::move(row));
    LongText(objects, font, QStringLiteral("AFTER-ROW"), rowBottom + 100);
    ASSERT_TRUE(objects.MeasureObjects(&painter, &view.PageGeometry()));
}

class ViewerPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFile::exists(InvoicePath()))
            GTEST_SKIP() << "the example invoice is not built: " << InvoicePath().toStdString();
    }
    GlobalsGuard globals;
};

}  // namespace

// The invoice in a viewport tall enough for all its pages at once: the first
// paint paginates, a later paint replays; both and the print pass give the
// same pixels on every page.
TEST_F(ViewerPagesTest, InvoiceReplaysWhatItsFirstPaintAndThePrintPassDrew)
{
    auto view = MakeViewerCanvas(1000, 1000);
    ASSERT_TRUE(LoadForViewer(*view, InvoicePath()));
    view->viewport()->grab();  // places the page, paginates
    MvViewerPagePainter& pages = ViewerPages(*view);
    ASSERT_TRUE(pages.IsLaidOut());
    const int count = pages.PageCount();
    ASSERT_GE(count, 2);
    const MvPageContext& g = view->PageGeometry();
    const int H = g.GetPaperHeight();
    // The contents grow to the pages: H + (n - 1)(H + 30) + 60.
    EXPECT_EQ(view->ContentsSize().height(), H + (count - 1) * (H + 30) + 60);

    // Now a viewport that shows every page, paginated again from scratch.
    auto tall = MakeViewerCanvas(1000, view->ContentsSize().height());
    ASSERT_TRUE(LoadForViewer(*tall, InvoicePath()));
    const QImage first = tall->viewport()->grab().toImage();
    ASSERT_TRUE(ViewerPages(*tall).IsLaidOut());
    const QImage later = tall->viewport()->grab().toImage();
    const MvPageContext& tg = tall->PageGeometry();
    for (int page = 1; page <= count; ++page)
        EXPECT_EQ(DifferingPixels(PageInterior(first, tg, page), PageInterior(later, tg, page)), 0)
            << "page " << page;

    // The print pass on an image with the canvas's metrics and the viewer's frames.
    const QImage printed = PrintPassImage(*tall);
    for (int page = 1; page <= count; ++page)
        EXPECT_EQ(DifferingPixels(PageInterior(printed, tg, page), PageInterior(later, tg, page)), 0)
            << "page " << page;

    // Shadows (85, 85, 85) right of and below every page.
    for (int page = 1; page <= count; ++page) {
        const QRect sheet = tg.GetPageRect().translated(0, (page - 1) * (tg.GetPaperHeight() + 30));
        EXPECT_EQ(later.pixelColor(sheet.right() + 2, sheet.top() + 40), QColor(85, 85, 85)) << page;
        EXPECT_EQ(later.pixelColor(sheet.left() + 40, sheet.bottom() + 2), QColor(85, 85, 85)) << page;
        EXPECT_EQ(later.pixelColor(sheet.right(), sheet.top() + 40), QColor(Qt::black)) << page;
    }
    later.save(ShotPath(QStringLiteral("invoice-all-pages.png")));
    printed.save(ShotPath(QStringLiteral("invoice-print-pass.png")));
}

// Scrolled to each page in a normal viewport, a replay draws that page as
// the first paint did: a text split at a page end shows its own part on each
// page and the footer's page number shows its own page.
TEST_F(ViewerPagesTest, EachPageScrolledIntoViewShowsItsOwnPart)
{
    auto tall = MakeViewerCanvas(1000, 8000);
    ASSERT_TRUE(LoadForViewer(*tall, InvoicePath()));
    ASSERT_TRUE(ViewerPages(*tall).PageCount() * (tall->PageGeometry().GetPaperHeight() + 30) < 8000)
        << "the invoice has more pages than this test shows at once";
    const QImage all = tall->viewport()->grab().toImage();

    auto view = MakeViewerCanvas(1000, 900);
    ASSERT_TRUE(LoadForViewer(*view, InvoicePath()));
    view->viewport()->grab();
    MvViewerPagePainter& pages = ViewerPages(*view);
    const MvPageContext& g = view->PageGeometry();
    const int count = pages.PageCount();

    // Some body object is drawn on two pages with different progress.
    std::set<MvRapObject*> split;
    for (const MvPagePlacement& p : pages.Placements())
        if (p.page > 1 && p.printState == PrintStateSplit && p.isText)
            split.insert(p.object);
    EXPECT_FALSE(split.empty()) << "no text of the invoice continues on a later page";

    QImage previousFooter;
    for (int page = 1; page <= count; ++page) {
        const QImage shot = ScrollToPage(*view, page);
        EXPECT_EQ(DifferingFromAllPages(*view, shot, page, all), 0) << "page " << page;
        if (page <= 2)
            shot.save(ShotPath(QStringLiteral("invoice-page-%1.png").arg(page)));

        // The footer strip differs from page to page: its page number.
        const QRect footer(g.GetFooterRect().left(), g.GetFooterRect().top() + (page - 1) * (g.GetPaperHeight() + 30),
                           g.GetFooterRect().width(), g.GetFooterRect().height());
        const QImage footerPixels = Rgb(all.copy(footer));
        if (!previousFooter.isNull())
            EXPECT_GT(DifferingPixels(previousFooter, footerPixels), 0) << "page " << page;
        previousFooter = footerPixels;
    }
}

// A viewport taller than a page shows the page wholly between its top and
// bottom page too.
TEST_F(ViewerPagesTest, APageInTheMiddleOfATallViewportIsDrawn)
{
    auto view = MakeViewerCanvas(1000, 1000);
    ASSERT_TRUE(LoadForViewer(*view, InvoicePath()));
    view->viewport()->grab();
    const int H = view->PageGeometry().GetPaperHeight();
    ASSERT_GE(ViewerPages(*view).PageCount(), 3);
    // From the end of page 1 to the start of page 3.
    view->resize(1000, H + 300);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->verticalScrollBar()->setValue(H - 100);
    const QImage shot = view->viewport()->grab().toImage();
    const int contentsY = view->ContentsY();
    const QRect page2 = view->PageGeometry().GetPageRect().translated(0, H + 30 - contentsY);
    // Its sheet is white with a black frame, not the desk's colour.
    EXPECT_EQ(shot.pixelColor(page2.left() + 5, page2.top() + 5), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(page2.left(), page2.top() + 100), QColor(Qt::black));
}

TEST_F(ViewerPagesTest, AnEmptyReportPaintsOneEmptyPageEveryTime)
{
    auto view = MakeViewerCanvas(1000, 1300);
    const QImage a = view->viewport()->grab().toImage();
    EXPECT_FALSE(ViewerPages(*view).IsLaidOut());
    const QRect sheet = view->PageGeometry().GetPageRect();
    EXPECT_EQ(a.pixelColor(sheet.center()), QColor(Qt::white));
    EXPECT_EQ(a.pixelColor(sheet.right() + 2, sheet.center().y()), QColor(85, 85, 85));
    const QImage b = view->viewport()->grab().toImage();
    EXPECT_EQ(DifferingPixels(Rgb(a), Rgb(b)), 0);
}

// Paper values that no paper has, from a damaged file or a bound value: the
// pages are placed and painted within the coordinate range.
TEST_F(ViewerPagesTest, PaperValuesNoPaperHasArePlacedWithinRange)
{
    const struct
    {
        const char* what;
        int height, top, bottom, header, footer;
    } cases[] = {
        {"tallest sheet", INT_MAX, 25, 25, 12, 12},
        {"margins both ways", 297, INT_MAX, INT_MIN, 12, 12},
        {"bands", 297, 25, 25, INT_MAX, INT_MIN},
        {"tallest sheet, least margins", INT_MAX, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_CurrentPaper = MvPaper();
        g_CurrentPaper.Size.SizeY.value = c.height;
        g_CurrentPaper.TopMargin.value = c.top;
        g_CurrentPaper.BottomMargin.value = c.bottom;
        g_CurrentPaper.HeaderSize.value = c.header;
        g_CurrentPaper.FooterSize.value = c.footer;
        auto view = MakeViewerCanvas(1000, 900);
        view->PageGeometry().SetNewPageCallback(&MvPaginorView::NewPageFrame);
        for (const int top : {100, 20000}) {
            auto rect = std::make_unique<MvFillRect>();
            rect->Pos.SetCoords(100, top, 2000, top + 500);
            rect->Localization.value = BandBody;
            view->Objects()->AddToBand(std::move(rect));
        }
        view->viewport()->grab();
        EXPECT_GE(ViewerPages(*view).PageCount(), 1);
        EXPECT_GT(view->ContentsSize().height(), 0);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        EXPECT_FALSE(view->viewport()->grab().toImage().isNull());
    }
}

// Three pages of body: the contents grow to 3H + 120.
TEST_F(ViewerPagesTest, ContentsGrowWithThePages)
{
    auto view = MakeViewerCanvas(1000, 900);
    view->PageGeometry().SetNewPageCallback(&MvPaginorView::NewPageFrame);
    view->viewport()->grab();
    const MvPageContext& g = view->PageGeometry();
    const int bodyHeight = g.ToModelY(g.GetBodyRect().height());
    // Rectangles filling pages 1 to 3 of the body.
    for (int page = 0; page < 3; ++page) {
        auto rect = std::make_unique<MvFillRect>();
        rect->Pos.SetCoords(100, page * bodyHeight + 100, 2000, page * bodyHeight + 600);
        rect->Localization.value = BandBody;
        view->Objects()->AddToBand(std::move(rect));
    }
    view->viewport()->grab();
    ASSERT_EQ(ViewerPages(*view).PageCount(), 3);
    EXPECT_EQ(view->ContentsSize().height(), 3 * g.GetPaperHeight() + 120);
}

// Texts that continue on later pages, one of them in a repeating container:
// a later paint replays each page as the first paint and the print pass drew
// it, every page showing its own part of each text.
TEST(ViewerPagesReplayTest, TextsOverSeveralPagesReplayAsThePrintPassDrewThem)
{
    GlobalsGuard globals;
    auto tall = MakeViewerCanvas(1000, 6000);
    tall->PageGeometry().SetNewPageCallback(&MvPaginorView::NewPageFrame);
    MvViewerPagePainter::LayoutPageFrame(*tall);
    LongTextsReport(*tall);
    const QImage first = tall->viewport()->grab().toImage();
    MvViewerPagePainter& pages = ViewerPages(*tall);
    ASSERT_TRUE(pages.IsLaidOut());
    const int count = pages.PageCount();
    ASSERT_GE(count, 4);
    const MvPageContext& g = tall->PageGeometry();
    ASSERT_LT(count * (g.GetPaperHeight() + 30), 6000);
    // The row and its text are drawn on more than one page.
    std::set<int> rowPages;
    for (const MvPagePlacement& p : pages.Placements())
        if (p.object->GetType() == TypeCodeComplex)
            rowPages.insert(p.page);
    EXPECT_GE(rowPages.size(), 2u);

    const QImage later = tall->viewport()->grab().toImage();
    const QImage printed = PrintPassImage(*tall);
    for (int page = 1; page <= count; ++page) {
        EXPECT_EQ(DifferingPixels(PageInterior(first, g, page), PageInterior(later, g, page)), 0) << "page " << page;
        EXPECT_EQ(DifferingPixels(PageInterior(printed, g, page), PageInterior(later, g, page)), 0) << "page " << page;
    }
    // Scrolled to one page at a time, last page first, each replays its own part.
    auto view = MakeViewerCanvas(1000, 900);
    view->PageGeometry().SetNewPageCallback(&MvPaginorView::NewPageFrame);
    MvViewerPagePainter::LayoutPageFrame(*view);
    LongTextsReport(*view);
    view->viewport()->grab();
    ASSERT_EQ(ViewerPages(*view).PageCount(), count);
    for (int page = count; page >= 1; --page)
        EXPECT_EQ(DifferingFromAllPages(*view, ScrollToPage(*view, page), page, later), 0) << "page " << page;
    for (int page = 3; page <= count; ++page)
        PageInterior(later, g, page).save(ShotPath(QStringLiteral("long-texts-page-%1.png").arg(page)));
}

// A row whose text may not grow and wraps its value to a line below its box:
// when the page end falls between its lines, the viewer draws the second
// line on the next page, in its first paint and its replay as the print
// pass does.
TEST(ViewerPagesReplayTest, LineBelowAFixedBoxInARowGoesOnTheNextPage)
{
    GlobalsGuard globals;
    for (int above : {750, 650, 550}) {
        SCOPED_TRACE(above);
        auto view = MakeViewerCanvas(1000, 3000);
        view->PageGeometry().SetNewPageCallback(&MvPaginorView::NewPageFrame);
        MvViewerPagePainter::LayoutPageFrame(*view);
        MvQtRapObjects& objects = *view->Objects();
        MvFontAttr attr;
        attr.FontName.value = QStringLiteral("DejaVu Sans");
        attr.FontSize.value = 10;
        MvFontAttr* font = &*objects.FindOrAddFont(attr, nullptr);
        MvScreenDevice device(*view);
        QPainter painter(&device);
        QBuffer unused;
        unused.open(QIODevice::ReadOnly);
        MvObjectStream stream(&unused, &objects, nullptr, &view->PageGeometry());

        // The row, as its repeat leaves it, one line high.
        const int top = view->PageGeometry().GetBodyWindow().bottom() - above;
        auto row = std::make_unique<MvComplex>(QStringLiteral("row"));
        row->Localization.value = BandBody;
        row->Pos.SetCoords(1000, top, 17000, top + 450);
        row->IsExpanded = true;
        row->ResetMembers();
        auto member = std::make_unique<MvText>();
        member->Localization.value = BandBody;
        member->AppendRun(QStringLiteral("Sonya Kovalevskaya"), font, &objects, -1);
        member->Pos.SetCoords(1000, top, 4000, top + 450);
        row->AddObject(std::move(member));
        ASSERT_TRUE(row->ApplyMembersLayout(&stream, &painter));
        objects.AddToBand(std::move(row));
        ASSERT_TRUE(objects.MeasureObjects(&painter, &view->PageGeometry()));
        painter.end();

        const QImage first = view->viewport()->grab().toImage();
        MvViewerPagePainter& pages = ViewerPages(*view);
        ASSERT_TRUE(pages.IsLaidOut());
        ASSERT_EQ(pages.PageCount(), 2);
        std::set<int> rowPages;
        for (const MvPagePlacement& p : pages.Placements())
            if (p.object->GetType() == TypeCodeComplex)
                rowPages.insert(p.page);
        EXPECT_EQ(rowPages, (std::set<int>{1, 2}));

        const MvPageContext& g = view->PageGeometry();
        const QImage later = view->viewport()->grab().toImage();
        const QImage printed = PrintPassImage(*view);
        for (int page = 1; page <= 2; ++page) {
            const QImage shown = PageInterior(later, g, page);
            EXPECT_EQ(DifferingPixels(PageInterior(first, g, page), shown), 0) << "page " << page;
            EXPECT_EQ(DifferingPixels(PageInterior(printed, g, page), shown), 0) << "page " << page;
            int dark = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    dark += qGray(shown.pixel(x, y)) < 128;
            EXPECT_GT(dark, 20) << "nothing of the row's text on page " << page;
        }
        if (above == 550)
            PageInterior(later, g, 2).save(ShotPath(QStringLiteral("fixed-row-text-page-2.png")));
    }
}
