/*
 * Checks the colour, font and rectangle attributes along the paths their values take: binary
 * streams, binding to received values, assignment of members by name, XML, copying, geometry and
 * use on a QPainter. Binary output is compared with literal hex as well as read back, so a layout
 * change made in writer and reader alike still fails. Reading an MvRect also puts the edges as
 * stored into the global g_LastStoredRect, so a test has to look at it before another rectangle is
 * read.
 */
#include "MvColor.h"
#include "MvFontAttr.h"
#include "MvRect.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"
#include "ObjectBytes.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// e + 4-byte value
const char* kWhite = "65" "65000000ff" "65000000ff" "65000000ff";
// Each constant covers the 16 bytes of one nested MvQColor: a one-byte base part, then three
// channels of five bytes each, with 000000ff being 255. Because the channels are equal, these
// strings say nothing about channel order; the red colour with reference ids does that.
const char* kBlack = "65" "6500000000" "6500000000" "6500000000";

// Takes left, top, right, bottom, whereas the binary and XML forms run left, right, top, bottom.
// The edges are not sorted, so inverted rectangles can be built with it too.
MvRect MakeRect(int l, int t, int r, int b)
{
    MvRect rect;
    rect.SetCoords(l, t, r, b);
    return rect;
}

}  // namespace

// Byte layouts of the defaults and of objects with reference ids, and their
// round trips.
TEST(AttributeBinaryTest, DefaultColourIsNineteenBytes)
{
    MvColor color;
    const QByteArray bytes = ToBytes(color);
    // One byte for the base part, 16 for the nested colour and two for the flag (marker plus
    // value) add up to 19.
    EXPECT_EQ(bytes.size(), 19);
    EXPECT_EQ(bytes.toHex(), QByteArray("65") + kWhite + "6500");

    MvColor back(QColor(1, 2, 3), true);
    back.SetRef(9);
    ASSERT_TRUE(FromBytes(bytes, back));
    EXPECT_EQ(back.GetRef(), 9);  // a base part without id leaves the id as it was
    // Starts with a colour and flag unlike the defaults, so the white, opaque result can only come
    // from the bytes. The id of -1 is that of an object which was never given one.
    MvColor fresh(QColor(1, 2, 3), true);
    ASSERT_TRUE(FromBytes(bytes, fresh));
    EXPECT_EQ(fresh.Color.ToQColor(), QColor(255, 255, 255));
    EXPECT_FALSE(fresh.IsTransparent.value);
    EXPECT_EQ(fresh.GetRef(), -1);
}

TEST(AttributeBinaryTest, ColourWithReferenceIds)
{
    MvColor color(QColor(255, 0, 0), true);
    color.SetRef(7);
    // An id replaces the marker 65 with 64 and four id bytes, so the green channel grows from five
    // to nine bytes. 258 is 0x0102, which makes the byte order visible: 00 00 01 02, high byte
    // first.
    color.Color.g.SetRef(258);
    const QByteArray bytes = ToBytes(color);
    EXPECT_EQ(bytes.toHex(), QByteArray("6400000007"
                                        "65" "65000000ff" "640000010200000000" "6500000000"
                                        "6501"));
    // No report goes into this read, so the ids are restored but the stored values stay as they
    // are.
    MvColor back;
    ASSERT_TRUE(FromBytes(bytes, back));
    EXPECT_EQ(back.GetRef(), 7);
    EXPECT_EQ(back.Color.g.GetRef(), 258);
    EXPECT_EQ(back.Color.ToQColor(), QColor(Qt::red));
    EXPECT_TRUE(back.IsTransparent.value);
}

TEST(AttributeBinaryTest, DefaultFontAttr)
{
    MvFontAttr font;
    const QByteArray bytes = ToBytes(font);
    // The parts add up to 1 + 16 + 16 + 23 + 5 + 15 = 76 bytes. A string is a marker, a four-byte
    // length and UTF-16 text, and the length counts bytes, not characters: 0x12 is 18 for the nine
    // letters of Helvetica. The last three values are FontSize 8, Aligin 1 and Rotation 0.
    const QByteArray expected = QByteArray("65") + kBlack + kWhite
                                + "6500000012" "00480065006c007600650074006900630061"  // Helvetica
                                + "6500000000"                                          // ""
                                + "6500000008" "6500000001" "6500000000";
    EXPECT_EQ(bytes.toHex(), expected);
    EXPECT_EQ(bytes.size(), 76);

    MvFontAttr back;
    // Name and size are moved off their defaults first; otherwise the equality below would hold
    // even if the read skipped them.
    back.FontName.value = QStringLiteral("Courier");
    back.FontSize.value = 20;
    ASSERT_TRUE(FromBytes(bytes, back));
    EXPECT_TRUE(back == font);
    EXPECT_TRUE(back.FontStyle.value.isEmpty());
    EXPECT_FALSE(back.FontStyle.value.isNull());
}

TEST(AttributeBinaryTest, RectStoresLeftRightTopBottom)
{
    // Four different values, so that any two swapped edges change the hex string.
    MvRect rect = MakeRect(1, 3, 2, 4);  // left 1, top 3, right 2, bottom 4
    const QByteArray bytes = ToBytes(rect);
    EXPECT_EQ(bytes.toHex(), QByteArray("65" "6500000001" "6500000002" "6500000003" "6500000004"));

    MvRect back;
    ASSERT_TRUE(FromBytes(bytes, back));
    EXPECT_EQ(back.ToQRect(), rect.ToQRect());
    EXPECT_EQ(g_LastStoredRect.left(), 1);
    EXPECT_EQ(g_LastStoredRect.right(), 2);
    EXPECT_EQ(g_LastStoredRect.top(), 3);
    EXPECT_EQ(g_LastStoredRect.bottom(), 4);
}

TEST(AttributeBinaryTest, OutOfRangeChannelKeptInFileButClampedForQt)
{
    // The stream keeps channels as full signed integers, and only ToQColor limits them to 0..255:
    // 300 becomes 255, -5 becomes 0, 128 stays. The limit has to apply before the QColor is built,
    // since Qt makes a colour with out-of-range channels invalid.
    MvQColor color(300, -5, 128);
    MvQColor back;
    ASSERT_TRUE(FromBytes(ToBytes(color), back));
    EXPECT_EQ(back.Red(), 300);
    EXPECT_EQ(back.Green(), -5);
    const QColor qt = back.ToQColor();
    EXPECT_TRUE(qt.isValid());
    EXPECT_EQ(qt, QColor(255, 0, 128));
}

// Every proper prefix of a written object is a failed read.
TEST(AttributeBinaryTest, TruncatedStreamsFail)
{
    MvFontAttr font;
    MvColor color;
    MvRect rect = MakeRect(1, 2, 3, 4);
    MvQColor qcolor;
    const std::pair<const char*, MvObject*> cases[] = {
        {"MvFontAttr", &font}, {"MvColor", &color}, {"MvRect", &rect}, {"MvQColor", &qcolor}};
    for (const auto& [name, object] : cases) {
        const QByteArray bytes = ToBytes(*object);
        // Runs from the empty stream up to one byte short of the whole; the full length is left
        // out because that read succeeds.
        for (int n = 0; n < bytes.size(); ++n) {
            // A new object for each prefix keeps values from one partial read out of the next. It
            // is made from the type code because the loop only knows the base class.
            std::unique_ptr<MvObject> fresh(CreateObject(object->GetType()));
            ASSERT_TRUE(fresh);
            EXPECT_FALSE(FromBytes(bytes.left(n), *fresh)) << name << " prefix " << n;
        }
    }
}

// Binding to received values while a report is read for execution.
TEST(AttributeBindingTest, ColourTakesReceivedColourWithItsId)
{
    // Stored and received colour share id 3 but differ in each channel, so the result shows which
    // of them was used.
    MvQColor stored(10, 20, 30);
    stored.SetRef(3);
    MvRaport report;
    auto* received = new MvQColor(1, 2, 3);
    received->SetRef(3);
    received->SetName(QStringLiteral(""));
    Receive(report, received);

    MvQColor back;
    ASSERT_TRUE(FromBytes(ToBytes(stored), back, &report));
    EXPECT_EQ(back.ToQColor(), QColor(1, 2, 3));

    // Not read for execution: the stored colour stays.
    report.SetExecuteOnLoad(0);
    // The report still holds the received colour, so the switch alone decides that 10, 20, 30
    // survives.
    MvQColor kept;
    ASSERT_TRUE(FromBytes(ToBytes(stored), kept, &report));
    EXPECT_EQ(kept.ToQColor(), QColor(10, 20, 30));
}

TEST(AttributeBindingTest, BoundRectEdgeLeavesStoredValueInLastStoredRect)
{
    MvRect stored = MakeRect(10, 300, 20, 400);
    // Only the top edge carries an id, so only it can be bound; the other three edges keep what
    // was stored.
    stored.t.SetRef(5);
    MvRaport report;
    auto* received = new MvInt(500);
    received->SetRef(5);
    Receive(report, received);

    MvRect back;
    ASSERT_TRUE(FromBytes(ToBytes(stored), back, &report));
    EXPECT_EQ(back.t.value, 500);
    // After binding, the object and the global differ on purpose: back.t is the received 500,
    // while g_LastStoredRect keeps the 300 from the stream. Code that needs the position before
    // binding can find it only there.
    EXPECT_EQ(g_LastStoredRect.top(), 300);
    EXPECT_EQ(g_LastStoredRect.left(), 10);
    EXPECT_EQ(g_LastStoredRect.bottom(), 400);
}

// Member-wise assignment with exact type checks.
TEST(AttributeSetMemberTest, NamesAndTypes)
{
    // One assignment: make builds the target, member builds the value, and name is given to the
    // value, because SetMember finds the field through the name of the object it receives. The
    // check also runs for refused values, where it shows that the target kept its old state.
    struct Case
    {
        const char* what;
        std::function<MvObject*()> make;
        std::function<MvObject*()> member;
        const char* name;
        bool accepted;
        std::function<bool(MvObject&)> check;  // what the target holds afterwards
    };
    auto qcolor = [] { return new MvQColor(1, 2, 3); };
    // These casts are unchecked, so the check of a row must use the one that fits the class its
    // make function builds.
    auto asQ = [](MvObject& o) -> MvQColor& { return static_cast<MvQColor&>(o); };
    auto asColor = [](MvObject& o) -> MvColor& { return static_cast<MvColor&>(o); };
    auto asFont = [](MvObject& o) -> MvFontAttr& { return static_cast<MvFontAttr&>(o); };
    auto asRect = [](MvObject& o) -> MvRect& { return static_cast<MvRect&>(o); };
    // Refused rows include near misses: an MvInt for the flag, an MvULong or MvFloat for an
    // integer, an MvColor where an MvQColor belongs. No conversion is attempted, not even from the
    // string "12". Some accepted rows also look at a neighbouring field, to catch a value landing
    // in the wrong place.
    const Case cases[] = {
        {"r int", qcolor, [] { return new MvInt(9); }, "r", true,
         [&](MvObject& o) { return asQ(o).Red() == 9; }},
        {"b int", qcolor, [] { return new MvInt(9); }, "b", true,
         [&](MvObject& o) { return asQ(o).Blue() == 9 && asQ(o).Red() == 1; }},
        {"r string", qcolor, [] { return new MvString(QStringLiteral("9")); }, "r", false,
         [&](MvObject& o) { return asQ(o).ToQColor() == QColor(1, 2, 3); }},
        {"unknown name", qcolor, [] { return new MvInt(9); }, "x", false,
         [&](MvObject& o) { return asQ(o).ToQColor() == QColor(1, 2, 3); }},
        {"Color qcolor", [] { return new MvColor; }, [] { return new MvQColor(4, 5, 6); }, "Color",
         true, [&](MvObject& o) { return asColor(o).Color.ToQColor() == QColor(4, 5, 6); }},
        {"Color as MvColor", [] { return new MvColor; },
         [] { return new MvColor(QColor(4, 5, 6), false); }, "Color", false,
         [&](MvObject& o) { return asColor(o).Color.ToQColor() == QColor(Qt::white); }},
        {"IsTransparent bool", [] { return new MvColor; }, [] { return new MvBool(true); },
         "IsTransparent", true, [&](MvObject& o) { return asColor(o).IsTransparent.value; }},
        {"IsTransparent int", [] { return new MvColor; }, [] { return new MvInt(1); },
         "IsTransparent", false, [&](MvObject& o) { return !asColor(o).IsTransparent.value; }},
        {"FontSize string", [] { return new MvFontAttr; },
         [] { return new MvString(QStringLiteral("12")); }, "FontSize", false,
         [&](MvObject& o) { return asFont(o).FontSize.value == 8; }},
        {"FontName string", [] { return new MvFontAttr; },
         [] { return new MvString(QStringLiteral("Courier")); }, "FontName", true,
         [&](MvObject& o) { return asFont(o).FontName.value == QLatin1String("Courier"); }},
        {"BgColor qcolor", [] { return new MvFontAttr; }, [] { return new MvQColor(0, 0, 1); },
         "BgColor", true,
         [&](MvObject& o) { return asFont(o).BgColor.ToQColor() == QColor(0, 0, 1); }},
        {"Aligin int", [] { return new MvFontAttr; }, [] { return new MvInt(2); }, "Aligin", true,
         [&](MvObject& o) { return asFont(o).Aligin.value == 2; }},
        {"Rotation float", [] { return new MvFontAttr; }, [] { return new MvFloat(2); },
         "Rotation", false, [&](MvObject& o) { return asFont(o).Rotation.value == 0; }},
        {"rect t int", [] { return new MvRect; }, [] { return new MvInt(7); }, "t", true,
         [&](MvObject& o) { return asRect(o).t.value == 7 && asRect(o).l.value == 0; }},
        {"rect b ulong", [] { return new MvRect; }, [] { return new MvULong(7); }, "b", false,
         [&](MvObject& o) { return asRect(o).b.value == 0; }},
        {"Ref string", qcolor, [] { return new MvString(QStringLiteral("7")); }, "Ref", false,
         [&](MvObject& o) { return o.GetRef() == -1; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MvObject> target(c.make());
        std::unique_ptr<MvObject> member(c.member());
        member->SetName(QLatin1String(c.name));
        // The flag tells the caller whether it still has to delete the value. It must stay true
        // here, since the unique_ptr frees the member at the end of the pass; a target that kept
        // the pointer would lead to a double delete.
        bool deleteMember = true;
        EXPECT_EQ(target->SetMember(member.get(), nullptr, &deleteMember), c.accepted) << c.what;
        EXPECT_TRUE(deleteMember) << c.what;  // values are copied, never kept
        EXPECT_TRUE(c.check(*target)) << c.what;
    }
}

TEST(AttributeSetMemberTest, ColourMembersInAnyOrder)
{
    MvQColor color;
    const std::pair<const char*, int> members[] = {{"b", 30}, {"g", 20}, {"r", 10}};
    for (const auto& [name, value] : members) {
        // This value lives on the stack for a single pass, so the colour compared after the loop
        // depends on SetMember having copied the number.
        MvInt member(value);
        member.SetName(QLatin1String(name));
        bool deleteMember = true;
        EXPECT_TRUE(color.SetMember(&member, nullptr, &deleteMember));
    }
    EXPECT_EQ(color.ToQColor(), QColor(10, 20, 30));

    // "Ref" goes through the same call as the channels but sets the object's id instead of a
    // value.
    MvInt ref(7);
    ref.SetName(QStringLiteral("Ref"));
    bool deleteMember = true;
    color.SetMember(&ref, nullptr, &deleteMember);
    EXPECT_EQ(color.GetRef(), 7);
}

// XML forms: class element, base part, members in their order.
TEST(AttributeXmlTest, Forms)
{
    // With the id at -1 no Ref element is written, neither for the colour nor for its nested
    // parts.
    MvColor color;
    EXPECT_EQ(ToXml(color),
              "<MvColor><Color><MvQColor><r><int>255</int></r><g><int>255</int></g>"
              "<b><int>255</int></b></MvQColor></Color>"
              "<IsTransparent><boolean>false</boolean></IsTransparent></MvColor>");

    MvRect rect = MakeRect(1, 3, 2, 4);
    // Once an id is set, Ref comes first, ahead of the edges, which follow in the same left,
    // right, top, bottom order as in the binary form.
    rect.SetRef(5);
    EXPECT_EQ(ToXml(rect), "<MvRect><Ref><int>5</int></Ref><l><int>1</int></l><r><int>2</int></r>"
                           "<t><int>3</int></t><b><int>4</int></b></MvRect>");

    MvFontAttr font;
    // The ampersand has to come out as an entity, or the XML would not be well formed.
    font.FontName.value = QStringLiteral("A&B");
    EXPECT_EQ(ToXml(font),
              "<MvFontAttr><Color><MvQColor><r><int>0</int></r><g><int>0</int></g>"
              "<b><int>0</int></b></MvQColor></Color>"
              "<BgColor><MvQColor><r><int>255</int></r><g><int>255</int></g>"
              "<b><int>255</int></b></MvQColor></BgColor>"
              "<FontName><string>A&amp;B</string></FontName><FontStyle><string></string></FontStyle>"
              "<FontSize><int>8</int></FontSize><Aligin><int>1</int></Aligin>"
              "<Rotation><int>0</int></Rotation></MvFontAttr>");
}

TEST(AttributeXmlTest, ReferenceScansReachNestedMembers)
{
    MvFontAttr font;
    // The id sits two levels down, on a channel inside BgColor, so the scan finds it only if each
    // object passes the stream on to its members.
    font.BgColor.g.SetRef(5);
    bool result = true;
    ToXml(font, MvObjectStream::RefTest, 5, &result);
    EXPECT_FALSE(result);
    // False means the id is in use, true that it is free. The variable still holds false from the
    // scan for 5, so this call has to write true itself.
    ToXml(font, MvObjectStream::RefTest, 6, &result);
    EXPECT_TRUE(result);

    // Clearing uses the same traversal but changes the object: the matching id goes back to -1.
    ToXml(font, MvObjectStream::RefClear, 5);
    EXPECT_EQ(font.BgColor.g.GetRef(), -1);
}

// Factory, clone and assignment keep the exact class and every member.
TEST(AttributeCopyTest, FactoryCloneAndAssign)
{
    for (int code : {6, 8, 13, 18}) {
        std::unique_ptr<MvObject> object(CreateObject(code));
        ASSERT_TRUE(object) << code;
        EXPECT_EQ(object->GetType(), code);
        object->SetRef(11);
        // The name does not appear in the binary layout, so comparing bytes would miss a clone
        // that lost it; it gets a check of its own.
        object->SetName(QStringLiteral("n"));
        std::unique_ptr<MvObject> clone(object->Clone());
        // Dereferencing gives the dynamic class, so a Clone inherited from a base class and
        // returning that base would fail here.
        EXPECT_EQ(typeid(*clone), typeid(*object)) << code;
        EXPECT_EQ(clone->GetRef(), 11);
        EXPECT_EQ(clone->GetName(), QStringLiteral("n"));
        EXPECT_EQ(ToBytes(*clone), ToBytes(*object)) << code;
    }

    MvFontAttr source;
    source.FontStyle.value = QStringLiteral("Bold");
    source.Color.SetRgb(1, 2, 3);
    source.Rotation.value = 90;
    source.SetRef(4);
    MvFontAttr target;
    target.Assign(source);
    EXPECT_TRUE(target == source);
    EXPECT_EQ(target.GetRef(), 4);
    // Changing one field from 90 to 0 shows that the comparison takes Rotation into account.
    target.Rotation.value = 0;
    EXPECT_FALSE(target == source);

    // A transparent colour keeps its channels.
    MvColor color(QColor(1, 2, 3), false);
    color.IsTransparent.value = true;
    color.IsTransparent.value = false;
    EXPECT_EQ(color.Color.ToQColor(), QColor(1, 2, 3));
    MvColor red(QColor(255, 0, 0), true);
    EXPECT_EQ(red.Color.ToQColor(), QColor(Qt::red));
    EXPECT_TRUE(red.IsTransparent.value);
}

TEST(RectGeometryTest, Operations)
{
    MvRect rect = MakeRect(100, 10, 50, 40);  // right left of left
    EXPECT_EQ(rect.Width(), 50);
    EXPECT_EQ(rect.Height(), 30);
    // Left and top stay fixed and the opposite edge moves, keeping its side. Right lies left of
    // left here, so it becomes 100 - 20 = 80, while bottom lies below top and becomes 10 + 5 = 15.
    rect.SetWidth(20);
    EXPECT_EQ(rect.r.value, 80);  // direction kept
    rect.SetHeight(5);
    EXPECT_EQ(rect.b.value, 15);
    // The vertical counterpart: bottom is above top, so a height of 5 gives 40 - 5 = 35.
    MvRect back = MakeRect(0, 40, 0, 10);
    back.SetHeight(5);
    EXPECT_EQ(back.b.value, 35);
    // The inverted edges pass to Qt as they are, without being normalised.
    const QRect q = rect.ToQRect();
    EXPECT_EQ(q.left(), 100);
    EXPECT_EQ(q.right(), 80);

    // Width is the plain distance between the edges, so equal edges give 0, where QRect::width()
    // would count 1.
    MvRect same = MakeRect(3, 4, 3, 9);
    EXPECT_EQ(same.Width(), 0);
    // Built from two corner points, so right and bottom are exactly 20 and 30 and the round trip
    // must not be off by one.
    const QRect source(QPoint(-5, 7), QPoint(20, 30));
    MvRect fromQ;
    fromQ.FromQRect(source);
    EXPECT_EQ(fromQ.ToQRect(), source);
    EXPECT_EQ(fromQ.l.value, -5);
    EXPECT_EQ(fromQ.b.value, 30);

    // Both edges of an axis shift together: -5 and 20 become 0 and 25, 7 and 30 become 0 and 23.
    fromQ.MoveBy(5, -7);
    EXPECT_EQ(fromQ.ToQRect(), QRect(QPoint(0, 0), QPoint(25, 23)));
}

TEST(RectGeometryTest, Contains)
{
    const MvRect outer = MakeRect(0, 0, 100, 100);
    struct Case
    {
        MvRect inner;
        bool contained;
    } cases[] = {
        {MakeRect(0, 0, 100, 100), true},    // itself, edges touch
        {MakeRect(10, 10, 10, 10), true},    // one point
        {MakeRect(10, 10, 101, 50), false},  // past the right edge
        {MakeRect(-1, 10, 50, 50), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outer.Contains(c.inner), c.contained) << c.inner.l.value << "," << c.inner.r.value;
    // With left 100 and right 0, containing itself holds for sorted edges and for a direct
    // edge-by-edge comparison alike.
    const MvRect inverted = MakeRect(100, 0, 0, 100);
    EXPECT_TRUE(inverted.Contains(inverted));
}

// Fonts applied to a painter.
class FontApplyTest : public ::testing::Test
{
protected:
    // The image must be declared before the painter: members are built in this order and destroyed
    // in reverse, so the painter ends before the image it draws on goes away.
    QImage image{10, 10, QImage::Format_RGB32};
    QPainter painter{&image};
};

TEST_F(FontApplyTest, DefaultFont)
{
    MvFontAttr font;
    EXPECT_TRUE(font.Apply(&painter));
    // QPainter reports the family that was requested, not the one the system substitutes, so this
    // does not depend on Helvetica being installed.
    EXPECT_EQ(painter.font().family(), QStringLiteral("Helvetica"));
    EXPECT_EQ(painter.font().pointSize(), 8);
    EXPECT_EQ(painter.font().weight(), QFont::Normal);
    EXPECT_FALSE(painter.font().italic());
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
    EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
    EXPECT_EQ(painter.pen().width(), 1);
    EXPECT_EQ(painter.background().color(), QColor(Qt::white));
}

TEST_F(FontApplyTest, StyleWords)
{
    struct Case
    {
        const char* style;
        bool italic;
        QFont::Weight weight;
    } cases[] = {
        {"Bold Italic", true, QFont::Bold},
        {"Italic", true, QFont::Normal},
        {"Bold", false, QFont::Bold},
        {"bold italic", false, QFont::Normal},  // case-sensitive
    };
    // The painter is shared by all passes, so each Apply also has to undo the last one: "Italic"
    // must drop the bold weight left by "Bold Italic", and "bold italic" must drop it after
    // "Bold".
    for (const Case& c : cases) {
        MvFontAttr font;
        font.FontName.value = QStringLiteral("Paginor No Such Family");
        font.FontStyle.value = QLatin1String(c.style);
        // Red is out of range on purpose, as the pen must receive the clamped 255.
        font.Color.SetRgb(300, 0, 0);
        font.Apply(&painter);
        EXPECT_EQ(painter.font().italic(), c.italic) << c.style;
        EXPECT_EQ(painter.font().weight(), c.weight) << c.style;
        EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0)) << c.style;
    }
}

TEST_F(FontApplyTest, ZoomTruncatesPointSize)
{
    // The product is cut off, not rounded: 9 x 1.5 = 13.5 gives 13 and 9 x 0.5 = 4.5 gives 4. The
    // other two rows come out whole and would pass either way.
    const std::tuple<int, float, int> cases[] = {{8, 1.5f, 12}, {9, 1.5f, 13}, {9, 0.5f, 4}, {8, 1.0f, 8}};
    for (const auto& [size, zoom, expected] : cases) {
        MvFontAttr font;
        font.FontSize.value = size;
        EXPECT_TRUE(font.ApplyZoomed(&painter, zoom));
        EXPECT_EQ(painter.font().pointSize(), expected) << size << " x " << zoom;
    }
}
