/*
 * Exercises the container that holds a report page's objects and its font table: binary and XML
 * output, reading back, editing, hit tests, parameter references, font lookup and measuring. The
 * object list is kept in three runs, header, footer, then body, with FooterStart and BodyStart as
 * the borders; the edit calls keep these up to date, while AppendObject only adds at the end and
 * leaves them alone. Tests that build a list with AppendObject therefore run a binary read
 * afterwards when they need valid borders. Expected bytes are put together by hand from the small
 * helpers below, so the layout is checked independently of the container's own writer.
 */
#include "MvComplex.h"
#include "MvQtRapObjects.h"
#include "MvRapObject.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"
#include "ObjectBytes.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <climits>
#include <memory>

namespace {

// Returns a raw pointer that the caller must hand to an owner, here mostly through Owned or a
// unique_ptr. The band is stored unchecked, which lets tests build objects of bands the container
// does not know, such as 5, 7 or -1.
MvRapObject* MakeObject(int band, int left = 0, int top = 0, int right = 10, int bottom = 10)
{
    auto* o = new MvRapObject;
    o->Localization.value = band;
    o->Pos.SetCoords(left, top, right, bottom);
    return o;
}

// Counts its measurements and can fail one.
class MeasuredObject : public MvRapObject
{
public:
    // The outcome is a public field, so a test can turn a failing object into a succeeding one
    // between two passes. The arguments of Measure are ignored, which is why the pass test can
    // hand over null pointers.
    explicit MeasuredObject(bool succeeds) : result(succeeds) {}
    bool Measure(QPainter*, MvQtRapObjects*, MvPageContext*) override
    {
        ++measured;
        return result;
    }
    bool result;
    int measured = 0;
};

// Every attribute set here comes from k, so fonts built from different numbers differ in all of
// them and equal numbers give equal fonts. Among such fonts the table order is simply the order of
// k.
MvFontAttr Font(int k)
{
    MvFontAttr font;
    font.Color.SetRgb(k, k, k);
    font.BgColor.SetRgb(k, k, k);
    font.FontSize.value = k;
    font.Aligin.value = k;
    font.Rotation.value = k;
    font.FontName.value = QStringLiteral("f%1").arg(k);
    font.FontStyle.value = QStringLiteral("s%1").arg(k);
    return font;
}

// Turns a border iterator into a position that can be compared with a number. A border that stands
// at End gives the size of the list.
int StartIndex(MvQtRapObjects& c, MvRapObjectList::iterator it)
{
    return int(std::distance(c.Begin(), it));
}

// The form an object takes inside a container: one byte of type code, then the object's own bytes.
// The reader needs the code first to know which class to create.
QByteArray ObjectEntry(MvRapObject& o) { return QByteArray(1, char(o.GetType())) + ToBytes(o); }

// Builds the big-endian form the stream uses, highest byte first: 1 becomes 00 00 00 01 and -1
// becomes ff ff ff ff. The cast to unsigned keeps the shifts well defined for negative values.
QByteArray Int32(int v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (24 - 8 * i)) & 0xff);
    return b;
}

}  // namespace

TEST(ObjectContainerBinaryTest, EmptyContainer)
{
    MvQtRapObjects container;
    EXPECT_EQ(container.GetType(), 14);
    const QByteArray bytes = ToBytes(container);
    // One lead byte, then four 32-bit counts in the order fonts, headers, footers, bodies. Empty
    // groups still write their zero, so the shortest container takes 17 bytes.
    EXPECT_EQ(bytes.toHex(), QByteArray("65" "00000000" "00000000" "00000000" "00000000"));
    MvQtRapObjects back;
    ASSERT_TRUE(FromBytes(bytes, back));
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_TRUE(back.Fonts().empty());
    EXPECT_EQ(back.FooterStart(), back.End());
    EXPECT_EQ(back.BodyStart(), back.End());

    // The type code has to lead back to the same class through the factory, otherwise a stored
    // container could not be recreated from its code.
    std::unique_ptr<MvObject> created(CreateObject(14));
    EXPECT_TRUE(ExactCast<MvQtRapObjects>(created.get()));
}

// The objects are appended in mixed order on purpose, so the grouping in the output must come from
// the writer. Of the eight objects six are written: one header, two footers and three bodies.
TEST(ObjectContainerBinaryTest, WritesBandsInOrderAndLeavesMembersOut)
{
    MvQtRapObjects container;
    MvRapObject* body1 = MakeObject(BandBody, 1);
    MvRapObject* header = MakeObject(BandHeader, 2);
    // A member travels in its container's resource; one whose container is
    // not in the list is written as a plain object, never dropped.
    MvRapObject* member = MakeObject(BandBody, 3);
    // The container called rows is appended later than this member, so the writer has to look
    // through the whole list before it decides to leave a member out.
    member->ComplexParent.value = QStringLiteral("rows");
    MvRapObject* footer = MakeObject(BandFooter, 4);
    MvRapObject* stray = MakeObject(BandFooter, 7);
    stray->ComplexParent.value = QStringLiteral("gone");
    MvRapObject* body2 = MakeObject(BandBody, 5);
    auto* rows = new MvComplex(QStringLiteral("rows"));
    // Band 7 belongs to none of the three groups, so this object appears in no count and no entry
    // of the expected bytes.
    MvRapObject* nowhere = MakeObject(7, 6);
    // Owned passes ownership to the container, but the raw pointers stay usable below because the
    // list holds the very same objects.
    for (MvRapObject* o : {body1, header, member, footer, stray, body2, static_cast<MvRapObject*>(rows), nowhere})
        container.AppendObject(Owned(o));
    bool added = false;
    container.FindOrAddFont(Font(1), &added);

    MvFontAttr font = Font(1);
    // The stray is expected with an empty parent name, as nothing in the list could resolve
    // "gone". The copy carries that change so that the live object keeps its link for the later
    // comparison.
    MvRapObject plainStray(*stray);
    plainStray.ComplexParent.value = QStringLiteral("");
    // Within each group the list order is kept: footer before stray, and body1, body2, rows among
    // the bodies. The counts 1, 2 and 3 stand directly before their groups.
    const QByteArray expected = QByteArray::fromHex("65") + Int32(1) + ToBytes(font) + Int32(1)
                                + ObjectEntry(*header) + Int32(2) + ObjectEntry(*footer)
                                + ObjectEntry(plainStray) + Int32(3) + ObjectEntry(*body1)
                                + ObjectEntry(*body2) + ObjectEntry(*rows);
    EXPECT_EQ(ToBytes(container).toHex(), expected.toHex());
    EXPECT_EQ(ObjectEntry(*header).at(0), char(33));
    // Writing must not alter the model: the parent name is left out of the bytes only, and the
    // object in the list still has it afterwards.
    EXPECT_EQ(stray->ComplexParent.value, "gone");

    // With a reference set, the lead byte changes from 65 to 64 and the id follows as a 32-bit
    // number, here 6. Without one there is no id field at all.
    container.SetRef(6);
    EXPECT_TRUE(ToBytes(container).startsWith(QByteArray::fromHex("6400000006")));
}

TEST(ObjectContainerBinaryTest, ReadRecomputesTheStartsOverTheWholeList)
{
    // The read appends; the starts are found again over everything held.
    MvQtRapObjects container;
    for (int band : {BandHeader, BandHeader, BandFooter, BandBody})
        container.AppendObject(Owned(MakeObject(band)));
    // Four objects are held, yet the body border is still at End, because AppendObject does not
    // maintain it.
    EXPECT_EQ(container.BodyStart(), container.End());
    MvFontAttr font = Font(2);
    // The data brings one font and no objects, so any change of the borders comes from the read
    // going over the objects already held.
    const QByteArray bytes = QByteArray::fromHex("65") + Int32(1) + ToBytes(font) + Int32(0)
                             + Int32(0) + Int32(0);
    ASSERT_TRUE(FromBytes(bytes, container));
    // With header, header, footer, body in the list, the first footer is at index 2 and the first
    // body at index 3.
    EXPECT_EQ(StartIndex(container, container.FooterStart()), 2);
    EXPECT_EQ(StartIndex(container, container.BodyStart()), 3);
    ASSERT_EQ(container.Fonts().size(), 1u);
    EXPECT_TRUE(container.Fonts().front() == Font(2));

    MvQtRapObjects bodyOnly;
    bodyOnly.AppendObject(Owned(MakeObject(BandBody)));
    bodyOnly.AppendObject(Owned(MakeObject(BandBody)));
    ASSERT_TRUE(FromBytes(bytes, bodyOnly));
    // With no footers the footer border falls on the first body rather than on End. The footer run
    // is the range from FooterStart to BodyStart, so equal borders mean it is empty.
    EXPECT_EQ(bodyOnly.FooterStart(), bodyOnly.Begin());
    EXPECT_EQ(bodyOnly.BodyStart(), bodyOnly.Begin());
    EXPECT_EQ(bodyOnly.Fonts().size(), 1u);
}

// The fonts go in as 3, 1, 2 but are expected back as 1, 2, 3, since the table sorts on insertion
// and the file keeps the table's order.
TEST(ObjectContainerBinaryTest, FontsRoundTripInTableOrder)
{
    MvQtRapObjects container;
    bool added = false;
    for (int k : {3, 1, 2})
        container.FindOrAddFont(Font(k), &added);
    MvQtRapObjects back;
    ASSERT_TRUE(FromBytes(ToBytes(container), back));
    ASSERT_EQ(back.Fonts().size(), 3u);
    int k = 1;
    for (const MvFontAttr& f : back.Fonts())
        EXPECT_TRUE(f == Font(k++));
}

TEST(ObjectContainerBinaryTest, BadOrCutDataFails)
{
    MvQtRapObjects filled;
    bool added = false;
    filled.FindOrAddFont(Font(1), &added);
    filled.FindOrAddFont(Font(2), &added);
    const QByteArray good = ToBytes(filled);
    // Every proper prefix must be refused, from no bytes at all to all but the last one. The last
    // twelve bytes are three zero object counts, so a read that took missing counts for zero would
    // fail this loop.
    for (int n = 0; n < good.size(); ++n) {
        MvQtRapObjects back;
        EXPECT_FALSE(FromBytes(good.left(n), back)) << "prefix " << n;
    }

    const QByteArray base = QByteArray::fromHex("65");
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    MvRapObject page;
    // The negative counts are followed by the remaining zero counts, so the data is otherwise
    // complete and only the sign can cause the refusal. The oversized counts have nothing behind
    // them; the reader must fail on them rather than trust the number.
    const Case cases[] = {
        {"font count beyond the data", base + Int32(INT_MAX)},
        {"negative font count", base + Int32(-1) + Int32(0) + Int32(0) + Int32(0)},
        {"object count beyond the data", base + Int32(0) + Int32(0x10000000)},
        {"negative object count", base + Int32(0) + Int32(-5) + Int32(0) + Int32(0)},
        // No factory makes the page-object base itself.
        {"type code not created", base + Int32(0) + Int32(0) + Int32(0) + Int32(1)
                                      + ObjectEntry(page)},
        {"not a page object", base + Int32(0) + Int32(1) + QByteArray::fromHex("02") + ToBytes(page)},
    };
    for (const Case& c : cases) {
        MvQtRapObjects back;
        EXPECT_FALSE(FromBytes(c.bytes, back)) << c.what;
        // In each of these cases a failed read also leaves no object behind in the new container.
        EXPECT_TRUE(back.IsEmpty()) << c.what;
    }
}

// Unlike the binary form, the XML follows the plain list order, so a body appended before a header
// is also listed before it. The different CurHeight values serve as marks to find each object in
// the text.
TEST(ObjectContainerXmlTest, FontsThenObjectsInListOrder)
{
    MvQtRapObjects container;
    MvRapObject* body = MakeObject(BandBody);
    body->CurHeight.value = 11;
    MvRapObject* header = MakeObject(BandHeader);
    header->CurHeight.value = 22;
    MvRapObject* member = MakeObject(BandBody);
    member->ComplexParent.value = QStringLiteral("rows");
    member->CurHeight.value = 33;
    MvRapObject* stray = MakeObject(BandBody);
    stray->ComplexParent.value = QStringLiteral("gone");
    stray->CurHeight.value = 44;
    auto* rows = new MvComplex(QStringLiteral("rows"));
    for (MvRapObject* o : {body, header, member, stray, static_cast<MvRapObject*>(rows)})
        container.AppendObject(Owned(o));
    bool added = false;
    container.FindOrAddFont(Font(1), &added);
    container.FindOrAddFont(Font(2), &added);

    const QString xml = ToXml(container);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<MvQtRapObjects><font><MvFontAttr>"))) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</obj></MvQtRapObjects>")));
    EXPECT_EQ(xml.count(QStringLiteral("<font>")), 2);
    // Five objects are held and four are listed, as the member of rows is left out.
    EXPECT_EQ(xml.count(QStringLiteral("<obj>")), 4);
    // The end of the last font lies before the start of the first object, which proves that no
    // font is mixed in between objects.
    EXPECT_LT(xml.lastIndexOf(QStringLiteral("</font>")), xml.indexOf(QStringLiteral("<obj>")));
    EXPECT_LT(xml.indexOf(QStringLiteral("<int>11</int>")), xml.indexOf(QStringLiteral("<int>22</int>")));
    // The member is left to its container; the stray is listed as a plain object.
    EXPECT_FALSE(xml.contains(QStringLiteral("<int>33</int>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<int>44</int>")));
    // The stray's parent name is cleared in the listing just as in the binary form, so a reader
    // does not find a link to a container that is absent.
    EXPECT_FALSE(xml.contains(QStringLiteral("gone")));
}

// Members are told apart by their name: "obj" takes over a page object, "font" copies a font into
// the table. The flag tells the caller whether it still has to delete the member, so a wrong value
// means a double delete or a leak.
TEST(ObjectContainerXmlTest, SetMemberKeepsObjectsAndCopiesFonts)
{
    MvQtRapObjects container;
    auto* object = MakeObject(BandHeader);
    object->SetName(QStringLiteral("obj"));
    bool deleteMember = true;
    EXPECT_TRUE(container.SetMember(object, nullptr, &deleteMember));
    EXPECT_FALSE(deleteMember);  // the container owns it now
    ASSERT_EQ(container.Objects().size(), 1u);
    EXPECT_EQ(container.Objects().front().get(), object);

    MvFontAttr font = Font(4);
    font.SetName(QStringLiteral("font"));
    deleteMember = true;
    EXPECT_TRUE(container.SetMember(&font, nullptr, &deleteMember));
    // The flag stays true because the table holds its own copy. The font passed in lives on the
    // stack here and must remain the caller's.
    EXPECT_TRUE(deleteMember);
    ASSERT_EQ(container.Fonts().size(), 1u);
    EXPECT_NE(&container.Fonts().front(), &font);

    struct Case
    {
        const char* name;
        MvObject* member;
    };
    MvString notAFont(QStringLiteral("x"));
    MvInt notAnObject(1);
    MvFontAttr unknown;
    MvString badRef(QStringLiteral("1"));
    // A known name with a value of the wrong class is refused just like an unknown name. All four
    // members are stack objects, so the container must not claim any of them.
    const Case refused[] = {{"font", &notAFont}, {"obj", &notAnObject}, {"other", &unknown},
                            {"Ref", &badRef}};
    for (const Case& c : refused) {
        c.member->SetName(QLatin1String(c.name));
        deleteMember = true;
        EXPECT_FALSE(container.SetMember(c.member, nullptr, &deleteMember)) << c.name;
        EXPECT_TRUE(deleteMember) << c.name;
    }
    EXPECT_EQ(container.Objects().size(), 1u);
    EXPECT_EQ(container.Fonts().size(), 1u);
}

// AddObject inserts at the end of the object's band and moves the borders with it, in contrast to
// AppendObject.
TEST(ObjectContainerEditTest, AddObjectKeepsTheBandsGrouped)
{
    MvQtRapObjects container;
    EXPECT_FALSE(container.AddObject(nullptr));
    std::unique_ptr<MvRapObject> header(MakeObject(BandHeader));
    std::unique_ptr<MvRapObject> footer(MakeObject(BandFooter));
    // A header or footer is refused while there is no body to stand before, and the container
    // stays empty.
    EXPECT_FALSE(container.AddObject(std::move(header)));
    EXPECT_FALSE(container.AddObject(std::move(footer)));
    std::unique_ptr<MvRapObject> odd(MakeObject(5));
    // An object of an unknown band gives true although nothing is added, so the result alone does
    // not tell that the object is in the list.
    EXPECT_TRUE(container.AddObject(std::move(odd)));
    EXPECT_TRUE(container.IsEmpty());

    MvRapObject* body = MakeObject(BandBody);
    EXPECT_TRUE(container.AddObject(Owned(body)));
    // The first body sets both borders, since an empty footer run ends where the bodies begin.
    EXPECT_EQ(container.BodyStart()->get(), body);
    EXPECT_EQ(container.FooterStart()->get(), body);

    // With groups read from a file, new objects join the ends of their groups.
    MvQtRapObjects grouped;
    // The left coordinate repeats the band's value, which gives the three first objects the marks
    // 0, 1 and 2 in the order check below.
    for (int band : {BandHeader, BandFooter, BandBody})
        grouped.AppendObject(Owned(MakeObject(band, band)));
    // A container without fonts or objects is read only for its side effect: it sets the borders
    // over the appended objects, which AddObject needs to find the ends of the groups.
    ASSERT_TRUE(FromBytes(QByteArray::fromHex("65") + Int32(0) + Int32(0) + Int32(0) + Int32(0),
                          grouped));
    MvRapObject* h = MakeObject(BandHeader, 10);
    MvRapObject* f = MakeObject(BandFooter, 11);
    MvRapObject* b = MakeObject(BandBody, 12);
    EXPECT_TRUE(grouped.AddObject(Owned(h)));
    EXPECT_TRUE(grouped.AddObject(Owned(f)));
    EXPECT_TRUE(grouped.AddObject(Owned(b)));
    std::vector<int> order;
    for (MvRapObject* o : ObjectPointers(grouped.Objects()))
        order.push_back(o->Pos.l.value);
    // Each new object, marked 10, 11 or 12, stands right after the old one of its band. The footer
    // border moves from index 1 to 2 because of the new header, and the body border from 2 to 4
    // because of the header and the footer.
    EXPECT_EQ(order, (std::vector<int>{0, 10, 1, 11, 2, 12}));
    EXPECT_EQ(StartIndex(grouped, grouped.FooterStart()), 2);
    EXPECT_EQ(StartIndex(grouped, grouped.BodyStart()), 4);

    // A header-only container: a body object becomes both starts.
    MvQtRapObjects headerOnly;
    headerOnly.AppendObject(Owned(MakeObject(BandHeader)));
    ASSERT_TRUE(FromBytes(QByteArray::fromHex("65") + Int32(0) + Int32(0) + Int32(0) + Int32(0),
                          headerOnly));
    // A header is accepted without any body here, because the list already holds a header.
    EXPECT_TRUE(headerOnly.AddObject(Owned(MakeObject(BandHeader))));
    EXPECT_FALSE(headerOnly.AddObject(std::move(footer)));
    MvRapObject* first = MakeObject(BandBody);
    EXPECT_TRUE(headerOnly.AddObject(Owned(first)));
    EXPECT_EQ(headerOnly.FooterStart()->get(), first);
    EXPECT_EQ(headerOnly.BodyStart()->get(), first);
}

TEST(ObjectContainerEditTest, AllInBandsFindsAnObjectOfNoBand)
{
    MvQtRapObjects container;
    // An empty list counts as being in order, as there is no object to object to.
    EXPECT_TRUE(container.AllInBands());
    for (int band : {BandHeader, BandFooter, BandBody})
        container.AppendObject(Owned(MakeObject(band)));
    EXPECT_TRUE(container.AllInBands());
    // The known bands run from 0 to 2, so -1 and 3 are the nearest values outside. Each odd object
    // is taken out again before the next, so that every value has to be detected by itself.
    for (int band : {-1, 3, 16777215, INT_MIN}) {
        SCOPED_TRACE(band);
        MvRapObject* odd = MakeObject(band);
        container.AppendObject(Owned(odd));
        EXPECT_FALSE(container.AllInBands());
        container.RemoveObject(odd);
    }
}

// The list is accepted or refused as a whole. A header in front is refused by an empty container,
// and the body behind it is not added either.
TEST(ObjectContainerEditTest, AddObjectsFollowsTheFirstObjectsBand)
{
    MvQtRapObjects container;
    MvRapObjectList none;
    EXPECT_TRUE(container.AddObjects(none));
    std::unique_ptr<MvRapObject> header(MakeObject(BandHeader));
    std::unique_ptr<MvRapObject> body(MakeObject(BandBody));
    MvRapObjectList refused;
    refused.push_back(std::move(header));
    refused.push_back(std::move(body));
    EXPECT_FALSE(container.AddObjects(refused));
    EXPECT_TRUE(container.IsEmpty());

    MvRapObject* a = MakeObject(BandBody, 1);
    MvRapObject* b = MakeObject(BandBody, 2);
    MvRapObjectList copies;
    copies.push_back(Owned(a));
    copies.push_back(Owned(b));
    EXPECT_TRUE(container.AddObjects(copies));
    // The same pointers turn up in the container in the same order, so the objects are moved over,
    // not cloned.
    EXPECT_EQ(Pointers(container.Objects()), (std::vector<MvRapObject*>{a, b}));
    EXPECT_EQ(container.BodyStart()->get(), a);
}

// RemoveObject takes the object out of the list without deleting it and returns it to the caller,
// who then owns it; null means it was not found.
TEST(ObjectContainerEditTest, RemoveObjectUnlinksAndMovesStarts)
{
    MvQtRapObjects container;
    std::unique_ptr<MvRapObject> stranger(MakeObject(BandBody));
    EXPECT_EQ(container.RemoveObject(stranger.get()), nullptr);
    EXPECT_EQ(container.RemoveObject(nullptr), nullptr);

    MvRapObject* complex = MakeObject(BandBody, 0, 0, 100, 100);
    complex->ComplexName.value = QStringLiteral("rows");
    MvRapObject* member = MakeObject(BandBody, 10, 10, 20, 20);
    member->ComplexParent.value = QStringLiteral("rows");
    MvRapObject* other = MakeObject(BandBody);
    other->ComplexParent.value = QStringLiteral("else");
    for (MvRapObject* o : {complex, member, other})
        container.AddObject(Owned(o));
    // The search is repeated on a filled list, where it has to pass every entry before it gives
    // up.
    EXPECT_EQ(container.RemoveObject(stranger.get()), nullptr);
    EXPECT_EQ(container.Objects().size(), 3u);

    std::unique_ptr<MvRapObject> removed(container.RemoveObject(complex));
    EXPECT_EQ(removed.get(), complex);
    // Members of the removed complex lose their parent name, since it would otherwise point at
    // nothing. Only links to "rows" are cleared; the one to "else" stays.
    EXPECT_TRUE(member->ComplexParent.value.isEmpty());
    EXPECT_EQ(other->ComplexParent.value, QStringLiteral("else"));
    // The removed object was the one both borders stood on, so they move on to its successor. Left
    // in place, they would refer to an erased list entry.
    EXPECT_EQ(container.BodyStart()->get(), member);
    EXPECT_EQ(container.FooterStart()->get(), member);
    std::unique_ptr<MvRapObject> last(container.RemoveObject(other));
    std::unique_ptr<MvRapObject> only(container.RemoveObject(member));
    EXPECT_TRUE(container.IsEmpty());
    EXPECT_EQ(container.BodyStart(), container.End());
    EXPECT_EQ(container.FooterStart(), container.End());
}

TEST(ObjectContainerEditTest, NamesMovesAndClear)
{
    MvQtRapObjects container;
    MvRapObject* a = MakeObject(BandBody, 0, 0, 10, 10);
    MvRapObject* b = MakeObject(BandBody, 0, 0, 10, 10);
    MvRapObject* c = MakeObject(BandBody, 0, 0, 10, 10);
    b->ComplexName.value = QStringLiteral("rows");
    c->ComplexName.value = QStringLiteral("rows");
    a->Mount.value = 0;
    a->IsVisible.value = false;
    for (MvRapObject* o : {a, b, c})
        container.AddObject(Owned(o));

    MvRapObjectList::iterator found = container.End();
    // Two objects share the name and the first in list order is found.
    EXPECT_TRUE(container.FindByComplexName(QStringLiteral("rows"), found));
    EXPECT_EQ(found->get(), b);
    // The object a has an empty complex name, yet an empty search must not match it, or every
    // plain object would pass for a complex.
    EXPECT_FALSE(container.FindByComplexName(QStringLiteral(""), found));
    EXPECT_FALSE(container.FindByComplexName(QStringLiteral("cols"), found));
    EXPECT_TRUE(container.ComplexNameExists(QStringLiteral("rows")));
    EXPECT_FALSE(container.ComplexNameExists(QStringLiteral("")));  // a plain object's name

    // Offsets every object, fixed and invisible ones included.
    container.MoveAllBy(5, -5);
    // The corners (0,0) and (10,10) move by (5,-5) to (5,-5) and (15,5), so the size is unchanged.
    EXPECT_EQ(a->Pos.ToQRect(), QRect(QPoint(5, -5), QPoint(15, 5)));
    EXPECT_EQ(c->Pos.ToQRect(), QRect(QPoint(5, -5), QPoint(15, 5)));

    bool added = false;
    container.FindOrAddFont(Font(1), &added);
    container.Clear();
    EXPECT_TRUE(container.IsEmpty());
    EXPECT_TRUE(container.Fonts().empty());
    EXPECT_EQ(container.BodyStart(), container.End());
    // Adding after Clear shows that the borders were reset along with the list; the new body
    // becomes the first entry and the body border again.
    EXPECT_TRUE(container.AddObject(Owned(MakeObject(BandBody))));
    EXPECT_EQ(container.BodyStart(), container.Begin());
}

TEST(ObjectContainerHitTest, IsObjectAtWithThinObjectsWidened)
{
    MvQtRapObjects container;
    EXPECT_FALSE(container.IsObjectAt(QPoint(0, 0), BandBody));
    // A horizontal line of zero height, drawn right to left.
    container.AddObject(Owned(MakeObject(BandBody, 500, 1000, 100, 1000)));
    struct Case
    {
        QPoint point;
        int band;
        bool hit;
    };
    // The line at y 1000 has no height and is widened by 30 on both sides, so 970 and 1030 still
    // hit while 969 and 1031 miss. Its length of 400 is not widened: x 100 and 500 hit, 99 misses.
    // The swapped left and right must be put in order first, and the band has to match as well.
    const Case cases[] = {
        {{300, 1000}, BandBody, true},  {{300, 970}, BandBody, true},
        {{300, 1030}, BandBody, true},  {{300, 969}, BandBody, false},
        {{300, 1031}, BandBody, false}, {{100, 1000}, BandBody, true},
        {{500, 1000}, BandBody, true},  {{99, 1000}, BandBody, false},
        {{300, 1000}, BandHeader, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(container.IsObjectAt(c.point, c.band), c.hit)
            << c.point.x() << "," << c.point.y() << " band " << c.band;
}

// An object is selected only if its hit rectangle lies inside with no shared side, and thin
// objects count with their widened rectangle.
TEST(ObjectContainerHitTest, SelectObjectsStrictlyInside)
{
    MvQtRapObjects container;
    MvSelectionList selection;
    EXPECT_FALSE(container.SelectObjectsInRect(QRect(QPoint(0, 0), QPoint(10, 10)), BandBody,
                                               selection));
    MvRapObject* big = MakeObject(BandBody, 100, 100, 200, 200);
    MvRapObject* line = MakeObject(BandBody, 100, 300, 200, 300);  // hit rect 270..330
    MvRapObject* edge = MakeObject(BandBody, 0, 100, 200, 200);
    for (MvRapObject* o : {big, line, edge})
        container.AddObject(Owned(o));

    EXPECT_TRUE(container.SelectObjectsInRect(QRect(QPoint(0, 0), QPoint(1000, 1000)), BandBody,
                                              selection));
    ASSERT_EQ(selection.size(), 2u);  // edge touches the rectangle's left side
    EXPECT_EQ(selection.front().object->get(), big);
    EXPECT_TRUE(selection.front().outline.isNull());
    EXPECT_EQ(selection.back().object->get(), line);

    selection.clear();
    // The line's widened bottom is at 330, equal to the bottom of this rectangle, so it is not
    // inside. One unit more, at 331, is enough to select it.
    EXPECT_FALSE(container.SelectObjectsInRect(QRect(QPoint(50, 250), QPoint(250, 330)),
                                               BandBody, selection));
    EXPECT_TRUE(container.SelectObjectsInRect(QRect(QPoint(50, 250), QPoint(250, 331)), BandBody,
                                              selection));
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection.front().object->get(), line);
    EXPECT_FALSE(container.SelectObjectsInRect(QRect(QPoint(0, 0), QPoint(1000, 1000)),
                                               BandHeader, selection));
}

// An id may sit on the object itself or deep in one of its attributes, such as a color component,
// so both the search and the removal have to go down through the nested values.
TEST(ObjectContainerReferenceTest, TestAndClearParameterIds)
{
    MvQtRapObjects container;
    MvRapObject* own = MakeObject(BandBody);
    own->SetRef(4);
    MvRapObject* nested = MakeObject(BandBody);
    nested->Pos.t.SetRef(5);
    nested->Color.Color.g.SetRef(7);
    container.AddObject(Owned(own));
    container.AddObject(Owned(nested));

    for (int id : {4, 5, 7})
        EXPECT_TRUE(container.IsParameterReferenced(id)) << id;
    EXPECT_FALSE(container.IsParameterReferenced(6));

    container.RemoveParameterReferences(5);
    // A removed reference reads -1, and references to other ids in the same object are left as
    // they are.
    EXPECT_EQ(nested->Pos.t.GetRef(), -1);
    EXPECT_EQ(nested->Color.Color.g.GetRef(), 7);
    EXPECT_FALSE(container.IsParameterReferenced(5));
    container.RemoveParameterReferences(4);
    EXPECT_EQ(own->GetRef(), -1);
    EXPECT_TRUE(container.IsParameterReferenced(7));
}

// Iterators and addresses of entries must survive later insertions, as callers may hold on to them
// while the table is sorted again.
TEST(ObjectContainerFontTest, FindOrAddSortsAndKeepsEntriesInPlace)
{
    MvQtRapObjects container;
    bool added = false;
    auto three = container.FindOrAddFont(Font(3), &added);
    EXPECT_TRUE(added);
    const MvFontAttr* threeAddress = &*three;
    auto one = container.FindOrAddFont(Font(1), &added);
    EXPECT_TRUE(added);
    auto two = container.FindOrAddFont(Font(2), &added);
    EXPECT_TRUE(*two == Font(2));
    EXPECT_EQ(&*three, threeAddress);  // sorting relinks, never copies

    auto again = container.FindOrAddFont(Font(1), &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(again, one);
    EXPECT_EQ(container.Fonts().size(), 3u);

    for (int k : {1, 2, 3}) {
        EXPECT_EQ(container.IndexOfFont(Font(k)), k - 1);
        EXPECT_TRUE(*container.FontAt(k - 1) == Font(k));
    }
    EXPECT_EQ(container.FindFont(Font(9)), container.FontsEnd());
    // A font that is missing gives index 0, the same as the first entry, so only FindFont can tell
    // whether it is present.
    EXPECT_EQ(container.IndexOfFont(Font(9)), 0);
    // An index out of range on either side falls back to the first font instead of End.
    EXPECT_EQ(container.FontAt(3), container.Fonts().begin());
    EXPECT_EQ(container.FontAt(-1), container.Fonts().begin());

    // Only the first entry goes before this one; it stays behind the others.
    MvFontAttr styled = Font(2);
    styled.FontStyle.value = QStringLiteral("z");
    auto placed = container.FindOrAddFont(styled, &added);
    EXPECT_TRUE(added);
    EXPECT_TRUE(*placed == styled);
    // Index 3 is the last of four places, behind Font(3) although this font has the smaller size.
    // The table is therefore not strictly ordered by size, and a lookup must not depend on that.
    EXPECT_EQ(container.IndexOfFont(styled), 3);
}

TEST(ObjectContainerFontTest, EmptyTable)
{
    MvQtRapObjects container;
    EXPECT_EQ(container.IndexOfFont(Font(1)), 0);
    // With no fonts the fallback to the first entry is End itself, so the result must be compared
    // with FontsEnd before it is dereferenced.
    EXPECT_EQ(container.FontAt(0), container.FontsEnd());
    EXPECT_EQ(container.FontAt(5), container.FontsEnd());
    EXPECT_EQ(container.FindFont(Font(1)), container.FontsEnd());
}

TEST(ObjectContainerFontTest, MergeSortIsStable)
{
    // Only the first number is compared; the second records the original order among equal keys,
    // so an unstable sort would show up as a swapped pair.
    std::list<std::pair<int, int>> list = {{3, 0}, {1, 0}, {3, 1}, {2, 0}, {1, 1}, {3, 2}, {0, 0}};
    std::vector<const std::pair<int, int>*> addresses;
    for (const auto& e : list)
        addresses.push_back(&e);
    MergeSortList(list, [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::list<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {2, 0},
                                                     {3, 0}, {3, 1}, {3, 2}};
    EXPECT_EQ(list, expected);
    // The entry {3, 2} was sixth in the input and must be last at its old address, which holds
    // only if the nodes are relinked and no values are copied.
    EXPECT_EQ(&list.back(), addresses[5]);
}

TEST(ObjectContainerPassTest, MeasureObjectsStopsAtTheFirstFailure)
{
    MvQtRapObjects container;
    // An empty container has nothing that could fail, so the pass succeeds.
    EXPECT_TRUE(container.MeasureObjects(nullptr, nullptr));
    auto* first = new MeasuredObject(true);
    auto* failing = new MeasuredObject(false);
    auto* after = new MeasuredObject(true);
    for (MvRapObject* o : {static_cast<MvRapObject*>(first), static_cast<MvRapObject*>(failing),
                           static_cast<MvRapObject*>(after)})
        container.AddObject(Owned(o));
    EXPECT_FALSE(container.MeasureObjects(nullptr, nullptr));
    EXPECT_EQ(first->measured, 1);
    EXPECT_EQ(failing->measured, 1);
    EXPECT_EQ(after->measured, 0);
    // The next pass starts again from the first object rather than resuming at the one that
    // failed, and now reaches the last one for the first time.
    failing->result = true;
    EXPECT_TRUE(container.MeasureObjects(nullptr, nullptr));
    EXPECT_EQ(after->measured, 1);
}
