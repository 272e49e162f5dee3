#include "MvQtRapObjects.h"
#include "MvShapes.h"
#include "MvStreamTestSupport.h"
#include "ObjectListSupport.h"
#include "PageImage.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <climits>
#include <vector>

namespace {

// A page object that records the pages it is drawn on. With lines it acts as
// a splitting text: each line is drawn below the previous one and the object
// stops at the end of the page when a line does not fit.
class TraceObject : public MvRapObject
{
public:
    TraceObject(int band, int top, int bottom, std::vector<int> lineHeights = {})
        : lines(std::move(lineHeights))
    {
        Localization.value = band;
        Pos.SetCoords(0, top, 1000, bottom);
        CanSplitPrint.value = !lines.empty();
    }
    int GetType() const override { return type; }
    void ResetPrintState() override
    {
        MvRapObject::ResetPrintState();
        next = 0;
    }
    void Draw(QPainter* painter, MvQtRapObjects*, MvPageContext* context) override
    {
        pages.push_back(context->GetPageNumber());
        if (fillPage.isValid())
            painter->fillRect(context->GetPageRect(), fillPage);
        QRect device;
        context->ModelRectToDevice(Pos.ToQRect(), device, Localization.value);
        int y = PrintState == PrintStateSplit ? context->GetBodyRect().top() : device.top();
        int consumed = CurHeight.value;
        for (; next < lines.size(); ++next) {
            const int bottom = y + context->ToDeviceY(lines[next]);
            if (CanSplitPrint.value && !FitsOnPage(bottom, *context)) {
                CurHeight.value = consumed;
                return;
            }
            y = bottom;
            consumed += lines[next];
        }
        PrintState = PrintStateFinished;
    }

    std::vector<int> lines;
    size_t next = 0;
    std::vector<int> pages;
    int type = 33;
    QColor fillPage;
};

// A 100 mm square page without margins, header and footer 10 mm each.
class PrintPassesTest : public ::testing::Test
{
protected:
    TraceObject* Add(int band, int top, int bottom, std::vector<int> lines = {})
    {
        auto* o = new TraceObject(band, top, bottom, std::move(lines));
        container.AppendObject(Owned(o));
        return o;
    }
    // Band order and starts as a read report has them: reading an empty
    // container form finds the starts again over what the list holds.
    void Group()
    {
        container.Objects().sort([](const auto& a, const auto& b) {
            return a->Localization.value < b->Localization.value;
        });
        ASSERT_TRUE(FromBinary(container, QByteArray::fromHex("65" "00000000" "00000000"
                                                              "00000000" "00000000")));
    }
    bool Print()
    {
        Group();
        QPainter painter(&page.image);
        return container.PrintPages(&painter, &page.context);
    }
    int Window() const { return page.context.GetBodyWindow().height(); }
    int Pages() const { return page.newPages + 1; }

    PageImage page{100, 100, 0, 10, 10};
    MvQtRapObjects container;
};

}  // namespace

TEST_F(PrintPassesTest, BodyObjectsDecideThePages)
{
    const int h = Window();
    ASSERT_GT(h, 0);
    struct Body
    {
        int top, bottom;
        bool visible;
        std::vector<int> drawnOn;
    };
    struct Case
    {
        const char* what;
        std::vector<Body> body;
        int pages;
    };
    const Case cases[] = {
        {"header and footer only", {}, 1},
        {"inside the first window", {{100, h - 2, true, {1}}}, 1},
        // The fit test is strictly above the window's bottom row.
        {"bottom on the window's bottom row", {{100, h - 1, true, {1, 2}}}, 2},
        {"wholly below the first window", {{h + 100, h + 200, true, {2}}}, 2},
        {"invisible far below", {{100, 200, true, {1}}, {5 * h, 5 * h + 10, false, {}}}, 1},
        {"taller than three windows", {{0, 3 * h + h / 2, true, {1, 2, 3, 4}}}, 4},
        // The list order need not follow the tops.
        {"listed out of the order of their tops",
         {{3 * h + 100, 3 * h + 200, true, {4}}, {100, 200, true, {1}}, {h + 100, h + 200, true, {2}}},
         4},
        {"a far object first, then one on every page",
         {{5 * h, 5 * h + 10, true, {6}}, {100, 200, true, {1}}, {2 * h + 100, 2 * h + 200, true, {3}}},
         6},
        {"a tall object before short ones",
         {{0, 3 * h + h / 2, true, {1, 2, 3, 4}}, {h + 100, h + 200, true, {2}}, {50, 60, true, {1}}},
         4},
        // As notes below a long table: the last object is listed first, and
        // the pages walk on over the rows finished before.
        {"a late object before rows over three pages and a tall one after them",
         {{3 * h + 100, 3 * h + 200, true, {4}},
          {100, 200, true, {1}},
          {300, 400, true, {1}},
          {h + 100, h + 200, true, {2}},
          {h + 300, h + 400, true, {2}},
          {2 * h + 100, 2 * h + 200, true, {3}},
          {h + 500, 2 * h + h / 2, true, {2, 3}},
          {2 * h + 300, 2 * h + 400, true, {3}}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.Clear();
        page.newPages = 0;
        TraceObject* header = Add(BandHeader, 0, 100);
        TraceObject* footer = Add(BandFooter, 0, 100);
        std::vector<TraceObject*> body;
        for (const Body& b : c.body) {
            body.push_back(Add(BandBody, b.top, b.bottom));
            body.back()->IsVisible.value = b.visible;
        }
        EXPECT_TRUE(Print());
        EXPECT_TRUE(container.GetPassError().isEmpty());
        EXPECT_EQ(Pages(), c.pages);
        std::vector<int> every;
        for (int n = 1; n <= c.pages; ++n)
            every.push_back(n);
        EXPECT_EQ(header->pages, every);
        EXPECT_EQ(footer->pages, every);
        for (size_t i = 0; i < body.size(); ++i) {
            EXPECT_EQ(body[i]->pages, c.body[i].drawnOn) << i;
            if (c.body[i].visible)
                EXPECT_EQ(body[i]->PrintState, PrintStateFinished);
        }
        EXPECT_EQ(page.context.GetPageNumber(), c.pages);
    }
}

TEST_F(PrintPassesTest, EmptyContainerPrintsNothing)
{
    EXPECT_TRUE(Print());
    EXPECT_EQ(Pages(), 1);
    EXPECT_EQ(page.image.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(PrintPassesTest, SplitObjectsContinueOnTheNextPages)
{
    // Twenty lines of 1000 units on windows of about 8000: three pages.
    TraceObject* text = Add(BandBody, 0, 20000, std::vector<int>(20, 1000));
    TraceObject* after = Add(BandBody, 100, 200);
    EXPECT_TRUE(Print());
    EXPECT_EQ(Pages(), 3);
    EXPECT_EQ(text->pages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(text->PrintState, PrintStateFinished);
    EXPECT_EQ(after->pages, (std::vector<int>{1}));
}

// An object that stopped at the page end goes on, also when its box, smaller
// than what it draws, ends on that page.
TEST_F(PrintPassesTest, SplitObjectGoesOnWhereverItsBoxEnds)
{
    TraceObject* text = Add(BandBody, 0, 500, std::vector<int>(12, 1000));
    EXPECT_TRUE(Print());
    EXPECT_EQ(text->pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(text->next, 12u);
    EXPECT_EQ(text->PrintState, PrintStateFinished);
}

TEST_F(PrintPassesTest, LineTallerThanTheBodyEndsThePass)
{
    // The second line can fit on no page: the pass gives it up instead of
    // starting page after page.
    TraceObject* text = Add(BandBody, 0, 20000, {1000, 2 * Window()});
    TraceObject* later = Add(BandBody, 2 * Window() + 10, 2 * Window() + 20);
    EXPECT_FALSE(Print());
    EXPECT_FALSE(container.GetPassError().isEmpty());
    EXPECT_EQ(text->pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(text->PrintState, PrintStateFinished);
    // The other objects still print.
    EXPECT_EQ(later->pages, (std::vector<int>{3}));
    EXPECT_EQ(Pages(), 3);

    // A later pass that succeeds clears the error.
    container.Clear();
    Add(BandBody, 0, 100);
    EXPECT_TRUE(Print());
    EXPECT_TRUE(container.GetPassError().isEmpty());
}

TEST_F(PrintPassesTest, LongSeriesOfPagesWithNothingNewEndsThePass)
{
    ASSERT_EQ(MvQtRapObjects::MaxEmptyPagesInRow, 100);
    ASSERT_EQ(MvQtRapObjects::MaxContinuedPagesInRow, 1000);
    const int h = Window();
    const QString empty = QStringLiteral("More than 100 pages in a row, from page %1 on, show no object of the body: "
                                         "its objects lie too far apart, and printing stopped.");
    const QString continued =
        QStringLiteral("More than 1000 pages in a row, from page %1 on, only continue objects begun on an earlier "
                       "page: an object reaches too far down, and printing stopped.");
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> body; // top, bottom
        int pages;
        // Empty when the pass prints it all; the first page of the series in %1.
        QString error;
        int from = 0;
    };
    const Case cases[] = {
        // 100 empty pages between two objects: within the limit.
        {"gap of the limit", {{100, 200}, {101 * h + 100, 101 * h + 200}}, 102, {}},
        // Page 1 and then 101 empty pages: the pass ends on the last of them.
        {"gap past the limit", {{100, 200}, {102 * h + 100, 102 * h + 200}}, 102, empty, 2},
        // A coordinate near the end of the range would print some 10^5 pages.
        {"far-flung coordinate", {{INT_MAX - 10, INT_MAX}}, 101, empty, 1},
        // A tall object drawn on every page is no empty page.
        {"tall object", {{0, 150 * h}}, 151, {}},
        // Begun on page 1, continued on the next 1,000: within the limit.
        {"extent of the limit", {{0, 1000 * h + h / 2}}, 1001, {}},
        {"extent past the limit", {{0, 1001 * h + h / 2}}, 1002, continued, 2},
        // One bottom at the end of the range would print some 10^5 pages.
        {"bottom at the end of the range", {{100, INT_MAX}}, 1002, continued, 2},
        // Objects that begin on the way keep a long run of pages going.
        {"objects begun on the way", {{0, 1500 * h}, {800 * h + 10, 800 * h + 20}}, 1501, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.Clear();
        page.newPages = 0;
        TraceObject* header = Add(BandHeader, 0, 100);
        for (const auto& [top, bottom] : c.body)
            Add(BandBody, top, bottom);
        EXPECT_EQ(Print(), c.error.isEmpty());
        EXPECT_EQ(container.StoppedOnEmptyPages(), !c.error.isEmpty());
        EXPECT_EQ(Pages(), c.pages);
        EXPECT_EQ(int(header->pages.size()), c.pages);
        EXPECT_EQ(container.GetPassError(), c.error.isEmpty() ? QString() : c.error.arg(c.from));
    }
    // The next pass starts afresh.
    container.Clear();
    Add(BandBody, 0, 100);
    EXPECT_TRUE(Print());
    EXPECT_FALSE(container.StoppedOnEmptyPages());
}

TEST(PrintPassesNoBodyTest, PaperWithoutBodyIsRefused)
{
    // Header and footer of 50 mm each take the whole 100 mm page.
    PageImage page{100, 100, 0, 50, 50};
    ASSERT_FALSE(page.context.HasBody());
    MvQtRapObjects container;
    auto* header = new TraceObject(BandHeader, 0, 100);
    auto* body = new TraceObject(BandBody, 0, 100);
    container.AppendObject(Owned(header));
    container.AppendObject(Owned(body));
    ASSERT_TRUE(FromBinary(container, QByteArray::fromHex("65" "00000000" "00000000"
                                                          "00000000" "00000000")));
    QPainter painter(&page.image);
    EXPECT_FALSE(container.PrintPages(&painter, &page.context));
    EXPECT_TRUE(container.GetPassError().contains(QStringLiteral("no room for the body")));
    EXPECT_TRUE(body->pages.empty());
    EXPECT_EQ(page.newPages, 0);

    // Without body objects there is nothing to cut into pages: one page.
    container.RemoveObject(body);
    EXPECT_TRUE(container.PrintPages(&painter, &page.context));
    EXPECT_EQ(header->pages, std::vector<int>{1});
    EXPECT_EQ(page.newPages, 0);
}

TEST_F(PrintPassesTest, WhiteOutKeepsTheBodyBandAndThePageBorder)
{
    // A body object that paints the whole sheet black; a header object red.
    TraceObject* body = Add(BandBody, 0, 100);
    body->fillPage = Qt::black;
    TraceObject* header = Add(BandHeader, 0, 100);
    MvFillRect* mark = new MvFillRect;
    mark->Localization.value = BandHeader;
    mark->Pos.SetCoords(0, 0, 500, 500);  // device 0..50 x 0..50
    mark->BgdColor = MvColor(QColor(255, 0, 0), false);
    container.AppendObject(Owned(mark));
    EXPECT_TRUE(Print());

    const QRect& bodyRect = page.context.GetBodyRect();
    const QRect& pageRect = page.context.GetPageRect();
    struct Probe
    {
        int x, y;
        QColor color;
    };
    const Probe probes[] = {
        {80, bodyRect.top() - 1, Qt::white},  // header band
        {80, 5, Qt::white},
        {20, 20, QColor(255, 0, 0)},          // header drawn after the white-out
        {80, bodyRect.top(), Qt::black},      // shared border rows stay with the body
        {80, bodyRect.bottom(), Qt::black},
        {80, bodyRect.bottom() + 1, Qt::white},
        {80, pageRect.bottom() - 1, Qt::white},
        {80, pageRect.bottom(), Qt::black},   // the sheet's own border row is not covered
        {0, 80, Qt::black},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(page.At(p.x, p.y), p.color) << p.x << "," << p.y;
}

TEST_F(PrintPassesTest, KeepComplexesTogetherMovesCutContainers)
{
    const int h = Window();
    auto complex = [&](int left, int top, int bottom, int right) {
        TraceObject* o = Add(BandBody, top, bottom);
        o->Pos.l.value = left;
        o->Pos.r.value = right;
        o->type = 24;
        return o;
    };
    TraceObject* cut = complex(0, h - 500, h + 500, 1000);  // 1001 high, cut by page 2's top
    TraceObject* tall = complex(2000, 2 * h - 100, 3 * h, 3000);  // a page high or more
    TraceObject* atTop = complex(4000, 0, 100, 5000);       // on the window's top edge
    TraceObject* above = complex(6000, -900, -100, 7000);    // above the body strip
    TraceObject* below = Add(BandBody, h + 600, h + 700);     // under the cut one
    TraceObject* aside = Add(BandBody, h + 600, h + 700);
    aside->Pos.l.value = 1100;
    aside->Pos.r.value = 1900;
    TraceObject* fixed = Add(BandBody, h + 600, h + 700);
    fixed->Mount.value = 0;
    TraceObject* beside = Add(BandBody, h + 400, h + 700);    // starts above its bottom
    Group();

    QPainter painter(&page.image);
    container.KeepComplexesTogether(&painter, &page.context);
    const int d = h - (h - 500) + 1;
    EXPECT_EQ(cut->Pos.t.value, h + 1);
    EXPECT_EQ(cut->Pos.b.value, h + 500 + d);
    EXPECT_EQ(below->Pos.t.value, h + 600 + d);
    EXPECT_EQ(aside->Pos.t.value, h + 600);
    EXPECT_EQ(fixed->Pos.t.value, h + 600);
    EXPECT_EQ(beside->Pos.t.value, h + 400);
    EXPECT_EQ(tall->Pos.t.value, 2 * h - 100);
    EXPECT_EQ(atTop->Pos.t.value, 0);
    EXPECT_EQ(above->Pos.t.value, -900);
    // Positions stay changed; drawing is no part of the pre-pass, nor new pages.
    EXPECT_TRUE(cut->pages.empty());
    EXPECT_EQ(page.newPages, 0);
}

// A push moves what lies below at that moment: a container pushed into the
// next page break is kept together there in turn, one that was finished
// before the push stays, and the objects below follow every push they lie
// under, whatever their place in the list.
TEST_F(PrintPassesTest, KeepComplexesTogetherPushesInTheOrderOfThePages)
{
    const int h = Window();
    struct Case
    {
        const char* what;
        bool secondFirst;  // the second container comes before the first in the list
        int secondTop, farTop;
    };
    const Case cases[] = {
        // The first container's push (301) takes the second into page 3's
        // break (201 more); the far object follows both pushes.
        {"second container after the first", false, 2 * h + 1, 3 * h + 502},
        // Finished on page 2 before the first container is moved.
        {"second container before the first", true, 2 * h - 501, 3 * h + 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        container.Clear();
        auto complex = [&](int top, int bottom) {
            TraceObject* o = Add(BandBody, top, bottom);
            o->type = 24;
            return o;
        };
        TraceObject* far = Add(BandBody, 3 * h, 3 * h + 100);
        // At the end of the coordinate range: the first push fits, a second
        // one would leave the range and is refused on its own.
        TraceObject* edge = Add(BandBody, INT_MAX - 310, INT_MAX - 310);
        TraceObject* near = Add(BandBody, h + 400, h + 500);
        TraceObject* aside = Add(BandBody, h + 350, h + 450);
        aside->Pos.l.value = 2000;
        aside->Pos.r.value = 3000;
        TraceObject* second = nullptr;
        if (c.secondFirst)
            second = complex(2 * h - 501, 2 * h - 101);
        TraceObject* first = complex(h - 300, h + 300);
        if (!c.secondFirst)
            second = complex(2 * h - 501, 2 * h - 101);
        Group();

        QPainter painter(&page.image);
        container.KeepComplexesTogether(&painter, &page.context);
        EXPECT_EQ(first->Pos.t.value, h + 1);
        EXPECT_EQ(second->Pos.t.value, c.secondTop);
        EXPECT_EQ(far->Pos.t.value, c.farTop);
        EXPECT_EQ(edge->Pos.t.value, INT_MAX - 9);
        // Under the first push only; the second one's rectangle ends below it.
        EXPECT_EQ(near->Pos.t.value, h + 701);
        EXPECT_EQ(aside->Pos.t.value, h + 350);
    }
}

// Rows of a long table, each one cut by a page break moved to the next page
// and the rows after it with it: after some pages the rows stand pages below
// their first places, and each is still kept together on the page it reaches.
TEST_F(PrintPassesTest, KeepComplexesTogetherFollowsRowsPushedPagesDown)
{
    const int h = Window();
    const int height = h * 3 / 5;
    constexpr int Rows = 60;
    std::vector<TraceObject*> rows;
    for (int i = 0; i < Rows; ++i) {
        rows.push_back(Add(BandBody, i * height, (i + 1) * height));
        rows.back()->type = 24;
    }
    Group();
    QPainter painter(&page.image);
    container.KeepComplexesTogether(&painter, &page.context);

    // Page by page: a row that the window's bottom cuts starts one unit below
    // the top of the next window.
    int shift = 0;
    int windowTop = 0;
    for (int i = 0; i < Rows; ++i) {
        int top = i * height + shift;
        if (top + height > windowTop + h - 1) {
            windowTop += h;
            if (top < windowTop) {
                shift += windowTop + 1 - top;
                top = windowTop + 1;
            }
        }
        EXPECT_EQ(rows[size_t(i)]->Pos.t.value, top) << i;
        EXPECT_EQ(rows[size_t(i)]->Pos.b.value, top + height) << i;
    }
    EXPECT_GT(shift, 10 * h);
}

namespace {

// Inserts one copy of itself behind the current object when laid out.
class CopyingObject : public MvRapObject
{
public:
    bool ApplyDataLayout(MvObject* container, MvObjectStream*, QPainter*) override
    {
        ++layouts;
        if (copies-- > 0) {
            auto* copy = new CopyingObject;
            copy->log = log;
            copy->copies = 0;
            container->AddObject(Owned(copy));
        }
        log->push_back(this);
        return !fail;
    }
    int layouts = 0;
    int copies = 1;
    bool fail = false;
    std::vector<MvRapObject*>* log = nullptr;
};

}  // namespace

TEST(LayoutPassTest, ReachesInsertedObjectsAndStopsAtTheFirstFailure)
{
    std::vector<MvRapObject*> log;
    MvQtRapObjects container;
    auto* first = new CopyingObject;
    auto* second = new CopyingObject;
    first->log = second->log = &log;
    second->copies = 0;
    container.AddObject(Owned(first));
    container.AddObject(Owned(second));
    EXPECT_TRUE(container.LayoutObjects(nullptr, nullptr));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], first);
    EXPECT_EQ(log[1], second);
    EXPECT_EQ(container.Objects().size(), 3u);

    log.clear();
    first->fail = true;
    EXPECT_FALSE(container.LayoutObjects(nullptr, nullptr));
    EXPECT_EQ(log, std::vector<MvRapObject*>{first});
    EXPECT_EQ(second->layouts, 1);
}
