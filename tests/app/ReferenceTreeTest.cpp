// The References page: the object tree made from the object's listing, and
// binding its members to report parameters.

#include "DialogTestSupport.h"
#include "MvAppImages.h"
#include "MvListView.h"
#include "MvObjectAttr.h"
#include "MvParameterDlg.h"
#include "MvReferenceView.h"
#include "MvShapes.h"
#include "MvText.h"
#include "MvXMLObjHandler.h"

#include <QPushButton>

#include <algorithm>
#include <tuple>

namespace {

MvMemberItem* Row(QTreeWidgetItem* parent, const QString& name) { return ChildRow<MvMemberItem>(parent, name); }

// Names of the direct children in the order shown; deeper levels are not visited.
QStringList Children(QTreeWidgetItem* parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(0);
    return names;
}

// These tests open the object dialog on a selected object, walk its tree by row name with Row, and
// bind the picked row either through the popup and the selection dialog or by calling SetReference
// directly. The outcome is read twice: in the row's columns and in the report object itself, where
// GetRef() gives the parameter's Id or -1 for none. Two parameters are ready for binding, Customer
// (Id 5, string) and Count (Id 6, int), so there is a matching and a mismatching type for both
// kinds of member.
class ReferenceTree : public ::testing::Test
{
protected:
    ReferenceTree()
    {
        for (auto [name, id, type] : {std::tuple{"Customer", 5, "string"}, std::tuple{"Count", 6, "int"}})
            g_CurrentExeAttr.Parameters().push_back(MakeParameter(QLatin1String(name), id, QLatin1String(type),
                                                                  QStringLiteral("About %1").arg(QLatin1String(name))));
        m_pRect = m_Canvas.Add(new MvFillRect);
        // Four different numbers, so a row showing the wrong edge would be noticed.
        m_pRect->Pos.SetCoords(100, 200, 1100, 700);
    }

    std::unique_ptr<MvObjectAttr> Open(MvRapObject* object)
    {
        // The selection comes first because the dialog is given the view and not the object; what
        // it lists is found through the view.
        m_Canvas.Select(object);
        auto dialog = std::make_unique<MvObjectAttr>(&m_Canvas.View(), "Atrybuty raportu", true);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The page has to be in front before the tests click on its rows.
        ShowTab(Child<QTabWidget>(dialog.get(), "m_pCtrlTabWidget"), QStringLiteral("References"));
        return dialog;
    }
    static MvMemberItem* Top(MvObjectAttr& dialog)
    {
        // The cast relies on the tree being filled with MvMemberItem rows. An empty tree gives
        // null, so use this only where the object is listed.
        return static_cast<MvMemberItem*>(dialog.ReferenceView()->topLevelItem(0));
    }
    // Shows the row and makes it the selected one, by clicking it.
    static void Pick(MvObjectAttr& dialog, QTreeWidgetItem* row)
    {
        ClickRow(dialog.ReferenceView(), row);
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // carries on.
        ASSERT_EQ(dialog.ReferenceView()->selectedItems().value(0), row);
    }
    static QMenu* Popup(MvObjectAttr& dialog) { return dialog.findChild<QMenu*>(); }
    static QAction* Entry(MvObjectAttr& dialog, const char* text)
    {
        for (QAction* action : Popup(dialog)->actions())
            if (action->text() == QLatin1String(text))
                return action;
        return nullptr;
    }
    // Binds the picked row through "Edit reference" and the selection dialog:
    // chooses the parameter there and presses OK. Returns the message shown,
    // empty when there was none; a refused binding is then cancelled.
    QString BindThroughSelection(MvObjectAttr& dialog, const QString& parameter)
    {
        QString message;
        // Set up before the popup is used, since the selection dialog is modal. Returning false
        // for another kind of window leaves that window unhandled; the work below is done only on
        // the selection dialog.
        MvModalAnswer select(
            [&](QWidget* box) {
                auto* selection = qobject_cast<MvParameterSelectDlg*>(box);
                if (!selection)
                    return false;
                auto* list = Child<MvListView>(box, "m_oListView");
                ClickRow(list, list->findItems(parameter, Qt::MatchExactly).value(0));
                {
                    // A second answerer, nested in the first, waits for a refusal message that may
                    // or may not come. Its scope ends with the inner block, before the outer
                    // handler reports that it is done.
                    MvModalAnswer refusal(MvModalAnswer::Press(QMessageBox::Ok), {&dialog, box}, 300);
                    Click(Child<QPushButton>(box, "buttonOk"));
                    // False after the wait means that no message appeared: the binding was
                    // accepted, message stays empty and nothing more is pressed.
                    if (refusal.Wait(300)) {
                        message = refusal.Text();
                        EXPECT_EQ(refusal.Caption(), QStringLiteral("Paginor"));
                        EXPECT_TRUE(box->isVisible());
                        // A refusal leaves the selection dialog open, so it has to be closed here
                        // before the popup command can finish.
                        Click(Child<QPushButton>(box, "buttonCancel"));
                    }
                }
                return true;
            },
            {&dialog});
        // The popup is opened over the selected row, so Pick must have run before; with no
        // selection this would be null.
        QTreeWidgetItem* row = dialog.ReferenceView()->selectedItems().value(0);
        ChooseFromPopup(dialog.ReferenceView(), dialog.ReferenceView()->visualItemRect(row).center(),
                        QStringLiteral("Edit reference"));
        EXPECT_TRUE(select.Wait());
        EXPECT_EQ(select.Caption(), QStringLiteral("References"));
        return message;
    }

    // Being the first member, the guard is in place before the constructor body adds the
    // parameters to the global report.
    DialogGlobalsGuard m_Globals;
    DesignCanvas m_Canvas;
    MvFillRect* m_pRect = nullptr;
};

TEST_F(ReferenceTree, RowsOfARectangle)
{
    auto dialog = Open(m_pRect);
    MvReferenceView* view = dialog->ReferenceView();
    EXPECT_EQ(view->objectName(), QStringLiteral("m_pCtrlListViewReferences"));
    EXPECT_EQ(view->font().family(), QStringLiteral("Arial"));
    const QStringList headers{"Objects tree", "Type", "Reference", "Ref. type", "Description"};
    const int widths[] = {250, 80, 100, 80, 100};
    ASSERT_EQ(view->columnCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view->headerItem()->text(i), headers[i]);
        EXPECT_EQ(view->columnWidth(i), widths[i]);
    }
    ASSERT_EQ(view->topLevelItemCount(), 1);
    MvMemberItem* top = Top(*dialog);
    EXPECT_EQ(top->text(0), QStringLiteral("obj"));
    EXPECT_EQ(top->text(1), QStringLiteral("MvFillRect"));
    EXPECT_EQ(top->MemberObject(), m_pRect);

    // Each level in the order of the names.
    const QStringList members = Children(top);
    QStringList sorted = members;
    // QString compares by character code, so upper case sorts before lower case; the tree has to
    // follow that same order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(members, sorted);
    ExpectNoSortMark(view);
    for (const char* name : {"IsVisible", "Pos", "Color", "BgdColor", "ComplexName", "Thickness"})
        EXPECT_TRUE(members.contains(QLatin1String(name))) << name;

    MvMemberItem* visible = Row(top, QStringLiteral("IsVisible"));
    EXPECT_EQ(visible->text(1), QStringLiteral("boolean"));
    // Compares addresses: the row stands for the member inside the rectangle itself, so a binding
    // made on the row reaches the report and not a copy.
    EXPECT_EQ(visible->MemberObject(), &m_pRect->IsVisible);
    MvMemberItem* value = Row(visible, QStringLiteral("Value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(1), QStringLiteral("true"));
    // A value row is a leaf that shows text and stands for no object, which is why it cannot be
    // bound.
    EXPECT_EQ(value->MemberObject(), nullptr);
    EXPECT_FALSE(value->IsExpandable());

    MvMemberItem* pos = Row(top, QStringLiteral("Pos"));
    EXPECT_EQ(pos->text(1), QStringLiteral("MvRect"));
    // The edges come in name order too, not in the order SetCoords takes them.
    EXPECT_EQ(Children(pos), (QStringList{"b", "l", "r", "t"}));
    EXPECT_EQ(Row(pos, QStringLiteral("l"))->text(1), QStringLiteral("int"));
    EXPECT_EQ(Row(pos, QStringLiteral("l"))->MemberObject(), &m_pRect->Pos.l);
    EXPECT_EQ(Row(Row(pos, QStringLiteral("r")), QStringLiteral("Value"))->text(1), QStringLiteral("1100"));
    EXPECT_EQ(Row(top, QStringLiteral("Color"))->text(1), QStringLiteral("MvColor"));
    // The outer Color row is the MvColor member of the rectangle, the inner one a member of the
    // same name inside it, hence the double lookup.
    EXPECT_EQ(Row(Row(top, QStringLiteral("Color")), QStringLiteral("Color"))->MemberObject(), &m_pRect->Color.Color);

    // Type rows are closed folders that open; value rows carry the value icon.
    EXPECT_EQ(top->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    const QImage closed = MvAppImages::ReferenceClosedImage().toImage();
    const QImage open = MvAppImages::ReferenceOpenImage().toImage();
    // QImage equality also compares the pixel format, so the expected images are converted to the
    // format of the icon's image before comparing.
    auto icon = [](QTreeWidgetItem* row) { return row->icon(0).pixmap(18, 18).toImage(); };
    EXPECT_EQ(icon(pos), closed.convertToFormat(icon(pos).format()));
    pos->setExpanded(true);
    // Same row, other icon: the picture follows the expanded state.
    EXPECT_EQ(icon(pos), open.convertToFormat(icon(pos).format()));
    EXPECT_EQ(icon(value), MvAppImages::ReferenceValueImage().toImage().convertToFormat(icon(value).format()));
    for (QTreeWidgetItem* row : {static_cast<QTreeWidgetItem*>(top), static_cast<QTreeWidgetItem*>(visible)})
        row->setExpanded(true);
    SaveScreenshot(dialog.get(), QStringLiteral("reference-tree-rectangle.png"));
}

// A parameter of another type is refused; one of the row's type is bound at
// once, shown in the row and marks the report modified. Cancel keeps it.
TEST_F(ReferenceTree, BindingThroughTheParameterSelection)
{
    auto dialog = Open(m_pRect);
    MvMemberItem* left = Row(Row(Top(*dialog), QStringLiteral("Pos")), QStringLiteral("l"));
    Pick(*dialog, left);
    EXPECT_EQ(BindThroughSelection(*dialog, QStringLiteral("Customer")), QStringLiteral("Incorrect type of the parameter."));
    // The left edge is an int and Customer a string, so the refusal must leave both the member and
    // the modified flag untouched.
    EXPECT_EQ(m_pRect->Pos.l.GetRef(), -1);
    EXPECT_FALSE(g_Modified);

    MvMemberItem* name = Row(Top(*dialog), QStringLiteral("ComplexName"));
    Pick(*dialog, name);
    EXPECT_EQ(BindThroughSelection(*dialog, QStringLiteral("Customer")), QString());
    EXPECT_EQ(m_pRect->ComplexName.GetRef(), 5);
    EXPECT_EQ(name->text(2), QStringLiteral("Customer"));
    EXPECT_EQ(name->text(3), QStringLiteral("string"));
    EXPECT_EQ(name->text(4), QStringLiteral("About Customer"));
    EXPECT_TRUE(g_Modified);

    // left was found before the other row was bound and is still used here: binding updates rows
    // in place and does not rebuild the tree. Count is an int, so the row refused before now
    // accepts.
    Pick(*dialog, left);
    EXPECT_EQ(BindThroughSelection(*dialog, QStringLiteral("Count")), QString());
    EXPECT_EQ(m_pRect->Pos.l.GetRef(), 6);
    SaveScreenshot(dialog.get(), QStringLiteral("reference-tree-bound.png"));

    Click(Child<QPushButton>(dialog.get(), "mPCtrlButtonCancel"));
    EXPECT_EQ(m_pRect->ComplexName.GetRef(), 5);
    EXPECT_EQ(m_pRect->Pos.l.GetRef(), 6);
}

// The next opening lists the binding as a "Ref" row, which stands for no
// object of the report and cannot be bound.
TEST_F(ReferenceTree, BoundMemberShowsItsRefRowOnTheNextOpening)
{
    // Bound directly on the object and before opening, so that the listing the tree is made from
    // already contains the reference.
    m_pRect->Pos.t.SetRef(6);
    auto dialog = Open(m_pRect);
    // top is the row of the rectangle's top edge here, not the root of the tree.
    MvMemberItem* top = Row(Row(Top(*dialog), QStringLiteral("Pos")), QStringLiteral("t"));
    // The member holds Id 6; the row shows the name of the parameter with that Id, while the value
    // under "Ref" stays the bare number.
    EXPECT_EQ(top->text(2), QStringLiteral("Count"));
    MvMemberItem* ref = Row(top, QStringLiteral("Ref"));
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->text(1), QStringLiteral("int"));
    EXPECT_EQ(Row(ref, QStringLiteral("Value"))->text(1), QStringLiteral("6"));
    EXPECT_EQ(ref->MemberObject(), nullptr);
    EXPECT_TRUE(ref->text(2).isEmpty());

    Pick(*dialog, ref);
    MvModalAnswer none(MvModalAnswer::Press(QMessageBox::Ok), {dialog.get()}, 200);
    // Parameter 6 exists and its type matches the row's, so the row itself is the reason for the
    // refusal. It comes back as false without a message, unlike a wrong type.
    EXPECT_FALSE(dialog->SetReference(6, QStringLiteral("int")));
    EXPECT_FALSE(none.Wait(200));
    EXPECT_FALSE(none.Seen());
    EXPECT_FALSE(Entry(*dialog, "Remove reference")->isEnabled());
}

TEST_F(ReferenceTree, PopupEntriesFollowTheCurrentRow)
{
    auto dialog = Open(m_pRect);
    QAction* edit = Entry(*dialog, "Edit reference");
    QAction* remove = Entry(*dialog, "Remove reference");
    ASSERT_TRUE(edit && remove);
    EXPECT_EQ(edit->data().toInt(), 1);
    EXPECT_EQ(remove->data().toInt(), 2);
    // Before a row has been picked, both entries are enabled; the states below come from changes
    // of the current row.
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    MvMemberItem* thickness = Row(Top(*dialog), QStringLiteral("Thickness"));
    Pick(*dialog, thickness);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    Pick(*dialog, Row(thickness, QStringLiteral("Value")));
    // A value row stands for no object, so neither entry applies.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    // Bound in this dialog: Remove comes on when the current row changes again.
    Pick(*dialog, thickness);
    EXPECT_TRUE(dialog->SetReference(6, QStringLiteral("int")));
    EXPECT_FALSE(remove->isEnabled());
    // The detour over PenStyle is needed because picking the row that is already current would not
    // change the current row, and the entry would keep its old state.
    Pick(*dialog, Row(Top(*dialog), QStringLiteral("PenStyle")));
    Pick(*dialog, thickness);
    EXPECT_TRUE(remove->isEnabled());

    // Cleared after the binding above, so the flag checked at the end can only come from the
    // removal.
    g_Modified = false;
    ChooseFromPopup(dialog->ReferenceView(), dialog->ReferenceView()->visualItemRect(thickness).center(),
                    QStringLiteral("Remove reference"));
    EXPECT_EQ(m_pRect->Thickness.GetRef(), -1);
    EXPECT_TRUE(thickness->text(2).isEmpty());
    EXPECT_TRUE(g_Modified);
}

TEST_F(ReferenceTree, TextsListTheAtomBeingEdited)
{
    MvFontAttr font;
    // FindOrAddFont returns an iterator; &* turns it into the plain pointer that AppendRun takes.
    MvFontAttr* entry = &*m_Canvas.Objects().FindOrAddFont(font, nullptr);
    auto* text = m_Canvas.Add(new MvText);
    text->AppendRun(QStringLiteral("Dear customer"), entry, &m_Canvas.Objects(), -1);

    auto idle = Open(text);
    // A text that is not being edited has no current atom, so its tree is empty.
    EXPECT_EQ(idle->ReferenceView()->topLevelItemCount(), 0);
    idle->close();

    MvTextCursor& cursor = m_Canvas.View().Selection().TextCursor();
    cursor.Start(m_Canvas.Find(text), BandBody);
    // The single run has become two atoms, split before the space; the cursor is put in the
    // second, " customer". This must happen before the dialog opens, because the tree lists the
    // atom the cursor is in.
    cursor.SetAtom(std::next(text->Atoms.begin()), 2);
    auto editing = Open(text);
    MvMemberItem* textRow = Row(Top(*editing), QStringLiteral("Text"));
    ASSERT_NE(textRow, nullptr);
    EXPECT_EQ(textRow->text(1), QStringLiteral("MvTxtAtom"));
    EXPECT_EQ(textRow->MemberObject(), &text->Atoms.back());
    MvMemberItem* words = Row(textRow, QStringLiteral("Text"));
    EXPECT_EQ(Row(words, QStringLiteral("Value"))->text(1), QStringLiteral(" customer"));
    EXPECT_EQ(words->MemberObject(), &text->Atoms.back().Text);
    // The font index is written for the listing only: nothing to bind.
    EXPECT_EQ(Row(textRow, QStringLiteral("FontAttrRef"))->MemberObject(), nullptr);
    // Listing the atom does not move where the text is drawn from.
    EXPECT_EQ(text->ResumeAtom(), text->Atoms.begin());

    Pick(*editing, words);
    EXPECT_TRUE(editing->SetReference(5, QStringLiteral("string")));
    EXPECT_EQ(text->Atoms.back().Text.GetRef(), 5);
    // The binding went to the edited atom alone; the first one, "Dear", has none.
    EXPECT_EQ(text->Atoms.front().Text.GetRef(), -1);
}

// A listing's address text binds only what the listing recorded; character
// data outside every element ends the parse and keeps the rows made.
TEST(ReferenceListing, TextsNameOnlyRecordedObjects)
{
    // A plain TEST has no fixture to prepare the type registry, so it is done here before the
    // handler runs.
    DialogGlobalsGuard::InitTypeRegistryOnce();
    MvReferenceView view;
    MvInt recorded;
    // One address is known to the listing. Of the three in the text below, 0x1000 leads to
    // recorded, while 0x2000 and 0xdeadbeef are looked up, not found, and give null instead of
    // being used as pointers.
    const MvListedObjects listed{{QStringLiteral("0x1000"), &recorded}};
    MvXMLObjHandler handler(&view, listed);
    EXPECT_FALSE(handler.Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<MvRect><MvPointer>0x2000</MvPointer>"
                               "<l><int><MvPointer>0x1000</MvPointer>5</int></l>"
                               "<r><int><MvPointer>0xdeadbeef</MvPointer>9</int></r></MvRect>stray"));
    ASSERT_EQ(view.topLevelItemCount(), 1);
    auto* top = static_cast<MvMemberItem*>(view.topLevelItem(0));
    EXPECT_EQ(top->MemberObject(), nullptr);
    EXPECT_EQ(Row(top, QStringLiteral("l"))->MemberObject(), &recorded);
    EXPECT_EQ(Row(top, QStringLiteral("r"))->MemberObject(), nullptr);
    // An unknown address costs the row its object but not its value: the 9 is still shown.
    EXPECT_EQ(Row(Row(top, QStringLiteral("r")), QStringLiteral("Value"))->text(1), QStringLiteral("9"));
}

}  // namespace
