// In-place text editing on a designer's canvas, driven by real mouse, key
// and input-method events.

#include "../canvas/CanvasTestSupport.h"

#include "MvEditorPressHandler.h"
#include "MvGuiGlobals.h"
#include "MvPageContext.h"
#include "MvPageNumber.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvScreenshots.h"
#include "MvText.h"
#include "MvTypeTable.h"
#include "MvWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <iterator>
#include <memory>
#include <vector>

namespace {

// The designer's page as the editor paints it: placed once as the viewer
// places its first page, then every object reset, measured and drawn, which
// leaves each atom's place on the page in its box.
class DesignPagePainter : public MvPagePainter
{
public:
    void Paint(MvPaginorView& view, QPainter& painter, const QRect&) override
    {
        MvPageContext& g = view.PageGeometry();
        painter.scale(g_Zoom, g_Zoom);
        if (g.GetPageRect().width() == 0) {
            g.SetPageRect(30, 30, g.GetPaperWidth(), g.GetPaperHeight());
            view.ResizeContents(int((g.GetPaperWidth() + 60) * g_Zoom),
                                int((g.GetPaperHeight() + 60) * g_Zoom));
            view.Selection().RebuildHandles();
        }
        painter.fillRect(g.GetPageRect(), Qt::white);
        MvQtRapObjects* objects = view.Objects();
        objects->ResetPrintState();
        objects->MeasureObjects(&painter, &g);
        for (auto& object : objects->Objects())
            object->Draw(&painter, objects, &g);
    }
};

// The window's side of the canvas: counts how often the font controls are asked to follow.
class CountingHost : public MvCanvasHost
{
public:
    void SyncFontCombos() override { ++syncs; }
    void EditSelectedObject() override {}
    int syncs = 0;
};

// One key press with the text it carries.
struct Stroke
{
    Qt::Key key;
    QString text;
};

Stroke Char(char c) { return {Qt::Key_unknown, QString(QChar(c))}; }
Stroke Key(Qt::Key key) { return {key, QString()}; }

QStringList AtomTexts(const MvText& text)
{
    QStringList texts;
    for (const MvTxtAtom& atom : text.Atoms)
        texts << (atom.IsLineBreak() ? QStringLiteral("\n") : atom.Text.value);
    return texts;
}

class TextEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitTypeRegistry();
        g_FontSize = 20;
        view = std::make_unique<MvPaginorView>(nullptr, std::make_unique<DesignPagePainter>(),
                                               std::make_unique<MvEditorPressHandler>());
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(900, 500);
        view->SetHost(&host);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->SetToolMode(ToolEditText);
        toolbar = &*view->Objects()->FindOrAddFont(ToolbarFontAttr(), nullptr);
        other = toolbar;
        MvFontAttr big = ToolbarFontAttr();
        big.FontSize.value = 30;
        big.FontStyle.value = QStringLiteral("Bold");
        other = &*view->Objects()->FindOrAddFont(big, nullptr);
    }

    void TearDown() override
    {
        view.reset();
        g_Modified = false;
        g_Zoom = 1.0f;
    }

    // A text in the body whose runs are cut into atoms; each run in its font.
    MvText& AddText(const std::vector<std::pair<QString, MvFontAttr*>>& runs,
                    std::unique_ptr<MvText> text = std::make_unique<MvText>())
    {
        text->Localization.value = BandBody;
        text->Pos.SetCoords(1000, 1000, 15000, 4000);
        for (const auto& [content, font] : runs)
            text->AppendRun(content, font, view->Objects(), -1);
        MvText& added = *text;
        view->Objects()->AddToBand(std::move(text));
        view->viewport()->repaint();
        return added;
    }
    MvText& AddText(const QString& content) { return AddText({{content, toolbar}}); }

    QPoint ModelToViewport(const QPoint& model, int band)
    {
        QPoint canvas;
        EXPECT_TRUE(view->PageGeometry().ModelPointToDevice(model, canvas, band));
        return view->CanvasToViewport(canvas);
    }

    MvTxtAtomList::iterator AtomAt(MvText& text, int atom)
    {
        return std::next(text.Atoms.begin(), atom);
    }

    // A point on the glyph of a character: just right of its left edge and
    // a little above the baseline, where a user clicks on it.
    QPoint CharPoint(MvText& text, int atom, int character)
    {
        const MvPageContext& g = view->PageGeometry();
        const MvTxtAtom& a = *AtomAt(text, atom);
        int w = 0;
        a.PrefixWidth(view->viewport(), &g, character, w);
        const QPoint model(a.Box.left() + w + g.ToModelX(2), a.Box.top() - g.ToModelY(4));
        return ModelToViewport(model, text.Localization.value);
    }

    void Click(const QPoint& point)
    {
        QTest::mouseMove(view->viewport(), point);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    void ClickChar(MvText& text, int atom, int character) { Click(CharPoint(text, atom, character)); }

    void Send(const Stroke& stroke)
    {
        if (stroke.key == Qt::Key_unknown) {
            // A key whose text is all that matters, as a layout or a dead key gives it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, stroke.text);
            QApplication::sendEvent(view->viewport(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, stroke.text);
            QApplication::sendEvent(view->viewport(), &release);
        } else {
            Press(stroke.key);
        }
    }
    void Press(Qt::Key key) { QTest::keyClick(view->viewport(), key); }
    void Press(char key) { QTest::keyClick(view->viewport(), key); }
    void Type(const std::vector<Stroke>& strokes)
    {
        for (const Stroke& stroke : strokes)
            Send(stroke);
    }

    void Commit(const QString& composed)
    {
        // To what has the keyboard focus, as the input method sends it.
        QInputMethodEvent event;
        event.setCommitString(composed);
        ASSERT_EQ(QGuiApplication::focusObject(), view.get());
        QApplication::sendEvent(QGuiApplication::focusObject(), &event);
    }

    // Where the cursor stands: the atom's place in the list and the index.
    std::pair<int, int> CursorAt(MvText& text)
    {
        MvTextCursor& cursor = view->Selection().TextCursor();
        return {int(std::distance(text.Atoms.begin(), cursor.Atom())), cursor.Index()};
    }

    QImage Grab() { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<MvPaginorView> view;
    CountingHost host;
    MvFontAttr* toolbar = nullptr;
    MvFontAttr* other = nullptr;

private:
    TypingGlobalsGuard m_Typing;
};

struct TypingCase
{
    const char* name;
    QString content;
    // The click that places the cursor: an atom and a character in it.
    int atom;
    int character;
    std::vector<Stroke> strokes;
    // The toolbar is switched to another font before typing.
    bool otherFont;
    QStringList atoms;
    int cursorAtom;
    int cursorIndex;
};

const TypingCase kTypingCases[] = {
    {"LetterAtTheEndOfAWord", "word", 0, 1, {Key(Qt::Key_End), Char('a')}, false, {"worda"}, 0, 5},
    {"BlankThenLetterAfterAWord", "word", 0, 1, {Key(Qt::Key_End), Char(' '), Char('x')}, false,
     {"word", " x"}, 1, 2},
    {"BlankInsideAWord", "word", 0, 2, {Char(' ')}, false, {"wo", " rd"}, 1, 1},
    {"LetterInAnotherFontInsideAWord", "word", 0, 2, {Char('x')}, true, {"wo", "x", "rd"}, 2, 0},
    {"LetterAtTheStartOfAWord", "word", 0, 0, {Char('s')}, false, {"sword"}, 0, 1},
    {"DeleteAtTheEndOfAWordJoinsTheNext", "foo bar", 0, 2, {Key(Qt::Key_Right), Key(Qt::Key_Delete)},
     false, {"foobar"}, 0, 3},
    {"DeleteInsideAWord", "word", 0, 1, {Key(Qt::Key_Delete)}, false, {"wrd"}, 0, 1},
    {"BackspaceAtTheStartOfTheFirstAtomDoesNothing", "word", 0, 0, {Key(Qt::Key_Backspace)}, false,
     {"word"}, 0, 0},
    {"BackspaceInsideAWord", "word", 0, 2, {Key(Qt::Key_Backspace)}, false, {"wrd"}, 0, 1},
    // The character before the cursor goes, not the one after it.
    {"BackspaceAtTheStartOfALaterAtom", "foo bar", 1, 0, {Key(Qt::Key_Backspace)}, false,
     {"fo", " bar"}, 0, 2},
    {"BackspaceAfterALineBreakJoinsTheLines", "foo\nbar", 2, 0, {Key(Qt::Key_Backspace)}, false,
     {"foo", "bar"}, 1, 0},
    {"ReturnAtTheEndOfAWord", "word", 0, 1, {Key(Qt::Key_End), Key(Qt::Key_Return)}, false,
     {"word", "\n"}, 1, 0},
    {"ReturnInsideAWord", "word", 0, 2, {Key(Qt::Key_Enter)}, false, {"wo", "\n", "rd"}, 2, 0},
    {"ReturnThenBackspaceTakesTheLineBreakBack", "word", 0, 1,
     {Key(Qt::Key_End), Key(Qt::Key_Return), Key(Qt::Key_Backspace)}, false, {"word"}, 0, 4},
    {"TypingAfterReturnStartsTheNextLine", "word", 0, 1,
     {Key(Qt::Key_End), Key(Qt::Key_Return), Char('n')}, false, {"word", "\n", "n"}, 2, 1},
    {"KeysWithoutPrintableTextInsertNothing", "word", 0, 2,
     {Key(Qt::Key_Escape), Key(Qt::Key_F1), Key(Qt::Key_Tab), Key(Qt::Key_Insert),
      {Qt::Key_unknown, QStringLiteral("\x07")}},
     false, {"word"}, 0, 2},
    // A key text of several characters goes in whole, blanks included.
    {"KeyTextOfSeveralCharacters", "word", 0, 1,
     {Key(Qt::Key_End), {Qt::Key_unknown, QStringLiteral("s and more")}}, false,
     {"words", " and", " more"}, 2, 5},
    // The cursor ends behind the typed character, however the blanks before it are cut.
    {"LetterInARunOfBlanks", "a    b", 1, 2, {Char('x')}, false, {"a", " ", " x", " ", " b"}, 2, 2},
};

class TypingTest : public TextEditingTest, public ::testing::WithParamInterface<TypingCase>
{
};

}  // namespace

TEST_P(TypingTest, EditsTheAtomsAndMovesTheCursor)
{
    const TypingCase& c = GetParam();
    MvText& text = AddText(c.content);
    ClickChar(text, c.atom, c.character);
    if (c.otherFont) {
        g_FontSize = other->FontSize.value;
        g_FontStyle = other->FontStyle.value;
    }
    Type(c.strokes);
    EXPECT_EQ(AtomTexts(text), c.atoms);
    EXPECT_EQ(CursorAt(text), std::make_pair(c.cursorAtom, c.cursorIndex));
    for (const MvTxtAtom& atom : text.Atoms)
        EXPECT_TRUE(atom.FontEntry == toolbar || atom.FontEntry == other);
    if (c.otherFont) {
        // Only the typed character is in the toolbar's font.
        EXPECT_EQ(AtomAt(text, 0)->FontEntry, toolbar);
        EXPECT_EQ(AtomAt(text, 1)->FontEntry, other);
        EXPECT_EQ(AtomAt(text, 2)->FontEntry, toolbar);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextEditingTest, ClickPutsTheCursorAndTheCaretAtTheClickedCharacter)
{
    MvText& text = AddText("foo barbaz");
    for (int character : {0, 2, 4, 6}) {
        ClickChar(text, 1, character);
        EXPECT_EQ(CursorAt(text), std::make_pair(1, character));
        // The caret stands at the left edge of that character.
        const MvTxtAtom& atom = *AtomAt(text, 1);
        int w = 0;
        atom.PrefixWidth(view->viewport(), &view->PageGeometry(), character, w);
        const QPoint edge = ModelToViewport(QPoint(atom.Box.left() + w, atom.Box.top()), BandBody);
        const QRect caret = view->Caret().ViewportRect();
        ASSERT_TRUE(view->Caret().IsVisible());
        EXPECT_LE(std::abs(caret.left() - edge.x()), 1) << character;
        // From the top of the line down to the baseline.
        EXPECT_EQ(caret.width(), 2);
        EXPECT_LE(std::abs(caret.bottom() + 1 - edge.y()), 1);
        EXPECT_GT(caret.height(), 15);
    }
    // Right of the last word: the end of the nearest atom.
    Click(ModelToViewport(QPoint(14000, AtomAt(text, 1)->Box.top() - 100), BandBody));
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 7));
}

TEST_F(TextEditingTest, CaretAtTheClickedCharacterWhenZoomed)
{
    MvText& text = AddText("foo barbaz");
    ClickChar(text, 1, 3);
    const int height = view->Caret().ViewportRect().height();
    g_Zoom = 2.0f;
    view->ZoomChanged();
    view->viewport()->repaint();
    for (int character : {1, 5}) {
        ClickChar(text, 1, character);
        ASSERT_EQ(CursorAt(text), std::make_pair(1, character));
        const MvTxtAtom& atom = *AtomAt(text, 1);
        int w = 0;
        atom.PrefixWidth(view->viewport(), &view->PageGeometry(), character, w);
        const QPoint edge = ModelToViewport(QPoint(atom.Box.left() + w, atom.Box.top()), BandBody);
        const QRect caret = view->Caret().ViewportRect();
        EXPECT_LE(std::abs(caret.left() - edge.x()), 3) << character;
        EXPECT_LE(std::abs(caret.bottom() + 1 - edge.y()), 2);
        EXPECT_LE(std::abs(caret.height() - 2 * height), 2);
    }
}

TEST_F(TextEditingTest, CaretBlinksAndComesBackWithTheFocus)
{
    MvText& text = AddText("word");
    QApplication::setCursorFlashTime(100);
    ClickChar(text, 0, 2);
    const QRect caret = view->Caret().ViewportRect();
    const QRgb paper = Grab().pixel(caret.left(), caret.top());
    // On the white page the bar shows black, then not at all, then black again.
    auto showsBar = [&](bool shown) {
        return MvWaitUntil([&] { return (Grab().pixel(caret.left(), caret.top()) != paper) == shown; },
                           2000, 10);
    };
    EXPECT_TRUE(showsBar(true));
    EXPECT_TRUE(showsBar(false));
    EXPECT_TRUE(showsBar(true));
    // The toolbar's combos took the focus and hid the caret; the canvas gets both back.
    view->Selection().UpdateCaret(false);
    EXPECT_FALSE(view->Caret().IsVisible());
    view->FocusCanvas();
    EXPECT_TRUE(view->Caret().IsVisible());
    EXPECT_EQ(view->Caret().ViewportRect(), caret);
}

TEST_F(TextEditingTest, CaretIsAnInvertedBarDrawnOverTheText)
{
    MvText& text = AddText("word");
    ClickChar(text, 0, 2);
    const QRect caret = view->Caret().ViewportRect();
    ASSERT_FALSE(caret.isEmpty());
    const QImage shown = Grab();
    view->Caret().SetVisible(false);
    const QImage hidden = Grab();
    int inverted = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = hidden.pixel(x, y);
            if (caret.contains(x, y)) {
                EXPECT_EQ(a & 0xffffff, ~b & 0xffffff) << x << "," << y;
                ++inverted;
            } else if (a != b) {
                ADD_FAILURE() << "changed outside the caret at " << x << "," << y;
                return;
            }
        }
    EXPECT_EQ(inverted, caret.width() * caret.height());
}

TEST_F(TextEditingTest, CaretShowsOnlyWhileATextIsEditedWithTheTextTool)
{
    MvText& text = AddText("word");
    ClickChar(text, 0, 2);
    EXPECT_TRUE(view->Caret().IsVisible());
    // Another tool deselects: the caret goes, the keys no longer edit.
    view->SetToolMode(ToolSelectObject);
    EXPECT_FALSE(view->Caret().IsVisible());
    ClickChar(text, 0, 2);
    EXPECT_TRUE(view->Selection().HasSingleSelection());
    EXPECT_FALSE(view->Caret().IsVisible());
    QTest::keyClicks(view->viewport(), "xy");
    EXPECT_EQ(AtomTexts(text), QStringList{"word"});
    EXPECT_FALSE(g_Modified);
    // Aligning the selected text lays it out again, still without a caret.
    view->Selection().SetTextAlignment(1);
    EXPECT_FALSE(view->Caret().IsVisible());
    // A press on empty paper in the text tool ends the editing.
    view->SetToolMode(ToolEditText);
    ClickChar(text, 0, 2);
    EXPECT_TRUE(view->Caret().IsVisible());
    Click(QPoint(850, 450));
    EXPECT_FALSE(view->Caret().IsVisible());
    EXPECT_FALSE(view->Selection().TextCursor().IsActive());
}

TEST_F(TextEditingTest, RightAndLeftAcrossAtomsAndLines)
{
    MvText& text = AddText("foo bar\nbaz");
    ClickChar(text, 0, 1);
    Press(Qt::Key_End);
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 4));
    Press(Qt::Key_Home);
    EXPECT_EQ(CursorAt(text), std::make_pair(0, 0));
    // Left at the start of the text stays.
    Press(Qt::Key_Left);
    EXPECT_EQ(CursorAt(text), std::make_pair(0, 0));
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Right);
    EXPECT_EQ(CursorAt(text), std::make_pair(0, 3));
    // The end of an atom and the start of the next are one place on the
    // screen: Right passes on to the first character of the next atom.
    Press(Qt::Key_Right);
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 1));
    Press(Qt::Key_Left);
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 0));
    // Left at index 0 on the same line: before the last character of the atom before.
    Press(Qt::Key_Left);
    EXPECT_EQ(CursorAt(text), std::make_pair(0, 2));
    // Over the line break: from the end of the line to the start of the next.
    ClickChar(text, 1, 2);
    Press(Qt::Key_End);
    Press(Qt::Key_Right);
    EXPECT_EQ(CursorAt(text), std::make_pair(3, 0));
    const int lineTwoY = view->Caret().ViewportRect().top();
    Press(Qt::Key_Left);
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 4));
    EXPECT_LT(view->Caret().ViewportRect().top(), lineTwoY);
    // At the end of the text Right stays.
    ClickChar(text, 3, 1);
    Press(Qt::Key_End);
    Press(Qt::Key_Right);
    EXPECT_EQ(CursorAt(text), std::make_pair(3, 3));
}

TEST_F(TextEditingTest, UpAndDownMoveBetweenLines)
{
    MvText& text = AddText("foo bar\nbaz qux");
    ClickChar(text, 3, 1);
    Press(Qt::Key_Up);
    EXPECT_EQ(CursorAt(text).first, 0);
    Press(Qt::Key_Down);
    EXPECT_EQ(CursorAt(text).first, 3);
    // Up and Down edit the text, they do not move the object.
    EXPECT_EQ(text.Pos.ToQRect(), QRect(QPoint(1000, 1000), QPoint(15000, 4000)));
}

TEST_F(TextEditingTest, EscapeAndAnInputMethodString)
{
    MvText& text = AddText("word");
    ClickChar(text, 0, 1);
    Press(Qt::Key_End);
    Press(Qt::Key_Escape);
    EXPECT_EQ(AtomTexts(text), QStringList{"word"});
    EXPECT_FALSE(g_Modified);
    // Composed input: inserted whole at the cursor, like typed text.
    Commit(QStringLiteral("\u00e9 \u00fc\u00df"));
    EXPECT_EQ(AtomTexts(text), (QStringList{QStringLiteral("word\u00e9"), QStringLiteral(" \u00fc\u00df")}));
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 3));
    // A preedit string alone changes nothing.
    QInputMethodEvent preedit(QStringLiteral("a"), {});
    QApplication::sendEvent(view.get(), &preedit);
    EXPECT_EQ(AtomTexts(text).size(), 2);
}

TEST_F(TextEditingTest, TypingMarksTheReportModifiedWithoutAnUndoStep)
{
    MvText& text = AddText("word");
    ClickChar(text, 0, 2);
    Press(Qt::Key_Left);
    Press(Qt::Key_End);
    EXPECT_FALSE(g_Modified) << "moving the cursor changes nothing";
    Press('s');
    EXPECT_TRUE(g_Modified);
    EXPECT_FALSE(view->HasUndo());
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Delete}) {
        g_Modified = false;
        ClickChar(text, 0, 2);
        Press(key);
        EXPECT_TRUE(g_Modified) << key;
    }
    // Undo does not take typing back.
    const QStringList edited = AtomTexts(text);
    view->Undo();
    EXPECT_EQ(AtomTexts(text), edited);
}

TEST_F(TextEditingTest, TypingIntoATextWithoutAtoms)
{
    MvText& text = AddText(QString());
    Click(ModelToViewport(QPoint(2000, 2000), BandBody));
    ASSERT_TRUE(view->Selection().HasSingleSelection());
    EXPECT_FALSE(view->Selection().TextCursor().IsActive());
    Press(Qt::Key_Return);
    EXPECT_TRUE(text.Atoms.empty());
    QTest::keyClicks(view->viewport(), "hi");
    EXPECT_EQ(AtomTexts(text), QStringList{"hi"});
    EXPECT_EQ(CursorAt(text), std::make_pair(0, 2));
    EXPECT_TRUE(view->Caret().IsVisible());
    // Deleting everything empties the text; typing starts it again.
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    EXPECT_TRUE(text.Atoms.empty());
    Press('a');
    EXPECT_EQ(AtomTexts(text), QStringList{"a"});
}

TEST_F(TextEditingTest, RemovingAnAtomResetsWhereDrawingResumes)
{
    MvText& text = AddText("foo bar baz");
    ClickChar(text, 0, 2);
    Press(Qt::Key_Right);
    // As a split at a page end leaves it.
    text.SetResumeAtom(AtomAt(text, 1));
    Press(Qt::Key_Delete);
    ASSERT_EQ(AtomTexts(text), (QStringList{"foobar", " baz"}));
    EXPECT_TRUE(text.ResumeAtom() == text.Atoms.begin());
    EXPECT_TRUE(text.GetDrawProgress().resumeAtom == text.Atoms.begin());
}

TEST_F(TextEditingTest, PageNumberForgetsARemovedTemplateAtom)
{
    MvText& text = AddText({{QStringLiteral("Page %i"), toolbar}}, std::make_unique<MvPageNumber>());
    auto& number = static_cast<MvPageNumber&>(text);
    ASSERT_TRUE(number.SetPageNumber(1));
    number.RestoreTemplate();
    ASSERT_TRUE(number.HasTemplateAtom());
    ClickChar(text, 1, 1);
    Press(Qt::Key_End);
    // ' %i' loses its characters one by one, then goes.
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Backspace);
    EXPECT_EQ(AtomTexts(text), QStringList{"Page"});
    EXPECT_FALSE(number.HasTemplateAtom());
}

TEST_F(TextEditingTest, CopyAndPasteThroughTheSystemClipboard)
{
    MvText& text = AddText("foo bar\nbaz");
    ClickChar(text, 0, 1);
    QApplication::clipboard()->setText(QStringLiteral("old"));
    view->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("foo bar\nbaz"));
    EXPECT_TRUE(view->Selection().Clipboard().IsEmpty()) << "no objects copied";

    // Into a word: the word splits around the pasted words.
    QApplication::clipboard()->setText(QStringLiteral("one two"));
    ClickChar(text, 0, 2);
    view->Paste();
    EXPECT_EQ(AtomTexts(text), (QStringList{"fo", "one", " two", "o", " bar", "\n", "baz"}));
    EXPECT_EQ(CursorAt(text), std::make_pair(3, 0));
    EXPECT_EQ(AtomAt(text, 3)->FontEntry, toolbar);
    EXPECT_TRUE(g_Modified);
    EXPECT_EQ(view->Objects()->Objects().size(), 1u) << "no objects pasted";

    // At the end of the text: the cursor stays behind what was pasted, and
    // typing goes on from there.
    QApplication::clipboard()->setText(QStringLiteral(" end"));
    ClickChar(text, 6, 1);
    Press(Qt::Key_End);
    view->Paste();
    EXPECT_EQ(AtomTexts(text).mid(6), (QStringList{"baz", " end"}));
    EXPECT_EQ(CursorAt(text), std::make_pair(7, 4));
    Press('s');
    EXPECT_EQ(AtomTexts(text).last(), QStringLiteral(" ends"));

    // After a line break, where the caret shows and typing goes.
    QApplication::clipboard()->setText(QStringLiteral("new"));
    ClickChar(text, 0, 1);
    Press(Qt::Key_Right);
    Press(Qt::Key_Return);
    ASSERT_EQ(CursorAt(text), std::make_pair(1, 0));
    ASSERT_TRUE(AtomAt(text, 1)->IsLineBreak());
    view->Paste();
    EXPECT_EQ(AtomTexts(text).mid(0, 4), (QStringList{"fo", "\n", "new", "one"}));
}

TEST_F(TextEditingTest, ToolbarFontFollowsTheCursor)
{
    MvText& text = AddText({{QStringLiteral("foo"), toolbar}, {QStringLiteral(" bar"), other}});
    ClickChar(text, 0, 1);
    EXPECT_EQ(host.syncs, 0) << "the toolbar already shows the font";
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Right);
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 1));
    EXPECT_EQ(host.syncs, 1);
    EXPECT_EQ(g_FontSize, 30);
    EXPECT_EQ(g_FontStyle, QStringLiteral("Bold"));
    // What is typed now takes the font under the cursor.
    Press('x');
    EXPECT_EQ(AtomTexts(text), (QStringList{"foo", " xbar"}));
    Press(Qt::Key_Home);
    EXPECT_EQ(host.syncs, 2);
    EXPECT_EQ(g_FontSize, 20);
    Press(Qt::Key_End);
    EXPECT_EQ(CursorAt(text), std::make_pair(1, 5));
    EXPECT_EQ(host.syncs, 3);
    EXPECT_EQ(g_FontSize, 30);
    // A click follows the font too.
    ClickChar(text, 0, 1);
    EXPECT_EQ(host.syncs, 4);
    EXPECT_EQ(g_FontSize, 20);
    // Without a window nothing is asked, the globals still follow.
    view->SetHost(nullptr);
    ClickChar(text, 1, 3);
    EXPECT_EQ(host.syncs, 4);
    EXPECT_EQ(g_FontSize, 30);
}

TEST_F(TextEditingTest, ScreenshotOfATextBeingEdited)
{
    MvText& text = AddText({{QStringLiteral("Edited in place"), toolbar}, {QStringLiteral(" bold"), other},
                            {QStringLiteral("\nsecond lne"), toolbar}});
    ClickChar(text, 6, 2);
    Press('i');
    const QImage image = Grab();
    ASSERT_TRUE(image.save(ScreenshotPath(QStringLiteral("text-editing.png"))));
    EXPECT_EQ(AtomTexts(text).last(), QStringLiteral(" line"));
}
