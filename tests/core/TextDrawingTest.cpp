#include "MvText.h"
#include "TextSupport.h"

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <vector>

namespace {

// A device of one pixel per model unit (2540 dpi) that records where texts
// are drawn, so that the line layout can be checked exactly.
struct DrawnText
{
    QString text;
    int x;
    int y;
};

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({item.text(), int(p.x()), int(p.y())});
    }
    void drawRects(const QRect* drawn, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects.push_back({drawn[i], painter()->pen().style(), painter()->brush().style()});
    }
    void drawRects(const QRectF* drawn, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects.push_back({drawn[i].toRect(), painter()->pen().style(), painter()->brush().style()});
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<DrawnText> texts;
    struct DrawnRect
    {
        QRect rect;
        Qt::PenStyle pen;
        Qt::BrushStyle brush;
    };
    std::vector<DrawnRect> rects;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight: return 4000;
        case PdmWidthMM:
        case PdmHeightMM: return 40;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 2540;
        case PdmNumColors: return 0xffffff;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    mutable RecordingEngine engine;
};

// A 40 x 40 mm sheet at one pixel per model unit: margins, header and footer
// of 5 mm; the body band is device rows 1000 to 2999, a window of 2000 units.
struct RecordingPage
{
    RecordingPage()
    {
        context.SetDevice(&device);
        context.SetPaper(40, 40, 5, 5, 5, 5, 5, 5);
        context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
    }
    // Texts drawn since the last call.
    std::vector<DrawnText> Take()
    {
        std::vector<DrawnText> texts;
        texts.swap(device.engine.texts);
        return texts;
    }
    RecordingDevice device;
    MvPageContext context;
};

// One word per line: each atom is 600 wide in a text 1000 wide. Lines are
// 100 spacing + 300 ascent + 100 descent = 500 high.
void FillWords(MvText& text, MvFontAttr* font, const QStringList& atoms, int ascent = 300)
{
    for (const QString& a : atoms) {
        const bool lineBreak = a == kBreak;
        MvTxtAtom atom(lineBreak ? AtomKindLineBreak : AtomKindText, font,
                       lineBreak ? QString("") : a);
        atom.Box.setCoords(0, 0, lineBreak ? 0 : 599, ascent + 100);
        atom.Ascent = ascent;
        atom.Descent = 100;
        text.Atoms.push_back(atom);
    }
    text.Pos.SetCoords(0, 0, 1000, 400);
    text.LineSpacing.value = 100;
    text.IsMeasured = true;
}

QStringList TextsOf(const std::vector<DrawnText>& drawn)
{
    QStringList list;
    for (const DrawnText& d : drawn)
        list << d.text;
    return list;
}

std::vector<int> BaselinesOf(const std::vector<DrawnText>& drawn)
{
    std::vector<int> ys;
    for (const DrawnText& d : drawn)
        ys.push_back(d.y);
    return ys;
}

struct Fixture
{
    Fixture() { font = AddFont(container, FontNamed("DejaVu Sans", 8)); }
    MvQtRapObjects container;
    MvFontAttr* font;
    RecordingPage page;
};

}  // namespace

// Lines stack at their own height, the baseline at the bottom of each; the
// last line that fits is the last whose descenders stay above the footer.
TEST(TextDrawingTest, BodyTextStopsAtThePageEndAndContinues)
{
    Fixture f;
    MvText text;
    FillWords(text, f.font, {"w1", "w2", "w3", "w4", "w5", "w6"});
    QPainter painter(&f.page.device);

    text.Draw(&painter, &f.container, &f.page.context);
    std::vector<DrawnText> drawn = f.page.Take();
    EXPECT_EQ(TextsOf(drawn), (QStringList{"w1", "w2", "w3"}));
    EXPECT_EQ(BaselinesOf(drawn), (std::vector<int>{1500, 2000, 2500}));
    for (const DrawnText& d : drawn)
        EXPECT_EQ(d.x, 500);
    // The fourth line's baseline (3000) is past the body's last row (2999).
    EXPECT_EQ(text.PrintState, PrintStateSplit);
    EXPECT_EQ(text.ResumeAtom()->Text.value, "w4");
    EXPECT_EQ(text.CurHeight.value, 1500);

    // The next page continues at the top of its body band.
    f.page.context.NewPage(&painter, false);
    text.Draw(&painter, &f.container, &f.page.context);
    drawn = f.page.Take();
    EXPECT_EQ(TextsOf(drawn), (QStringList{"w4", "w5", "w6"}));
    EXPECT_EQ(BaselinesOf(drawn), (std::vector<int>{1500, 2000, 2500}));
    EXPECT_EQ(text.PrintState, PrintStateFinished);
}

// Where texts never stop: in the header, or outside pagination. Only a body
// text that may split asks whether a line fits.
TEST(TextDrawingTest, TextsThatAreDrawnWhole)
{
    struct Case
    {
        const char* name;
        bool canSplit;
        int band;
        int printing;
    };
    const Case cases[] = {
        {"header", true, BandHeader, 1},
        {"footer", true, BandFooter, 1},
        {"designView", true, BandBody, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.page.context.SetPrinting(c.printing);
        MvText text;
        FillWords(text, f.font, {"w1", "w2", "w3", "w4", "w5", "w6", "w7"});
        text.CanSplitPrint.value = c.canSplit;
        text.Localization.value = c.band;
        QPainter painter(&f.page.device);
        text.Draw(&painter, &f.container, &f.page.context);
        EXPECT_EQ(f.page.Take().size(), 7u) << c.name;
        EXPECT_EQ(text.PrintState, PrintStateFinished) << c.name;
    }
}

// A text that may not split is drawn whole: on the rest of the page when it
// fits there, else on the next page from the body's top. Only one taller
// than a whole body splits, so that none of its lines is lost.
TEST(TextDrawingTest, TextThatMayNotSplitIsDrawnWhole)
{
    struct Case
    {
        const char* name;
        int top;
        int words;
        std::vector<std::vector<int>> baselinesPerPage;
    };
    // Lines of 500; the body is device rows 1000 to 2999.
    const Case cases[] = {
        {"fitsOnTheRestOfThePage", 500, 2, {{2000, 2500}}},
        {"crossesTheBodyBottom", 1000, 3, {{}, {1500, 2000, 2500}}},
        {"tallerThanABody", 1000, 7, {{}, {1500, 2000, 2500}, {1500, 2000, 2500}, {1500}}},
        {"tallerThanABodyFromItsTop", 0, 5, {{1500, 2000, 2500}, {1500, 2000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        QPainter painter(&f.page.device);
        MvText text;
        QStringList words;
        for (int i = 1; i <= c.words; ++i)
            words << QStringLiteral("w%1").arg(i);
        FillWords(text, f.font, words);
        text.Pos.SetCoords(0, c.top, 1000, c.top + 400);
        text.CanSplitPrint.value = false;
        QStringList drawn;
        for (size_t page = 0; page < c.baselinesPerPage.size(); ++page) {
            if (page > 0)
                f.page.context.NewPage(&painter, false);
            ASSERT_NE(text.PrintState, PrintStateFinished) << page;
            text.Draw(&painter, &f.container, &f.page.context);
            const std::vector<DrawnText> onPage = f.page.Take();
            EXPECT_EQ(BaselinesOf(onPage), c.baselinesPerPage[page]) << page;
            drawn << TextsOf(onPage);
        }
        EXPECT_EQ(text.PrintState, PrintStateFinished);
        EXPECT_EQ(drawn, words);
    }
}

TEST(TextDrawingTest, LineBreaksAdvanceAndCarryOver)
{
    Fixture f;
    QPainter painter(&f.page.device);

    // A line break between lines advances by the larger of its own advance
    // (box 201 + spacing 100) and the next line (300); a second one in a row
    // leaves an empty line of its own advance.
    MvText text;
    FillWords(text, f.font, {"a", kBreak, "b", kBreak, kBreak, "c"}, 100);
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_EQ(BaselinesOf(f.page.Take()), (std::vector<int>{1300, 1601, 2203}));
    EXPECT_EQ(text.PrintState, PrintStateFinished);

    // A line break that does not fit starts the next page with its advance.
    MvText late;
    FillWords(late, f.font, {"a", kBreak, "b"});
    late.Pos.SetCoords(0, 1000, 1000, 1400);  // first baseline at 2500
    late.Atoms.begin()->Box.setBottom(400);
    std::next(late.Atoms.begin())->Box.setBottom(700);  // advance 801
    late.Draw(&painter, &f.container, &f.page.context);
    EXPECT_EQ(TextsOf(f.page.Take()), QStringList{"a"});
    EXPECT_EQ(late.PrintState, PrintStateSplit);
    EXPECT_TRUE(late.ResumeAtom()->IsLineBreak());
    EXPECT_EQ(late.CurHeight.value, 500);
    f.page.context.NewPage(&painter, false);
    late.Draw(&painter, &f.container, &f.page.context);
    const std::vector<DrawnText> drawn = f.page.Take();
    EXPECT_EQ(TextsOf(drawn), QStringList{"b"});
    EXPECT_EQ(BaselinesOf(drawn), std::vector<int>{1801});
    EXPECT_EQ(late.PrintState, PrintStateFinished);
}

// A line taller than the whole body is drawn at the top of a fresh page
// instead of being refused on every page.
TEST(TextDrawingTest, LineTallerThanTheBodyStillAdvances)
{
    Fixture f;
    QPainter painter(&f.page.device);
    MvText text;
    FillWords(text, f.font, {"tall", "next"}, 2500);
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_TRUE(f.page.Take().empty());
    EXPECT_EQ(text.PrintState, PrintStateSplit);

    f.page.context.NewPage(&painter, false);
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_EQ(TextsOf(f.page.Take()), QStringList{"tall"});
    EXPECT_EQ(text.PrintState, PrintStateSplit);
    EXPECT_EQ(text.ResumeAtom()->Text.value, "next");

    f.page.context.NewPage(&painter, false);
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_EQ(TextsOf(f.page.Take()), QStringList{"next"});
    EXPECT_EQ(text.PrintState, PrintStateFinished);
}

// A text that ended on one page draws nothing on the next, even when its
// designed box reaches there and the pass asks it again.
TEST(TextDrawingTest, FinishedTextIsNotDrawnAgainOnTheNextPage)
{
    Fixture f;
    QPainter painter(&f.page.device);
    MvText text;
    FillWords(text, f.font, {"only"});
    text.Pos.SetCoords(0, 0, 1000, 3000);  // crosses the window's end at 2000
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_EQ(f.page.Take().size(), 1u);
    EXPECT_EQ(text.PrintState, PrintStateFinished);

    text.PrintState = PrintStateOpen;  // what a pass does with a box crossing the page end
    f.page.context.NewPage(&painter, false);
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_TRUE(f.page.Take().empty());
    EXPECT_EQ(text.PrintState, PrintStateFinished);
    // Its background box is drawn on every page it reaches, as a filled
    // rectangle's is: here from the body's top to the box's end at 3000.
    text.BgdColor = MvColor(QColor(255, 255, 0), false);
    f.page.device.engine.rects.clear();
    text.PrintState = PrintStateOpen;
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_TRUE(f.page.Take().empty());
    ASSERT_EQ(f.page.device.engine.rects.size(), 1u);
    EXPECT_EQ(f.page.device.engine.rects.front().rect, QRect(500, 1000, 1000, 1000));
    EXPECT_EQ(f.page.device.engine.rects.front().brush, Qt::SolidPattern);

    // A new pass starts afresh: after the reset the text is drawn again.
    text.ResetPrintState();
    text.IsMeasured = true;
    f.page.context.ResetPageWindow();
    text.Draw(&painter, &f.container, &f.page.context);
    EXPECT_EQ(f.page.Take().size(), 1u);
}

TEST(TextDrawingTest, AlignmentShiftsEachLine)
{
    struct Case
    {
        const char* name;
        int aligin;
        int x;
        int wordWidth = 300;
    };
    // A line of 300 in a text 1001 wide. A word wider than the text starts at
    // its left edge whatever the alignment, and runs over to the right.
    const Case cases[] = {{"left", 0, 500},           {"centre", 1, 850},
                          {"right", 2, 1201},         {"justifyDrawsLeft", 3, 500},
                          {"wideCentre", 1, 500, 1500}, {"wideRight", 2, 500, 1500},
                          {"exactlyFullRight", 2, 500, 1001}};
    for (const Case& c : cases) {
        Fixture f;
        MvText text;
        FillWords(text, f.font, {"ab"});
        text.Atoms.front().Box.setRight(c.wordWidth - 1);
        text.Pos.SetCoords(0, 0, 1001, 400);
        text.Aligin.value = c.aligin;
        QPainter painter(&f.page.device);
        text.Draw(&painter, &f.container, &f.page.context);
        const std::vector<DrawnText> drawn = f.page.Take();
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        EXPECT_EQ(drawn.front().x, c.x) << c.name;
    }
}

// Outside pagination every drawn atom keeps its place on the page, which
// the editor's queries read.
TEST(TextDrawingTest, DesignViewLeavesAtomPlacesForEditing)
{
    Fixture f;
    f.page.context.SetPrinting(0);
    MvText text;
    FillWords(text, f.font, {"ab", " cd", kBreak, "ef"});
    for (MvTxtAtom& atom : text.Atoms)
        if (!atom.IsLineBreak())
            atom.Box.setRight(299);
    text.Pos.SetCoords(100, 200, 2000, 400);
    QPainter painter(&f.page.device);
    text.Draw(&painter, &f.container, &f.page.context);

    auto it = text.Atoms.begin();
    EXPECT_EQ(it->Box, QRect(QPoint(100, 700), QPoint(400, 1101)));
    ++it;
    EXPECT_EQ(it->Box, QRect(QPoint(400, 700), QPoint(700, 1101)));
    ++it;
    EXPECT_TRUE(it->IsLineBreak());
    // Line break and next line share the larger advance (501 over 500).
    EXPECT_EQ(it->Box.top(), 1201);
    ++it;
    EXPECT_EQ(it->Box.topLeft(), QPoint(100, 1201));

    MvTxtAtomList::iterator found;
    bool nearest = true;
    ASSERT_TRUE(text.FindAtomAt(QPoint(450, 800), found, nearest));
    EXPECT_EQ(found->Text.value, " cd");
    EXPECT_FALSE(nearest);
    ASSERT_TRUE(text.FindAtomAt(QPoint(5000, 800), found, nearest));
    EXPECT_TRUE(nearest);
    EXPECT_EQ(text.FindLineStart(800, std::next(text.Atoms.begin())), text.Atoms.begin());
    EXPECT_EQ(text.FindLineEnd(800, text.Atoms.begin())->Text.value, " cd");
    // A y on no atom gives back what was passed.
    EXPECT_EQ(text.FindLineEnd(50, text.Atoms.begin()), text.Atoms.begin());
}

TEST(TextDrawingTest, BackgroundAndFrame)
{
    struct Case
    {
        const char* name;
        int printing;
        bool transparent;
    };
    const Case cases[] = {
        {"printedTransparent", 1, true},  // would show nothing: not drawn at all
        {"printedFilled", 1, false},
        {"designOutline", 0, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.page.context.SetPrinting(c.printing);
        MvText text;
        text.BgdColor = MvColor(QColor(10, 20, 30), c.transparent);
        text.Pos.SetCoords(0, 0, 1000, 400);
        QPainter painter(&f.page.device);
        text.Draw(&painter, &f.container, &f.page.context);
        // An empty text draws only its rectangle and is finished.
        EXPECT_EQ(text.PrintState, PrintStateFinished) << c.name;
        EXPECT_TRUE(f.page.Take().empty()) << c.name;
        const auto& rects = f.page.device.engine.rects;
        if (c.printing && c.transparent) {
            EXPECT_TRUE(rects.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(rects.size(), 1u) << c.name;
        EXPECT_EQ(rects[0].brush, c.transparent ? Qt::NoBrush : Qt::SolidPattern) << c.name;
        EXPECT_EQ(rects[0].pen, c.printing ? Qt::NoPen : Qt::DotLine) << c.name;
        // Filled it covers 1000 x 400 pixels; outlined it stays on them.
        EXPECT_EQ(rects[0].rect, c.printing ? QRect(500, 1000, 1000, 400)
                                            : QRect(500, 1000, 999, 399)) << c.name;
    }
    // Without fonts nothing but the rectangle is drawn and the state stays.
    MvQtRapObjects empty;
    RecordingPage page;
    MvText text;
    FillWords(text, nullptr, {"x"});
    QPainter painter(&page.device);
    text.Draw(&painter, &empty, &page.context);
    EXPECT_TRUE(page.Take().empty());
    EXPECT_EQ(text.PrintState, PrintStateOpen);
}
