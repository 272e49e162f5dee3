// The data handler reads plain documents with a scanner of its own and hands
// over to Qt's reader at anything else: whatever the document, the handler
// must make of it exactly what it makes with Qt's reader alone.
#include "MvData.h"
#include "MvIndentedXml.h"
#include "MvRaport.h"
#include "MvRunChannels.h"
#include "MvCommunication.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "MvXMLDataHandler.h"
#include "MvXMLFastScanner.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <vector>

namespace {

// One value of every kind of text, and a table.
const QByteArray Body = "<Title><string>Stock &amp; orders</string></Title>"
                        "<Note><string>a &lt;b&gt; &quot;c&apos; &#65;&#x42;&#x1f600;&#xD;&#13;&#9; z</string></Note>"
                        "<Name><string>Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x82\xac \xf0\x9f\x98\x80</string></Name>"
                        "<Empty><string></string></Empty><Short><string/></Short><Spaced><string> </string></Spaced>"
                        "<Count><int>42</int></Count>"
                        "<Items><MvTable>"
                        "<row><MvDataRow><Title><string>first</string></Title><Count><int>1</int></Count></MvDataRow></row>"
                        "<row><MvDataRow><Title><string>second</string></Title><Count><int>2</int></Count></MvDataRow></row>"
                        "</MvTable></Items>";

// Puts the body into the two elements that the plain and broken documents share, root o and
// MvData. The default body lets Document() stand for a complete document with values of several
// kinds and a table.
QByteArray Document(const QByteArray& body = Body)
{
    return "<o><MvData>" + body + "</MvData></o>";
}

// One reader event in a form common to both readers. type is 0 for a start tag, 1 for an end tag
// and 2 for text; text holds the element name for 0 and 1, and the characters for 2.
struct Token
{
    int type;
    QString text;
    // The defaulted comparison lets EXPECT_EQ compare whole token vectors and std::equal compare a
    // prefix, type and text together.
    bool operator==(const Token&) const = default;
};

// Qt's element and text tokens, and whether it reached the end of the document.
std::vector<Token> QtTokens(const QByteArray& document, bool& complete)
{
    std::vector<Token> tokens;
    // Decoding first drops a leading byte order mark and turns invalid UTF-8 into replacement
    // characters, so Qt's reader sees text here and never the raw bytes.
    QXmlStreamReader reader(QString::fromUtf8(document));
    complete = false;
    // atEnd() also becomes true after a parse error. complete then stays false, because
    // EndDocument is reported only for a document that was read through without one.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: tokens.push_back({0, reader.qualifiedName().toString()}); break;
        case QXmlStreamReader::EndElement: tokens.push_back({1, reader.qualifiedName().toString()}); break;
        case QXmlStreamReader::Characters: tokens.push_back({2, reader.text().toString()}); break;
        case QXmlStreamReader::EndDocument: complete = true; break;
        // Comments, processing instructions, the DOCTYPE and the start of the document add no
        // token. Text on both sides of a comment therefore shows up as two neighbouring tokens of
        // type 2.
        default: break;
        }
    }
    return tokens;
}

// The scanner's tokens for the document in pieces of the given size, and
// whether it read it to the end; it hands over right after a tag only.
std::vector<Token> ScannerTokens(const QByteArray& document, qsizetype piece, bool& complete)
{
    std::vector<Token> tokens;
    MvXMLFastScanner scanner;
    qsizetype at = 0;
    complete = false;
    // The scanner is asked before it has any data, so its own NeedMore requests drive the feeding.
    // Only HandOver and EndDocument leave the loop.
    for (;;) {
        switch (scanner.ReadNext()) {
        case MvXMLFastScanner::Token::NeedMore:
            // Once all bytes are given, the end is announced and the slice that follows is empty.
            // With 10 bytes and pieces of 7 the slices are 7, 3 and then 0 bytes, the last one
            // after SetEnd().
            if (at == document.size())
                scanner.SetEnd();
            scanner.AddData(QByteArrayView(document).sliced(at, std::min(piece, document.size() - at)));
            // Advances by the length just passed on, so this must follow AddData, whose slice
            // starts at the old position.
            at += std::min(piece, document.size() - at);
            continue;
        case MvXMLFastScanner::Token::HandOver:
            // A text followed by something the scanner leaves to Qt must not be given out first.
            // In "a & b" the leading "a " has to stay with Qt's reader, or the value would arrive
            // in two parts. An empty list is fine: the hand-over may come before the first tag.
            EXPECT_TRUE(tokens.empty() || tokens.back().type != 2) << "handed over after a text";
            return tokens;
        case MvXMLFastScanner::Token::EndDocument: complete = true; return tokens;
        case MvXMLFastScanner::Token::StartElement: tokens.push_back({0, scanner.Name().toString()}); break;
        case MvXMLFastScanner::Token::EndElement: tokens.push_back({1, scanner.Name().toString()}); break;
        case MvXMLFastScanner::Token::Characters: tokens.push_back({2, scanner.TakeText()}); break;
        }
    }
}

// The received items, nested as they came: kind, name, id and text.
QString DataListing(const MvObject& object)
{
    // Builds the listing depth first. The bracket opened for an object is closed only after its
    // children and rows, so two trees with the same items but different nesting give different
    // strings.
    QString text;
    object.ToString(text);
    // The text is filled in last, so a value such as "%2" stays as it is and is not taken for a
    // placeholder by a later arg().
    QString listing = QStringLiteral("[%1 %2 %3 '%4'").arg(object.GetType()).arg(object.GetName()).arg(object.GetRef()).arg(text);
    if (const auto* data = dynamic_cast<const MvBaseData*>(&object))
        for (int i = 0; i < data->ChildCount(); ++i)
            listing += DataListing(*data->Child(i));
    if (const auto* table = dynamic_cast<const MvTable*>(&object))
        for (int i = 0; i < table->RowCount(); ++i)
            listing += DataListing(*table->Row(i));
    return listing + QLatin1Char(']');
}

// What a reading leaves: its result, the error text, the data received, and
// the last value, which outlives the handler (the next error text names it).
struct Outcome
{
    // The defaults describe a reading that left nothing. When no data was received, data stays
    // empty, and that too has to be equal for both ways of reading.
    bool result = false;
    QString error;
    QString data;
    QString after;
};

// Fixture that reads one document in several ways into the same report and compares what each
// reading leaves behind.
class XMLFastReadingTest : public RunTestEnvironment
{
protected:
    // The base environment is set up first, then the type registry, and only then the report's
    // parameters.
    void SetUp() override
    {
        RunTestEnvironment::SetUp();
        InitTypeRegistry();
        m_Report.m_ReportPath = QStringLiteral("/reports/stock.mvr");
        m_Report.m_ProgramPath = QStringLiteral("mvexe");
        // The values of the documents below are asked for, so they are kept.
        int id = 1;
        // Ids run from 1 in list order, so Title gets 1 and Count gets 7. Count is the only int,
        // the rest are strings. A document that uses a new value name needs that name here, or its
        // value is not kept and a difference in it would go unseen.
        for (const char* name : {"Title", "Note", "Name", "Empty", "Short", "Spaced", "Count", "Cut", "E", "F", "R",
                                 "S", "A", "B", "X", "G", "H", "_a.b-1", "B2"}) {
            MvRaportParameter parameter;
            parameter.Name = QString::fromLatin1(name);
            parameter.Id = id++;
            parameter.Type = QString::fromLatin1(parameter.Name == QLatin1String("Count") ? "int" : "string");
            m_Report.GetExeAttr().Parameters().push_back(parameter);
        }
    }

    // Serves two ends in Read: with a small document it sets a known last value, and with an empty
    // text it brings out an error that shows which last value a reading left.
    QString ParseAlone(const QString& document)
    {
        MvXMLDataHandler handler(&m_Report, false, MvScript::SourceClient);
        // The choice of reader has to be made before Parse, which does the whole reading in one
        // call.
        handler.ReadWithQtAlone();
        handler.Parse(document);
        return handler.GetError();
    }

    // Reads a whole text, or a device that can go back, fast or with Qt alone.
    Outcome Read(const QString& text, const QByteArray& bytes, bool device, bool fast)
    {
        // Every reading starts from the same last value and no data.
        ParseAlone(QStringLiteral("<o>prime</o>"));
        Outcome outcome;
        {
            // The handler lives in a block of its own, so it is destroyed before the data is
            // listed and the last value is probed. What is compared is then what outlasts it.
            MvXMLDataHandler handler(&m_Report, false, MvScript::SourceDataFile);
            if (!fast)
                handler.ReadWithQtAlone();
            if (device) {
                // QBuffer takes a pointer to a non-const array, so it gets a local copy. The copy
                // is declared before the buffer and so outlives it.
                QByteArray copy = bytes;
                QBuffer buffer(&copy);
                buffer.open(QIODevice::ReadOnly);
                outcome.result = handler.ParseDevice(buffer);
            } else {
                outcome.result = handler.Parse(text);
            }
            outcome.error = handler.GetError();
        }
        // The pointer is null when the reading left no data. The listing must be made before the
        // next line, whose own parse works on the same report.
        if (MvData* data = m_Report.GetReceivedData().GetData())
            outcome.data = DataListing(*data);
        outcome.after = ParseAlone(QString());
        return outcome;
    }

    // Compares fast reading with Qt alone, once for the text and once for the device. The two
    // forms are never compared with each other, since invalid bytes reach the device raw but the
    // text already decoded.
    void ExpectSame(const QString& text, const QByteArray& bytes, const std::string& what)
    {
        for (const bool device : {false, true}) {
            const Outcome qt = Read(text, bytes, device, false);
            const Outcome fast = Read(text, bytes, device, true);
            const std::string where = what + (device ? " (device)" : " (text)");
            // The result is only required to be equal, not true, so the same check serves valid
            // documents and broken ones.
            EXPECT_EQ(fast.result, qt.result) << where;
            EXPECT_EQ(fast.error.toStdString(), qt.error.toStdString()) << where;
            EXPECT_EQ(fast.data.toStdString(), qt.data.toStdString()) << where;
            EXPECT_EQ(fast.after.toStdString(), qt.after.toStdString()) << where;
        }
    }
    // Derives the text form from the bytes. Callers that need a text which decoding cannot
    // produce, such as one with a leading byte order mark, use the other overload.
    void ExpectSame(const QByteArray& document, const std::string& what)
    {
        ExpectSame(QString::fromUtf8(document), document, what);
    }

    // Shared by all readings within a test, which is why Read has to bring it back to a known
    // state before each one.
    MvRaport m_Report;
};

// The plain forms: the scanner reads each to the end, as Qt does.
const std::vector<std::pair<const char*, QByteArray>>& PlainDocuments()
{
    // Built once, on first use, and kept to the end of the program, so the returned reference
    // stays valid for callers that loop over it.
    static const std::vector<std::pair<const char*, QByteArray>> documents = [] {
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        const QByteArray indented = IndentedXml(QString::fromUtf8(declaration + Document()), 2).toUtf8();
        QByteArray crlf = IndentedXml(QString::fromUtf8(Document()), -1, QStringLiteral("\r\n")).toUtf8();
        QByteArray cr = indented;
        // XML reads a lone CR, and CR LF as a pair, as one LF. The value "a\r\nb\r\rc\r" therefore
        // becomes "a\nb\n\nc\n", while a CR written as the reference &#xD; stays a CR.
        cr.replace('\n', '\r');
        // Each entry must be well-formed and must be read by the scanner to its end, which the
        // token test checks. The longest tag is the end tag of the long name: 2 + 4000 + 1 + 80 +
        // 1 = 4084 bytes.
        return std::vector<std::pair<const char*, QByteArray>>{
            {"compact", Document()},
            {"declaration", declaration + Document()},
            {"indented", indented},
            {"CR LF and tabs", crlf},
            {"lone CR", cr},
            {"CR LF inside a value", Document("<Title><string>a\r\nb\r\rc\r</string></Title>")},
            {"byte order mark", "\xef\xbb\xbf" + Document()},
            {"byte order mark and declaration", "\xef\xbb\xbf" + declaration + "\r\n" + Document() + "\r\n"},
            {"declaration in single quotes, lower case, standalone",
             "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>" + Document()},
            {"declaration spread out", "<?xml  version = \"1.0\"\n\tstandalone=\"no\"?>\n\n" + Document()},
            {"whitespace before the root and after it", " \n\t" + Document() + "\n\n  \r\n"},
            {"whitespace in tags", "<o ><MvData\n><Title\t><string\r\n>x</string ></Title\n></MvData></o >"},
            {"empty-element tags", "<o><MvData><Title><string /></Title><A/><B><string/></B></MvData></o>"},
            {"empty root", "<o/>"},
            {"names with digits, dots and dashes",
             "<o><MvData><_a.b-1><string>x</string></_a.b-1><B2><string>y</string></B2></MvData></o>"},
            {"a byte order mark inside a value", Document("<Title><string>\xef\xbb\xbfx</string></Title>")},
            {"a byte order mark by reference", Document("<Title><string>&#xFEFF;x</string></Title>")},
            {"references only", Document("<Title><string>&amp;</string></Title><B><string>&#x10FFFF;</string></B>")},
            {"references with leading zeros and capital hex digits",
             Document("<Title><string>&#x0000041;&#00066;&#x4A;</string></Title>")},
            {"brackets and greater-than signs", Document("<Title><string>a]b]>c>d] ]</string></Title>")},
            {"a long name", Document("<" + QByteArray(4000, 'n') + "><string>x</string></" + QByteArray(4000, 'n') + "\n" + QByteArray(80, ' ') + ">")},
        };
    }();
    return documents;
}

// Each construct the scanner leaves to Qt's reader, with a text that puts
// it into a value.
struct Construct
{
    const char* what;
    // A byte array and not a plain literal, because the NUL entry needs an explicit length of 3 to
    // keep the bytes after its zero.
    QByteArray bytes;
};
const std::vector<Construct>& HandOverConstructs()
{
    // Well-formed and malformed constructs stand side by side, because the scanner has to leave
    // both. "a]]b" is legal XML but begins like the forbidden "]]>", whereas single brackets are
    // in the plain list. Literals such as "a\x01" "b" are split because the b would otherwise be
    // read as a further hex digit.
    static const std::vector<Construct> constructs = {
        {"comment", "<!-- c -->"},
        {"processing instruction", "<?pi x?>"},
        {"CDATA", "<![CDATA[x<y]]>"},
        {"attribute", "<a k=\"v\">1</a>"},
        {"namespace prefix", "<p:a>1</p:a>"},
        {"namespace declaration", "<a xmlns=\"urn:x\">1</a>"},
        {"non-ASCII name", "<\xc5\xbc>1</\xc5\xbc>"},
        {"other entity", "&nbsp;"},
        {"half an entity", "&amp"},
        {"lone ampersand", "a & b"},
        {"end of CDATA in text", "a]]>b"},
        {"two brackets", "a]]b"},
        {"control character", "a\x01" "b"},
        {"NUL", QByteArray("a\0b", 3)},
        {"invalid UTF-8", "a\xff" "b"},
        {"cut UTF-8", "a\xc5" "b"},
        {"overlong UTF-8", "a\xc0\xaf" "b"},
        {"surrogate in UTF-8", "a\xed\xa0\x80" "b"},
        {"noncharacter", "a\xef\xb7\x90" "b"},
        {"NUL by reference", "&#0;"},
        {"noncharacter by reference", "&#xFFFE;"},
        {"surrogate by reference", "&#xD800;"},
        {"reference past the last character", "&#x110000;"},
        {"huge reference", "&#99999999999999999999;"},
        {"empty reference", "&#;"},
        {"capital X reference", "&#X41;"},
        {"mismatched tag", "<a>1</b>"},
        {"stray end tag", "</MvData>"},
        {"tag with a bad start", "<1a>"},
        {"slash alone in a tag", "<a / >"},
        {"lone less-than", "a < b"},
        {"declaration inside", "<?xml version=\"1.0\"?>"},
        {"DOCTYPE inside", "<!DOCTYPE o>"},
        {"name longer than a tag may be", "<" + QByteArray(5000, 'n') + ">1</" + QByteArray(5000, 'n') + ">"},
        {"text longer than the scanner takes", QByteArray((1 << 20) + 1, 't')},
    };
    return constructs;
}

} // namespace

// Checks the scanner by itself, without the data handler: equal tokens to the end for plain
// documents, and a true prefix of Qt's tokens where it hands over.
TEST_F(XMLFastReadingTest, ScannerGivesQtsTokens)
{
    for (const auto& [what, document] : PlainDocuments()) {
        bool qtComplete = false;
        const std::vector<Token> qt = QtTokens(document, qtComplete);
        // Guards the list itself: an entry that Qt cannot read to the end proves nothing about the
        // scanner.
        ASSERT_TRUE(qtComplete) << what;
        // 65536 holds each plain document in one piece. Pieces of 1 byte put a cut at every
        // position, including inside references, multi-byte characters and CR LF pairs; 3 and 7
        // make the cuts fall unevenly.
        for (const qsizetype piece : {qsizetype(1 << 16), qsizetype(1), qsizetype(3), qsizetype(7)}) {
            bool complete = false;
            EXPECT_EQ(ScannerTokens(document, piece, complete), qt) << what << ", pieces of " << piece;
            EXPECT_TRUE(complete) << what << ", pieces of " << piece;
        }
    }
    // Elsewhere it gives the tokens before the construct, and hands over.
    for (const Construct& c : HandOverConstructs()) {
        const QByteArray document = Document("<A><string>x</string></A><B><string>" + c.bytes + "</string></B>");
        bool qtComplete = false;
        const std::vector<Token> qt = QtTokens(document, qtComplete);
        for (const qsizetype piece : {qsizetype(1 << 16), qsizetype(1), qsizetype(5)}) {
            bool complete = false;
            const std::vector<Token> fast = ScannerTokens(document, piece, complete);
            // Reaching the end would mean that the scanner accepted a construct it has to leave to
            // Qt's reader.
            EXPECT_FALSE(complete) << c.what;
            // std::equal below reads as many Qt tokens as the scanner gave, so a longer scanner
            // list must stop the test before it.
            ASSERT_LE(fast.size(), qt.size()) << c.what;
            EXPECT_TRUE(std::equal(fast.begin(), fast.end(), qt.begin())) << c.what;
            // Nine tokens stand before the construct: the starts of o, MvData, A and string, the
            // text x, the ends of string and A, and the starts of B and string. The bound of 8
            // leaves the last one open.
            EXPECT_GE(fast.size(), 8u) << c.what << ": the tokens before it are given";
        }
    }
}

TEST_F(XMLFastReadingTest, PlainDocumentsReadTheSame)
{
    for (const auto& [what, document] : PlainDocuments())
        ExpectSame(document, what);
    // A text may start with the byte order mark, which bytes lose on decoding.
    const QString text = QString::fromUtf8(Document());
    // Text and bytes are passed separately here because decoding the bytes would drop the mark
    // that the text is meant to begin with.
    ExpectSame(QChar(0xFEFF) + text, "\xef\xbb\xbf" + Document(), "text with a byte order mark");
    // Decoding removes only the first mark, so a second one remains as a character before the root
    // element.
    ExpectSame(QString(2, QChar(0xFEFF)) + text, "\xef\xbb\xbf\xef\xbb\xbf" + Document(), "two byte order marks");
}

TEST_F(XMLFastReadingTest, WhatTheScannerLeavesReadsTheSame)
{
    const QByteArray value = "<A><string>a</string></A>";
    // Each construct is placed where the hand-over finds the handler in a different state: before
    // any value, inside an open value, between two finished ones, after the first letter of a
    // value, and after the root has closed.
    for (const Construct& c : HandOverConstructs()) {
        const std::string what = c.what;
        ExpectSame(Document(c.bytes + Body), what + " first");
        ExpectSame(Document(Body + "<B><string>" + c.bytes + "</string></B>" + Body), what + " in a value");
        ExpectSame(Document(Body + value + c.bytes + value), what + " between values");
        // The x has been scanned but not given out when the construct comes up, so this position
        // shows a character that is lost or read twice at the hand-over.
        ExpectSame(Document(Body + "<B><string>x" + c.bytes + "</string></B>"), what + " at the end of the last value");
        ExpectSame(Document(Body) + c.bytes, what + " after the root");
    }
    // Before the root element, and in the prolog.
    const QByteArray starts[] = {
        "<!-- c -->", "<?pi x?>", "<!DOCTYPE o>", "<?xml version=\"1.1\"?>", "<?xml version=\"1.0\" encoding=\"latin1\"?>",
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?>", "<?xml encoding=\"UTF-8\"?>", "<?xml?>",
        "<?xml version=\"1.0\"", "<?xml-stylesheet href=\"a\"?>", " <?xml version=\"1.0\"?>", "\xef\xbb\xbf\xef\xbb\xbf",
        "x", "\xff", "</o>", "<o a='1'/>", "<?xml version=\"1.0\" encoding=\"utf-8standalone=\"yes\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF-8'?>", "<?xml version=\"1.0\"standalone=\"no\"?>",
    };
    // The text form gets these starts decoded: the lone byte 0xFF becomes a replacement character,
    // and of two byte order marks one remains.
    for (const QByteArray& start : starts)
        ExpectSame(start + Document(), "before the root: " + start.toStdString());
    ExpectSame(Document() + "<o/>", "second root element");
    ExpectSame(Document() + "\n<o></o>", "second root element on a line of its own");
    ExpectSame(QByteArray(), "empty input");
    ExpectSame("  \n", "whitespace only");
}

TEST_F(XMLFastReadingTest, ErrorsInPlainRegionsReadTheSame)
{
    // The loop below tries each length from 0 to one byte short of the whole. Some cuts fall
    // inside the multi-byte characters of Name, where the device ends in a broken sequence and the
    // text in a replacement character.
    const QByteArray document = Document();
    // Cut anywhere.
    for (qsizetype length = 0; length < document.size(); ++length)
        ExpectSame(document.first(length), "cut after " + std::to_string(length) + " bytes");
    const QByteArray broken[] = {
        Document("<Title><string>x</string></Titel>"),
        Document("<Title><string>x</Title>"),
        "<o><MvData></MvData></o></o>",
        Document("<Title><string>x\x7f\x1f</string></Title>"),
        Document("<Title><string>&#x;</string></Title>"),
        Document("<Title><string>&#12a;</string></Title>"),
        Document("<Title><string>&lt</string></Title>"),
        Document("<Title><string>x</string></Title")+ "",
    };
    // Only the last 40 bytes go into the label, which is where these documents differ; the part
    // before them is mostly the same.
    for (const QByteArray& d : broken)
        ExpectSame(d, "broken: " + d.right(40).toStdString());
}

// The handler's own stops come at tags that the scanner gave: the error text
// names the place Qt's reader names.
TEST_F(XMLFastReadingTest, StopsByTheHandlerReadTheSame)
{
    // Opens 1201 elements and closes none, so the document is also cut short. The line break after
    // each pair moves the stop many lines down, which makes an error text that names a wrong line
    // stand out.
    QByteArray deep = "<o>";
    for (int i = 0; i < 600; ++i)
        deep += "<MvData><a>\n";
    // One character more than the handler's own constant allows, so the case follows the limit if
    // that is changed.
    const QByteArray long16M = Document("<Title><string>" + QByteArray(MvXMLDataHandler::MaxValueLength + 1, 'w')
                                        + "</string></Title>");
    // The value "%2" looks like a QString::arg placeholder and must come out the same in both
    // error texts. In the third case the two characters take 6 bytes in UTF-8 but 3 units in a
    // QString, so a position counted in the wrong unit would differ.
    const struct
    {
        const char* what;
        QByteArray document;
    } cases[] = {
        {"member holding only text at the top", "<o>%2</o>"},
        {"after a byte order mark", "\xef\xbb\xbf<o>%2</o>"},
        {"after a byte order mark and a declaration", "\xef\xbb\xbf<?xml version=\"1.0\"?><o>\xc5\xbc\xf0\x9f\x98\x80</o>"},
        {"member holding only text inside a type element", "<o><MvData><Title>x</Title></MvData></o>"},
        {"script part at the top", "<MvScript/>"},
        {"on a later line", "<o>\n <MvData>\n  <Title>\r\n   x\n  </Title>\n </MvData>\n</o>"},
        {"after many values", IndentedXml(QString::fromUtf8(Document(Body + Body + Body + "<Title>x</Title>")), 1).toUtf8()},
        {"nested too deep", deep},
        {"value too long", long16M},
    };
    for (const auto& c : cases)
        ExpectSame(c.document, c.what);
}

// A document of several of the pieces the device is read in: every token
// kind cut at a piece end, and a hand-over and a stop past the first piece.
TEST_F(XMLFastReadingTest, TokensCutAtPieceEndsReadTheSame)
{
    // Packs the token kinds closely together, with references, CR LF, lone CR, multi-byte
    // characters and line breaks inside tags, so that moving the piece end byte by byte cuts them
    // at many points.
    const QByteArray region = "<Cut\n><string>a&amp;b\r\nc&#x1f600;\xc5\xbc\xf0\x9f\x98\x80</string\t></Cut><E><string/></E>"
                              "<F><string> </string></F>\r\n<G><string>p\rq]r]</string></G>\r<H\r/>\r";
    const QByteArray row = "<R><string>0123456789</string></R>\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<o><MvData>\n";
    QByteArray fill;
    // Adds rows of 35 bytes while they fit, which leaves 1 to 35 bytes between the end of the fill
    // and the point where the region would end exactly with the piece.
    while (head.size() + fill.size() + row.size() < MvXMLDataHandler::PieceBytes - region.size())
        fill += row;
    // Every added space shifts the region by one byte, so the piece end falls one byte earlier in
    // it.
    for (qsizetype pad = 0; pad <= region.size() + 2; ++pad) {
        const QByteArray start = head + fill + QByteArray(pad, ' ') + region;
        // start.size() - region.size() is where the region begins. The difference to PieceBytes is
        // how far into it the first piece reaches, and it is negative if the piece ends before the
        // region.
        const std::string what = "piece end " + std::to_string(MvXMLDataHandler::PieceBytes - (start.size() - region.size()))
            + " bytes into the region";
        ExpectSame(start + fill + fill + "</MvData></o>\n", what);
        // The three longer variants run for every seventh shift only, to limit the number of large
        // documents read. The fill after the region puts the comment, the stop or the sudden end
        // well past the first piece.
        if (pad % 7 == 0) {
            ExpectSame(start + fill + "<X><string><!-- c --></string></X>" + fill + "</MvData></o>\n", what + ", then a comment");
            ExpectSame(start + fill + "<Title>x</Title>" + fill + "</MvData></o>\n", what + ", then a stop");
            ExpectSame(start + fill, what + ", then the end");
        }
    }
    // A text of lone surrogates and pairs across the text's pieces.
    QString text = QString::fromUtf8(head + fill + "<S><string>");
    // Fills up to PieceBytes - 1 units, so the high surrogate becomes the last unit of the first
    // piece and its low half the first unit of the next.
    text += QString(MvXMLDataHandler::PieceBytes - text.size() - 1, QLatin1Char('s'));
    text += QChar(0xD83D);
    text += QChar(0xDE00);
    // A high surrogate with no partner. UTF-8 cannot express it, so the bytes made by toUtf8()
    // carry a substitute and only the text form reads the lone surrogate itself.
    text += QChar(0xD800);
    text += QStringLiteral("x</string></S></MvData></o>");
    ExpectSame(text, text.toUtf8(), "surrogates at the text's piece end");
}

TEST_F(XMLFastReadingTest, ScriptPartsReadTheSame)
{
    const QString script = m_Dir.filePath(QStringLiteral("echo.pl"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script reads its whole input before it prints, and sends back the same bytes. What is
    // read from it is therefore what the handler sent to it.
    file.write("binmode STDIN; binmode STDOUT; local $/; my $in = <STDIN>; print $in;");
    // Closing writes the buffered text to disk, which must be done before perl is started on the
    // file.
    file.close();
    const QByteArray documents[] = {
        Document("<s><MvScript><o><string>Hello &amp; &lt;b&gt;</string></o></MvScript></s>" + Body),
        IndentedXml(QString::fromUtf8(Document("<s><MvScript><o><string>Hi</string><x/></o></MvScript></s>")), 1).toUtf8(),
        Document("<s><MvScript><o>a<!-- c -->b</o></MvScript></s>"),
        Document("<s><MvScript><o>a</o><p>b</p></MvScript></s><t><MvScript>\r\n<q/>\r\n</MvScript></t>"),
    };
    for (const QByteArray& document : documents) {
        // Indexed by the bool of the loop below: 0 holds what came from reading with Qt alone, 1
        // what came from the fast reading.
        QString received[2];
        for (const bool fast : {false, true}) {
            // Each pass gets a channel of its own, owned by the report's run channels, so no
            // output of the first reading can mix with the second.
            MvRunChannels::Of(m_Report).script.reset(new MvCommunication(0, QStringLiteral("perl"), script));
            MvXMLDataHandler handler(&m_Report, false, MvScript::SourceDataFile);
            if (!fast)
                handler.ReadWithQtAlone();
            QByteArray copy = document;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            // Unlike ExpectSame, this requires success: two readings that failed alike would send
            // equal but useless output.
            EXPECT_TRUE(handler.ParseDevice(buffer)) << document.toStdString();
            EXPECT_EQ(handler.GetError(), QString());
            MvCommunication& channel = *MvRunChannels::Of(m_Report).script;
            // Flush comes before Read because the script answers only after its input has ended;
            // nothing may still be waiting to be sent.
            EXPECT_TRUE(channel.Flush());
            QByteArray data;
            EXPECT_TRUE(channel.Read(data));
            received[fast] = QString::fromUtf8(data);
            // The reference channel is not used after this call; the text was copied into received
            // beforehand.
            m_Report.CloseChannels();
        }
        EXPECT_EQ(received[1].toStdString(), received[0].toStdString());
    }
}
