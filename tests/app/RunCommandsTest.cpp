// Running a report again: the refresh timer of the viewer, reloading in the
// window, and the test run that starts the installation's viewer.
#include "MvProcessGone.h"
#include "WindowTestSupport.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

namespace {

const QString kRefusal = QStringLiteral(
    "This report is not allowed for refresh operations.\n Please check executable attributes.");

class RunCommands : public WindowTest
{
protected:
    // refresh.mvr: data from refresh.xml, and a script, so it may refresh.
    QString RefreshableReport(const QString& value = QStringLiteral("First"))
    {
        EXPECT_TRUE(WriteValueReport(Path("refresh.mvr"), TransferModeFile, true));
        EXPECT_TRUE(WriteFile(Path("refresh.xml"), ValueDocument(value)));
        return Path("refresh.mvr");
    }

    // Sets the interval through its dialog, typing the seconds.
    void SetInterval(const QString& seconds)
    {
        MvModalAnswer answer([seconds](QWidget* box) {
            auto* spin = box->findChild<QSpinBox*>();
            if (!spin)
                return false;
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, seconds);
            QTest::keyClick(spin, Qt::Key_Return);
            return true;
        });
        Press(Qt::Key_I);
        EXPECT_TRUE(answer.Wait());
    }
};

}  // namespace

TEST_F(RunCommands, IntervalDialogStartsAtFiveAndTakesOneToAThousand)
{
    OpenWindow();
    int value = 0, minimum = 0, maximum = 0, step = 0;
    MvModalAnswer look([&](QWidget* box) {
        auto* input = qobject_cast<QInputDialog*>(box);
        if (!input)
            return false;
        value = input->intValue();
        minimum = input->intMinimum();
        maximum = input->intMaximum();
        step = input->intStep();
        return MvModalAnswer::Press(QDialogButtonBox::RejectRole)(box);
    });
    Press(Qt::Key_I);
    ASSERT_TRUE(look.Wait());
    EXPECT_EQ(look.Caption(), QStringLiteral("Paginor"));
    EXPECT_EQ(look.Text(), QStringLiteral("Refresh interval in seconds: "));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 1000);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(Window().RefreshIntervalMs(), 5000);

    // A new interval before the first start makes no timer.
    SetInterval(QStringLiteral("1000"));
    EXPECT_EQ(Window().RefreshIntervalMs(), 1000000);
    EXPECT_EQ(Window().RefreshTimer(), nullptr);
    // Beyond the range the box takes no more digits.
    SetInterval(QStringLiteral("5000"));
    EXPECT_EQ(Window().RefreshIntervalMs(), 500000);

    ASSERT_TRUE(Open(RefreshableReport()));
    Press(Qt::Key_R);
    ASSERT_NE(Window().RefreshTimer(), nullptr);
    EXPECT_TRUE(Window().RefreshTimer()->isActive());
    EXPECT_EQ(Window().RefreshTimer()->interval(), 500000);
    // After Stop a new interval starts the timer again.
    Press(Qt::Key_T);
    EXPECT_FALSE(Window().RefreshTimer()->isActive());
    SetInterval(QStringLiteral("2"));
    EXPECT_TRUE(Window().RefreshTimer()->isActive());
    EXPECT_EQ(Window().RefreshTimer()->interval(), 2000);
}

TEST_F(RunCommands, OnlyDataFileAndNoDataReportsWithAScriptRefresh)
{
    OpenWindow();
    const struct
    {
        int mode;
        bool script;
        bool allowed;
    } cases[] = {
        {TransferModePipe, true, false},    {TransferModeFile, true, true},
        {TransferModeExportedFun, true, false}, {TransferModeNothing, true, true},
        {TransferModeFile, false, false},   {TransferModeNothing, false, false},
        {7, true, false},  // no dialog writes it; it would wait for a starting program
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.script ? " with" : " without") << " a script");
        g_CurrentExeAttr.FromFile.value = c.mode;
        g_CurrentExeAttr.Script.value = c.script;
        EXPECT_EQ(MainPaginorWindow::RefreshAllowed(), c.allowed);
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok), {}, c.allowed ? 300 : 10000);
        Press(Qt::Key_R);
        EXPECT_EQ(answer.Wait(c.allowed ? 300 : 10000), !c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
            EXPECT_EQ(answer.Text(), kRefusal);
        }
        EXPECT_EQ(Window().RefreshTimer() && Window().RefreshTimer()->isActive(), c.allowed);
        // Stop stops the timer in every case, and refuses as Start does.
        MvModalAnswer stop(MvModalAnswer::Press(QMessageBox::Ok), {}, c.allowed ? 300 : 10000);
        Press(Qt::Key_T);
        EXPECT_EQ(stop.Wait(c.allowed ? 300 : 10000), !c.allowed);
        EXPECT_EQ(stop.Text(), c.allowed ? QString() : kRefusal);
        EXPECT_FALSE(Window().RefreshTimer() && Window().RefreshTimer()->isActive());
    }
}

TEST_F(RunCommands, EachTickRunsTheReportAgainOnce)
{
    CountingViewer viewer;
    OpenWindow(&viewer);
    ASSERT_TRUE(Open(RefreshableReport()));
    EXPECT_TRUE(CanvasText().contains(QStringLiteral("First")));
    SetInterval(QStringLiteral("1"));
    // Started twice: still one timer with one connection.
    Press(Qt::Key_R);
    Press(Qt::Key_R);
    ASSERT_NE(Window().RefreshTimer(), nullptr);
    QSignalSpy ticks(Window().RefreshTimer(), &QTimer::timeout);
    const int before = viewer.loads;
    ASSERT_TRUE(WriteFile(Path("refresh.xml"), ValueDocument(QStringLiteral("Second"))));
    ASSERT_TRUE(MvWaitUntil([&] { return ticks.count() >= 1; }, 10000));
    EXPECT_TRUE(CanvasText().contains(QStringLiteral("Second"))) << CanvasText().toStdString();
    ASSERT_TRUE(MvWaitUntil([&] { return ticks.count() >= 3; }, 10000));
    EXPECT_EQ(viewer.loads - before, ticks.count());
    EXPECT_EQ(Window().ReportPath(), Path("refresh.mvr"));
}

TEST_F(RunCommands, ReloadThatIsRefusedStopsTheTimerAndHoldsBackTicks)
{
    CountingViewer viewer;
    OpenWindow(&viewer);
    ASSERT_TRUE(Open(RefreshableReport()));
    SetInterval(QStringLiteral("1"));
    Press(Qt::Key_R);
    const int before = viewer.loads;
    ASSERT_TRUE(WriteFile(Path("refresh.mvr"), "no longer a report"));
    // The box stays open for several intervals; the ticks meanwhile reload nothing.
    MvModalAnswer answer([](QWidget* box) {
        QTest::qWait(3500);
        return MvModalAnswer::Press(QMessageBox::Ok)(box);
    });
    ASSERT_TRUE(answer.Wait(20000));
    EXPECT_EQ(answer.Text(), QStringLiteral("File has incorrect format."));
    EXPECT_EQ(viewer.loads - before, 1);
    EXPECT_FALSE(Window().RefreshTimer()->isActive());
    EXPECT_TRUE(Window().ReportPath().isEmpty());
    EXPECT_TRUE(CanvasEmpty());
}

TEST_F(RunCommands, RefreshReportLoadsTheFileAgain)
{
    CountingViewer viewer;
    OpenWindow(&viewer);
    Window().RefreshReport();
    EXPECT_EQ(viewer.loads, 0);  // no report path
    ASSERT_TRUE(Open(RefreshableReport()));
    ASSERT_TRUE(WriteFile(Path("refresh.xml"), ValueDocument(QStringLiteral("Again"))));
    Window().RefreshReport();
    EXPECT_EQ(viewer.loads, 2);
    EXPECT_TRUE(CanvasText().contains(QStringLiteral("Again")));
}

namespace {

class TestRun : public RunCommands
{
protected:
    void SetUp() override
    {
        RunCommands::SetUp();
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("bin")));
    }
    // The installation's viewer: notes its pid and arguments, waits, exits.
    void StandIn(int exitCode, double seconds = 0)
    {
        const QString script = QStringLiteral(
            "#!/bin/sh\necho $$ > '%1/pid'\nprintf '%s\\n' \"$#\" \"$@\" > '%1/args'\nsleep %2\nexit %3\n")
                                   .arg(m_Dir.path())
                                   .arg(seconds)
                                   .arg(exitCode);
        ASSERT_TRUE(WriteFile(Path("bin/mvview"), script.toUtf8()));
        QFile::setPermissions(Path("bin/mvview"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(Path("pid"));
        QFile::remove(Path("args"));
    }
    qint64 StandInPid() { return ReadFile(Path("pid")).trimmed().toLongLong(); }

    // ExecuteReport with the box it shows answered; the box's text, empty when none showed.
    QString Execute()
    {
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok), {}, 1500);
        Window().ExecuteReport();
        answer.Wait(1500);
        m_Caption = answer.Caption();
        return answer.Text();
    }
    QString m_Caption;
};

}  // namespace

TEST_F(TestRun, StartsTheInstalledViewerOnTheSavedReport)
{
    OpenWindow();
    EXPECT_EQ(Execute(), QStringLiteral("Please save report before execute."));
    EXPECT_EQ(m_Caption, QStringLiteral("Paginor"));

    ASSERT_TRUE(Open(RefreshableReport()));
    const QByteArray designed = ReadFile(Path("refresh.mvr"));
    StandIn(0);
    EXPECT_EQ(Execute(), QString());
    // Saved first: the run reads the file.
    EXPECT_NE(ReadFile(Path("refresh.mvr")), designed);
    EXPECT_EQ(ReadFile(Path("args")), "1\n" + Path("refresh.mvr").toUtf8() + "\n");
    EXPECT_TRUE(MvWaitUntil([&] { return MvProcessGone(StandInPid()); }, 10000));

    StandIn(1);
    EXPECT_EQ(Execute(), QStringLiteral("Error occurred during execution of the report.\nPlease check log file."));
    EXPECT_EQ(m_Caption, QStringLiteral("Paginor"));

    // A viewer that is still running when the designer goes on is collected once it ends.
    StandIn(0, 5);
    EXPECT_EQ(Execute(), QString());
    const qint64 pid = StandInPid();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(MvProcessGone(pid));
    EXPECT_TRUE(MvWaitUntil([&] { return MvProcessGone(pid); }, 20000)) << "the test run " << pid << " is left";

    // No viewer there: the channel's error text.
    QFile::remove(Path("bin/mvview"));
    const QString error = Execute();
    EXPECT_TRUE(error.startsWith(QStringLiteral("ERROR: API    = CreateProcess.\n   error code = 2."))) << error.toStdString();
}

TEST_F(TestRun, RefusesWhatItCannotRun)
{
    OpenWindow();
    StandIn(0);
    ASSERT_TRUE(Open(RefreshableReport()));
    for (const int mode : {int(TransferModePipe), int(TransferModeExportedFun)}) {
        SCOPED_TRACE(mode);
        // The open report as the attributes dialog leaves it.
        Window().SetReportPath(Path("pipe.mvr"));
        g_CurrentExeAttr.FromFile.value = mode;
        EXPECT_EQ(Execute(), QStringLiteral("To test report change executable attributes.\nNow is library or pipe."));
        // Saved all the same.
        EXPECT_EQ(ReadFile(Path("pipe.mvr")).left(4), QByteArray::fromHex("A0A0A012"));
    }
    EXPECT_FALSE(QFileInfo::exists(Path("args")));

    // A report that could not be saved is not run.
    g_CurrentExeAttr.FromFile.value = TransferModeFile;
    Window().SetReportPath(Path("gone/refresh.mvr"));
    EXPECT_EQ(Execute(), QString());
    EXPECT_EQ(Window().statusBar()->currentMessage(), QStringLiteral("Could not write to ") + Path("gone/refresh.mvr"));
    EXPECT_FALSE(QFileInfo::exists(Path("args")));

    // Without an installation directory nothing starts and nothing is said.
    Window().SetReportPath(Path("refresh.mvr"));
    WriteRegistry(QString());
    EXPECT_EQ(Execute(), QString());
    EXPECT_FALSE(QFileInfo::exists(Path("args")));
}
