/*
 * Checks how the page context maps between device pixels and model units of a hundredth of a
 * millimetre. The shared fixture gives it a 600 dpi image, a paper and a page rect, in that order,
 * and records its page notices, so its tests start on page 1 with printing on. They follow the
 * scale into the bands, the body window that moves down the model page by page, and the
 * conversions both ways. The last tests build their own contexts for the markers and for devices
 * with unusual metrics.
 */
#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvRect.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>
#include <QPaintDevice>
#include <QPixmap>

#include <climits>
#include <vector>

namespace {

// A device with chosen metrics, for scales a real device does not give.
class MetricDevice : public QPaintDevice
{
public:
    // Pixels and millimetres are set independently, so a test can pick its scale: 100 pixels over
    // 1 mm, or 100 model units, give exactly 1.
    MetricDevice(int width, int height, int widthMM, int heightMM, int dpi)
        : m_Width(width), m_Height(height), m_WidthMM(widthMM), m_HeightMM(heightMM), m_Dpi(dpi)
    {
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_Width;
        case PdmHeight: return m_Height;
        case PdmWidthMM: return m_WidthMM;
        case PdmHeightMM: return m_HeightMM;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_Dpi;
        // Metrics without a chosen value, such as the colour count, keep the base class's answer.
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    int m_Width, m_Height, m_WidthMM, m_HeightMM, m_Dpi;
};

MvRect Rect(int l, int t, int r, int b)
{
    MvRect rect;
    rect.SetCoords(l, t, r, b);
    return rect;
}

// The two-point constructor takes both corners as inclusive, unlike the one with width and height:
// Corners(0, 0, 4959, 7015) is 4960 x 7016 pixels.
QRect Corners(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

}  // namespace

// A 600 dpi A4 sheet set up as a print run does it, with the default paper.
class A4PageContextTest : public ::testing::Test
{
protected:
    // The order matters. SetNewPageCallback also turns printing on, without which SetPageRect
    // leaves the body window alone, and the paper size in pixels needs both the device and the
    // paper before the page rect is set.
    void SetUp() override
    {
        device.setDotsPerMeterX(23622);  // 600 dpi
        device.setDotsPerMeterY(23622);
        context.SetNewPageCallback([this](MvPageContext* c, void* argument) {
            calls.push_back({c, argument});
        });
        context.SetDevice(&device);
        const MvPaper& p = paper;
        context.SetPaper(p.Size.SizeX.value, p.Size.SizeY.value, p.LeftMargin.value,
                         p.RightMargin.value, p.TopMargin.value, p.BottomMargin.value,
                         p.HeaderSize.value, p.FooterSize.value);
        context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
    }

    QImage device{4960, 7016, QImage::Format_Mono};
    MvPaper paper;
    MvPageContext context;
    struct Call
    {
        MvPageContext* context;
        void* argument;
    };
    std::vector<Call> calls;
};

TEST_F(A4PageContextTest, ScaleAndPaperInPixels)
{
    // The metric is rounded: 4960 pixels at 23622 per metre are 209.97 mm and count as 210. The
    // scales below divide by these whole millimetres.
    ASSERT_EQ(device.widthMM(), 210);
    ASSERT_EQ(device.heightMM(), 297);
    EXPECT_FLOAT_EQ(context.GetScaleX(), 4960 / 21000.0f);
    EXPECT_FLOAT_EQ(context.GetScaleY(), 7016 / 29700.0f);
    // The axes round apart: 2500 units are 590.48 pixels across but 590.57 down, so equal margins
    // become 590 and 591.
    EXPECT_EQ(context.MmToDeviceX(25), 590);
    EXPECT_EQ(context.MmToDeviceY(25), 591);
    EXPECT_EQ(context.GetPaperWidth(), 4960);
    EXPECT_EQ(context.GetPaperHeight(), 7016);
    EXPECT_EQ(context.GetLeftMargin(), 590);
    EXPECT_EQ(context.GetTopMargin(), 591);
    EXPECT_EQ(context.GetHeaderHeight(), 283);
    EXPECT_EQ(context.GetFooterHeight(), 283);
}

TEST_F(A4PageContextTest, BandsShareBorderRows)
{
    EXPECT_EQ(context.GetPageRect(), Corners(0, 0, 4959, 7015));
    // Neighbours share a row: the header ends at 591 + 283 = 874, where the body starts. From
    // below, the footer ends at 7015 - 591 = 6424 and starts 283 higher, at 6141, the body's last
    // row.
    EXPECT_EQ(context.GetHeaderRect(), Corners(590, 591, 4369, 874));
    EXPECT_EQ(context.GetBodyRect(), Corners(590, 874, 4369, 6141));
    EXPECT_EQ(context.GetFooterRect(), Corners(590, 6141, 4369, 6424));
    // Body window on page 1: 3780 x 5268 px in model units.
    EXPECT_EQ(context.GetBodyWindow(), Corners(0, 0, 16003, 22299));
    EXPECT_EQ(context.GetPageNumber(), 1);
    EXPECT_TRUE(context.HasBody());
}

// On a shared row the header wins over the body at 874 and the footer wins at 6141, which leaves
// rows 875 to 6140 to the body alone.
TEST_F(A4PageContextTest, BandAt)
{
    struct Case
    {
        QPoint p;
        bool found;
        int band;
    } cases[] = {
        {{600, 874}, true, BandHeader},   // header/body border row
        {{600, 6141}, true, BandFooter},  // body/footer border row
        {{600, 591}, true, BandHeader},
        {{600, 875}, true, BandBody},
        {{4369, 6140}, true, BandBody},
        {{600, 6424}, true, BandFooter},
        {{590, 3000}, true, BandBody},
        {{589, 3000}, false, -1},  // left margin
        {{4370, 3000}, false, -1},
        {{600, 590}, false, -1},   // top margin
        {{600, 6425}, false, -1},  // bottom margin
    };
    for (const Case& c : cases) {
        int band = -1;
        EXPECT_EQ(context.BandAt(c.p, band), c.found) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(context.IsInBand(c.p), c.found) << c.p.x() << "," << c.p.y();
        // On a miss the test asks nothing of the band value.
        if (c.found) {
            EXPECT_EQ(band, c.band) << c.p.x() << "," << c.p.y();
        }
    }
}

TEST_F(A4PageContextTest, NewPageTilesTheBody)
{
    int painter = 0;
    EXPECT_TRUE(context.NewPage(&painter, true));
    EXPECT_TRUE(context.NewPage(&painter, true));
    EXPECT_EQ(context.GetPageNumber(), 3);
    // Windows follow each other without gap or overlap. Each is 22300 units high (5268 pixels /
    // 0.23623), so page 3 starts at 2 x 22300 = 44600.
    EXPECT_EQ(context.GetBodyWindow(), Corners(0, 44600, 16003, 44600 + 22299));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].context, &context);
    EXPECT_EQ(calls[1].argument, &painter);

    EXPECT_TRUE(context.NewPage(&painter, false));  // no notice
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(context.GetPageNumber(), 4);

    context.ResetPageWindow();
    EXPECT_EQ(context.GetPageNumber(), 1);
    EXPECT_EQ(context.GetBodyWindow().top(), 0);
    // This moves only the window, to (3 - 1) x 22300; the page number stays at 1, unlike with
    // NewPage.
    context.SetPageWindow(3);
    EXPECT_EQ(context.GetBodyWindow().top(), 44600);
    EXPECT_EQ(context.GetBodyWindow().bottom(), 44600 + 22299);
    EXPECT_EQ(context.GetPageNumber(), 1);
}

TEST_F(A4PageContextTest, ObjectsOnThePage)
{
    EXPECT_TRUE(context.TopOnPage(Rect(0, 22298, 10, 22400)));
    EXPECT_FALSE(context.TopOnPage(Rect(0, 22299, 10, 22400)));  // the window's bottom row
    EXPECT_TRUE(context.BottomOnPage(Rect(0, 0, 10, 22298)));
    EXPECT_FALSE(context.BottomOnPage(Rect(0, 0, 10, 22400)));
}

TEST_F(A4PageContextTest, ModelToDevice)
{
    QPoint p;
    context.NewPage(nullptr, false);
    // Page 2's window starts at 22300. Body points are taken relative to it, so this y lands on
    // the body's first device row, 874.
    const int top = context.GetBodyWindow().top();
    ASSERT_TRUE(context.ModelPointToDevice(QPoint(1000, top), p, BandBody));
    EXPECT_EQ(p, QPoint(590 + 236, 874));
    // Header and footer points ignore the window, since these bands repeat: y 1000 is 236 pixels
    // below the header's top on page 2 as well.
    context.ModelPointToDevice(QPoint(1000, 1000), p, BandHeader);
    EXPECT_EQ(p, QPoint(590 + 236, 591 + 236));
    context.ModelPointToDevice(QPoint(0, 0), p, BandFooter);
    EXPECT_EQ(p, QPoint(590, 6141));
    context.ModelPointToDevice(QPoint(1000, 1000), p, 7);  // no band: no origin, y 0
    EXPECT_EQ(p, QPoint(236, 0));

    // The offset counts in device pixels and is added after scaling.
    context.SetPageOffset(5, 100);
    context.ModelPointToDevice(QPoint(1000, top), p, BandBody);
    EXPECT_EQ(p, QPoint(590 + 236 + 5, 874 + 100));

    // Design view: the body window takes no part.
    context.SetPageOffset(0, 0);
    context.SetPrinting(0);
    context.ModelPointToDevice(QPoint(0, 1000), p, BandBody);
    EXPECT_EQ(p, QPoint(590, 874 + 236));

    QRect r;
    ASSERT_TRUE(context.ModelRectToDevice(Corners(1000, 1000, 0, 0), r, BandHeader));
    EXPECT_EQ(r, Corners(590, 591, 590 + 236, 591 + 236));  // normalised
}

TEST_F(A4PageContextTest, RoundingOfNegativeValues)
{
    EXPECT_EQ(context.ToDeviceX(10), 2);    // 2.36 + 0.5
    EXPECT_EQ(context.ToDeviceX(-10), -1);  // -2.36 + 0.5 toward zero
    EXPECT_EQ(context.ToModelX(1), 4);
    EXPECT_EQ(context.ToModelX(-1), -3);
    QPoint delta;
    context.DeviceDeltaToModel(-1, 1, delta);
    EXPECT_EQ(delta, QPoint(-4, 4));  // the same size both ways

    MetricDevice unit(100, 100, 1, 1, 96);  // exactly one pixel per model unit
    MvPageContext c;
    c.SetDevice(&unit);
    EXPECT_FLOAT_EQ(c.GetScaleX(), 1.0f);
    EXPECT_EQ(c.ToModelX(-3), -2);
    c.DeviceDeltaToModel(-3, 0, delta);
    EXPECT_EQ(delta, QPoint(-3, 0));
    EXPECT_EQ(c.ToDeviceY(-3), -2);
}

TEST_F(A4PageContextTest, DeviceToModel)
{
    QPoint m;
    int band = -1;
    // Each point is measured from its band's origin: x (600 - 590) / 0.23619 = 42.3, y (1000 -
    // 874) / 0.23623 = 533.4.
    ASSERT_TRUE(context.DevicePointToModel(QPoint(600, 1000), m, band));
    EXPECT_EQ(band, BandBody);
    EXPECT_EQ(m, QPoint(42, 533));
    EXPECT_FALSE(context.DevicePointToModel(QPoint(10, 10), m, band));

    QRect r;
    // Both corners in the body.
    ASSERT_TRUE(context.DeviceRectToModel(Corners(600, 1000, 700, 1100), r, band));
    EXPECT_EQ(band, BandBody);
    // Within one band each corner is converted by itself: 110 / 0.23619 = 465.7 rounds to 466.
    // Converting the width of 100 pixels instead would give 42 + 423 = 465.
    EXPECT_EQ(r, Corners(42, 533, 466, 957));
    // Header to body: the size carries over.
    ASSERT_TRUE(context.DeviceRectToModel(Corners(600, 800, 700, 900), r, band));
    // The first corner decides the band. Its row is 209 pixels below the header's top, which gives
    // 885; the size is converted separately, 100 pixels to 423, because the second corner would be
    // measured from another band's origin.
    EXPECT_EQ(band, BandHeader);
    EXPECT_EQ(r, Corners(42, 885, 42 + 423, 885 + 423));
    EXPECT_FALSE(context.DeviceRectToModel(Corners(10, 10, 700, 900), r, band));

    int x = -1;
    EXPECT_TRUE(context.DeviceXToModel(600, x, BandFooter));
    EXPECT_EQ(x, 42);
    EXPECT_TRUE(context.DeviceYToModel(6141 + 100, x, BandFooter));
    EXPECT_EQ(x, 423);
    // A number that is no band still returns true, with 0 written, so the return value does not
    // tell whether the band exists.
    EXPECT_TRUE(context.DeviceXToModel(600, x, 3));
    EXPECT_EQ(x, 0);
}

TEST_F(A4PageContextTest, NoRoomForABody)
{
    // 297 mm less 25 + 25 margins, 130 header and 117 footer leaves nothing.
    context.SetPaper(210, 297, 25, 25, 25, 25, 130, 117);
    context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
    EXPECT_FALSE(context.HasBody());
    const QRect before = context.GetBodyWindow();
    EXPECT_LE(before.bottom() - before.top() + 1, 0);
    // With a window of no height a new page could never get further down the model, so NewPage has
    // to refuse and leave the window where it is.
    EXPECT_FALSE(context.NewPage(nullptr, true));
    EXPECT_LE(context.GetBodyWindow().top(), before.top());

    // One millimetre of body is enough.
    context.SetPaper(210, 297, 25, 25, 25, 25, 130, 116);
    context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
    EXPECT_TRUE(context.HasBody());
    EXPECT_TRUE(context.NewPage(nullptr, true));
}

// Paper values that no paper has (a damaged file, a bound value) count as
// the limit, so the sheet, the bands and the body window stay in range.
TEST_F(A4PageContextTest, PaperValuesPastTheLimitCountAsTheLimit)
{
    const int limit = MvPageContext::MaxPaperMm;
    ASSERT_EQ(limit, 100000);
    const std::vector<int> a4 = {210, 297, 25, 25, 25, 25, 12, 12};
    const auto setUp = [](MvPageContext& c, const std::vector<int>& v) {
        c.SetPaper(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        // This also brings the window back to page 1 after the SetPageWindow(INT_MAX) of the round
        // before; otherwise the comparison with a fresh context would fail.
        c.SetPageRect(0, 0, c.GetPaperWidth(), c.GetPaperHeight());
    };
    const auto geometry = [](const MvPageContext& c) {
        return std::vector<QRect>{c.GetPageRect(), c.GetHeaderRect(), c.GetBodyRect(), c.GetFooterRect(),
                                  c.GetBodyWindow()};
    };
    for (size_t at = 0; at < a4.size(); ++at) {
        // The ends of int bring out overflow, and INT_MIN has no positive counterpart; limit + 1
        // and -limit - 1 show that clamping begins right at the limit.
        for (const int value : {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, limit + 1, -limit - 1}) {
            SCOPED_TRACE(testing::Message() << "value " << value << " at " << at);
            std::vector<int> paper = a4;
            paper[at] = value;
            setUp(context, paper);
            MvPageContext clamped;
            clamped.SetNewPageCallback([](MvPageContext*, void*) {});
            clamped.SetDevice(&device);
            // The limit holds on both sides: a negative value counts as -100000, not as 0.
            paper[at] = value > 0 ? limit : -limit;
            setUp(clamped, paper);
            EXPECT_EQ(geometry(context), geometry(clamped));
            EXPECT_EQ(context.HasBody(), clamped.HasBody());
            // Pages far down keep their window within the range.
            context.SetPageWindow(INT_MAX);
            EXPECT_LE(context.GetBodyWindow().top(), context.GetBodyWindow().bottom());
        }
    }
    // Real paper is untouched: a 100 m roll is laid out as it is.
    setUp(context, {210, limit, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(context.GetPaperHeight(), context.MmToDeviceY(limit));
    // The limit is 10,000,000 units. The window comes from whole pixels of about 4.2 units, so a
    // difference of 10, some two pixels, is allowed.
    EXPECT_NEAR(context.GetBodyWindow().height(), limit * 100, 10);
}

TEST_F(A4PageContextTest, DesignViewAndClearing)
{
    EXPECT_EQ(context.GetPrinting(), 1);
    EXPECT_FALSE(context.ShowsDesignMarks());
    // The markers are made when printing is switched off, which has not happened to this context
    // yet.
    EXPECT_EQ(context.GetHorizontalMarker(), nullptr);

    context.SetPrinting(0);
    EXPECT_TRUE(context.ShowsDesignMarks());
    // The marks need both printing and the run flag to be 0.
    context.SetRunFlag(1);
    EXPECT_FALSE(context.ShowsDesignMarks());

    // With printing off the body window stays where it was.
    context.NewPage(nullptr, false);
    const QRect window = context.GetBodyWindow();
    context.SetPageRect(0, 0, 100, 100);
    EXPECT_EQ(context.GetBodyWindow(), window);
    EXPECT_EQ(context.GetPageNumber(), 2);

    // Right and bottom of -1 are how QRect holds a width and height of 0, so not even the point
    // (0, 0) lies in a band afterwards.
    context.ClearRects();
    for (const QRect& r : {context.GetPageRect(), context.GetBodyRect(), context.GetHeaderRect(),
                           context.GetFooterRect()})
        EXPECT_EQ(r, Corners(0, 0, -1, -1));
    int band = -1;
    EXPECT_FALSE(context.BandAt(QPoint(0, 0), band));

    // A null callback is accepted and resets as a real one does: printing is on again and the page
    // number is 1.
    context.SetNewPageCallback(nullptr);
    EXPECT_EQ(context.GetPrinting(), 1);
    EXPECT_EQ(context.GetPageNumber(), 1);
}

TEST(PageContextMarkerTest, BuiltForTheDesignView)
{
    MvPageContext context;
    context.SetPrinting(0);
    const QPixmap* horizontal = context.GetHorizontalMarker();
    const QPixmap* vertical = context.GetVerticalMarker();
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(horizontal->size(), QSize(11, 8));
    EXPECT_EQ(vertical->size(), QSize(8, 12));

    // The mark is kept, the ground cut away.
    const QImage h = horizontal->toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(QColor::fromRgba(h.pixel(1, 3)), QColor(0x00, 0x00, 0xdd));
    // The mask reads as alpha 0, hence the conversion to a format with an alpha channel.
    EXPECT_EQ(qAlpha(h.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(h.pixel(1, 1)), 0);
    const QImage v = vertical->toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(QColor::fromRgba(v.pixel(3, 1)), QColor(0x00, 0x00, 0xdd));
    EXPECT_EQ(qAlpha(v.pixel(0, 1)), 0);

    // Built once.
    context.SetPrinting(1);
    context.SetPrinting(0);
    // The same address shows that the pixmap was kept, so a pointer taken earlier stays good while
    // printing is switched on and off.
    EXPECT_EQ(context.GetHorizontalMarker(), horizontal);
}

TEST(PageContextDeviceTest, ScalesFromOtherDevices)
{
    // A device that reports no physical size is measured by its logical dpi.
    MetricDevice noSize(800, 600, 0, 0, 254);
    MvPageContext context;
    context.SetDevice(&noSize);
    // 254 dpi are 10 pixels per millimetre, or 0.1 per model unit.
    EXPECT_FLOAT_EQ(context.GetScaleX(), 0.1f);
    EXPECT_FLOAT_EQ(context.GetScaleY(), 0.1f);
    EXPECT_EQ(context.ToDeviceX(1000), 100);

    MetricDevice unit(100, 200, 1, 2, 96);
    // The zoom multiplies the device's own scale, which is 1 here on both axes.
    context.SetDeviceZoomed(2.5f, &unit);
    EXPECT_FLOAT_EQ(context.GetScaleX(), 2.5f);
    EXPECT_FLOAT_EQ(context.GetScaleY(), 2.5f);

    // Before any device both scales are 0: conversions give 0 instead of
    // dividing by zero.
    MvPageContext empty;
    EXPECT_EQ(empty.ToDeviceX(500), 0);
    EXPECT_EQ(empty.ToModelX(500), 0);
    EXPECT_EQ(empty.ToModelY(-500), 0);
}
