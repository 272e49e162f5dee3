// bin/mvview as a program: its data exchange with a starting program on
// standard input and output, and the runs that fail before a window shows.
#include "MvAddressSpaceLimit.h"
#include "MvPipedStandardStreams.h"
#include "MvTerminal.h"
#include "WindowTestSupport.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const QString kMvview = BuildPath(QStringLiteral("bin/mvview"));

const QString kClientCreation = QStringLiteral(
    "Error occurred during creation of pipe between client and mv... application. \n");

class ViewerProgram : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ASSERT_TRUE(WriteValueReport(Path("pipe.mvr"), TransferModePipe));
    }
    void TearDown() override
    {
        // Every viewer a test started ends here, by its pid.
        if (m_Viewer.state() != QProcess::NotRunning) {
            kill(pid_t(m_Viewer.processId()), SIGTERM);
            if (!m_Viewer.waitForFinished(10000)) {
                kill(pid_t(m_Viewer.processId()), SIGKILL);
                m_Viewer.waitForFinished(10000);
            }
        }
        WindowTest::TearDown();
    }

    // Starts the viewer on the report with the document on its standard input.
    void Start(const QStringList& arguments, const QByteArray& input)
    {
        m_Viewer.setProcessChannelMode(QProcess::SeparateChannels);
        m_Viewer.start(kMvview, arguments);
        ASSERT_TRUE(m_Viewer.waitForStarted(10000));
        m_Viewer.write(input);
        m_Viewer.closeWriteChannel();
    }
    // All that the viewer writes to its standard output, once it has ended
    // it (its descriptor then leads to /dev/null) or has ended itself.
    QByteArray Answer()
    {
        const QString out = QStringLiteral("/proc/%1/fd/1").arg(m_Viewer.processId());
        EXPECT_TRUE(MvWaitUntil(
            [&] {
                return m_Viewer.state() == QProcess::NotRunning
                       || QFileInfo(out).symLinkTarget() == QLatin1String("/dev/null");
            },
            60000));
        m_Viewer.waitForReadyRead(100);
        return m_Viewer.readAllStandardOutput();
    }

    QProcess m_Viewer;
};

}  // namespace

TEST_F(ViewerProgram, AnswersThreeSpacesAndNothingElseThenShowsItsWindow)
{
    Start({Path("pipe.mvr")}, ValueDocument(QStringLiteral("Pushed through the pipe")));
    EXPECT_EQ(Answer(), "   ");
    // The window is up with the report: the program goes on running, and
    // writes nothing more.
    QTest::qWait(1000);
    EXPECT_EQ(m_Viewer.state(), QProcess::Running);
    EXPECT_TRUE(m_Viewer.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(LogFile().isEmpty());
}

TEST_F(ViewerProgram, BrokenDocumentEndsTheRunWithItsRecord)
{
    Start({Path("pipe.mvr")}, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><Value>");
    ASSERT_TRUE(m_Viewer.waitForFinished(60000));
    EXPECT_EQ(m_Viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_Viewer.exitCode(), 1);
    // The starting program got its three spaces before anything was logged.
    EXPECT_EQ(m_Viewer.readAllStandardOutput(), "   ");
    const QString log = QString::fromUtf8(LogFile());
    EXPECT_TRUE(log.contains(QStringLiteral("During execution of report: ") + Path("pipe.mvr"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("using executable: ") + kMvview)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Error occurred during reading data from client application using pipe. \n")))
        << log.toStdString();
    EXPECT_TRUE(ReadFile(Path("events.log")).contains("Error occurred during data transmission over pipe."));
}

TEST_F(ViewerProgram, MemoryThatRunsOutFailsTheRunWithItsRecord)
{
    if (!MvAddressSpaceLimitWorks)
        GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
    // A value within the limit whose words take more than the 512 MiB the
    // viewer may map (it needs less than 200 MiB for itself).
    MvLimitAddressSpace(m_Viewer, rlim_t(512) << 20);
    Start({Path("pipe.mvr")}, MvWordsDocument("Value", 12 * 1000 * 1000));
    ASSERT_TRUE(m_Viewer.waitForFinished(120000));
    EXPECT_EQ(m_Viewer.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(m_Viewer.exitCode(), 1);
    const QString log = QString::fromUtf8(LogFile());
    EXPECT_TRUE(log.contains(QStringLiteral("During execution of report: ") + Path("pipe.mvr"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("using executable: ") + kMvview)) << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral(
        "Out of memory: the report needed more memory than the system gave it, and the run stopped.")))
        << log.toStdString();
    EXPECT_EQ(ReadFile(Path("events.log")),
              "Paginor error 0x40000002: Out of memory. Please check report log file for details.\n");
}

TEST_F(ViewerProgram, StartedFromATerminalOnAPipeReportEndsAtOnce)
{
    MvTerminal terminal;
    ASSERT_FALSE(terminal.Name().isEmpty());
    m_Viewer.setStandardInputFile(terminal.Name());
    m_Viewer.start(kMvview, {Path("pipe.mvr")});
    ASSERT_TRUE(m_Viewer.waitForFinished(60000)) << "the viewer waits for a document from the terminal";
    EXPECT_EQ(m_Viewer.exitCode(), 1);
    const QString log = QString::fromUtf8(LogFile());
    EXPECT_TRUE(log.contains(kClientCreation + QStringLiteral(
        "ERROR: API    = \nError during retrieving handles for the standard input and output\n.\n")))
        << log.toStdString();
    EXPECT_TRUE(ReadFile(Path("events.log")).contains("Error occurred during creation of the process."));
}

// The exchange in the window itself, on this process's own standard streams.
TEST_F(ViewerProgram, PipeReportShowsTheValuesItReceived)
{
    MvPipedStandardStreams streams(ValueDocument(QStringLiteral("Pushed through the pipe")));
    ASSERT_TRUE(streams.Ok());
    OpenWindow();
    const bool loaded = Open(Path("pipe.mvr"));
    const QByteArray answer = streams.Output();

    ASSERT_TRUE(loaded);
    EXPECT_EQ(answer, "   ");
    EXPECT_TRUE(CanvasText().contains(QStringLiteral("Pushed through the pipe"))) << CanvasText().toStdString();
    EXPECT_EQ(g_CurrentExeAttr.FromFile.value, int(TransferModePipe));
}

TEST_F(ViewerProgram, FarFlungBodyFailsTheLoadAsInTheReportExecutable)
{
    // A body text at the end of the coordinate range: some 10^5 empty pages.
    // A rectangle reaching there: some 10^5 pages that only continue it.
    MvReportBuilder far;
    far.Report().ExeAttr.FromFile.value = TransferModeNothing;
    far.AddText(2, QRect(QPoint(0, 0x7fffffff - 800), QPoint(15000, 0x7fffffff)), QStringLiteral("Far away"),
                MakeFont(QStringLiteral("Helvetica"), 12));
    ASSERT_TRUE(far.Save(Path("far.mvr")));
    MvReportBuilder tall;
    tall.Report().ExeAttr.FromFile.value = TransferModeNothing;
    tall.AddRect(2, QRect(QPoint(1000, 1000), QPoint(15000, 0x7fffffff)), Qt::gray);
    ASSERT_TRUE(tall.Save(Path("tall.mvr")));
    const struct
    {
        QString report;
        QString record;
    } cases[] = {
        {Path("far.mvr"), QStringLiteral("More than 100 pages in a row, from page 1 on, show no object of the body: "
                                         "its objects lie too far apart, and printing stopped.")},
        {Path("tall.mvr"), QStringLiteral("More than 1000 pages in a row, from page 2 on, only continue objects begun "
                                          "on an earlier page: an object reaches too far down, and printing stopped.")},
    };
    for (const auto& c : cases) {
        QFile::remove(Path("events.log"));
        QProcess viewer;
        viewer.start(kMvview, {c.report});
        ASSERT_TRUE(viewer.waitForFinished(60000));
        EXPECT_EQ(viewer.exitCode(), 1);
        const QString log = QString::fromUtf8(LogFile());
        EXPECT_TRUE(log.contains(QStringLiteral("During execution of report: ") + c.report)) << log.toStdString();
        EXPECT_TRUE(log.endsWith(c.record)) << log.toStdString();
        EXPECT_TRUE(
            ReadFile(Path("events.log")).contains("Too many empty pages. Please check report log file for details."));
    }
}
