// Moving and resizing on the designer's canvas by real drags and keys: the
// grid snap, the bands, one object and a multi-selection, and the resize
// that only its own left release ends.

#include "DesignerCanvasSupport.h"

#include "MvComplex.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class DesignMoveResizeTest : public ::testing::Test
{
protected:
    GlobalsGuard globals;
};


QRect Model(int l, int t, int r, int b)
{
    QRect q;
    q.setCoords(l, t, r, b);
    return q;
}

// The nearest grid step of a non-negative value, halves rounding up.
int Nearest(int v, int step = 50) { return (v + step / 2) / step * step; }

// A body column whose model x lies in [lo, hi).
int BodyColumnFor(MvPaginorView& view, int lo, int hi)
{
    MvPageContext& g = view.PageGeometry();
    for (int x = g.GetBodyRect().left(); x <= g.GetBodyRect().right(); ++x) {
        int model = 0;
        g.DeviceXToModel(x, model, BandBody);
        if (model >= lo && model < hi)
            return x;
    }
    return -1;
}

// A canvas whose scale was taken at zoom 2 and that is shown at zoom 1: one
// canvas pixel is about 13 model units, less than half a grid step.
std::unique_ptr<MvPaginorView> MakeFineCanvas()
{
    g_Zoom = 2.0f;
    auto view = MakeDesignerCanvas(1000, 1200);
    g_Zoom = 1.0f;
    view->ZoomChanged();
    view->viewport()->grab();
    return view;
}

// Selects the object with a click at its centre.
void ClickOn(MvPaginorView& view, const MvRapObject& o)
{
    CanvasMouse(view).Click(CanvasRect(view, o).center());
}

// Drags handle `kind` of the selected object so that its edge lands on a
// canvas column or row: dx and dy are added to the grab point.
void DragHandle(MvPaginorView& view, int kind, int dx, int dy)
{
    const QPoint grab = HandlePoint(view, kind);
    CanvasMouse(view).Drag(grab, grab + QPoint(dx, dy));
}

}  // namespace

TEST_F(DesignMoveResizeTest, HandleEightSnapsTheRightEdgeAndKeepsOneStep)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(100, 100, 600, 300));
    ClickOn(*view, *o);
    const int R = CanvasRect(*view, *o).right();
    struct Case
    {
        int lo;  // the dragged edge lands on a column whose model x lies in [lo, hi)
        int hi;
        int right;
    };
    const Case cases[] = {
        {625, 650, 650},
        {650, 675, 650},
        {575, 600, 600},
        // Onto the left edge: pushed out to one grid step from it.
        {100, 125, 150},
    };
    for (const Case& c : cases) {
        const int column = BodyColumnFor(*view, c.lo, c.hi);
        ASSERT_GE(column, 0) << c.lo;
        const size_t steps = view->UndoHistory().UndoList().size();
        DragHandle(*view, 8, column - R, 0);
        EXPECT_EQ(PosOf(*o), Model(100, 100, c.right, 300)) << c.lo;
        EXPECT_EQ(o->Localization.value, BandBody);
        EXPECT_EQ(view->UndoHistory().UndoList().size(), steps + 1);
        view->Undo();
        ASSERT_EQ(PosOf(*o), Model(100, 100, 600, 300));
    }
}

TEST_F(DesignMoveResizeTest, AnEdgeDraggedAcrossTheOppositeOneMirrorsTheObject)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(1000, 100, 1500, 300));
    ClickOn(*view, *o);
    const QRect px = CanvasRect(*view, *o);
    // The left edge past the right one: the old right edge becomes the left.
    DragHandle(*view, 7, BodyColumnFor(*view, 1880, 1905) - px.left(), 0);
    EXPECT_EQ(PosOf(*o), Model(1500, 100, 1900, 300));
    view->Undo();
    // The right edge past the left one: the old left edge becomes the right.
    DragHandle(*view, 8, BodyColumnFor(*view, 690, 715) - px.right(), 0);
    EXPECT_EQ(PosOf(*o), Model(700, 100, 1000, 300));
    view->Undo();
    // The bottom edge above the top one (the body's first row is the
    // header's, so the row below it).
    const int row = view->PageGeometry().GetBodyRect().top() + 1;
    int model = 0;
    view->PageGeometry().DeviceYToModel(row, model, BandBody);
    ASSERT_LT(model, 50);
    DragHandle(*view, 6, 0, row - px.bottom());
    EXPECT_EQ(PosOf(*o), Model(1000, 50, 1500, 100));
}

TEST_F(DesignMoveResizeTest, ANarrowObjectNudgedByLessThanHalfAStepSpansOneStep)
{
    auto view = MakeFineCanvas();
    MvRapObject* o = Create(*view, MakeRect(0, 1000, 30, 2000));
    ClickOn(*view, *o);
    ASSERT_EQ(Current(*view), o);
    int model = 0;
    view->PageGeometry().DeviceXToModel(CanvasRect(*view, *o).left() + 1, model, BandBody);
    ASSERT_LT(model, 25);
    DragHandle(*view, 7, 1, 0);
    EXPECT_EQ(PosOf(*o), Model(0, 1000, 50, 2000));
}

TEST_F(DesignMoveResizeTest, AClickOnAHandleRecordsOneStepThatChangesNothing)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(123, 456, 789, 1011));
    ClickOn(*view, *o);
    const size_t steps = view->UndoHistory().UndoList().size();
    CanvasMouse(*view).Click(HandlePoint(*view, 4));
    ASSERT_EQ(view->UndoHistory().UndoList().size(), steps + 1);
    EXPECT_EQ(view->UndoHistory().UndoList().back().doUndo, &UndoSwapGeometry);
    // Unsnapped edges stay unsnapped.
    EXPECT_EQ(PosOf(*o), Model(123, 456, 789, 1011));
    EXPECT_EQ(Current(*view), o);
}

TEST_F(DesignMoveResizeTest, AnObjectThatGrowsByItselfOnlyChangesItsWidth)
{
    auto view = MakeDesignerCanvas();
    auto grower = MakeRect(1000, 1000, 3000, 2000);
    grower->CanResizeHeight.value = true;
    MvRapObject* o = Create(*view, std::move(grower));
    ClickOn(*view, *o);
    const size_t steps = view->UndoHistory().UndoList().size();
    DragHandle(*view, 6, 0, 30);
    DragHandle(*view, 4, 30, 30);
    EXPECT_EQ(PosOf(*o), Model(1000, 1000, 3000, 2000));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps);
    DragHandle(*view, 8, 30, 0);
    EXPECT_GT(o->Pos.r.value, 3000);
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps + 1);
}

TEST_F(DesignMoveResizeTest, ADraggedObjectSnapsToTheGrid)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(110, 110, 610, 310));
    const QPoint corner = CanvasPoint(*view, QPoint(110, 110));
    const QPoint delta(7, 5);
    QPoint dropped;
    int band = 0;
    ASSERT_TRUE(view->PageGeometry().DevicePointToModel(corner + delta, dropped, band));
    const QPoint inside = CanvasRect(*view, *o).center();
    CanvasMouse(*view).Drag(inside, inside + delta);
    const int l = Nearest(dropped.x());
    const int t = Nearest(dropped.y());
    EXPECT_EQ(PosOf(*o), Model(l, t, l + 500, t + 200));
    EXPECT_EQ(view->UndoHistory().UndoList().back().doUndo, &UndoSwapPosition);
    EXPECT_FALSE(HasXorFeedback(view->viewport()));
}

TEST_F(DesignMoveResizeTest, AMultiSelectionMovedInItsBandKeepsItsOffsetsFromTheGrid)
{
    auto view = MakeDesignerCanvas(1000, 1200, ToolSelectObjects);
    MvRapObject* a = Create(*view, MakeRect(2110, 3010, 2610, 3510));
    MvRapObject* b = Create(*view, MakeRect(3230, 4020, 3730, 4520));
    CanvasMouse mouse(*view);
    mouse.Drag(CanvasPoint(*view, QPoint(1000, 2000)), CanvasPoint(*view, QPoint(5000, 6000)));
    ASSERT_EQ(view->Selection().MultiSelection().size(), 2u);
    const size_t steps = view->UndoHistory().UndoList().size();

    // 10 by 4 pixels are 254 by 102 units: the nearest steps are 250 and 100.
    const QPoint inside = CanvasRect(*view, *a).center();
    mouse.Drag(inside, inside + QPoint(10, 4));
    EXPECT_EQ(PosOf(*a), Model(2360, 3110, 2860, 3610));
    EXPECT_EQ(PosOf(*b), Model(3480, 4120, 3980, 4620));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps + 2);
    EXPECT_TRUE(view->Selection().HasMultiSelection());

    // Dragged back by the same pixels, both are where they were: leftward
    // and upward drags snap to the nearest step as well.
    const QPoint moved = CanvasRect(*view, *a).center();
    mouse.Drag(moved, moved - QPoint(10, 4));
    EXPECT_EQ(PosOf(*a), Model(2110, 3010, 2610, 3510));
    EXPECT_EQ(PosOf(*b), Model(3230, 4020, 3730, 4520));

    // One undo takes back the whole group.
    view->Undo();
    EXPECT_EQ(PosOf(*a), Model(2360, 3110, 2860, 3610));
    EXPECT_EQ(PosOf(*b), Model(3480, 4120, 3980, 4620));
}

TEST_F(DesignMoveResizeTest, ARoundedDeltaDoesNotPushAnObjectOverItsBandsEdge)
{
    auto view = MakeDesignerCanvas(1000, 1200, ToolSelectObjects);
    // One pixel right of the body's left edge.
    MvRapObject* o = Create(*view, MakeRect(30, 1010, 530, 1510));
    CanvasMouse mouse(*view);
    mouse.Drag(CanvasPoint(*view, QPoint(10, 500)), CanvasPoint(*view, QPoint(1000, 2000)));
    ASSERT_TRUE(view->Selection().HasMultiSelection());
    const QPoint inside = CanvasRect(*view, *o).center();
    // One pixel left is 25 units, which rounds to a whole step of 50.
    mouse.Drag(inside, inside - QPoint(1, 0));
    EXPECT_EQ(PosOf(*o), Model(0, 1010, 500, 1510));
    EXPECT_EQ(o->Localization.value, BandBody);
}

TEST_F(DesignMoveResizeTest, AMultiSelectionMovedIntoAnotherBandSnaps)
{
    auto view = MakeDesignerCanvas(1000, 1200, ToolSelectObjects);
    MvRapObject* a = Create(*view, MakeRect(110, 60, 610, 300));
    MvRapObject* b = Create(*view, MakeRect(1230, 80, 1730, 400));
    MvPageContext& g = view->PageGeometry();
    CanvasMouse mouse(*view);
    // The band starts in the body and reaches below both objects.
    mouse.Drag(CanvasPoint(*view, QPoint(50, 30)), CanvasPoint(*view, QPoint(3000, 1000)));
    ASSERT_EQ(view->Selection().MultiSelection().size(), 2u);

    const QPoint delta(3, -20);
    struct Expected
    {
        MvRapObject* object;
        QRect pos;
    };
    std::vector<Expected> expected;
    for (MvRapObject* o : {a, b}) {
        QPoint dropped;
        int band = -1;
        ASSERT_TRUE(g.DevicePointToModel(CanvasPoint(*view, PosOf(*o).topLeft()) + delta, dropped, band));
        ASSERT_EQ(band, BandHeader);
        const int l = Nearest(dropped.x());
        const int t = Nearest(dropped.y());
        expected.push_back({o, Model(l, t, l + PosOf(*o).width() - 1, t + PosOf(*o).height() - 1)});
    }
    const QPoint inside = CanvasRect(*view, *a).center();
    mouse.Drag(inside, inside + delta);
    for (const Expected& e : expected) {
        EXPECT_EQ(PosOf(*e.object), e.pos);
        EXPECT_EQ(e.object->Localization.value, BandHeader);
        // In the header's group of the list, where printing looks for it.
        MvQtRapObjects* objects = view->Objects();
        EXPECT_TRUE(std::any_of(objects->BandBegin(BandHeader), objects->BandEnd(BandHeader),
                                [&](const auto& p) { return p.get() == e.object; }));
    }
    view->Undo();
    EXPECT_EQ(PosOf(*a), Model(110, 60, 610, 300));
    EXPECT_EQ(a->Localization.value, BandBody);
    view->Redo();
    EXPECT_EQ(PosOf(*a), expected[0].pos);
    EXPECT_EQ(a->Localization.value, BandHeader);
}

TEST_F(DesignMoveResizeTest, ArrowKeysMoveTheSelectionByOneStep)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(100, 100, 600, 300));
    ClickOn(*view, *o);
    struct Case
    {
        Qt::Key key;
        QRect pos;
    };
    const Case single[] = {
        {Qt::Key_Right, Model(150, 100, 650, 300)},
        {Qt::Key_Down, Model(150, 150, 650, 350)},
        {Qt::Key_Left, Model(100, 150, 600, 350)},
        {Qt::Key_Up, Model(100, 100, 600, 300)},
    };
    for (const Case& c : single) {
        Key(*view, c.key);
        EXPECT_EQ(PosOf(*o), c.pos) << c.key;
    }

    // A multi-selection keeps its offsets from the grid.
    view->SetToolMode(ToolSelectObjects);
    MvRapObject* off = Create(*view, MakeRect(1010, 1020, 1510, 1520));
    CanvasMouse(*view).Drag(CanvasPoint(*view, QPoint(50, 50)), CanvasPoint(*view, QPoint(3000, 3000)));
    ASSERT_EQ(view->Selection().MultiSelection().size(), 2u);
    Key(*view, Qt::Key_Right);
    EXPECT_EQ(PosOf(*o), Model(150, 100, 650, 300));
    EXPECT_EQ(PosOf(*off), Model(1060, 1020, 1560, 1520));

    // Nothing selected: the keys move nothing.
    CanvasMouse(*view).Click(CanvasPoint(*view, QPoint(12000, 12000)));
    ASSERT_FALSE(view->Selection().HasMultiSelection());
    const size_t steps = view->UndoHistory().UndoList().size();
    Key(*view, Qt::Key_Left);
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps);
}

TEST_F(DesignMoveResizeTest, AContainerMovesItsMembersOnceAndMembersAloneOnlyBySingleSelection)
{
    auto view = MakeDesignerCanvas(1000, 1200, ToolSelectObjects);
    MvRapObject* container = Create(*view, MakeRows(1000, 1000, 6000, 4000));
    MvRapObject* member = Create(*view, MakeRect(2000, 2000, 3000, 3000));
    ASSERT_EQ(member->ComplexParent.value, QStringLiteral("Rows"));
    CanvasMouse mouse(*view);
    mouse.Drag(CanvasPoint(*view, QPoint(500, 500)), CanvasPoint(*view, QPoint(7000, 5000)));
    ASSERT_EQ(view->Selection().MultiSelection().size(), 2u);
    const QPoint inside = CanvasPoint(*view, QPoint(5000, 3500));
    mouse.Drag(inside, inside + QPoint(20, 0));
    const int moved = container->Pos.l.value - 1000;
    EXPECT_EQ(moved, 500);
    EXPECT_EQ(PosOf(*member), Model(2000 + moved, 2000, 3000 + moved, 3000));

    // Alone, a member moves by itself and stays in its container.
    view->SetToolMode(ToolSelectObject);
    const QPoint onMember = CanvasRect(*view, *member).center();
    mouse.Drag(onMember, onMember + QPoint(0, 20));
    EXPECT_EQ(container->Pos.t.value, 1000);
    EXPECT_EQ(member->Pos.t.value, 2500);
    EXPECT_EQ(member->ComplexParent.value, QStringLiteral("Rows"));
}

TEST_F(DesignMoveResizeTest, OnlyTheLeftReleaseOfTheResizingPressEndsTheResize)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(100, 100, 600, 300));
    ClickOn(*view, *o);
    const size_t steps = view->UndoHistory().UndoList().size();
    const QPoint grab = HandlePoint(*view, 8);
    CanvasMouse mouse(*view);
    PopupWatch popups;
    mouse.Hover(grab);
    mouse.Press(grab);
    mouse.MoveTo(grab + QPoint(20, 0));
    // The right button goes down and up in the middle of the drag.
    mouse.Press(grab + QPoint(20, 0), Qt::RightButton);
    mouse.Release(grab + QPoint(20, 0), Qt::RightButton);
    EXPECT_EQ(PosOf(*o), Model(100, 100, 600, 300));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps);
    EXPECT_EQ(Current(*view), o);
    EXPECT_EQ(popups.Opened(), 0);
    mouse.MoveTo(grab + QPoint(40, 0));
    mouse.Release(grab + QPoint(40, 0));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps + 1);
    const QRect resized = PosOf(*o);
    EXPECT_GT(resized.right(), 600);
    // A second release without a press resizes nothing again.
    mouse.Release(grab + QPoint(80, 0));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps + 1);
    EXPECT_EQ(PosOf(*o), resized);
}

TEST_F(DesignMoveResizeTest, AReleaseAfterTheSelectionWentResizesNothing)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(100, 100, 600, 300));
    ClickOn(*view, *o);
    const QPoint grab = HandlePoint(*view, 8);
    CanvasMouse mouse(*view);
    mouse.Hover(grab);
    mouse.Press(grab);
    mouse.MoveTo(grab + QPoint(20, 0));
    Key(*view, Qt::Key_Delete);
    const size_t steps = view->UndoHistory().UndoList().size();
    mouse.Release(grab + QPoint(20, 0));
    EXPECT_EQ(view->UndoHistory().UndoList().size(), steps);
    EXPECT_EQ(PosOf(*o), Model(100, 100, 600, 300));
    EXPECT_FALSE(HasXorFeedback(view->viewport()));
}
