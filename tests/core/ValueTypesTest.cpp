/*
 * Checks value objects through their binary form, their text form and their copying, then the
 * binding of received items while a value is read. The binary tests pair ToBinary with FromBinary:
 * an expected byte row is compared with what an object writes, and then read into a fresh object
 * that must write the same row again. The ResolveRefTest fixture hands FromBinary a report as
 * well, so that a stored value with a ref can be replaced by a received item with the same ref.
 * The type registry is filled and execution switched on in its SetUp, before a test reads
 * anything.
 */
#include "MvData.h"
#include "MvObjectStream.h"
#include "MvRaport.h"
#include "MvStreamTestSupport.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "MvValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One row of the table: the factory makes a new heap object for the test, which takes ownership of
// it, and the bytes are the whole written form including the base part.
struct BinaryCase
{
    const char* what;
    std::function<MvObject*()> make;
    QByteArray bytes;
};

// GoogleTest finds this by argument lookup and prints the case's label in its messages instead of
// a dump of the struct's bytes.
void PrintTo(const BinaryCase& c, std::ostream* os)
{
    *os << c.what;
}

// Gives back the pointer it got, so a case's lambda can create and mark an object in one
// expression; ownership stays with the caller.
MvObject* WithRef(MvObject* object, int ref)
{
    object->SetRef(ref);
    return object;
}

class ValueBinaryForm : public ::testing::TestWithParam<BinaryCase>
{
};

TEST_P(ValueBinaryForm, WritesExactBytesAndReadsThemBack)
{
    const BinaryCase& c = GetParam();
    std::unique_ptr<MvObject> object(c.make());
    // Compared as spaced hex so that a failure shows the differing byte in readable form.
    EXPECT_EQ(ToBinary(*object).toHex(' '), c.bytes.toHex(' '));

    std::unique_ptr<MvObject> copy(CreateObject(object->GetType()));
    ASSERT_TRUE(FromBinary(*copy, c.bytes));
    EXPECT_EQ(copy->GetRef(), object->GetRef());
    // Writing the copy again compares the value of every listed type without a cast to its class.
    EXPECT_EQ(ToBinary(*copy), c.bytes);
}

// The first byte tells whether a ref follows: 0x65 for none, 0x64 for four bytes of ref, highest
// byte first. Ref 258 is 1 * 256 + 2, hence 0, 0, 1, 2. A string's length counts bytes, so the two
// UTF-16 units of "AB" give 4, and a null string has the length 0xffffffff where an empty one has
// 0.
INSTANTIATE_TEST_SUITE_P(
    AllValueTypes, ValueBinaryForm,
    ::testing::Values(
        BinaryCase{"int", [] { return new MvInt(5); }, Bytes({0x65, 0, 0, 0, 5})},
        BinaryCase{"int with ref", [] { return WithRef(new MvInt(5), 3); },
                   Bytes({0x64, 0, 0, 0, 3, 0, 0, 0, 5})},
        BinaryCase{"int ref 258", [] { return WithRef(new MvInt(-1), 258); },
                   Bytes({0x64, 0, 0, 1, 2, 0xff, 0xff, 0xff, 0xff})},
        BinaryCase{"bool true", [] { return new MvBool(true); }, Bytes({0x65, 1})},
        BinaryCase{"bool false", [] { return new MvBool(false); }, Bytes({0x65, 0})},
        BinaryCase{"float one tenth", [] { return new MvFloat(0.1f); },
                   Bytes({0x65, 0x3d, 0xcc, 0xcc, 0xcd})},
        BinaryCase{"null string", [] { return new MvString; },
                   Bytes({0x65, 0xff, 0xff, 0xff, 0xff})},
        BinaryCase{"empty string", [] { return new MvString(QStringLiteral("")); },
                   Bytes({0x65, 0, 0, 0, 0})},
        BinaryCase{"string AB", [] { return new MvString("AB"); },
                   Bytes({0x65, 0, 0, 0, 4, 0, 0x41, 0, 0x42})},
        BinaryCase{"ulong max", [] { return new MvULong(4294967295u); },
                   Bytes({0x65, 0xff, 0xff, 0xff, 0xff})},
        BinaryCase{"byte array", [] { return new MvByteArray(QByteArray("\x01\x02", 2)); },
                   Bytes({0x65, 0, 0, 0, 2, 1, 2})},
        BinaryCase{"empty byte array", [] { return new MvByteArray; },
                   Bytes({0x65, 0, 0, 0, 0})}),
    [](const auto& test) {
        QString name = QString::fromLatin1(test.param.what);
        // GoogleTest takes only letters, digits and underscores in a test name, and each name
        // once: "int ref 258" becomes "int_ref_258".
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST(ValueTypes, NullAndEmptyStringsStayApartThroughBinary)
{
    MvString null, empty(QStringLiteral(""));
    // Both targets start with a text, so a read that left them untouched would show.
    MvString readNull("x"), readEmpty("x");
    ASSERT_TRUE(FromBinary(readNull, ToBinary(null)));
    ASSERT_TRUE(FromBinary(readEmpty, ToBinary(empty)));
    EXPECT_TRUE(readNull.value.isNull());
    EXPECT_FALSE(readEmpty.value.isNull());
    EXPECT_TRUE(readEmpty.value.isEmpty());
}

// Names travel with copies and assignments as they are: a null name stays
// null, an empty one empty, and an unnamed object assigned over a named one
// takes the named one's away.
TEST(ValueTypes, NamesStayNullEmptyOrSetThroughCopies)
{
    for (const QString& name : {QString(), QStringLiteral(""), QStringLiteral("amount")}) {
        // Null is asked first because a null QString also counts as empty.
        SCOPED_TRACE(name.isNull() ? "null" : name.isEmpty() ? "empty" : "set");
        MvString named(QStringLiteral("v"));
        named.SetName(name);
        const MvString copy(named);
        EXPECT_EQ(copy.GetName(), name);
        // QString's comparison takes null and empty as equal, so the null state needs a check of
        // its own here and below.
        EXPECT_EQ(copy.GetName().isNull(), name.isNull());
        MvString assigned;
        assigned.SetName(QStringLiteral("old"));
        assigned = named;
        EXPECT_EQ(assigned.GetName(), name);
        EXPECT_EQ(assigned.GetName().isNull(), name.isNull());
        std::unique_ptr<MvObject> clone(named.Clone());
        EXPECT_EQ(clone->GetName().isNull(), name.isNull());
        // The name also crosses from a string to an int, two different classes.
        MvInt other;
        other.Assign(named);
        EXPECT_EQ(other.GetName(), name);
        EXPECT_EQ(other.GetName().isNull(), name.isNull());
    }
}

TEST(ValueTypes, AnyNonZeroBoolByteIsTrueAndWrittenBackAsOne)
{
    MvBool flag;
    ASSERT_TRUE(FromBinary(flag, Bytes({0x65, 2})));
    EXPECT_TRUE(flag.value);
    EXPECT_EQ(ToBinary(flag), Bytes({0x65, 1}));
}

TEST(ValueTypes, UnknownBaseByteMeansNoRefAndIsOneByteLong)
{
    // 0x41 is neither of the two known base bytes. The four bytes behind it must still give 9,
    // which shows that the reader took exactly one byte for the base part.
    MvInt value;
    ASSERT_TRUE(FromBinary(value, Bytes({0x41, 0, 0, 0, 9})));
    EXPECT_EQ(value.GetRef(), -1);
    EXPECT_EQ(value.value, 9);
}

TEST(ValueTypes, TruncatedValuesFailToRead)
{
    // Each row ends before its value is complete. Length 4 is followed by two bytes and length 9
    // by two; the lengths 0x7ffffffe and 0xfffffff0 have next to nothing or nothing behind them,
    // so a huge length must end in a failed read as well.
    struct Case { int code; QByteArray bytes; };
    for (const Case& c : {Case{2, Bytes({0x65, 0, 0})}, Case{2, Bytes({0x64, 0, 0})},
                          Case{2, QByteArray()}, Case{1, Bytes({0x65})},
                          Case{28, Bytes({0x65, 0x3d})}, Case{4, Bytes({0x65, 0xff, 0xff})},
                          Case{3, Bytes({0x65, 0, 0, 0, 4, 0, 0x41})},
                          Case{3, Bytes({0x65, 0x7f, 0xff, 0xff, 0xfe})},
                          Case{35, Bytes({0x65, 0, 0, 0, 9, 1, 2})},
                          Case{35, Bytes({0x65, 0xff, 0xff, 0xff, 0xf0})}}) {
        std::unique_ptr<MvObject> object(CreateObject(c.code));
        EXPECT_FALSE(FromBinary(*object, c.bytes)) << c.code << " " << c.bytes.toHex().data();
    }
}

// All three announced bytes are there, so the refusal comes from the odd length and not from
// missing data.
TEST(ValueTypes, CorruptStringLengthFailsToRead)
{
    MvString text;
    // An odd byte count cannot hold UTF-16 code units.
    EXPECT_FALSE(FromBinary(text, Bytes({0x65, 0, 0, 0, 3, 0, 0x41, 0})));
}

TEST(ValueTypes, FromStringAndToString)
{
    MvBool flag;
    for (const char* text : {"TRUE", "1", "yes", ""}) {
        // Set to true each time, so the false below is the work of FromString. It reports success
        // for these texts too: only the exact lower-case "true" checked further down gives true.
        flag.value = true;
        EXPECT_TRUE(flag.FromString(text));
        EXPECT_FALSE(flag.value) << text;
    }
    EXPECT_TRUE(flag.FromString("true"));
    EXPECT_TRUE(flag.value);

    MvInt number;
    number.FromString("42");
    EXPECT_EQ(number.value, 42);
    // The number still holds 42 here, so the 0 shows that an unreadable text resets the value
    // instead of leaving it.
    number.FromString("abc");
    EXPECT_EQ(number.value, 0);

    MvFloat real;
    struct FloatCase { float value; const char* text; };
    // The text has at most six significant digits: 1234567 becomes 1.23457e+06, and 0.1f shows no
    // trace of its rounding.
    for (const FloatCase& c : {FloatCase{1.0f, "1"}, FloatCase{0.5f, "0.5"},
                               FloatCase{1234567.0f, "1.23457e+06"}, FloatCase{0.1f, "0.1"}}) {
        real.value = c.value;
        QString text;
        EXPECT_TRUE(real.ToString(text));
        EXPECT_EQ(text, c.text);
    }
    real.FromString("x");
    EXPECT_EQ(real.value, 0.0f);

    MvULong ulong;
    EXPECT_TRUE(ulong.FromString("4294967295"));
    EXPECT_EQ(ulong.value, 4294967295u);
    QString unused;
    EXPECT_FALSE(ulong.ToString(unused));

    MvByteArray bytes;
    EXPECT_FALSE(bytes.FromString("x"));
    EXPECT_FALSE(bytes.LoadResource(nullptr));
}

TEST(ValueTypes, ByteArrayCloneIsNoResource)
{
    MvByteArray resource(QByteArray("abc"));
    resource.isResource = true;
    resource.SetResourceName("logo");
    std::unique_ptr<MvObject> clone(resource.Clone());
    QString name;
    EXPECT_FALSE(clone->HasResource());
    clone->GetResourceName(name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(static_cast<MvByteArray*>(clone.get())->value, "abc");

    // Assigning differs from cloning: the target takes over the bytes but keeps its own resource
    // mark and name.
    MvByteArray target;
    target.isResource = true;
    target.SetResourceName("kept");
    target.Assign(resource);
    target.GetResourceName(name);
    EXPECT_TRUE(target.HasResource());
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(target.value, "abc");
}

TEST(ValueTypes, ByteArrayResourceFormHasNoBasePart)
{
    MvByteArray resource(QByteArray("\x07\x08\x09", 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, nullptr, nullptr, nullptr);
        EXPECT_TRUE(resource.WriteResource(stream));
    }
    // A plain length of 3 and the three bytes, with no 0x65 in front as ToBinary would give.
    EXPECT_EQ(bytes, Bytes({0, 0, 0, 3, 7, 8, 9}));
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    MvObjectStream in(&buffer, nullptr, nullptr, nullptr);
    MvByteArray back;
    EXPECT_TRUE(back.ReadResource(in));
    EXPECT_EQ(back.value, resource.value);
}

// Binding while a report is read for execution.
class ResolveRefTest : public ::testing::Test
{
protected:
    // Wraps the item in a data set of its own and hands that to the report. Callers pass a heap
    // object and do not delete it; they must do so before the read that is to find it.
    void Receive(MvObject* item)
    {
        auto* set = new MvData;
        set->AppendChild(item);
        report.GetReceivedData().Add(set);
    }
    void SetUp() override
    {
        InitTypeRegistry();
        report.SetExecuteOnLoad(1);
    }
    MvRaport report;
};

TEST_F(ResolveRefTest, ReceivedItemOfTheSameClassReplacesTheStoredValue)
{
    auto* received = new MvInt(42);
    received->SetRef(3);
    Receive(received);

    // The stored 5 and the received 42 share ref 3. The received item's empty name replaces "old"
    // along with the value.
    MvInt stored(5);
    stored.SetRef(3);
    stored.SetName("old");
    MvInt read;
    ASSERT_TRUE(FromBinary(read, ToBinary(stored), &report));
    EXPECT_EQ(read.value, 42);
    EXPECT_EQ(read.GetName(), "");
    EXPECT_EQ(read.GetRef(), 3);
    EXPECT_EQ(MvInt::LastRead(), 5);  // as stored, before binding
}

TEST_F(ResolveRefTest, NothingIsBoundWithoutRefExecutionOrItem)
{
    auto* received = new MvInt(42);
    received->SetRef(3);
    Receive(received);

    // Three reasons to keep the stored 5, one at a time: no ref at all, a ref 4 that no received
    // item has, and finally the matching ref 3 with execution switched off.
    MvInt unbound(5);
    MvInt read;
    ASSERT_TRUE(FromBinary(read, ToBinary(unbound), &report));
    EXPECT_EQ(read.value, 5);

    MvInt other(5);
    other.SetRef(4);
    ASSERT_TRUE(FromBinary(read, ToBinary(other), &report));
    EXPECT_EQ(read.value, 5);

    report.SetExecuteOnLoad(0);
    MvInt bound(5);
    bound.SetRef(3);
    ASSERT_TRUE(FromBinary(read, ToBinary(bound), &report));
    EXPECT_EQ(read.value, 5);
}

TEST_F(ResolveRefTest, ReceivedItemOfAnotherClassIsNotConverted)
{
    // The text would convert to 42, so a remaining 5 proves that the class is compared and no
    // conversion tried.
    auto* received = new MvString("42");
    received->SetRef(3);
    Receive(received);

    MvInt stored(5);
    stored.SetRef(3);
    MvInt read;
    ASSERT_TRUE(FromBinary(read, ToBinary(stored), &report));
    EXPECT_EQ(read.value, 5);
}

}  // namespace
