/*
 * Checks what MvObjectStream and the value classes write, as XML text or as exact bytes, and what
 * the stream reports while reading. A stream built with two arguments, like ToListing, produces an
 * XML listing headed by the declaration, while one built with four arguments carries binary data.
 * Listings contain object addresses that change from run to run, so the tests replace them with @
 * through WithoutAddresses or pick them out with a pattern. ToListing also runs the write pass in
 * reference modes, which search for an id or clear it on the objects they pass.
 */
#include "MvFontAttr.h"
#include "MvObjectStream.h"
#include "MvQtRapObjects.h"
#include "MvTextAtoms.h"
#include "MvStreamTestSupport.h"
#include "MvValues.h"

#include <gtest/gtest.h>

namespace {

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The value -1600085998 is 0xa0a0a012 as a signed 32-bit number and is stored high byte first.
// Reading and judging are separate steps: Read returns true even for empty or two-byte input, so a
// caller has to ask IsValid as well.
TEST(ObjectStream, FileHeaderBytesAndValidity)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        auto stream = MakeReportDataStream(&buffer);
        MvFileHeader header;
        EXPECT_TRUE(header.Write(*stream));
        EXPECT_EQ(header.Value(), -1600085998);
    }
    EXPECT_EQ(bytes, Bytes({0xa0, 0xa0, 0xa0, 0x12}));

    struct Case { QByteArray bytes; bool valid; };
    for (const Case& c : {Case{bytes, true}, Case{Bytes({0x12, 0xa0, 0xa0, 0xa0}), false},
                          Case{QByteArray(), false}, Case{Bytes({0xa0, 0xa0}), false}}) {
        // QBuffer needs a byte array it may modify and c is const, so the bytes are copied first.
        QByteArray data = c.bytes;
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        auto stream = MakeReportDataStream(&in);
        MvFileHeader header;
        EXPECT_TRUE(header.Read(*stream));
        EXPECT_EQ(header.IsValid(), c.valid) << c.bytes.toHex().data();
    }
}

TEST(ObjectStream, ValueListingsCarryPointerRefAndText)
{
    MvBool flag(false);
    const QString xml = ToListing(flag);
    EXPECT_TRUE(xml.startsWith(kDeclaration));
    EXPECT_TRUE(xml.contains(QRegularExpression("^<\\?xml[^>]*\\?><boolean><MvPointer>0x[0-9a-f]+"
                                                "</MvPointer>false</boolean>$")))
        << xml.toStdString();
    // The address is the object's own, without leading zeros.
    EXPECT_TRUE(xml.contains(QString("<MvPointer>0x%1</MvPointer>").arg(quintptr(&flag), 0, 16)));

    MvInt value(12);
    // A set reference id is written as a nested int object with an address of its own, ahead of
    // the value. The flag above has no id, and its listing has no Ref element.
    value.SetRef(7);
    EXPECT_EQ(WithoutAddresses(ToListing(value)),
              QString(kDeclaration) +
                  "<int><MvPointer>@</MvPointer><Ref><int><MvPointer>@</MvPointer>7</int></Ref>"
                  "12</int>");
}

TEST(ObjectStream, ValueElementsOfEveryType)
{
    struct Case { MvObject* object; const char* xml; };
    MvInt number(-3);
    // This is the largest unsigned 32-bit value; printed through a signed type it would come out
    // as -1.
    MvULong ulong(4294967295u);
    // Floats are written with six significant digits, so 1234567 becomes 1.23457e+06 and the
    // listing loses the last digit.
    MvFloat real(1234567.0f);
    MvString text("a<b & c \"q\" 'a' >");
    MvString accented(QString::fromUtf8("\xc3\xa1"));
    for (const Case& c :
         {Case{&number, "<int><MvPointer>@</MvPointer>-3</int>"},
          Case{&ulong, "<unsignedLong><MvPointer>@</MvPointer>4294967295</unsignedLong>"},
          Case{&real, "<float><MvPointer>@</MvPointer>1.23457e+06</float>"},
          Case{&text, "<string><MvPointer>@</MvPointer>a&lt;b &amp; c &quot;q&quot; &apos;a&apos; "
                      "&gt;</string>"},
          Case{&accented, "<string><MvPointer>@</MvPointer>\xc3\xa1</string>"}}) {
        EXPECT_EQ(WithoutAddresses(ToListing(*c.object)), QString(kDeclaration) + QString::fromUtf8(c.xml));
    }
}

TEST(ObjectStream, ByteArrayHasNoXmlForm)
{
    MvByteArray bytes(QByteArray("abc"));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, nullptr);
        EXPECT_FALSE(bytes.Write(stream));
    }
    // The declaration comes from the stream itself, so it is there although the failed Write added
    // nothing.
    EXPECT_EQ(out, kDeclaration);
}

TEST(ObjectStream, MemberElementsChainThroughMarkers)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, nullptr);
        MvBool flag(false);
        // The start marker opens a named element, the pointer writes the object inside it, and the
        // end marker closes the element opened last, which is why it needs no name.
        stream << MvXMLStart("IsTransparent") << &flag << MvXMLEnd();
        EXPECT_EQ(stream.OpenElementCount(), 0);
        // Unbalanced markers write nothing.
        EXPECT_FALSE(stream.WriteEndTag());
        // A start tag with an empty name is refused and not counted, so no later end tag can be
        // matched to it.
        EXPECT_FALSE(stream.WriteStartTag("", "", "NONE", ""));
        EXPECT_EQ(stream.OpenElementCount(), 0);
    }
    EXPECT_EQ(WithoutAddresses(QString::fromUtf8(out)),
              QString(kDeclaration) +
                  "<IsTransparent><boolean><MvPointer>@</MvPointer>false</boolean></IsTransparent>");
}

// A listing can record the objects it names by their address texts; values
// written only for the listing (the Ref id, a text atom's font index) are
// gone afterwards and are not recorded.
TEST(ObjectStream, ListingRecordsTheObjectsItNames)
{
    MvQtRapObjects container;
    // The font stays in the container and the atom just points to it. The stream below gets the
    // same container because the atom is written with an index for its font, not the font itself.
    MvFontAttr* font = &*container.FindOrAddFont(MvFontAttr(), nullptr);
    MvTxtAtom atom(AtomKindText, font, QStringLiteral("word"));
    atom.SetRef(3);
    atom.Text.SetRef(4);
    MvListedObjects listed;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, &container);
        stream.RecordListedObjects(&listed);
        atom.Write(stream);
    }
    const QString xml = QString::fromUtf8(bytes);
    QStringList named;
    for (const auto& match : QRegularExpression("<MvPointer>(0x[0-9a-f]+)</MvPointer>").globalMatch(xml))
        named << match.captured(1);
    // The atom, its Ref, its text, the text's Ref and the font index.
    ASSERT_EQ(named.size(), 5) << xml.toStdString();
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.value(named[0]), &atom);
    EXPECT_EQ(listed.value(named[2]), &atom.Text);
    // The temporaries die during the write and their addresses can be reused, so recording them
    // would leave entries that point to dead objects.
    for (int temporary : {1, 3, 4})
        EXPECT_FALSE(listed.contains(named[temporary])) << temporary;
    EXPECT_EQ(listed.value(MvObjectStream::AddressText(&atom)), &atom);
}

// The arguments are name, namespace, encoding style and prefix. A prefix goes on the element name
// and its xmlns attribute, and the end tag repeats it; without one the plain xmlns form is used.
// The encoding NONE leaves the encodingStyle attribute out, and any other encoding text is
// escaped, so enc< becomes enc&lt;.
TEST(ObjectStream, StartTagAttributes)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, nullptr);
        stream.WriteStartTag("a", "urn:x&y", "NONE", "p");
        stream.WriteStartTag("b", "urn:z", "enc<", "");
        stream.WriteEndTag();
        stream.WriteEndTag();
    }
    EXPECT_EQ(QString::fromUtf8(out),
              QString(kDeclaration) +
                  "<p:a xmlns:p=\"urn:x&y\"><b xmlns=\"urn:z\" SOAP-ENV:encodingStyle=\"enc&lt;\">"
                  "</b></p:a>");
}

TEST(ObjectStream, ReferenceTestStopsAtTheSearchedId)
{
    MvInt value(1);
    value.SetRef(5);
    bool result = true;
    const QString xml = ToListing(value, MvObjectStream::RefTest, 5, &result);
    // False means the id was found. The search ends there, before a Ref element is written.
    EXPECT_FALSE(result);
    EXPECT_FALSE(xml.contains("Ref"));

    // The result is still false from the call above, so this also shows that the stream sets it to
    // true itself when the id is not found.
    ToListing(value, MvObjectStream::RefTest, 6, &result);
    EXPECT_TRUE(result);
    MvInt unbound(1);
    ToListing(unbound, MvObjectStream::RefTest, -1, &result);
    EXPECT_TRUE(result);  // -1 is never found
}

TEST(ObjectStream, ReferenceClearResetsOnlyTheSearchedId)
{
    MvInt five(1), six(1);
    five.SetRef(5);
    six.SetRef(6);
    ToListing(five, MvObjectStream::RefClear, 5);
    ToListing(six, MvObjectStream::RefClear, 5);
    EXPECT_EQ(five.GetRef(), -1);
    EXPECT_EQ(six.GetRef(), 6);
    // An unset reference reads as -1, and clearing -1 leaves set ids alone.
    ToListing(six, MvObjectStream::RefClear, -1);
    EXPECT_EQ(six.GetRef(), 6);
}

TEST(ObjectStream, CanReadChecksTheBytesLeft)
{
    QByteArray data = Bytes({1, 2, 3, 4});
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    MvObjectStream stream(&buffer, nullptr, nullptr, nullptr);
    EXPECT_TRUE(stream.CanRead(4));
    EXPECT_FALSE(stream.CanRead(5));
    EXPECT_FALSE(stream.CanRead(-1));
    // An int32_t takes all four bytes, which puts the stream exactly at its end.
    int32_t value = 0;
    stream >> value;
    EXPECT_TRUE(stream.CanRead(0));
    EXPECT_FALSE(stream.CanRead(1));
    // Reading past the end puts the stream in a failed state, after which even a request for zero
    // bytes is refused.
    stream >> value;
    EXPECT_FALSE(stream.Ok());
    EXPECT_FALSE(stream.CanRead(0));
}

// Shows how a part with a length in front is written: the object goes to a buffer of its own
// first, and the finished bytes then go to the outer stream. ReplaceDataStream returns the stream
// it displaces, and the caller must put that one back before writing the result, or the part would
// be written into itself.
TEST(ObjectStream, NestedPartsSwapTheDataStream)
{
    QByteArray outer;
    QBuffer buffer(&outer);
    buffer.open(QIODevice::WriteOnly);
    MvObjectStream stream(&buffer, nullptr, nullptr, nullptr);

    QByteArray inner;
    QBuffer innerBuffer(&inner);
    innerBuffer.open(QIODevice::WriteOnly);
    auto innerStream = MakeReportDataStream(&innerBuffer);
    QDataStream* old = stream.ReplaceDataStream(innerStream.get());
    MvInt value(9);
    value.Write(stream);
    EXPECT_EQ(stream.ReplaceDataStream(old), innerStream.get());
    stream << inner;
    EXPECT_EQ(inner, Bytes({0x65, 0, 0, 0, 9}));
    // The outer bytes are a four-byte length, here 5, followed by the inner bytes unchanged.
    EXPECT_EQ(outer, Bytes({0, 0, 0, 5, 0x65, 0, 0, 0, 9}));
}

}  // namespace
