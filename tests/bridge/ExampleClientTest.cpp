#include "BridgeTestSupport.h"
#include "MvReportProgramRun.h"
#include "MvScreenshots.h"

#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

#include <memory>
#include <sys/prctl.h>
#include <vector>

namespace {

// Compared byte for byte with the client's output, so the spelling here has to be the client's
// own.
const QByteArray ErrorLine = "Error ocured. Please check event viewer\n";
// roundtripdemo prints this ahead of a successful answer. When a run fails, the tests expect
// ErrorLine alone, without it.
const QByteArray RoundTripLine = "Retrieving from script engine:\n";

// The text is the same for the three clients up to the last line, which the caller passes in with
// its own line end.
QByteArray Usage(const QByteArray& defaultsLine)
{
    return "\nUsage:\nParameters:\n1. Mvview or mvexe with path\n2. PushDemo.mvr example with path\n"
           "\nNow we will use default parameters for this example:\n"
           "mvview.exe as a report engine\n"
        + defaultsLine;
}

// Turns the escaped text inside the echo back into the document that the client sent.
QByteArray Unescape(QByteArray text)
{
    text.replace("&lt;", "<");
    text.replace("&gt;", ">");
    text.replace("&quot;", "\"");
    text.replace("&apos;", "'");
    // Has to come last: "&amp;lt;" stands for the text "&lt;", and replacing the ampersand first
    // would turn it into "<".
    text.replace("&amp;", "&");
    return text;
}

QString Client(const char* name)
{
    return BuildPath(QStringLiteral("bin/") + QLatin1String(name));
}

class ExampleClientTest : public BridgeFixture
{
protected:
    // What the client sent, as the echoing child side of the channel saw it.
    QByteArray SentPayload(const char* client, QByteArray prefix)
    {
        // The client takes the report program and its argument from its two parameters, so the
        // channel child becomes the program that the bridge starts.
        const MvRunResult run = Run(Client(client), {ChannelChild(), QStringLiteral("echo")});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(run.exitCode, 0) << client;
        // This declaration belongs to the child's answer and is plain text. The client's own
        // declaration follows inside the echo, escaped like the rest of what it sent.
        const QByteArray head = prefix + Declaration.toUtf8() + "<echo>";
        EXPECT_TRUE(run.output.startsWith(head)) << client;
        EXPECT_TRUE(run.output.endsWith("</echo>")) << client;
        // 7 is the length of "</echo>": what is left between the head and that end tag is the
        // escaped payload.
        QByteArray sent = Unescape(run.output.mid(head.size(), run.output.size() - head.size() - 7));
        EXPECT_TRUE(sent.startsWith(Declaration.toUtf8())) << client;
        return sent.mid(Declaration.toUtf8().size());
    }
};

} // namespace

// The payloads are compared without their XML declaration, which SentPayload checks and cuts off.
TEST_F(ExampleClientTest, EachBuildSendsItsPayload)
{
    EXPECT_EQ(SentPayload("pushscriptdemo", ""),
              QByteArray("<o><MvData><AppColor><MvQColor><b><int>255</int></b><g><int>0</int></g><r><int>0</int></r>"
                         "</MvQColor></AppColor></MvData></o>"));
    // The blank at the start of the application's text is part of the payload and has to survive
    // the way through the channel.
    EXPECT_EQ(SentPayload("roundtripdemo", RoundTripLine),
              QByteArray("<o><MvData><AppTxt><string> something form application</string></AppTxt><o><MvScript><o>"
                         "<string>Hello from application!</string></o></MvScript></o></MvData></o>"));

    // pushdemo: one paragraph of 305 plain characters, 100 times.
    const QByteArray head = "<o><MvData><text><string>";
    const QByteArray tail = "</string></text></MvData></o>";
    const QByteArray sent = SentPayload("pushdemo", "");
    // Both ends are asserted, since the cut below takes their sizes off without looking at the
    // bytes again.
    ASSERT_TRUE(sent.startsWith(head));
    ASSERT_TRUE(sent.endsWith(tail));
    const QByteArray text = sent.mid(head.size(), sent.size() - head.size() - tail.size());
    // 305 characters 100 times make 30500.
    ASSERT_EQ(text.size(), 30500);
    // Compares the text with its own first paragraph repeated, so the wording of the paragraph is
    // not fixed here, only its length and its repetition.
    EXPECT_EQ(text, text.left(305).repeated(100));
    // The text is already unescaped, so a character that had been sent as an entity would show up
    // here as itself.
    for (const char markup : {'<', '>', '&', '"', '\'', '\n'})
        EXPECT_FALSE(text.contains(markup)) << markup;
}

TEST_F(ExampleClientTest, DefaultsComeFromTheInstallationDirectory)
{
    // Anything but two arguments prints the usage and runs the installed
    // viewer with the example report.
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QFile::link(StandIn(), m_Dir.filePath(QStringLiteral("bin/mvview"))));
    // Covers no argument, one and three: too few as well as too many lead to the defaults.
    const struct
    {
        const char* client;
        QStringList arguments;
        QByteArray defaultsLine;
        QByteArray prefix;
    } cases[] = {
        {"pushscriptdemo", {}, "PushScriptDemo.mvr as a report template\n", ""},
        {"pushdemo", {QStringLiteral("only-one")}, "PushDemo.mvr as a report template\n", ""},
        {"roundtripdemo", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         "PushDemo.mvr as a report template\n", RoundTripLine},
    };
    for (const auto& c : cases) {
        const MvRunResult run = Run(Client(c.client), c.arguments);
        const QByteArray report = m_Dir.filePath(QStringLiteral("examples/applications/%1/reports/%1.mvr")
                                                     .arg(QLatin1String(c.client)))
                                      .toUtf8();
        EXPECT_EQ(run.output, Usage(c.defaultsLine) + c.prefix + Declaration.toUtf8() + "<arg>" + report + "</arg>")
            << c.client;
        EXPECT_EQ(run.exitCode, 0) << c.client;
    }
}

TEST_F(ExampleClientTest, DefaultsRunTheExamplesInTheInstalledViewer)
{
    // As a user runs them: no arguments, so the installation's viewer and
    // example reports; the build tree is the installation.
    const QString mvview = BuildPath(QStringLiteral("bin/mvview"));
    if (!QFileInfo(mvview).isExecutable())
        GTEST_SKIP() << "bin/mvview is not built";
    // BuildPath of a null string is still the build directory with its slash, not null, so
    // installdir is written. Opening the file for writing empties it, and the bridge has to be
    // registered anew.
    WriteRegistry(BuildPath(QString()));
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {Module()}).exitCode, 0);
    // The viewers outlive their clients; adopted here, they end by their ids.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PAGINOR_EVENTLOG_FILE"), m_Dir.filePath(QStringLiteral("events.log")));
    const struct
    {
        const char* client;
        QByteArray defaultsLine;
        QByteArray expected;
    } cases[] = {
        {"pushscriptdemo", "PushScriptDemo.mvr as a report template\n", "   "},
        {"pushdemo", "PushDemo.mvr as a report template\n", "   "},
        {"roundtripdemo", "PushDemo.mvr as a report template\n",
         RoundTripLine + Declaration.toUtf8()
             + "<o><MvScript><o><string>Hello from script! The application said: "
               "Hello from application!</string></o></MvScript></o>"},
    };
    for (const auto& c : cases) {
        const MvRunResult run = Run(Client(c.client), {}, environment);
        // Run has waited for the client's end, so by now its viewer has been handed over to this
        // process.
        const std::vector<pid_t> viewers = ChildrenRunning(mvview);
        // The viewers are ended before the next client starts; one left over would be counted
        // again in the next round.
        for (const pid_t pid : viewers)
            EXPECT_TRUE(EndChild(pid)) << c.client << " " << pid;
        EXPECT_EQ(run.output, Usage(c.defaultsLine) + c.expected) << c.client;
        EXPECT_EQ(run.exitCode, 0) << c.client;
        EXPECT_EQ(viewers.size(), 1u) << c.client;
    }
    // The setting holds for the whole test process, so it is taken back for the tests that follow.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    // The registry's logfile value names this folder; no file in it means that none of the runs
    // logged a failure.
    EXPECT_FALSE(QFile::exists(m_Dir.filePath(QStringLiteral("log/logfile.txt"))));
}

// The sleep program knows nothing of the ready event, so the client can only give up waiting for
// it.
TEST_F(ExampleClientTest, ReportProgramThatNeverSignals)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    const MvRunResult run = Run(Client("pushdemo"), {sleep, QStringLiteral("8")});
    EXPECT_EQ(run.output, ErrorLine);
    EXPECT_EQ(run.exitCode, 1);
    // An immediate failure gives the same output and exit code, as with an unregistered bridge;
    // the time is what shows that the client really waited.
    EXPECT_GE(run.elapsedMs, 4500);
}

TEST_F(ExampleClientTest, UnregisteredBridgeFailsWithoutACrash)
{
    // Takes back the registration that SetUp made for the same module.
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {QStringLiteral("-u"), Module()}).exitCode, 0);
    for (const char* client : {"pushscriptdemo", "pushdemo", "roundtripdemo"}) {
        const MvRunResult run = Run(Client(client), {ChannelChild(), QStringLiteral("echo")});
        EXPECT_EQ(run.output, ErrorLine) << client;
        // Run turns a crash into -1, so a 1 also proves that the client ended normally.
        EXPECT_EQ(run.exitCode, 1) << client;
    }
}

TEST_F(ExampleClientTest, ExampleReportsRunInTheReportExecutable)
{
    const QString mvexe = BuildPath(QStringLiteral("bin/mvexe"));
    if (!QFileInfo(mvexe).isExecutable())
        GTEST_SKIP() << "build/bin/mvexe does not exist yet";
    const QString examples = BuildPath(QStringLiteral("examples/applications/%1/reports/%1.mvr"));
    const struct
    {
        const char* client;
        QByteArray expected;
    } cases[] = {
        {"pushscriptdemo", "   "},
        {"pushdemo", "   "},
        {"roundtripdemo", RoundTripLine + Declaration.toUtf8()
                              + "<o><MvScript><o><string>Hello from script! The application said: "
                                "Hello from application!</string></o></MvScript></o>"},
    };
    for (const auto& c : cases) {
        const QString report = examples.arg(QLatin1String(c.client));
        // The skip leaves the whole test, not just this case, and comes before the registry is
        // touched.
        if (!QFileInfo::exists(report))
            GTEST_SKIP() << "the example report " << report.toStdString() << " does not exist yet";
    }
    WriteRegistry(BuildPath(QString()));
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {Module()}).exitCode, 0);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PAGINOR_EVENTLOG_FILE"), m_Dir.filePath(QStringLiteral("events.log")));
    for (const auto& c : cases) {
        // Replaces the value of the previous round, so that each client's report prints to a file
        // of its own.
        environment.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"),
                           m_Dir.filePath(QLatin1String(c.client) + QStringLiteral(".pdf")));
        // With exactly two arguments the client prints no usage, so the output is the answer
        // alone.
        const MvRunResult run = Run(Client(c.client), {mvexe, examples.arg(QLatin1String(c.client))}, environment);
        EXPECT_EQ(run.output, c.expected) << c.client;
        EXPECT_EQ(run.exitCode, 0) << c.client;
    }
}

// pushscriptdemo sends blue: the box of its report is printed blue, border
// and fill, where the report alone has it red.
TEST_F(ExampleClientTest, PushScriptDemosBoxShowsTheColourItSends)
{
    const QString mvexe = BuildPath(QStringLiteral("bin/mvexe"));
    const QString report = BuildPath(QStringLiteral("examples/applications/pushscriptdemo/reports/pushscriptdemo.mvr"));
    if (!QFileInfo(mvexe).isExecutable() || !QFileInfo::exists(report))
        GTEST_SKIP() << "mvexe or the example report is not built";
    WriteRegistry(BuildPath(QString()));
    ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {Module()}).exitCode, 0);
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PAGINOR_EVENTLOG_FILE"), m_Dir.filePath(QStringLiteral("events.log")));
    const QString pdf = m_Dir.filePath(QStringLiteral("pushscriptdemo.pdf"));
    environment.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), pdf);
    const MvRunResult run = Run(Client("pushscriptdemo"), {mvexe, report}, environment);
    ASSERT_EQ(run.exitCode, 0);
    // mvexe goes on printing after its answer.
    QElapsedTimer timer;
    timer.start();
    // Bounded, so that a report that never prints fails at the steps below instead of hanging the
    // test.
    while (!QFileInfo::exists(pdf) && timer.elapsed() < 60000)
        QThread::msleep(20);
    const QString base = m_Dir.filePath(QStringLiteral("page"));
    // Renders the first page at 36 dots per inch. With -singlefile the name gets no page number,
    // so the image is page.png.
    ASSERT_EQ(ToolOutput("pdftoppm", {"-r", "36", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, base}), QString());
    const QImage page(base + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page.save(ScreenshotPath(QStringLiteral("pushscriptdemo-printed.png"))));
    int blue = 0;
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            // Each comparison adds 0 or 1. Only nearly pure colours count: (0, 0, 255) is blue,
            // while a pale edge pixel such as (128, 128, 255) is neither.
            blue += qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) > 215;
            red += qRed(pixel) > 215 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
        }
    }
    // The box, 30 mm high across the body, is a filled blue area.
    EXPECT_GT(blue, page.width() * 30 * 36 / 254 / 2);
    // A single red pixel would mean that part of the box kept the report's own colour.
    EXPECT_EQ(red, 0);
}

// A run whose script interpreter fails: mvexe logs it and ends with 1, and
// the client reports the failure instead of the answer.
TEST_F(ExampleClientTest, FailingRunInTheReportExecutableEndsTheClientWithOne)
{
    const QString mvexe = BuildPath(QStringLiteral("bin/mvexe"));
    if (!QFileInfo(mvexe).isExecutable())
        GTEST_SKIP() << "build/bin/mvexe does not exist yet";
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PAGINOR_EVENTLOG_FILE"), m_Dir.filePath(QStringLiteral("events.log")));
    environment.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), m_Dir.filePath(QStringLiteral("out.pdf")));
    // Runs on across both clients, as they share one log file: roundtripdemo's rounds expect 1, 2
    // and 3, pushscriptdemo's 4, 5 and 6.
    int records = 0;
    for (const char* client : {"roundtripdemo", "pushscriptdemo"}) {
        for (int round = 0; round < 3; ++round) {
            const MvRunResult run =
                Run(Client(client), {mvexe, ReportWithFailingScript(QLatin1String(client))}, environment);
            EXPECT_EQ(run.output, ErrorLine) << client;
            EXPECT_EQ(run.exitCode, 1) << client;
            // Read as soon as the client has ended, so mvexe must have written its record by then,
            // and exactly one for each run.
            EXPECT_EQ(LogRecords(), ++records) << client;
        }
    }
    EXPECT_FALSE(QFile::exists(m_Dir.filePath(QStringLiteral("out.pdf"))));
}

// Many clients started at once: every pair has its own ready event, so
// every run arrives, each at the client that started it (the stand-in
// answers with its argument), and with the real report executable every
// client gets its answer and every run prints.
TEST_F(ExampleClientTest, EveryRunArrivesWithManyClientsAtOnce)
{
    const QString mvexe = BuildPath(QStringLiteral("bin/mvexe"));
    const QString roundtrip = BuildPath(QStringLiteral("examples/applications/roundtripdemo/reports/roundtripdemo.mvr"));
    const bool realRuns = QFileInfo(mvexe).isExecutable() && QFileInfo::exists(roundtrip);
    if (realRuns) {
        WriteRegistry(BuildPath(QString()));
        ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {Module()}).exitCode, 0);
    }
    const struct
    {
        const char* what;
        bool real;
        int count;
    } cases[] = {{"stand-in", false, 20}, {"stand-in", false, 50}, {"mvexe", true, 20}};
    for (const auto& c : cases) {
        if (c.real && !realRuns)
            continue;
        const auto pdf = [&](int i) { return m_Dir.filePath(QStringLiteral("run-%1-of-%2.pdf").arg(i).arg(c.count)); };
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> clients;
        // Starts all the clients before waiting for any, so that their runs overlap.
        for (int i = 0; i < c.count; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Starts from the system environment because the process gets this set instead of the
            // inherited one; PAGINOR_REGISTRY from SetUp has to be in it.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PAGINOR_EVENTLOG_FILE"), m_Dir.filePath(QStringLiteral("events.log")));
            environment.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), pdf(i));
            process->setProcessEnvironment(environment);
            if (c.real)
                process->start(Client("roundtripdemo"), {mvexe, roundtrip});
            else
                process->start(Client("pushdemo"), {StandIn(), QStringLiteral("run %1 of %2").arg(i).arg(c.count)});
            clients.push_back(std::move(process));
        }
        int arrived = 0;
        for (int i = 0; i < c.count; ++i) {
            QProcess& process = *clients[std::size_t(i)];
            // Waiting in the order of starting is enough: a client that ended earlier keeps its
            // output until it is read.
            ASSERT_TRUE(process.waitForFinished(120000)) << c.what << " " << i << " of " << c.count;
            const QByteArray expected =
                c.real ? RoundTripLine + Declaration.toUtf8()
                             + "<o><MvScript><o><string>Hello from script! The application said: "
                               "Hello from application!</string></o></MvScript></o>"
                       : Declaration.toUtf8() + "<arg>" + QStringLiteral("run %1 of %2").arg(i).arg(c.count).toUtf8()
                             + "</arg>";
            const QByteArray output = process.readAllStandardOutput();
            EXPECT_EQ(output, expected) << c.what << " " << i << " of " << c.count;
            EXPECT_EQ(process.exitCode(), 0) << c.what << " " << i << " of " << c.count;
            // Counts a run only if both its output and its exit code are right, so the total below
            // sums up the case.
            arrived += output == expected && process.exitCode() == 0;
        }
        EXPECT_EQ(arrived, c.count) << c.what;
        if (c.real) {
            // mvexe goes on printing after its answer.
            for (int i = 0; i < c.count; ++i) {
                // A new timer for each file: one slow print does not use up the time of the next.
                QElapsedTimer timer;
                timer.start();
                while (!QFileInfo::exists(pdf(i)) && timer.elapsed() < 60000)
                    QThread::msleep(20);
                EXPECT_TRUE(QFileInfo::exists(pdf(i))) << i;
            }
        }
    }
    EXPECT_FALSE(QFile::exists(m_Dir.filePath(QStringLiteral("log/logfile.txt"))));
}
