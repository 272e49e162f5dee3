/*
 * Checks how a report parameter behaves as a value: its defaults, copying, exact binary and XML
 * forms, assignment of members by class, and comparison. FullParameter supplies a filled object
 * and kFullParameterHex the bytes expected for it, so the two have to change together. The binary
 * tests write that object, read it back and then cut its bytes short, while the member test feeds
 * single value objects into fresh parameters. The comparison test switches a process-wide flag and
 * has to put it back for whatever runs after it.
 */
#include "MvRaportParameter.h"
#include "MvValues.h"
#include "ObjectBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every attribute differs from its default, for example Mandatory is true and IsIn false, so an
// attribute lost in a copy or a read shows up as a mismatch.
MvRaportParameter FullParameter()
{
    MvRaportParameter parameter;
    parameter.Name = QStringLiteral("ab");
    parameter.Id = 7;
    parameter.Type = QStringLiteral("int");
    parameter.Mandatory = true;
    parameter.IsIn = false;
    parameter.Description = QStringLiteral("d");
    return parameter;
}

// A string is a four-byte count of bytes, not characters, followed by two bytes per character,
// high byte first: "ab" gives 4 and then 0061 0062. The whole record is 1 + 8 + 4 + 10 + 2 + 6 =
// 31 bytes.
const char* const kFullParameterHex =
    "65"                        // no Ref id
    "00000004" "00610062"       // Name "ab"
    "00000007"                  // Id
    "00000006" "0069006e0074"   // Type "int"
    "01" "00"                   // Mandatory, IsIn
    "00000002" "0064";          // Description "d"

// Leaves out GetName and GetRef on purpose, because a copy is expected to differ from its source
// there.
void ExpectSameAttributes(const MvRaportParameter& a, const MvRaportParameter& b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Mandatory, b.Mandatory);
    EXPECT_EQ(a.IsIn, b.IsIn);
    EXPECT_EQ(a.Description, b.Description);
}

TEST(ReportParameterTest, DefaultsAndCopyLeaveTheRootPartAlone)
{
    MvRaportParameter fresh;
    EXPECT_TRUE(fresh.IsIn);
    EXPECT_FALSE(fresh.Mandatory);
    EXPECT_EQ(fresh.Id, 0);
    EXPECT_TRUE(fresh.Name.isEmpty() && fresh.Type.isEmpty() && fresh.Description.isEmpty());
    EXPECT_EQ(fresh.GetType(), 22);
    // Empty, not null: stored as a zero byte count.
    EXPECT_EQ(BinaryOf(fresh), Hex("65" "00000000" "00000000" "00000000" "00" "01" "00000000"));

    MvRaportParameter source = FullParameter();
    // SetName fills the name of the root part, which is separate from the attribute Name that
    // stays "ab".
    source.SetName(QStringLiteral("Parameter"));
    source.SetRef(4);
    MvRaportParameter copy(source);
    ExpectSameAttributes(copy, source);
    EXPECT_TRUE(copy.GetName().isEmpty());
    EXPECT_EQ(copy.GetRef(), -1);
}

TEST(ReportParameterTest, BinaryFormIsExactAndRoundTrips)
{
    MvRaportParameter parameter = FullParameter();
    bool ok = false;
    const QByteArray bytes = BinaryOf(parameter, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes.toHex(), Hex(kFullParameterHex).toHex());

    MvRaportParameter read;
    qint64 consumed = 0;
    ASSERT_TRUE(ReadFrom(bytes, read, nullptr, &consumed));
    // The reader must stop exactly at the end of its own 31 bytes, or whatever follows in a stream
    // would be read from the wrong place.
    EXPECT_EQ(consumed, bytes.size());
    ExpectSameAttributes(read, parameter);

    // A Ref id travels in the base part; any non-zero flag byte reads as true.
    QByteArray withRef = Hex("6400000003") + bytes.mid(1);
    // The array is 35 bytes long: 5 for the new flag and Ref id, then the 30 attribute bytes.
    // Description takes the last 6, so IsIn is at index 35 - 7 = 28, where the byte was 0.
    withRef[withRef.size() - 7] = 2;  // IsIn
    MvRaportParameter bound;
    ASSERT_TRUE(ReadFrom(withRef, bound));
    EXPECT_EQ(bound.GetRef(), 3);
    EXPECT_TRUE(bound.IsIn);
}

TEST(ReportParameterTest, TruncatedDataIsAFailedRead)
{
    const QByteArray bytes = Hex(kFullParameterHex);
    // Tries the lengths 0 to 30, so the cut falls at every field border and inside every field.
    for (int size = 0; size < bytes.size(); ++size) {
        MvRaportParameter read;
        EXPECT_FALSE(ReadFrom(bytes.left(size), read)) << "prefix of " << size << " bytes";
        // From 9 bytes on the prefix holds the complete name "ab", yet Name must still be empty: a
        // failed read may not leave half of its values behind.
        EXPECT_EQ(read.Name, QStringLiteral("")) << size;
    }
}

TEST(ReportParameterTest, XmlFormHoldsEveryMemberInOrder)
{
    MvRaportParameter parameter = FullParameter();
    EXPECT_EQ(ListingOf(parameter),
              QStringLiteral("<MvReportParameter>"
                             "<Name><string>ab</string></Name>"
                             "<Id><int>7</int></Id>"
                             "<Type><string>int</string></Type>"
                             "<Mandatory><boolean>true</boolean></Mandatory>"
                             "<IsIn><boolean>false</boolean></IsIn>"
                             "<Description><string>d</string></Description>"
                             "</MvReportParameter>"));
}

TEST(ReportParameterTest, SetMemberChecksTheExactClassOfEachMember)
{
    struct Case
    {
        const char* name;
        // Makes a new object for each case; the loop below takes ownership of it.
        std::function<MvObject*()> make;
        bool accepted;
        // Checks the state after the call separately from the result, because the two can
        // disagree: an integer "Ref" is stored as 5 although SetMember returns false.
        std::function<bool(const MvRaportParameter&)> holds;
    };
    // Accepted values differ from the defaults, so the change is visible. Refused ones would also
    // show if they were converted: MvInt(0) for IsIn would turn the default true into false.
    const Case cases[] = {
        {"Name", [] { return new MvString(QStringLiteral("n")); }, true,
         [](const MvRaportParameter& p) { return p.Name == QStringLiteral("n"); }},
        {"Type", [] { return new MvString(QStringLiteral("float")); }, true,
         [](const MvRaportParameter& p) { return p.Type == QStringLiteral("float"); }},
        {"Description", [] { return new MvString(QStringLiteral("text")); }, true,
         [](const MvRaportParameter& p) { return p.Description == QStringLiteral("text"); }},
        {"Id", [] { return new MvInt(12); }, true, [](const MvRaportParameter& p) { return p.Id == 12; }},
        {"Mandatory", [] { return new MvBool(true); }, true,
         [](const MvRaportParameter& p) { return p.Mandatory; }},
        {"IsIn", [] { return new MvBool(false); }, true, [](const MvRaportParameter& p) { return !p.IsIn; }},
        {"Id", [] { return new MvString(QStringLiteral("12")); }, false,
         [](const MvRaportParameter& p) { return p.Id == 0; }},
        {"Name", [] { return new MvInt(1); }, false,
         [](const MvRaportParameter& p) { return p.Name.isEmpty(); }},
        {"IsIn", [] { return new MvInt(0); }, false, [](const MvRaportParameter& p) { return p.IsIn; }},
        {"Other", [] { return new MvString(QStringLiteral("x")); }, false,
         [](const MvRaportParameter&) { return true; }},
        {"Ref", [] { return new MvInt(5); }, false,
         [](const MvRaportParameter& p) { return p.GetRef() == 5; }},
        {"Ref", [] { return new MvString(QStringLiteral("5")); }, false,
         [](const MvRaportParameter& p) { return p.GetRef() == -1; }},
    };
    for (const Case& c : cases) {
        MvRaportParameter parameter;
        std::unique_ptr<MvObject> member(c.make());
        // SetMember finds its target by the root name of the object passed in, so that name has to
        // be set first.
        member->SetName(QString::fromLatin1(c.name));
        bool deleteMember = true;
        EXPECT_EQ(parameter.SetMember(member.get(), nullptr, &deleteMember), c.accepted) << c.name;
        // The flag must still be true, meaning the caller keeps the object; the unique_ptr would
        // otherwise free it a second time.
        EXPECT_TRUE(deleteMember) << c.name;
        EXPECT_TRUE(c.holds(parameter)) << c.name;
    }
    MvRaportParameter parameter;
    EXPECT_FALSE(parameter.SetMember(nullptr, nullptr, nullptr));
}

TEST(ReportParameterTest, ComparisonFollowsTheProcessWideKey)
{
    const bool saved = g_CompareParametersByName;
    MvRaportParameter a, b;
    // Equal names with different ids make the two keys give different answers: equal by name, but
    // b before a by id.
    a.Name = b.Name = QStringLiteral("same");
    a.Id = 2;
    b.Id = 1;

    g_CompareParametersByName = true;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);

    g_CompareParametersByName = false;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(b < a);
    g_CompareParametersByName = saved;
}

}  // namespace
