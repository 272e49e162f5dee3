// The undo history as the designer uses it: creating, deleting with the
// Delete key, moving and colour changes undone and redone, and the sequences
// in which an object leaves the container while the selection points at it.

#include "DesignerCanvasSupport.h"

#include "MvComplex.h"
#include "MvFontAttr.h"
#include "MvText.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so the guard is constructed before a test body
// and destroyed after it. The canvas is a local of the body and is therefore gone before the
// guard's destructor runs.
class DesignUndoTest : public ::testing::Test
{
protected:
    GlobalsGuard globals;
};

// A rectangle that tells when it is deleted.
class WatchedRect : public MvFillRect
{
public:
    // The flag is written from the destructor, so the bool has to outlive the object, whoever ends
    // up owning it.
    explicit WatchedRect(bool* deleted) : m_pDeleted(deleted) { Pos.SetCoords(1000, 1000, 3000, 2000); }
    ~WatchedRect() override { *m_pDeleted = true; }

private:
    bool* m_pDeleted;
};

// Raw pointers in list order, so a comparison checks both the order and that the very same objects
// came back, not equal copies.
std::vector<MvRapObject*> ListOf(MvPaginorView& view) { return Pointers(view.Objects()->Objects()); }

// Clicks the centre of the object's canvas rectangle. The place is worked out from the object's
// present position and band, so it stays right after a move or an undo. No other object of the
// test may cover that point.
void ClickOn(MvPaginorView& view, const MvRapObject& o)
{
    CanvasMouse(view).Click(CanvasRect(view, o).center());
}

QColor LineColour(const MvRapObject& o) { return o.Color.Color.ToQColor(); }

QColor Fill(const MvRapObject& o)
{
    MvColor c;
    o.GetBgdColor(c);
    return c.Color.ToQColor();
}

}  // namespace

TEST_F(DesignUndoTest, CreateUndoRedo)
{
    auto view = MakeDesignerCanvas();
    // Stays in the list throughout, so that each comparison also shows which place the other
    // objects take beside it.
    MvRapObject* first = Create(*view, MakeRect(1000, 1000, 2000, 2000));
    MvRapObject* a = Create(*view, MakeRect(3000, 1000, 4000, 2000));
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{first, a}));
    view->Undo();
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{first}));
    // Ownership moves with the step: once the creation is undone, the record on the redo list
    // holds the object. After the redo the container holds it again and the record must not own
    // it, or it would be deleted twice.
    ASSERT_TRUE(view->UndoHistory().RedoList().back().Owns());
    view->Redo();
    // Back at the end of its band's group.
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{first, a}));
    EXPECT_FALSE(view->UndoHistory().UndoList().back().Owns());
    view->Undo();
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{first}));

    // A new step leaves the undone one redoable: it comes back too.
    MvRapObject* b = Create(*view, MakeRect(5000, 1000, 6000, 2000));
    // The redone object is appended to its band's group, not put back in its old place: b was
    // created meanwhile, so the list reads first, b, a.
    view->Redo();
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{first, b, a}));
}

TEST_F(DesignUndoTest, UndoOfAnEmptyHistoryChangesNothing)
{
    auto view = MakeDesignerCanvas();
    EXPECT_FALSE(view->UndoHistory().Undo());
    EXPECT_FALSE(view->UndoHistory().Redo());
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 2000, 2000));
    // Drops the record of the creation but leaves its object in the list. The Undo that follows
    // has no step to take back, so the object stays.
    view->ClearUndo();
    view->Undo();
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{a}));
    EXPECT_FALSE(view->HasUndo());
}

TEST_F(DesignUndoTest, DeleteKeyOnThreeSelectedObjectsAndOneUndo)
{
    auto view = MakeDesignerCanvas(1000, 1200, ToolSelectObjects);
    // Starts at 8000, well below the selection frame dragged from (500, 500) to (7000, 3000),
    // which encloses the other three. It must survive the Delete key.
    MvRapObject* kept = Create(*view, MakeRect(1000, 8000, 2000, 9000));
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 2000, 2000));
    MvRapObject* b = Create(*view, MakeRect(3000, 1000, 4000, 2000));
    MvRapObject* c = Create(*view, MakeRect(5000, 1000, 6000, 2000));
    CanvasMouse(*view).Drag(CanvasPoint(*view, QPoint(500, 500)), CanvasPoint(*view, QPoint(7000, 3000)));
    ASSERT_EQ(view->Selection().MultiSelection().size(), 3u);
    Key(*view, Qt::Key_Delete);
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{kept}));
    EXPECT_FALSE(view->Selection().HasMultiSelection());
    EXPECT_TRUE(view->Selection().Handles().empty());
    // A reference to the live list, so the positions below count from its present end. The third
    // record from the end has the last one's transaction number and the fourth, the creation of c,
    // has another: the transaction starts exactly three records back.
    const auto& records = view->UndoHistory().UndoList();
    ASSERT_GE(records.size(), 3u);
    const int transaction = records.back().transaction;
    EXPECT_EQ(std::prev(records.end(), 3)->transaction, transaction);
    EXPECT_NE(std::prev(records.end(), 4)->transaction, transaction);

    // One Undo takes back the whole transaction. The deletions ran a, b, c and are undone in
    // reverse, each object being appended to the band's group, so the original order a, b, c is
    // not restored.
    view->Undo();
    // All three back, the last deleted first.
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{kept, c, b, a}));
    view->Redo();
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{kept}));
}

TEST_F(DesignUndoTest, DeleteKeyOnOneObject)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 2000, 2000));
    ClickOn(*view, *a);
    Key(*view, Qt::Key_Delete);
    EXPECT_TRUE(ListOf(*view).empty());
    EXPECT_EQ(Current(*view), nullptr);
    // The undo function stored in a record tells which kind of step it is.
    EXPECT_EQ(view->UndoHistory().UndoList().back().doUndo, &UndoDeleteObject);
    view->Undo();
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{a}));
    // Delete without a selection does nothing.
    const size_t steps = view->UndoHistory().UndoList().size();
    // The Undo above put the object back without selecting it, so this key finds nothing to delete
    // and must not add an empty step.
    Key(*view, Qt::Key_Delete);
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps);
}

TEST_F(DesignUndoTest, MoveUndoRedoKeepsTheBand)
{
    auto view = MakeDesignerCanvas();
    // The top edge lies 100 units, 1 mm, below the start of the body, so a short drag upwards
    // carries the rectangle over the border into the header.
    MvRapObject* a = Create(*view, MakeRect(1000, 100, 3000, 1000));
    const QPoint inside = CanvasRect(*view, *a).center();
    // Up into the header.
    CanvasMouse(*view).Drag(inside, inside - QPoint(0, 30));
    ASSERT_EQ(a->Localization.value, BandHeader);
    // Read back rather than computed, since the drag is made in canvas pixels and its model
    // coordinates depend on the conversion.
    const QRect moved = a->Pos.ToQRect();
    view->Undo();
    EXPECT_EQ(a->Pos.ToQRect(), QRect(QPoint(1000, 100), QPoint(3000, 1000)));
    EXPECT_EQ(a->Localization.value, BandBody);
    view->Redo();
    EXPECT_EQ(a->Pos.ToQRect(), moved);
    EXPECT_EQ(a->Localization.value, BandHeader);
    // The handles follow the object.
    EXPECT_EQ(HandleRect(*view, 1).topLeft(), CanvasRect(*view, *a).topLeft() - QPoint(3, 3));
}

TEST_F(DesignUndoTest, ClearAfterADeletionDeletesTheRemovedObject)
{
    auto view = MakeDesignerCanvas();
    bool deleted = false;
    MvRapObject* a = Create(*view, std::make_unique<WatchedRect>(&deleted));
    ClickOn(*view, *a);
    Key(*view, Qt::Key_Delete);
    // The deletion can still be undone, so its record keeps the object alive. Clearing the history
    // destroys the record and the object with it; the pointer a must not be used from there on.
    EXPECT_FALSE(deleted);
    view->ClearUndo();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(view->HasUndo());
}

TEST_F(DesignUndoTest, AnObjectStillInTheListIsNotDeletedByClear)
{
    // Declared outside the block because the object dies with the canvas at the block's end and
    // writes the flag then.
    bool deleted = false;
    {
        auto view = MakeDesignerCanvas();
        Create(*view, std::make_unique<WatchedRect>(&deleted));
        // The record of a creation that has not been undone does not own its object, so dropping
        // the record leaves the object to the container.
        view->ClearUndo();
        EXPECT_FALSE(deleted);
    }
    // The container deletes it with the canvas.
    EXPECT_TRUE(deleted);
}

TEST_F(DesignUndoTest, ColourChangesAreStepsThatShowAtOnce)
{
    auto view = MakeDesignerCanvas();
    view->show();
    // Paint events reach the viewport only once the window is exposed; without this wait the spy
    // could miss the repaints checked below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 3000, 2000));
    ClickOn(*view, *a);
    PaintSpy paints(view->viewport());
    // Throws away what creating and selecting the object painted, so that the next Take reports
    // the colour change alone.
    paints.Take();
    const QRect shown = CanvasRect(*view, *a);

    view->Selection().SetLineColor(MvColor(QColor(200, 0, 0), false));
    EXPECT_EQ(LineColour(*a), QColor(200, 0, 0));
    EXPECT_EQ(view->UndoHistory().UndoList().back().doUndo, &UndoSwapLineColor);
    EXPECT_TRUE(paints.Take().contains(shown));
    view->Undo();
    EXPECT_EQ(LineColour(*a), QColor(0, 0, 0));
    EXPECT_TRUE(paints.Take().contains(shown));
    view->Redo();
    EXPECT_EQ(LineColour(*a), QColor(200, 0, 0));

    view->Selection().SetBackgroundColor(MvColor(QColor(0, 150, 0), false));
    EXPECT_EQ(Fill(*a), QColor(0, 150, 0));
    // Takes back the background alone. The line colour belongs to an earlier step and has to stay
    // red.
    view->Undo();
    EXPECT_EQ(Fill(*a), QColor(255, 255, 255));
    EXPECT_EQ(LineColour(*a), QColor(200, 0, 0));

    // A text ignores the line colour, yet the change is a step.
    auto text = std::make_unique<MvText>();
    text->Pos.SetCoords(5000, 1000, 9000, 2000);
    MvRapObject* t = Create(*view, std::move(text));
    ClickOn(*view, *t);
    ASSERT_EQ(Current(*view), t);
    const QColor before = LineColour(*t);
    // Three records at this point: the creation of the rectangle, its line colour and the creation
    // of the text. The background's record left this list when it was undone.
    const size_t steps = view->UndoHistory().UndoList().size();
    view->Selection().SetLineColor(MvColor(QColor(0, 0, 200), false));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps + 1);
    EXPECT_EQ(LineColour(*t), before);
    // Takes the text's colour step off again, which brings the count back to the value the last
    // check expects.
    view->Undo();
    EXPECT_EQ(LineColour(*t), before);

    // Without a selection nothing is recorded.
    view->DeselectAll();
    view->Selection().SetLineColor(MvColor(QColor(0, 0, 200), false));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps);
}

// The sequences below take objects out of the container while the selection
// still designates them; under the sanitizers they show any stale position.

TEST_F(DesignUndoTest, UndoOfTheCreationOfTheSelectedObject)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 3000, 2000));
    ClickOn(*view, *a);
    // Both points are taken while the object is selected: after the Undo it has no handles, and
    // HandlePoint would return the centre of a null rectangle.
    const QPoint where = CanvasRect(*view, *a).center();
    const QPoint corner = HandlePoint(*view, 4);
    // Selecting by a click records no step, so this Undo reaches the creation itself.
    view->Undo();
    EXPECT_EQ(Current(*view), nullptr);
    EXPECT_TRUE(view->Selection().Handles().empty());
    CanvasMouse mouse(*view);
    // From here each way of reaching the selected object is tried in turn: finding a handle under
    // the mouse, dragging, moving by an arrow key, deleting and painting. All of them run while
    // the object is out of the list.
    mouse.Hover(corner);
    EXPECT_EQ(view->Selection().ActiveHandle(), HandleNone);
    mouse.Drag(where, where + QPoint(20, 20));
    Key(*view, Qt::Key_Right);
    Key(*view, Qt::Key_Delete);
    view->viewport()->grab();
    // The object returns to the list but is not selected again.
    view->Redo();
    EXPECT_EQ(ListOf(*view), (std::vector<MvRapObject*>{a}));
    EXPECT_EQ(Current(*view), nullptr);
}

TEST_F(DesignUndoTest, RedoOfAGroupDeleteForgetsAnObjectClickedSince)
{
    auto view = MakeDesignerCanvas(1000, 1200, ToolSelectObjects);
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 2000, 2000));
    Create(*view, MakeRect(3000, 1000, 4000, 2000));
    CanvasMouse mouse(*view);
    mouse.Drag(CanvasPoint(*view, QPoint(500, 500)), CanvasPoint(*view, QPoint(5000, 3000)));
    Key(*view, Qt::Key_Delete);
    view->Undo();
    // Between the group's deletion and its redo the selection changes kind: the deletion was made
    // on a multi-selection, and now one of the same objects is the single selection. The redo has
    // to clear that one as well.
    view->SetToolMode(ToolSelectObject);
    ClickOn(*view, *a);
    ASSERT_EQ(Current(*view), a);
    view->Redo();
    EXPECT_FALSE(view->Selection().HasSingleSelection());
    EXPECT_TRUE(view->Selection().Handles().empty());
    EXPECT_TRUE(ListOf(*view).empty());
    // With nothing selected and the list empty, keys, mouse and painting must not reach the
    // removed objects.
    Key(*view, Qt::Key_Right);
    Key(*view, Qt::Key_Delete);
    mouse.Hover(QPoint(200, 200));
    view->viewport()->grab();
}

TEST_F(DesignUndoTest, AnObjectLeavingAlsoLeavesAMultiSelectionBesideTheCurrentOne)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 2000, 2000));
    MvRapObject* c = Create(*view, MakeRect(5000, 1000, 6000, 2000));
    // Created last although it stands between the other two, so that a single Undo removes this
    // object and no other.
    MvRapObject* b = Create(*view, MakeRect(3000, 1000, 4000, 2000));
    // As after a paste: a multi-selection, and a click that selects one object.
    MvSelectionManager& s = view->Selection();
    // The selection holds positions in the container's list, not pointers to objects. A position
    // left behind after its object has gone would be invalid, so removal from the list has to
    // reach the multi-selection too.
    for (auto it = view->Objects()->Begin(); it != view->Objects()->End(); ++it)
        if (it->get() != c)
            s.AddToSelection(it);
    ClickOn(*view, *c);
    ASSERT_EQ(Current(*view), c);
    ASSERT_EQ(s.MultiSelection().size(), 2u);
    // b leaves while c is current: the multi-selection lets it go.
    view->Undo();
    EXPECT_EQ(Current(*view), c);
    ASSERT_EQ(s.MultiSelection().size(), 1u);
    EXPECT_EQ(s.MultiSelection().front().object->get(), a);
    for (const MvSelectionHandle& h : s.Handles())
        EXPECT_NE(h.object->get(), b);
    view->viewport()->grab();
}

TEST_F(DesignUndoTest, ATextCursorLeftInAnotherTextForgetsItWhenItLeaves)
{
    auto view = MakeDesignerCanvas();
    auto text = std::make_unique<MvText>();
    text->Pos.SetCoords(1000, 1000, 6000, 2000);
    auto at = text->Atoms.end();
    // The words go in before the text is handed to the canvas, at the end of a list of atoms that
    // is still empty.
    ASSERT_TRUE(text->InsertText(at, QStringLiteral("Dear customer"), MvFontAttr(), view->Objects()));
    // Created before the text, so that the text's creation is the last step and the first to be
    // undone.
    MvRapObject* r = Create(*view, MakeRect(1000, 3000, 3000, 4000));
    MvRapObject* t = Create(*view, std::move(text));
    // Clicking the text puts the text cursor into it; clicking the
    // rectangle selects that and leaves the cursor where it was.
    ClickOn(*view, *t);
    ASSERT_TRUE(view->Selection().TextCursor().IsActive());
    ClickOn(*view, *r);
    ASSERT_EQ(Current(*view), r);
    // The text's creation undone takes it out while the rectangle stays selected.
    view->Undo();
    EXPECT_EQ(Current(*view), r);
    EXPECT_FALSE(view->Selection().TextCursor().IsActive());
}

TEST_F(DesignUndoTest, ADeletedContainerComesBackWithItsMembers)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* container = Create(*view, MakeRows(1000, 1000, 8000, 5000));
    // The parent name is not set here: creating a rectangle that lies inside the container gives
    // it the name "Rows". The container must therefore exist first.
    MvRapObject* member = Create(*view, MakeRect(2000, 2000, 3000, 3000));
    ASSERT_EQ(member->ComplexParent.value, QStringLiteral("Rows"));
    // The point (7000, 4500) is inside the container but outside the member, which ends at (3000,
    // 3000), so the click selects the container.
    CanvasMouse(*view).Click(CanvasPoint(*view, QPoint(7000, 4500)));
    ASSERT_EQ(Current(*view), container);
    Key(*view, Qt::Key_Delete);
    EXPECT_EQ(member->ComplexParent.value, QStringLiteral(""));
    view->Undo();
    EXPECT_EQ(member->ComplexParent.value, QStringLiteral("Rows"));
    // The second round starts from a link restored by an undo, not from the one made at creation,
    // so the records must still know the member after having been used.
    view->Redo();
    EXPECT_EQ(member->ComplexParent.value, QStringLiteral(""));
    view->Undo();
    EXPECT_EQ(member->ComplexParent.value, QStringLiteral("Rows"));
}

TEST_F(DesignUndoTest, ACreationInNoBandStaysWithItsRecord)
{
    auto view = MakeDesignerCanvas();
    bool deleted = false;
    auto stray = std::make_unique<WatchedRect>(&deleted);
    // A value that stands for no band, so the container has no group to put the object in and the
    // insertion fails.
    stray->Localization.value = 7;
    // The step fails, yet the object has already been handed over: it is neither in the list nor
    // deleted. The record keeps it until the history is cleared.
    EXPECT_FALSE(view->AddUndo(UndoInsertObject, UndoFreeObject, std::move(stray)));
    EXPECT_TRUE(ListOf(*view).empty());
    EXPECT_FALSE(deleted);
    view->ClearUndo();
    EXPECT_TRUE(deleted);
}

// A container dragged into the header takes its members there; Undo takes
// them back to the body, and the list stays grouped by band.
TEST_F(DesignUndoTest, AContainerMovedIntoAnotherBandTakesItsMembers)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* container = Create(*view, MakeRows(1000, 1000, 8000, 3000));
    MvRapObject* member = Create(*view, MakeRect(2000, 1500, 3000, 2500));
    ASSERT_EQ(member->ComplexParent.value, QStringLiteral("Rows"));
    // Left, top, right, bottom and band. The size stays 7000 by 2000 while the top goes from 1000
    // to 100, so the member must rise by the same 900: its top from 1500 to 600 and its bottom
    // from 2500 to 1600.
    MvGeometryRecord inHeader{1000, 100, 8000, 2100, BandHeader};
    // Carries the step out as well as recording it: the new geometry is in place when the call
    // returns.
    ASSERT_TRUE(view->AddUndoWithData(UndoSwapPosition, UndoFreeObject, container, inHeader));
    EXPECT_EQ(container->Localization.value, BandHeader);
    EXPECT_EQ(member->Localization.value, BandHeader);
    // Same place within the container as before.
    EXPECT_EQ(member->Pos.ToQRect(), QRect(QPoint(2000, 600), QPoint(3000, 1600)));
    auto header = view->Objects()->BandBegin(BandHeader);
    auto headerEnd = view->Objects()->BandEnd(BandHeader);
    EXPECT_EQ(std::distance(header, headerEnd), 2);
    view->Undo();
    EXPECT_EQ(member->Localization.value, BandBody);
    EXPECT_EQ(member->Pos.ToQRect(), QRect(QPoint(2000, 1500), QPoint(3000, 2500)));
    // An empty range: neither the container nor its member is left in the header's group.
    EXPECT_EQ(view->Objects()->BandBegin(BandHeader), view->Objects()->BandEnd(BandHeader));
}

// Members before and after their container and other objects between them:
// the move into another band and its undo and redo put each one back where
// it stood.
TEST_F(DesignUndoTest, AContainerMovedIntoAnotherBandAndBackKeepsEveryPlace)
{
    auto view = MakeDesignerCanvas();
    // Fills the list directly, without undo records, and sets the parent by hand. That allows a
    // member to stand before its container, which creating it through the canvas would not link.
    auto add = [&](std::unique_ptr<MvRapObject> object, const QString& parent) {
        MvRapObject* raw = object.get();
        raw->Localization.value = BandHeader;
        raw->ComplexParent.value = parent;
        view->Objects()->AddToBand(std::move(object));
        return raw;
    };
    MvRapObject* x = add(MakeRect(6000, 100, 7000, 900, BandHeader), QString());
    MvRapObject* m1 = add(MakeRect(1200, 200, 2000, 800, BandHeader), QStringLiteral("Rows"));
    auto rows = MakeRows(1000, 100, 5000, 1000);
    MvRapObject* container = add(std::move(rows), QString());
    MvRapObject* y = add(MakeRect(8000, 100, 9000, 900, BandHeader), QString());
    MvRapObject* m2 = add(MakeRect(3000, 200, 4000, 800, BandHeader), QStringLiteral("Rows"));
    MvRapObject* b = Create(*view, MakeRect(1000, 5000, 2000, 6000));
    // The list is grouped by band, header before body, so b comes last although it was created
    // through the history.
    const std::vector<MvRapObject*> before{x, m1, container, y, m2, b};
    ASSERT_EQ(ListOf(*view), before);

    ASSERT_TRUE(view->AddUndoWithData(UndoSwapPosition, UndoFreeObject, container,
                                      MvGeometryRecord{1000, 2000, 5000, 2900, BandBody}));
    // The header keeps x and y in their order. In the body the container is appended behind b and
    // its members follow it in their old order, so m1, which stood before the container, now
    // stands after it. Undo cannot derive the old places from this list; they have to be
    // remembered.
    const std::vector<MvRapObject*> moved{x, y, b, container, m1, m2};
    EXPECT_EQ(ListOf(*view), moved);
    EXPECT_EQ(m2->Localization.value, BandBody);
    // The second round undoes a move made by Redo, which must have noted the old places just as
    // the first move did.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        view->Undo();
        EXPECT_EQ(ListOf(*view), before);
        EXPECT_EQ(m1->Localization.value, BandHeader);
        EXPECT_EQ(m1->ComplexParent.value, QStringLiteral("Rows"));
        view->Redo();
        EXPECT_EQ(ListOf(*view), moved);
    }
}
