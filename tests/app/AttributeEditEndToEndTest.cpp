// A parameter added in the report attributes, a text bound to it in the
// reference tree, the report saved from the canvas and run by mvexe with a
// data file: the printed PDF shows the received value in the text.

#include "DialogTestSupport.h"
#include "MvAttribute.h"
#include "MvListView.h"
#include "MvObjectAttr.h"
#include "MvParameterDlg.h"
#include "MvReferenceView.h"
#include "MvReportProgramRun.h"
#include "MvReportLoading.h"
#include "MvText.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

const QString kMvexe = QStringLiteral(PAGINOR_BUILD_DIR "/bin/mvexe");
const QString kValue = QStringLiteral("Ada Lovelace Engines Ltd.");

class AttributeEditEndToEnd : public ::testing::Test
{
protected:
    // Report attributes: a "string" parameter named CustomerName and the
    // data taken from the report's data file.
    void AddParameterInReportAttributes()
    {
        MvAttribute dialog(nullptr, QStringLiteral("customer"), "Atrybuty raportu", true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* tabs = Child<QTabWidget>(&dialog, "m_pCtrlTab");
        ShowTab(tabs, QStringLiteral("Parameters"));
        // Set up before the popup entry is clicked, since that click opens the modal parameter
        // dialog and the answer has to be waiting for it. The callback returns false for another
        // window, so name and type are filled in only in the expected dialog.
        MvModalAnswer add(
            [](QWidget* box) {
                if (!qobject_cast<MvParameterDlg*>(box))
                    return false;
                TypeInto(Child<QLineEdit>(box, "m_pCtrlName"), QStringLiteral("CustomerName"));
                auto* type = Child<QComboBox>(box, "m_pCtrlType");
                Choose(type, type->findText(QStringLiteral("string")));
                Click(Child<QPushButton>(box, "m_pCtrlOk"));
                return true;
            },
            {&dialog});
        ChooseFromPopup(Child<MvListView>(&dialog, "m_pCtrlTableParameters"), QPoint(30, 30),
                        QStringLiteral("Add parameter"));
        ASSERT_TRUE(add.Wait());
        ShowTab(tabs, QStringLiteral("Executable attr."));
        Click(Child<QRadioButton>(&dialog, "m_pCtrlRadioButtonFile"));
        Click(Child<QPushButton>(&dialog, "m_pCtrlButtonOk"));
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }

    // Object attributes of the text being edited: its atom's text bound to
    // the parameter through "Edit reference".
    void BindTextInReferenceTree(MvText* text)
    {
        // MvObjectAttr is given the view and not the text, so the selection and the cursor must
        // point at the text's first atom before the dialog is built.
        m_Canvas.Select(text);
        MvTextCursor& cursor = m_Canvas.View().Selection().TextCursor();
        cursor.Start(m_Canvas.Find(text), BandBody);
        cursor.SetAtom(text->Atoms.begin(), 0);

        MvObjectAttr dialog(&m_Canvas.View(), "Atrybuty raportu", true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ShowTab(Child<QTabWidget>(&dialog, "m_pCtrlTabWidget"), QStringLiteral("References"));
        MvReferenceView* view = dialog.ReferenceView();
        // Two rows named Text, one inside the other: the inner call finds the group, the outer one
        // its member. ChildRow returns null for a null parent, so a failure at either level ends
        // in the one check below.
        auto* words = ChildRow<MvMemberItem>(ChildRow(view->topLevelItem(0), QStringLiteral("Text")),
                                             QStringLiteral("Text"));
        ASSERT_NE(words, nullptr);
        ClickRow(view, words);
        MvModalAnswer select(
            [](QWidget* box) {
                if (!qobject_cast<MvParameterSelectDlg*>(box))
                    return false;
                auto* list = Child<MvListView>(box, "m_oListView");
                ClickRow(list, list->findItems(QStringLiteral("CustomerName"), Qt::MatchExactly).value(0));
                Click(Child<QPushButton>(box, "buttonOk"));
                return true;
            },
            {&dialog});
        // The click above also expanded the row's parents and scrolled to it; a row in a closed
        // branch has no rectangle to aim at.
        ChooseFromPopup(view, view->visualItemRect(words).center(), QStringLiteral("Edit reference"));
        ASSERT_TRUE(select.Wait());
        EXPECT_EQ(words->text(2), QStringLiteral("CustomerName"));
        Click(Child<QPushButton>(&dialog, "mPCtrlbuttonOk"));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    // Declared before the canvas, so the type registry is filled before the view is built and the
    // globals are put back after the canvas is gone.
    DialogGlobalsGuard m_Globals;
    DesignCanvas m_Canvas;
    QTemporaryDir m_Dir;
};

TEST_F(AttributeEditEndToEnd, BoundTextPrintsTheReceivedValue)
{
    ASSERT_TRUE(m_Dir.isValid());
    MvFontAttr font;
    font.FontName.value = QStringLiteral("DejaVu Sans");
    font.FontSize.value = 12;
    // Both texts share this one entry of the canvas's font list through a plain pointer.
    MvFontAttr* entry = &*m_Canvas.Objects().FindOrAddFont(font, nullptr);
    auto* text = m_Canvas.Add(new MvText);
    text->Pos.SetCoords(0, 0, 15000, 1000);
    text->AppendRun(QStringLiteral("(customer)"), entry, &m_Canvas.Objects(), -1);
    auto* label = m_Canvas.Add(new MvText);
    label->Pos.SetCoords(0, 2000, 15000, 3000);
    label->AppendRun(QStringLiteral("Invoice address"), entry, &m_Canvas.Objects(), -1);

    AddParameterInReportAttributes();
    // A fatal assertion in a helper leaves only that helper, so the test checks the helper's
    // result itself before front() is used.
    ASSERT_EQ(g_CurrentExeAttr.Parameters().size(), 1u);
    const int id = g_CurrentExeAttr.Parameters().front().Id;
    BindTextInReferenceTree(text);
    // The atom refers to the parameter by its id, while the tree row shows its name.
    ASSERT_EQ(text->Atoms.front().Text.GetRef(), id);
    EXPECT_TRUE(g_Modified);

    const QString report = m_Dir.filePath("customer.mvr");
    QSaveFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WriteCanvasReport(m_Canvas.View(), file, report, QStringLiteral(PAGINOR_BUILD_DIR "/bin/mvedit")));
    // QSaveFile puts the report under its final name only at commit, and mvexe opens it by that
    // name.
    ASSERT_TRUE(file.commit());
    QFile data(m_Dir.filePath("customer.xml"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    // The element bears the parameter's name and the inner one its type. The value goes in without
    // escaping, so kValue must not contain & or <.
    data.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<o><MvData><CustomerName><string>%1"
                              "</string></CustomerName></MvData></o>\n")
                   .arg(kValue)
                   .toUtf8());
    // Writes out what QFile still buffers before another process reads the file.
    data.close();

    const QString pdf = m_Dir.filePath("customer.pdf");
    bool ready = false;
    QProcess run;
    run.setProcessEnvironment(ReportProgramEnvironment(m_Dir.path(), pdf, &ready));
    ASSERT_TRUE(ready);
    run.start(kMvexe, {report});
    ASSERT_TRUE(run.waitForFinished(60000));
    // Read only to explain a failure; without the log the message is merely empty.
    QFile events(m_Dir.filePath("events.log"));
    events.open(QIODevice::ReadOnly);
    EXPECT_EQ(run.exitCode(), 0) << events.readAll().toStdString();
    const QString printed = ToolOutput("pdftotext", {pdf, "-"});
    EXPECT_TRUE(printed.contains(kValue)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Invoice address"))) << printed.toStdString();
    // The text drawn in the designer must be replaced by the value, not printed beside it.
    EXPECT_FALSE(printed.contains(QStringLiteral("(customer)")));
}

}  // namespace
