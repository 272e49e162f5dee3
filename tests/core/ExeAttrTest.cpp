/*
 * Pins down the outward behaviour of MvExeAttr: its binary and XML forms, assignment, setting
 * members by name, parameter look-ups and text file writing, and ends with the object factory.
 * Most tests fill an object, turn it into bytes with BinaryOf, read these into a second object
 * with ReadFrom and compare the two. The tests share one piece of global state,
 * g_CompareParametersByName: the look-ups set it, and the next binary write sorts the parameter
 * list in place by the key it names. The order of look-ups and writes within a test therefore
 * matters, and the fixture puts the flag back after each test.
 */
#include "MvExeAttr.h"
#include "MvFileSizeLimit.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "ObjectBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The exact bytes of a default object, in the order the members are written. Each value follows a
// byte 65; numbers take four bytes, high byte first, and booleans one. A string is its length in
// bytes followed by two bytes per character, so the 8 characters of "perl.exe" give length 0x10
// and an empty string is just a zero length. Changing a default, the order or a width breaks this
// comparison, and with it the reading of data already stored.
const char* const kDefaultHex =
    "65" "00000000"                      // base part, no parameters
    "65" "00000003"                      // FromFile
    "65" "00"                            // Script
    "65" "00000000"                      // DataFile
    "65" "00000000"                      // ReportName
    "65" "00000000"                      // ReportDesc
    "65" "00000001"                      // NumCopies
    "65" "00000001"                      // InitialEditorSize
    "65" "00000010" "007000650072006c002e006500780065"  // ExeSrcFile "perl.exe"
    "65" "00000004" "0070006c"           // ScrExt "pl"
    "65" "00000000"                      // ScriptBefore
    "65" "00" "65" "00" "65" "00";       // ScrInSub, DataInSub, IsExecuted

// Sets only the name and the id; Type and Description keep their defaults unless a test fills them
// in.
MvRaportParameter Parameter(const char* name, int id)
{
    MvRaportParameter parameter;
    parameter.Name = QString::fromLatin1(name);
    parameter.Id = id;
    return parameter;
}

// Lists the names in the present order of the list without sorting, so a caller can see whether an
// earlier call has reordered it.
QStringList NamesOf(const MvExeAttr& attributes)
{
    QStringList names;
    for (const MvRaportParameter& parameter : attributes.Parameters())
        names << parameter.Name;
    return names;
}

// Parameters added as C, A, B; their ids give a third order.
MvExeAttr WithParametersCAB()
{
    MvExeAttr attributes;
    // With ids C=1, A=3 and B=2, sorting by name gives A, B, C and sorting by id gives C, B, A.
    // Both differ from the order of adding, so a result shows which key was used, or that no sort
    // took place.
    attributes.Parameters().push_back(Parameter("C", 1));
    attributes.Parameters().push_back(Parameter("A", 3));
    attributes.Parameters().push_back(Parameter("B", 2));
    return attributes;
}

class ExeAttrTest : public ::testing::Test
{
protected:
    // The flag is global and outlives a test; a look-up by id, for instance, leaves it false.
    // Without the reset, the binary order seen by a later test would depend on which test ran
    // before it. TearDown also runs when an ASSERT has ended the test early.
    void TearDown() override { g_CompareParametersByName = true; }
};

TEST_F(ExeAttrTest, DefaultIsWrittenExactlyAndReadsBack)
{
    MvExeAttr attributes;
    EXPECT_EQ(attributes.GetType(), 21);
    bool ok = false;
    const QByteArray bytes = BinaryOf(attributes, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes.toHex(), Hex(kDefaultHex).toHex());

    MvExeAttr read;
    // The target starts with a parameter and a mode that the data does not hold, so the checks
    // below show that reading replaces the old contents instead of adding to them.
    read.Parameters().push_back(Parameter("old", 1));
    read.FromFile.value = TransferModePipe;
    qint64 consumed = 0;
    ASSERT_TRUE(ReadFrom(bytes, read, nullptr, &consumed));
    // The reader must stop exactly at the end of the object; a byte too few or too many would
    // shift whatever follows it in a stream.
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_TRUE(read.Parameters().empty());
    EXPECT_EQ(read.ExeSrcFile.value, QStringLiteral("perl.exe"));
    EXPECT_EQ(read.ScrExt.value, QStringLiteral("pl"));
    EXPECT_EQ(read.FromFile.value, TransferModeNothing);
    EXPECT_EQ(read.NumCopies.value, 1);
    EXPECT_EQ(read.InitialEditorSize.value, 1);
    EXPECT_FALSE(read.Script.value || read.ScrInSub.value || read.DataInSub.value
                 || read.IsExecuted.value);
}

TEST_F(ExeAttrTest, EveryMemberRoundTrips)
{
    // Each value set here differs from its default, so a member left out of the writer or the
    // reader shows up as a default in the copy.
    MvExeAttr attributes;
    attributes.ExeSrcFile.value = QStringLiteral("perl");
    attributes.ScrExt.value = QStringLiteral("pm");
    attributes.ScriptBefore.value = QStringLiteral("print 1;\n");
    attributes.Script.value = true;
    attributes.ScrInSub.value = true;
    attributes.DataInSub.value = true;
    attributes.IsExecuted.value = true;
    attributes.FromFile.value = TransferModeFile;
    attributes.DataFile.value = QStringLiteral("data");
    attributes.ReportName.value = QStringLiteral("Title");
    attributes.ReportDesc.value = QStringLiteral("About");
    attributes.NumCopies.value = 3;
    attributes.InitialEditorSize.value = 2;
    attributes.Parameters().push_back(Parameter("p", 4));
    attributes.SetRef(6);

    MvExeAttr read;
    ASSERT_TRUE(ReadFrom(BinaryOf(attributes), read));
    // The reference number travels with the binary form, whereas assignment leaves the target's
    // own number alone.
    EXPECT_EQ(read.GetRef(), 6);
    EXPECT_EQ(read.ExeSrcFile.value, QStringLiteral("perl"));
    EXPECT_EQ(read.ScrExt.value, QStringLiteral("pm"));
    EXPECT_EQ(read.ScriptBefore.value, QStringLiteral("print 1;\n"));
    EXPECT_TRUE(read.Script.value && read.ScrInSub.value && read.DataInSub.value
                && read.IsExecuted.value);
    EXPECT_EQ(read.FromFile.value, TransferModeFile);
    EXPECT_EQ(read.DataFile.value, QStringLiteral("data"));
    EXPECT_EQ(read.ReportName.value, QStringLiteral("Title"));
    EXPECT_EQ(read.ReportDesc.value, QStringLiteral("About"));
    EXPECT_EQ(read.NumCopies.value, 3);
    EXPECT_EQ(read.InitialEditorSize.value, 2);
    ASSERT_EQ(read.Parameters().size(), 1u);
    EXPECT_EQ(read.Parameters().front().Id, 4);
}

TEST_F(ExeAttrTest, ParameterListIsSortedByTheKeyOfTheLastLookUp)
{
    // Each case performs one look-up, which chooses the key, and gives the order the next write
    // must produce.
    struct Case
    {
        const char* what;
        std::function<void(MvExeAttr&)> lookUp;
        QStringList stored;
    };
    const Case cases[] = {
        {"by name", [](MvExeAttr& a) { int id = 0; a.ParameterIdByName(QStringLiteral("B"), id); },
         {"A", "B", "C"}},
        {"by id", [](MvExeAttr& a) { MvRaportParameter* p = nullptr; a.ParameterById(2, p); },
         {"C", "B", "A"}},
    };
    for (const Case& c : cases) {
        MvExeAttr attributes = WithParametersCAB();
        // Only the key is of interest here; the result of the look-up is dropped.
        c.lookUp(attributes);
        const QByteArray bytes = BinaryOf(attributes);
        // Writing has sorted the source object itself, not a copy of its list.
        EXPECT_EQ(NamesOf(attributes), c.stored) << c.what;
        MvExeAttr read;
        ASSERT_TRUE(ReadFrom(bytes, read)) << c.what;
        EXPECT_EQ(NamesOf(read), c.stored) << c.what;
        // Written again under the same key, the bytes do not change.
        EXPECT_EQ(BinaryOf(read), bytes) << c.what;
    }
}

TEST_F(ExeAttrTest, SortKeepsTheOrderOfEqualKeys)
{
    MvExeAttr attributes;
    attributes.Parameters().push_back(Parameter("x", 2));
    attributes.Parameters().push_back(Parameter("y", 1));
    attributes.Parameters().push_back(Parameter("x", 1));
    attributes.Parameters().push_back(Parameter("y", 2));
    // By id, the list x2, y1, x1, y2 becomes y1, x1, x2, y2: y1 stays ahead of x1 and x2 ahead of
    // y2, because they were added in that order.
    g_CompareParametersByName = false;
    // Called for its side effect, the sort; the bytes are not needed.
    BinaryOf(attributes);
    EXPECT_EQ(NamesOf(attributes), QStringList({"y", "x", "x", "y"}));
    g_CompareParametersByName = true;
    BinaryOf(attributes);
    EXPECT_EQ(NamesOf(attributes), QStringList({"x", "x", "y", "y"}));
    // The second sort starts from the order the first one left, where x1 stood before x2, so x1
    // comes first. Sorting the order of adding by name would have put x2 in front.
    EXPECT_EQ(attributes.Parameters().front().Id, 1);
}

TEST_F(ExeAttrTest, XmlFormKeepsTheListOrder)
{
    MvExeAttr attributes = WithParametersCAB();
    const QString listing = ListingOf(attributes);
    // The element is spelled MvReportParameter although the class is MvRaportParameter; the two
    // spellings are part of what is checked, so renaming one to match the other changes the stored
    // form.
    EXPECT_TRUE(listing.startsWith(QStringLiteral(
        "<MvExeAttr><Parameter><MvReportParameter><Name><string>C</string></Name>")))
        << listing.toStdString();
    EXPECT_LT(listing.indexOf(QStringLiteral(">C<")), listing.indexOf(QStringLiteral(">A<")));
    EXPECT_LT(listing.indexOf(QStringLiteral(">A<")), listing.indexOf(QStringLiteral(">B<")));
    // Members follow the parameters in the same order as in the binary form, and empty strings
    // still get their elements. The 3 in FromFile is TransferModeNothing, the default.
    EXPECT_TRUE(listing.endsWith(QStringLiteral(
        "<FromFile><int>3</int></FromFile><Script><boolean>false</boolean></Script>"
        "<DataFile><string></string></DataFile><ReportName><string></string></ReportName>"
        "<ReportDesc><string></string></ReportDesc><NumCopies><int>1</int></NumCopies>"
        "<InitialEditorSize><int>1</int></InitialEditorSize>"
        "<ExeSrcFile><string>perl.exe</string></ExeSrcFile><ScrExt><string>pl</string></ScrExt>"
        "<ScriptBefore><string></string></ScriptBefore>"
        "<ScrInSub><boolean>false</boolean></ScrInSub><DataInSub><boolean>false</boolean></DataInSub>"
        "<IsExecuted><boolean>false</boolean></IsExecuted></MvExeAttr>")))
        << listing.toStdString();
    // Unlike the binary write, the XML write leaves the list unsorted, even though the flag asks
    // for order by name.
    EXPECT_EQ(NamesOf(attributes), QStringList({"C", "A", "B"}));
}

TEST_F(ExeAttrTest, CorruptOrTruncatedDataIsAFailedRead)
{
    MvExeAttr attributes = WithParametersCAB();
    const QByteArray bytes = BinaryOf(attributes);
    // Runs through each proper prefix, from no bytes at all to one byte short of the whole; the
    // full length is left out because it reads correctly.
    for (int size = 0; size < bytes.size(); ++size) {
        MvExeAttr read;
        EXPECT_FALSE(ReadFrom(bytes.left(size), read)) << "prefix of " << size << " bytes";
    }
    // Replacement heads with a false parameter count: far more than the data can hold, one less
    // than the three stored, and all bits set, which is -1 as a signed number.
    const QByteArray counts[] = {Hex("65" "7fffffff"), Hex("65" "00000002"), Hex("65" "ffffffff")};
    for (const QByteArray& head : counts) {
        MvExeAttr read;
        // Skipping 5 bytes drops the true head, the byte 65 and the four count bytes, so the false
        // count stands directly before the stored parameters.
        EXPECT_FALSE(ReadFrom(head + bytes.mid(5, 40), read)) << head.toHex().constData();
        // A failed read must not leave parameters it had already taken in.
        EXPECT_TRUE(read.Parameters().empty());
    }
}

TEST_F(ExeAttrTest, AssignmentCopiesValuesAndParametersButNotTheRootPart)
{
    MvExeAttr source;
    source.Parameters().push_back(Parameter("a", 1));
    source.Parameters().push_back(Parameter("b", 2));
    source.NumCopies.value = 4;
    source.SetName(QStringLiteral("src"));
    source.SetRef(1);

    MvExeAttr target;
    // Five old entries against two new ones: the list has to shrink, so assignment that only
    // overwrote or appended would be noticed.
    for (int i = 0; i < 5; ++i)
        target.Parameters().push_back(Parameter("t", 10 + i));
    target.SetName(QStringLiteral("ExeAttr"));
    target.SetRef(8);
    target = source;

    EXPECT_EQ(NamesOf(target), QStringList({"a", "b"}));
    EXPECT_EQ(target.NumCopies.value, 4);
    // Name and reference number belong to the object's own identity and stay with the target.
    EXPECT_EQ(target.GetName(), QStringLiteral("ExeAttr"));
    EXPECT_EQ(target.GetRef(), 8);
    // Self-assignment must keep both parameters; clearing the target before copying from the
    // source would empty the list.
    target = target;
    EXPECT_EQ(target.Parameters().size(), 2u);
}

TEST_F(ExeAttrTest, SetMemberTakesKnownMembersOfTheirClassOnly)
{
    // One call of SetMember: the member's name, how to make the value, the expected return value,
    // and a check of the object afterwards. Rejected values are checked too, mostly to show that
    // the default is still there.
    struct Case
    {
        const char* name;
        std::function<MvObject*()> make;
        bool accepted;
        std::function<bool(const MvExeAttr&)> holds;
    };
    // A value is taken only if its class fits the named member; the string "5" is not converted
    // for NumCopies. Ref is the special case: an MvInt sets the number to 5 although the call
    // returns false, so false does not always mean that nothing changed.
    const Case cases[] = {
        {"FromFile", [] { return new MvInt(TransferModeFile); }, true,
         [](const MvExeAttr& a) { return a.FromFile.value == 1; }},
        {"NumCopies", [] { return new MvInt(5); }, true, [](const MvExeAttr& a) { return a.NumCopies.value == 5; }},
        {"InitialEditorSize", [] { return new MvInt(3); }, true,
         [](const MvExeAttr& a) { return a.InitialEditorSize.value == 3; }},
        {"Script", [] { return new MvBool(true); }, true, [](const MvExeAttr& a) { return a.Script.value; }},
        {"ScrInSub", [] { return new MvBool(true); }, true, [](const MvExeAttr& a) { return a.ScrInSub.value; }},
        {"DataInSub", [] { return new MvBool(true); }, true, [](const MvExeAttr& a) { return a.DataInSub.value; }},
        {"IsExecuted", [] { return new MvBool(true); }, true,
         [](const MvExeAttr& a) { return a.IsExecuted.value; }},
        {"DataFile", [] { return new MvString(QStringLiteral("d")); }, true,
         [](const MvExeAttr& a) { return a.DataFile.value == QStringLiteral("d"); }},
        {"ReportName", [] { return new MvString(QStringLiteral("n")); }, true,
         [](const MvExeAttr& a) { return a.ReportName.value == QStringLiteral("n"); }},
        {"ReportDesc", [] { return new MvString(QStringLiteral("r")); }, true,
         [](const MvExeAttr& a) { return a.ReportDesc.value == QStringLiteral("r"); }},
        {"ExeSrcFile", [] { return new MvString(QStringLiteral("python3")); }, true,
         [](const MvExeAttr& a) { return a.ExeSrcFile.value == QStringLiteral("python3"); }},
        {"ScrExt", [] { return new MvString(QStringLiteral("py")); }, true,
         [](const MvExeAttr& a) { return a.ScrExt.value == QStringLiteral("py"); }},
        {"ScriptBefore", [] { return new MvString(QStringLiteral("s")); }, true,
         [](const MvExeAttr& a) { return a.ScriptBefore.value == QStringLiteral("s"); }},
        {"Parameter", [] { auto* p = new MvRaportParameter; p->Name = QStringLiteral("q"); return p; }, true,
         [](const MvExeAttr& a) { return NamesOf(a) == QStringList({"q"}); }},
        {"NumCopies", [] { return new MvString(QStringLiteral("5")); }, false,
         [](const MvExeAttr& a) { return a.NumCopies.value == 1; }},
        {"Script", [] { return new MvInt(1); }, false, [](const MvExeAttr& a) { return !a.Script.value; }},
        {"ScrExt", [] { return new MvInt(1); }, false,
         [](const MvExeAttr& a) { return a.ScrExt.value == QStringLiteral("pl"); }},
        {"Parameter", [] { return new MvString(QStringLiteral("q")); }, false,
         [](const MvExeAttr& a) { return a.Parameters().empty(); }},
        {"Unknown", [] { return new MvInt(1); }, false, [](const MvExeAttr&) { return true; }},
        {"Ref", [] { return new MvInt(5); }, false, [](const MvExeAttr& a) { return a.GetRef() == 5; }},
        {"Ref", [] { return new MvString(QStringLiteral("5")); }, false,
         [](const MvExeAttr& a) { return a.GetRef() == -1; }},
    };
    for (const Case& c : cases) {
        MvExeAttr attributes;
        std::unique_ptr<MvObject> member(c.make());
        // The object's own name selects the member to set. For a parameter this is separate from
        // its Name field, which is why the list shows "q" and not "Parameter".
        member->SetName(QString::fromLatin1(c.name));
        bool deleteMember = true;
        EXPECT_EQ(attributes.SetMember(member.get(), nullptr, &deleteMember), c.accepted) << c.name;
        // The flag stays true whether the value is accepted or not, so ownership remains with the
        // caller, here the unique_ptr.
        EXPECT_TRUE(deleteMember) << c.name;
        EXPECT_TRUE(c.holds(attributes)) << c.name;
    }
}

TEST_F(ExeAttrTest, LookUpsByNameAndById)
{
    MvExeAttr empty;
    // Marker values: a failed look-up must leave its output argument untouched, so these have to
    // survive both calls.
    int id = -5;
    MvRaportParameter* found = nullptr;
    EXPECT_FALSE(empty.ParameterIdByName(QStringLiteral("a"), id));
    EXPECT_FALSE(empty.ParameterById(0, found));
    EXPECT_EQ(id, -5);
    EXPECT_EQ(found, nullptr);

    MvExeAttr attributes;
    attributes.Parameters().push_back(Parameter("a", 4));
    attributes.Parameters().push_back(Parameter("a", 2));
    attributes.Parameters().back().Type = QStringLiteral("int");
    attributes.Parameters().back().Description = QStringLiteral("second");

    EXPECT_TRUE(attributes.ParameterIdByName(QStringLiteral("a"), id));
    // With two parameters of the same name, the first in the list wins.
    EXPECT_EQ(id, 4);
    EXPECT_TRUE(g_CompareParametersByName);
    // Names are compared with regard to case.
    EXPECT_FALSE(attributes.ParameterIdByName(QStringLiteral("A"), id));
    EXPECT_EQ(id, 4);

    ASSERT_TRUE(attributes.ParameterById(2, found));
    EXPECT_FALSE(g_CompareParametersByName);
    // The result points into the list itself, not at a copy. It is also still the last entry: had
    // the look-up by id sorted the list, id 2 would now stand before id 4.
    EXPECT_EQ(found, &attributes.Parameters().back());
    EXPECT_FALSE(attributes.ParameterById(7, found));
    EXPECT_EQ(found, &attributes.Parameters().back());

    EXPECT_EQ(attributes.ParameterName(4), QStringLiteral("a"));
    EXPECT_EQ(attributes.ParameterType(2), QStringLiteral("int"));
    EXPECT_EQ(attributes.ParameterDescription(2), QStringLiteral("second"));
    // The text getters have no way to report failure; an unknown id gives an empty string.
    EXPECT_EQ(attributes.ParameterName(7), QStringLiteral(""));
    EXPECT_EQ(attributes.ParameterType(7), QStringLiteral(""));
}

TEST_F(ExeAttrTest, WriteTextFileWritesUtf8AndKeepsTheOldFileWhenItCannot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("script.pl"));
    ASSERT_TRUE(MvExeAttr::WriteTextFile(path, QStringLiteral("print \"\u00e9\";\n")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The single character U+00E9 becomes the two bytes C3 A9, and nothing is put before the text.
    EXPECT_EQ(file.readAll(), QByteArray("print \"\xc3\xa9\";\n"));

    const QString missing = dir.filePath(QStringLiteral("no/such/dir/script.pl"));
    EXPECT_FALSE(MvExeAttr::WriteTextFile(missing, QStringLiteral("x")));
    // The missing directories are not created on the way.
    EXPECT_FALSE(QFile::exists(missing));

    // A disk that fills halfway keeps the old file whole.
    {
        // 200 characters take 200 bytes, twice the limit, so the write fails partway. The block
        // ends the limit's lifetime before the file is looked at again.
        MvFileSizeLimit limit(100);
        EXPECT_FALSE(MvExeAttr::WriteTextFile(path, QString(200, QLatin1Char('x'))));
    }
    // The first handle is still open and already at its end, so the file is opened again by its
    // path to see what is there now.
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("print \"\xc3\xa9\";\n"));
    // The failed write must not leave a second, half-written file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"script.pl"});
}

TEST_F(ExeAttrTest, FactoryMakesTheNewClasses)
{
    // EngineSetUp fills the registry as well, so where both are linked together this is a repeated
    // call, after which the codes must still resolve.
    InitTypeRegistry();
    for (int code : {21, 22, 25, 30, 32, 34}) {
        std::unique_ptr<MvObject> object(CreateObject(code));
        ASSERT_NE(object, nullptr) << code;
        EXPECT_EQ(object->GetType(), code);
        // Goes the whole way round, from code to name to object and back to code, so the table of
        // names and the factory must agree.
        EXPECT_EQ(std::unique_ptr<MvObject>(CreateObjectByName(TypeNameFromCode(code)))->GetType(), code);
    }
    std::unique_ptr<MvObject> row(CreateObjectByName(QStringLiteral("MvDataRow")));
    EXPECT_EQ(TypeNameOf(row.get()), QStringLiteral("MvDataRow"));
}

}  // namespace
