// The report attributes dialog, worked through its widgets as the user would.

#include "DialogTestSupport.h"
#include "MvAttribute.h"
#include "MvListView.h"
#include "MvParameterDlg.h"
#include "MvShapes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A test sets the globals g_CurrentExeAttr, g_CurrentPaper and the grid steps, opens the dialog,
// which shows them, types and clicks in the widgets, then presses OK or Cancel and checks the
// globals again. The globals therefore have to be set before Open(), and a widget's tab is brought
// to the front with ShowTab before it is worked, except on the first tab. The canvas takes part as
// well: its view gives the smallest grid step, and its objects hold references to parameters.
class ReportAttributes : public ::testing::Test
{
protected:
    // The dialog as the window's Attributes command opens it.
    std::unique_ptr<MvAttribute> Open()
    {
        auto dialog = std::make_unique<MvAttribute>(nullptr, QStringLiteral("invoice"), "Atrybuty raportu", true);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    QLineEdit* Edit(MvAttribute& dialog, const char* name) { return Child<QLineEdit>(&dialog, name); }
    QTabWidget* Tabs(MvAttribute& dialog) { return Child<QTabWidget>(&dialog, "m_pCtrlTab"); }
    MvListView* Parameters(MvAttribute& dialog) { return Child<MvListView>(&dialog, "m_pCtrlTableParameters"); }
    void Ok(MvAttribute& dialog) { Click(Child<QPushButton>(&dialog, "m_pCtrlButtonOk")); }
    // OK with the grid steps refused: the message is answered and returned.
    QString OkRefused(MvAttribute& dialog)
    {
        // Created before OK is pressed, because the message box is modal and blocks the click
        // until it is answered.
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok), {&dialog});
        Ok(dialog);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Caption(), QStringLiteral("mvedit.exe"));
        // The dialog stays open after a refusal, so a test can correct the steps or cancel.
        EXPECT_TRUE(dialog.isVisible());
        return answer.Text();
    }
    void TypeGrid(MvAttribute& dialog, const QString& dx, const QString& dy)
    {
        // Switches to the Editor tab and leaves it in front, so a test that needs another tab
        // afterwards has to show it itself.
        ShowTab(Tabs(dialog), QStringLiteral("Editor"));
        TypeInto(Edit(dialog, "m_pCtrlEditorDxQuantum"), dx);
        TypeInto(Edit(dialog, "m_pCtrlEditorDyQuantum"), dy);
    }

    DialogGlobalsGuard m_Globals;
    DesignCanvas m_Canvas;
};

TEST_F(ReportAttributes, ShowsTheGlobalsOnSevenTabs)
{
    g_CurrentExeAttr.ReportName.value = QStringLiteral("Invoice");
    g_CurrentExeAttr.ReportDesc.value = QStringLiteral("First line\nSecond line");
    g_CurrentExeAttr.NumCopies.value = 2;
    g_CurrentExeAttr.FromFile.value = TransferModeFile;
    g_CurrentExeAttr.DataFile.value = QStringLiteral("invoice");
    g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("CustomerName"), 1));
    g_CurrentPaper.IsPortrait.value = false;
    // Stored in hundredths of a millimetre: 125 must appear as 1.25 in the field. Dy is left
    // alone, and its 50 appears as 0.5.
    g_DirectPointsDx = 125;
    auto dialog = Open();

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Atrybuty raportu"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("Atrybuty raportu"));
    // 550 x 467, or wider where the font needs more room for the tabs.
    EXPECT_EQ(dialog->height(), 467);
    EXPECT_GE(dialog->width(), 550);
    EXPECT_GE(dialog->width(), Tabs(*dialog)->tabBar()->sizeHint().width());
    QTabWidget* tabs = Tabs(*dialog);
    const QStringList captions{"General", "Margins [mm]", "Paper Size [mm]", "Header, Footer [mm]",
                               "Executable attr.", "Parameters", "Editor"};
    // Parallel to captions: the same index names a tab's text and the object name of its page.
    const QStringList pages{"m_pTabGeneral", "m_oMargins", "m_oPaperSize", "m_oHeader",
                            "m_pCtrlTabExecutable", "m_pCtrlTabParameters", "m_pCtrlEditorTab"};
    ASSERT_EQ(tabs->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tabs->tabText(i), captions[i]);
        EXPECT_EQ(tabs->widget(i)->objectName(), pages[i]);
    }
    EXPECT_EQ(Edit(*dialog, "m_pCtrlRepFileName")->text(), QStringLiteral("invoice"));
    EXPECT_TRUE(Edit(*dialog, "m_pCtrlRepFileName")->isReadOnly());
    EXPECT_EQ(Edit(*dialog, "m_pCtrlReportName")->text(), QStringLiteral("Invoice"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlNumCop")->text(), QStringLiteral("2"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlNumCop")->maxLength(), 3);
    EXPECT_EQ(Child<QPlainTextEdit>(dialog.get(), "MultiLineEdit2")->toPlainText(), QStringLiteral("First line\nSecond line"));
    // The margin, header and paper values checked from here on were not set above; they are the
    // ones the test starts with.
    EXPECT_EQ(Edit(*dialog, "m_oLeftMargin")->text(), QStringLiteral("25"));
    EXPECT_EQ(Edit(*dialog, "m_oHeaderSize")->text(), QStringLiteral("12"));
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "m_oComboPaperSize")->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "m_oComboPaperSize")->count(), 11);
    EXPECT_EQ(Edit(*dialog, "m_oPaperWidth")->text(), QStringLiteral("210"));
    // The report is landscape, yet width and height stay 210 and 297: the orientation is shown by
    // the radio buttons and does not swap the two sizes.
    EXPECT_EQ(Edit(*dialog, "m_oPaperHeight")->text(), QStringLiteral("297"));
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), "m_oPortrait")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog.get(), "m_oLandscape")->isChecked());
    EXPECT_EQ(Edit(*dialog, "m_pCtrlEditSrcEngineExecutableTab")->text(), QStringLiteral("perl.exe"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlEditExtensionExecutableTab")->text(), QStringLiteral("pl"));
    EXPECT_TRUE(Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonFile")->isChecked());
    EXPECT_EQ(Edit(*dialog, "m_pCtrlParamFileName")->text(), QStringLiteral("invoice"));
    auto* transfer = Child<QGroupBox>(dialog.get(), "m_pCtrlGroupBox");
    EXPECT_EQ(transfer->title(), QStringLiteral("Transfering data between Program - ZedodaVod using: "));
    EXPECT_EQ(transfer->toolTip(), QStringLiteral("Save"));
    QTreeWidget* list = Parameters(*dialog);
    ASSERT_EQ(list->columnCount(), 6);
    const QStringList headers{"Name", "Id", "Type", "Mandatory", "Before script", "Description"};
    const int widths[] = {250, 100, 100, 100, 100, 200};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list->headerItem()->text(i), headers[i]);
        EXPECT_EQ(list->columnWidth(i), widths[i]) << i;
    }
    EXPECT_EQ(Column(list, 0), QStringList{"CustomerName"});
    EXPECT_EQ(Column(list, 3), QStringList{"false"});
    // The two flag columns differ for a parameter from MakeParameter, so this also shows that they
    // are not mixed up.
    EXPECT_EQ(Column(list, 4), QStringList{"true"});
    EXPECT_EQ(Edit(*dialog, "m_pCtrlEditorNumOfPages")->text(), QStringLiteral("1"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlEditorDxQuantum")->text(), QStringLiteral("1.25"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlEditorDyQuantum")->text(), QStringLiteral("0.5"));

    for (int i = 0; i < 7; ++i) {
        ShowTab(tabs, captions[i]);
        // i runs from 0, the file names from 1.
        SaveScreenshot(dialog.get(), QStringLiteral("report-attributes-%1.png").arg(i + 1));
    }
}

TEST_F(ReportAttributes, UntouchedOkMarksTheReportModifiedAndClearsTheSubfolderFlags)
{
    g_CurrentExeAttr.ScrInSub.value = true;
    g_CurrentExeAttr.DataInSub.value = true;
    // A copy by value, taken before OK writes to the global, so the comparisons below are against
    // the old state.
    const MvPaper before = g_CurrentPaper;
    auto dialog = Open();
    Ok(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // OK counts as a change even when nothing was typed.
    EXPECT_TRUE(g_Modified);
    EXPECT_FALSE(g_CurrentExeAttr.ScrInSub.value);
    EXPECT_FALSE(g_CurrentExeAttr.DataInSub.value);
    EXPECT_EQ(g_CurrentPaper.Size.Index.value, before.Size.Index.value);
    EXPECT_EQ(g_CurrentPaper.LeftMargin.value, before.LeftMargin.value);
    EXPECT_EQ(g_CurrentExeAttr.FromFile.value, TransferModeNothing);
    // The step survives the trip through the field: 50 is shown as 0.5 and read back as 50.
    EXPECT_EQ(g_DirectPointsDx, 50);
}

TEST_F(ReportAttributes, CancelWritesNothing)
{
    auto dialog = Open();
    TypeInto(Edit(*dialog, "m_pCtrlReportName"), QStringLiteral("Changed"));
    Click(Child<QPushButton>(dialog.get(), "m_pCtrlButtonCancel"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The name was empty at the start, so an empty name shows that the typed text was dropped.
    EXPECT_TRUE(g_CurrentExeAttr.ReportName.value.isEmpty());
    EXPECT_FALSE(g_Modified);
}

// One typed Dx and what it must become in hundredths of a millimetre.
struct GridCase
{
    const char* typed;
    int stored;  // -1: refused
};

class GridSteps : public ReportAttributes, public ::testing::WithParamInterface<GridCase>
{
};

// Steps are hundredths of the millimetres typed: 10 mm and the one-pixel
// minimum are accepted although the message says "<"; 0.29 is 29 units
// (the binary 0.29 * 100 would truncate to 28).
TEST_P(GridSteps, DxInMillimetres)
{
    const GridCase& c = GetParam();
    auto dialog = Open();
    // Dy gets a valid step, so a refusal can only be caused by Dx.
    TypeGrid(*dialog, QString::fromLatin1(c.typed), QStringLiteral("0.5"));
    if (c.stored < 0) {
        // The lower limit is the width of one screen pixel in model units. It depends on the
        // canvas, so the expected message is computed and not written out.
        const int minimum = m_Canvas.View().PageGeometry().ToModelX(1);
        // Format 'g' drops trailing zeros: a minimum of 30 units is printed as 0.3, one of 26 as
        // 0.26.
        EXPECT_EQ(OkRefused(*dialog), QStringLiteral("Dx value should be in range: \n%1 < dx < 10")
                                          .arg(QString::number(minimum * 0.01, 'g', 6)));
        // A refused step leaves the starting value of 50.
        EXPECT_EQ(g_DirectPointsDx, 50);
    } else {
        Ok(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(g_DirectPointsDx, c.stored);
        EXPECT_EQ(g_DirectPointsDy, 50);
    }
}

// The cases pin down the conversion from both sides. 10.009 mm is 1000.9 units and must be cut to
// 1000, since rounding to 1001 would exceed the limit, as 10.01 does. 1.15 * 100 falls just short
// of 115 in binary, so plain truncation would give 114. Text that is no number is refused like 0,
// and blanks around a number are ignored. 0.29 also needs a canvas whose one-pixel minimum is at
// most 29 units.
INSTANTIATE_TEST_SUITE_P(Typed, GridSteps,
                         ::testing::Values(GridCase{"10", 1000}, GridCase{"10.009", 1000}, GridCase{"10.01", -1},
                                           GridCase{"0", -1}, GridCase{"abc", -1}, GridCase{"0.29", 29},
                                           GridCase{"1.15", 115}, GridCase{" 2.5 ", 250}, GridCase{"-1", -1}));

TEST_F(ReportAttributes, GridMinimumIsOnePixelOfTheCanvas)
{
    const int minimum = m_Canvas.View().PageGeometry().ToModelX(1);
    // The test types one unit less than the minimum as Dy; above 1 that is still a positive step,
    // so it is refused for being under a pixel and not for being zero.
    ASSERT_GT(minimum, 1);
    auto dialog = Open();
    // Two decimals write the hundredths out exactly. With a minimum of 26, Dx is typed as 0.26 and
    // passes, Dy as 0.25 and is refused.
    TypeGrid(*dialog, QString::number(minimum * 0.01, 'f', 2), QString::number((minimum - 1) * 0.01, 'f', 2));
    EXPECT_TRUE(OkRefused(*dialog).startsWith(QStringLiteral("Dy value should be in range: \n")));
    TypeGrid(*dialog, QString::number(minimum * 0.01, 'f', 2), QString::number(minimum * 0.01, 'f', 2));
    Ok(*dialog);
    // The minimum itself is accepted, for both steps.
    EXPECT_EQ(g_DirectPointsDx, minimum);
    EXPECT_EQ(g_DirectPointsDy, minimum);
}

// Everything before the grid check is written by the refused OK and stays,
// Cancel included; neither step is.
TEST_F(ReportAttributes, RefusedDyAfterAcceptedDxStoresNeitherStep)
{
    auto dialog = Open();
    TypeInto(Edit(*dialog, "m_pCtrlReportName"), QStringLiteral("Renamed"));
    ShowTab(Tabs(*dialog), QStringLiteral("Margins [mm]"));
    TypeInto(Edit(*dialog, "m_oTopMargin"), QStringLiteral("30"));
    ShowTab(Tabs(*dialog), QStringLiteral("Paper Size [mm]"));
    // Entry 0 is Letter, which differs from the A4 the dialog starts with.
    Choose(Child<QComboBox>(dialog.get(), "m_oComboPaperSize"), 0);
    ShowTab(Tabs(*dialog), QStringLiteral("Parameters"));
    // The row is put straight into the list, without the add dialog; OK reads the list and does
    // not care how a row got there.
    AddParameterRow(Parameters(*dialog), MakeParameter(QStringLiteral("Total"), 4));
    ShowTab(Tabs(*dialog), QStringLiteral("Editor"));
    TypeInto(Edit(*dialog, "m_pCtrlEditorNumOfPages"), QStringLiteral("3"));
    // 2 mm is a valid Dx, while 11 mm is over the limit of 10. Dx must still not be stored, so
    // both steps have to be checked before either is written.
    TypeGrid(*dialog, QStringLiteral("2"), QStringLiteral("11"));

    EXPECT_TRUE(OkRefused(*dialog).startsWith(QStringLiteral("Dy value should be in range: \n")));
    // Cancel closes the dialog but takes nothing back; the values checked below were written by
    // the refused OK.
    Click(Child<QPushButton>(dialog.get(), "m_pCtrlButtonCancel"));
    EXPECT_EQ(g_DirectPointsDx, 50);
    EXPECT_EQ(g_DirectPointsDy, 50);
    EXPECT_EQ(g_CurrentExeAttr.ReportName.value, QStringLiteral("Renamed"));
    EXPECT_EQ(g_CurrentPaper.TopMargin.value, 30);
    EXPECT_EQ(g_CurrentPaper.Size.Name.value, QStringLiteral("Letter"));
    ASSERT_EQ(g_CurrentExeAttr.Parameters().size(), 1u);
    EXPECT_EQ(g_CurrentExeAttr.Parameters().front().Name, QStringLiteral("Total"));
    EXPECT_EQ(g_CurrentExeAttr.InitialEditorSize.value, 3);
    // The report counts as modified, since the refused OK did change it.
    EXPECT_TRUE(g_Modified);
}

// One typed text and the numbers expected from it; margin serves for both the left margin and the
// footer height.
struct NumberCase
{
    const char* typed;
    int copies;
    int margin;
};

// Copies take the whole text as an integer, margins and band heights the
// leading digits.
TEST_F(ReportAttributes, NumbersAsTyped)
{
    // "12a" separates the two ways of reading: as a whole it is no integer and gives 0 copies,
    // while its leading digits give a margin of 12. Negative numbers are stored as typed, and
    // empty text gives 0 in both. The copies field takes three characters at most, so no case is
    // longer than that.
    for (const NumberCase& c : {NumberCase{"12a", 0, 12}, NumberCase{"abc", 0, 0}, NumberCase{" 7 ", 7, 7},
                                NumberCase{"-3", -3, -3}, NumberCase{"", 0, 0}}) {
        SCOPED_TRACE(c.typed);
        // The globals are not reset between cases, so a dialog opens with the numbers the previous
        // case stored, and the typed text has to replace them.
        auto dialog = Open();
        TypeInto(Edit(*dialog, "m_pCtrlNumCop"), QString::fromLatin1(c.typed));
        ShowTab(Tabs(*dialog), QStringLiteral("Margins [mm]"));
        TypeInto(Edit(*dialog, "m_oLeftMargin"), QString::fromLatin1(c.typed));
        ShowTab(Tabs(*dialog), QStringLiteral("Header, Footer [mm]"));
        TypeInto(Edit(*dialog, "m_oFooterSize"), QString::fromLatin1(c.typed));
        Ok(*dialog);
        EXPECT_EQ(g_CurrentExeAttr.NumCopies.value, c.copies);
        EXPECT_EQ(g_CurrentPaper.LeftMargin.value, c.margin);
        EXPECT_EQ(g_CurrentPaper.FooterSize.value, c.margin);
    }
}

TEST_F(ReportAttributes, PaperSizeChoiceShowsItsSizeAndTypedSizesAreNotRead)
{
    auto dialog = Open();
    ShowTab(Tabs(*dialog), QStringLiteral("Paper Size [mm]"));
    // Entry 1 is Legal; choosing it fills in 216 x 356 at once, before OK.
    Choose(Child<QComboBox>(dialog.get(), "m_oComboPaperSize"), 1);
    EXPECT_EQ(Edit(*dialog, "m_oPaperWidth")->text(), QStringLiteral("216"));
    EXPECT_EQ(Edit(*dialog, "m_oPaperHeight")->text(), QStringLiteral("356"));
    TypeInto(Edit(*dialog, "m_oPaperWidth"), QStringLiteral("500"));
    auto* portrait = Child<QRadioButton>(dialog.get(), "m_oPortrait");
    auto* landscape = Child<QRadioButton>(dialog.get(), "m_oLandscape");
    Click(landscape);
    EXPECT_TRUE(landscape->isChecked());
    EXPECT_FALSE(portrait->isChecked());
    // A second click on the radio that is on keeps it on.
    Click(landscape);
    EXPECT_TRUE(landscape->isChecked());
    Ok(*dialog);
    EXPECT_EQ(g_CurrentPaper.Size.Name.value, QStringLiteral("Legal"));
    // The stored size comes from the chosen entry: the 500 typed over the width is ignored.
    EXPECT_EQ(g_CurrentPaper.Size.SizeX.value, 216);
    EXPECT_FALSE(g_CurrentPaper.IsPortrait.value);
}

TEST_F(ReportAttributes, TransferModeTwoShowsNoRadioAndIsStoredAsZero)
{
    // The three radio buttons stand for pipe, file and nothing. This mode has no button of its
    // own, so none is on.
    g_CurrentExeAttr.FromFile.value = TransferModeExportedFun;
    auto dialog = Open();
    auto* pipe = Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonPipe");
    auto* file = Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonFile");
    auto* nothing = Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonNothing");
    EXPECT_FALSE(pipe->isChecked() || file->isChecked() || nothing->isChecked());
    Ok(*dialog);
    // With no button on, OK falls back to pipe, so opening the dialog and confirming it changes a
    // report in this mode.
    EXPECT_EQ(g_CurrentExeAttr.FromFile.value, TransferModePipe);

    auto again = Open();
    ShowTab(Tabs(*again), QStringLiteral("Executable attr."));
    // Two clicks in a row show that the buttons exclude one another: File must switch off the
    // Nothing clicked just before.
    Click(Child<QRadioButton>(again.get(), "m_pCtrlRadioButtonNothing"));
    Click(Child<QRadioButton>(again.get(), "m_pCtrlRadioButtonFile"));
    EXPECT_TRUE(Child<QRadioButton>(again.get(), "m_pCtrlRadioButtonFile")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(again.get(), "m_pCtrlRadioButtonNothing")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(again.get(), "m_pCtrlRadioButtonPipe")->isChecked());
    Ok(*again);
    EXPECT_EQ(g_CurrentExeAttr.FromFile.value, TransferModeFile);
}

// The list compares the Id texts, and the parameters are written back in
// the list's order.
TEST_F(ReportAttributes, ParametersListedAndWrittenInIdTextOrder)
{
    // The numbers are shuffled, so neither the order of insertion nor the numeric order can pass
    // for the expected one.
    for (int id : {3, 1, 10, 2, 9, 4, 5, 6, 7, 8})
        g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("P%1").arg(id), id));
    auto dialog = Open();
    // Compared as text, "10" begins with "1" and therefore comes before "2".
    const QStringList order{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"};
    EXPECT_EQ(Column(Parameters(*dialog), 1), order);
    ShowTab(Tabs(*dialog), QStringLiteral("Parameters"));
    ExpectNoSortMark(Parameters(*dialog));
    Ok(*dialog);
    QStringList written;
    for (const MvRaportParameter& parameter : g_CurrentExeAttr.Parameters())
        written << QString::number(parameter.Id);
    // The report started as 3, 1, 10 and so on; OK rewrites the parameters in the order of the
    // rows.
    EXPECT_EQ(written, order);
}

TEST_F(ReportAttributes, AddAndEditParametersThroughThePopup)
{
    g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("First"), 1));
    auto dialog = Open();
    ShowTab(Tabs(*dialog), QStringLiteral("Parameters"));
    MvListView* list = Parameters(*dialog);

    QString proposed;
    // Set up before the popup entry is chosen, because the parameter dialog is modal and the
    // handler has to work it while it is open.
    MvModalAnswer add(
        [&](QWidget* box) {
            if (!qobject_cast<MvParameterDlg*>(box))
                return false;
            // Kept in a variable outside the handler, so the proposed Id can be checked after the
            // parameter dialog has closed.
            proposed = Child<QLineEdit>(box, "m_pCtrlId")->text();
            TypeInto(Child<QLineEdit>(box, "m_pCtrlName"), QStringLiteral("Second"));
            Click(Child<QCheckBox>(box, "m_pCtrlMandatory"));
            Click(Child<QPushButton>(box, "m_pCtrlOk"));
            return true;
        },
        {dialog.get()});
    // The point is fixed and not taken from a row: adding needs no selected parameter.
    ChooseFromPopup(list, QPoint(20, 100), QStringLiteral("Add parameter"));
    EXPECT_TRUE(add.Wait());
    EXPECT_EQ(add.ClassName(), QStringLiteral("MvParameterDlg"));
    EXPECT_EQ(add.Caption(), QStringLiteral("Parameter"));
    EXPECT_EQ(proposed, QStringLiteral("2"));
    EXPECT_EQ(Column(list, 0), (QStringList{"First", "Second"}));
    EXPECT_EQ(Column(list, 3), (QStringList{"false", "true"}));

    // Editing works on the selected row, so it is clicked before the popup is opened over it.
    ClickRow(list, list->topLevelItem(0));
    MvModalAnswer edit(
        [&](QWidget* box) {
            if (!qobject_cast<MvParameterDlg*>(box))
                return false;
            EXPECT_EQ(Child<QLineEdit>(box, "m_pCtrlName")->text(), QStringLiteral("First"));
            TypeInto(Child<QLineEdit>(box, "m_pCtrlName"), QStringLiteral("Renamed"));
            Click(Child<QPushButton>(box, "m_pCtrlOk"));
            return true;
        },
        {dialog.get()});
    ChooseFromPopup(list, list->visualItemRect(list->topLevelItem(0)).center(), QStringLiteral("Edit parameter"));
    EXPECT_TRUE(edit.Wait());
    EXPECT_EQ(Column(list, 0), (QStringList{"Renamed", "Second"}));
    // The renamed parameter keeps Id 1. References hold Ids and not names, so they survive a
    // rename.
    EXPECT_EQ(Column(list, 1), (QStringList{"1", "2"}));

    // Nothing reaches the report before OK.
    ASSERT_EQ(g_CurrentExeAttr.Parameters().size(), 1u);
    Ok(*dialog);
    ASSERT_EQ(g_CurrentExeAttr.Parameters().size(), 2u);
    EXPECT_EQ(g_CurrentExeAttr.Parameters().front().Name, QStringLiteral("Renamed"));
    EXPECT_TRUE(g_CurrentExeAttr.Parameters().back().Mandatory);
}

TEST_F(ReportAttributes, RemovingParameters)
{
    for (int id : {1, 2, 3})
        g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("P%1").arg(id), id));
    auto* rect = m_Canvas.Add(new MvFillRect);
    // The rectangle's top edge refers to parameter 2, which makes that one used; 1 and 3 have no
    // reference.
    rect->Pos.t.SetRef(2);
    auto dialog = Open();
    ShowTab(Tabs(*dialog), QStringLiteral("Parameters"));
    MvListView* list = Parameters(*dialog);
    // list is captured by reference, so the same helper works on the second dialog once list has
    // been pointed at its table. It selects the row first, because the popup entry acts on the
    // selected one.
    auto remove = [&](int row) {
        ClickRow(list, list->topLevelItem(row));
        ChooseFromPopup(list, list->visualItemRect(list->topLevelItem(row)).center(), QStringLiteral("Remove parameter"));
    };

    // An unused parameter goes without a question.
    remove(2);
    EXPECT_EQ(Column(list, 1), (QStringList{"1", "2"}));

    // A used one asks; No keeps everything.
    {
        // Each question has its own answerer in its own block, so this No is gone before the one
        // that presses Yes is made.
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::No), {dialog.get()});
        remove(1);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
        EXPECT_EQ(answer.Text(), QStringLiteral("Parameter is used in some objects.\n Are you sure?"));
    }
    EXPECT_EQ(Column(list, 1), (QStringList{"1", "2"}));
    EXPECT_EQ(rect->Pos.t.GetRef(), 2);

    // Yes takes the row out; the objects' references go only with OK, so
    // Cancel leaves the parameter and its objects as they were.
    {
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Yes), {dialog.get()});
        remove(1);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(Column(list, 1), QStringList{"1"});
    EXPECT_EQ(rect->Pos.t.GetRef(), 2);
    Click(Child<QPushButton>(dialog.get(), "m_pCtrlButtonCancel"));
    // All three are back, including parameter 3, which was removed without a question: the
    // removals had changed only the dialog's list.
    EXPECT_EQ(g_CurrentExeAttr.Parameters().size(), 3u);
    EXPECT_EQ(rect->Pos.t.GetRef(), 2);
    EXPECT_FALSE(g_Modified);

    // Removed again, then OK: the parameter and the references to it go together.
    dialog = Open();
    ShowTab(Tabs(*dialog), QStringLiteral("Parameters"));
    // Assigning the new dialog destroyed the first one along with its table, so list must be
    // fetched again before remove is called.
    list = Parameters(*dialog);
    {
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Yes), {dialog.get()});
        // The new list was filled from the untouched report, so row 1 is parameter 2 once more.
        remove(1);
        EXPECT_TRUE(answer.Answered());
    }
    // Yes alone has not touched the rectangle; the reference is still there until OK.
    EXPECT_EQ(rect->Pos.t.GetRef(), 2);
    Ok(*dialog);
    // OK clears the reference to the removed parameter, so no object is left pointing to an Id
    // that no longer exists.
    EXPECT_EQ(rect->Pos.t.GetRef(), -1);
    ASSERT_EQ(g_CurrentExeAttr.Parameters().size(), 2u);
    // Parameters 1 and 3 remain, and 3 keeps its Id: the gap is not closed by renumbering, which
    // would break references to it.
    EXPECT_EQ(g_CurrentExeAttr.Parameters().back().Id, 3);
    EXPECT_TRUE(g_Modified);
}

}  // namespace
