// The parameter dialog on a Parameters list, and the parameter selection.

#include "DialogTestSupport.h"
#include "MvListView.h"
#include "MvObjectAttr.h"
#include "MvParameterDlg.h"
#include "MvShapes.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The dialog tests share one list: the constructor prepares m_List, a test opens MvParameterDlg
// over it, works the widgets found by object name, and reads the result back from the list's rows.
// The dialogs are locals of the test bodies while m_List is a member, so the pointer handed to a
// dialog stays valid for as long as the dialog lives.
class ParameterDialog : public ::testing::Test
{
protected:
    ParameterDialog() { SetUpParameterList(&m_List); }

    // With edit set, a test passes the row to change; it is read before show(), so the form is
    // already filled when the window is exposed. Without a row ReadRow is skipped and the form
    // keeps its proposed values. The dialog has no parent, so the returned pointer is its owner.
    std::unique_ptr<MvParameterDlg> Open(bool edit, QTreeWidgetItem* row = nullptr)
    {
        auto dialog = std::make_unique<MvParameterDlg>(nullptr, "Parameter", true, Qt::WindowFlags(), &m_List, edit);
        if (row)
            dialog->ReadRow(row);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QLineEdit* Name(MvParameterDlg& d) { return Child<QLineEdit>(&d, "m_pCtrlName"); }
    static QLineEdit* Id(MvParameterDlg& d) { return Child<QLineEdit>(&d, "m_pCtrlId"); }
    static QComboBox* Type(MvParameterDlg& d) { return Child<QComboBox>(&d, "m_pCtrlType"); }
    static QPushButton* Button(MvParameterDlg& d, const char* name) { return Child<QPushButton>(&d, name); }
    // Presses a button that the dialog answers with a message; returns its text.
    static QString Refused(MvParameterDlg& d, const char* button)
    {
        // The answerer has to exist before the click, because the message box is modal and the
        // click does not come back until something presses its button.
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok), {&d});
        Click(Button(d, button));
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
        // A refusal must leave the dialog open so that the input can be corrected; the tests go on
        // typing into the same form afterwards.
        EXPECT_TRUE(d.isVisible());
        return answer.Text();
    }

    // Declared before the list, so it is constructed first and destroyed last; the constructor
    // body runs after both exist.
    DialogGlobalsGuard m_Globals;
    MvListView m_List;
};

TEST_F(ParameterDialog, FormAndProposedIds)
{
    auto dialog = Open(false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Parameter"));
    EXPECT_EQ(dialog->size(), QSize(470, 406));
    EXPECT_TRUE(dialog->isSizeGripEnabled());
    // An empty list proposes 1 as the first Id.
    EXPECT_EQ(Id(*dialog)->text(), QStringLiteral("1"));
    EXPECT_TRUE(Id(*dialog)->isReadOnly());
    EXPECT_EQ(Id(*dialog)->maxLength(), 6);
    EXPECT_EQ(Name(*dialog)->maxLength(), 128);
    EXPECT_TRUE(Button(*dialog, "m_pCtrlOk")->isDefault());
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "m_pCtrlGroupBox")->title(), QStringLiteral("Parameter"));
    EXPECT_EQ(Child<QGroupBox>(dialog.get(), "m_pCtrlGroupBox2")->title(), QStringLiteral("Description"));
    EXPECT_EQ(Child<QCheckBox>(dialog.get(), "m_pCtrlBeforeScript")->text(), QStringLiteral("Exist before executing script"));
    // The registry's names in its order.
    QComboBox* type = Type(*dialog);
    ASSERT_EQ(type->count(), int(TypeRegistry().size()));
    EXPECT_EQ(type->itemText(0), QStringLiteral("MvAddText"));
    EXPECT_EQ(type->itemText(type->count() - 1), QStringLiteral("unsignedLong"));
    EXPECT_EQ(type->currentIndex(), 0);
    SaveScreenshot(dialog.get(), QStringLiteral("parameter-dialog.png"));
    // The Id cannot be typed into.
    Id(*dialog)->setFocus();
    // Key events pass through the line edit's own input handling, which is what read-only blocks;
    // setText() would change the text regardless and prove nothing.
    QTest::keyClicks(Id(*dialog), QStringLiteral("77"));
    EXPECT_EQ(Id(*dialog)->text(), QStringLiteral("1"));
    dialog->close();

    // Ten rows are needed to tell numbers from text: among the texts 1 to 10 the greatest is "9",
    // which would propose 10 again, while the greatest number is 10 and gives 11.
    for (int id = 1; id <= 10; ++id)
        AddParameterRow(&m_List, MakeParameter(QStringLiteral("P%1").arg(id), id));
    auto next = Open(false);
    EXPECT_EQ(Id(*next)->text(), QStringLiteral("11"));
    TypeInto(Name(*next), QStringLiteral("Eleventh"));
    // type still points into the first dialog, which is closed but owned by this test until it
    // ends. Its index fits the second dialog because both fill the box from the same registry.
    Choose(Type(*next), type->findText(QStringLiteral("int")));
    Click(Button(*next, "m_pCtrlOk"));
    EXPECT_FALSE(next->isVisible());
    // findItems looks in column 0, the name, and value(0) turns an empty result into null, so the
    // assertion below stops the test before the row is used.
    QTreeWidgetItem* row = m_List.findItems(QStringLiteral("Eleventh"), Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), QStringLiteral("11"));
    EXPECT_EQ(row->text(2), QStringLiteral("int"));
    // Neither check box was clicked in the new form, so both flags are written as false.
    EXPECT_EQ(row->text(3), QStringLiteral("false"));
    EXPECT_EQ(row->text(4), QStringLiteral("false"));
}

// Apply writes one row and clears the form for the next; the rows stay when
// the dialog is then cancelled.
TEST_F(ParameterDialog, ApplyAddsARowAndClearsTheForm)
{
    auto dialog = Open(false);
    TypeInto(Name(*dialog), QStringLiteral("Customer"));
    Choose(Type(*dialog), 3);
    Click(Child<QCheckBox>(dialog.get(), "m_pCtrlMandatory"));
    auto* description = Child<QPlainTextEdit>(dialog.get(), "m_pCtrlDescription");
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("Who pays"));
    Click(Button(*dialog, "m_pCtrlAply"));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(m_List.topLevelItemCount(), 1);
    const QTreeWidgetItem* row = m_List.topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Customer"));
    EXPECT_EQ(row->text(1), QStringLiteral("1"));
    // The expected type is read from the box rather than spelled out. Apply has already put the
    // box back to index 0, but itemText(3) does not depend on the current choice.
    EXPECT_EQ(row->text(2), Type(*dialog)->itemText(3));
    EXPECT_EQ(row->text(3), QStringLiteral("true"));
    EXPECT_EQ(row->text(5), QStringLiteral("Who pays"));

    EXPECT_TRUE(Name(*dialog)->text().isEmpty());
    // The proposal is worked out anew from the list, which now holds Id 1.
    EXPECT_EQ(Id(*dialog)->text(), QStringLiteral("2"));
    EXPECT_EQ(Type(*dialog)->currentIndex(), 0);
    EXPECT_FALSE(Child<QCheckBox>(dialog.get(), "m_pCtrlMandatory")->isChecked());
    EXPECT_TRUE(description->toPlainText().isEmpty());

    // Apply has just emptied the name, so OK at this point is an attempt to write a blank form.
    EXPECT_EQ(Refused(*dialog, "m_pCtrlOk"), QStringLiteral("Name of the parameter is empty.\n"));
    TypeInto(Name(*dialog), QStringLiteral("Customer"));
    EXPECT_EQ(Refused(*dialog, "m_pCtrlAply"), QStringLiteral("Name of the parameter already exsist.\n"));
    // A refused name stays in the field; only a successful Apply clears the form.
    EXPECT_EQ(Name(*dialog)->text(), QStringLiteral("Customer"));
    Click(Button(*dialog, "m_pCtrlCancel"));
    EXPECT_FALSE(dialog->isVisible());
    // One row in total: the refused OK and Apply added nothing, and Cancel did not take back the
    // row applied earlier.
    EXPECT_EQ(m_List.topLevelItemCount(), 1);
}

TEST_F(ParameterDialog, EditingARow)
{
    AddParameterRow(&m_List, MakeParameter(QStringLiteral("Alpha"), 4));
    QTreeWidgetItem* beta = AddParameterRow(&m_List, MakeParameter(QStringLiteral("Beta"), 7, QStringLiteral("NoSuchType")));
    beta->setText(3, QStringLiteral("true"));
    beta->setText(5, QStringLiteral("Second"));

    // An unknown type shows the first one, and OK writes that.
    auto dialog = Open(true, beta);
    EXPECT_EQ(Name(*dialog)->text(), QStringLiteral("Beta"));
    EXPECT_EQ(Id(*dialog)->text(), QStringLiteral("7"));
    EXPECT_EQ(Type(*dialog)->currentIndex(), 0);
    EXPECT_TRUE(Child<QCheckBox>(dialog.get(), "m_pCtrlMandatory")->isChecked());
    // This test never set column 4; the tick comes from the row as AddParameterRow wrote it from
    // MakeParameter's values.
    EXPECT_TRUE(Child<QCheckBox>(dialog.get(), "m_pCtrlBeforeScript")->isChecked());
    EXPECT_EQ(Child<QPlainTextEdit>(dialog.get(), "m_pCtrlDescription")->toPlainText(), QStringLiteral("Second"));
    // Another row's name is refused; the row's own passes.
    TypeInto(Name(*dialog), QStringLiteral("Alpha"));
    EXPECT_EQ(Refused(*dialog, "m_pCtrlOk"), QStringLiteral("Name of the parameter already exsist.\n"));
    TypeInto(Name(*dialog), QStringLiteral("Beta"));
    Click(Button(*dialog, "m_pCtrlOk"));
    EXPECT_FALSE(dialog->isVisible());
    // The count is unchanged and beta still points to the row, so editing writes into the existing
    // item instead of replacing it.
    EXPECT_EQ(m_List.topLevelItemCount(), 2);
    EXPECT_EQ(beta->text(1), QStringLiteral("7"));
    EXPECT_EQ(beta->text(2), QStringLiteral("MvAddText"));

    // A row without an Id cannot be written.
    beta->setText(1, QString());
    // The name is still "Beta" and passes, which leaves the missing Id as the reason for the
    // refusal. A new parameter gets a proposed Id, so this case is reached through editing.
    auto noId = Open(true, beta);
    EXPECT_EQ(Refused(*noId, "m_pCtrlOk"), QStringLiteral("Id of the parameter is empty.\n"));
}

class ParameterSelection : public ::testing::Test
{
protected:
    DialogGlobalsGuard m_Globals;
    DesignCanvas m_Canvas;
};

// The rows follow the names; OK without a row does nothing.
TEST_F(ParameterSelection, ListsTheReportParametersByName)
{
    // The parameters go in before the dialog is built, in an order that matches the Ids but not
    // the names, so a list left unsorted or sorted by Id would show.
    g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("Total"), 1, QStringLiteral("int")));
    g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("Customer"), 2));
    g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("Date"), 3));
    MvFillRect* rect = m_Canvas.Add(new MvFillRect);
    m_Canvas.Select(rect);
    MvObjectAttr owner(&m_Canvas.View(), "Atrybuty raportu", true);
    MvParameterSelectDlg dialog(&owner, "References", true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("References"));
    EXPECT_EQ(dialog.size(), QSize(639, 352));
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    auto* list = Child<MvListView>(&dialog, "m_oListView");
    EXPECT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(Column(list, 0), (QStringList{"Customer", "Date", "Total"}));
    // The Ids travel with their names: Customer 2, Date 3, Total 1.
    EXPECT_EQ(Column(list, 1), (QStringList{"2", "3", "1"}));
    ExpectNoSortMark(list);
    EXPECT_TRUE(Child<QPushButton>(&dialog, "buttonOk")->isDefault());
    SaveScreenshot(&dialog, QStringLiteral("parameter-selection.png"));

    // No row has been clicked yet, so OK has nothing to choose and the dialog stays open.
    Click(Child<QPushButton>(&dialog, "buttonOk"));
    EXPECT_TRUE(dialog.isVisible());
    Click(Child<QPushButton>(&dialog, "buttonCancel"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ParameterSelection, OkWithoutOwnerDoesNothing)
{
    g_CurrentExeAttr.Parameters().push_back(MakeParameter(QStringLiteral("Total"), 1));
    MvParameterSelectDlg dialog(nullptr, "References", true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = Child<MvListView>(&dialog, "m_oListView");
    ClickRow(list, list->topLevelItem(0));
    // Makes sure the click selected the row; otherwise OK would do nothing for lack of a row, and
    // the missing owner would not be tested.
    ASSERT_EQ(list->selectedItems().size(), 1);
    Click(Child<QPushButton>(&dialog, "buttonOk"));
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
