/*
 * Checks the base class of the report objects: how it is stored and copied, how it moves, grows
 * and splits, how received values shift it, and how it joins a named complex. Received edge values
 * do not overwrite the rectangle during a read; they wait in PendingPos until ApplyDataLayout
 * applies and clears them. That step can push neighbours in the container through the list walk,
 * which the last tests drive directly. A recording subclass shows which objects the walk called,
 * even where the offset was zero. Many tests are tables of cases, with a row's name printed on
 * failure.
 */
#include "MvPageContext.h"
#include "MvQtRapObjects.h"
#include "MvRapObject.h"
#include "MvRaport.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"
#include "ObjectBytes.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Records the moves it is asked for, whatever the base decides.
class RecordingObject : public MvRapObject
{
public:
    // The arguments of one call as they came in, so a call with offset (0, 0) can be told from no
    // call at all.
    struct Move
    {
        int dx, dy;
        bool withMembers;
    };
    void MoveBy(int dx, int dy, bool withMembers) override
    {
        moves.push_back({dx, dy, withMembers});
        // The base still applies its own conditions, so the recorded offset and the real change of
        // position can differ. Tests look at both.
        MvRapObject::MoveBy(dx, dy, withMembers);
    }
    std::vector<Move> moves;
};

// Takes left, top, right, bottom, while the stored form has left, right, top, bottom. Mixing up
// the two orders swaps the middle values.
void SetPos(MvRapObject& o, int left, int top, int right, int bottom)
{
    o.Pos.SetCoords(left, top, right, bottom);
}

// Expected rectangles are built from two corner points, because QRect's constructor with four
// numbers takes a width and a height instead of the right and bottom edges.
QRect PosOf(const MvRapObject& o) { return o.Pos.ToQRect(); }

// A non-empty ComplexName is what makes a plain object a complex in the membership tests. The
// caller owns the result and wraps it with Owned when adding it to a container.
MvRapObject* MakeComplex(const char* name, int left, int top, int right, int bottom)
{
    auto* o = new MvRapObject;
    o->ComplexName.value = QLatin1String(name);
    SetPos(*o, left, top, right, bottom);
    return o;
}

}  // namespace

TEST(RapObjectBinaryTest, DefaultLayoutAndRoundTrip)
{
    MvRapObject object;
    EXPECT_EQ(object.GetType(), 33);
    // The type code has no registered name, which goes with the XML form below: the members stand
    // there without a class element around them.
    EXPECT_TRUE(TypeNameFromCode(33).isEmpty());
    EXPECT_EQ(ToBytes(object).toHex(),
              QByteArray("65"
                         "6501"                                            // IsVisible
                         "6500000001"                                      // Mount
                         "6500000002"                                      // Localization
                         "6500"                                            // CanSplitPrint
                         "65" "6500000000" "6500000000" "6500000000" "6500000000"  // Pos l r t b
                         "65" "65" "6500000000" "6500000000" "6500000000" "6500"  // Color
                         "6500000000"                                      // CurHeight
                         "6500"                                            // CanResizeHeight
                         "6500"                                            // CanMoveMoveableObjects
                         "6500000000"                                      // ComplexName ""
                         "6500000000"));                                   // ComplexParent ""

    MvRapObject stored;
    stored.SetRef(258);
    stored.IsVisible.value = false;
    stored.Mount.value = 0;
    stored.Localization.value = BandFooter;
    stored.CanSplitPrint.value = true;
    SetPos(stored, 10, 20, 30, 40);
    // An id on a single edge, deep inside the rectangle, has to survive the round trip as well as
    // the id of the object itself.
    stored.Pos.r.SetRef(4);
    stored.Color = MvColor(QColor(1, 2, 3), true);
    stored.CurHeight.value = 77;
    stored.CanResizeHeight.value = true;
    stored.CanMoveMoveableObjects.value = true;
    stored.ComplexName.value = QStringLiteral("rows");
    stored.ComplexParent.value = QStringLiteral("outer");
    // Run-time state is not stored.
    stored.PrintState = PrintStateSplit;
    // True by default, so false here proves that the value does not travel: the object read back
    // has true again.
    stored.CanResizeWidth = false;
    const QByteArray bytes = ToBytes(stored);
    // An object with a Ref id starts with 64 and the id in four bytes, high byte first: 258 is
    // 00000102. Without an id the single byte 65 stands there, as in the default layout above.
    EXPECT_EQ(bytes.left(5).toHex(), QByteArray("6400000102"));

    MvRapObject back;
    ASSERT_TRUE(FromBytes(bytes, back));
    EXPECT_EQ(back.GetRef(), 258);
    EXPECT_FALSE(back.IsVisible.value);
    EXPECT_EQ(back.Mount.value, 0);
    EXPECT_EQ(back.Localization.value, BandFooter);
    EXPECT_TRUE(back.CanSplitPrint.value);
    EXPECT_EQ(PosOf(back), QRect(QPoint(10, 20), QPoint(30, 40)));
    EXPECT_EQ(back.Pos.r.GetRef(), 4);
    EXPECT_EQ(back.Color.Color.ToQColor(), QColor(1, 2, 3));
    EXPECT_TRUE(back.Color.IsTransparent.value);
    EXPECT_EQ(back.CurHeight.value, 77);
    EXPECT_TRUE(back.CanResizeHeight.value);
    EXPECT_TRUE(back.CanMoveMoveableObjects.value);
    EXPECT_EQ(back.ComplexName.value, QStringLiteral("rows"));
    EXPECT_EQ(back.ComplexParent.value, QStringLiteral("outer"));
    EXPECT_EQ(back.PrintState, PrintStateOpen);
    EXPECT_TRUE(back.CanResizeWidth);
    EXPECT_TRUE(back.PendingPos.IsZero());
    // Writing the copy again covers what the single checks leave out, such as the ids and the
    // order of the members.
    EXPECT_EQ(ToBytes(back), bytes);

    // Each proper prefix must fail, down to the empty one, so no trailing member is optional when
    // reading.
    for (int n = 0; n < bytes.size(); ++n) {
        MvRapObject cut;
        EXPECT_FALSE(FromBytes(bytes.left(n), cut)) << "prefix " << n;
    }
}

TEST(RapObjectXmlTest, MembersInOrderWithoutClassElement)
{
    MvRapObject object;
    // Puts a Ref element inside the left edge's int, before its value, as the Pos entry of the
    // list expects.
    object.Pos.l.SetRef(5);
    const QString xml = ToXml(object);
    const QStringList order = {"<IsVisible><boolean>true</boolean></IsVisible>",
                               "<Mount><int>1</int></Mount>",
                               "<Localization><int>2</int></Localization>",
                               "<CanSplitPrint>",
                               "<Pos><MvRect><l><int><Ref><int>5</int></Ref>0</int></l>",
                               "<Color><MvColor>",
                               "<CurHeight>",
                               "<CanResizeHeight>",
                               "<CanMoveMoveableObjects>",
                               "<ComplexName><string></string></ComplexName>",
                               "<ComplexParent><string></string></ComplexParent>"};
    EXPECT_TRUE(xml.startsWith(order.front())) << xml.toStdString();
    qsizetype at = 0;
    // The search starts where the previous part was found, so a part that comes too early is not
    // seen. A missing part gives -1, which the same check catches.
    for (const QString& part : order) {
        const qsizetype found = xml.indexOf(part, at);
        EXPECT_GE(found, at) << part.toStdString() << " in " << xml.toStdString();
        at = found;
    }
    EXPECT_FALSE(xml.contains(QStringLiteral("PrintState")));
    EXPECT_FALSE(xml.contains(QStringLiteral("CanResizeWidth")));

    // Starts as true because the test run clears it on meeting the id: false means that 5 is in
    // use somewhere in the object. RefClear then takes the id away, and -1 is the state without
    // one.
    bool found = true;
    ToXml(object, MvObjectStream::RefTest, 5, &found);
    EXPECT_FALSE(found);
    ToXml(object, MvObjectStream::RefClear, 5);
    EXPECT_EQ(object.Pos.l.GetRef(), -1);

    // A reference test that meets the object itself stops at its base part.
    object.SetRef(9);
    EXPECT_TRUE(ToXml(object, MvObjectStream::RefTest, 9).isEmpty());
}

TEST(RapObjectSetMemberTest, NamesAndExactTypes)
{
    struct Case
    {
        const char* name;
        // A factory rather than an object, since the table is built once and each round needs a
        // fresh member that it can name, number and destroy.
        std::function<MvObject*()> member;
        bool accepted;
        // Runs for refused members too, where it checks that the old value stayed. The offered
        // values differ from the defaults so that a wrong acceptance shows: Localization is
        // offered 0 and must remain 2.
        std::function<bool(const MvRapObject&)> check;
    };
    const Case cases[] = {
        {"IsVisible", [] { return new MvBool(false); }, true,
         [](const MvRapObject& o) { return !o.IsVisible.value; }},
        {"IsVisible", [] { return new MvInt(0); }, false,
         [](const MvRapObject& o) { return o.IsVisible.value; }},
        {"Mount", [] { return new MvInt(0); }, true,
         [](const MvRapObject& o) { return o.Mount.value == 0; }},
        {"Localization", [] { return new MvInt(0); }, true,
         [](const MvRapObject& o) { return o.Localization.value == 0; }},
        {"Localization", [] { return new MvULong(0); }, false,
         [](const MvRapObject& o) { return o.Localization.value == 2; }},
        {"CanSplitPrint", [] { return new MvBool(true); }, true,
         [](const MvRapObject& o) { return o.CanSplitPrint.value; }},
        {"Pos",
         [] {
             // Coordinates go in as left, top, right, bottom, so the check finds 3 in r and 4 in
             // b.
             auto* r = new MvRect;
             r->SetCoords(1, 2, 3, 4);
             return r;
         },
         true, [](const MvRapObject& o) { return o.Pos.r.value == 3 && o.Pos.b.value == 4; }},
        {"Pos", [] { return new MvInt(1); }, false,
         [](const MvRapObject& o) { return o.Pos.l.value == 0; }},
        {"Color", [] { return new MvColor(QColor(9, 9, 9), false); }, true,
         [](const MvRapObject& o) { return o.Color.Color.Red() == 9; }},
        {"Color", [] { return new MvQColor(9, 9, 9); }, false,
         [](const MvRapObject& o) { return o.Color.Color.Red() == 0; }},
        {"CurHeight", [] { return new MvInt(5); }, true,
         [](const MvRapObject& o) { return o.CurHeight.value == 5; }},
        {"CanResizeHeight", [] { return new MvBool(true); }, true,
         [](const MvRapObject& o) { return o.CanResizeHeight.value; }},
        {"CanMoveMoveableObjects", [] { return new MvBool(true); }, true,
         [](const MvRapObject& o) { return o.CanMoveMoveableObjects.value; }},
        {"ComplexName", [] { return new MvString(QStringLiteral("c")); }, true,
         [](const MvRapObject& o) { return o.ComplexName.value == QLatin1String("c"); }},
        {"ComplexParent", [] { return new MvString(QStringLiteral("c")); }, true,
         [](const MvRapObject& o) { return o.ComplexParent.value == QLatin1String("c"); }},
        {"ComplexParent", [] { return new MvInt(1); }, false,
         [](const MvRapObject& o) { return o.ComplexParent.value.isEmpty(); }},
        {"PrintState", [] { return new MvInt(1); }, false,
         [](const MvRapObject& o) { return o.PrintState == 0; }},
        {"Ref", [] { return new MvString(QStringLiteral("3")); }, false,
         [](const MvRapObject& o) { return o.GetRef() == -1; }},
        {"Ref", [] { return new MvInt(3); }, true,
         [](const MvRapObject& o) { return o.GetRef() == 3; }},
    };
    for (const Case& c : cases) {
        MvRapObject object;
        std::unique_ptr<MvObject> member(c.member());
        member->SetName(QLatin1String(c.name));
        // The member's own id must not be confused with its value: in the accepted "Ref" case the
        // object ends up with id 3, the value of the int, and not with 12.
        member->SetRef(12);
        EXPECT_EQ(object.SetRapMember(member.get()), c.accepted) << c.name;
        EXPECT_TRUE(c.check(object)) << c.name;
    }
    // The member is taken with its own Ref id.
    MvInt mount(0);
    mount.SetName(QStringLiteral("Mount"));
    mount.SetRef(12);
    MvRapObject object;
    object.SetRapMember(&mount);
    EXPECT_EQ(object.Mount.GetRef(), 12);
}

// Clone and Assign both carry the run-time state that the stored form leaves out, such as
// PrintState and CanResizeWidth. Pending offsets are the exception, since they belong to the one
// object that was read.
TEST(RapObjectCopyTest, CopiesEverythingButPendingChanges)
{
    MvRapObject source;
    source.SetRef(3);
    source.SetName(QStringLiteral("n"));
    source.CanResizeWidth = false;
    source.PrintState = PrintStateFinished;
    source.ComplexParent.value = QStringLiteral("c");
    source.Pos.SetCoords(1, 2, 3, 4);
    source.Pos.SetRef(8);
    source.PendingPos.left = 50;

    std::unique_ptr<MvObject> clone(source.Clone());
    // The cast doubles as a check that the clone has exactly this class; the fatal assertion keeps
    // the loop below from using a null pointer.
    auto* copy = ExactCast<MvRapObject>(clone.get());
    ASSERT_TRUE(copy);
    MvRapObject assigned;
    assigned.PendingPos.top = 7;
    assigned.Assign(source);
    for (const MvRapObject* o : {copy, &assigned}) {
        EXPECT_EQ(o->GetRef(), 3);
        EXPECT_EQ(o->GetName(), QStringLiteral("n"));
        EXPECT_FALSE(o->CanResizeWidth);
        EXPECT_EQ(o->PrintState, PrintStateFinished);
        EXPECT_EQ(o->ComplexParent.value, QStringLiteral("c"));
        EXPECT_EQ(o->Pos.GetRef(), 8);
        EXPECT_EQ(PosOf(*o), QRect(QPoint(1, 2), QPoint(3, 4)));
    }
    // The clone starts without pending offsets although the source has left = 50. Assign leaves
    // the target's own: top stays 7 and left stays 0.
    EXPECT_TRUE(copy->PendingPos.IsZero());
    EXPECT_EQ(assigned.PendingPos.top, 7);  // its own pending changes stay
    EXPECT_EQ(assigned.PendingPos.left, 0);
}

// A move needs a visible object with a non-zero mount that is not finished; a split one still
// moves. A resize ignores the mount, but needs visibility and an unfinished state too, and then
// treats the directions apart: width follows CanResizeWidth, height follows CanResizeHeight.
TEST(RapObjectGeometryTest, MoveAndResizeConditions)
{
    struct Case
    {
        const char* what;
        bool visible;
        int mount;
        int state;
        bool resizeHeight;
        bool resizeWidth;
        QRect afterMove;    // MoveBy(5, 7)
        QRect afterResize;  // ResizeBy(10, 20) from the start rectangle
    };
    // With these corners, MoveBy(5, 7) gives (105, 207) to (305, 407), and a full ResizeBy(10, 20)
    // moves just the lower right corner, to (310, 420).
    const QRect start(QPoint(100, 200), QPoint(300, 400));
    const QRect moved(QPoint(105, 207), QPoint(305, 407));
    const Case cases[] = {
        {"new object", true, 1, 0, false, true, moved, QRect(QPoint(100, 200), QPoint(310, 400))},
        {"grows in height", true, 1, 0, true, true, moved,
         QRect(QPoint(100, 200), QPoint(310, 420))},
        {"fixed width", true, 1, 0, true, false, moved, QRect(QPoint(100, 200), QPoint(300, 420))},
        {"fixed", true, 0, 0, false, true, start, QRect(QPoint(100, 200), QPoint(310, 400))},
        {"invisible", false, 1, 0, true, true, start, start},
        {"finished", true, 1, 1, true, true, start, start},
        {"split", true, 1, 2, false, true, moved, QRect(QPoint(100, 200), QPoint(310, 400))},
    };
    for (const Case& c : cases) {
        MvRapObject o;
        o.IsVisible.value = c.visible;
        o.Mount.value = c.mount;
        o.PrintState = c.state;
        o.CanResizeHeight.value = c.resizeHeight;
        o.CanResizeWidth = c.resizeWidth;
        o.Pos.FromQRect(start);
        o.MoveBy(5, 7, false);
        EXPECT_EQ(PosOf(o), c.afterMove) << c.what;
        // Puts the start rectangle back, so the resize is judged on its own and not on top of the
        // move.
        o.Pos.FromQRect(start);
        o.ResizeBy(10, 20);
        EXPECT_EQ(PosOf(o), c.afterResize) << c.what;
    }
}

TEST(RapObjectGeometryTest, MovesThatWouldLeaveTheCoordinateRangeAreRefused)
{
    MvRapObject o;
    SetPos(o, 0, 0, INT_MAX - 10, 100);
    // The right edge would end one past INT_MAX. The whole move is dropped, including the 50
    // downwards that would have fitted; a move of 10 then lands exactly on INT_MAX and is
    // accepted.
    o.MoveBy(11, 50, false);
    EXPECT_EQ(PosOf(o), QRect(QPoint(0, 0), QPoint(INT_MAX - 10, 100)));
    o.MoveBy(10, 50, false);
    EXPECT_EQ(PosOf(o), QRect(QPoint(10, 50), QPoint(INT_MAX, 150)));
    o.CanResizeHeight.value = true;
    // 150 + INT_MAX does not fit in an int, so the bottom edge stays where it was instead of
    // wrapping round to a negative value.
    o.ResizeBy(0, INT_MAX);
    EXPECT_EQ(o.Pos.b.value, 150);
}

// Adds to the height at whichever edge is lower on the page, and returns false without a change
// for zero or negative amounts. It works here although CanResizeHeight is false by default, so
// unlike ResizeBy it does not ask for that flag.
TEST(RapObjectGeometryTest, GrowHeight)
{
    MvRapObject o;
    SetPos(o, 0, 10, 5, 20);
    EXPECT_FALSE(o.GrowHeight(0));
    EXPECT_FALSE(o.GrowHeight(-3));
    EXPECT_EQ(PosOf(o), QRect(QPoint(0, 10), QPoint(5, 20)));
    EXPECT_TRUE(o.GrowHeight(4));
    EXPECT_EQ(PosOf(o), QRect(QPoint(0, 10), QPoint(5, 24)));
    // Upside down: the top is the lower edge and moves.
    SetPos(o, 0, 30, 5, 20);
    EXPECT_TRUE(o.GrowHeight(4));
    EXPECT_EQ(o.Pos.t.value, 34);
    EXPECT_EQ(o.Pos.b.value, 20);
    // Equal edges: the top moves.
    SetPos(o, 0, 30, 5, 30);
    EXPECT_TRUE(o.GrowHeight(1));
    EXPECT_EQ(o.Pos.t.value, 31);
}

TEST(RapObjectGeometryTest, ResetPrintStateAndColour)
{
    MvRapObject o;
    o.PrintState = PrintStateSplit;
    o.CurHeight.value = 9;
    // The consumed height is reset together with the state. An object that kept it would begin its
    // next pass as if part of it had been printed already.
    o.ResetPrintState();
    EXPECT_EQ(o.PrintState, PrintStateOpen);
    EXPECT_EQ(o.CurHeight.value, 0);
    o.SetColor(MvColor(QColor(4, 5, 6), true));
    EXPECT_EQ(o.Color.Color.ToQColor(), QColor(4, 5, 6));
    // The base class reports no background colour: the variable passed in keeps its value even
    // after SetBgdColor. A caller therefore has to give it a meaningful start value.
    MvColor background(QColor(7, 7, 7), false);
    o.SetBgdColor(MvColor(QColor(1, 1, 1), false));
    o.GetBgdColor(background);
    EXPECT_EQ(background.Color.ToQColor(), QColor(7, 7, 7));
}

TEST(RapObjectPageTest, FitsOnPageOnlyRefusesBodyLinesBelowThePage)
{
    MvPageContext context;
    context.SetPaper(210, 297, 10, 10, 10, 10, 20, 20);
    context.SetPageRect(0, 0, 2100, 2970);
    context.SetPageOffset(0, 50);
    // The tested positions count from the start of the document, so the page offset of 50 is added
    // to the body's bottom edge. The limit itself still fits; one unit more does not.
    const int limit = context.GetBodyRect().bottom() + 50;
    struct Case
    {
        int printing;
        int band;
        int y;
        bool fits;
    };
    const Case cases[] = {
        {1, BandBody, limit, true},      {1, BandBody, limit + 1, false},
        {1, BandHeader, limit + 500, true}, {1, BandFooter, limit + 500, true},
        {0, BandBody, limit + 500, true},
    };
    for (const Case& c : cases) {
        context.SetPrinting(c.printing);
        MvRapObject o;
        o.Localization.value = c.band;
        EXPECT_EQ(o.FitsOnPage(c.y, context), c.fits) << c.band << " " << c.y;
        // The question has a side effect: a refusal also marks the object as split. A new object
        // is used for each case so that no mark carries over.
        EXPECT_EQ(o.PrintState, c.fits ? PrintStateOpen : PrintStateSplit);
    }
}

// Received position values are offsets from the designed rectangle.
class RapObjectDataLayoutTest : public ::testing::Test
{
protected:
    // Reads stored back while the report has received the given edges.
    void ReadWithReceived(MvRapObject& stored, MvRapObject& back,
                          std::initializer_list<std::pair<int, int>> idAndValue)
    {
        // The values must reach the report before the read below, because the ids are resolved
        // while the bytes are being read.
        for (const auto& [id, value] : idAndValue) {
            auto* item = new MvInt(value);
            item->SetRef(id);
            Receive(report, item);
        }
        ASSERT_TRUE(FromBytes(ToBytes(stored), back, &report));
    }
    // Collects the received items for the length of one test. googletest builds a new fixture for
    // each test, so the small ids can be used again.
    MvRaport report;
};

TEST_F(RapObjectDataLayoutTest, ReceivedCoordinatesBecomeOffsets)
{
    MvRapObject stored;
    SetPos(stored, 100, 200, 150, 260);
    stored.Pos.l.SetRef(1);
    stored.Pos.b.SetRef(2);
    MvRapObject back;
    ReadWithReceived(stored, back, {{1, 300}, {2, 20}});
    EXPECT_EQ(PosOf(back), QRect(QPoint(100, 200), QPoint(150, 260)));  // designed rectangle kept
    // The received number itself is the offset, not its distance from the designed edge: 300 stays
    // 300 although the left edge is at 100.
    EXPECT_EQ(back.PendingPos.left, 300);
    EXPECT_EQ(back.PendingPos.bottom, 20);
    EXPECT_EQ(back.PendingPos.top, 0);

    back.Mount.value = 0;  // moves regardless of mount, visibility and state
    back.IsVisible.value = false;
    back.PrintState = PrintStateFinished;
    EXPECT_TRUE(back.ApplyDataLayout(nullptr, nullptr, nullptr));
    // The left offset carries the whole object: 100 + 300 = 400 and 150 + 300 = 450. The bottom
    // offset stretches it: 260 + 20 = 280, with the top still at 200.
    EXPECT_EQ(PosOf(back), QRect(QPoint(400, 200), QPoint(450, 280)));
    EXPECT_TRUE(back.PendingPos.IsZero());
    // The first call cleared the offsets, so a repeated layout must not shift the object a second
    // time.
    EXPECT_TRUE(back.ApplyDataLayout(nullptr, nullptr, nullptr));
    EXPECT_EQ(PosOf(back), QRect(QPoint(400, 200), QPoint(450, 280)));
}

TEST_F(RapObjectDataLayoutTest, ReceivedValuesEqualToStoredOnesChangeNothing)
{
    MvRapObject stored;
    SetPos(stored, 100, 200, 150, 260);
    stored.Pos.l.SetRef(1);
    stored.Pos.t.SetRef(2);
    MvRapObject back;
    // A received value equal to the designed edge means no change. Taken as an offset, the 100
    // would have moved the left edge to 200.
    ReadWithReceived(stored, back, {{1, 100}, {2, 200}});
    EXPECT_TRUE(back.PendingPos.IsZero());
    EXPECT_TRUE(back.ApplyDataLayout(nullptr, nullptr, nullptr));
    EXPECT_EQ(PosOf(back), QRect(QPoint(100, 200), QPoint(150, 260)));
}

TEST_F(RapObjectDataLayoutTest, OffsetsBeyondTheCoordinateRangeAreRefused)
{
    MvRapObject stored;
    SetPos(stored, 100, 200, 150, 260);
    stored.Pos.l.SetRef(1);
    MvRapObject back;
    ReadWithReceived(stored, back, {{1, INT_MAX}});
    EXPECT_EQ(back.PendingPos.left, INT_MAX);
    // 100 + INT_MAX leaves the int range, so the rectangle stays. The call still reports success
    // and drops the offset, so a later layout does not try it again.
    EXPECT_TRUE(back.ApplyDataLayout(nullptr, nullptr, nullptr));
    EXPECT_EQ(PosOf(back), QRect(QPoint(100, 200), QPoint(150, 260)));
    EXPECT_TRUE(back.PendingPos.IsZero());
}

TEST_F(RapObjectDataLayoutTest, ChangedObjectPushesMovableNeighbours)
{
    MvQtRapObjects container;
    auto* changed = new MvRapObject;
    SetPos(*changed, 0, 0, 100, 100);
    changed->CanMoveMoveableObjects.value = true;
    // Top 50 moves the object to 50..150, then bottom 10 stretches it to 50..160. The neighbour
    // below is pushed by 50, not by 60.
    changed->PendingPos.top = 50;
    changed->PendingPos.bottom = 10;
    auto* below = new RecordingObject;
    SetPos(*below, 0, 100, 100, 150);
    auto* beside = new RecordingObject;
    SetPos(*beside, 200, 100, 300, 150);
    // The casts give the braced list one element type; without them the mixed pointer types would
    // not compile.
    for (MvRapObject* o : {changed, static_cast<MvRapObject*>(below),
                           static_cast<MvRapObject*>(beside)})
        container.AddObject(Owned(o));

    // Neighbours are judged against the rectangle before the change: the object below starts at
    // 100, touching the old bottom edge, and would count as overlapping the new one.
    EXPECT_TRUE(changed->ApplyDataLayout(&container, nullptr, nullptr));
    EXPECT_EQ(PosOf(*changed), QRect(QPoint(0, 50), QPoint(100, 160)));
    // The move vector pushes; the growth only counts as a change.
    EXPECT_EQ(PosOf(*below), QRect(QPoint(0, 150), QPoint(100, 200)));
    EXPECT_EQ(PosOf(*beside), QRect(QPoint(200, 100), QPoint(300, 150)));
    // The neighbour to the side is called as well, but with a zero offset, since it shares no
    // width with the changed object.
    ASSERT_EQ(beside->moves.size(), 1u);
    EXPECT_EQ(beside->moves[0].dy, 0);
    EXPECT_FALSE(below->moves[0].withMembers);

    // Without the flag the neighbours stay.
    changed->CanMoveMoveableObjects.value = false;
    // The offset has to be set again because the layout above consumed it.
    changed->PendingPos.top = 50;
    changed->ApplyDataLayout(&container, nullptr, nullptr);
    EXPECT_EQ(below->Pos.t.value, 150);
}

TEST(RapObjectMembershipTest, InsertedIntoJoinsTheLastContainingComplex)
{
    MvQtRapObjects container;
    // The order of these calls matters: outer and inner both contain the object, and inner wins
    // because it comes later in the list. The complex after them does not contain it and changes
    // nothing.
    container.AddObject(Owned(MakeComplex("outer", 0, 0, 1000, 1000)));
    container.AddObject(Owned(MakeComplex("inner", 100, 100, 500, 500)));
    container.AddObject(Owned(MakeComplex("elsewhere", 2000, 0, 3000, 1000)));
    auto* object = new MvRapObject;
    SetPos(*object, 100, 200, 500, 300);  // touching the inner edges counts
    container.AddObject(Owned(object));
    object->InsertedInto(&container);
    EXPECT_EQ(object->ComplexParent.value, QStringLiteral("inner"));

    // Outside every complex: keeps what it had.
    SetPos(*object, 5000, 5000, 5100, 5100);
    object->ComplexParent.value = QStringLiteral("kept");
    object->InsertedInto(&container);
    EXPECT_EQ(object->ComplexParent.value, QStringLiteral("kept"));

    // A complex never joins another one.
    auto* nested = MakeComplex("nested", 200, 200, 300, 300);
    // Lies wholly inside two complexes, so its own ComplexName is what keeps it from joining.
    container.AddObject(Owned(nested));
    nested->InsertedInto(&container);
    EXPECT_TRUE(nested->ComplexParent.value.isEmpty());
}

TEST(RapObjectMembershipTest, PositionChangedLeavesAndJoins)
{
    MvQtRapObjects container;
    container.AddObject(Owned(MakeComplex("a", 0, 0, 100, 100)));
    container.AddObject(Owned(MakeComplex("b", 200, 0, 300, 100)));
    auto* object = new MvRapObject;
    container.AddObject(Owned(object));

    // Moved out of a into b: leaves a, then joins b on the same walk.
    object->ComplexParent.value = QStringLiteral("a");
    SetPos(*object, 210, 10, 220, 20);
    // The old rectangle is passed empty, so the result rests on the new position and the name in
    // ComplexParent. Unlike InsertedInto, this call clears the name when the object has left its
    // complex and no other one contains it.
    object->PositionChanged(QRect(), PosOf(*object), &container);
    EXPECT_EQ(object->ComplexParent.value, QStringLiteral("b"));

    // Still inside its complex: stays.
    object->PositionChanged(QRect(), PosOf(*object), &container);
    EXPECT_EQ(object->ComplexParent.value, QStringLiteral("b"));

    // Moved into nothing: leaves.
    SetPos(*object, 500, 10, 520, 20);
    object->PositionChanged(QRect(), PosOf(*object), &container);
    EXPECT_TRUE(object->ComplexParent.value.isEmpty());

    // Moved into a from nowhere: joins the first containing complex.
    SetPos(*object, 10, 10, 20, 20);
    object->PositionChanged(QRect(), PosOf(*object), &container);
    EXPECT_EQ(object->ComplexParent.value, QStringLiteral("a"));
}

// The walk that pushes the movable objects beside a changed area.
TEST(MoveMoveableObjectsInListTest, WhoMovesAndByHowMuch)
{
    // Edges that touch count as lying outside: an object with its top at 200 is below the area.
    // For the other direction a real overlap is needed, so one with its left edge at 200 is not
    // under it.
    const QRect area(QPoint(100, 100), QPoint(200, 200));
    struct Case
    {
        const char* what;
        QRect pos;
        // Both pairs hold the horizontal part first. The move gives the offset; growth merely
        // makes the walk call the objects, as the case with {0, 5} and a zero offset shows.
        int move[2];
        int growth[2];
        int mount;
        bool called;
        QPoint offset;
    };
    const Case cases[] = {
        {"nothing changed", QRect(QPoint(100, 300), QPoint(200, 400)), {0, 0}, {0, 0}, 1, false, {}},
        {"growth only: called, not moved", QRect(QPoint(100, 300), QPoint(200, 400)), {0, 0},
         {0, 5}, 1, true, {0, 0}},
        {"below, top at area bottom", QRect(QPoint(150, 200), QPoint(250, 300)), {0, 9}, {0, 0},
         1, true, {0, 9}},
        {"below, top one above area bottom", QRect(QPoint(150, 199), QPoint(250, 300)), {0, 9},
         {0, 0}, 1, true, {0, 0}},
        {"below but beside", QRect(QPoint(200, 300), QPoint(250, 400)), {0, 9}, {0, 0}, 1, true,
         {0, 0}},
        {"above, moving up", QRect(QPoint(150, 0), QPoint(250, 100)), {0, -9}, {0, 0}, 1, true,
         {0, -9}},
        {"above, moving down", QRect(QPoint(150, 0), QPoint(250, 100)), {0, 9}, {0, 0}, 1, true,
         {0, 0}},
        {"right, moving right", QRect(QPoint(200, 150), QPoint(300, 250)), {7, 0}, {0, 0}, 1,
         true, {7, 0}},
        {"right but above", QRect(QPoint(200, 0), QPoint(300, 100)), {7, 0}, {0, 0}, 1, true,
         {0, 0}},
        {"left, moving left", QRect(QPoint(0, 150), QPoint(100, 250)), {-7, 0}, {0, 0}, 1, true,
         {-7, 0}},
        {"diagonal, right and below", QRect(QPoint(200, 150), QPoint(300, 250)), {7, 9}, {0, 0},
         1, true, {7, 0}},
        {"fixed", QRect(QPoint(150, 200), QPoint(250, 300)), {0, 9}, {0, 0}, 0, false, {}},
    };
    for (const Case& c : cases) {
        MvRapObjectList list;
        list.push_back(std::make_unique<RecordingObject>());
        list.push_back(std::make_unique<RecordingObject>());
        // Default-built and movable, so the walk would call it in the cases with a change. Its
        // empty record shows that the exception is honoured.
        auto& except = static_cast<RecordingObject&>(*list.front());
        auto& object = static_cast<RecordingObject&>(*list.back());
        object.Pos.FromQRect(c.pos);
        object.Mount.value = c.mount;
        MvObject walker;
        walker.MoveMoveableObjectsInList(list, list.begin(), nullptr, nullptr, c.move, c.growth,
                                         area, &except);
        EXPECT_TRUE(except.moves.empty()) << c.what;
        // Has to be fatal, since the checks below read the first recorded move.
        ASSERT_EQ(object.moves.size(), c.called ? 1u : 0u) << c.what;
        if (c.called) {
            EXPECT_EQ(QPoint(object.moves[0].dx, object.moves[0].dy), c.offset) << c.what;
            EXPECT_FALSE(object.moves[0].withMembers) << c.what;
            EXPECT_EQ(PosOf(object), c.pos.translated(c.offset)) << c.what;
        }
    }
}

TEST(MoveMoveableObjectsInListTest, StartsAtTheGivenPosition)
{
    MvRapObjectList list;
    list.push_back(std::make_unique<RecordingObject>());
    list.push_back(std::make_unique<RecordingObject>());
    auto& first = static_cast<RecordingObject&>(*list.front());
    auto& second = static_cast<RecordingObject&>(*list.back());
    // Both objects lie below the area at the same place, and no exception is passed. The start
    // position alone decides that the second one moves, from 500 to 505, while the first one is
    // not even called.
    for (RecordingObject* o : {&first, &second})
        o->Pos.FromQRect(QRect(QPoint(0, 500), QPoint(10, 600)));
    const int move[2] = {0, 5};
    const int growth[2] = {0, 0};
    MvObject().MoveMoveableObjectsInList(list, std::next(list.begin()), nullptr, nullptr, move,
                                         growth, QRect(QPoint(0, 0), QPoint(10, 100)), nullptr);
    EXPECT_TRUE(first.moves.empty());
    EXPECT_EQ(second.Pos.t.value, 505);
}
