/*
 * Brings up an Xvfb process, learns its display number from its stdout and runs client tools
 * against that display. Start() goes through fixed stages: output directory, runtime directory,
 * process, display number, first answer from a client. Each stage needs the one before it, and a
 * failure once the process has been created goes through Stop(), so no half-started server
 * remains. Environment() carries the display and runtime directory to every client, including
 * those that Run() starts for Start() itself and for Screenshot(). Failures are recorded through
 * Fail() in m_Error.
 */
#include "MvXServer.h"

#include "MvWait.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Our own grabber: a Qt program on the xcb platform, so what it saves is what
// Qt reads back from the server.
QString GrabTool() { return QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/support_screengrab"); }

QString LastLines(const QString& path, int count = 15)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join('\n');
}

}  // namespace

MvXServer::MvXServer() = default;

MvXServer::~MvXServer() { Stop(); }

QString MvXServer::Missing()
{
    for (const char* tool : {"Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QString("%1 is not on PATH, so there is no X server to test on; scripts/setup "
                           "installs it (Debian packages xvfb, xdotool, x11-utils)")
                .arg(tool);
    return QString();
}

// The name is taken from the running test at each call, so a path asked for outside a test falls
// into a shared directory.
QString MvXServer::OutputDir()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QString("%1.%2").arg(test->test_suite_name(), test->name())
                        : QStringLiteral("outside-a-test");
    // Parameterized tests have slashes in their names, which would make nested directories:
    // "Sizes/Grab.Works/0" becomes "Sizes_Grab.Works_0".
    name.replace('/', '_');
    return QStringLiteral(PAGINOR_BUILD_DIR "/screenshots/") + name;
}

bool MvXServer::Start(QSize screen, int timeoutMs)
{
    Stop();
    m_Error.clear();
    const QString missing = Missing();
    if (!missing.isEmpty())
        return Fail(missing);

    // Shots of an earlier run must not pass for this one's. A test's second
    // server logs beside its first.
    static QString cleared;
    // Both statics are shared by all servers of this process. The first start under a directory
    // name empties it and counts 1; the next finds the name unchanged, keeps the files and logs to
    // Xvfb-2.stderr.
    static int servers = 0;
    const QString dir = OutputDir();
    if (cleared != dir) {
        QDir(dir).removeRecursively();
        cleared = dir;
        servers = 0;
    }
    ++servers;
    if (!QDir().mkpath(dir))
        return Fail("cannot create " + dir);
    m_RuntimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/paginor-x-XXXXXX");
    if (!m_RuntimeDir->isValid())
        return Fail("cannot create a runtime directory: " + m_RuntimeDir->errorString());

    // -displayfd 1: Xvfb takes the first free display and writes its number
    // on stdout once it accepts clients.
    const QString errorLog = dir + (servers == 1 ? QString("/Xvfb.stderr") : QString("/Xvfb-%1.stderr").arg(servers));
    m_Server = std::make_unique<QProcess>();
    m_Server->setStandardInputFile(QProcess::nullDevice());
    m_Server->setStandardErrorFile(errorLog);
    // Runs in the child before exec, and the setting survives exec. The kernel sends the signal
    // when the thread that started the child ends, so the server should be started from a thread
    // that outlives its use.
    m_Server->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_Server->start(QStandardPaths::findExecutable("Xvfb"),
                    {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0",
                     QString("%1x%2x24").arg(screen.width()).arg(screen.height())});
    // A server that came up half way is ended before saying why.
    const auto abandon = [this](const QString& what) {
        // Stop() destroys the process and clears m_Display. Callers can still use both in the
        // message, because it is built before this call.
        Stop();
        return Fail(what);
    };
    if (!m_Server->waitForStarted(timeoutMs))
        return abandon("cannot start Xvfb: " + m_Server->errorString());
    m_Pid = m_Server->processId();

    // One deadline covers the wait for the number and the wait for the first answer; the process
    // start above has its own timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray number;
    // The number may arrive in pieces, and only the newline shows that it is complete: a lone "1"
    // could be the start of "12".
    while (!number.contains('\n')) {
        // Short waits let the loop notice a server that has ended, or the deadline, without
        // waiting out the full time.
        m_Server->waitForReadyRead(100);
        number += m_Server->readAllStandardOutput();
        if (number.contains('\n'))
            break;
        if (m_Server->state() != QProcess::Running)
            return abandon("Xvfb ended before it opened a display:\n" + LastLines(errorLog));
        if (deadline.hasExpired())
            return abandon("Xvfb did not open a display:\n" + LastLines(errorLog));
    }
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok)
        return abandon("Xvfb gave no display number but \"" + QString::fromLocal8Bit(number) + "\"");
    m_Display = QString(":%1").arg(display);

    const QString expected = QString("%1 %2").arg(screen.width()).arg(screen.height());
    QString size;
    // Attempts that fail while the server is still coming up leave their text in m_Error. The last
    // one explains a timeout, and success clears it below. Even with no time left the condition is
    // tried once.
    const bool answers = MvWaitUntil([&] { return Run("xdotool", {"getdisplaygeometry"}, &size, 5000); },
                                     std::max<int>(0, static_cast<int>(deadline.remainingTime())), 100);
    if (!answers)
        return abandon("Xvfb on " + m_Display + " does not answer: " + m_Error);
    // The tool prints width and height separated by a space, such as "1600 1200", so the texts can
    // be compared directly.
    if (size.trimmed() != expected)
        return abandon("Xvfb on " + m_Display + " has a screen of " + size.trimmed() + ", not " + expected);
    m_Error.clear();
    return true;
}

// May be called again or without a server: everything is reset to the state before Start().
// m_Error is left alone, so a reason already recorded survives.
void MvXServer::Stop(int graceMs)
{
    if (m_Server) {
        if (m_Server->state() != QProcess::NotRunning) {
            m_Server->terminate();
            if (!m_Server->waitForFinished(graceMs)) {
                m_Server->kill();
                m_Server->waitForFinished(graceMs);
            }
        }
        m_Server.reset();
    }
    // Released only after the server has been dealt with; this deletes the directory that
    // Environment() gave to clients.
    m_RuntimeDir.reset();
    m_Pid = 0;
    m_Display.clear();
}

bool MvXServer::IsRunning() const { return m_Server && m_Server->state() == QProcess::Running; }

QProcessEnvironment MvXServer::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These come from the desktop session the tests may be started in and could draw a client to
    // that session's display, credentials, theme or session manager.
    for (const char* name : {"WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORMTHEME", "SESSION_MANAGER"})
        env.remove(name);
    env.insert("DISPLAY", m_Display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    if (m_RuntimeDir)
        env.insert("XDG_RUNTIME_DIR", m_RuntimeDir->path());
    return env;
}

bool MvXServer::Run(const QString& program, const QStringList& arguments, QString* output, int timeoutMs)
{
    // This joined text serves messages only; the program receives its arguments as a list, so
    // spaces and quotes in them need no escaping.
    const QString command = (QStringList{program} + arguments).join(' ');
    if (!IsRunning())
        return Fail("no X server for " + command);
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs))
        return Fail("cannot start " + command + ": " + process.errorString());
    // timeoutMs applies to the start and to the end separately. A client that overruns is killed
    // and reaped before the local QProcess is destroyed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return Fail(command + " did not end within " + QString::number(timeoutMs) + " ms");
    }
    // Filled before the exit code is checked, so a caller also gets what a failing client printed.
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Fail(QString("%1 failed (exit code %2): %3")
                        .arg(command)
                        .arg(process.exitCode())
                        .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    return true;
}

QImage MvXServer::Screenshot(const QString& step, quint64 window)
{
    const QString path = OutputDir() + "/" + step + ".png";
    // With an older picture of the same step gone, a grab that writes nothing gives a null image
    // instead of a stale one.
    QFile::remove(path);
    QStringList arguments{path};
    if (window)
        arguments << QString::number(window);
    if (!Run(GrabTool(), arguments))
        return QImage();
    QImage image(path);
    if (image.isNull())
        Fail("cannot read the screenshot " + path);
    return image;
}

// Returns false so that callers can record the reason and leave in one statement.
bool MvXServer::Fail(const QString& what)
{
    m_Error = what;
    return false;
}
