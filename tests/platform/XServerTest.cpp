#include "MvProcessGone.h"
#include "MvWait.h"
#include "MvXProgram.h"
#include "MvXServer.h"
#include "MvXWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kProbe = QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/platform_probewindow");
const QRgb kBlue = qRgb(0x20, 0x80, 0xc0);
const QRgb kYellow = qRgb(0xf0, 0xe0, 0x40);

QString SocketOf(const QString& display) { return "/tmp/.X11-unix/X" + display.mid(1); }

// The process id in a display's lock file, 0 when there is none: a test
// running alongside may start a server on a display as soon as ours left it.
qint64 LockOwnerOf(const QString& display)
{
    QFile lock("/tmp/.X" + display.mid(1) + "-lock");
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readAll().trimmed().toLongLong();
}

class XServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_X.Start())
            GTEST_SKIP() << m_X.Error().toStdString();
    }

    MvXServer m_X;
};

}  // namespace

TEST_F(XServerTest, StartsOnADisplayOfItsOwn)
{
    EXPECT_TRUE(QRegularExpression("^:\\d+$").match(m_X.Display()).hasMatch()) << m_X.Display().toStdString();
    EXPECT_TRUE(QFileInfo::exists(SocketOf(m_X.Display())));

    const QProcessEnvironment env = m_X.Environment();
    EXPECT_EQ(env.value("DISPLAY"), m_X.Display());
    EXPECT_EQ(env.value("QT_QPA_PLATFORM"), "xcb");
    const QFileInfo runtime(env.value("XDG_RUNTIME_DIR"));
    EXPECT_TRUE(runtime.isDir());
    EXPECT_EQ(runtime.permissions() & 0x0077, 0) << "Qt wants the runtime directory private";

    // A second server, as a test running alongside would start, takes another display.
    MvXServer other;
    ASSERT_TRUE(other.Start(QSize(640, 480))) << other.Error().toStdString();
    EXPECT_NE(other.Display(), m_X.Display());
    QString size;
    ASSERT_TRUE(other.Run("xdotool", {"getdisplaygeometry"}, &size)) << other.Error().toStdString();
    EXPECT_EQ(size.trimmed(), "640 480");

    const qint64 pids[] = {m_X.Pid(), other.Pid()};
    const QString displays[] = {m_X.Display(), other.Display()};
    const QString sockets[] = {SocketOf(displays[0]), SocketOf(displays[1])};
    m_X.Stop();
    other.Stop();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(MvProcessGone(pids[i])) << "Xvfb " << pids[i] << " is left";
        // The socket is gone, or belongs to a server started since.
        if (QFileInfo::exists(sockets[i]))
            EXPECT_NE(LockOwnerOf(displays[i]), pids[i]) << sockets[i].toStdString();
    }
}

TEST_F(XServerTest, DrivesAProgramsWindowWithRealInput)
{
    const QString title = QString("Probe %1").arg(QCoreApplication::applicationPid());
    MvXProgram probe;
    ASSERT_TRUE(probe.Start(m_X, {kProbe, title}, "probe")) << probe.Report().toStdString();
    MvXWindow window = MvXWindow::Find(m_X, probe.Pid(), "^" + title + "$");
    ASSERT_TRUE(window.IsValid()) << window.Error().toStdString() << "\n" << probe.Report().toStdString();
    EXPECT_EQ(MvXWindow::FindByName(m_X, "^" + title + "$").Id(), window.Id());

    // Placed and sized by the test, as there is no window manager.
    ASSERT_TRUE(window.Move(QPoint(100, 80))) << window.Error().toStdString();
    ASSERT_TRUE(window.Resize(QSize(480, 340))) << window.Error().toStdString();
    EXPECT_EQ(window.Geometry(), QRect(100, 80, 480, 340)) << window.Error().toStdString();
    ASSERT_TRUE(window.Raise()) << window.Error().toStdString();
    ASSERT_TRUE(window.Focus()) << window.Error().toStdString();

    // The grown part is painted blue too once the program has caught up.
    QImage shot;
    const bool painted = MvWaitUntil(
        [&] {
            shot = window.Screenshot("placed");
            return shot.size() == QSize(480, 340) && shot.pixel(300, 40) == kBlue
                   && shot.pixel(470, 330) == kBlue && shot.pixel(200, 200) == kYellow;
        },
        20000, 100);
    ASSERT_TRUE(painted) << window.Error().toStdString() << " size " << shot.width() << "x" << shot.height();
    // The button is drawn over the background.
    EXPECT_NE(shot.pixel(80, 40), kBlue);

    // The window's grab is the same as that part of the whole screen.
    const QImage screen = m_X.Screenshot("screen");
    ASSERT_EQ(screen.size(), QSize(1600, 1200)) << m_X.Error().toStdString();
    EXPECT_EQ(screen.copy(100, 80, 480, 340).convertToFormat(QImage::Format_RGB32),
              shot.convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(screen.pixel(50, 50), kBlue);
    EXPECT_EQ(screen.pixel(101, 81), kBlue);

    ASSERT_TRUE(window.Click(QPoint(80, 40))) << window.Error().toStdString();
    EXPECT_TRUE(probe.WaitForOutput("clicked\n")) << probe.Report().toStdString();

    ASSERT_TRUE(window.Click(QPoint(140, 95))) << window.Error().toStdString();
    ASSERT_TRUE(window.Type("Hello, X 42")) << window.Error().toStdString();
    ASSERT_TRUE(window.Key("Return")) << window.Error().toStdString();
    EXPECT_TRUE(probe.WaitForOutput("text: Hello, X 42\n")) << probe.Report().toStdString();
    window.Screenshot("typed");

    ASSERT_TRUE(window.Key("ctrl+s F5")) << window.Error().toStdString();
    EXPECT_TRUE(probe.WaitForOutput("shortcut Ctrl+S\nshortcut F5\n")) << probe.Report().toStdString();

    // The yellow area starts at (20, 140) of the window.
    ASSERT_TRUE(window.Drag(QPoint(40, 160), QPoint(300, 260))) << window.Error().toStdString();
    EXPECT_TRUE(probe.WaitForOutput("press 1 at 20,20\n")) << probe.Report().toStdString();
    EXPECT_TRUE(probe.WaitForOutput("release 1 at 280,120 after")) << probe.Report().toStdString();
    EXPECT_FALSE(probe.Output().contains("after 0 moves")) << probe.Report().toStdString();
    ASSERT_TRUE(window.Click(QPoint(200, 200), 3)) << window.Error().toStdString();
    EXPECT_TRUE(probe.WaitForOutput("press 2 at 180,60\nrelease 2 at 180,60")) << probe.Report().toStdString();

    // Both end by their pids and are reaped.
    const qint64 probePid = probe.Pid();
    const qint64 serverPid = m_X.Pid();
    probe.Stop();
    EXPECT_TRUE(MvProcessGone(probePid)) << "the probe " << probePid << " is left";
    EXPECT_TRUE(probe.Crashed()) << "SIGTERM ends a Qt program that does not catch it";
    m_X.Stop();
    EXPECT_TRUE(MvProcessGone(serverPid)) << "Xvfb " << serverPid << " is left";
}

TEST_F(XServerTest, ProgramsThatShowNoWindowAreReported)
{
    MvXProgram quiet;
    ASSERT_TRUE(quiet.Start(m_X, {"true"}, "quiet")) << quiet.Report().toStdString();
    // Not the time-out: the search gives up once the program has gone.
    const MvXWindow none = MvXWindow::Find(m_X, quiet.Pid(), QString(), 120000);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Error(), QString("process %1 ended before it showed a window").arg(quiet.Pid()));
    // The search sees it end as a zombie; its QProcess learns of the end a
    // little later, on a busy machine only after some events.
    ASSERT_TRUE(MvWaitUntil([&] { return !quiet.IsRunning(); }, 20000)) << quiet.Report().toStdString();
    EXPECT_TRUE(quiet.Report().contains("exited with code 0")) << quiet.Report().toStdString();

    MvXProgram missing;
    EXPECT_FALSE(missing.Start(m_X, {"/nonexistent/program"}, "missing"));
    EXPECT_TRUE(missing.Report().startsWith("/nonexistent/program: could not start")) << missing.Report().toStdString();
}

TEST(XServerSkipTest, SkipsWhenXvfbIsNotOnPath)
{
    // This program's own X server test, run with a PATH that holds no Xvfb.
    QTemporaryDir emptyBin;
    ASSERT_TRUE(emptyBin.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", emptyBin.path());
    QProcess test;
    test.setProcessEnvironment(env);
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=XServerTest.StartsOnADisplayOfItsOwn"});
    ASSERT_TRUE(test.waitForFinished(60000));
    // Quoted with its skip marker changed, or CTest would take this test's
    // failure for a skip.
    const QString output = QString::fromLocal8Bit(test.readAll());
    const std::string quoted = QString(output).replace("SKIPPED", "skipped").toStdString();
    EXPECT_EQ(test.exitCode(), 0) << quoted;
    EXPECT_TRUE(output.contains("[  SKIPPED ] XServerTest.StartsOnADisplayOfItsOwn")) << quoted;
    EXPECT_TRUE(output.contains("Xvfb is not on PATH, so there is no X server to test on; scripts/setup installs it"))
        << quoted;
}
