/*
 * Covers a report as a whole document: its binary file, its XML form, reading member by member,
 * and the layout passes after loading. Most binary tests save a report, load the bytes into a
 * second one and compare fields or the bytes of another save. A read goes through paper,
 * executable attributes, named objects and container in that order, and the data exchange runs
 * after the attributes so that what follows can take received values. The exchange is shared by
 * all reports, so the fixture removes it after each test. Small probe classes record layout calls,
 * supply resources or count deletions.
 */
#include "MvData.h"
#include "MvExeAttr.h"
#include "MvNamedObject.h"
#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvQtRapObjects.h"
#include "MvRapObject.h"
#include "MvRaport.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "MvValues.h"
#include "ObjectBytes.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <climits>
#include <memory>
#include <vector>

namespace {

// A report file: the header, then the report.
QByteArray SaveReport(MvRaport& report)
{
    // Saving is not free of side effects, which is why the report is taken by non-const reference:
    // resources of its items are collected into NamedObj on the way.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(WriteReportFile(report, &buffer));
    return bytes;
}

// Loads a report file the way the programs do: header first, then the report.
bool LoadReport(const QByteArray& file, MvRaport& report, MvPageContext* context = nullptr)
{
    // QBuffer needs a modifiable array, so the constant input is copied. The copy also has to
    // outlive the buffer and the stream.
    QByteArray data = file;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The container may be null for a report built without one; reading then makes the report
    // create its own.
    MvObjectStream stream(&buffer, report.GetObjects(), &report, context);
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    // The header must be taken off the stream first, since the report starts right behind its four
    // bytes. An invalid header ends the load before the report is touched.
    return header.IsValid() && report.ReadBinary(stream);
}

QByteArray EmptyContainerBytes() { return Hex("65" "00000000" "00000000" "00000000" "00000000"); }

// Sets the id directly, as if binding had already happened, so the receiving report needs no
// parameter list. The caller passes ownership on by appending the item to a set.
MvString* ReceivedString(int id, const char* text)
{
    auto* item = new MvString(QLatin1String(text));
    item->SetRef(id);
    return item;
}

// Records the layout calls it receives.
class LayoutProbe : public MvRapObject
{
public:
    // All probes of a test share one log, held by reference, so it shows the order of calls across
    // objects and must outlive them.
    LayoutProbe(std::vector<const LayoutProbe*>& calls, bool succeeds = true) : log(calls), result(succeeds) {}
    bool ApplyDataLayout(MvObject* object, MvObjectStream*, QPainter* painter) override
    {
        log.push_back(this);
        hadPainter = painter != nullptr;
        // The object passed in is the container being laid out. A probe set to insert uses the
        // container's cursor to find its own place in the list.
        auto* container = dynamic_cast<MvQtRapObjects*>(object);
        if (insertBehind && container) {
            // Like a repeating container inserting its copies behind itself.
            auto next = std::next(container->Cursor());
            container->Objects().insert(next, Owned(insertBehind));
            // Cleared because the container now owns the inserted object. A second layout pass
            // over the same probe must not insert it again.
            insertBehind = nullptr;
        }
        return result;
    }
    // Only counted, not logged, so a test can tell a measuring pass from a layout pass.
    bool Measure(QPainter*, MvQtRapObjects*, MvPageContext*) override
    {
        ++measured;
        return result;
    }
    std::vector<const LayoutProbe*>& log;
    bool result;
    bool hadPainter = false;
    int measured = 0;
    MvRapObject* insertBehind = nullptr;
};

// Carries a picture resource under a file name.
class ResourceItem : public MvRapObject
{
public:
    explicit ResourceItem(const char* name) : file(QLatin1String(name)) {}
    bool HasResource() const override { return true; }
    bool GetResourceName(QString& name) const override
    {
        name = file;
        return true;
    }
    bool WriteResource(MvObjectStream& stream) override
    {
        stream << QByteArray("px");
        return true;
    }
    // This number is stored as NamedObjType and, with the name, forms the key that FindNamedObj
    // compares.
    int GetType() const override { return 10; }
    QString file;
};

// Counts its own destruction in an outside integer, which has to outlive the container. It also
// serves as a subclass of MvQtRapObjects that exact class checks must refuse.
class CountedContainer : public MvQtRapObjects
{
public:
    explicit CountedContainer(int& counter) : deleted(counter) {}
    ~CountedContainer() override { ++deleted; }
    int& deleted;
};

// Every test leaves the exchange as it found it.
class ReportDocumentTest : public ::testing::Test
{
protected:
    // The exchange is static, and the lambdas installed here capture locals of the test by
    // reference. Left in place, a later test could call one whose variables no longer exist.
    void TearDown() override { MvRaport::SetDataExchange(nullptr); }
};

}  // namespace

TEST_F(ReportDocumentTest, DefaultEmptyReportFileLayout)
{
    MvQtRapObjects objects;
    MvRaport report(&objects, QStringLiteral("r.mvr"), QStringLiteral("mvview"));
    const QByteArray file = SaveReport(report);

    MvPaper paper;
    MvExeAttr attributes;
    // The expected file is put together from separately serialised parts: header, the report's
    // root byte, default paper, default attributes, a zero count of named objects and an empty
    // container. A change in the order or size of any part shows here.
    const QByteArray expected = Hex("a0a0a012") + Hex("65") + ToBytes(paper) + ToBytes(attributes)
                                + Hex("00000000") + EmptyContainerBytes();
    EXPECT_EQ(file.toHex(), expected.toHex());
    EXPECT_EQ(file.mid(4, 1), Hex("65"));  // the report's root part, no type code before it
    EXPECT_TRUE(file.endsWith(Hex("00000000" "65" "00000000" "00000000" "00000000" "00000000")));

    MvQtRapObjects readObjects;
    MvRaport back(&readObjects, QString(), QString());
    ASSERT_TRUE(LoadReport(file, back));
    EXPECT_TRUE(readObjects.IsEmpty());
    EXPECT_TRUE(back.NamedObj.empty());
    // Saving the loaded report must reproduce the file byte for byte, which also catches fields
    // that are read but not written back.
    EXPECT_EQ(SaveReport(back), file);

    InitTypeRegistry();
    // The type code 15 must create exactly an MvRaport, although the registered type name is
    // spelled MvReport.
    std::unique_ptr<MvObject> created(CreateObject(15));
    EXPECT_TRUE(ExactCast<MvRaport>(created.get()));
    EXPECT_EQ(TypeNameFromCode(15), QStringLiteral("MvReport"));
}

TEST_F(ReportDocumentTest, ReportWithoutContainerWritesAndReadsSafely)
{
    MvRaport bare;
    EXPECT_EQ(bare.GetObjects(), nullptr);
    const QByteArray file = SaveReport(bare);
    // The file has the same shape with or without a container: a missing one is written as an
    // empty one, so a reader needs no special case.
    EXPECT_TRUE(file.endsWith(Hex("00000000") + EmptyContainerBytes()));
    bare.Clear();

    // Read without a container: the objects land in one of its own.
    MvQtRapObjects source;
    source.AddObject(Owned(new MvRapObject));
    MvRaport withObjects(&source, QString(), QString());
    MvRaport reader;
    EXPECT_FALSE(LoadReport(SaveReport(withObjects), reader));  // the base item has no factory
    // Though the read failed on an item, the reader has a container by now and owns it, so it is
    // freed together with the report.
    ASSERT_NE(reader.GetObjects(), nullptr);
    EXPECT_TRUE(reader.OwnsObjects());
    MvRaport emptyReader;
    ASSERT_TRUE(LoadReport(file, emptyReader));
    EXPECT_TRUE(emptyReader.GetObjects()->IsEmpty());
}

TEST_F(ReportDocumentTest, WrittenReportReadsBackWhole)
{
    MvQtRapObjects objects;
    MvRaport report(&objects, QString(), QString());
    report.SetRef(3);
    report.Paper.LeftMargin.value = 33;
    report.ExeAttr.ReportName.value = QStringLiteral("stock");
    report.ExeAttr.FromFile.value = TransferModeFile;
    MvByteArray body(QByteArray("rows"));
    body.SetResourceName(QStringLiteral("table"));
    // Marks the array as a resource before the named entry is built from it. The read back below
    // finds it again as an MvByteArray with the same content.
    body.isResource = true;
    report.NamedObj.push_back(MvNamedObject(&body));
    bool added = false;
    objects.FindOrAddFont(MvFontAttr(), &added);
    const QByteArray file = SaveReport(report);

    MvQtRapObjects readObjects;
    MvRaport back(&readObjects, QString(), QString());
    ASSERT_TRUE(LoadReport(file, back));
    EXPECT_EQ(back.GetRef(), 3);
    EXPECT_EQ(back.Paper.LeftMargin.value, 33);
    EXPECT_EQ(back.ExeAttr.ReportName.value, QStringLiteral("stock"));
    EXPECT_EQ(back.ExeAttr.FromFile.value, TransferModeFile);
    ASSERT_EQ(back.NamedObj.size(), 1u);
    auto* bytes = ExactCast<MvByteArray>(back.NamedObj.front().GetObject());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->value, QByteArray("rows"));
    EXPECT_EQ(readObjects.Fonts().size(), 1u);
    // Comparing the bytes covers the members that are not checked one by one above.
    EXPECT_EQ(SaveReport(back), file);
}

TEST_F(ReportDocumentTest, TruncatedFilesFail)
{
    MvQtRapObjects objects;
    MvRaport report(&objects, QString(), QString());
    MvByteArray body(QByteArray("rows"));
    body.SetResourceName(QStringLiteral("table"));
    body.isResource = true;
    report.NamedObj.push_back(MvNamedObject(&body));
    bool added = false;
    objects.FindOrAddFont(MvFontAttr(), &added);
    const QByteArray file = SaveReport(report);

    // Tries each shorter length, from the empty file to one byte missing, including cuts inside
    // the header. Every round uses a new container and report, so nothing read in one round can
    // help the next.
    for (qsizetype n = 0; n < file.size(); ++n) {
        MvQtRapObjects readObjects;
        MvRaport back(&readObjects, QString(), QString());
        EXPECT_FALSE(LoadReport(file.left(n), back)) << "cut at " << n << " of " << file.size();
    }

    // A named-object count far beyond the data is refused before any loop.
    objects.Clear();
    report.NamedObj.clear();
    QByteArray huge = SaveReport(report);
    // With no items and no named objects, the count is the four bytes just before the empty
    // container. That container takes 17 bytes, so the count starts 21 bytes before the end. The
    // clearing above is what makes this position valid.
    const qsizetype countAt = huge.size() - EmptyContainerBytes().size() - 4;
    // The largest signed 32-bit number: a loop or an allocation trusting it would run far beyond
    // the few bytes that are left.
    huge.replace(countAt, 4, Hex("7fffffff"));
    MvQtRapObjects readObjects;
    MvRaport back(&readObjects, QString(), QString());
    EXPECT_FALSE(LoadReport(huge, back));
    // A negative count reads no named objects.
    huge.replace(countAt, 4, Hex("ffffffff"));
    MvRaport negative(&readObjects, QString(), QString());
    EXPECT_TRUE(LoadReport(huge, negative));
    EXPECT_TRUE(negative.NamedObj.empty());
}

TEST_F(ReportDocumentTest, ExchangeRunsBetweenExecutableAttributesAndNamedObjects)
{
    // Stored: a parameter-bound report name, a named resource and a font
    // whose names refer to id 7.
    MvQtRapObjects objects;
    MvRaport stored(&objects, QString(), QString());
    stored.Paper.LeftMargin.value = 33;
    stored.ExeAttr.ReportName.value = QStringLiteral("stored");
    // All three stored names refer to id 7, but this one is read before the exchange and the other
    // two after it. Only the later two can take the received text.
    stored.ExeAttr.ReportName.SetRef(7);
    MvByteArray body(QByteArray("rows"));
    body.SetResourceName(QStringLiteral("stored"));
    body.isResource = true;
    MvNamedObject named(&body);
    named.NamedObjName.SetRef(7);
    stored.NamedObj.push_back(named);
    MvFontAttr font;
    font.FontName.value = QStringLiteral("stored");
    font.FontName.SetRef(7);
    bool added = false;
    objects.FindOrAddFont(font, &added);

    // The fields combine the reader's load flag with the executed mark stored in the file; runs is
    // how often the exchange must then be called.
    struct Case
    {
        const char* what;
        int executeOnLoad;
        bool executed;
        int runs;
    };
    const Case cases[] = {
        {"read for execution", 1, false, 1},
        {"already executed", 1, true, 0},
        {"opened for editing", 0, false, 0},
    };
    for (const Case& c : cases) {
        // The mark travels inside the file, whereas the load flag is set on the reading report.
        // The exchange runs only for flag 1 with the mark unset, the first case.
        stored.ExeAttr.IsExecuted.value = c.executed;
        const QByteArray bytes = SaveReport(stored);
        int runs = 0;
        // Installed anew in each round, so it counts into that round's own variable. Its checks
        // look at the report in the middle of being read.
        MvRaport::SetDataExchange([&](MvRaport& report) {
            ++runs;
            // Paper and executable attributes are read, nothing after them.
            EXPECT_EQ(report.Paper.LeftMargin.value, 33) << c.what;
            EXPECT_EQ(report.ExeAttr.ReportName.value, QStringLiteral("stored")) << c.what;
            EXPECT_TRUE(report.NamedObj.empty()) << c.what;
            EXPECT_TRUE(report.GetObjects()->Fonts().empty()) << c.what;
            auto* set = new MvData;
            set->AppendChild(ReceivedString(7, "received"));
            report.GetReceivedData().Add(set);
            return true;
        });
        MvQtRapObjects readObjects;
        MvRaport back(&readObjects, QString(), QString());
        back.SetExecuteOnLoad(c.executeOnLoad);
        ASSERT_TRUE(LoadReport(bytes, back)) << c.what;
        EXPECT_EQ(runs, c.runs) << c.what;
        // Where the exchange ran, the received text for id 7 replaces the stored names; otherwise
        // nothing was received and the stored text stays.
        const QString expected = c.runs ? QStringLiteral("received") : QStringLiteral("stored");
        ASSERT_EQ(back.NamedObj.size(), 1u) << c.what;
        EXPECT_EQ(back.NamedObj.front().NamedObjName.value, expected) << c.what;
        ASSERT_EQ(readObjects.Fonts().size(), 1u) << c.what;
        EXPECT_EQ(readObjects.Fonts().front().FontName.value, expected) << c.what;
        // Read before any data existed: never bound.
        EXPECT_EQ(back.ExeAttr.ReportName.value, QStringLiteral("stored")) << c.what;
        // The read itself does not set the executed mark.
        EXPECT_EQ(back.ExeAttr.IsExecuted.value, c.executed) << c.what;
    }
}

TEST_F(ReportDocumentTest, FailedExchangeStopsTheRead)
{
    MvQtRapObjects objects;
    MvRaport stored(&objects, QString(), QString());
    MvByteArray body(QByteArray("rows"));
    body.SetResourceName(QStringLiteral("table"));
    body.isResource = true;
    stored.NamedObj.push_back(MvNamedObject(&body));
    const QByteArray file = SaveReport(stored);

    MvRaport::SetDataExchange([](MvRaport&) { return false; });
    MvQtRapObjects readObjects;
    MvRaport back(&readObjects, QString(), QString());
    // Without this flag the exchange would not be called at all, and the read would succeed.
    back.SetExecuteOnLoad(1);
    EXPECT_FALSE(LoadReport(file, back));
    // Named objects follow the exchange in the file, so a failure there leaves the list empty.
    EXPECT_TRUE(back.NamedObj.empty());

    // Without an installed exchange a run receives nothing and goes on.
    MvRaport::SetDataExchange(nullptr);
    MvRaport plain(&readObjects, QString(), QString());
    plain.SetExecuteOnLoad(1);
    EXPECT_TRUE(LoadReport(file, plain));
    EXPECT_EQ(plain.NamedObj.size(), 1u);
}

TEST_F(ReportDocumentTest, ContainerOwnership)
{
    int deleted = 0;
    {
        MvRaport own(QStringLiteral("r.mvr"), QStringLiteral("mvexe"));
        own.AttachObjects(std::make_unique<CountedContainer>(deleted));
        // A null container is ignored and does not drop the one already attached.
        own.AttachObjects(nullptr);  // keeps the first
        EXPECT_NE(own.GetObjects(), nullptr);
        EXPECT_EQ(own.GetReportPath(), QStringLiteral("r.mvr"));
        EXPECT_EQ(own.GetProgramPath(), QStringLiteral("mvexe"));
    }
    // The report owned its container and deleted it exactly once when it went out of scope.
    EXPECT_EQ(deleted, 1);

    CountedContainer canvas(deleted);
    {
        MvRaport borrowed(&canvas, QString(), QString());
        EXPECT_FALSE(borrowed.OwnsObjects());
        canvas.AddObject(Owned(new MvRapObject));
        // Clear empties a borrowed container too. Borrowing only means that the report does not
        // delete the container itself.
        borrowed.Clear();
        EXPECT_TRUE(canvas.IsEmpty());
    }
    // Still one: the canvas outlives the report that borrowed it. It adds to the counter when the
    // test ends, which works because the counter was declared before it.
    EXPECT_EQ(deleted, 1);
}

TEST_F(ReportDocumentTest, MemberWiseReading)
{
    MvRaport report;
    auto* first = new MvQtRapObjects;
    // The member's name chooses the place in the report and its class must match as well. A
    // cleared delete flag means that the report has taken over the object.
    first->SetName(QStringLiteral("Objects"));
    bool deleteMember = true;
    EXPECT_TRUE(report.SetMember(first, nullptr, &deleteMember));
    EXPECT_FALSE(deleteMember);
    deleteMember = true;
    // The same pointer offered twice has to be recognised. Deleting the old container before
    // storing the new one would free the very object being stored.
    EXPECT_TRUE(report.SetMember(first, nullptr, &deleteMember));  // already the container
    auto* second = new MvQtRapObjects;
    second->SetName(QStringLiteral("Objects"));
    EXPECT_TRUE(report.SetMember(second, nullptr, &deleteMember));  // the first is deleted
    EXPECT_EQ(report.GetObjects(), second);
    EXPECT_TRUE(report.OwnsObjects());

    MvPaper paper;
    paper.SetName(QStringLiteral("Paper"));
    paper.TopMargin.value = 44;
    deleteMember = true;
    EXPECT_TRUE(report.SetMember(&paper, nullptr, &deleteMember));
    // Unlike the container, the paper is copied: the flag stays set and the object remains the
    // caller's, here one on the stack.
    EXPECT_TRUE(deleteMember);
    EXPECT_EQ(report.Paper.TopMargin.value, 44);

    MvNamedObject named(QStringLiteral("pic"), 10);
    named.SetName(QStringLiteral("NamedObj"));
    EXPECT_TRUE(report.SetMember(&named, nullptr, &deleteMember));
    ASSERT_EQ(report.NamedObj.size(), 1u);
    EXPECT_EQ(report.NamedObj.front().NamedObjName.value, QStringLiteral("pic"));

    MvInt ref(5);
    ref.SetName(QStringLiteral("Ref"));
    MvString wrongPaper(QStringLiteral("A4"));
    wrongPaper.SetName(QStringLiteral("Paper"));
    MvPaper wrongName;
    wrongName.SetName(QStringLiteral("Sheet"));
    int deleted = 0;
    // The four refused members each break one condition: a name that is not accepted, a right name
    // with the wrong class, a right class with the wrong name, and a subclass where the exact
    // class is needed.
    CountedContainer subclass(deleted);  // exact classes only
    subclass.SetName(QStringLiteral("Objects"));
    for (MvObject* refused : {static_cast<MvObject*>(&ref), static_cast<MvObject*>(&wrongPaper),
                              static_cast<MvObject*>(&wrongName), static_cast<MvObject*>(&subclass)})
        EXPECT_FALSE(report.SetMember(refused, nullptr, &deleteMember)) << refused->GetName().toStdString();
    // The refused members changed nothing: the reference 5 was not taken and the second container
    // is still in place.
    EXPECT_EQ(report.GetRef(), -1);
    EXPECT_EQ(report.GetObjects(), second);
}

TEST_F(ReportDocumentTest, ExecutableAttributesMemberRunsTheExchangeOnce)
{
    int runs = 0;
    bool markedBefore = false;
    MvRaport::SetDataExchange([&](MvRaport& report) {
        ++runs;
        // On this path the mark is set before the exchange is called, so the callback already sees
        // it. The binary read, by contrast, leaves the mark as it was in the file.
        markedBefore = report.ExeAttr.IsExecuted.value;
        return true;
    });
    MvExeAttr attributes;
    attributes.SetName(QStringLiteral("ExeAttr"));
    attributes.ReportName.value = QStringLiteral("xml");
    bool deleteMember = true;

    // With the load flag at its default, the attributes are only copied; the exchange does not run
    // and no mark is set.
    MvRaport editing;
    EXPECT_TRUE(editing.SetMember(&attributes, nullptr, &deleteMember));
    EXPECT_EQ(editing.ExeAttr.ReportName.value, QStringLiteral("xml"));
    EXPECT_FALSE(editing.ExeAttr.IsExecuted.value);
    EXPECT_EQ(runs, 0);

    MvRaport running;
    running.SetExecuteOnLoad(1);
    EXPECT_TRUE(running.SetMember(&attributes, nullptr, &deleteMember));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(markedBefore);
    // Copying the attributes again overwrites the mark with the unset one from the source, so the
    // exchange runs a second time.
    EXPECT_TRUE(running.SetMember(&attributes, nullptr, &deleteMember));
    EXPECT_EQ(runs, 2);  // a second copy carries no mark either

    MvRaport::SetDataExchange([](MvRaport&) { return false; });
    MvRaport failing;
    failing.SetExecuteOnLoad(1);
    EXPECT_FALSE(failing.SetMember(&attributes, nullptr, &deleteMember));
}

TEST_F(ReportDocumentTest, NamedResourcesCollectedOncePerNameAndSorted)
{
    MvQtRapObjects objects;
    // Two of the three items name the same resource, and they are added out of order: the list
    // must end up as a, b.
    for (const char* file : {"b", "a", "a"})
        objects.AddObject(Owned(new ResourceItem(file)));
    MvRaport report(&objects, QString(), QString());
    SaveReport(report);
    ASSERT_EQ(report.NamedObj.size(), 2u);
    EXPECT_EQ(report.NamedObj.front().NamedObjName.value, QStringLiteral("a"));
    EXPECT_EQ(report.NamedObj.back().NamedObjName.value, QStringLiteral("b"));
    EXPECT_EQ(report.NamedObj.front().NamedObjType.value, 10);
    SaveReport(report);
    EXPECT_EQ(report.NamedObj.size(), 2u);  // a second save adds nothing

    MvNamedObjectList::iterator found;
    EXPECT_TRUE(report.FindNamedObj(QStringLiteral("b"), 10, found));
    EXPECT_EQ(found->NamedObjName.value, QStringLiteral("b"));
    // Name and type must both match, and the name is compared with regard to case: b with type 24
    // and B with type 10 are both misses.
    EXPECT_FALSE(report.FindNamedObj(QStringLiteral("b"), 24, found));
    EXPECT_FALSE(report.FindNamedObj(QStringLiteral("B"), 10, found));
    EXPECT_FALSE(report.AddResourceOf(nullptr));

    // Equal names by type; the sort is stable.
    MvRaport sorted;
    for (auto [name, type] : {std::pair{"x", 35}, {"x", 10}, {"a", 35}, {"x", 10}}) {
        sorted.NamedObj.push_back(MvNamedObject(QLatin1String(name), type));
        // The reference records the position before sorting, counted from 1, because the size is
        // taken after the entry was added.
        sorted.NamedObj.back().SetRef(int(sorted.NamedObj.size()));
    }
    sorted.SortNamedObjs();
    std::vector<int> order;
    for (const MvNamedObject& n : sorted.NamedObj)
        order.push_back(n.GetRef());
    // Entry 3 comes first as the only a. The x entries follow by type: 2 and 4 share type 10 and
    // keep their order, and 1 with type 35 is last.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 4, 1}));
}

TEST_F(ReportDocumentTest, XmlForm)
{
    MvQtRapObjects objects;
    MvRaport report(&objects, QString(), QString());
    report.NamedObj.push_back(MvNamedObject(QStringLiteral("pic"), 10));
    const QString xml = ToXml(report);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<MvReport><Paper><MvPaper>"))) << xml.toStdString();
    const qsizetype exe = xml.indexOf(QStringLiteral("<ExeAttr><MvExeAttr>"));
    const qsizetype named = xml.indexOf(QStringLiteral("<NamedObj>"));
    const qsizetype objectsAt = xml.indexOf(QStringLiteral("<Objects><MvQtRapObjects>"));
    // A missing element would give the position -1. Requiring each position to be greater than the
    // one before therefore proves that all three elements exist as well as their order.
    EXPECT_GT(exe, 0);
    EXPECT_GT(named, exe);
    EXPECT_GT(objectsAt, named);
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</MvQtRapObjects></Objects></MvReport>")));

    MvRaport bare;
    // Here the XML differs from the binary form: without a container the element is left out
    // instead of being written empty.
    EXPECT_FALSE(ToXml(bare).contains(QStringLiteral("<Objects>")));
}

TEST_F(ReportDocumentTest, LayoutPassesByExecutionState)
{
    // laidOut and measured are totals over the two probes, so 2 means that each was called once.
    struct Case
    {
        const char* what;
        int executeOnLoad;
        bool executed;
        int laidOut;
        int measured;
    };
    // The executed mark decides first: a marked report is only measured, whatever the load flag
    // says. An unmarked one is laid out when loaded for execution and left alone when edited.
    const Case cases[] = {
        {"editing", 0, false, 0, 0},
        {"first run", 1, false, 2, 0},
        {"snapshot in the viewer", 1, true, 0, 2},
        {"snapshot in the editor", 0, true, 0, 2},
    };
    for (const Case& c : cases) {
        // Both entry points must choose the same pass. LayoutOnDevice is given the bare image,
        // LayoutForPrint a painter already open on it.
        for (bool onDevice : {true, false}) {
            std::vector<const LayoutProbe*> log;
            MvQtRapObjects objects;
            auto* a = new LayoutProbe(log);
            auto* b = new LayoutProbe(log);
            objects.AddObject(Owned(a));
            objects.AddObject(Owned(b));
            MvRaport report(&objects, QString(), QString());
            report.SetExecuteOnLoad(c.executeOnLoad);
            report.ExeAttr.IsExecuted.value = c.executed;
            QImage device(200, 200, QImage::Format_RGB32);
            MvPageContext context;
            QBuffer buffer;
            buffer.open(QIODevice::ReadOnly);
            MvObjectStream stream(&buffer, &objects, &report, &context);
            if (onDevice) {
                EXPECT_TRUE(report.LayoutOnDevice(stream, &device)) << c.what;
            } else {
                QPainter painter(&device);
                EXPECT_TRUE(report.LayoutForPrint(stream, &painter)) << c.what;
            }
            EXPECT_EQ(int(log.size()), c.laidOut) << c.what;
            EXPECT_EQ(a->measured + b->measured, c.measured) << c.what;
            if (c.laidOut) {
                // Also holds for the device variant, where the test passes no painter: the objects
                // must receive one all the same.
                EXPECT_TRUE(a->hadPainter) << c.what;
            }
            if (onDevice && (c.laidOut || c.measured)) {
                // The page context gets its scale only through the device variant, and it is
                // checked only where a pass ran; editing runs none.
                EXPECT_GT(context.GetScaleX(), 0.0f) << c.what;
            }
        }
    }
}

TEST_F(ReportDocumentTest, LayoutReachesInsertedObjectsAndStopsAtAFailure)
{
    std::vector<const LayoutProbe*> log;
    MvQtRapObjects objects;
    auto* first = new LayoutProbe(log);
    auto* last = new LayoutProbe(log);
    auto* copy = new LayoutProbe(log);
    // The copy is not in the container yet; the first probe inserts it behind itself while the
    // pass is running.
    first->insertBehind = copy;
    objects.AddObject(Owned(first));
    objects.AddObject(Owned(last));
    MvRaport report(&objects, QString(), QString());
    report.SetExecuteOnLoad(1);
    QBuffer buffer;
    MvObjectStream stream(&buffer, &objects, &report, nullptr);
    QImage device(10, 10, QImage::Format_RGB32);
    QPainter painter(&device);
    EXPECT_TRUE(report.LayoutForPrint(stream, &painter));
    // The pass must go on from the live list: a list of objects taken before the start would miss
    // the copy, which stands between the two.
    EXPECT_EQ(log, (std::vector<const LayoutProbe*>{first, copy, last}));

    log.clear();
    // The second pass inserts nothing, as the first probe gave its copy away. The copy now reports
    // failure, so the pass returns false and never reaches the last object.
    copy->result = false;
    EXPECT_FALSE(report.LayoutForPrint(stream, &painter));
    EXPECT_EQ(log, (std::vector<const LayoutProbe*>{first, copy}));
}
