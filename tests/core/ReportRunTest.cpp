// Whole report runs: a report file read for execution by a child program on
// real pipes, with real perl scripts.
#include "MvCommunication.h"
#include "MvFontAttr.h"
#include "MvNamedEvent.h"
#include "MvObjectStream.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvTypeTable.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

// Script elements, and the form in which they arrive inside "o".
const QString ClientScript = QStringLiteral("<MvScript><o><string>Hello from application!</string></o></MvScript>");
const QString ReplyScript = QStringLiteral("<MvScript><o><string>Hello from script!</string></o></MvScript>");
// Both parts show the driver's rewrapping: a script element that was sent under the member name s
// inside MvData is passed on directly inside "o", without the MvData around it.
const QString ClientPart = QStringLiteral("<o>") + ClientScript + QStringLiteral("</o>");
const QString ScriptPart = QStringLiteral("<o>") + ReplyScript + QStringLiteral("</o>");

// Puts the items inside one MvData object. Valid items are member names that wrap a typed value,
// such as Title around string; a bare type element passed here makes a malformed document, which
// one of the failure cases relies on.
QString DataDocument(const QString& items)
{
    return QStringLiteral("<o><MvData>%1</MvData></o>").arg(items);
}
// The members come in the order b, g, r, while the bound file prints red, green, blue. Blue 255
// with the other two at 0 therefore reads back as "0 0 255", so swapped channels would show.
const QString Colour = QStringLiteral("<AppColor><MvQColor><b><int>255</int></b><g><int>0</int></g><r><int>0</int></r>"
                                      "</MvQColor></AppColor>");
const QString Title = QStringLiteral("<Title><string>Hello</string></Title>");

// Tests fill this by position, so the order of the fields matters: {TransferModePipe, false, "",
// "", false, true} sets backgroundRefersToTitle through its sixth value. A new field belongs at
// the end, or those lists change their meaning.
struct ReportSetUp
{
    int mode = TransferModePipe;
    bool script = false;
    QString scriptBefore;
    QString dataFile;
    bool inSub = false;
    // The font's background colour refers to the Title parameter as well.
    bool backgroundRefersToTitle = false;
};

// Reports with the parameters AppColor (MvQColor, id 5) and Title (string,
// id 7) and one font whose colour refers to id 5 and whose name to id 7,
// run by the test program core_runreport.
class ReportRunTest : public RunTestEnvironment
{
protected:
    // The process id in the event name keeps test processes that run at the same time apart. The
    // variable has to be set before a child starts, because a child started by QProcess inherits
    // the environment as it is at that moment.
    void SetUp() override
    {
        RunTestEnvironment::SetUp();
        InitTypeRegistry();
        m_EventName = QStringLiteral("Paginor_run_test_%1").arg(QCoreApplication::applicationPid());
        MvNamedEvent::Remove(m_EventName);
        qputenv("PAGINOR_EVENT_NAME", m_EventName.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("PAGINOR_EVENT_NAME");
        MvNamedEvent::Remove(m_EventName);
        RunTestEnvironment::TearDown();
    }

    // Builds the report in memory, writes it to m_ReportPath and deletes the bound file of an
    // earlier run. Without that deletion a failed run could be taken for a successful one, as the
    // old values would still be there to read.
    QString SaveReport(const ReportSetUp& setUp)
    {
        MvQtRapObjects objects;
        MvRaport report(&objects, m_ReportPath, QString());
        MvExeAttr& attributes = report.ExeAttr;
        // The ids 5 and 7 are what the font's SetRef calls below point to, so they have to change
        // together. The types decide which received values are accepted: a string sent for
        // AppColor is refused.
        for (const auto& [name, id, type] : {std::tuple{"AppColor", 5, "MvQColor"}, std::tuple{"Title", 7, "string"}}) {
            MvRaportParameter parameter;
            parameter.Name = QString::fromLatin1(name);
            parameter.Id = id;
            parameter.Type = QString::fromLatin1(type);
            attributes.Parameters().push_back(parameter);
        }
        attributes.FromFile.value = setUp.mode;
        attributes.Script.value = setUp.script;
        attributes.ScriptBefore.value = setUp.scriptBefore;
        attributes.DataFile.value = setUp.dataFile;
        attributes.ScrInSub.value = setUp.inSub;
        MvFontAttr font;
        // The name "designed" and the colour 1 2 3 are the values stored in the report. They
        // differ from those the tests send, so the bound file tells a received value from one that
        // was kept.
        font.FontName.value = QStringLiteral("designed");
        font.FontName.SetRef(7);
        font.Color.SetRgb(1, 2, 3);
        font.Color.SetRef(5);
        // Id 7 is a string but a background colour is an MvQColor, so with this reference the
        // binding itself fails even though the data document is well formed and Title has its
        // declared type.
        if (setUp.backgroundRefersToTitle)
            font.BgColor.SetRef(7);
        bool added = false;
        objects.FindOrAddFont(font, &added);

        QFile file(m_ReportPath);
        // EXPECT is used because googletest's ASSERT macros need a function that returns void. The
        // file is closed, and its buffer written out, when the local QFile is destroyed on return,
        // which is before a caller starts the child.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(WriteReportFile(report, &file));
        QFile::remove(BoundFile());
        return m_ReportPath;
    }

    // Starts the report program, gives it the input and waits for its end.
    int Run(const QByteArray& input, QByteArray* answer = nullptr)
    {
        // Closing the write channel lets the child see the end of its input once the written bytes
        // have gone out; waitForFinished keeps that writing going without an event loop. A crash
        // is returned as -1, which keeps it apart from the exit codes 0 and 1 that the tests
        // expect.
        QProcess process;
        process.start(Program(), {m_ReportPath});
        EXPECT_TRUE(process.waitForStarted(20000));
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        if (answer)
            *answer = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // PAGINOR_BUILD_DIR has to expand to a string literal, since it is joined to the path by
    // literal concatenation inside QStringLiteral.
    static QString Program() { return QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/core_runreport"); }
    QString BoundFile() const { return m_ReportPath + QStringLiteral(".bound"); }
    QString Bound() const { return QString::fromUtf8(ReadAll(BoundFile())); }
    QString ScriptInput() const { return m_Dir.filePath(QStringLiteral("script-in.txt")); }

    QString m_EventName;
    // The initializer may use m_Dir because it belongs to the base class, which is fully
    // constructed before the members of this class.
    QString m_ReportPath = m_Dir.filePath(QStringLiteral("reports/stock.mvr"));
};

} // namespace

TEST_F(ReportRunTest, PipeDataIsBoundAndTheAnswerIsThreeSpaces)
{
    SaveReport({});
    QByteArray answer;
    EXPECT_EQ(Run((RunDeclaration + DataDocument(Colour + Title)).toUtf8(), &answer), 0);
    // Three spaces are the answer to the client when there is no script part to hand back, so the
    // client has something to read even then.
    EXPECT_EQ(answer, QByteArray("   "));
    EXPECT_EQ(Bound(), QStringLiteral("Hello 0 0 255\n"));
    EXPECT_FALSE(QFile::exists(LogFile()));

    // Values nobody sent keep what the report file holds.
    EXPECT_EQ(Run(DataDocument(Title).toUtf8(), &answer), 0);
    // Title replaces "designed", while the colour falls back to the 1 2 3 from SaveReport. The
    // report is not saved again between the two runs, so this also shows that the first run did
    // not write its received colour into the report file.
    EXPECT_EQ(Bound(), QStringLiteral("Hello 1 2 3\n"));
}

TEST_F(ReportRunTest, StartingProgramWaitsForTheReadySignal)
{
    SaveReport({});
    MvCommunication channel(Program(), m_ReportPath, false, true);
    // A fatal check, because the writes and reads below need a channel that was set up.
    ASSERT_EQ(channel.GetError(), QString());
    EXPECT_TRUE(channel.Write(DataDocument(Colour + Title)));
    EXPECT_TRUE(channel.Flush());
    QByteArray answer;
    EXPECT_TRUE(channel.Read(answer));
    EXPECT_EQ(answer, QByteArray("   "));
    QElapsedTimer timer;
    timer.start();
    // Getting the answer does not mean that the child has already written its bound file, and here
    // nothing waits for the child to end. The file is therefore polled every 10 ms for up to 20
    // seconds.
    while (Bound().isEmpty() && timer.elapsed() < 20000)
        QThread::msleep(10);
    EXPECT_EQ(Bound(), QStringLiteral("Hello 0 0 255\n"));
}

TEST_F(ReportRunTest, ScriptPartsTravelBothWays)
{
    // The script records its input and replies with a data set that holds a script part of its
    // own, followed by the mark "<;>" that ends the reply.
    SaveReport({TransferModePipe, true,
                RecordingScript(ScriptInput(), DataDocument(QStringLiteral("<s>") + ReplyScript + QStringLiteral("</s>"))
                                                   + QStringLiteral("<;>")),
                "", false, false});
    // The client's part sits inside its data set under a member name.
    const QString input = DataDocument(Colour + QStringLiteral("<s>") + ClientScript + QStringLiteral("</s>") + Title);
    QByteArray answer;
    EXPECT_EQ(Run((RunDeclaration + input).toUtf8(), &answer), 0);
    // The script receives the MvScript element without the colour and the title that surrounded it
    // in the client's data set. Those two still reach the font, as the bound values below show.
    EXPECT_EQ(ReadAll(ScriptInput()), (RunDeclaration + ClientPart).toUtf8());
    EXPECT_EQ(QString::fromUtf8(answer), RunDeclaration + ScriptPart);
    EXPECT_EQ(Bound(), QStringLiteral("Hello 0 0 255\n"));
    EXPECT_TRUE(QFile::exists(m_Reports + QStringLiteral("//stock.pl")));
}

TEST_F(ReportRunTest, DataFileBesideTheReportOrInItsSubFolder)
{
    ASSERT_TRUE(QDir().mkpath(m_Reports + QStringLiteral("/stock")));
    WriteAll(m_Reports + QStringLiteral("/stock.xml"), (RunDeclaration + DataDocument(Colour + Title)).toUtf8());
    // This file holds a title but no colour, so the second case expects the stored 1 2 3 beside
    // the received "In sub".
    WriteAll(m_Reports + QStringLiteral("/stock/orders.xml"),
             DataDocument(QStringLiteral("<Title><string>In sub</string></Title>")).toUtf8());
    for (const auto& [dataFile, inSub, bound] :
         {std::tuple{"", false, "Hello 0 0 255\n"}, std::tuple{"orders", true, "In sub 1 2 3\n"}}) {
        ReportSetUp setUp;
        setUp.mode = TransferModeFile;
        setUp.dataFile = QString::fromLatin1(dataFile);
        setUp.inSub = inSub;
        SaveReport(setUp);
        QByteArray answer;
        EXPECT_EQ(Run(QByteArray(), &answer), 0) << dataFile;
        // In file mode nothing at all is written to the client, not even the three spaces of a
        // pipe run.
        EXPECT_EQ(answer, QByteArray()) << dataFile;
        EXPECT_EQ(Bound(), QString::fromLatin1(bound)) << dataFile;
    }
    EXPECT_FALSE(QFile::exists(LogFile()));
}

TEST_F(ReportRunTest, FailedRunsLogTheirTextAndEndWithCodeOne)
{
    const QString clientPrefix = QStringLiteral("Error occurred during reading data from client application using pipe. \n");
    const QString formatEvent = QStringLiteral("Incorrect data format. Please check report log file for details.");
    // Positions in the logged texts count characters of the input. In the tag mismatch case the
    // characters up to and including "</MvDat>" add up to 3+8+7+8+1+9+8+8 = 52, hence column 52.
    // Editing an input therefore means counting its column again.
    const struct
    {
        const char* what;
        ReportSetUp setUp;
        QString input;
        QString log;
        QString event;
        // What the client has received by the time of the failure. Pipe runs still give the three
        // spaces; in the last case the script's MvScript part was complete before the stray "<x>"
        // ended the document, so it had already been forwarded.
        QString answer;
    } cases[] = {
        {"data file missing", {TransferModeFile, false, "", "", false, false}, "",
         "Can't open file with data. File =" + m_Reports + "/stock.xml",
         "Error occurred during data transmission from file. Please check report log file for details.", ""},
        {"member element inside a member element", {TransferModePipe, false, "", "", false, false}, "<o><AppColor><MvQColor/></AppColor></o>",
         "Received start element - AppColor while expecting type of the object:\no. ", formatEvent, "   "},
        {"type element inside a type element", {}, DataDocument("<MvQColor/>"),
         "Received start element type - MvQColor while expecting member name of type MvData. ", formatEvent, "   "},
        {"tag mismatch", {}, "<o><MvData><Title><string>x</string></Title></MvDat></o>",
         clientPrefix
             + "fatal parsing error: Opening and ending tag mismatch. in line 1, column 52\n Last start element =string\n"
               " Last end element =Title\n Last value =x\n",
         "Error occurred during data transmission over pipe. Please check report log file for details.", "   "},
        {"value of another type than its parameter", {}, DataDocument("<AppColor><string>red</string></AppColor>"),
         "General problem:\n Incorrect types:\nparameter: AppColor has type: MvQColor\n but received value has type "
         "string.",
         "Incorrect types. Please check report log file for details.", "   "},
        {"object of another type than its parameter", {TransferModePipe, false, "", "", false, true},
         DataDocument(Title),
         "General problem:\n Incorrect member:\nparameter: Title has type: string  \nand is trying to put as a member "
         "to object of type: MvQColor",
         "Incorrect member. Please check report log file for details.", "   "},
        {"script part forwarded before the failure", {TransferModePipe, true,
                                                      "binmode STDIN; local $/; my $in = <STDIN>; print '<o><MvData><s><MvScript>"
                                                      "<a>1</a></MvScript></s></MvData><x>';", "", false, false},
         DataDocument(Title),
         "Error occurred during reading data from script engine using pipe. \nfatal parsing error: Premature end of "
         "document. in line 1, column 59\n Last start element =x\n Last end element =MvData\n Last value =1\n",
         "Error occurred during data transmission over pipe. Please check report log file for details.",
         RunDeclaration + "<o><MvScript><a>1</a></MvScript></o>"},
    };
    for (const auto& c : cases) {
        ForgetLogs();
        // A script file that already exists is run as it is, so a leftover one would be used in
        // place of the case's own ScriptBefore.
        QFile::remove(m_Reports + QStringLiteral("//stock.pl"));
        SaveReport(c.setUp);
        QByteArray answer;
        EXPECT_EQ(Run(c.input.toUtf8(), &answer), 1) << c.what;
        EXPECT_EQ(QString::fromUtf8(answer), c.answer) << c.what;
        EXPECT_EQ(LoggedMessage().toStdString(), c.log.toStdString()) << c.what;
        // Comparing with a list of one entry also fails when a run reports its error twice.
        EXPECT_EQ(LoggedEvents(), QStringList{c.event}) << c.what;
        // The read stops at the failure.
        EXPECT_FALSE(QFile::exists(BoundFile())) << c.what;
    }
}
