/*
 * Drives the script editor dialog as a user would, with key presses and mouse clicks, and checks
 * what it leaves in the globals. The dialog is filled from g_CurrentExeAttr.ScriptBefore,
 * g_ScriptFont and g_ScriptRect, and Save, closing and the font button write back to them, with
 * g_Modified telling whether the report changed. Those globals outlive a dialog, so several tests
 * open a second one to see what was kept. A message box or font dialog blocks the call that opens
 * it, so its MvModalAnswer has to exist before the click, key press or close() that brings it up.
 */
#include "MvFunctions.h"
#include "MvGuiGlobals.h"
#include "MvModalAnswer.h"
#include "MvScreenshots.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Ends with a line break, so text typed at the end lands on a fresh last line and the expected
// result is plain kScript + text.
const QString kScript = QStringLiteral("sub total {\n    return 0;\n}\n");

class ScriptEditor : public ::testing::Test
{
protected:
    // Also called directly by a test that runs several cases, to put the globals back between
    // them.
    void SetUp() override
    {
        g_CurrentExeAttr.ScriptBefore.value = kScript;
        g_Modified = false;
        g_ScriptFont = DefaultScriptFont();
        g_ScriptRect = DefaultScriptRect();
    }
    // The globals live as long as the program, so a moved window, a chosen font or a typed script
    // would otherwise reach the next test.
    void TearDown() override
    {
        g_CurrentExeAttr.ScriptBefore.value = QString();
        g_Modified = false;
        g_ScriptFont = DefaultScriptFont();
        g_ScriptRect = DefaultScriptRect();
    }

    // The dialog as the window's command opens it: modal, shown.
    std::unique_ptr<MvFunctions> Open()
    {
        // show() returns at once even for a modal dialog, where exec() would hold the test until
        // it closed. Without a parent, the returned pointer is the sole owner.
        auto dialog = std::make_unique<MvFunctions>(nullptr, "Test", true);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QPlainTextEdit* Editor(MvFunctions& dialog)
    {
        // Finds the child by object name, so renaming the widget in the dialog gives null here,
        // and Type() uses the result unchecked.
        return dialog.findChild<QPlainTextEdit*>(QStringLiteral("m_pCtrlFunctionsSrc"));
    }
    static QToolButton* Button(MvFunctions& dialog, const char* name)
    {
        return dialog.findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // Types at the end of the script, as the user would.
    static void Type(MvFunctions& dialog, const QString& text)
    {
        QPlainTextEdit* editor = Editor(dialog);
        editor->setFocus();
        // Ctrl+End comes first because typing goes in at the cursor, which need not be at the end
        // of the script.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
};

TEST_F(ScriptEditor, OpensWithTheScriptAtTheStoredPlace)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Functions"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("Test"));
    EXPECT_EQ(dialog->pos(), QPoint(50, 50));
    EXPECT_EQ(dialog->size(), QSize(850, 650));
    ASSERT_NE(Editor(*dialog), nullptr);
    EXPECT_EQ(Editor(*dialog)->toPlainText(), kScript);
    ASSERT_NE(Button(*dialog, "m_pCtrlSave"), nullptr);
    ASSERT_NE(Button(*dialog, "m_pCtrlFont"), nullptr);
    EXPECT_EQ(Button(*dialog, "m_pCtrlSave")->toolTip(), QStringLiteral("Save"));
    EXPECT_EQ(Button(*dialog, "m_pCtrlFont")->toolTip(), QStringLiteral("Font"));
    EXPECT_TRUE(Button(*dialog, "m_pCtrlSave")->text().isEmpty());
    EXPECT_FALSE(Button(*dialog, "m_pCtrlSave")->icon().isNull());
    EXPECT_FALSE(Button(*dialog, "m_pCtrlFont")->icon().isNull());

    // "Fixedsys" stays the stored family; the editor falls back to a fixed-width face.
    EXPECT_EQ(g_ScriptFont.family(), QStringLiteral("Fixedsys"));
    EXPECT_EQ(g_ScriptFont.styleHint(), QFont::AnyStyle);
    EXPECT_EQ(Editor(*dialog)->font().family(), QStringLiteral("Fixedsys"));
    EXPECT_EQ(Editor(*dialog)->font().pointSize(), 12);
    // QFont holds the family asked for, while QFontInfo tells which face was really found; only
    // the latter shows that the fallback is fixed-width.
    EXPECT_TRUE(QFontInfo(Editor(*dialog)->font()).fixedPitch());
}

TEST_F(ScriptEditor, ClosingWithoutChangesAsksNothingAndReopensInTheSamePlace)
{
    auto dialog = Open();
    dialog->move(120, 80);
    dialog->resize(700, 500);
    // No box is expected. Should one appear, it is answered with No instead of blocking close()
    // for good, and the later Wait(300) gives a late one time to show.
    MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::No), {dialog.get()}, 300);
    EXPECT_TRUE(dialog->close());
    EXPECT_FALSE(answer.Wait(300));
    EXPECT_FALSE(answer.Seen());
    EXPECT_FALSE(g_Modified);
    // QRect built from two points includes its bottom right pixel: 120 + 700 - 1 = 819 and 80 +
    // 500 - 1 = 579.
    EXPECT_EQ(g_ScriptRect, QRect(QPoint(120, 80), QPoint(819, 579)));

    auto again = Open();
    EXPECT_EQ(again->pos(), QPoint(120, 80));
    EXPECT_EQ(again->size(), QSize(700, 500));
    again->close();
    // Opening and closing without a move must give the same rectangle, or the window would creep
    // or shrink a little each time.
    EXPECT_EQ(g_ScriptRect, QRect(QPoint(120, 80), QPoint(819, 579)));
}

TEST_F(ScriptEditor, CloseAsksAboutTypedText)
{
    const struct
    {
        QMessageBox::StandardButton answer;
        bool taken;
    } cases[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken ? "Yes" : "No");
        // The Yes case leaves the longer script and g_Modified set; without a reset the No case
        // would start from them and fail.
        SetUp();
        auto dialog = Open();
        Type(*dialog, QStringLiteral("# checked"));
        MvModalAnswer answer(MvModalAnswer::Press(c.answer), {dialog.get()});
        // True for both answers: No drops the typed text but still closes the dialog.
        EXPECT_TRUE(dialog->close());
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
        EXPECT_EQ(answer.Text(), QStringLiteral("Do you want to save the changes you made?"));
        EXPECT_EQ(answer.ParentWidget(), dialog.get());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, c.taken ? kScript + QStringLiteral("# checked") : kScript);
        EXPECT_EQ(g_Modified, c.taken);
        EXPECT_EQ(g_ScriptRect, DefaultScriptRect());
    }
}

TEST_F(ScriptEditor, EscapeAsksAndStoresThePlaceToo)
{
    auto dialog = Open();
    dialog->move(90, 60);
    Type(*dialog, QStringLiteral("1;"));
    MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Yes), {dialog.get()});
    QTest::keyClick(Editor(*dialog), Qt::Key_Escape);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(answer.Text(), QStringLiteral("Do you want to save the changes you made?"));
    EXPECT_FALSE(dialog->isVisible());
    // Rejected although the answer was Yes, so the dialog's result doesn't tell whether the script
    // was taken.
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, kScript + QStringLiteral("1;"));
    EXPECT_TRUE(g_Modified);
    EXPECT_EQ(g_ScriptRect, QRect(QPoint(90, 60), QSize(850, 650)));

    // Without typing, Escape closes at once, and stores the place.
    auto again = Open();
    EXPECT_EQ(again->pos(), QPoint(90, 60));
    again->move(40, 30);
    MvModalAnswer none(MvModalAnswer::Press(QMessageBox::No), {again.get()}, 300);
    QTest::keyClick(Editor(*again), Qt::Key_Escape);
    EXPECT_FALSE(none.Wait(300));
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(g_ScriptRect.topLeft(), QPoint(40, 30));
}

TEST_F(ScriptEditor, SaveMarksTheReportModifiedEvenWithTheSameText)
{
    auto dialog = Open();
    QTest::mouseClick(Button(*dialog, "m_pCtrlSave"), Qt::LeftButton);
    EXPECT_TRUE(g_Modified);
    EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, kScript);

    // Typed and saved: the script is taken and closing asks nothing more.
    g_Modified = false;
    Type(*dialog, QStringLiteral("# saved"));
    // Typing alone changes just the editor; the stored script follows on Save or on a Yes when
    // closing.
    EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, kScript);
    QTest::mouseClick(Button(*dialog, "m_pCtrlSave"), Qt::LeftButton);
    EXPECT_TRUE(g_Modified);
    EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, kScript + QStringLiteral("# saved"));
    MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::No), {dialog.get()}, 300);
    dialog->close();
    EXPECT_FALSE(answer.Wait(300));
}

// A script made elsewhere keeps its line ends until the user edits it.
TEST_F(ScriptEditor, AnUntouchedScriptIsSavedAsItWasStored)
{
    // The editor turns CRLF, a lone CR and U+2029 into plain line feeds, so writing its text back
    // unasked would alter the first two scripts. The third is a null string.
    for (const QString& stored : {QStringLiteral("sub total {\r\n    return 0;\r\n}\r\n"),
                                  QStringLiteral("first\u2029second\rthird"), QString()}) {
        SCOPED_TRACE(stored.toStdString());
        g_CurrentExeAttr.ScriptBefore.value = stored;
        auto dialog = Open();
        QTest::mouseClick(Button(*dialog, "m_pCtrlSave"), Qt::LeftButton);
        EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, stored);
        // A null QString compares equal to an empty one, so the comparison above can't tell them
        // apart.
        EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value.isNull(), stored.isNull());
        // Typed and taken back: still the text as shown, so still as stored.
        Type(*dialog, QStringLiteral("x"));
        // Backspace is a further edit and not an undo, so the document still counts as modified;
        // what decides is whether the text equals the one first shown.
        QTest::keyClick(Editor(*dialog), Qt::Key_Backspace);
        QTest::mouseClick(Button(*dialog, "m_pCtrlSave"), Qt::LeftButton);
        EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, stored);
        // An edit gives the editor's text.
        Type(*dialog, QStringLiteral("# edited"));
        QTest::mouseClick(Button(*dialog, "m_pCtrlSave"), Qt::LeftButton);
        // From here the stored line ends are gone: the first script becomes "sub total {\n
        // return 0;\n}\n# edited".
        EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, Editor(*dialog)->toPlainText());
        EXPECT_TRUE(g_CurrentExeAttr.ScriptBefore.value.endsWith(QStringLiteral("# edited")));
        dialog->close();
    }
}

TEST_F(ScriptEditor, ChosenFontOutlivesTheDialogAndLeavesTheReportAlone)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    // Uses a family that is installed, since a missing one would be replaced by another face. Size
    // 16 differs from the default 12, so a change of size shows.
    const QFont chosen(families.contains(QStringLiteral("DejaVu Sans Mono")) ? QStringLiteral("DejaVu Sans Mono")
                                                                            : families.first(),
                       16);
    auto dialog = Open();
    MvModalAnswer cancel(
        [](QWidget* box) {
            // Returning false for any other kind of box keeps it from being counted as the font
            // dialog.
            return qobject_cast<QFontDialog*>(box) && MvModalAnswer::Press(QDialogButtonBox::RejectRole)(box);
        },
        {dialog.get()});
    QTest::mouseClick(Button(*dialog, "m_pCtrlFont"), Qt::LeftButton);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_EQ(g_ScriptFont, DefaultScriptFont());

    MvModalAnswer pick(
        [chosen](QWidget* box) {
            auto* fonts = qobject_cast<QFontDialog*>(box);
            if (!fonts)
                return false;
            fonts->setCurrentFont(chosen);
            return MvModalAnswer::Press(QDialogButtonBox::AcceptRole)(box);
        },
        {dialog.get()});
    QTest::mouseClick(Button(*dialog, "m_pCtrlFont"), Qt::LeftButton);
    EXPECT_TRUE(pick.Answered());
    EXPECT_EQ(g_ScriptFont.family(), chosen.family());
    EXPECT_EQ(g_ScriptFont.pointSize(), 16);
    EXPECT_EQ(Editor(*dialog)->font().family(), chosen.family());
    // The font is a setting of the editor and not part of the report, so choosing one must not
    // lead to a question about saving.
    EXPECT_FALSE(g_Modified);
    EXPECT_EQ(g_CurrentExeAttr.ScriptBefore.value, kScript);
    dialog->close();

    auto again = Open();
    EXPECT_EQ(Editor(*again)->font().family(), chosen.family());
    EXPECT_EQ(Editor(*again)->font().pointSize(), 16);
}

TEST_F(ScriptEditor, Screenshot)
{
    // Corners are inclusive, so this is 649 - 50 + 1 = 600 wide and 449 - 50 + 1 = 400 high.
    g_ScriptRect = QRect(QPoint(50, 50), QPoint(649, 449));
    auto dialog = Open();
    const QImage shot = dialog->grab().toImage();
    // grab() gives device pixels, so these numbers hold at a device pixel ratio of 1.
    EXPECT_EQ(shot.size(), QSize(600, 400));
    EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("script_editor.png"))));
    // The editor fills the dialog below the two buttons.
    const QRect editor = Editor(*dialog)->geometry();
    EXPECT_GT(editor.top(), Button(*dialog, "m_pCtrlSave")->geometry().bottom());
    // Of 600 by 400 this leaves less than 40 for the side margins, and below less than 70 for the
    // button row and the margins above and under the editor.
    EXPECT_GT(editor.width(), 560);
    EXPECT_GT(editor.height(), 330);
}

}  // namespace
