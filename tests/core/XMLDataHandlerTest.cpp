/*
 * Feeds XML documents to MvXMLDataHandler and checks what reaches the report's received data, the
 * script and client channels, the error text or the log files. The fixture registers named
 * parameters; a value element inside a member of such a name becomes an object whose ref is the
 * parameter's id. Parse runs a whole text through a new handler, while other tests call Feed
 * repeatedly and then Finish, or let ParseDevice read a device. The report outlives these
 * handlers, so a test that counts items depends on the append flag or on clearing the received
 * data first.
 */
#include "MvColor.h"
#include "MvCommunication.h"
#include "MvData.h"
#include "MvRaport.h"
#include "MvRunDiagnostics.h"
#include "MvRunChannels.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "MvIndentedXml.h"
#include "MvValues.h"
#include "MvXMLDataHandler.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <sys/mman.h>

#include <algorithm>
#include <vector>

namespace {

const QString& Declaration = RunDeclaration;
// Members stand in the order b, g, r, and blue alone is not zero, so swapped channels would show.
// The document must begin with the 11 characters "<o><MvData>": a later test cuts them off with
// mid(11) to continue a set that is already open.
const QString ColourDocument = QStringLiteral(
    "<o><MvData><AppColor><MvQColor><b><int>255</int></b><g><int>0</int></g><r><int>0</int></r></MvQColor>"
    "</AppColor></MvData></o>");

// Registers a name that documents may use for a member. The id given here is what GetRef and
// FindById show for values that arrive under that name.
void AddParameter(MvRaport& report, const QString& name, int id, const QString& type)
{
    MvRaportParameter parameter;
    parameter.Name = name;
    parameter.Id = id;
    parameter.Type = type;
    report.GetExeAttr().Parameters().push_back(parameter);
}

// A report with the parameters AppColor (id 5) and Title (id 7).
class XMLDataHandlerTest : public RunTestEnvironment
{
protected:
    // The base class is set up first. Both paths appear word for word in the log that the nesting
    // test compares, and the ids 5 and 7 are written into the expected texts throughout.
    void SetUp() override
    {
        RunTestEnvironment::SetUp();
        InitTypeRegistry();
        m_Report.m_ReportPath = QStringLiteral("/reports/stock.mvr");
        m_Report.m_ProgramPath = QStringLiteral("mvexe");
        AddParameter(m_Report, QStringLiteral("AppColor"), 5, QStringLiteral("MvQColor"));
        AddParameter(m_Report, QStringLiteral("Title"), 7, QStringLiteral("string"));
    }

    // Parses and gives the handler's error text.
    QString Parse(const QString& document, bool append = false, int source = MvScript::SourceClient)
    {
        // Each call has a handler of its own, but the report and its data stay from call to call.
        // Without append, a document replaces what an earlier one left. An empty result means
        // success; nesting errors do not come back at all, since they end the process.
        MvXMLDataHandler handler(&m_Report, append, source);
        handler.Parse(document);
        return handler.GetError();
    }
    // May be null when no data set arrived, so tests assert on it before use. The set belongs to
    // the report, and pointers into it must not be kept across another Parse or a Clear.
    MvData* Data() { return m_Report.GetReceivedData().GetData(); }

    // A script channel whose child sends back what it receives.
    MvCommunication* EchoChannel()
    {
        // With the record separator undefined, the Perl child reads its input up to the end before
        // it prints anything, so it answers just once. Both streams are binary to keep the UTF-8
        // bytes as they are. The caller owns the returned channel.
        const QString script = m_Dir.filePath(QStringLiteral("echo.pl"));
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("binmode STDIN; binmode STDOUT; local $/; my $in = <STDIN>; print $in;");
        file.close();
        return new MvCommunication(0, QStringLiteral("perl"), script);
    }
    static QString Received(MvCommunication& channel)
    {
        // Flush has to come before Read because the child answers only after its input has ended.
        // A channel to which no part was forwarded gives three blanks here and not an empty text,
        // which the tests below rely on.
        EXPECT_TRUE(channel.Flush());
        QByteArray data;
        EXPECT_TRUE(channel.Read(data));
        return QString::fromUtf8(data);
    }

    MvRaport m_Report;
};

} // namespace

TEST_F(XMLDataHandlerTest, ColourParameterIsBoundOnArrival)
{
    const struct
    {
        const char* what;
        QString document;
    } cases[] = {
        {"compact", ColourDocument},
        {"with declaration and whitespace between elements",
         Declaration + QStringLiteral("\n<o>\n  <MvData>\n    <AppColor>\n      <MvQColor>\n        <b><int>255</int></b>\n"
                                      "        <g> <int>0</int> </g><r><int>0</int></r>\n      </MvQColor>\n"
                                      "    </AppColor>\n  </MvData>\n</o>\n")},
        {"attributes are ignored", QStringLiteral("<o a=\"1\"><MvData x=\"y\"><AppColor><MvQColor><b><int k=\"v\">255"
                                                  "</int></b><g><int>0</int></g><r><int>0</int></r></MvQColor></AppColor></MvData></o>")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.document), QString()) << c.what;
        ASSERT_NE(Data(), nullptr) << c.what;
        ASSERT_EQ(Data()->ChildCount(), 1) << c.what;
        const MvQColor* colour = ExactCast<MvQColor>(Data()->Child(0));
        ASSERT_NE(colour, nullptr) << c.what;
        // The member's name is not kept in the object; the link to the parameter is the ref alone.
        EXPECT_EQ(colour->GetName(), QString()) << c.what;
        EXPECT_EQ(colour->GetRef(), 5) << c.what;
        EXPECT_EQ(colour->Red(), 0) << c.what;
        EXPECT_EQ(colour->Green(), 0) << c.what;
        EXPECT_EQ(colour->Blue(), 255) << c.what;
        MvObject* found = nullptr;
        EXPECT_TRUE(m_Report.GetReceivedData().FindById(5, &found)) << c.what;
        // The same pointer, not just an equal colour: the lookup by id gives the object held in
        // the set.
        EXPECT_EQ(found, colour) << c.what;
    }
}

namespace {

// The received values in order, as text: type, id and value; tables with
// their name and rows.
QString Described(const MvObject& object)
{
    // Colours and tables have a form of their own and are picked out before the general branches.
    // A colour is written red, green, blue, although the documents list b, g, r.
    if (const auto* colour = ExactCast<MvQColor>(&object))
        return QStringLiteral("colour#%1=%2,%3,%4").arg(object.GetRef()).arg(colour->Red()).arg(colour->Green()).arg(colour->Blue());
    // Calls Described again for each child, so sets within tables come out nested: two rows give
    // "Lines[{string#7=one|int#8=1}{string#7=two|int#8=2}]".
    const auto items = [](const MvBaseData& data) {
        QStringList texts;
        for (int i = 0; i < data.ChildCount(); ++i)
            texts << Described(*data.Child(i));
        return texts.join(QLatin1Char('|'));
    };
    if (const auto* table = ExactCast<MvTable>(&object)) {
        QString rows;
        for (int i = 0; i < table->RowCount(); ++i)
            rows += QLatin1Char('{') + items(*table->Row(i)) + QLatin1Char('}');
        return table->GetName() + QLatin1Char('[') + rows + QLatin1Char(']');
    }
    if (const auto* data = dynamic_cast<const MvBaseData*>(&object))
        return items(*data);
    QString value;
    object.ToString(value);
    // The value is filled in last, so a percent sign with a digit in it is not taken for a place
    // marker. Null and empty texts look the same in this form; tests that must tell them apart ask
    // isNull themselves.
    return QStringLiteral("%1#%2=%3").arg(TypeNameOf(&object)).arg(object.GetRef()).arg(value);
}

} // namespace

// One document as XML writers and hands write it: every form gives the data
// of the compact one.
TEST_F(XMLDataHandlerTest, EveryFormOfADocumentGivesTheSameData)
{
    // Adds to the two parameters of the fixture, one for every loose value in the document.
    // "Lines" gets none on purpose of the expected text: the table is found there under its name.
    AddParameter(m_Report, QStringLiteral("Count"), 8, QStringLiteral("int"));
    AddParameter(m_Report, QStringLiteral("Price"), 9, QStringLiteral("float"));
    AddParameter(m_Report, QStringLiteral("Notes"), 10, QStringLiteral("string"));
    const QString compact = QStringLiteral(
        "<o><MvData><Title><string>Total &lt;net&gt; &amp; \u20ac</string></Title><Count><int>42</int></Count>"
        "<Price><float>12.5</float></Price><Notes><string>First line\nsecond line</string></Notes>"
        "<AppColor><MvQColor><b><int>255</int></b><g><int>128</int></g><r><int>10</int></r></MvQColor></AppColor>"
        "<Lines><MvTable><row><MvDataRow><Title><string>one</string></Title><Count><int>1</int></Count></MvDataRow>"
        "</row><row><MvDataRow><Title><string>two</string></Title><Count><int>2</int></Count></MvDataRow></row>"
        "</MvTable></Lines></MvData></o>");
    const QString expected = QStringLiteral(
        "string#7=Total <net> & \u20ac|int#8=42|float#9=12.5|string#10=First line\nsecond line|colour#5=10,128,255|"
        "Lines[{string#7=one|int#8=1}{string#7=two|int#8=2}]");
    // The compact document with some of its texts written another way.
    const auto rewritten = [&](std::initializer_list<std::pair<const char*, const char*>> changes) {
        // Works on a copy of the compact document and replaces every occurrence of each text. The
        // check before it catches a text that is not there, since such a case would silently test
        // the compact document again.
        QString document = compact;
        for (const auto& [from, to] : changes) {
            EXPECT_TRUE(document.contains(QString::fromUtf8(from))) << from;
            document.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        }
        return document;
    };
    // The first change puts a comment at every place where two tags meet; the others split values,
    // so that 42 arrives as "4" and "2" and 12.5 as "12" and ".5".
    const QString comments = rewritten({{"><", "><!-- between --><"},
                                        {"Total &lt;", "Total <!-- inside -->&lt;"},
                                        {"<int>42", "<int>4<!-- x -->2"},
                                        {"12.5", "12<?pi x?>.5"}});
    // The cases are bytes because a byte order mark and line ends matter. In the character
    // references, 84 is T, hexadecimal 3C is the less-than sign, 52 and hexadecimal 32 are the
    // digits of 42, and "1", reference 50 and "8" make 128.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"compact", compact.toUtf8()},
        {"indented with spaces", IndentedXml(compact, 2).toUtf8()},
        {"indented with tabs", IndentedXml(compact, -1).toUtf8()},
        {"indented with CR LF line ends", IndentedXml(compact, 4, QStringLiteral("\r\n")).toUtf8()},
        {"byte order mark", "\xEF\xBB\xBF" + (RunDeclaration + compact).toUtf8()},
        {"byte order mark, indented", "\xEF\xBB\xBF" + IndentedXml(compact, 1).toUtf8()},
        {"comments between and inside elements", comments.toUtf8()},
        {"comments, indented", IndentedXml(comments, 2).toUtf8()},
        {"CDATA sections alone",
         rewritten({{"Total &lt;net&gt; &amp; \u20ac", "<![CDATA[Total <net> & \u20ac]]>"},
                    {"<int>42", "<int><![CDATA[42]]>"},
                    {"First line\nsecond line", "<![CDATA[First line\nsecond line]]>"}})
             .toUtf8()},
        {"CDATA sections next to text",
         rewritten({{"Total &lt;net&gt; &amp;", "Total <![CDATA[<net>]]> &amp;"},
                    {"12.5", "<![CDATA[12]]>.<![CDATA[5]]>"},
                    {"First line\nsecond line", "First line<![CDATA[\n]]>second line"},
                    {"<int>255", "<int>2<![CDATA[5]]>5"}})
             .toUtf8()},
        {"CDATA sections next to text, indented",
         IndentedXml(rewritten({{"Total &lt;net&gt; &amp;", "Total <![CDATA[<net>]]> &amp;"},
                                {"<string>two", "<string><![CDATA[t]]>wo"}}),
                     2)
             .toUtf8()},
        {"character references",
         rewritten({{"Total &lt;net&gt; &amp; \u20ac", "&#84;otal &#x3C;net&#62; &#38; &#x20AC;"},
                    {"<int>42", "<int>&#52;&#x32;"},
                    {"First line\n", "First line&#10;"},
                    {"<int>128", "<int>1&#50;8"}})
             .toUtf8()},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        // Read as it arrives on a channel, and as one text.
        m_Report.GetReceivedData().Clear();
        // The data was cleared just before, so a result of the preceding case cannot pass for this
        // one's. Finish is reached only if Feed took the bytes, and it is needed to learn that the
        // document is complete.
        MvXMLDataHandler fed(&m_Report, false, MvScript::SourceClient);
        EXPECT_TRUE(fed.Feed(c.bytes) && fed.Finish()) << c.what << ": " << fed.GetError().toStdString();
        ASSERT_NE(Data(), nullptr) << c.what;
        EXPECT_EQ(Described(*Data()).toStdString(), expected.toStdString()) << c.what;
        // The second way in takes decoded text and replaces the set that the fed bytes left.
        EXPECT_EQ(Parse(QString::fromUtf8(c.bytes)), QString()) << c.what;
        ASSERT_NE(Data(), nullptr) << c.what;
        EXPECT_EQ(Described(*Data()).toStdString(), expected.toStdString()) << c.what;
    }
}

// Text outside a value's own element changes no value; a value's own text,
// blanks included, is its value.
TEST_F(XMLDataHandlerTest, OnlyAValuesOwnTextIsItsValue)
{
    // "lost" and the digits 9 mark text that must not turn up anywhere. The colour's text stands
    // between its members, where mixing it into a neighbouring number would change 2,1,255.
    const struct
    {
        const char* what;
        QString document;
        QString expected;
    } cases[] = {
        {"text behind a value's end tag", QStringLiteral("<o><MvData><Title><string>kept</string>lost</Title></MvData></o>"),
         QStringLiteral("string#7=kept")},
        {"text in a member element before its value",
         QStringLiteral("<o><MvData><Title>lost<string>kept</string></Title></MvData></o>"),
         QStringLiteral("string#7=kept")},
        {"text in a colour between its members",
         QStringLiteral("<o><MvData><AppColor><MvQColor>9<b><int>255</int></b>9<g><int>1</int></g>9<r><int>2</int>"
                        "</r>9</MvQColor></AppColor></MvData></o>"),
         QStringLiteral("colour#5=2,1,255")},
        {"a value of blanks", QStringLiteral("<o><MvData><Title><string>  </string></Title></MvData></o>"),
         QStringLiteral("string#7=  ")},
        {"an empty value", QStringLiteral("<o><MvData><Title>\n <string/>\n</Title></MvData></o>"),
         QStringLiteral("string#7=")},
        {"whitespace around a value in its own element is the value's",
         QStringLiteral("<o><MvData><Title><string> a\n</string></Title></MvData></o>"), QStringLiteral("string#7= a\n")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.document), QString()) << c.what;
        ASSERT_NE(Data(), nullptr) << c.what;
        EXPECT_EQ(Described(*Data()).toStdString(), c.expected.toStdString()) << c.what;
    }
}

// A table row holds its string values without an object each: every form
// of a value gives the row what it gives a data set, a value with no text
// (null) apart from one with an empty text, and looked up as an object it
// is the set's again.
TEST_F(XMLDataHandlerTest, RowValuesAreTheValuesADataSetGets)
{
    AddParameter(m_Report, QStringLiteral("Count"), 8, QStringLiteral("int"));
    // A value is null when no text reached it, as with an empty element or a comment alone. An
    // empty CDATA section counts as text and gives an empty value that is not null. A nested
    // element discards the text before it, so "lost" leaves null.
    const struct
    {
        const char* what;
        QString value;
        bool isNull;
    } cases[] = {
        {"a word", QStringLiteral("<string>word</string>"), false},
        {"start and end tag", QStringLiteral("<string></string>"), true},
        {"empty element", QStringLiteral("<string/>"), true},
        {"empty CDATA section", QStringLiteral("<string><![CDATA[]]></string>"), false},
        {"a comment alone", QStringLiteral("<string><!-- none --></string>"), true},
        {"blanks", QStringLiteral("<string>  </string>"), false},
        {"text and CDATA", QStringLiteral("<string>a<![CDATA[<b>]]>c</string>"), false},
        {"beyond Latin-1", QStringLiteral("<string>\u00e9 \u20ac &#x1F600;</string>"), false},
        {"an element inside", QStringLiteral("<string>lost<Count><int>1</int></Count></string>"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString member = QStringLiteral("<Title>%1</Title>").arg(c.value);
        // Rows of the value alone, before an int, after one, and twice.
        const QString count = QStringLiteral("<Count><int>4</int></Count>");
        const QString second = QStringLiteral("<Title><string>second</string></Title>");
        // Four rows place the value alone, first, last, and ahead of another with the same id. In
        // the last one the lookup by id must give the first value and not "second".
        const QStringList rows = {member, member + count, count + member, member + second};
        // The same member also stands directly in the data set, ahead of the table, and serves as
        // the yardstick for the rows.
        QString document = QStringLiteral("<o><MvData>") + member + QStringLiteral("<t><MvTable>");
        for (const QString& row : rows)
            document += QStringLiteral("<row><MvDataRow>") + row + QStringLiteral("</MvDataRow></row>");
        document += QStringLiteral("</MvTable></t></MvData></o>");
        ASSERT_EQ(Parse(document), QString());
        ASSERT_NE(Data(), nullptr);
        const auto* set = ExactCast<MvString>(Data()->Child(0));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->value.isNull(), c.isNull);
        // No parameter is named "t", so the table is looked up by its name and not by an id.
        auto* table = ExactCast<MvTable>(Data()->FindByName(QStringLiteral("t")));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->RowCount(), rows.size());
        for (int i = 0; i < table->RowCount(); ++i) {
            MvDataRow& row = *table->Row(i);
            QString text;
            // Read as text first and as an object afterwards, so the plain text is checked before
            // anything has asked the row for an object.
            ASSERT_TRUE(row.FindStringById(7, text)) << i;
            EXPECT_EQ(text, set->value) << i;
            EXPECT_EQ(text.isNull(), c.isNull) << i;
            MvObject* found = nullptr;
            ASSERT_TRUE(row.FindById(7, &found)) << i;
            ASSERT_NE(ExactCast<MvString>(found), nullptr) << i;
            EXPECT_EQ(ExactCast<MvString>(found)->value, set->value) << i;
            EXPECT_EQ(ExactCast<MvString>(found)->value.isNull(), c.isNull) << i;
            // Asked after the object lookup, which must not add a child. The first row has one
            // value and the others two; an element nested inside a string is no child either.
            EXPECT_EQ(row.ChildCount(), i == 0 ? 1 : 2) << i;
        }
    }
}

// The pieces a device is read in never cut a value, nor a value that comes
// in several pieces of text.
TEST_F(XMLDataHandlerTest, ValueAcrossThePiecesOfADeviceArrivesWhole)
{
    // 6001 characters, or 6003 bytes as the euro sign takes three. In the second form a CDATA
    // section begins after 2000 of them and a comment follows it, so the value reaches the handler
    // in several parts.
    const QString value = QString(3000, QLatin1Char('v')) + QStringLiteral("\u20ac") + QString(3000, QLatin1Char('w'));
    for (const QString& written : {value, value.left(2000) + QStringLiteral("<![CDATA[") + value.mid(2000, 2000)
                                              + QStringLiteral("]]><!-- c -->") + value.mid(4000)}) {
        const QByteArray head = "<o><MvData><Pad><string>";
        const QByteArray middle = "</string></Pad><Title><string>";
        // The value starts 2500 bytes before the end of the first piece.
        const QByteArray padding(MvXMLDataHandler::PieceBytes - 2500 - head.size() - middle.size(), 'p');
        QByteArray document = head + padding + middle + written.toUtf8() + "</string></Title>\n</MvData>\n</o>\n";
        // Makes sure there is a second piece; in a shorter document nothing would be cut.
        ASSERT_GT(document.size(), MvXMLDataHandler::PieceBytes);
        QBuffer buffer(&document);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        m_Report.GetReceivedData().Clear();
        MvXMLDataHandler handler(&m_Report, false, MvScript::SourceDataFile);
        EXPECT_TRUE(handler.ParseDevice(buffer)) << handler.GetError().toStdString();
        ASSERT_NE(Data(), nullptr);
        ASSERT_EQ(Data()->ChildCount(), 1);
        EXPECT_EQ(ExactCast<MvString>(Data()->Child(0))->value, value);
    }
}

TEST_F(XMLDataHandlerTest, WhatNobodyAskedForIsDropped)
{
    const struct
    {
        const char* what;
        QString document;
        // Tells whether a data set arrived, not whether it holds anything: a set whose members
        // were all dropped still counts. A set that is itself the root, or a lone value at the
        // top, leaves none.
        bool hasData;
    } cases[] = {
        {"no parameter of that name", QStringLiteral("<o><MvData><Other><string>x</string></Other></MvData></o>"), true},
        {"unknown member of a colour",
         QStringLiteral("<o><MvData><AppColor><MvQColor><alpha><int>9</int></alpha></MvQColor></AppColor></MvData></o>"),
         true},
        {"root is a type element", QStringLiteral("<MvData><Title><string>x</string></Title></MvData>"), false},
        {"top-level value that is no data set", QStringLiteral("<o><string>x</string></o>"), false},
        {"row outside a table", QStringLiteral("<o><MvData><r><MvDataRow><Title><string>x</string></Title></MvDataRow>"
                                               "</r></MvData></o>"),
         true},
    };
    // None of these documents is an error. What cannot be placed disappears quietly, and the error
    // text stays empty.
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.document), QString()) << c.what;
        EXPECT_EQ(m_Report.GetReceivedData().HasData(), c.hasData) << c.what;
        if (c.hasData && Data()) {
            // Only the colour's own member may be left, and never a value of the wrong name.
            for (int i = 0; i < Data()->ChildCount(); ++i)
                EXPECT_EQ(Data()->Child(i)->GetRef(), 5) << c.what;
            EXPECT_LE(Data()->ChildCount(), 1) << c.what;
        }
    }
}

TEST_F(XMLDataHandlerTest, TableKeepsItsNameAndRowsBindTheirValues)
{
    EXPECT_EQ(Parse(QStringLiteral("<o><MvData><t><MvTable><row><MvDataRow><Title><string>one</string></Title>"
                                   "</MvDataRow></row><row><MvDataRow><Title><string>two</string></Title></MvDataRow>"
                                   "</row></MvTable></t></MvData></o>")),
              QString());
    ASSERT_NE(Data(), nullptr);
    // A table is kept under the name of its member even though no parameter is called "t", whereas
    // a loose value of an unregistered name is dropped. The values in its rows are bound by
    // parameter as usual.
    MvTable* table = ExactCast<MvTable>(m_Report.GetReceivedData().FindByName(QStringLiteral("t")));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->RowCount(), 2);
    MvObject* value = nullptr;
    ASSERT_TRUE(table->Row(1)->FindById(7, &value));
    EXPECT_EQ(ExactCast<MvString>(value)->value, QStringLiteral("two"));
}

TEST_F(XMLDataHandlerTest, AppendKeepsTheFirstDocumentsData)
{
    ASSERT_EQ(Parse(ColourDocument), QString());
    // With append the new value joins the existing set behind the colour, so the order of children
    // is the order of arrival. The entity must not split the value in two.
    ASSERT_EQ(Parse(QStringLiteral("<o><MvData><Title><string>a &amp; b</string></Title></MvData></o>"), true),
              QString());
    ASSERT_EQ(Data()->ChildCount(), 2);
    EXPECT_EQ(Data()->Child(0)->GetRef(), 5);
    EXPECT_EQ(ExactCast<MvString>(Data()->Child(1))->value, QStringLiteral("a & b"));

    // Without append both earlier values go, leaving one child.
    ASSERT_EQ(Parse(QStringLiteral("<o><MvData><Title><string>new</string></Title></MvData></o>"), false), QString());
    ASSERT_EQ(Data()->ChildCount(), 1);
    EXPECT_EQ(ExactCast<MvString>(Data()->Child(0))->value, QStringLiteral("new"));
}

TEST_F(XMLDataHandlerTest, FatalErrorTexts)
{
    // The order of the cases counts: the empty document still reports the "x" of the case before
    // it, and the last case the "%2" of the one above it. The column includes the tag that fails:
    // 11 characters up to MvData, 7 for Title, 8 for string, 1 for x, 9 and 8 for the end tags
    // make 44. The value "%2" must come through as it is and not be taken for a place marker.
    const struct
    {
        const char* what;
        QString document;
        QString error;
    } cases[] = {
        {"tag mismatch", QStringLiteral("<o><MvData><Title><string>x</string></Titel>"),
         QStringLiteral("fatal parsing error: Opening and ending tag mismatch. in line 1, column 44\n"
                        " Last start element =string\n Last end element =string\n Last value =x\n")},
        {"empty document", QStringLiteral("   "),
         QStringLiteral("fatal parsing error: Premature end of document. in line 1, column 3\n"
                        " Last start element =\n Last end element =\n Last value =x\n")},
        {"member holding only text inside a type element",
         QStringLiteral("<o><MvData><Title>x</Title></MvData></o>"),
         QStringLiteral("fatal parsing error: error triggered by consumer in line 1, column 27\n"
                        " Last start element =Title\n Last end element =Title\n Last value =x\n")},
        {"member holding only text at the top", QStringLiteral("<o>%2</o>"),
         QStringLiteral("fatal parsing error: error triggered by consumer in line 1, column 9\n"
                        " Last start element =o\n Last end element =o\n Last value =%2\n")},
        {"script part at the top", QStringLiteral("<MvScript/>"),
         QStringLiteral("fatal parsing error: error triggered by consumer in line 1, column 11\n"
                        " Last start element =MvScript\n Last end element =\n Last value =%2\n")},
    };
    // The last value outlives its handler; the last start and end tags do not.
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.document).toStdString(), c.error.toStdString()) << c.what;
    // Fatal parsing errors are returned to the caller and write no log, unlike the nesting errors
    // of the next test.
    EXPECT_FALSE(QFile::exists(LogFile()));
}

// These documents are well-formed XML, but type and member elements do not alternate as the
// handler needs them to. It then logs the problem and exits with code 1 instead of setting an
// error text.
TEST_F(XMLDataHandlerTest, NestingErrorsEndTheRun)
{
    const struct
    {
        const char* what;
        QString document;
        QString log;
    } cases[] = {
        {"type element inside a type element", QStringLiteral("<o><MvData><MvQColor></MvQColor></MvData></o>"),
         QStringLiteral("Received start element type - MvQColor while expecting member name of type MvData. ")},
        {"member element inside a member element", QStringLiteral("<o><AppColor><MvQColor/></AppColor></o>"),
         QStringLiteral("Received start element - AppColor while expecting type of the object:\no. ")},
        {"table inside a type element", QStringLiteral("<o><MvData><MvTable/></MvData></o>"),
         QStringLiteral("Received start element type - MvTable while expecting member name of type MvData. ")},
    };
    for (const auto& c : cases) {
        // The log must start empty for each case, since the event file is compared as a whole and
        // would otherwise hold the lines of earlier cases too.
        ForgetLogs();
        // The parse runs in a child process because it exits. Nothing it did to objects in memory
        // is visible here, so the checks below read the files it left.
        EXPECT_EXIT(Parse(c.document), ::testing::ExitedWithCode(1), "") << c.what;
        const QString log = QString::fromUtf8(ReadAll(LogFile()));
        // Compared from the end: the message must be the last thing in the log, behind the line of
        // 53 dashes, whatever the heading above contains.
        EXPECT_TRUE(log.endsWith(QStringLiteral(" errors occurred: \n") + QString(53, QLatin1Char('-'))
                                 + QLatin1Char('\n') + c.log))
            << c.what << ": " << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("During execution of report: /reports/stock.mvr\nusing executable: mvexe")))
            << c.what;
        EXPECT_EQ(ReadAll(EventFile()),
                  "Paginor error 0x40000002: Incorrect data format. Please check report log file for details.\n")
            << c.what;
    }
}

TEST_F(XMLDataHandlerTest, ScriptPartsReachTheirChannelUnparsed)
{
    // A part directly below the root, without a data set around it. It is also the exact form in
    // which a part is forwarded, apart from the declaration in front.
    const QString hello = QStringLiteral("<o><MvScript><o><string>Hello from application!</string></o></MvScript></o>");
    // Parts from the client or the data file go to the script's child, wrapped in a root <o>. A
    // second part gets an <o> of its own inside that root, so the child still receives one
    // well-formed document. Forwarded text is escaped again and attributes are left out. In the
    // indented case the four blanks match the depth of the inner element: o, MvData, s and
    // MvScript stand above it.
    const struct
    {
        const char* what;
        QString document;
        int source;
        QString received;
    } cases[] = {
        {"one part from the starting program",
         QStringLiteral("<o><MvData><s><MvScript><o><string>Hello from application!</string></o></MvScript></s>"
                        "</MvData></o>"),
         MvScript::SourceClient, Declaration + hello},
        {"one part from the data file",
         QStringLiteral("<o><MvData><s><MvScript><o><string>Hello from application!</string></o></MvScript></s>"
                        "</MvData></o>"),
         MvScript::SourceDataFile, Declaration + hello},
        {"two parts",
         QStringLiteral("<o><MvData><s><MvScript><a>1</a></MvScript></s><Title><string>t</string></Title>"
                        "<s><MvScript><b>2</b></MvScript></s></MvData></o>"),
         MvScript::SourceClient,
         Declaration + QStringLiteral("<o><MvScript><a>1</a></MvScript><o><MvScript><b>2</b></MvScript></o></o>")},
        {"special characters re-escaped, attributes dropped",
         QStringLiteral("<o><MvData><s><MvScript><x k=\"v\">a &amp; &lt;b&gt; &apos;c&quot;</x></MvScript></s>"
                        "</MvData></o>"),
         MvScript::SourceClient,
         Declaration + QStringLiteral("<o><MvScript><x>a &amp; &lt;b&gt; &apos;c&quot;</x></MvScript></o>")},
        {"inner element named like the member around the part",
         QStringLiteral("<o><MvData><o><MvScript><o>x</o></MvScript></o></MvData></o>"), MvScript::SourceClient,
         Declaration + QStringLiteral("<o><MvScript><o>x</o></MvScript></o>")},
        {"indented: the part's own text as it came, none of the text behind it",
         IndentedXml(QStringLiteral("<o><MvData><s><MvScript><o><string>Hi</string></o></MvScript></s></MvData></o>"), 1),
         MvScript::SourceClient,
         Declaration + QStringLiteral("<o><MvScript>\n    <o>\n     <string>Hi</string>\n    </o>\n   </MvScript></o>")},
        {"a script reply goes to the client channel, not the script", hello, MvScript::SourceScriptReply,
         QStringLiteral("   ")},
        {"another source drops the part", hello, MvScript::SourceOther, QStringLiteral("   ")},
    };
    for (const auto& c : cases) {
        // Every case needs a new channel because the child answers once, after its input has
        // ended. It must be in place before Parse, which writes to it as the elements arrive.
        MvRunChannels::Of(m_Report).script.reset(EchoChannel());
        EXPECT_EQ(Parse(c.document, false, c.source), QString()) << c.what;
        // Must be read before the channels are closed at the end of the loop.
        EXPECT_EQ(Received(*MvRunChannels::Of(m_Report).script), c.received) << c.what;
        // The part itself is never received data; the other items are.
        for (int i = 0; Data() && i < Data()->ChildCount(); ++i)
            EXPECT_EQ(ExactCast<MvScript>(Data()->Child(i)), nullptr) << c.what;
        m_Report.CloseChannels();
    }
    // Parsed once more after the channels were closed: the part is still kept out of the received
    // data, and the Title behind it still arrives.
    EXPECT_EQ(Parse(QStringLiteral("<o><MvData><s><MvScript><a>1</a></MvScript></s><Title><string>t</string></Title>"
                                   "</MvData></o>")),
              QString());
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->ChildCount(), 1);
}

TEST_F(XMLDataHandlerTest, ScriptReplyPartsGoToTheStartingProgram)
{
    // A parent-side channel stands in for the client channel here: what
    // matters is which of the two channels a reply's part is written to.
    MvRunChannels::Of(m_Report).client.reset(EchoChannel());
    // Both channels echo, so the three blanks from one and the whole part from the other show that
    // the reply was written to the client channel alone and did not return to the script it came
    // from.
    MvRunChannels::Of(m_Report).script.reset(EchoChannel());
    const QString reply = QStringLiteral("<o><MvData><s><MvScript><o><string>Hi</string></o></MvScript></s>"
                                         "</MvData></o>");
    EXPECT_EQ(Parse(reply, true, MvScript::SourceScriptReply), QString());
    EXPECT_EQ(Received(*MvRunChannels::Of(m_Report).script), QStringLiteral("   "));
    EXPECT_EQ(Received(*MvRunChannels::Of(m_Report).client),
              Declaration + QStringLiteral("<o><MvScript><o><string>Hi</string></o></MvScript></o>"));
}

TEST(ScriptTest, ForwardsNothingWithoutTarget)
{
    InitTypeRegistry();
    std::unique_ptr<MvObject> object(CreateObject(31));
    MvScript* script = ExactCast<MvScript>(object.get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(TypeNameOf(script), QStringLiteral("MvScript"));
    // The report has been given no channels, so BeginForward finds no target. The calls that
    // follow must work regardless.
    MvRaport report;
    script->BeginForward(&report, MvScript::SourceClient);
    EXPECT_EQ(script->GetTarget(), nullptr);
    script->ForwardStartElement(QStringLiteral("a"));
    script->ForwardText(QStringLiteral("x"));
    // The depth is counted even without a target. After BeginForward and one start element it
    // takes two end calls to return to 0; the handler needs that balance to see where a part ends.
    EXPECT_EQ(script->GetDepth(), 2);
    script->ForwardEndElement();
    script->ForwardEndElement();
    EXPECT_EQ(script->GetDepth(), 0);
    MvString member;
    // Starts as true and must stay so: SetMember reports success but does not take the member
    // over, which here lives on the stack.
    bool deleteMember = true;
    EXPECT_TRUE(script->SetMember(&member, &report, &deleteMember));
    EXPECT_TRUE(deleteMember);
}

namespace {

// Elements nested 4 + 2 * tables deep: the data set, tables in tables, one value.
QString NestedTables(int tables)
{
    // The outer two levels and the innermost two make 4, and each table adds its member and its
    // type element. The closing loop has to match the opening one for the document to be
    // well-formed.
    QString document = QStringLiteral("<o><MvData>");
    for (int i = 0; i < tables; ++i)
        document += QStringLiteral("<t><MvTable>");
    document += QStringLiteral("<v><string>x</string></v>");
    for (int i = 0; i < tables; ++i)
        document += QStringLiteral("</MvTable></t>");
    return document + QStringLiteral("</MvData></o>");
}

} // namespace

TEST_F(XMLDataHandlerTest, DocumentFedInPiecesReadsAsAWhole)
{
    // Multi-byte characters and entities fall across the pieces' edges.
    const QByteArray document =
        (Declaration + QStringLiteral("<o><MvData><Title><string>Grüße &amp; € 日本</string></Title>")
         + ColourDocument.mid(11))
            .toUtf8();
    // Size 1 separates the bytes of every multi-byte character and entity, while 100000 is longer
    // than the document and feeds it in one go. The expected data is the same for all of them.
    for (qsizetype size : {1, 2, 5, 64, 100000}) {
        m_Report.GetReceivedData().Clear();
        MvXMLDataHandler handler(&m_Report, false, MvScript::SourceClient);
        for (qsizetype at = 0; at < document.size(); at += size)
            ASSERT_TRUE(handler.Feed(QByteArrayView(document).sliced(at, std::min(size, document.size() - at))))
                << size << ": " << handler.GetError().toStdString();
        // Feeding the last byte is not enough: Finish decides whether the document was complete.
        EXPECT_TRUE(handler.Finish()) << size;
        EXPECT_EQ(handler.GetError(), QString()) << size;
        ASSERT_NE(Data(), nullptr) << size;
        ASSERT_EQ(Data()->ChildCount(), 2) << size;
        const MvString* title = ExactCast<MvString>(Data()->Child(0));
        ASSERT_NE(title, nullptr) << size;
        EXPECT_EQ(title->value, QStringLiteral("Grüße & € 日本")) << size;
        const MvQColor* colour = ExactCast<MvQColor>(Data()->Child(1));
        ASSERT_NE(colour, nullptr) << size;
        EXPECT_EQ(colour->Blue(), 255) << size;
    }
}

// Fed bytes are read as UTF-8 whatever the document declares, and what is no
// sound UTF-8 is replaced as a decoder fed the same pieces replaces it.
TEST_F(XMLDataHandlerTest, FedBytesAreUtf8AndUnsoundBytesAreReplaced)
{
    // Some literals are split, as in "\x9F" "e", because a hexadecimal escape takes in every hex
    // digit that follows and the letters a to f would become part of it.
    const struct
    {
        const char* what;
        QByteArray declaration;
        QByteArray value;
    } cases[] = {
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"stray bytes", "", "a\xFF" "b\x80" "c\xC3" "d"},
        {"overlong and surrogate", "", "\xC0\xAF|\xE0\x80\xAF|\xED\xA0\x80|\xF4\x90\x80\x80"},
        {"cut sequences", "", "\xE2\x82 \xF0\x9F\x98 z"},
        {"noncharacter", "", "\xEF\xBF\xBE\xEF\xB7\x90 x"},
        {"sound, then not", "", "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xFE\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const QByteArray document = c.declaration + "<o><MvData><Title><string>" + c.value
                                    + "</string></Title></MvData></o>";
        for (qsizetype size : {1, 2, 3, 7, 100000}) {
            const std::string where = std::string(c.what) + ", pieces of " + std::to_string(size);
            // What the document is as a decoder fed the same pieces reads it.
            QStringDecoder decoder(QStringDecoder::Utf8);
            QString decoded;
            for (qsizetype at = 0; at < document.size(); at += size)
                decoded += decoder.decode(QByteArrayView(document).sliced(at, std::min(size, document.size() - at)));
            m_Report.GetReceivedData().Clear();
            MvXMLDataHandler expected(&m_Report, false, MvScript::SourceClient);
            // Starts at "<o>", which leaves out the byte order mark and the declaration with its
            // encoding name: the reference read sees plain decoded text.
            expected.Parse(decoded.mid(decoded.indexOf(QLatin1String("<o>"))));
            // Whether a case can be read is not fixed in the table. U+FFFE, for one, is not
            // allowed in XML 1.0, and the fed read has to come to the same verdict as the
            // reference.
            const bool readable = expected.GetError().isEmpty();
            QString wanted;
            if (readable) {
                ASSERT_NE(Data(), nullptr) << where;
                const MvString* value = ExactCast<MvString>(Data()->Child(0));
                ASSERT_NE(value, nullptr) << where;
                wanted = value->value;
            }
            // Ties the reference itself down for one case: the bytes C3 BC and C3 9F are ü and ß
            // in UTF-8, but would be four characters in the declared Latin-1.
            if (c.what == std::string("declared Latin-1"))
                EXPECT_EQ(wanted, QStringLiteral("Grüße"));

            m_Report.GetReceivedData().Clear();
            MvXMLDataHandler handler(&m_Report, false, MvScript::SourceClient);
            bool taken = true;
            for (qsizetype at = 0; at < document.size() && taken; at += size)
                taken = handler.Feed(QByteArrayView(document).sliced(at, std::min(size, document.size() - at)));
            // Finish stands first so that it is called even when a piece was refused, and its
            // result cannot turn a refusal into a success.
            taken = handler.Finish() && taken;
            // Characters XML forbids stop both reads alike.
            EXPECT_EQ(taken, readable) << where << ": " << handler.GetError().toStdString();
            if (!readable)
                continue;
            ASSERT_NE(Data(), nullptr) << where;
            const MvString* title = ExactCast<MvString>(Data()->Child(0));
            ASSERT_NE(title, nullptr) << where;
            EXPECT_EQ(title->value, wanted) << where;
        }
    }
}

TEST_F(XMLDataHandlerTest, FedDocumentStopsWhereItCanGoNoFurther)
{
    const QByteArray whole = "<o><MvData><Title><string>x</string></Title></MvData></o>";
    // A piece is refused as soon as the document cannot go on, while a document that merely lacks
    // its end shows this at Finish. In the second case the whole document and the line break are
    // taken and the "x", piece 2, is refused.
    const struct
    {
        const char* what;
        std::vector<QByteArray> pieces;
        int refusedPiece; // -1: every piece taken
        bool finished;
        QString error;
    } cases[] = {
        {"zero bytes, as from /dev/zero", {QByteArray(4096, '\0'), QByteArray(4096, '\0')}, 0, false,
         QStringLiteral("fatal parsing error: Start tag expected.")},
        {"text behind the document", {whole, "\n", "x"}, 2, false,
         QStringLiteral("fatal parsing error: Extra content at end of document.")},
        {"whitespace behind the document", {whole, "  \r\n\t"}, -1, true, QString()},
        {"cut inside the document", {whole.left(20), whole.mid(20, 10)}, -1, false,
         QStringLiteral("fatal parsing error: Premature end of document.")},
        {"nothing at all", {}, -1, false, QStringLiteral("fatal parsing error: Premature end of document.")},
    };
    for (const auto& c : cases) {
        MvXMLDataHandler handler(&m_Report, false, MvScript::SourceClient);
        // The loop stops at the first refusal and keeps its index; -1 remains if every piece was
        // taken, as with the empty list.
        int refused = -1;
        for (int i = 0; i < int(c.pieces.size()) && refused < 0; ++i)
            if (!handler.Feed(c.pieces[size_t(i)]))
                refused = i;
        EXPECT_EQ(refused, c.refusedPiece) << c.what;
        // Once refused, nothing more is taken.
        if (refused >= 0)
            EXPECT_FALSE(handler.Feed("<o/>")) << c.what;
        // After a refusal Finish fails too, and the error checked below is still the one that
        // caused the refusal, not one about the end of the document.
        EXPECT_EQ(handler.Finish(), c.finished) << c.what;
        EXPECT_TRUE(handler.GetError().startsWith(c.error)) << c.what << ": " << handler.GetError().toStdString();
    }
}

TEST_F(XMLDataHandlerTest, NestingDepthAndDocumentSizeAreBounded)
{
    const QString tooDeep = QStringLiteral("Elements nested deeper than %1 levels.").arg(MvXMLDataHandler::MaxDepth);
    // The table counts below fit this limit only: 4 + 2 * 498 is exactly 1000 levels, and 499
    // tables give 1002.
    ASSERT_EQ(MvXMLDataHandler::MaxDepth, 1000);
    EXPECT_EQ(Parse(NestedTables(498)), QString()) << "1000 levels";
    ASSERT_NE(Data(), nullptr);
    EXPECT_NE(ExactCast<MvTable>(Data()->FindByName(QStringLiteral("t"))), nullptr);
    const QString error = Parse(NestedTables(499));
    EXPECT_TRUE(error.startsWith(QStringLiteral("fatal parsing error: ") + tooDeep)) << error.toStdString();
    // The same when the document arrives in pieces.
    MvXMLDataHandler fed(&m_Report, false, MvScript::SourceDataFile);
    // Feed itself refuses the document; the handler does not wait for Finish to notice the depth.
    EXPECT_FALSE(fed.Feed(NestedTables(499).toUtf8()));
    EXPECT_TRUE(fed.GetError().contains(tooDeep));

    // Bytes past the limit are refused before they are looked at: the pages
    // of this mapping are never touched.
    const std::size_t size = std::size_t(MvXMLDataHandler::MaxDocumentBytes) + 1;
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(bytes, MAP_FAILED);
    MvXMLDataHandler big(&m_Report, false, MvScript::SourceDataFile);
    // This opening is 26 bytes long and leaves a value open. The next piece is 26 bytes shorter
    // than the mapping, so together they come to 1073741825 bytes, one more than allowed: the
    // limit applies to the sum of all pieces and not to a single one.
    EXPECT_TRUE(big.Feed("<o><MvData><Title><string>"));
    EXPECT_FALSE(big.Feed(QByteArrayView(static_cast<const char*>(bytes), qsizetype(size) - 26)));
    EXPECT_TRUE(big.GetError().startsWith(
        QStringLiteral("fatal parsing error: Document longer than 1073741824 bytes.")))
        << big.GetError().toStdString();
    ::munmap(bytes, size);
}

// A bound text costs many times its characters, so one value has a limit;
// values side by side each have it, and a long document of short values is
// no long value.
TEST_F(XMLDataHandlerTest, ValueLengthIsBounded)
{
    const qsizetype limit = MvXMLDataHandler::MaxValueLength;
    ASSERT_EQ(limit, 16777216);
    // Feeds in pieces as a device would be read, stops at the first refusal, and calls Finish only
    // when there is no error yet, so the text returned is that of the first failure.
    const auto feed = [this](const QByteArray& document) {
        MvXMLDataHandler handler(&m_Report, false, MvScript::SourceDataFile);
        for (qsizetype at = 0; at < document.size(); at += MvXMLDataHandler::PieceBytes)
            if (!handler.Feed(QByteArrayView(document).sliced(at, std::min(MvXMLDataHandler::PieceBytes,
                                                                             document.size() - at))))
                break;
        if (handler.GetError().isEmpty())
            handler.Finish();
        return handler.GetError();
    };
    // One byte per character, so the length in bytes is also the length in characters that the
    // limit counts.
    const auto value = [](qsizetype length) {
        return "<Title><string>" + QByteArray(length, 'w') + "</string></Title>";
    };
    // The limit itself is still allowed; one character more is refused.
    EXPECT_EQ(feed("<o><MvData>" + value(limit) + "</MvData></o>"), QString());
    const QString error = feed("<o><MvData>" + value(limit + 1) + "</MvData></o>");
    EXPECT_TRUE(error.startsWith(QStringLiteral("fatal parsing error: Value longer than 16777216 characters.")))
        << error.left(200).toStdString();
    EXPECT_TRUE(error.endsWith(LogValueCutMark + QLatin1Char('\n'))) << "the record quotes a piece of it";
    // Two values of 8388609 characters are 16777218 together, more than the limit, yet each is
    // below it: the count starts anew with every value.
    EXPECT_EQ(feed("<o><MvData>" + value(limit / 2 + 1) + value(limit / 2 + 1) + "</MvData></o>"), QString());
}

// The handler keeps what it learnt of an element name for a limited number of
// names; names met after that are looked up each time and read the same.
TEST_F(XMLDataHandlerTest, DocumentWithManyElementNamesReadsTheSame)
{
    // 1100 different names that no parameter has, so their values are all dropped and the two
    // children found below are the Title values alone.
    QString values;
    for (int i = 0; i < 1100; ++i)
        values += QStringLiteral("<n%1><int>%1</int></n%1>").arg(i);
    // Used twice, so that a name first met after so many others is read correctly both the first
    // time and when it comes again.
    const QString bound = QStringLiteral("<Title><string>late</string></Title>");
    EXPECT_EQ(Parse(QStringLiteral("<o><MvData>") + values + bound + bound + QStringLiteral("</MvData></o>")),
              QString());
    ASSERT_NE(Data(), nullptr);
    ASSERT_EQ(Data()->ChildCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const MvString* title = ExactCast<MvString>(Data()->Child(i));
        ASSERT_NE(title, nullptr) << i;
        EXPECT_EQ(title->value, QStringLiteral("late")) << i;
        EXPECT_EQ(title->GetRef(), 7) << i;
    }

    // An end tag is also compared correctly for a name met this late. The column is 11 for the
    // opening, the length of the values, and 30 for the rest: 6 + 8 + 1 + 9 + 6.
    EXPECT_EQ(Parse(QStringLiteral("<o><MvData>") + values + QStringLiteral("<Late><string>x</string></Lat>")).toStdString(),
              QStringLiteral("fatal parsing error: Opening and ending tag mismatch. in line 1, column %1\n"
                             " Last start element =string\n Last end element =string\n Last value =x\n")
                  .arg(11 + values.size() + 30)
                  .toStdString());
    // The refusal of a member that holds only text must quote the late name too. Here 6 + 1 + 7
    // gives the 14 characters behind the values.
    EXPECT_EQ(Parse(QStringLiteral("<o><MvData>") + values + QStringLiteral("<Late>x</Late></MvData></o>")).toStdString(),
              QStringLiteral("fatal parsing error: error triggered by consumer in line 1, column %1\n"
                             " Last start element =Late\n Last end element =Late\n Last value =x\n")
                  .arg(11 + values.size() + 14)
                  .toStdString());
}
