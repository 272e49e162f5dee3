/*
 * Checks how a text turns strings into atoms and back. AppendRun and InsertText cut a string into
 * line breaks and words with their leading blanks; writing joins neighbouring atoms of one font
 * into runs again, and a run's binary form, XML and members are tested on their own. The
 * container's font table ties these steps together, since atoms point at its entries while runs
 * store an index into it. The last tests move atoms between containers and find caret positions
 * from character widths.
 */
#include "MvRaport.h"
#include "MvTextAtoms.h"
#include "MvTypeRegistry.h"
#include "ObjectBytes.h"
#include "TextSupport.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

struct CutCase
{
    const char* name;
    const char* text;
    QStringList atoms;
};

// "<br>" stands for a line break atom.
const QString B = kBreak;

}  // namespace

// How a run is cut into atoms when a text is read.
TEST(TextAtomsTest, AppendRunCutsWordsBlanksAndLineBreaks)
{
    // A blank belongs to the word after it, so "one two three" gives "one", " two" and " three",
    // while a blank in front of a line feed disappears. A lone blank still gives an atom, but a
    // lone tab or carriage return gives none.
    const CutCase cases[] = {
        {"threeWords", "one two three", {"one", " two", " three"}},
        {"twoBlanks", "one  two", {"one", " ", " two"}},
        {"lineFeed", "a\nb", {"a", B, "b"}},
        {"carriageReturnLineFeed", "a\r\nb", {"a", B, "b"}},
        {"blankBeforeLineFeed", "a \nb", {"a", B, "b"}},
        {"tab", "a\tb", {"a", "\tb"}},
        {"wordTwoLineFeeds", "w\n\n", {"w", B, B}},
        {"oneLineFeed", "\n", {B}},
        {"twoLineFeeds", "\n\n", {B, B}},
        {"oneTab", "\t", {}},
        {"oneCarriageReturn", "\r", {}},
        {"lineFeedThenBlank", "w\n ", {"w", B, " "}},
        {"threeBlanks", "   ", {"  ", " "}},
        {"oneBlank", " ", {" "}},
        {"trailingBlank", "hello ", {"hello", " "}},
        {"leadingBlank", " lead", {" lead"}},
        {"lineFeedBetweenWordsAndBlanks", "a\n\nb c", {"a", B, B, "b", " c"}},
        {"oneWord", "Item-000042", {"Item-000042"}},
        {"oneCharacter", "x", {"x"}},
    };
    for (const CutCase& c : cases) {
        MvQtRapObjects container;
        MvFontAttr* font = AddFont(container, MvFontAttr());
        MvText text;
        // True is expected in each row, even where no atom results, as for the lone tab. The next
        // test shows that an empty string gives false.
        EXPECT_TRUE(text.AppendRun(QString::fromUtf8(c.text), font, &container, -1)) << c.name;
        EXPECT_EQ(AtomTexts(text), c.atoms) << c.name;
        for (const MvTxtAtom& atom : text.Atoms) {
            EXPECT_EQ(atom.FontEntry, font) << c.name;
            EXPECT_EQ(atom.GetRef(), -1) << c.name;
        }
    }
}

TEST(TextAtomsTest, AppendRunOfEmptyTextAndTheBoundTextRef)
{
    MvText text;
    EXPECT_FALSE(text.AppendRun(QString(""), nullptr, nullptr, -1));
    EXPECT_TRUE(text.Atoms.empty());

    // Every atom of a bound run carries the run's text Ref, line breaks included.
    EXPECT_TRUE(text.AppendRun("x y\nz", nullptr, nullptr, 7));
    EXPECT_EQ(AtomTexts(text), (QStringList{"x", " y", B, "z"}));
    for (const MvTxtAtom& atom : text.Atoms)
        EXPECT_EQ(atom.Text.GetRef(), 7);

    // A second run goes to the end.
    EXPECT_TRUE(text.AppendRun(" tail", nullptr, nullptr, -1));
    EXPECT_EQ(text.Atoms.back().Text.value, " tail");
    EXPECT_EQ(text.GetText(), "x y\nz tail");
    // So does a run of one word, with its Ref.
    EXPECT_TRUE(text.AppendRun("end", nullptr, nullptr, 8));
    EXPECT_EQ(AtomTexts(text), (QStringList{"x", " y", B, "z", " tail", "end"}));
    EXPECT_EQ(text.Atoms.back().Text.GetRef(), 8);
    EXPECT_EQ(text.Atoms.back().AtomKind.value, int(AtomKindText));

    EXPECT_FALSE(text.AppendSingleAtom(QString(""), nullptr, 3, nullptr));
    // AppendSingleAtom does no cutting: the blank stays inside one atom, where AppendRun would
    // give "two" and " words".
    EXPECT_TRUE(text.AppendSingleAtom("two words", nullptr, 3, nullptr));
    EXPECT_EQ(text.Atoms.back().Text.value, "two words");
    EXPECT_EQ(text.Atoms.back().Text.GetRef(), 3);
}

// The editor's paste: trailing blanks go, trailing line feeds stay, and the
// atoms come out in order in front of the position.
TEST(TextAtomsTest, InsertTextPastesInFrontOfThePosition)
{
    const CutCase cases[] = {
        {"lineFeedsOnly", "\n\n", {B, B, "x", " y"}},
        {"blanksOnly", "   ", {"x", " y"}},
        {"trailingBlanksDropped", "a b  ", {"x", "a", " b", " y"}},
        {"trailingLineFeed", "a \n", {"x", "a", B, " y"}},
    };
    for (const CutCase& c : cases) {
        MvQtRapObjects container;
        MvFontAttr* base = AddFont(container, MvFontAttr());
        MvText text;
        text.AppendRun("x y", base, &container, -1);
        // Points at " y", the second of the two atoms, so pasted atoms are expected between "x"
        // and " y".
        auto position = std::next(text.Atoms.begin());
        // Line feeds only are pasted at the start.
        if (QByteArray(c.name) == "lineFeedsOnly")
            position = text.Atoms.begin();
        const MvFontAttr pasted = FontNamed("DejaVu Sans", 14);
        EXPECT_TRUE(text.InsertText(position, c.text, pasted, &container)) << c.name;
        EXPECT_EQ(AtomTexts(text), c.atoms) << c.name;
        // The new font joined the table and the pasted atoms use it.
        EXPECT_EQ(container.Fonts().size(), 2u) << c.name;
        // The original atoms are recognised by their text, so no pasted row may produce the atom
        // "x" or " y". With blanks only, nothing is pasted, yet the font still enters the table,
        // as the size of 2 above shows.
        for (const MvTxtAtom& atom : text.Atoms) {
            if (atom.Text.value != "x" && atom.Text.value != " y") {
                EXPECT_EQ(*atom.FontEntry, pasted) << c.name;
            }
        }
    }

    MvQtRapObjects container;
    MvText text;
    auto end = text.Atoms.end();
    EXPECT_FALSE(text.InsertText(end, QString(""), MvFontAttr(), &container));
    EXPECT_TRUE(container.Fonts().empty());
}

namespace {

struct RunsCase
{
    const char* name;
    std::function<void(MvText&, MvFontAttr* a, MvFontAttr* b)> build;
    // Expected runs: text, font index, text Ref.
    std::vector<std::tuple<QString, int, int>> runs;
};

MvTxtAtom Word(MvFontAttr* font, const QString& text, int textRef = -1)
{
    // The Ref is set on the Text member and not on the atom; it is what makes an atom count as
    // bound when runs are built.
    MvTxtAtom atom(AtomKindText, font, text);
    atom.Text.SetRef(textRef);
    return atom;
}

MvTxtAtom Break(MvFontAttr* font, int textRef = -1)
{
    // A line break atom carries empty text; its line feed comes back when a run is written, as the
    // "\n" in the expected runs shows.
    MvTxtAtom atom(AtomKindLineBreak, font, QStringLiteral(""));
    atom.Text.SetRef(textRef);
    return atom;
}

// Reads the runs of a text's binary form back, after its MvRapObject part.
std::vector<std::tuple<QString, int, int>> RunsOf(MvText& text, MvQtRapObjects& container)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writing stream before its buffer is closed; opening the buffer again
        // starts reading at the first byte.
        MvObjectStream stream(&buffer, &container, nullptr, nullptr);
        text.Write(stream);
    }
    // Skip the page-object part and the line spacing by reading a plain base.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    MvObjectStream stream(&buffer, &container, nullptr, nullptr);
    // The reads must follow the order of writing: base part, line spacing, run count, runs. The
    // base and the spacing are read only to move the stream forward.
    MvRapObject base;
    base.ReadBinary(stream);
    MvInt spacing;
    spacing.ReadBinary(stream);
    int32_t count = 0;
    stream >> count;
    std::vector<std::tuple<QString, int, int>> runs;
    for (int i = 0; i < count; ++i) {
        MvAddText run;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(run.ReadBinary(stream));
        runs.emplace_back(run.Text.value, run.FontAttrRef.value, run.Text.GetRef());
    }
    return runs;
}

}  // namespace

// Atoms are grouped into runs by font when a text is written; bound atoms
// stand alone.
TEST(TextAtomsTest, WritingGroupsAtomsIntoRunsByFont)
{
    // A line break joins the run of its own font: Break(b) before "b" gives "\nb" with index 1. An
    // atom with a text Ref is not joined even to neighbours of the same font and Ref, so "x\ny"
    // with Ref 5 gives three runs.
    const RunsCase cases[] = {
        {"oneFont", [](MvText& t, MvFontAttr* a, MvFontAttr*) {
             t.AppendRun("one two three", a, nullptr, -1);
         }, {{"one two three", 0, -1}}},
        {"fontChange", [](MvText& t, MvFontAttr* a, MvFontAttr* b) {
             t.Atoms.push_back(Word(a, "w1"));
             t.Atoms.push_back(Word(b, " w2"));
         }, {{"w1", 0, -1}, {" w2", 1, -1}}},
        {"lineBreakInsideRun", [](MvText& t, MvFontAttr* a, MvFontAttr*) {
             t.AppendRun("a\nb", a, nullptr, -1);
         }, {{"a\nb", 0, -1}}},
        {"lineBreakInOtherFont", [](MvText& t, MvFontAttr* a, MvFontAttr* b) {
             t.Atoms.push_back(Word(a, "a"));
             t.Atoms.push_back(Break(b));
             t.Atoms.push_back(Word(b, "b"));
         }, {{"a", 0, -1}, {"\nb", 1, -1}}},
        {"boundAtomAlone", [](MvText& t, MvFontAttr* a, MvFontAttr*) {
             t.Atoms.push_back(Word(a, "a"));
             t.Atoms.push_back(Word(a, " b", 7));
             t.Atoms.push_back(Word(a, " c"));
         }, {{"a", 0, -1}, {" b", 0, 7}, {" c", 0, -1}}},
        // A bound multi-line value keeps its line break through a save.
        {"boundLineBreak", [](MvText& t, MvFontAttr* a, MvFontAttr*) {
             t.AppendRun("x\ny", a, nullptr, 5);
         }, {{"x", 0, 5}, {"\n", 0, 5}, {"y", 0, 5}}},
        {"empty", [](MvText&, MvFontAttr*, MvFontAttr*) {}, {}},
    };
    for (const RunsCase& c : cases) {
        MvQtRapObjects container;
        MvFontAttr* a = AddFont(container, FontNamed("A", 8));
        MvFontAttr* b = AddFont(container, FontNamed("B", 9));
        // The expected runs name fonts by index, so they hold only if a is entry 0 and b is entry
        // 1. Both pointers are used after the second insert, so entries must keep their addresses
        // while the table grows.
        ASSERT_EQ(container.IndexOfFont(*a), 0);
        ASSERT_EQ(container.IndexOfFont(*b), 1);
        MvText text;
        c.build(text, a, b);
        EXPECT_EQ(RunsOf(text, container), c.runs) << c.name;
    }
}

TEST(TextAtomsTest, RunBinaryLayoutAndMembers)
{
    MvAddText run("ab", 1, -1);
    // An object without a Ref starts with the byte 65; one with a Ref starts with 64 and the
    // number, so SetRef(4) below gives 6400000004. The text length counts bytes: 4 for the two
    // 16-bit characters of "ab".
    EXPECT_EQ(ToBytes(run).toHex(), QByteArray("65"
                                               "65" "00000004" "00610062"
                                               "65" "00000001"));
    MvAddText bound("ab", 2, 9);
    bound.SetRef(4);
    const QByteArray bytes = ToBytes(bound);
    EXPECT_EQ(bytes.toHex(), QByteArray("6400000004"
                                        "6400000009" "00000004" "00610062"
                                        "65" "00000002"));
    MvAddText back;
    EXPECT_TRUE(FromBytes(bytes, back));
    EXPECT_EQ(back.Text.value, "ab");
    EXPECT_EQ(back.Text.GetRef(), 9);
    EXPECT_EQ(back.FontAttrRef.value, 2);
    EXPECT_EQ(back.GetRef(), 4);
    // The form is 23 bytes long, and each prefix of 0 to 22 bytes must fail to read.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        MvAddText partial;
        EXPECT_FALSE(FromBytes(bytes.left(cut), partial)) << cut;
    }

    EXPECT_NE(ToXml(run).indexOf("<MvAddText><Text><string>ab</string></Text>"
                                 "<FontAttrRef><int>1</int></FontAttrRef></MvAddText>"),
              -1)
        << ToXml(run).toStdString();

    MvAddText target;
    MvString text("new");
    text.SetName("Text");
    EXPECT_TRUE(target.SetMember(&text, nullptr, nullptr));
    EXPECT_EQ(target.Text.value, "new");
    MvInt index(3);
    index.SetName("FontAttrRef");
    EXPECT_TRUE(target.SetMember(&index, nullptr, nullptr));
    EXPECT_EQ(target.FontAttrRef.value, 3);
    // The name alone is not enough: an integer named Text and a string named Ref are both refused.
    MvInt wrongType(1);
    wrongType.SetName("Text");
    EXPECT_FALSE(target.SetMember(&wrongType, nullptr, nullptr));
    MvString badRef("x");
    badRef.SetName("Ref");
    EXPECT_FALSE(target.SetMember(&badRef, nullptr, nullptr));

    auto made = std::unique_ptr<MvObject>(CreateObject(5));
    EXPECT_NE(ExactCast<MvAddText>(made.get()), nullptr);
    made.reset(CreateObject(17));
    EXPECT_NE(ExactCast<MvTxtAtom>(made.get()), nullptr);
    made.reset(CreateObject(16));
    EXPECT_NE(ExactCast<MvText>(made.get()), nullptr);
}

// Atoms copied to another container take that container's equal font entry,
// which is added when missing.
TEST(TextAtomsTest, BindToContainerMovesFontEntries)
{
    MvQtRapObjects source;
    MvFontAttr* font = AddFont(source, FontNamed("DejaVu Sans", 11, "Bold"));
    MvTxtAtom atom(AtomKindText, font, "w");
    MvTxtAtom copy(atom);
    EXPECT_EQ(copy.FontEntry, font);

    MvQtRapObjects target;
    // With 0 as second argument the atom keeps the source container's entry; with 1 it switches to
    // an equal entry in the target.
    copy.BindToContainer(&target, 0);
    EXPECT_EQ(copy.FontEntry, font);
    copy.BindToContainer(&target, 1);
    ASSERT_EQ(target.Fonts().size(), 1u);
    EXPECT_EQ(copy.FontEntry, &target.Fonts().front());
    EXPECT_EQ(*copy.FontEntry, *font);

    // A second atom of the same font finds the entry.
    MvTxtAtom other(atom);
    other.BindToContainer(&target, 1);
    EXPECT_EQ(other.FontEntry, copy.FontEntry);
    EXPECT_EQ(target.Fonts().size(), 1u);
}

TEST(TextAtomsTest, CaretQueriesFollowTheFont)
{
    ImagePage page;
    QImage device(10, 10, QImage::Format_ARGB32);
    device.setDotsPerMeterX(3937);
    device.setDotsPerMeterY(3937);
    MvQtRapObjects container;
    MvTxtAtom atom(AtomKindText, AddFont(container, FontNamed("DejaVu Sans", 20)), " word");
    atom.Box.setCoords(1000, 0, 3000, 500);

    // Starting at -1 lets the empty prefix pass with width 0; from there each of the five
    // characters, the blank included, must add width.
    int previous = -1;
    for (int n = 0; n <= atom.Text.value.size(); ++n) {
        int width = -1;
        EXPECT_TRUE(atom.PrefixWidth(&device, &page.context, n, width));
        EXPECT_GT(width, previous) << n;
        previous = width;
    }
    int zero = -1;
    atom.PrefixWidth(&device, &page.context, 0, zero);
    EXPECT_EQ(zero, 0);

    int index = -1;
    // x is measured on the same axis as Box: 0 lies left of its edge at 1000 and gives the first
    // character, while a far right x gives index 4, the last of the five.
    EXPECT_TRUE(atom.FindCharIndex(&device, 0, &page.context, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(atom.FindCharIndex(&device, 100000, &page.context, index));
    EXPECT_EQ(index, 4);  // never the place after the last character
    int third = 0;
    atom.PrefixWidth(&device, &page.context, 3, third);
    // One unit past the width of the first three characters, counted from the left edge at 1000,
    // falls on the fourth, which has index 3.
    EXPECT_TRUE(atom.FindCharIndex(&device, 1000 + third + 1, &page.context, index));
    EXPECT_EQ(index, 3);

    MvTxtAtom empty(AtomKindText, nullptr, "");
    index = -1;
    // An atom with no text has no character to find, so the call returns false and index keeps its
    // -1.
    EXPECT_FALSE(empty.FindCharIndex(&device, 0, &page.context, index));
    EXPECT_EQ(index, -1);

    // The screen's metrics without a device.
    int screenWidth = 0;
    EXPECT_TRUE(atom.PrefixWidth(nullptr, &page.context, 5, screenWidth));
    EXPECT_GT(screenWidth, 0);
}
