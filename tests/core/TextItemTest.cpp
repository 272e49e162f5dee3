#include "MvFontMetrics.h"
#include "MvRaport.h"
#include "MvText.h"
#include "ObjectBytes.h"
#include "ObjectListSupport.h"
#include "TextSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <memory>

namespace {

// Writes with the container whose table the runs index.
QByteArray WriteWith(MvText& text, MvQtRapObjects& container)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MvObjectStream stream(&buffer, &container, nullptr, nullptr);
    text.Write(stream);
    return bytes;
}

QString ListingWith(MvText& text, MvQtRapObjects& container)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, &container);
        text.Write(stream);
    }
    return WithoutAddresses(QString::fromUtf8(bytes)).remove("<MvPointer>@</MvPointer>");
}

// Atoms with hand-made metrics, so that layout does not depend on a font:
// ascent 300, descent 100, box height 401, width = length x 100 + 1.
MvTxtAtom FixedWord(const QString& text)
{
    MvTxtAtom atom(AtomKindText, nullptr, text);
    atom.Box.setCoords(0, 0, int(text.size()) * 100, 400);
    atom.Ascent = 300;
    atom.Descent = 100;
    return atom;
}

MvTxtAtom FixedBreak()
{
    MvTxtAtom atom(AtomKindLineBreak, nullptr, QStringLiteral(""));
    atom.Box.setCoords(0, 0, 0, 400);
    atom.Ascent = 300;
    atom.Descent = 100;
    return atom;
}

// A measured text of the given atoms ("<br>" a line break) in a box.
void Fill(MvText& text, const QStringList& atoms, int width, int height, int spacing = 50)
{
    for (const QString& a : atoms)
        text.Atoms.push_back(a == kBreak ? FixedBreak() : FixedWord(a));
    text.Pos.SetCoords(0, 0, width, height);
    text.LineSpacing.value = spacing;
    text.IsMeasured = true;
}

}  // namespace

// A text with runs in two fonts, alignment, spacing and background comes
// back from its binary form with equal atoms on the reader's font table.
TEST(TextItemTest, BinaryRoundTripKeepsAtomsAndFonts)
{
    MvQtRapObjects container;
    MvFontAttr* a = AddFont(container, FontNamed("Liberation Sans", 10));
    MvFontAttr* b = AddFont(container, FontNamed("Liberation Serif", 14, "Bold"));
    MvText text;
    text.AppendRun("Hello", a, &container, -1);
    text.AppendRun(" big\n", b, &container, -1);
    text.AppendRun(" world  again", a, &container, -1);
    text.Aligin.value = 2;
    text.Rotation.value = 90;
    text.LineSpacing.value = 30;
    text.BgdColor = MvColor(QColor(255, 0, 0), false);
    text.Pos.SetCoords(100, 200, 5000, 900);
    const QByteArray bytes = WriteWith(text, container);

    MvRaport report(&container, QString(), QString());
    MvText back;
    qint64 consumed = 0;
    ASSERT_TRUE(ReadFrom(bytes, back, &report, &consumed));
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(AtomTexts(back), AtomTexts(text));
    auto it = text.Atoms.begin();
    for (const MvTxtAtom& atom : back.Atoms) {
        EXPECT_EQ(atom.FontEntry, it->FontEntry) << atom.Text.value.toStdString();
        EXPECT_EQ(atom.AtomKind.value, it->AtomKind.value);
        ++it;
    }
    EXPECT_EQ(back.Aligin.value, 2);
    EXPECT_EQ(back.Rotation.value, 90);
    EXPECT_EQ(back.LineSpacing.value, 30);
    EXPECT_FALSE(back.BgdColor.IsTransparent.value);
    EXPECT_EQ(back.BgdColor.Color.Red(), 255);
    EXPECT_EQ(back.Pos.ToQRect(), text.Pos.ToQRect());
    EXPECT_TRUE(back.CanSplitPrint.value);
    EXPECT_EQ(WriteWith(back, container), bytes);

    // A cut file is a failed read, wherever it is cut after the base part.
    for (int cut = 1; cut < bytes.size(); ++cut) {
        MvText partial;
        EXPECT_FALSE(ReadFrom(bytes.left(cut), partial, &report)) << cut;
    }
}

TEST(TextItemTest, BinaryLayoutOfAnEmptyTextAndACorruptRunCount)
{
    MvText text;
    EXPECT_EQ(text.GetType(), 16);
    MvRapObject base;
    base.CanSplitPrint.value = true;
    base.Color = MvColor(QColor(255, 255, 255), false);
    MvInt zero(0);
    MvColor white(QColor(255, 255, 255), true);
    const QByteArray expected = ToBytes(base) + ToBytes(zero) + Hex("00000000") + ToBytes(zero)
                                + ToBytes(zero) + ToBytes(white);
    EXPECT_EQ(ToBytes(text).toHex(), expected.toHex());

    // A run count beyond the data is refused before anything is read.
    QByteArray corrupt = ToBytes(base) + ToBytes(zero) + Hex("7fffffff") + ToBytes(zero);
    MvText back;
    EXPECT_FALSE(FromBytes(corrupt, back));
    EXPECT_TRUE(back.Atoms.empty());
}

// A run bound to a parameter takes the received value while it is read and
// is cut into words and line breaks carrying the run's Ref.
TEST(TextItemTest, BoundRunTakesTheReceivedValue)
{
    MvQtRapObjects container;
    MvFontAttr* font = AddFont(container, MvFontAttr());
    MvText text;
    text.Atoms.push_back(MvTxtAtom(AtomKindText, font, "Dear"));
    MvTxtAtom bound(AtomKindText, font, " NAME");
    bound.Text.SetRef(12);
    text.Atoms.push_back(bound);
    const QByteArray bytes = WriteWith(text, container);

    MvRaport report(&container, QString(), QString());
    auto* value = new MvString("Ann Lee\nJr");
    value->SetRef(12);
    Receive(report, value);
    MvText back;
    ASSERT_TRUE(FromBytes(bytes, back, &report));
    EXPECT_EQ(AtomTexts(back), (QStringList{"Dear", "Ann", " Lee", kBreak, "Jr"}));
    for (auto it = std::next(back.Atoms.begin()); it != back.Atoms.end(); ++it)
        EXPECT_EQ(it->Text.GetRef(), 12);
}

TEST(TextItemTest, MemberWiseReading)
{
    MvQtRapObjects container;
    MvFontAttr* a = AddFont(container, FontNamed("A", 8));
    MvFontAttr* b = AddFont(container, FontNamed("B", 9));
    MvRaport report(&container, QString(), QString());
    MvText text;

    MvAddText run("one two", 1, -1);
    run.SetName("Text");
    EXPECT_TRUE(text.SetMember(&run, &report, nullptr));
    EXPECT_EQ(AtomTexts(text), (QStringList{"one", " two"}));
    EXPECT_EQ(text.Atoms.front().FontEntry, b);

    // A bound run stays one atom; an index beyond the table takes the first font.
    MvAddText bound("x y", 7, 4);
    bound.SetName("Text");
    EXPECT_TRUE(text.SetMember(&bound, &report, nullptr));
    EXPECT_EQ(text.Atoms.back().Text.value, "x y");
    EXPECT_EQ(text.Atoms.back().Text.GetRef(), 4);
    EXPECT_EQ(text.Atoms.back().FontEntry, a);

    EXPECT_FALSE(text.SetMember(&run, nullptr, nullptr));
    MvAddText empty("", 0, -1);
    empty.SetName("Text");
    EXPECT_FALSE(text.SetMember(&empty, &report, nullptr));
    MvString wrong("x");
    wrong.SetName("Text");
    EXPECT_FALSE(text.SetMember(&wrong, &report, nullptr));

    MvInt spacing(40);
    spacing.SetName("LineSpacing");
    EXPECT_TRUE(text.SetMember(&spacing, &report, nullptr));
    EXPECT_EQ(text.LineSpacing.value, 40);
    MvColor background(QColor(1, 2, 3), false);
    background.SetName("BgdColor");
    EXPECT_TRUE(text.SetMember(&background, &report, nullptr));
    EXPECT_EQ(text.BgdColor.Color.Blue(), 3);
    // A page-object member is taken, but reported as not the text's own.
    MvInt band(0);
    band.SetName("Localization");
    EXPECT_FALSE(text.SetMember(&band, &report, nullptr));
    EXPECT_EQ(text.Localization.value, 0);
}

// Listings show the atom where drawing resumes, with its font index.
TEST(TextItemTest, ListingShowsTheResumeAtom)
{
    MvQtRapObjects container;
    AddFont(container, FontNamed("A", 8));
    MvFontAttr* b = AddFont(container, FontNamed("B", 9));
    MvText text;
    EXPECT_NE(ListingWith(text, container).indexOf("<Text></Text>"), -1);
    text.AppendRun("first second", b, &container, -1);
    const QString xml = ListingWith(text, container);
    EXPECT_NE(xml.indexOf("<Text><MvTxtAtom><Text><string>first</string>"
                          "</Text><FontAttrRef><int>1</int></FontAttrRef></MvTxtAtom></Text>"),
              -1)
        << xml.toStdString();
    EXPECT_LT(xml.indexOf("<LineSpacing>"), xml.indexOf("<Text><MvTxtAtom>"));
    EXPECT_LT(xml.indexOf("<Text><MvTxtAtom>"), xml.indexOf("<Aligin>"));
    text.SetResumeAtom(std::next(text.Atoms.begin()));
    EXPECT_NE(ListingWith(text, container).indexOf("<string> second</string>"), -1);

    // A reference scan finds and clears a Ref on that atom.
    text.Atoms.back().Text.SetRef(33);
    bool found = true;
    ToListing(text, MvObjectStream::RefTest, 33, &found);
    EXPECT_FALSE(found);
    ToListing(text, MvObjectStream::RefClear, 33);
    EXPECT_EQ(text.Atoms.back().Text.GetRef(), -1);
}

// Reference scans look at every atom of a text, not only where drawing resumes.
TEST(TextItemTest, ReferenceScansSeeEveryAtom)
{
    MvQtRapObjects container;
    MvFontAttr* font = AddFont(container, FontNamed("A", 8));
    auto* text = new MvText;
    text->Localization.value = BandBody;
    text->AppendRun("Dear ", font, &container, -1);
    text->AppendSingleAtom("customer", font, 12, &container);
    text->AppendRun(" and friends", font, &container, -1);
    container.AddObject(std::unique_ptr<MvRapObject>(text));
    ASSERT_EQ(text->ResumeAtom(), text->Atoms.begin());

    EXPECT_TRUE(container.IsParameterReferenced(12));
    container.RemoveParameterReferences(12);
    EXPECT_FALSE(container.IsParameterReferenced(12));
    for (const MvTxtAtom& atom : text->Atoms)
        EXPECT_EQ(atom.Text.GetRef(), -1) << atom.Text.value.toStdString();
}

TEST(TextItemTest, CopiesOwnTheirAtoms)
{
    MvQtRapObjects container;
    MvFontAttr* font = AddFont(container, MvFontAttr());
    MvText source;
    source.AppendRun("a b c", font, &container, -1);
    source.Aligin.value = 1;
    source.LineSpacing.value = 20;

    std::unique_ptr<MvObject> clone(source.Clone());
    auto* copy = ExactCast<MvText>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AtomTexts(*copy), AtomTexts(source));
    EXPECT_EQ(copy->Atoms.front().FontEntry, font);
    EXPECT_EQ(copy->ResumeAtom(), copy->Atoms.begin());
    copy->Atoms.front().Text.value = "changed";
    EXPECT_EQ(source.Atoms.front().Text.value, "a");

    MvText target;
    target.AppendRun("old words here and more", font, &container, -1);
    target.Assign(source);
    EXPECT_EQ(AtomTexts(target), AtomTexts(source));
    EXPECT_EQ(target.Aligin.value, 1);
    EXPECT_EQ(target.LineSpacing.value, 20);

    // Bound to another container, the atoms follow and the current font is forgotten.
    MvQtRapObjects other;
    target.CurrentFont = font;
    target.BindToContainer(&other, 1);
    EXPECT_EQ(target.Atoms.front().FontEntry, &other.Fonts().front());
    EXPECT_EQ(target.CurrentFont, nullptr);

    // A text ignores colours given to it but keeps its background.
    target.SetColor(MvColor(QColor(1, 1, 1), false));
    EXPECT_EQ(target.Color.Color.Red(), 255);
    target.SetBgdColor(MvColor(QColor(9, 9, 9), false));
    MvColor background;
    target.GetBgdColor(background);
    EXPECT_EQ(background.Color.Red(), 9);
}

// Measuring on a device: heights from the one line-height helper, widths
// from the advance, each converted to model units on its own.
TEST(TextItemTest, MeasureTakesTheFontMetricsInModelUnits)
{
    ImagePage page;
    MvQtRapObjects container;
    MvFontAttr* small = AddFont(container, FontNamed("DejaVu Sans", 8));
    MvFontAttr* large = AddFont(container, FontNamed("DejaVu Sans", 24));
    MvText text;
    text.AppendRun("small", small, &container, -1);
    text.AppendRun(" large\n", large, &container, -1);
    QPainter painter(&page.image);
    ASSERT_TRUE(text.Measure(&painter, &container, &page.context));
    EXPECT_TRUE(text.IsMeasured);

    for (const MvTxtAtom& atom : text.Atoms) {
        const QFontMetrics m = FontMetricsOn(*atom.FontEntry, &page.image);
        EXPECT_EQ(atom.Ascent, page.context.ToModelY(m.ascent()));
        EXPECT_EQ(atom.Descent, page.context.ToModelY(m.descent()));
        EXPECT_EQ(atom.Box.top(), 0);
        EXPECT_EQ(atom.Box.bottom(), page.context.ToModelY(FontLineHeight(m)));
        if (atom.IsLineBreak()) {
            EXPECT_EQ(atom.Width(), 1);
        } else {
            EXPECT_EQ(atom.Box.left(), 0);
            EXPECT_EQ(atom.Box.right(), page.context.ToModelX(m.horizontalAdvance(atom.Text.value)));
        }
    }
    EXPECT_GT(text.Atoms.back().Ascent, text.Atoms.front().Ascent);

    // A measured text keeps its boxes until its print state is reset.
    text.Atoms.front().Box.setRight(5);
    text.Measure(&painter, &container, &page.context);
    EXPECT_EQ(text.Atoms.front().Box.right(), 5);
    text.ResetPrintState();
    EXPECT_FALSE(text.IsMeasured);
    text.Measure(&painter, &container, &page.context);
    EXPECT_GT(text.Atoms.front().Box.right(), 5);
}

namespace {

struct FillCase
{
    const char* name;
    QStringList atoms;
    int capacity;
    // Atoms on each line, line breaks counted on the line they end.
    std::vector<int> lineWidths;
};

}  // namespace

TEST(TextItemTest, FillLineWrapsAtTheCapacity)
{
    // "ab" counts 201, " cd" 301.
    const FillCase cases[] = {
        {"exactFill", {"ab", " cd"}, 502, {502}},
        {"oneUnitLess", {"ab", " cd"}, 501, {201, 301}},
        {"wordWiderThanText", {"abcdef", " g"}, 300, {601, 201}},
        {"lineBreakEndsLine", {"ab", kBreak, " cd"}, 10000, {201, 0, 301}},
        {"negativeCapacity", {"ab"}, -300, {201}},
    };
    for (const FillCase& c : cases) {
        MvText text;
        Fill(text, c.atoms, c.capacity, 100);
        std::vector<int> widths;
        for (auto it = text.Atoms.begin(); it != text.Atoms.end();) {
            const MvTextLine line = text.FillLine(it);
            widths.push_back(line.width);
            EXPECT_EQ(line.ascent, 300) << c.name;
            EXPECT_EQ(line.descent, 100) << c.name;
            EXPECT_EQ(line.height, 401) << c.name;
            it = (line.next == it) ? std::next(it) : line.next;
        }
        EXPECT_EQ(widths, c.lineWidths) << c.name;
    }
}

namespace {

struct GrowthCase
{
    const char* name;
    QStringList atoms;
    int width;
    int height;
    int growth;
};

}  // namespace

// A line is spacing + ascent + descent high; the last line's descent hangs
// below; one line feed between lines adds nothing, each further one a line.
TEST(TextItemTest, ComputeGrowthCountsLinesAndEmptyLines)
{
    const GrowthCase cases[] = {
        {"oneWordFits", {"ab"}, 10000, 550, 0},
        {"oneWordMissing", {"ab"}, 10000, 500, 50},
        {"neverShrinks", {"ab"}, 10000, 5000, 0},
        {"lineFeedBetween", {"ab", kBreak, "cd"}, 10000, 0, 1000},
        {"twoLineFeeds", {"ab", kBreak, kBreak, "cd"}, 10000, 0, 1450},
        {"leadingLineFeed", {kBreak, "ab"}, 10000, 0, 550},
        {"wrapped", {"ab", " cd"}, 300, 0, 1000},
        {"empty", {}, 10000, 0, 0},
    };
    for (const GrowthCase& c : cases) {
        MvText text;
        Fill(text, c.atoms, c.width, c.height);
        int growth = -1;
        EXPECT_TRUE(text.ComputeGrowth(nullptr, nullptr, nullptr, growth)) << c.name;
        EXPECT_EQ(growth, c.growth) << c.name;
    }
    // Measuring needs a painter and a page context.
    MvText unmeasured;
    unmeasured.AppendRun("x", nullptr, nullptr, -1);
    int growth = -1;
    EXPECT_FALSE(unmeasured.ComputeGrowth(nullptr, nullptr, nullptr, growth));
}

namespace {

struct PushCase
{
    const char* name;
    bool canResize;
    bool canMove;
    int receivedTop;
    int textBottom;
    int movableTop;
};

}  // namespace

// A growing text pushes the movable objects below it by its growth (and by a
// received top offset), leaves fixed ones and those beside it.
TEST(TextItemTest, GrowthPushesMovableObjectsBelow)
{
    // Two lines of 450 and a descent: 1000 high, designed 400: growth 600.
    const PushCase cases[] = {
        {"growsAndPushes", true, true, 0, 1000, 1100},
        {"growsOnly", true, false, 0, 1000, 500},
        {"neitherGrowsNorPushes", false, true, 0, 400, 500},
        {"receivedOffsetAndGrowth", true, true, 300, 1300, 1400},
    };
    for (const PushCase& c : cases) {
        MvQtRapObjects container;
        auto* text = new MvText;
        Fill(*text, {"ab", kBreak, "cd"}, 3000, 400);
        text->CanResizeHeight.value = c.canResize;
        text->CanMoveMoveableObjects.value = c.canMove;
        text->PendingPos.top = c.receivedTop;
        auto* movable = new MvRapObject;
        movable->Pos.SetCoords(1000, 500, 2000, 700);
        auto* fixed = new MvRapObject;
        fixed->Mount.value = 0;
        fixed->Pos.SetCoords(0, 500, 500, 700);
        auto* beside = new MvRapObject;
        beside->Pos.SetCoords(4000, 500, 5000, 700);
        for (MvRapObject* o : {static_cast<MvRapObject*>(text), movable, fixed, beside})
            container.AddObject(Owned(o));

        EXPECT_TRUE(text->ApplyDataLayout(&container, nullptr, nullptr)) << c.name;
        EXPECT_EQ(text->Pos.t.value, c.receivedTop) << c.name;
        EXPECT_EQ(text->Pos.b.value, c.textBottom) << c.name;
        EXPECT_EQ(movable->Pos.t.value, c.movableTop) << c.name;
        EXPECT_EQ(movable->Pos.b.value, c.movableTop + 200) << c.name;
        EXPECT_EQ(fixed->Pos.t.value, 500) << c.name;
        EXPECT_EQ(beside->Pos.t.value, 500) << c.name;
        EXPECT_TRUE(text->PendingPos.IsZero()) << c.name;
    }
}
