// The installation: cmake --install lays this build out under a prefix that
// is not the build tree, and the installed programs run from there with no
// variable telling them where the registry or the build is.
#include "MvRegistryFile.h"
#include "MvReportProgramRun.h"
#include "MvWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

// Each test gets a fresh temporary directory, into which the fixture's SetUp runs the real cmake
// install. The tests then read the installed files or start installed programs as child processes.
// Environment strips the caller's settings, Run starts a program with that environment and waits
// for it, and Install is itself a Run of cmake. What a test checks comes back as a ProgramRun, as
// files under m_Dir such as a PDF, or as the event log there. Viewers can outlive the program that
// started them, so TearDown ends them before the directory is removed.
const QString BuildDir = QStringLiteral(PAGINOR_BUILD_DIR);
const QString ProductKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000");
// COM keeps the path of a server library in the unnamed value of InprocServer32, so the tests read
// this key with an empty value name.
const QString BridgeServerKey =
    QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\{AF5A4191-10BA-4016-9CD5-063C02E05CC2}\\InprocServer32");
// Relative and without a slash at either end, so that it can be joined to a prefix and to BuildDir
// alike when the two copies are compared.
const QString InvoiceFolder = QStringLiteral("examples/applications/invoice/reports");

struct ProgramRun
{
    // A program's own exit code lies between 0 and 255, so -1 cannot be mistaken for one.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// How a report file stores a string: UTF-16, big-endian.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes;
    // The high byte goes first: "A" (0x0041) becomes 00 41. A character beyond 0xFFFF is two
    // QChars and so gives four bytes. No length or end mark is added, so the result can be
    // searched for in the middle of a file.
    for (const QChar c : text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    return bytes;
}

// A value that cannot be read comes back as "(missing)", which keeps it apart from one that is
// there but empty and shows up plainly in a failed comparison.
QString RegistryValue(const QString& file, const QString& key, const QString& name)
{
    QString value;
    return MvRegistryFile::ReadString(file, key, name, value) ? value : QStringLiteral("(missing)");
}

class InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Prefix = m_Dir.filePath(QStringLiteral("opt/paginor"));
        // An ASSERT inside Install leaves just Install. This macro passes the failure on, so that
        // SetUp stops and the test body does not run on half an installation.
        ASSERT_NO_FATAL_FAILURE(Install(m_Prefix));
    }
    // TearDown runs even when SetUp failed. Processes are matched by the target of
    // /proc/<pid>/exe, which the kernel gives with links resolved, hence the canonical path for
    // comparison.
    void TearDown() override
    {
        // A viewer goes on showing its report after the exchange: every one
        // started from this test's installation ends here, by its pid.
        const QString viewer = QFileInfo(Installed(QStringLiteral("bin/mvview"))).canonicalFilePath();
        // The canonical path is empty when no mvview is installed. Going on would be dangerous:
        // the exe link of a process that may not be inspected also reads as empty, would equal it,
        // and that process would be sent the signal.
        if (viewer.isEmpty())
            return;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            // An ended process (a zombie too) no longer shows its program.
            const auto running = [&] {
                // A new QFileInfo for each call, so that the wait below sees the present state and
                // not a cached one.
                return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == viewer;
            };
            if (!running())
                continue;
            kill(pid_t(pid.toInt()), SIGTERM);
            // The wait lets the viewer go before m_Dir, which holds its program and files, is
            // deleted with the fixture.
            MvWaitUntil([&] { return !running(); }, 10000);
        }
    }

    // Joins names to the fixture's own prefix and does not check that the file exists. Tests that
    // install a second time elsewhere build those paths themselves.
    QString Installed(const QString& relative) const { return m_Prefix + QLatin1Char('/') + relative; }

    // What a shell outside both trees hands a program: no Paginor variable but
    // the event log in a file and a handshake name of the test's own (so
    // parallel tests do not meet), and no display.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // keys() returns a list of its own, so removing entries inside the loop does not disturb
        // it.
        for (const QString& name : env.keys()) {
            if (name.startsWith(QLatin1String("PAGINOR_")))
                env.remove(name);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PAGINOR_EVENTLOG_FILE"), m_Dir.filePath(QStringLiteral("events.log")));
        // The process id keeps apart test processes that run at the same time; programs started by
        // one test process share the name, as a client and its report program must.
        env.insert(QStringLiteral("PAGINOR_EVENT_NAME"),
                   QStringLiteral("paginor-install-test-%1").arg(QCoreApplication::applicationPid()));
        return env;
    }

    // Blocks until the program ends, so it does not suit one that stays open. Failures are
    // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    ProgramRun Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                   const QByteArray& input = QByteArray()) const
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_Dir.path());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(10000)) << program.toStdString();
        process.write(input);
        // Closing the channel gives the program its end of input. Without it, a program that reads
        // standard input to the end would wait until the timeout below.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    void Install(const QString& prefix, const QString& destDir = QString()) const
    {
        QProcessEnvironment env = Environment();
        // Environment keeps a DESTDIR set by the caller, and cmake would put it in front of the
        // prefix. It is taken out first, so that an install is staged just when destDir asks for
        // it.
        env.remove(QStringLiteral("DESTDIR"));
        if (!destDir.isEmpty())
            env.insert(QStringLiteral("DESTDIR"), destDir);
        const ProgramRun run = Run(QStringLiteral(PAGINOR_CMAKE_COMMAND),
                                   {QStringLiteral("--install"), BuildDir, QStringLiteral("--prefix"), prefix}, env);
        ASSERT_EQ(run.exitCode, 0) << (run.out + run.err).toStdString();
    }

    // A run from the installation leaves no error behind.
    void ExpectNoErrorLogged() const
    {
        // isEmpty is also true for a folder that does not exist; LaysOutTheBuildTreeUnderThePrefix
        // checks that this one does.
        EXPECT_TRUE(QDir(Installed(QStringLiteral("var/log/paginor"))).isEmpty());
        EXPECT_EQ(ReadAll(m_Dir.filePath(QStringLiteral("events.log"))), QByteArray());
    }

    // The report program goes on printing after it has answered the client.
    static bool PrintedText(const QString& pdf, const QString& text)
    {
        // pdftotext is run anew at each try, because the PDF may not be there yet at the first.
        // The argument "-" sends the text to standard output.
        return MvWaitUntil(
            [&] { return ToolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(text); }, 60000,
            200);
    }

    // Holds the installation, the event log and the printed PDFs, and deletes them with the
    // fixture.
    QTemporaryDir m_Dir;
    // Absolute and without a trailing slash; the expected registry values and paths add their own.
    QString m_Prefix;
};

}  // namespace

// Files copied unchanged are compared byte for byte with the build tree. The reports are checked
// here for presence alone, as the installed invoice carries paths of the prefix.
TEST_F(InstallTest, LaysOutTheBuildTreeUnderThePrefix)
{
    for (const char* program : {"mvexe", "mvregsvr", "pushdemo", "pushscriptdemo", "roundtripdemo"})
        EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("bin/") + QLatin1String(program))).isExecutable()) << program;
    // The window programs where this tree builds them.
    for (const char* program : {"mvview", "mvedit"}) {
        const QString name = QStringLiteral("bin/") + QLatin1String(program);
        // Comparing the two answers covers both kinds of tree: a program that was built must be
        // installed, and one that was not built must not appear.
        EXPECT_EQ(QFileInfo(Installed(name)).isExecutable(),
                  QFileInfo(BuildDir + QLatin1Char('/') + name).isExecutable())
            << program;
    }
    EXPECT_EQ(ReadAll(Installed(QStringLiteral("bin/picture.png"))),
              ReadAll(BuildDir + QStringLiteral("/bin/picture.png")));
    EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("lib/MvBridgeCom.so"))).isFile());
    const QFileInfo logDir(Installed(QStringLiteral("var/log/paginor")));
    EXPECT_TRUE(logDir.isDir() && logDir.isWritable());

    for (const char* file : {"invoice/reports/invoice.mvr", "invoice/reports/invoice.xml", "invoice/reports/logo.png",
                             "pushdemo/reports/pushdemo.mvr", "pushscriptdemo/reports/pushscriptdemo.mvr",
                             "roundtripdemo/reports/roundtripdemo.mvr"})
        EXPECT_TRUE(QFileInfo(Installed(QStringLiteral("examples/applications/") + QLatin1String(file))).isFile())
            << file;
    for (const char* script : {"pushscriptdemo/reports/pushscriptdemo.pl", "roundtripdemo/reports/roundtripdemo.pl"}) {
        const QString relative = QStringLiteral("examples/applications/") + QLatin1String(script);
        EXPECT_EQ(ReadAll(Installed(relative)), ReadAll(BuildDir + QLatin1Char('/') + relative)) << script;
    }
    EXPECT_EQ(ReadAll(Installed(InvoiceFolder + QStringLiteral("/invoice.xml"))),
              ReadAll(BuildDir + QLatin1Char('/') + InvoiceFolder + QStringLiteral("/invoice.xml")));

    // The registry names the prefix, and the bridge as it is installed.
    const QString registry = Installed(QStringLiteral("etc/paginor/registry.reg"));
    // installdir ends with a slash, while logfile, which names a folder, has none: for the prefix
    // /tmp/x/opt/paginor they are /tmp/x/opt/paginor/ and /tmp/x/opt/paginor/var/log/paginor.
    EXPECT_EQ(RegistryValue(registry, ProductKey, QStringLiteral("installdir")), m_Prefix + QLatin1Char('/'));
    EXPECT_EQ(RegistryValue(registry, ProductKey, QStringLiteral("logfile")), logDir.filePath());
    EXPECT_EQ(RegistryValue(registry, BridgeServerKey, QString()), Installed(QStringLiteral("lib/MvBridgeCom.so")));

    // Installing again over it gives the same registry, not a second registration.
    const QByteArray first = ReadAll(registry);
    ASSERT_NO_FATAL_FAILURE(Install(m_Prefix));
    EXPECT_EQ(ReadAll(registry), first);
}

TEST_F(InstallTest, NothingInTheInstalledTreeNamesTheBuildTree)
{
    const QByteArray build = BuildDir.toUtf8();
    // A path inside a report is not found by its UTF-8 bytes: "/b" is 2f 62 there but 00 2f 00 62
    // in the report. Both forms are searched for.
    const QByteArray build16 = Utf16(BuildDir);
    int files = 0;
    QDirIterator it(m_Prefix, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        const QByteArray bytes = ReadAll(path);
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // E of ELF is one.
        if (bytes.startsWith("\x7f" "ELF")) {
            // A program's debug information names its sources; what it loads must not come from there.
            const QString dynamic = ToolOutput(QStringLiteral("readelf"), {QStringLiteral("-d"), path});
            EXPECT_FALSE(dynamic.contains(BuildDir)) << path.toStdString() << "\n" << dynamic.toStdString();
            continue;
        }
        EXPECT_FALSE(bytes.contains(build)) << path.toStdString();
        EXPECT_FALSE(bytes.contains(build16)) << path.toStdString();
    }
    // A lower bound on the files visited; with an empty or wrong folder the loop would check
    // nothing and the test would pass.
    EXPECT_GE(files, 15);

    // The invoice names its picture where it is installed: in the image object
    // and in the resource that carries the picture.
    const QByteArray invoice = ReadAll(Installed(InvoiceFolder + QStringLiteral("/invoice.mvr")));
    // An exact count, so that the test fails if just one of the two places was given the installed
    // path.
    EXPECT_EQ(invoice.count(Utf16(Installed(InvoiceFolder + QStringLiteral("/logo.png")))), 2);
}

TEST_F(InstallTest, MvexePrintsTheInstalledInvoice)
{
    // The picture travels inside the report: the installed file is not needed.
    ASSERT_TRUE(QFile::remove(Installed(InvoiceFolder + QStringLiteral("/logo.png"))));
    const QString pdf = m_Dir.filePath(QStringLiteral("invoice.pdf"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), pdf);
    const ProgramRun run =
        Run(Installed(QStringLiteral("bin/mvexe")), {Installed(InvoiceFolder + QStringLiteral("/invoice.mvr"))}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    const QString text = ToolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The last article and the last paragraph are among the texts, so a print that stops early
    // fails. The colon in "Article 1:" keeps it from matching Article 10 to 19.
    for (const char* expected : {"Paginor example invoice", "Ada Lovelace Engines Ltd.", "Items of this order",
                                 "Article 1: brass gear wheel", "Article 40: brass gear wheel", "50.50 EUR",
                                 "Paragraph 60 of the order notes", "Thank you for your order.", "Page 2"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // The invoice's picture, 400 x 300 pixels, on its first page.
    const QStringList images = ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(images.size(), 3) << images.join(QLatin1Char('\n')).toStdString();
    const QStringList picture = images[2].simplified().split(QLatin1Char(' '));
    ASSERT_GE(picture.size(), 5);
    EXPECT_EQ(picture[0], QStringLiteral("1"));
    EXPECT_EQ(picture[3], QStringLiteral("400"));
    EXPECT_EQ(picture[4], QStringLiteral("300"));
    ExpectNoErrorLogged();
}

// The client is run with its defaults where a viewer is installed, and otherwise with mvexe and
// the report named on its command line.
TEST_F(InstallTest, ExampleClientRunsTheInstalledReport)
{
    const QString report = Installed(QStringLiteral("examples/applications/pushscriptdemo/reports/pushscriptdemo.mvr"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), m_Dir.filePath(QStringLiteral("pushscriptdemo.pdf")));
    if (QFileInfo(Installed(QStringLiteral("bin/mvview"))).isExecutable()) {
        // With no arguments the client takes the installation's viewer and example report.
        const ProgramRun run = Run(Installed(QStringLiteral("bin/pushscriptdemo")), {}, env);
        // The three spaces at the end are the report program's answer, passed on by the client
        // after its own text. The viewer started here stays open and is ended in TearDown.
        EXPECT_EQ(run.out, QByteArray("\nUsage:\nParameters:\n1. Mvview or mvexe with path\n"
                                      "2. PushDemo.mvr example with path\n"
                                      "\nNow we will use default parameters for this example:\n"
                                      "mvview.exe as a report engine\n"
                                      "PushScriptDemo.mvr as a report template\n   "));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    } else {
        const ProgramRun run =
            Run(Installed(QStringLiteral("bin/pushscriptdemo")), {Installed(QStringLiteral("bin/mvexe")), report}, env);
        EXPECT_EQ(run.out, QByteArray("   "));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The client's exit does not mean that the PDF is complete, so the text is waited for.
        EXPECT_TRUE(PrintedText(m_Dir.filePath(QStringLiteral("pushscriptdemo.pdf")),
                                QStringLiteral("Colour chosen by the application")));
    }
    ExpectNoErrorLogged();
}

TEST_F(InstallTest, ViewerAnswersThroughThePipe)
{
    const QString mvview = Installed(QStringLiteral("bin/mvview"));
    if (!QFileInfo(mvview).isExecutable())
        GTEST_SKIP() << "this tree builds no mvview";
    // Not started through Run, which would wait for the viewer to end. The QProcess kills a viewer
    // that still runs when it goes out of scope.
    QProcess viewer;
    viewer.setProcessEnvironment(Environment());
    viewer.setWorkingDirectory(m_Dir.path());
    viewer.start(mvview, {Installed(QStringLiteral("examples/applications/pushdemo/reports/pushdemo.mvr"))});
    ASSERT_TRUE(viewer.waitForStarted(10000));
    viewer.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                 "<o><MvData><text><string>From the installed viewer</string></text></MvData></o>");
    viewer.closeWriteChannel();
    // Its answer is all of its standard output: after it the viewer points
    // the descriptor at /dev/null and shows its window.
    const QString out = QStringLiteral("/proc/%1/fd/1").arg(viewer.processId());
    // A viewer that has ended also stops the wait, so that a crash is reported by the checks below
    // instead of after the full minute.
    EXPECT_TRUE(MvWaitUntil(
        [&] {
            return viewer.state() == QProcess::NotRunning
                   || QFileInfo(out).symLinkTarget() == QLatin1String("/dev/null");
        },
        60000));
    // readAllStandardOutput returns what QProcess has already taken from the pipe; this call gives
    // it the chance to fetch the answer.
    viewer.waitForReadyRead(100);
    EXPECT_EQ(viewer.readAllStandardOutput(), QByteArray("   "));
    EXPECT_EQ(viewer.state(), QProcess::Running) << viewer.readAllStandardError().toStdString();
    ExpectNoErrorLogged();
}

namespace {

const QString ReportType = QStringLiteral("application/x-paginor-report");

// The window programs this tree builds, each with its menu entry.
QStringList WindowPrograms()
{
    QStringList programs;
    // The order matters: the designer comes first, and the desktop test expects the first program
    // of the list to be the default for reports.
    for (const char* program : {"mvedit", "mvview"})
        if (QFileInfo(BuildDir + QStringLiteral("/bin/") + QLatin1String(program)).isExecutable())
            programs << QLatin1String(program);
    return programs;
}

// The lines of a menu entry.
QStringList EntryLines(const QString& file)
{
    // Callers look for whole lines in the list, so an entry with anything before or after the
    // expected text does not match.
    return QString::fromUtf8(ReadAll(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Installed into a user's own prefix, the programs are in the desktop's menu
// with their icon, and reports are known by their name and by their content
// and open in the designer; the viewer is offered beside it.
TEST_F(InstallTest, DesktopFindsTheProgramsTheReportTypeAndTheIcon)
{
    // The names of all absent tools are gathered before skipping, so that one run tells everything
    // there is to install.
    QStringList missing;
    for (const char* tool : {"desktop-file-validate", "update-mime-database", "update-desktop-database", "xdg-mime", "gio"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    if (!missing.isEmpty())
        GTEST_SKIP() << "missing " << missing.join(QStringLiteral(", ")).toStdString()
                     << " (scripts/setup installs desktop-file-utils, shared-mime-info, xdg-utils, libglib2.0-bin)";

    // The user's home is the test's, and so are the desktop's folders.
    const QString home = m_Dir.filePath(QStringLiteral("home"));
    const QString local = home + QStringLiteral("/.local");
    // With ~/.local as the prefix, the share folder of the installation is the user's own XDG data
    // folder, where desktops look without further setup.
    ASSERT_NO_FATAL_FAILURE(Install(local));
    const QString share = local + QStringLiteral("/share");
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), share);
    // The system's folders stay in the search path for the general MIME database, which the
    // installed report type adds to.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    // This folder is never created, so defaults set for the whole system cannot decide which
    // program opens a report.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_Dir.filePath(QStringLiteral("xdg")));
    // Asked as on GNOME, xdg-mime reads the shared MIME database through gio.
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.remove(QStringLiteral("XDG_MENU_PREFIX"));

    const QStringList programs = WindowPrograms();
    for (const QString& program : programs) {
        SCOPED_TRACE(program.toStdString());
        const QString entry = share + QStringLiteral("/applications/paginor-%1.desktop").arg(program);
        const ProgramRun valid = Run(QStringLiteral("desktop-file-validate"), {entry}, env);
        EXPECT_EQ(valid.exitCode, 0) << (valid.out + valid.err).toStdString();
        // The validator may print warnings and still exit with 0, so its output must be empty too.
        EXPECT_EQ(valid.out + valid.err, QByteArray());
        const QStringList lines = EntryLines(entry);
        // arg replaces just the numbered markers; %f stays in the text, as the desktop's own
        // placeholder for the file to open.
        EXPECT_TRUE(lines.contains(QStringLiteral("Exec=%1/bin/%2 %f").arg(local, program))) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("GenericName=Report %1")
                                       .arg(program == QLatin1String("mvedit") ? QStringLiteral("Designer")
                                                                               : QStringLiteral("Viewer"))));
        EXPECT_TRUE(lines.contains(QStringLiteral("Icon=paginor")));
        EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=%1;").arg(ReportType)));
    }
    // The icon the entries name, in the theme every desktop falls back to.
    for (int size : {48, 256})
        EXPECT_EQ(QImage(share + QStringLiteral("/icons/hicolor/%1x%1/apps/paginor.png").arg(size)).size(), QSize(size, size));
    EXPECT_TRUE(ReadAll(share + QStringLiteral("/icons/hicolor/scalable/apps/paginor.svg")).contains("<svg"));

    // The installed files take effect once these two tools have built their databases from them,
    // so both must succeed before the first query.
    ASSERT_EQ(Run(QStringLiteral("update-mime-database"), {share + QStringLiteral("/mime")}, env).exitCode, 0);
    ASSERT_EQ(Run(QStringLiteral("update-desktop-database"), {share + QStringLiteral("/applications")}, env).exitCode, 0);
    // Answers are trimmed of their line end and returned as std::string, which gtest prints
    // readably in a failure.
    const auto query = [&](const QStringList& arguments) {
        const ProgramRun run = Run(QStringLiteral("xdg-mime"), QStringList{QStringLiteral("query")} + arguments, env);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QString::fromUtf8(run.out).trimmed().toStdString();
    };
    // By its name, and without one by its first four bytes.
    const QString report = Installed(InvoiceFolder + QStringLiteral("/invoice.mvr"));
    const QString unnamed = m_Dir.filePath(QStringLiteral("invoice"));
    // The copy has no extension, so its type can be found from its content alone.
    ASSERT_TRUE(QFile::copy(report, unnamed));
    const QString other = m_Dir.filePath(QStringLiteral("notes"));
    QFile notes(other);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Some notes, no report.\n");
    // Closing writes the buffered text out; until then xdg-mime could find an empty file.
    notes.close();
    EXPECT_EQ(query({QStringLiteral("filetype"), report}), ReportType.toStdString());
    EXPECT_EQ(query({QStringLiteral("filetype"), unnamed}), ReportType.toStdString());
    EXPECT_NE(query({QStringLiteral("filetype"), other}), ReportType.toStdString());
    // Without a window program there is no menu entry, and so neither a default nor a cache line
    // to look for.
    if (programs.isEmpty())
        return;
    EXPECT_EQ(query({QStringLiteral("default"), ReportType}),
              QStringLiteral("paginor-%1.desktop").arg(programs.front()).toStdString());
    // Every window program is offered for reports.
    const QString cache = QString::fromUtf8(ReadAll(share + QStringLiteral("/applications/mimeinfo.cache")));
    for (const QString& program : programs)
        EXPECT_TRUE(cache.contains(QStringLiteral("paginor-%1.desktop").arg(program))) << cache.toStdString();
}

// A prefix with blanks and quotes is one argument of the entries' Exec keys.
TEST_F(InstallTest, MenuEntriesQuoteAPrefixWithBlanks)
{
    if (WindowPrograms().isEmpty())
        GTEST_SKIP() << "this tree builds no window program";
    const QString prefix = m_Dir.filePath(QStringLiteral("Paginor's \"own\" programs"));
    ASSERT_NO_FATAL_FAILURE(Install(prefix));
    for (const QString& program : WindowPrograms()) {
        const QString entry = prefix + QStringLiteral("/share/applications/paginor-%1.desktop").arg(program);
        QString quoted = prefix;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\\\""));
        EXPECT_TRUE(EntryLines(entry).contains(QStringLiteral("Exec=\"%1/bin/%2\" %f").arg(quoted, program)))
            << EntryLines(entry).join('\n').toStdString();
        if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            EXPECT_EQ(Run(QStringLiteral("desktop-file-validate"), {entry}, Environment()).exitCode, 0);
    }
}

TEST_F(InstallTest, StagedInstallNamesTheFinalPrefix)
{
    const QString stage = m_Dir.filePath(QStringLiteral("stage"));
    // Nothing may create this folder before the rename below, which needs the name to be free.
    const QString target = m_Dir.filePath(QStringLiteral("target"));
    ASSERT_NO_FATAL_FAILURE(Install(target, stage));
    // DESTDIR is put in front of the absolute prefix, so plain joining gives the place:
    // /tmp/x/stage and /tmp/x/target make /tmp/x/stage/tmp/x/target.
    const QString staged = stage + target;
    const QString registry = staged + QStringLiteral("/etc/paginor/registry.reg");
    EXPECT_EQ(RegistryValue(registry, ProductKey, QStringLiteral("installdir")), target + QLatin1Char('/'));
    EXPECT_EQ(RegistryValue(registry, ProductKey, QStringLiteral("logfile")),
              target + QStringLiteral("/var/log/paginor"));
    EXPECT_EQ(RegistryValue(registry, BridgeServerKey, QString()), target + QStringLiteral("/lib/MvBridgeCom.so"));
    // The staging folder is temporary, so a path through it would lead nowhere after the move. The
    // invoice gets the same check below, in UTF-16.
    EXPECT_FALSE(ReadAll(registry).contains(stage.toUtf8()));
    const QByteArray invoice = ReadAll(staged + QLatin1Char('/') + InvoiceFolder + QStringLiteral("/invoice.mvr"));
    EXPECT_EQ(invoice.count(Utf16(target + QLatin1Char('/') + InvoiceFolder + QStringLiteral("/logo.png"))), 2);
    EXPECT_FALSE(invoice.contains(Utf16(stage)));
    for (const QString& program : WindowPrograms())
        EXPECT_TRUE(EntryLines(staged + QStringLiteral("/share/applications/paginor-%1.desktop").arg(program))
                        .contains(QStringLiteral("Exec=%1/bin/%2 %f").arg(target, program)))
            << program.toStdString();

    // Moved to its place, the staged tree runs.
    ASSERT_TRUE(QDir().rename(staged, target));
    const QString pdf = m_Dir.filePath(QStringLiteral("staged.pdf"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), pdf);
    // Both the report program and the report are named from the final place, so the run depends on
    // the moved tree and not on the fixture's own installation.
    const ProgramRun run = Run(target + QStringLiteral("/bin/pushdemo"),
                               {target + QStringLiteral("/bin/mvexe"),
                                target + QStringLiteral("/examples/applications/pushdemo/reports/pushdemo.mvr")},
                               env);
    EXPECT_EQ(run.out, QByteArray("   "));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(PrintedText(pdf, QStringLiteral("Push demo: a long text from the application")));
}
