// Report runs of two users on one machine, each as a process of its own
// user (setpriv with user ids no one else has): a pipe-mode report run from
// a shell pipe, and from a starting program that uses the fixed event name.
#include "MvPdfText.h"
#include "MvReportProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Mvexe = QStringLiteral(PAGINOR_BUILD_DIR "/bin/mvexe");
const QString FixedNameParent = QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/exe_fixednameparent");
const QString PushDemo = QStringLiteral(PAGINOR_BUILD_DIR "/examples/applications/pushdemo/reports/pushdemo.mvr");

QByteArray PushedText(const QString& text)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><text><string>" + text.toUtf8()
           + "</string></text></MvData></o>";
}

// What lies in /dev/shm that belongs to the user.
QStringList SharedMemoryOf(uint uid)
{
    QStringList owned;
    QDirIterator entries(QStringLiteral("/dev/shm"), QDir::Files | QDir::System | QDir::Hidden);
    while (entries.hasNext()) {
        const QString path = entries.next();
        struct stat info{};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == uid)
            owned << path;
    }
    return owned;
}

struct User
{
    uint uid;
    QString home;
    QString pdf;
};

class SharedMachine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QProcess probe;
        probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=64001"), QStringLiteral("--regid=64001"),
                                               QStringLiteral("--clear-groups"), QStringLiteral("true")});
        if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "setpriv cannot run a process as another user here (it needs root or CAP_SETUID)";

        ASSERT_TRUE(m_Dir.isValid());
        // The users read the report, the registry and the programs, and write
        // their own folders and the shared log directory.
        ASSERT_EQ(::chmod(QFile::encodeName(m_Dir.path()).constData(), 0755), 0);
        bool written = false;
        m_Env = ReportProgramEnvironment(m_Dir.path(), QString(), &written);
        ASSERT_TRUE(written);
        ASSERT_EQ(::chmod(QFile::encodeName(m_Dir.filePath("log")).constData(), 0777), 0);
        m_Env.remove(QStringLiteral("PAGINOR_EVENT_NAME"));
        m_Env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        ASSERT_TRUE(QDir().mkpath(m_Dir.filePath("reports")));
        m_Report = m_Dir.filePath("reports/pushdemo.mvr");
        ASSERT_TRUE(QFile::copy(PushDemo, m_Report));
        ASSERT_EQ(::chmod(QFile::encodeName(m_Report).constData(), 0644), 0);
        for (const uint uid : {64001u, 64002u}) {
            const QString home = m_Dir.filePath(QStringLiteral("u%1").arg(uid));
            ASSERT_TRUE(QDir().mkpath(home));
            ASSERT_EQ(::chown(QFile::encodeName(home).constData(), uid, uid), 0);
            m_Users.push_back({uid, home, home + QStringLiteral("/out.pdf")});
            // What a run of an earlier, broken build left there belongs to no one else.
            for (const QString& path : SharedMemoryOf(uid))
                QFile::remove(path);
        }
    }

    // The program with its arguments as the user, on the report; the input
    // is written once all are started, so that they run side by side.
    std::unique_ptr<QProcess> StartAs(const User& user, const QStringList& command)
    {
        QProcessEnvironment env = m_Env;
        env.insert(QStringLiteral("HOME"), user.home);
        env.insert(QStringLiteral("PAGINOR_EVENTLOG_FILE"), user.home + QStringLiteral("/events.log"));
        env.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), user.pdf);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(user.home);
        process->start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(user.uid),
                                                              QStringLiteral("--regid=%1").arg(user.uid),
                                                              QStringLiteral("--clear-groups")}
                                                      + command);
        EXPECT_TRUE(process->waitForStarted(20000));
        return process;
    }

    void ExpectPrinted(QProcess& process, const User& user, const QString& text)
    {
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString who = QStringLiteral("user %1").arg(user.uid);
        EXPECT_EQ(process.exitCode(), 0) << who.toStdString() << ": " << process.readAllStandardError().toStdString()
                                         << ReadAll(m_Dir.filePath("log/logfile.txt")).toStdString();
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray("   ")) << who.toStdString();
        EXPECT_TRUE(MvPdfPageText(user.pdf, 1).contains(text)) << who.toStdString();
    }

    void ExpectNothingLeftBehind()
    {
        for (const User& user : m_Users)
            EXPECT_EQ(SharedMemoryOf(user.uid).join(QLatin1Char(' ')).toStdString(), "") << "user " << user.uid;
    }

    QTemporaryDir m_Dir;
    QProcessEnvironment m_Env;
    QString m_Report;
    std::vector<User> m_Users;
};

} // namespace

// One test, since parallel tests would meet in the two users' names.
TEST_F(SharedMachine, RunsOfTwoUsersOneAfterTheOtherAndSideBySide)
{
    // From a shell pipe, one user after the other.
    for (const User& user : m_Users) {
        const QString text = QStringLiteral("From the pipe of %1").arg(user.uid);
        auto run = StartAs(user, {Mvexe, m_Report});
        run->write(PushedText(text));
        run->closeWriteChannel();
        ExpectPrinted(*run, user, text);
    }
    ExpectNothingLeftBehind();

    // Side by side, from a shell pipe, and twice from a starting program of
    // each user that uses the fixed name.
    for (const bool fixedNameParent : {false, true, true}) {
        SCOPED_TRACE(fixedNameParent ? "fixed-name parent" : "shell pipe");
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const User& user : m_Users)
            runs.push_back(StartAs(user, fixedNameParent ? QStringList{FixedNameParent, Mvexe, m_Report}
                                                         : QStringList{Mvexe, m_Report}));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            runs[i]->write(PushedText(QStringLiteral("Side by side for %1").arg(m_Users[i].uid)));
            runs[i]->closeWriteChannel();
        }
        for (std::size_t i = 0; i < runs.size(); ++i)
            ExpectPrinted(*runs[i], m_Users[i], QStringLiteral("Side by side for %1").arg(m_Users[i].uid));
        ExpectNothingLeftBehind();
    }

    // Another user who makes the first user's fixed name beforehand stops
    // none of that user's runs from a shell pipe.
    const QByteArray squatted = "/dev/shm/sem.MERVAN_Client." + QByteArray::number(m_Users[0].uid);
    const int fd = ::open(squatted.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, m_Users[1].uid, m_Users[1].uid), 0);
    ::close(fd);
    auto run = StartAs(m_Users[0], {Mvexe, m_Report});
    run->write(PushedText(QStringLiteral("Past the squatter")));
    run->closeWriteChannel();
    ExpectPrinted(*run, m_Users[0], QStringLiteral("Past the squatter"));
    ::unlink(squatted.constData());
    ExpectNothingLeftBehind();
}
