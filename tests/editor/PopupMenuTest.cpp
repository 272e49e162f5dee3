// The object popup menu opened by a real right press on a designer's canvas
// and answered with real keys.

#include "DesignerTestSupport.h"

#include "MvShapes.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

namespace {

// Takes the window's place behind the canvas. A request to edit the selected object is counted and
// opens no dialog, so a test can tell how often the canvas asked.
class CountingHost : public MvCanvasHost
{
public:
    void SyncFontCombos() override {}
    void EditSelectedObject() override { ++edits; }
    int edits = 0;
};

// Gives each test a fresh canvas with the select tool on and a counting host. The tests add
// rectangles, choose menu entries with real events, then look at the objects, their order and
// g_Modified.
class PopupMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = MakeDesignerCanvas();
        view->SetHost(&host);
        view->SetToolMode(ToolSelectObject);
    }

    // The canvas's list owns the object; the pointer returned is for looking at it and is no
    // longer valid once the object is gone. The object joins its band's group, which need not be
    // the end of the list.
    MvRapObject* Add(int band, int l, int t, int r, int b)
    {
        return AddObject<MvFillRect>(*view, band, l, t, r, b);
    }

    // Right-clicks a model point of the band and takes the entry.
    std::unique_ptr<PopupAnswer> Choose(int band, const QPoint& model, const QString& entry)
    {
        // The answer has to be waiting before the click, because the menu has already been shown
        // and answered when Click returns. An empty entry closes the menu without a choice, so
        // Chosen() must then be false.
        auto answer = std::make_unique<PopupAnswer>(entry);
        Click(*view, CanvasPointOf(*view, band, model), Qt::RightButton);
        EXPECT_TRUE(answer->Seen());
        EXPECT_EQ(answer->Chosen(), !entry.isEmpty());
        return answer;
    }

    std::vector<MvRapObject*> Objects() const { return Pointers(view->Objects()->Objects()); }

    // Members are destroyed in reverse order: the view goes first, while the host it points to
    // still exists, and globals goes last.
    GlobalsGuard globals;
    CountingHost host;
    std::unique_ptr<MvPaginorView> view;
};

}  // namespace

TEST_F(PopupMenuTest, EntriesAndCheckMarksFollowTheObject)
{
    MvRapObject* o = Add(BandBody, 1000, 1000, 3000, 2000);
    // These values differ from those a new object has, so marks that did not follow the object
    // would show.
    o->IsVisible.value = false;
    o->Mount.value = 5;
    o->CanResizeHeight.value = true;
    const auto answer = Choose(BandBody, {1500, 1500}, QString());
    // An empty text stands for a separator, here at places 5 and 8.
    const std::vector<QString> texts = {"Edit attr", "Is visible", "Is moveable", "Move down", "Move up",
                                        "", "Can resize automaticaly", "Can move moveable objects", "",
                                        "Delete"};
    ASSERT_EQ(answer->Entries().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(answer->Entries()[i].text, texts[i]) << i;
        EXPECT_EQ(answer->Entries()[i].separator, texts[i].isEmpty()) << i;
    }
    struct Mark
    {
        const char* text;
        bool checked;
    };
    // Is moveable is the reverse of Mount: the value 5, like any other than 0, leaves it without a
    // mark.
    for (const Mark m : {Mark{"Is visible", false}, Mark{"Is moveable", false},
                         Mark{"Can resize automaticaly", true}, Mark{"Can move moveable objects", false}}) {
        // Find gives null for an entry that is not there, so this has to stop the test before the
        // pointer is used.
        ASSERT_TRUE(answer->Find(m.text)) << m.text;
        EXPECT_TRUE(answer->Find(m.text)->checkable) << m.text;
        EXPECT_EQ(answer->Find(m.text)->checked, m.checked) << m.text;
    }
    EXPECT_FALSE(answer->Find("Edit attr")->checkable);
    // Closing the menu changes nothing.
    EXPECT_FALSE(g_Modified);
    EXPECT_FALSE(o->IsVisible.value);
}

TEST_F(PopupMenuTest, TogglesChangeTheObjectAndMarkTheReportModified)
{
    MvRapObject* o = Add(BandBody, 1000, 1000, 3000, 2000);
    o->Mount.value = 5;
    struct Toggle
    {
        const char* entry;
        // Reads the property as an int, so that one loop serves the bool properties and Mount
        // alike.
        std::function<int()> value;
        std::vector<int> sequence;  // the value before and after each choice
    };
    const Toggle toggles[] = {
        {"Is visible", [o] { return int(o->IsVisible.value); }, {1, 0, 1}},
        // Any value but 0 becomes 0, and 0 becomes 1.
        {"Is moveable", [o] { return o->Mount.value; }, {5, 0, 1}},
        {"Can resize automaticaly", [o] { return int(o->CanResizeHeight.value); }, {0, 1, 0}},
        {"Can move moveable objects", [o] { return int(o->CanMoveMoveableObjects.value); }, {0, 1, 0}},
    };
    for (const Toggle& t : toggles) {
        EXPECT_EQ(t.value(), t.sequence[0]) << t.entry;
        // Place 0 is the value before any choice; each later place is one more choice. For Is
        // moveable, 5 becomes 0 and then 1, so the old 5 does not come back.
        for (size_t i = 1; i < t.sequence.size(); ++i) {
            // Cleared before each choice, so that the flag found afterwards comes from this one.
            g_Modified = false;
            Choose(BandBody, {1500, 1500}, t.entry);
            EXPECT_EQ(t.value(), t.sequence[i]) << t.entry;
            EXPECT_TRUE(g_Modified) << t.entry;
        }
    }
    // No toggle is an undo step.
    EXPECT_FALSE(view->HasUndo());
}

TEST_F(PopupMenuTest, MoveDownAndUpStayWhereTheyHaveNothingToPass)
{
    // a and c overlap between 2000 and 3000 across and 1500 and 2000 down, while b lies apart. The
    // clicks keep out of the shared area, so each hits one object.
    MvRapObject* a = Add(BandBody, 1000, 1000, 3000, 2000);
    MvRapObject* b = Add(BandBody, 5000, 1000, 6000, 2000);
    MvRapObject* c = Add(BandBody, 2000, 1500, 4000, 3000);
    const std::vector<MvRapObject*> start = {a, b, c};
    // The first object has nothing below it; b overlaps nothing; the last
    // has nothing above it.
    Choose(BandBody, {1200, 1200}, "Move down");
    // b has a below it and c above it in the list, yet stays: being next in order is not enough,
    // the two must overlap.
    Choose(BandBody, {5500, 1500}, "Move down");
    Choose(BandBody, {5500, 1500}, "Move up");
    Choose(BandBody, {3500, 2500}, "Move up");
    EXPECT_EQ(Objects(), start);
    EXPECT_FALSE(g_Modified);
}

TEST_F(PopupMenuTest, MoveUpOverTheLastObjectPutsItAtTheEndAndMoveDownBringsItBack)
{
    MvRapObject* a = Add(BandBody, 1000, 1000, 3000, 2000);
    MvRapObject* b = Add(BandBody, 5000, 1000, 6000, 2000);
    MvRapObject* c = Add(BandBody, 2000, 1500, 4000, 3000);
    // c is the object a overlaps, so a passes b as well and lands behind c: a, b, c becomes b, c,
    // a.
    Choose(BandBody, {1200, 1200}, "Move up");
    EXPECT_EQ(Objects(), (std::vector<MvRapObject*>{b, c, a}));
    // The moved object is the single selection again, and the move is an
    // edit that no undo record holds.
    ASSERT_TRUE(view->Selection().HasSingleSelection());
    EXPECT_EQ(view->Selection().CurrentObject()->get(), a);
    EXPECT_EQ(view->Selection().Handles().size(), 8u);
    EXPECT_TRUE(g_Modified);
    EXPECT_FALSE(view->HasUndo());

    g_Modified = false;
    Choose(BandBody, {1200, 1200}, "Move down");
    // a stops right below c, the object it had passed. It does not return to its first place in
    // front of b.
    EXPECT_EQ(Objects(), (std::vector<MvRapObject*>{b, a, c}));
    EXPECT_TRUE(g_Modified);
    // The selection still holds a valid place: a key moves the object.
    QTest::keyClick(view.get(), Qt::Key_Right);
    // One press of the right arrow key moves the object by 50, from 1000 to 1050. An outdated
    // place in the selection would not reach a.
    EXPECT_EQ(a->Pos.l.value, 1050);
}

TEST_F(PopupMenuTest, MovesStayInTheObjectsBand)
{
    // Header and body rectangles at the same model place overlap as plain
    // rectangles, but painting order is kept within a band.
    MvRapObject* header = Add(BandHeader, 1000, 100, 3000, 800);
    MvRapObject* body = Add(BandBody, 1000, 100, 3000, 800);
    MvRapObject* footer = Add(BandFooter, 1000, 100, 3000, 800);
    // The list keeps header, footer and body in that order, though the footer was added last here.
    const std::vector<MvRapObject*> grouped = {header, footer, body};
    ASSERT_EQ(Objects(), grouped);
    // Each of the four choices would carry an object past its neighbour from another band: body
    // over footer, footer over header, footer over body, header over footer.
    Choose(BandBody, {1500, 500}, "Move down");
    Choose(BandFooter, {1500, 500}, "Move down");
    Choose(BandFooter, {1500, 500}, "Move up");
    Choose(BandHeader, {1500, 500}, "Move up");
    EXPECT_EQ(Objects(), grouped);
    // The places where the bands begin must still point at the right objects, not just the order
    // be the same.
    EXPECT_EQ(view->Objects()->FooterStart()->get(), footer);
    EXPECT_EQ(view->Objects()->BodyStart()->get(), body);
}

TEST_F(PopupMenuTest, DeleteIsOneUndoStep)
{
    MvRapObject* a = Add(BandBody, 1000, 1000, 3000, 2000);
    // No pointer is kept, as this is the object that gets deleted.
    Add(BandBody, 5000, 1000, 6000, 2000);
    Choose(BandBody, {5500, 1500}, "Delete");
    EXPECT_EQ(Objects(), std::vector<MvRapObject*>{a});
    EXPECT_FALSE(view->Selection().HasSingleSelection());
    // A single Undo has to bring the object back.
    view->Undo();
    EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(PopupMenuTest, EditAttrAsksTheWindowAndPlacesThePageAgain)
{
    Add(BandBody, 1000, 1000, 3000, 2000);
    PaintSpy spy(view->viewport());
    // Drops the painting recorded so far, so that the next Take tells what the menu entry caused.
    spy.Take();
    Choose(BandBody, {1500, 1500}, "Edit attr");
    EXPECT_EQ(host.edits, 1);
    // The whole viewport is painted again.
    EXPECT_EQ(spy.Take().boundingRect(), view->viewport()->rect());
    EXPECT_GT(view->PageGeometry().GetPageRect().width(), 0);
}

TEST_F(PopupMenuTest, NoMenuWithoutAnObject)
{
    Add(BandBody, 1000, 1000, 3000, 2000);
    // Made directly, because Choose expects a menu to appear.
    PopupAnswer answer{QString()};
    Click(*view, CanvasPointOf(*view, BandBody, {8000, 8000}), Qt::RightButton);
    // Runs the event loop for a while, so that a menu opening late would still be seen.
    QTest::qWait(100);
    EXPECT_FALSE(answer.Seen());
    EXPECT_FALSE(view->Selection().HasSingleSelection());
}
