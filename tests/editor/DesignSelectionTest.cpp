// Selecting on the designer's canvas with real presses and hovers: the hit
// test of a press, handles and their hover rules, the rubber band and the
// right press.

#include "DesignerCanvasSupport.h"

#include "MvComplex.h"

#include <gtest/gtest.h>

namespace {

class DesignSelectionTest : public ::testing::Test
{
protected:
    GlobalsGuard globals;
};

struct HandleCase
{
    float zoom;
    // Expected top-left corners of handles 1, 4, side length, x of handle 2
    // and y of handle 7, for the object (100, 100)-(199, 149).
    QPoint first;
    QPoint fourth;
    int side;
    int middleX;
    int middleY;
};

// Clicks at body model points, each expected to select an object (or none).
void ExpectClicksSelect(MvPaginorView& view,
                        std::initializer_list<std::pair<QPoint, const MvRapObject*>> clicks)
{
    for (const auto& [model, expected] : clicks) {
        CanvasMouse(view).Click(CanvasPoint(view, model));
        EXPECT_EQ(Current(view), expected) << model.x() << "," << model.y();
    }
}

}  // namespace

TEST_F(DesignSelectionTest, HandlesOfAClickedObjectAtEachZoom)
{
    PaperWithoutTopLeftMargins();
    const HandleCase cases[] = {
        {1.0f, {97, 97}, {195, 145}, 6, 147, 122},
        // From zoom 3 up the handles are 2 by 2 without the inset.
        {4.0f, {99, 99}, {198, 148}, 2, 149, 124},
        {8.0f, {99, 99}, {198, 148}, 2, 149, 124},
        {2.0f, {99, 99}, {197, 147}, 3, 149, 124},
    };
    for (const HandleCase& c : cases) {
        auto view = MakeDesignerCanvas(800, 1200);
        const QRect object(QPoint(100, 100), QPoint(199, 149));
        MvRapObject* o = CreateAtCanvas(*view, object);
        ASSERT_EQ(CanvasRect(*view, *o), object);
        g_Zoom = c.zoom;
        view->ZoomChanged();
        view->viewport()->grab();
        CanvasMouse(*view).Click(QPoint(150, 120));
        ASSERT_EQ(Current(*view), o) << c.zoom;
        ASSERT_EQ(view->Selection().Handles().size(), 8u);
        EXPECT_EQ(HandleRect(*view, 1), QRect(c.first, QSize(c.side, c.side))) << c.zoom;
        EXPECT_EQ(HandleRect(*view, 4), QRect(c.fourth, QSize(c.side, c.side))) << c.zoom;
        EXPECT_EQ(HandleRect(*view, 2).left(), c.middleX) << c.zoom;
        EXPECT_EQ(HandleRect(*view, 6).left(), c.middleX) << c.zoom;
        EXPECT_EQ(HandleRect(*view, 7).top(), c.middleY) << c.zoom;
        EXPECT_EQ(HandleRect(*view, 8).top(), c.middleY) << c.zoom;
    }
}

TEST_F(DesignSelectionTest, HoverShowsEachHandlesCursorAndTheMoveCursorOverObjects)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* o = Create(*view, MakeRect(1000, 1000, 5000, 3000));
    CanvasMouse mouse(*view);
    mouse.Click(CanvasRect(*view, *o).center());
    const Qt::CursorShape shapes[9] = {Qt::ArrowCursor,  Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                       Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                       Qt::SizeVerCursor,  Qt::SizeHorCursor,   Qt::SizeHorCursor};
    for (int kind = 1; kind <= 8; ++kind) {
        mouse.Hover(HandlePoint(*view, kind));
        EXPECT_EQ(view->Selection().ActiveHandle(), kind);
        EXPECT_EQ(view->viewport()->cursor().shape(), shapes[kind]) << kind;
    }
    mouse.Hover(CanvasRect(*view, *o).center());
    EXPECT_EQ(view->Selection().ActiveHandle(), HandleMove);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeAllCursor);
    mouse.Hover(CanvasRect(*view, *o).bottomRight() + QPoint(40, 40));
    EXPECT_EQ(view->Selection().ActiveHandle(), HandleNone);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    // A creation tool shows its own cursor over an object: the drag creates.
    view->SetToolMode(ToolCreateText);
    view->SetToolCursor(QCursor(Qt::CrossCursor));
    mouse.Hover(CanvasRect(*view, *o).center());
    EXPECT_EQ(view->Selection().ActiveHandle(), HandleNone);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(DesignSelectionTest, OfTwoOverlappingHandlesTheOneFurtherLeftWins)
{
    PaperWithoutTopLeftMargins();
    auto view = MakeDesignerCanvas(800, 1200, ToolSelectObjects);
    // The right object comes first in the list, so it is selected first:
    // only the sort by left edges lets the left one's handle win.
    MvRapObject* right = CreateAtCanvas(*view, QRect(QPoint(202, 100), QPoint(301, 149)));
    MvRapObject* left = CreateAtCanvas(*view, QRect(QPoint(100, 100), QPoint(199, 149)));
    CanvasMouse mouse(*view);
    mouse.Drag(QPoint(60, 60), QPoint(400, 300));
    ASSERT_EQ(view->Selection().MultiSelection().size(), 2u);
    EXPECT_EQ(view->Selection().MultiSelection().front().object->get(), right);
    // Handle 3 of the left object spans x 195..200, handle 1 of the right one 199..204.
    ASSERT_EQ(HandleRect(*view, 3, left).left(), 195);
    ASSERT_EQ(HandleRect(*view, 1, right).left(), 199);
    mouse.Hover(QPoint(200, 99));
    EXPECT_EQ(view->Selection().ActiveHandle(), 3);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::SizeBDiagCursor);
}

TEST_F(DesignSelectionTest, APressSelectsTheTopmostObject)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* below = Create(*view, MakeRect(1000, 1000, 5000, 5000));
    MvRapObject* above = Create(*view, MakeRect(3000, 3000, 8000, 8000));
    // Empty paper deselects.
    ExpectClicksSelect(*view, {{QPoint(4000, 4000), above},
                               {QPoint(2000, 2000), below},
                               {QPoint(12000, 12000), nullptr}});
}

TEST_F(DesignSelectionTest, AMemberIsHitBeforeItsContainer)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* member = Create(*view, MakeRect(2000, 2000, 4000, 3000));
    // The container lies above the member in the list, as if painted over it.
    MvRapObject* container = Create(*view, MakeRows(1000, 1000, 10000, 6000));
    ExpectClicksSelect(*view, {{QPoint(3000, 2500), member}, {QPoint(8000, 5000), container}});
}

TEST_F(DesignSelectionTest, AFlatLineIsHitWithinThirtyUnits)
{
    auto view = MakeDesignerCanvas();
    MvPageContext& g = view->PageGeometry();
    // The line lies exactly on a pixel row, so that the rows next to it are
    // about 25 units away and the next ones about 50.
    const int row = g.GetBodyRect().top() + 200;
    int y = 0;
    g.DeviceYToModel(row, y, BandBody);
    auto line = std::make_unique<MvLine>();
    line->Pos.SetCoords(1000, y, 9000, y);
    MvRapObject* o = Create(*view, std::move(line));
    const int x = CanvasPoint(*view, QPoint(5000, 0)).x();
    struct Case
    {
        int dy;
        bool hit;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{-1, true}, Case{2, false}, Case{-2, false}}) {
        int model = 0;
        g.DeviceYToModel(row + c.dy, model, BandBody);
        ASSERT_EQ(std::abs(model - y) <= 30, c.hit) << c.dy;
        // Nothing selected first: the handles of a selected line lie over it too.
        CanvasMouse(*view).Click(QPoint(x, row + 300));
        CanvasMouse(*view).Click(QPoint(x, row + c.dy));
        EXPECT_EQ(Current(*view) == o, c.hit) << c.dy;
    }
}

TEST_F(DesignSelectionTest, APressOnAHandleKeepsTheSelection)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* selected = Create(*view, MakeRect(1000, 1000, 4000, 3000));
    // Its corner handle lies over this later object, which a press would hit.
    Create(*view, MakeRect(3500, 2500, 8000, 8000));
    CanvasMouse mouse(*view);
    mouse.Click(CanvasPoint(*view, QPoint(2000, 2000)));
    ASSERT_EQ(Current(*view), selected);
    const QPoint handle = HandlePoint(*view, 4);
    mouse.Click(handle);
    EXPECT_EQ(Current(*view), selected);
    EXPECT_EQ(view->Selection().Handles().size(), 8u);
}

TEST_F(DesignSelectionTest, RightPresses)
{
    auto view = MakeDesignerCanvas();
    MvRapObject* first = Create(*view, MakeRect(1000, 1000, 4000, 3000));
    MvRapObject* second = Create(*view, MakeRect(6000, 1000, 9000, 3000));
    CanvasMouse mouse(*view);
    mouse.Click(CanvasPoint(*view, QPoint(2000, 2000)));
    ASSERT_EQ(Current(*view), first);
    {
        // On another object: it becomes the selection and the popup opens for it.
        PopupWatch popups;
        mouse.Click(CanvasPoint(*view, QPoint(7000, 2000)), Qt::RightButton);
        EXPECT_EQ(Current(*view), second);
        EXPECT_EQ(popups.Opened(), 1);
    }
    {
        // On empty paper: nothing stays selected and nothing opens.
        PopupWatch popups;
        mouse.Click(CanvasPoint(*view, QPoint(5000, 9000)), Qt::RightButton);
        EXPECT_EQ(Current(*view), nullptr);
        EXPECT_FALSE(view->Selection().HasMultiSelection());
        EXPECT_EQ(popups.Opened(), 0);
    }
}

TEST_F(DesignSelectionTest, RubberBandSelectsWhatItEnclosesInItsBand)
{
    auto view = MakeDesignerCanvas(1000, 1200, ToolSelectObjects);
    MvRapObject* a = Create(*view, MakeRect(1000, 1000, 3000, 2000));
    MvRapObject* b = Create(*view, MakeRect(4000, 1000, 6000, 2000));
    Create(*view, MakeRect(1000, 8000, 3000, 9000));  // outside the band
    CanvasMouse mouse(*view);
    const QPoint topLeft = CanvasPoint(*view, QPoint(500, 500));
    const QPoint bottomRight = CanvasPoint(*view, QPoint(7000, 3000));
    for (bool backwards : {false, true}) {
        // A band dragged up and to the left selects as well.
        if (backwards)
            mouse.Drag(bottomRight, topLeft);
        else
            mouse.Drag(topLeft, bottomRight);
        MvSelectionList& selection = view->Selection().MultiSelection();
        ASSERT_EQ(selection.size(), 2u) << backwards;
        EXPECT_EQ(selection.front().object->get(), a);
        EXPECT_EQ(selection.back().object->get(), b);
        EXPECT_EQ(view->Selection().Handles().size(), 16u);
        EXPECT_FALSE(HasXorFeedback(view->viewport()));
        // A press on empty paper clears it and starts the next band.
        mouse.Click(CanvasPoint(*view, QPoint(12000, 12000)));
        EXPECT_FALSE(view->Selection().HasMultiSelection());
    }
}
