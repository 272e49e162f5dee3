/*
 * Checks how a container on a report page is stored, repeated over the rows of its data table,
 * edited and drawn. Most repeat tests take the same path: page objects are designed in one object
 * list, saved to bytes, read back into a second list together with received data, laid out, and
 * then compared by position. The container and the table meet by name, and a property meets its
 * value by the reference number set on both. The printing tests run this path twice, with
 * repetitions kept as page objects and with them held as records, and require equal pages and
 * positions. The helpers before the first test build objects and data, save and load reports, and
 * look up results.
 */
#include "MvComplex.h"
#include "MvData.h"
#include "MvNamedObject.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvRepetitionRecords.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "MvValues.h"
#include "ObjectBytes.h"
#include "PageImage.h"
#include "ObjectListSupport.h"
#include "TextSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

void SetPos(MvRapObject& o, int left, int top, int right, int bottom)
{
    o.Pos.SetCoords(left, top, right, bottom);
}

// A plain page object the factory can make: a container without a name.
MvComplex* Item(const char* parent, int left, int top, int right, int bottom)
{
    // The name stays unset, which is what sets an item apart from a Container; the parent text may
    // be empty for an object that lies free on the page.
    auto* o = new MvComplex;
    o->ComplexParent.value = QLatin1String(parent);
    SetPos(*o, left, top, right, bottom);
    return o;
}

MvComplex* Container(const char* name, int left, int top, int right, int bottom)
{
    auto* o = new MvComplex(QLatin1String(name));
    SetPos(*o, left, top, right, bottom);
    return o;
}

QByteArray SaveReport(MvRaport& report)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the finished file by the time it
    // is returned. A failed write is recorded as a test failure, but the bytes are still handed
    // back and the caller goes on.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteReportFile(report, &buffer));
    return bytes;
}

QByteArray SaveDesigned(MvQtRapObjects& objects)
{
    // The report is only a short-lived wrapper around the caller's object list. Whatever it builds
    // for saving, such as the containers' resources, goes away with it, and the objects stay with
    // the caller.
    MvRaport report(&objects, QString(), QString());
    return SaveReport(report);
}

// Reads a report file into the report and hands its stream to layOut, which
// the layout pass needs; false when the file does not read.
bool ReadFile(const QByteArray& file, MvRaport& report, MvPageContext* context,
              const std::function<bool(MvObjectStream&)>& layOut)
{
    // QBuffer takes a pointer to an array it may change, so the constant file is copied first; the
    // copy has to outlive the stream.
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    MvObjectStream stream(&buffer, report.GetObjects(), &report, context);
    // The header comes off the same data stream as the body, so it must be read first to leave the
    // stream at the start of the report. An invalid header stops the read before ReadBinary is
    // tried.
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    if (!header.IsValid() || !report.ReadBinary(stream))
        return false;
    // Called while the buffer and stream are still alive, since both are locals of this function;
    // layOut must not keep the stream.
    return layOut(stream);
}

// Reads a report file; for a run, with the data given and then the layout
// pass, with beforeLayout run between the two.
bool Load(const QByteArray& file, MvRaport& report, bool execute, MvData* data = nullptr,
          const std::function<void()>& beforeLayout = {}, MvPageContext* context = nullptr)
{
    // The run flag and the data are set before any byte is read, so both are in place while the
    // report reads itself and is laid out.
    report.SetExecuteOnLoad(execute ? 1 : 0);
    if (data)
        report.GetReceivedData().Add(data);
    return ReadFile(file, report, context, [&](MvObjectStream& stream) {
        if (beforeLayout)
            beforeLayout();
        // A small image is enough to stand for the device: the tests that load this way compare
        // coordinates and texts and look at no pixels.
        QImage device(200, 200, QImage::Format_RGB32);
        return report.LayoutOnDevice(stream, &device);
    });
}

MvInt* Value(int ref, int value)
{
    auto* v = new MvInt(value);
    // The reference number ties the value to a property: a property whose SetRef was given the
    // same number takes this value when the report runs.
    v->SetRef(ref);
    return v;
}

// A received data set holding the table; each row a list of (ref, value).
MvData* DataWithTable(const char* name, const std::vector<std::vector<std::pair<int, int>>>& rows,
                      const std::vector<std::pair<int, int>>& values = {})
{
    // Values outside the rows become direct children of the data set, next to the table. They
    // serve properties that are bound to the whole report and not to a row, such as a container's
    // own top edge.
    auto* data = new MvData;
    for (auto [ref, value] : values)
        data->AppendChild(Value(ref, value));
    auto* table = new MvTable;
    table->SetName(QLatin1String(name));
    for (const auto& items : rows) {
        auto* row = new MvDataRow;
        for (auto [ref, value] : items)
            row->AppendChild(Value(ref, value));
        // The flag tells the caller whether the object handed to SetMember is still the caller's
        // to delete. It goes in as true and SetMember may change it.
        bool del = true;
        table->SetMember(row, nullptr, &del);
    }
    data->AppendChild(table);
    return data;
}

// The repetition holders of a report printed once.
std::vector<MvRepetitionRecords*> RecordHolders(MvQtRapObjects& objects)
{
    // The list stays empty for a run that keeps its repetitions as page objects, so its size also
    // tells which of the two ways a report ran.
    std::vector<MvRepetitionRecords*> found;
    for (MvRapObject* o : ObjectPointers(objects.Objects()))
        if (auto* records = ExactCast<MvRepetitionRecords>(o))
            found.push_back(records);
    return found;
}

// Every repetition, in order; those kept as records become page objects.
std::vector<MvComplex*> Repetitions(MvQtRapObjects& objects, const char* name)
{
    // Names are matched by prefix, because repetitions after the first carry the designed name
    // with a suffix. A container whose name merely begins with the same letters would be collected
    // too. Asking for records turns them into page objects, so anything to be checked about unmade
    // records must be checked before this call.
    std::vector<MvComplex*> found;
    for (MvRapObject* o : ObjectPointers(objects.Objects())) {
        if (auto* c = ExactCast<MvComplex>(o); c && c->ComplexName.value.startsWith(QLatin1String(name)))
            found.push_back(c);
        if (auto* records = ExactCast<MvRepetitionRecords>(o);
            records && records->Prototype().ComplexName.value.startsWith(QLatin1String(name)))
            for (size_t i = 0; i < records->Count(); ++i)
                found.push_back(records->Object(i));
    }
    return found;
}

// Runs a report file with its data on pages of 100 x 100 mm, printed once
// or with every repetition kept, and gives back each page's pixels.
// afterLayout looks at the objects between the layout and the passes,
// afterPrint after them.
std::vector<QImage> PrintOnPages(const QByteArray& file, MvData* data, bool once,
                                 const std::function<void(MvQtRapObjects&)>& afterLayout,
                                 const std::function<void(MvQtRapObjects&)>& afterPrint)
{
    std::vector<QImage> pages;
    MvQtRapObjects run;
    // The choice between records and kept repetitions must be made before the layout, as the
    // layout is the step that creates one or the other.
    run.SetPrintsOnce(once);
    MvRaport report(&run, QString(), QString());
    report.SetExecuteOnLoad(1);
    report.GetReceivedData().Add(data);
    PageImage page{100, 100, 0, 10, 10};
    // The callback runs when a page is finished and the next one begins. It takes a deep copy,
    // because the painter goes on drawing on the same image, and then blanks the image so that
    // nothing of the old page shows through.
    page.context.SetNewPageCallback([&](MvPageContext*, void*) {
        pages.push_back(page.image.copy());
        page.image.fill(Qt::white);
    });
    QPainter painter(&page.image);
    EXPECT_TRUE(ReadFile(file, report, &page.context, [&](MvObjectStream& stream) {
        return report.LayoutForPrint(stream, &painter);
    }));
    // The order of a print run: look at the laid-out objects, keep containers together over page
    // breaks, then draw. The second step may still move objects, so positions seen here need not
    // be the printed ones.
    afterLayout(run);
    run.KeepComplexesTogether(&painter, &page.context);
    EXPECT_TRUE(run.PrintPages(&painter, &page.context));
    // No new page follows the last one, so the callback does not collect it and it is added by
    // hand. A report that fits on one page therefore still gives one image.
    pages.push_back(page.image.copy());
    afterPrint(run);
    return pages;
}

MvRapObject* Find(MvQtRapObjects& objects, int left, int right)
{
    // Objects are recognised by their left and right edges, which a push down the page leaves
    // alone, so the top can then be compared. The first match wins and null means none; the tests
    // use the result without a check, so a missing object ends in a crash and not in a failed
    // comparison.
    for (MvRapObject* o : ObjectPointers(objects.Objects()))
        if (o->Pos.l.value == left && o->Pos.r.value == right && !o->IsComplex())
            return o;
    return nullptr;
}

// A resource of the report: a byte array under a name, as a file holds it.
void AddResource(MvRaport& report, const char* name, const QByteArray& body)
{
    MvByteArray bytes(body);
    bytes.isResource = true;
    bytes.resourceName = QLatin1String(name);
    // This object is built on the address of a local array. It is written out and read back so
    // that the report receives a named object in the state that loading a file would leave it in.
    MvNamedObject pointing(&bytes);
    MvNamedObject read;
    // A failed ASSERT leaves only this helper: the resource is then missing, the failure is
    // recorded, and the calling test carries on.
    ASSERT_TRUE(FromBytes(ToBytes(pointing), read));
    report.NamedObj.push_back(read);
}

// Counts how often it is drawn and paints nothing, so a pixel that changes on the page must come
// from the container around it.
class DrawProbe : public MvRapObject
{
public:
    void Draw(QPainter*, MvQtRapObjects*, MvPageContext*) override { ++drawn; }
    int drawn = 0;
};

}  // namespace

TEST(ComplexFormTest, BinaryAndXmlForms)
{
    MvComplex defaults;
    EXPECT_EQ(defaults.GetType(), 24);
    EXPECT_TRUE(defaults.RepeatY.value);
    MvRapObject base;
    // The binary form of a container is the complete form of the base object with the container's
    // own members added behind it.
    EXPECT_EQ(ToBytes(defaults), ToBytes(base) + Hex("6500000000" "6501"));

    MvComplex stored(QStringLiteral("list"));
    stored.Space.value = 100;
    stored.RepeatY.value = false;
    SetPos(stored, 1, 2, 3, 4);
    MvComplex back;
    ASSERT_TRUE(FromBytes(ToBytes(stored), back));
    EXPECT_EQ(back.ComplexName.value, QStringLiteral("list"));
    EXPECT_EQ(back.Space.value, 100);
    EXPECT_FALSE(back.RepeatY.value);
    EXPECT_EQ(back.Pos.ToQRect(), stored.Pos.ToQRect());
    // With the last byte cut off the read must report failure and not fall back on a default for
    // the missing member.
    EXPECT_FALSE(FromBytes(ToBytes(stored).chopped(1), back));

    const QString xml = ToXml(stored);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<MvComplex>")));
    // The XML keeps the order of the binary form: members of the base first, with ComplexParent
    // among them, then Space, then RepeatY.
    EXPECT_LT(xml.indexOf(QStringLiteral("<ComplexParent>")), xml.indexOf(QStringLiteral("<Space><int>100</int></Space>")));
    EXPECT_LT(xml.indexOf(QStringLiteral("<Space>")), xml.indexOf(QStringLiteral("<RepeatY><boolean>")));

    // The factory is asked by type number, so the registry is set up first. The number 24 is the
    // one GetType gives, which closes the circle from a stored number back to the exact class.
    InitTypeRegistry();
    std::unique_ptr<MvObject> created(CreateObject(24));
    EXPECT_TRUE(ExactCast<MvComplex>(created.get()));
    EXPECT_EQ(TypeNameOf(created.get()), QStringLiteral("MvComplex"));
}

TEST(ComplexFormTest, SetMemberTakesItsOwnMembersByExactType)
{
    struct Case
    {
        const char* name;
        MvObject* value;
        bool accepted;
    };
    const Case cases[] = {
        {"Space", new MvInt(5), true},   {"Space", new MvBool(true), false},
        {"RepeatY", new MvBool(false), true}, {"RepeatY", new MvInt(0), false},
        {"Mount", new MvInt(0), false},  // the base takes it, but it is not ours
        {"Other", new MvInt(1), false},
    };
    MvComplex complex;
    for (const Case& c : cases) {
        // The value is owned here whether or not it is accepted. That is only right because
        // SetMember must leave del true, which is checked below; taking the object over would
        // delete it twice.
        std::unique_ptr<MvObject> member(c.value);
        member->SetName(QLatin1String(c.name));
        bool del = true;
        EXPECT_EQ(complex.SetMember(member.get(), nullptr, &del), c.accepted) << c.name;
        EXPECT_TRUE(del);
    }
    // Each member is offered first with the right type and then with the wrong one, so 5 also
    // shows that the refused MvBool did not disturb the value already set.
    EXPECT_EQ(complex.Space.value, 5);
    EXPECT_FALSE(complex.RepeatY.value);
    // Mount starts out non-zero, as the moves of a new container in a later test show. A zero here
    // means the base did take the value although SetMember answered false, so false does not mean
    // that nothing changed.
    EXPECT_EQ(complex.Mount.value, 0);
    // A null value is refused before the flag is touched, so a null flag is accepted along with
    // it.
    EXPECT_FALSE(complex.SetMember(nullptr, nullptr, nullptr));
}

TEST(ComplexFormTest, CopiesCarryNoMembersAndAssignKeepsAccumulators)
{
    MvComplex source(QStringLiteral("list"));
    source.Space.value = 7;
    source.IsExpanded = true;
    // ResetMembers gives the container an empty member list. Without it Members() is null and
    // AddObject refuses the item.
    source.ResetMembers();
    source.AddObject(Owned(Item("list", 0, 0, 1, 1)));
    // The last argument decides whether members move too. With false the container moves alone and
    // the 30 is noted in MoveAccum; index 1 is the vertical direction.
    source.MoveBy(0, 30, false);
    source.ResizeBy(0, 40);
    ASSERT_EQ(source.MoveAccum[1], 30);
    ASSERT_EQ(source.GrowAccum[1], 40);

    std::unique_ptr<MvComplex> copy(static_cast<MvComplex*>(source.Clone()));
    // A clone has no list at all, which differs from an empty one. It also starts with both
    // accumulators at zero, since it has no members that could still owe a move.
    EXPECT_EQ(copy->Members(), nullptr);
    EXPECT_TRUE(copy->IsExpanded);
    EXPECT_EQ(copy->Space.value, 7);
    EXPECT_EQ(copy->MoveAccum[1], 0);
    EXPECT_EQ(copy->GrowAccum[1], 0);

    MvComplex target;
    target.ResetMembers();
    target.AddObject(Owned(Item("x", 0, 0, 1, 1)));  // deleted by the assignment
    target.MoveBy(0, 5, false);
    // Assign replaces the name and drops the member list, but the accumulator belongs to the
    // target: it keeps its own 5 and does not take the 30 of the source.
    target.Assign(source);
    EXPECT_EQ(target.Members(), nullptr);
    EXPECT_EQ(target.ComplexName.value, QStringLiteral("list"));
    EXPECT_EQ(target.MoveAccum[1], 5);
}

TEST(ComplexFormTest, ListOperationsNeedAMemberList)
{
    MvComplex complex;
    std::unique_ptr<MvRapObject> loose(Item("", 0, 0, 1, 1));
    // A refusal must leave the pointer untouched although it was passed with std::move, because
    // the same object goes into the list two lines below. AddObjects likewise has to leave a
    // refused list filled, as it is offered again after ResetMembers.
    EXPECT_FALSE(complex.AddObject(std::move(loose)));
    MvRapObjectList list;
    list.push_back(std::move(loose));
    EXPECT_FALSE(complex.AddObjects(list));
    complex.ResetMembers();
    EXPECT_FALSE(complex.AddObject(nullptr));
    EXPECT_TRUE(complex.AddObjects(list));
    ASSERT_EQ(complex.Members()->size(), 1u);

    // Moves: with members both move; without, the container alone and the
    // accumulator counts what the members still owe.
    SetPos(complex, 0, 0, 100, 100);
    // The member starts at 0, 0 and follows to 10, 20. Nothing is owed after a move that takes the
    // members along, so this 20 does not enter the accumulator.
    complex.MoveBy(10, 20, true);
    EXPECT_EQ(complex.Members()->front()->Pos.ToQRect().topLeft(), QPoint(10, 20));
    complex.MoveBy(0, 5, false);
    EXPECT_EQ(complex.Pos.t.value, 25);
    EXPECT_EQ(complex.Members()->front()->Pos.t.value, 20);
    // With Mount at 0 the container stays where it is, yet the move is still counted: the top
    // remains 25 while the accumulator goes from 5 to 10.
    complex.Mount.value = 0;
    complex.MoveBy(0, 5, false);
    EXPECT_EQ(complex.Pos.t.value, 25);
    EXPECT_EQ(complex.MoveAccum[1], 10);
}

TEST(ComplexResourceTest, DesignedMembersTravelOnlyInTheResource)
{
    MvQtRapObjects objects;
    objects.AddObject(Owned(Container("list", 0, 1000, 5000, 2000)));
    objects.AddObject(Owned(Item("list", 100, 1100, 900, 1900)));
    objects.AddObject(Owned(Item("list", 1000, 1100, 1900, 1900)));
    objects.AddObject(Owned(Item("", 0, 3000, 1000, 3500)));
    // The four page objects are stored with the two members set apart: they go into a resource
    // under the container's name, and the container and the free item remain in the page list.
    const QByteArray file = SaveDesigned(objects);

    MvQtRapObjects readObjects;
    MvRaport back(&readObjects, QString(), QString());
    ASSERT_TRUE(Load(file, back, false));
    // Both members share one resource, so there is one named object per container and not one per
    // member.
    ASSERT_EQ(back.NamedObj.size(), 1u);
    EXPECT_EQ(back.NamedObj.front().NamedObjType.value, 35);
    EXPECT_EQ(back.NamedObj.front().NamedObjName.value, QStringLiteral("list"));
    // Reading for display puts the members back among the page objects, so the container, its two
    // members and the free item are all there again.
    ASSERT_EQ(readObjects.Objects().size(), 4u);
    std::vector<int> memberLefts;
    for (MvRapObject* o : ObjectPointers(readObjects.Objects()))
        if (o->ComplexParent.value == QLatin1String("list"))
            memberLefts.push_back(o->Pos.l.value);
    EXPECT_EQ(memberLefts, (std::vector<int>{100, 1000}));  // resource order
    // Read back and written again, the report is the same file.
    MvRaport again(&readObjects, QString(), QString());
    // The new report starts without named objects, so this save has to build the resource again
    // from the objects. Equal bytes show that neither order nor content drifts over a round trip.
    EXPECT_EQ(SaveReport(again), file);
}

TEST(ComplexResourceTest, BrokenResourcesFailTheRead)
{
    InitTypeRegistry();
    struct Case
    {
        const char* what;
        QByteArray body;
    };
    // A resource body holds the member count, then for a member its type number and its stored
    // form. Hex 18 is 24, the type number of MvComplex.
    const QByteArray oneMember = Hex("00000001") + Hex("18") + ToBytes(*std::unique_ptr<MvComplex>(Item("list", 0, 0, 1, 1)));
    // The two type cases end right after the type number, the others break the length or the
    // count. A huge count has to fail on the missing bytes, and a negative one must not pass as an
    // empty list.
    const Case cases[] = {
        {"type the factory does not make", Hex("00000001" "09")},
        {"base item type", Hex("00000001" "21")},
        {"member cut short", oneMember.chopped(3)},
        {"count beyond the bytes", Hex("7fffffff" "18")},
        {"negative count", Hex("ffffffff")},
    };
    for (const Case& c : cases) {
        MvQtRapObjects objects;
        MvRaport report(&objects, QString(), QString());
        AddResource(report, "list", c.body);
        // LoadMembers finds the resource by the container's name, so the container itself need not
        // be in the object list.
        MvComplex complex(QStringLiteral("list"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        MvObjectStream stream(&buffer, &objects, &report, nullptr);
        QDataStream* fileStream = stream.GetDataStream();
        EXPECT_FALSE(complex.LoadMembers(stream)) << c.what;
        // The members are read from the resource and not from the file, so the stream must be back
        // on the file's own data stream afterwards, on failure as well. Otherwise whatever is read
        // next would come from the wrong bytes.
        EXPECT_EQ(stream.GetDataStream(), fileStream) << c.what;
    }
    // The whole member reads; no resource at all is no error.
    MvQtRapObjects objects;
    MvRaport report(&objects, QString(), QString());
    AddResource(report, "list", oneMember);
    MvComplex complex(QStringLiteral("list"));
    MvComplex other(QStringLiteral("none"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    MvObjectStream stream(&buffer, &objects, &report, nullptr);
    EXPECT_TRUE(complex.LoadMembers(stream));
    EXPECT_TRUE(other.LoadMembers(stream));
    // The one object comes from "list". The container named "none" found no resource and added
    // nothing.
    EXPECT_EQ(objects.Objects().size(), 1u);
}

TEST(ComplexResourceTest, ContainerHoldingItselfOrAnEnclosingOneIsAFailedRead)
{
    InitTypeRegistry();
    // Container "name" as the member of container "parent".
    auto member = [](const char* name, const char* parent) {
        // Only the bytes are needed, so the container is freed when the lambda returns.
        std::unique_ptr<MvComplex> o(Container(name, 0, 0, 1, 1));
        o->ComplexParent.value = QLatin1String(parent);
        return Hex("00000001") + Hex("18") + ToBytes(*o);
    };
    // In the failing cases the names lead back to a container that is still being read: list to
    // inner to list, or list to a to b to list. Comparing a member with its direct parent would
    // miss the longer loops. The last case goes from list to inner to leaf and ends there, since
    // leaf has no resource.
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, QByteArray>> resources;
        bool read;
    } cases[] = {
        {"itself", {{"list", member("list", "list")}}, false},
        {"its enclosing container", {{"list", member("inner", "list")}, {"inner", member("list", "inner")}}, false},
        {"two levels up", {{"list", member("a", "list")}, {"a", member("b", "a")}, {"b", member("list", "b")}}, false},
        {"a nested container of another name", {{"list", member("inner", "list")}, {"inner", member("leaf", "inner")}},
         true},
    };
    for (const auto& c : cases) {
        MvQtRapObjects objects;
        MvRaport report(&objects, QString(), QString());
        for (const auto& [name, body] : c.resources)
            AddResource(report, name, body);
        MvComplex complex(QStringLiteral("list"));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        MvObjectStream stream(&buffer, &objects, &report, nullptr);
        EXPECT_EQ(complex.LoadMembers(stream), c.read) << c.what;
    }

    // A whole report whose container holds itself, read for display and as a
    // snapshot run, which both read the members.
    for (bool snapshot : {false, true}) {
        // Two containers share the name "list" and the second also names it as its parent, so the
        // stored resource of "list" contains a container called "list".
        MvQtRapObjects designed;
        designed.AppendObject(Owned(Container("list", 0, 0, 5000, 1000)));
        MvComplex* self = Container("list", 10, 10, 100, 100);
        self->ComplexParent.value = QStringLiteral("list");
        designed.AppendObject(Owned(self));
        MvRaport stored(&designed, QString(), QString());
        stored.ExeAttr.IsExecuted.value = snapshot;
        // Saving such a report succeeds, as SaveReport expects, so the loop is caught by the read.
        const QByteArray file = SaveReport(stored);
        MvQtRapObjects objects;
        MvRaport report(&objects, QString(), QString());
        EXPECT_FALSE(Load(file, report, snapshot)) << snapshot;
    }
}

TEST(ComplexRepeatTest, RepetitionsFollowEachOtherAndPushWhatLiesBeyond)
{
    struct Case
    {
        bool repeatY;
        // The rectangle is given by its two corners. QRect then returns exactly these values from
        // right() and bottom(), without the one-off that comes with a width and height.
        QRect container;
        int beyondLeft, beyondTop, beyondRight, beyondBottom;
        std::vector<QPoint> repetitionCorners;
        QPoint beyondMovable;
    };
    // Downwards a repetition takes its height of 1000 plus the space of 100, so the tops are 1000,
    // 2100 and 3200, and the object beyond moves by two steps from 3000 to 5200. Sideways the step
    // is 500 plus 100, giving 0, 600 and 1200, and the object moves from 1000 to 2200.
    const Case cases[] = {
        {true, QRect(QPoint(0, 1000), QPoint(5000, 2000)), 0, 3000, 1000, 3500,
         {{0, 1000}, {0, 2100}, {0, 3200}}, {0, 5200}},
        {false, QRect(QPoint(0, 1000), QPoint(500, 2000)), 1000, 1000, 1400, 2000,
         {{0, 1000}, {600, 1000}, {1200, 1000}}, {2200, 1000}},
    };
    for (const Case& c : cases) {
        MvQtRapObjects objects;
        auto* list = Container("list", c.container.left(), c.container.top(), c.container.right(),
                               c.container.bottom());
        list->Space.value = 100;
        list->RepeatY.value = c.repeatY;
        objects.AddObject(Owned(list));
        auto* member = Item("list", 100, 1100, 400, 1900);
        member->Space.SetRef(7);  // takes its row's value
        objects.AddObject(Owned(member));
        objects.AddObject(Owned(Item("", c.beyondLeft, c.beyondTop, c.beyondRight, c.beyondBottom)));
        // The left edge differs by one so that Find can tell this object from the movable one.
        // With Mount at 0 it must stay put while its neighbour is pushed.
        auto* fixed = Item("", c.beyondLeft + 1, c.beyondTop, c.beyondRight, c.beyondBottom);
        fixed->Mount.value = 0;
        objects.AddObject(Owned(fixed));
        const QByteArray file = SaveDesigned(objects);

        MvQtRapObjects run;
        MvRaport report(&run, QString(), QString());
        ASSERT_TRUE(Load(file, report, true, DataWithTable("list", {{{7, 10}}, {{7, 20}}, {{7, 30}}})));
        const std::vector<MvComplex*> reps = Repetitions(run, "list");
        ASSERT_EQ(reps.size(), 3u);
        std::set<QString> names;
        for (std::size_t i = 0; i < reps.size(); ++i) {
            MvComplex* rep = reps[i];
            EXPECT_EQ(rep->Pos.ToQRect().topLeft(), c.repetitionCorners[i]) << i;
            ASSERT_NE(rep->Members(), nullptr);
            ASSERT_EQ(rep->Members()->size(), 1u);
            MvComplex* m = ExactCast<MvComplex>(rep->Members()->front().get());
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->Space.value, int(10 * (i + 1)));  // the row's own value
            // A member keeps its designed distance to the container's corner in each repetition:
            // it was drawn at 100, 1100 in a container at 0, 1000.
            EXPECT_EQ(m->Pos.ToQRect().topLeft(), c.repetitionCorners[i] + QPoint(100, 100));
            // Members are renamed along with their repetition. If they kept the designed parent
            // name, a later save would put the members of different rows under one container.
            EXPECT_EQ(m->ComplexParent.value, rep->ComplexName.value);
            names.insert(rep->ComplexName.value);
            if (i > 0) {
                EXPECT_TRUE(rep->ComplexName.value.startsWith(QLatin1String("list0x")));
            }
        }
        EXPECT_EQ(names.size(), 3u);
        // The first repetition is the designed container itself and keeps its name, so things that
        // refer to it by name still find it.
        EXPECT_EQ(reps[0]->ComplexName.value, QStringLiteral("list"));
        EXPECT_EQ(Find(run, c.beyondMovable.x(), c.beyondMovable.x() + c.beyondRight - c.beyondLeft)
                      ->Pos.ToQRect().topLeft(),
                  c.beyondMovable);
        EXPECT_EQ(Find(run, c.beyondLeft + 1, c.beyondRight)->Pos.t.value, c.beyondTop);
        // The scope is the whole data set again.
        EXPECT_EQ(report.GetReceivedData().GetCurrent(), report.GetReceivedData().GetData());

        // Saved after the run, every repetition is a container of its own.
        MvRaport snapshot(&run, QString(), QString());
        const QByteArray saved = SaveReport(snapshot);
        // The distinct names give three resources, one for each repetition.
        EXPECT_EQ(snapshot.NamedObj.size(), 3u);
        MvQtRapObjects reread;
        MvRaport opened(&reread, QString(), QString());
        ASSERT_TRUE(Load(saved, opened, false));
        const std::vector<MvComplex*> again = Repetitions(reread, "list");
        ASSERT_EQ(again.size(), 3u);
        for (MvComplex* rep : again) {
            // After rereading, the members lie among the page objects again, so they are counted
            // by parent name. One apiece shows that the rows were not mixed up.
            const auto members = std::count_if(reread.Objects().begin(), reread.Objects().end(),
                                               [&](const auto& o) {
                                                   return o->ComplexParent.value == rep->ComplexName.value;
                                               });
            EXPECT_EQ(members, 1) << rep->ComplexName.value.toStdString();
        }
    }
}

TEST(ComplexRepeatTest, OneRowNoRowsAndNoTable)
{
    struct Case
    {
        const char* what;
        MvData* data;
        bool hasMembers;
        std::size_t members;
    };
    // A row without values still counts as a row and gives one set of members. A table with no
    // rows leaves an empty member list, while a missing table leaves none at all, because the
    // repeat did not take place.
    const Case cases[] = {
        {"one row", DataWithTable("list", {{}}), true, 1},
        {"no rows", DataWithTable("list", {}), true, 0},
        {"other table", DataWithTable("other", {{}, {}}), false, 0},
        {"no data", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        MvQtRapObjects objects;
        objects.AddObject(Owned(Container("list", 0, 1000, 5000, 2000)));
        objects.AddObject(Owned(Item("list", 100, 1100, 900, 1900)));
        objects.AddObject(Owned(Item("", 0, 3000, 1000, 3500)));
        const QByteArray file = SaveDesigned(objects);

        MvQtRapObjects run;
        MvRaport report(&run, QString(), QString());
        ASSERT_TRUE(Load(file, report, true, c.data)) << c.what;
        const std::vector<MvComplex*> reps = Repetitions(run, "list");
        ASSERT_EQ(reps.size(), 1u) << c.what;
        EXPECT_EQ(reps[0]->Members() != nullptr, c.hasMembers) << c.what;
        if (reps[0]->Members()) {
            EXPECT_EQ(reps[0]->Members()->size(), c.members) << c.what;
        }
        EXPECT_EQ(Find(run, 0, 1000)->Pos.t.value, 3000) << c.what;  // nothing pushed
        // The container and the free item are left. The designed member is no page object of its
        // own in any of these cases: it is either in the container's list or absent.
        EXPECT_EQ(run.Objects().size(), 2u) << c.what;
    }
}

TEST(ComplexRepeatTest, GrowingMembersGrowTheirRepetitionAndPushTheNext)
{
    // A member grows by its row's value; the frame around it grows with it.
    struct Case
    {
        const char* what;
        std::vector<std::vector<std::pair<int, int>>> rows;
        int secondTop;
    };
    // The container spans 1000 to 2000 with a space of 100. If the first row grows by 300 it ends
    // at 2300 and the second begins at 2400; if the second grows, it still begins at 2100. Either
    // way the last repetition ends at 3400 and the object below lands at 3500.
    const Case cases[] = {
        {"first row grows", {{{8, 300}}, {}}, 2400},
        {"last row grows", {{}, {{8, 300}}}, 2100},
    };
    for (const Case& c : cases) {
        MvQtRapObjects objects;
        auto* list = Container("list", 0, 1000, 5000, 2000);
        list->Space.value = 100;
        list->CanResizeHeight.value = true;
        objects.AddObject(Owned(list));
        auto* grower = Item("list", 100, 1100, 900, 1500);
        // The received value is added to the designed bottom edge, so 300 turns 1500 into 1800. A
        // row without value 8 leaves the item at its designed height.
        grower->Pos.b.SetRef(8);
        objects.AddObject(Owned(grower));
        auto* frame = Item("list", 50, 1050, 950, 1950);
        frame->CanResizeHeight.value = true;
        objects.AddObject(Owned(frame));
        objects.AddObject(Owned(Item("", 0, 2100, 1000, 2500)));  // 100 below the container
        const QByteArray file = SaveDesigned(objects);

        MvQtRapObjects run;
        MvRaport report(&run, QString(), QString());
        ASSERT_TRUE(Load(file, report, true, DataWithTable("list", c.rows))) << c.what;
        const std::vector<MvComplex*> reps = Repetitions(run, "list");
        ASSERT_EQ(reps.size(), 2u);
        EXPECT_EQ(reps[1]->Pos.t.value, c.secondTop) << c.what;
        for (MvComplex* rep : reps) {
            // The frame was added last, so it is the back of the member list. It is designed 900
            // high in a container of 1000, and this difference of 100 must survive the growth.
            const MvRapObject* memberFrame = rep->Members()->back().get();
            EXPECT_EQ(memberFrame->Pos.b.value - memberFrame->Pos.t.value,
                      rep->Pos.b.value - rep->Pos.t.value - 100)
                << c.what;
        }
        // What lies below keeps its distance to the last repetition, also
        // when that one grew.
        EXPECT_EQ(Find(run, 0, 1000)->Pos.t.value, reps[1]->Pos.b.value + 100) << c.what;
    }
}

TEST(ComplexRepeatTest, BoundTextsTakeTheValuesOfTheirRow)
{
    // Texts of a row: a designed word and a bound one, and a text bound
    // whole. A row may lack a value or hold one of another type: the designed
    // word stays, and the mismatch is reported once, also in the first row.
    // A member bound in its rectangle as well takes the row's edge. The rows
    // hold their items as objects, as received values bound by name (plain
    // strings then stay packed while the row holds nothing else), or bound
    // and then looked up as objects before the layout.
    enum class RowForm { Objects, Bound, BoundAndLookedUp };
    // This report is never laid out. It serves as the table that links the names p1 to p3 with the
    // reference numbers 1 to 3 when rows receive values by name.
    MvRaport binding;
    for (int ref : {1, 2, 3}) {
        MvRaportParameter parameter;
        parameter.Name = QStringLiteral("p%1").arg(ref);
        parameter.Id = ref;
        binding.GetExeAttr().Parameters().push_back(parameter);
    }
    for (const auto& [boundEdge, form] : {std::pair{false, RowForm::Objects}, std::pair{true, RowForm::Objects},
                                          std::pair{false, RowForm::Bound}, std::pair{true, RowForm::Bound},
                                          std::pair{true, RowForm::BoundAndLookedUp}}) {
        SCOPED_TRACE(int(form));
        MvQtRapObjects objects;
        MvFontAttr* font = AddFont(objects, FontNamed("DejaVu Sans", 9));
        objects.AddObject(Owned(Container("rows", 0, 0, 5000, 500)));
        auto* labelled = new MvText;
        SetPos(*labelled, 0, 0, 2400, 480);
        labelled->ComplexParent.value = QStringLiteral("rows");
        // The last argument is the reference number of the run; -1 marks a word that is bound to
        // nothing and stays as designed.
        labelled->AppendRun(QStringLiteral("Name: "), font, &objects, -1);
        labelled->AppendRun(QStringLiteral("Word"), font, &objects, 1);
        objects.AddObject(Owned(labelled));
        auto* whole = new MvText;
        SetPos(*whole, 2500, 0, 4900, 480);
        whole->ComplexParent.value = QStringLiteral("rows");
        whole->AppendRun(QStringLiteral("Other"), font, &objects, 2);
        if (boundEdge)
            whole->Pos.r.SetRef(3);
        objects.AddObject(Owned(whole));
        const QByteArray file = SaveDesigned(objects);

        auto text = [](int ref, const char* value) -> MvObject* {
            auto* v = new MvString(QString::fromUtf8(value));
            v->SetRef(ref);
            return v;
        };
        auto* data = new MvData;
        auto* table = new MvTable;
        table->SetName(QStringLiteral("rows"));
        // In the first row value 1 is a number where a text is wanted, which is the single
        // mismatch expected. The third row has no value 2, and two rows have no value 3.
        const std::vector<std::vector<MvObject*>> rows = {
            {Value(1, 5), text(2, "x")},
            {text(1, "alpha"), text(2, "beta gamma"), Value(3, 4000)},
            {text(1, "delta")},
            {text(1, "two\nlines"), text(2, "y  "), Value(3, 4500)},
        };
        for (const auto& items : rows) {
            auto* row = new MvDataRow;
            for (MvObject* item : items) {
                if (form == RowForm::Objects) {
                    row->AppendChild(item);
                    continue;
                }
                // The name is made from the reference number, so it has to be set before the
                // number is cleared. After that only the name and the binding report can lead back
                // to the number.
                item->SetName(QStringLiteral("p%1").arg(item->GetRef()));
                item->SetRef(-1);
                bool del = true;
                // A row that packs the text away has no use for the object and leaves it to the
                // caller; otherwise the row holds it from here on. The flag tells the two apart.
                row->SetMember(item, &binding, &del);
                if (del)
                    delete item;
            }
            if (form == RowForm::BoundAndLookedUp) {
                MvObject* found = nullptr;
                row->FindById(2, &found);
            }
            bool del = true;
            table->SetMember(row, nullptr, &del);
        }
        data->AppendChild(table);

        int mismatches = 0;
        // The callback is shared by all reports and captures a local counter by reference.
        MvRaport::SetTypeMismatchReport([&](MvRaport&, MvObject*, MvObject*, int id) {
            EXPECT_EQ(id, 1);
            ++mismatches;
        });
        MvQtRapObjects run;
        MvRaport report(&run, QString(), QString());
        ImagePage page;
        const bool loaded = Load(file, report, true, data, {}, &page.context);
        // Taken out before the next ASSERT, which may leave the test: a callback left in place
        // would write to a counter that no longer exists.
        MvRaport::SetTypeMismatchReport({});
        ASSERT_TRUE(loaded);
        EXPECT_EQ(mismatches, 1);

        const std::vector<MvComplex*> reps = Repetitions(run, "rows");
        ASSERT_EQ(reps.size(), 4u);
        // A text is cut into words, spaces and line breaks. A space goes with the word after it,
        // so "beta gamma" gives "beta" and " gamma", but spaces at the end of a text or before a
        // differently bound run stand alone. The first row shows "Word" and the third "Other"
        // where no usable value came.
        const QStringList expected[4][2] = {
            {{"Name:", " ", "Word"}, {"x"}},
            {{"Name:", " ", "alpha"}, {"beta", " gamma"}},
            {{"Name:", " ", "delta"}, {"Other"}},
            {{"Name:", " ", "two", kBreak, "lines"}, {"y", " ", " "}},
        };
        // A received edge counts from the designed one.
        const int rights[4] = {4900, 8900, 4900, 9400};
        for (size_t i = 0; i < reps.size(); ++i) {
            ASSERT_EQ(reps[i]->Members()->size(), 2u);
            auto* first = dynamic_cast<MvText*>(reps[i]->Members()->front().get());
            auto* second = dynamic_cast<MvText*>(reps[i]->Members()->back().get());
            ASSERT_TRUE(first && second);
            EXPECT_EQ(AtomTexts(*first), expected[i][0]) << i;
            EXPECT_EQ(AtomTexts(*second), expected[i][1]) << i;
            EXPECT_EQ(first->Atoms.front().Text.GetRef(), -1) << i;
            // Filling in the value replaces the text but not the binding: the last atom still
            // carries the number 1, also where the text was split into several atoms.
            EXPECT_EQ(first->Atoms.back().Text.GetRef(), 1) << i;
            EXPECT_EQ(second->Atoms.front().Text.GetRef(), 2) << i;
            // Bound to value 3 the edges are 4900 + 4000 = 8900 and 4900 + 4500 = 9400. The two
            // rows without the value keep 4900, as do all rows when the edge is not bound.
            EXPECT_EQ(second->Pos.r.value, boundEdge ? rights[i] : 4900) << i;
            EXPECT_EQ(first->Pos.t.value, reps[i]->Pos.t.value) << i;
            EXPECT_EQ(first->ComplexParent.value, reps[i]->ComplexName.value) << i;
            EXPECT_TRUE(first->IsMeasured && second->IsMeasured) << i;
        }
        // No space was set, so the second repetition starts exactly where the first one ends.
        EXPECT_EQ(reps[1]->Pos.t.value, reps[0]->Pos.b.value) << boundEdge;
    }
}

// A report printed once gives its repetitions' members up between their
// layout and their drawing, and after it: the pages are those of a report
// that keeps them, with rows that grow, rows kept together across page
// breaks, a row taller than a page and an object pushed below the last row.
TEST(ComplexRepeatTest, PrintedOnceThePagesAreThoseOfKeptMembers)
{
    MvQtRapObjects objects;
    MvFontAttr* font = AddFont(objects, FontNamed("DejaVu Sans", 9));
    auto* rows = Container("rows", 0, 0, 6000, 1000);
    rows->CanResizeHeight.value = true;
    objects.AddObject(Owned(rows));
    auto* bound = new MvText;
    SetPos(*bound, 100, 100, 5900, 600);
    bound->ComplexParent.value = QStringLiteral("rows");
    // The text grows with its lines, and the next flag lets it push the fixed text below it. The
    // container in turn grows around both.
    bound->CanResizeHeight.value = true;
    bound->CanMoveMoveableObjects.value = true;
    bound->AppendRun(QStringLiteral("Value"), font, &objects, 1);
    objects.AddObject(Owned(bound));
    auto* fixed = new MvText;
    SetPos(*fixed, 100, 700, 2000, 950);
    fixed->ComplexParent.value = QStringLiteral("rows");
    fixed->AppendRun(QStringLiteral("Fixed"), font, &objects, -1);
    objects.AddObject(Owned(fixed));
    auto* after = new MvText;
    SetPos(*after, 0, 1200, 3000, 1500);
    after->AppendRun(QStringLiteral("After"), font, &objects, -1);
    objects.AddObject(Owned(after));
    const QByteArray file = SaveDesigned(objects);

    MvRaport binding;
    MvRaportParameter parameter;
    parameter.Name = QStringLiteral("Value");
    parameter.Id = 1;
    binding.GetExeAttr().Parameters().push_back(parameter);
    // Each run gets data of its own, since the data set is handed to the report that prints it.
    auto data = [&binding] {
        auto* table = new MvTable;
        table->SetName(QStringLiteral("rows"));
        for (int i = 0; i < 40; ++i) {
            auto* row = new MvDataRow;
            // Rows 1, 4, 7 and so on have three lines and grow, the others have one line. This
            // mixes heights, so page breaks do not fall at regular places.
            QString text = i % 3 == 1 ? QStringLiteral("one\ntwo\nthree %1").arg(i)
                                      : QStringLiteral("row %1").arg(i);
            // One row taller than a page: its text goes on over two pages.
            if (i == 20)
                text = QStringLiteral("line\n").repeated(40);
            // Received as a value bound by name, which the row keeps packed.
            auto* value = new MvString(text);
            value->SetName(QStringLiteral("Value"));
            bool del = true;
            // The same flag is used for the value and then for the row. The value's answer must
            // therefore be acted on before the row is added.
            row->SetMember(value, &binding, &del);
            if (del)
                delete value;
            table->SetMember(row, nullptr, &del);
        }
        auto* d = new MvData;
        d->AppendChild(table);
        return d;
    };
    struct Printed
    {
        std::vector<QImage> pages;
        std::vector<QRect> rows;
        int afterTop = 0;
    };
    auto print = [&](bool once) {
        Printed printed;
        // This runs after the layout and before any drawing. HeldObject only looks and makes
        // nothing, so asking it does not change what is being tested.
        printed.pages = PrintOnPages(file, data(), once, [&](MvQtRapObjects& run) {
            // Printed once, every row after the first is a record until it is drawn.
            const std::vector<MvRepetitionRecords*> holders = RecordHolders(run);
            // Of 40 rows the first stays a page object and the other 39 share a single holder. A
            // run that keeps its repetitions has no holder at all.
            EXPECT_EQ(holders.size(), once ? 1u : 0u);
            for (MvRepetitionRecords* records : holders) {
                EXPECT_EQ(records->Count(), 39u);
                for (size_t i = 0; i < records->Count(); ++i)
                    EXPECT_EQ(records->HeldObject(i), nullptr);
            }
        }, [&](MvQtRapObjects& run) {
            // These checks come before Repetitions, which would make the page objects whose
            // absence is checked here.
            for (MvRepetitionRecords* records : RecordHolders(run))
                for (size_t i = 0; i < records->Count(); ++i)
                    EXPECT_EQ(records->HeldObject(i), nullptr) << i;
            const std::vector<MvComplex*> reps = Repetitions(run, "rows");
            EXPECT_EQ(reps.size(), 40u);
            for (MvComplex* rep : reps) {
                // After printing once, the members are given up again, the first repetition's
                // included, and Members() is null. A kept run must show the opposite on both
                // counts.
                EXPECT_EQ(rep->HasReleasedMembers(), once);
                EXPECT_EQ(rep->Members() == nullptr, once);
                printed.rows.push_back(rep->Pos.ToQRect());
            }
            printed.afterTop = Find(run, 0, 3000)->Pos.t.value;
        });
        return printed;
    };
    const Printed kept = print(false);
    const Printed once = print(true);
    // Several pages are needed for the comparison to mean anything, because the two ways could
    // differ at page breaks and a single page has none.
    ASSERT_GT(kept.pages.size(), 4u);
    ASSERT_EQ(once.pages.size(), kept.pages.size());
    for (size_t i = 0; i < kept.pages.size(); ++i)
        EXPECT_TRUE(once.pages[i] == kept.pages[i]) << "page " << i + 1;
    EXPECT_EQ(once.rows, kept.rows);
    EXPECT_EQ(once.afterTop, kept.afterTop);
    // Even without any growth, 39 further rows of 1000 push the text from 1200 to 40200, so a
    // smaller value would mean that pushes got lost.
    EXPECT_GT(kept.afterTop, 40 * 1000);
}

// Printed once, repetitions kept as records are moved, kept together and
// printed as kept ones are: a second table above the first but listed after
// it pushes the first one's records down row by row while it is laid out,
// some rows of the first table miss their value and keep their members, and
// a text below both follows them.
TEST(ComplexRepeatTest, PrintedOnceRecordsAreMovedAndPrintedAsKeptRepetitions)
{
    MvQtRapObjects objects;
    MvFontAttr* font = AddFont(objects, FontNamed("DejaVu Sans", 9));
    auto addTable = [&](const char* name, int top, int ref) {
        auto* container = Container(name, 0, top, 6000, top + 800);
        container->CanResizeHeight.value = true;
        objects.AddObject(Owned(container));
        auto* text = new MvText;
        SetPos(*text, 100, top + 100, 5900, top + 500);
        text->ComplexParent.value = QLatin1String(name);
        text->CanResizeHeight.value = true;
        text->CanMoveMoveableObjects.value = true;
        text->AppendRun(QStringLiteral("Value"), font, &objects, ref);
        objects.AddObject(Owned(text));
    };
    addTable("lower", 2000, 1);
    // The upper table is listed second, so the lower one already consists of records when these
    // pushes arrive. Eleven further rows of at least the designed 800 take the lower table from
    // 2000 to 10800 or more, beyond the 9600 checked at the end.
    addTable("upper", 0, 2);
    auto* after = new MvText;
    SetPos(*after, 0, 3000, 3000, 3300);
    after->AppendRun(QStringLiteral("After"), font, &objects, -1);
    objects.AddObject(Owned(after));
    const QByteArray file = SaveDesigned(objects);

    auto data = [] {
        auto* d = new MvData;
        for (const auto& [name, ref, rows] : {std::tuple("lower", 1, 30), std::tuple("upper", 2, 12)}) {
            auto* table = new MvTable;
            table->SetName(QLatin1String(name));
            for (int i = 0; i < rows; ++i) {
                auto* row = new MvDataRow;
                // Only the table with reference 1 has gaps: rows 3, 10, 17 and 24 of its 30 get no
                // value. These are the four held members expected at the end.
                if (ref == 2 || i % 7 != 3) {
                    auto* value = new MvString(i % 4 == 1 ? QStringLiteral("%1 %2\nlonger").arg(name).arg(i)
                                                          : QStringLiteral("%1 %2").arg(name).arg(i));
                    value->SetRef(ref);
                    row->AppendChild(value);
                }
                bool del = true;
                table->SetMember(row, nullptr, &del);
            }
            d->AppendChild(table);
        }
        return d;
    };
    struct Printed
    {
        std::vector<QImage> pages;
        std::vector<QRect> places;
        size_t held = 0;
    };
    auto print = [&](bool once) {
        Printed printed;
        printed.pages = PrintOnPages(file, data(), once, [&](MvQtRapObjects& run) {
            // Both tables are kept as records, one holder for each.
            EXPECT_EQ(RecordHolders(run).size(), once ? 2u : 0u);
        }, [&](MvQtRapObjects& run) {
            for (MvRapObject* o : ObjectPointers(run.Objects())) {
                // A holder stands in the list where its repetitions would stand, so replacing it
                // by the rectangles of its records gives the same sequence as a kept run. Rect
                // reads a place without making the object.
                auto* records = ExactCast<MvRepetitionRecords>(o);
                if (!records) {
                    printed.places.push_back(o->Pos.ToQRect());
                    continue;
                }
                for (size_t i = 0; i < records->Count(); ++i) {
                    printed.places.push_back(records->Rect(i));
                    printed.held += records->HeldObject(i) != nullptr;
                }
            }
        });
        return printed;
    };
    const Printed kept = print(false);
    const Printed once = print(true);
    ASSERT_GT(kept.pages.size(), 3u);
    ASSERT_EQ(once.pages.size(), kept.pages.size());
    for (size_t i = 0; i < kept.pages.size(); ++i)
        EXPECT_TRUE(once.pages[i] == kept.pages[i]) << "page " << i + 1;
    EXPECT_EQ(once.places, kept.places);
    // The rows without their value read their members and keep them.
    EXPECT_EQ(once.held, 4u);
    // The upper table's twelve rows pushed the lower one below them.
    EXPECT_GT(kept.places.front().top(), 12 * 800);
}

// Moves a released repetition takes are made again with its members: straight
// down (kept as their sum), sideways and up after that, and down beyond the
// coordinate range, which the edges refuse move by move; their words keep
// the places and widths that measuring gave them.
TEST(ComplexRepeatTest, ReleasedMembersTakeTheMovesOfKeptOnes)
{
    MvQtRapObjects objects;
    MvFontAttr* font = AddFont(objects, FontNamed("DejaVu Sans", 9));
    objects.AddObject(Owned(Container("rows", 0, 0, 6000, 1000)));
    for (int left : {100, 3000}) {
        auto* text = new MvText;
        SetPos(*text, left, 100, left + 2800, 900);
        text->ComplexParent.value = QStringLiteral("rows");
        text->AppendRun(QStringLiteral("Value"), font, &objects, 1);
        objects.AddObject(Owned(text));
    }
    const QByteArray file = SaveDesigned(objects);
    // Moved by this amount, the first row's bottom edge of 1000 ends 2000 short of the largest
    // int. The next 5000 does not fit but the 1000 after it does, so adding the moves up and
    // applying them as one would give a different place.
    const int top = std::numeric_limits<int>::max() - 3000;
    const std::vector<std::vector<std::pair<int, int>>> cases = {
        {{0, 300}, {0, 500}},
        {{0, 300}, {200, 0}, {0, -100}, {0, 50}},
        {{0, top}, {0, 5000}, {0, 1000}, {0, 20}},
        {{0, -400}, {0, 600}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        auto place = [&](bool once) {
            MvQtRapObjects run;
            run.SetPrintsOnce(once);
            MvRaport report(&run, QString(), QString());
            report.SetExecuteOnLoad(1);
            // The three rows start empty and get their texts below, after the table has been
            // looked up by name in the received data.
            report.GetReceivedData().Add(DataWithTable("rows", {{}, {}, {}}));
            auto* table = ExactCast<MvTable>(report.GetReceivedData().FindByName("rows"));
            // The last row has more words of one font than a released
            // repetition keeps the widths of in place.
            for (int i = 0; table && i < table->RowCount(); ++i) {
                auto* value = new MvString((i == 2 ? QStringLiteral("many words of one font in row %1")
                                                   : QStringLiteral("row %1"))
                                               .arg(i));
                value->SetRef(1);
                table->Row(i)->AppendChild(value);
            }
            ImagePage page;
            QPainter painter(&page.image);
            EXPECT_TRUE(ReadFile(file, report, &page.context, [&](MvObjectStream& stream) {
                return report.LayoutForPrint(stream, &painter);
            }));
            // A record takes the moves as its page object would.
            for (MvRepetitionRecords* records : RecordHolders(run))
                for (size_t i = 0; i < records->Count(); ++i)
                    for (const auto& [dx, dy] : cases[c])
                        records->MoveBy(i, dx, dy, true);
            std::vector<QRect> places;
            for (MvComplex* rep : Repetitions(run, "rows")) {
                // Checked before Draw, while the members of a released repetition are still away.
                EXPECT_EQ(rep->HasReleasedMembers(), once);
                // The records were moved above, before Repetitions made objects of them; moving
                // them here again would count twice. The first repetition was never a record, and
                // in a kept run none was, so those take their moves here.
                if (rep == run.Objects().front().get() || !once)
                    for (const auto& [dx, dy] : cases[c])
                        rep->MoveBy(dx, dy, true);
                // Drawing comes before the members are read: by then a released repetition must
                // have its members back, or the loop below would follow a null list.
                rep->Draw(&painter, &run, &page.context);
                places.push_back(rep->Pos.ToQRect());
                for (MvRapObject* member : ObjectPointers(*rep->Members())) {
                    places.push_back(member->Pos.ToQRect());
                    // The cast needs no check because the container was designed with texts only.
                    for (const MvTxtAtom& atom : static_cast<MvText*>(member)->Atoms)
                        places.push_back(atom.Box);
                }
            }
            return places;
        };
        const std::vector<QRect> kept = place(false);
        // Three repetitions with two texts each give 9 rectangles. Added to them are the word
        // boxes of both texts: two for "row 0", two for "row 1" and eight for the long text of the
        // last row.
        EXPECT_EQ(kept.size(), 9u + 2 * (2 + 2 + 8)) << c;
        EXPECT_EQ(place(true), kept) << c;
    }
}

TEST(ComplexRepeatTest, FixedAndInvisibleMembersArePlacedInEveryRow)
{
    struct Case
    {
        int mount;
        bool visible;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        MvQtRapObjects objects;
        auto* list = Container("list", 0, 1000, 5000, 2000);
        list->Space.value = 100;
        objects.AddObject(Owned(list));
        auto* member = Item("list", 100, 1100, 900, 1900);
        // Mount 0 stops an object from being pushed, but it must not tie a member to its designed
        // place when its repetition is put further down. The same holds for a member that is not
        // visible.
        member->Mount.value = c.mount;
        member->IsVisible.value = c.visible;
        objects.AddObject(Owned(member));
        const QByteArray file = SaveDesigned(objects);

        MvQtRapObjects run;
        MvRaport report(&run, QString(), QString());
        ASSERT_TRUE(Load(file, report, true, DataWithTable("list", {{}, {}, {}})));
        const std::vector<MvComplex*> reps = Repetitions(run, "list");
        ASSERT_EQ(reps.size(), 3u);
        // The height of 1000 and the space of 100 give a step of 1100, so the members lie at 1100,
        // 2200 and 3300.
        for (std::size_t i = 0; i < reps.size(); ++i)
            EXPECT_EQ(reps[i]->Members()->front()->Pos.t.value, 1100 + 1100 * int(i))
                << c.mount << c.visible << i;
    }
}

TEST(ComplexRepeatTest, MovesBeforeTheRepeatAreFollowedOnce)
{
    // Pushed down by 400 before its own layout: everything lies 400 lower.
    {
        MvQtRapObjects objects;
        auto* list = Container("list", 0, 1000, 5000, 2000);
        list->Space.value = 100;
        objects.AddObject(Owned(list));
        objects.AddObject(Owned(Item("list", 100, 1100, 900, 1900)));
        const QByteArray file = SaveDesigned(objects);
        MvQtRapObjects run;
        MvRaport report(&run, QString(), QString());
        // The callback runs after the read and before the layout, and moves the container without
        // its members. The layout has to make up for the 400 that they still owe.
        ASSERT_TRUE(Load(file, report, true, DataWithTable("list", {{}, {}, {}}), [&] {
            run.Objects().front()->MoveBy(0, 400, false);
        }));
        const std::vector<MvComplex*> reps = Repetitions(run, "list");
        ASSERT_EQ(reps.size(), 3u);
        for (std::size_t i = 0; i < reps.size(); ++i) {
            EXPECT_EQ(reps[i]->Pos.t.value, 1400 + 1100 * int(i));
            // A member left at its designed top of 1100 would lie above the first repetition,
            // which now starts at 1400, so this fails if the owed move is forgotten.
            EXPECT_TRUE(reps[i]->Pos.Contains(reps[i]->Members()->front()->Pos));
        }
    }
    // A received top offset moves the container, and the objects below it
    // that it pushes, by the offset: once, not twice.
    {
        MvQtRapObjects objects;
        auto* list = Container("list", 0, 1000, 5000, 2000);
        list->CanMoveMoveableObjects.value = true;
        list->Pos.t.SetRef(9);
        objects.AddObject(Owned(list));
        objects.AddObject(Owned(Item("list", 100, 1100, 900, 1900)));
        objects.AddObject(Owned(Item("", 0, 3000, 1000, 3500)));
        const QByteArray file = SaveDesigned(objects);
        MvQtRapObjects run;
        MvRaport report(&run, QString(), QString());
        // Value 9 is given to the data set itself and not to the row, because the container's own
        // edge is set once and not per repetition.
        ASSERT_TRUE(Load(file, report, true, DataWithTable("list", {{}}, {{9, 100}})));
        const std::vector<MvComplex*> reps = Repetitions(run, "list");
        ASSERT_EQ(reps.size(), 1u);
        // The offset of 100 is added to the designed top: 1000 becomes 1100, the member goes from
        // 1100 to 1200 and the object below from 3000 to 3100. Counted twice, they would be off by
        // another 100.
        EXPECT_EQ(reps[0]->Pos.t.value, 1100);
        EXPECT_EQ(reps[0]->Members()->front()->Pos.t.value, 1200);
        EXPECT_EQ(Find(run, 0, 1000)->Pos.t.value, 3100);
    }
}

TEST(ComplexRepeatTest, NestedContainersRepeatPerOuterRow)
{
    // Each outer row holds its own inner table; the inner copies join the
    // outer repetition's members.
    MvQtRapObjects objects;
    auto* outer = Container("outer", 0, 0, 5000, 1000);
    objects.AddObject(Owned(outer));
    auto* inner = Container("inner", 100, 100, 4000, 300);
    inner->ComplexParent.value = QStringLiteral("outer");
    objects.AddObject(Owned(inner));
    // The inner container's members are not stored with a nested container
    // (neither resource holds them); its repeat with no members still runs.
    const QByteArray file = SaveDesigned(objects);

    auto* data = new MvData;
    auto* outerTable = new MvTable;
    outerTable->SetName(QStringLiteral("outer"));
    // The outer rows get inner tables of different length, so a repeat that used the same inner
    // table for both rows would show up in the member counts.
    for (int rows : {2, 3}) {
        auto* row = new MvDataRow;
        auto* innerTable = new MvTable;
        innerTable->SetName(QStringLiteral("inner"));
        for (int i = 0; i < rows; ++i) {
            bool del = true;
            innerTable->SetMember(new MvDataRow, nullptr, &del);
        }
        row->AppendChild(innerTable);
        bool del = true;
        outerTable->SetMember(row, nullptr, &del);
    }
    data->AppendChild(outerTable);

    MvQtRapObjects run;
    MvRaport report(&run, QString(), QString());
    ASSERT_TRUE(Load(file, report, true, data));
    const std::vector<MvComplex*> reps = Repetitions(run, "outer");
    ASSERT_EQ(reps.size(), 2u);
    EXPECT_EQ(reps[0]->Members()->size(), 2u);  // the inner container and one copy
    EXPECT_EQ(reps[1]->Members()->size(), 3u);
    // The inner containers must be marked as expanded, the copies as well; the mark tells that a
    // container's repeat has been dealt with.
    for (MvComplex* rep : reps)
        for (MvRapObject* m : ObjectPointers(*rep->Members()))
            EXPECT_TRUE(ExactCast<MvComplex>(m)->IsExpanded);
}

TEST(ComplexEditorTest, MembershipFollowsTheEditor)
{
    MvQtRapObjects objects;
    auto* list = Container("list", 0, 0, 1000, 1000);
    objects.AddObject(Owned(list));
    auto* inside = Item("", 100, 100, 200, 200);
    // It shares three edges with the container and already names another parent. Both points are
    // tested: touching the edge counts as inside, and the old parent name is replaced.
    auto* onEdge = Item("other", 0, 0, 1000, 500);
    auto* outside = Item("", 2000, 0, 2100, 100);
    auto* otherBand = Item("", 100, 100, 200, 200);
    otherBand->Localization.value = BandFooter;
    for (MvRapObject* o : {inside, onEdge, outside})
        objects.AddObject(Owned(o));
    objects.AppendObject(Owned(otherBand));

    // Created or moved: the objects it covers in its band join it.
    EXPECT_TRUE(list->UpdateMembers(&objects));
    EXPECT_EQ(inside->ComplexParent.value, QStringLiteral("list"));
    EXPECT_EQ(onEdge->ComplexParent.value, QStringLiteral("list"));
    EXPECT_TRUE(outside->ComplexParent.value.isEmpty());
    EXPECT_TRUE(otherBand->ComplexParent.value.isEmpty());
    // Without an object list there is nothing to search, and the call answers false.
    EXPECT_FALSE(list->UpdateMembers(nullptr));

    // Moved by the editor: its members move along, free objects now inside join.
    const QRect old = list->Pos.ToQRect();
    SetPos(*list, 1500, 0, 2500, 1000);
    // The container already has its new place when this is called, so the old rectangle is passed
    // in to tell how far the members must go: 1500 to the right takes the inner one from 100 to
    // 1600.
    list->PositionChanged(old, list->Pos.ToQRect(), &objects);
    EXPECT_EQ(inside->Pos.ToQRect().topLeft(), QPoint(1600, 100));
    EXPECT_EQ(outside->ComplexParent.value, QStringLiteral("list"));
    // The object lies within the new 1500 to 2500 and joins where it is. Only those that were
    // members before the move are shifted.
    EXPECT_EQ(outside->Pos.l.value, 2000);

    // A container that left its enclosing container no longer names it.
    auto* enclosing = Container("big", 0, 0, 600, 600);
    auto* nested = Container("small", 100, 100, 200, 200);
    nested->ComplexParent.value = QStringLiteral("big");
    MvQtRapObjects pair;
    pair.AddObject(Owned(enclosing));
    pair.AddObject(Owned(nested));
    // Now entirely to the right of the enclosing container, which ends at 600, so the parent name
    // no longer fits.
    SetPos(*nested, 700, 100, 800, 200);
    nested->UpdateMembers(&pair);
    EXPECT_TRUE(nested->ComplexParent.value.isEmpty());

    // Taking a container away frees its members by clearing their parent name; the objects
    // themselves stay on the page.
    list->RemovedFrom(&objects);
    for (MvRapObject* o : {inside, onEdge, outside})
        EXPECT_TRUE(o->ComplexParent.value.isEmpty());
}

TEST(ComplexDrawTest, OutlineInTheDesignerMembersAlways)
{
    struct Case
    {
        int printing;
        int runFlag;
        bool outline;
    };
    // The outline appears only when the page is neither printed nor shown as a run. The other two
    // cases set one flag each, so either is enough to suppress it.
    for (const Case c : {Case{0, 0, true}, Case{0, 1, false}, Case{1, 0, false}}) {
        QImage image(800, 1100, QImage::Format_RGB32);
        image.fill(Qt::white);
        MvPageContext context;
        context.SetDevice(&image);
        context.SetPaper(210, 297, 10, 10, 10, 10, 20, 20);
        context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
        context.SetPrinting(c.printing);
        context.SetRunFlag(c.runFlag);

        MvComplex list(QStringLiteral("list"));
        SetPos(list, 1000, 1000, 8000, 5000);
        list.ResetMembers();
        auto* probe = new DrawProbe;
        list.AddObject(Owned(probe));
        {
            // The painter lives in a block of its own so that drawing has ended before the pixels
            // are read.
            QPainter painter(&image);
            // The object list is null here, so drawing a container and its members must manage
            // without one.
            list.Draw(&painter, nullptr, &context);
        }
        EXPECT_EQ(probe->drawn, 1);
        EXPECT_EQ(list.PrintState, int(PrintStateFinished));
        // The search stops at the first pixel that is not white. The probe paints nothing, so such
        // a pixel belongs to the outline.
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(painted, c.outline) << c.printing << c.runFlag;
    }
}
