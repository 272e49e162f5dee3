/*
 * Checks three pieces of system support: the text made from an errno value, the event log with its
 * override file, and named events between a parent and a child. The named event tests play both
 * sides in one process by opening several handles on one name. Events outlive the handles that
 * made them, so the fixture removes its name before and after each test.
 */
#include "MvEventLog.h"
#include "MvNamedEvent.h"
#include "MvSystemError.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

TEST(SystemErrorTest, FormatsTheSystemText)
{
    EXPECT_EQ(FormatSystemError(QStringLiteral("CreatePipe"), ENOENT),
              QStringLiteral("ERROR: API    = CreatePipe.\n   error code = 2.\n   message    = No such file or directory\n"));
    // The name alone is longer than the limit, so the text must be cut to exactly 4096 characters.
    EXPECT_EQ(FormatSystemError(QString(5000, QLatin1Char('x')), EPIPE).size(), 4096);
}

TEST(EventLogTest, OverrideFileGetsOneLinePerEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("events.log"));
    // Sends entries to the file until it is unset below; left set, it would also redirect the
    // entries of later tests in this process.
    qputenv("PAGINOR_EVENTLOG_FILE", path.toUtf8());
    // The id is written as eight hex digits, so 7 becomes 0x00000007, and the percent signs must
    // arrive unchanged.
    WriteSystemEvent(QStringLiteral("Paginor"), MvEventType::Error, 0x40000002, QStringLiteral("first %s %n"));
    WriteSystemEvent(QStringLiteral("Paginor"), MvEventType::Information, 7, QStringLiteral("second"));
    qunsetenv("PAGINOR_EVENTLOG_FILE");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Paginor error 0x40000002: first %s %n\n"
                                         "Paginor information 0x00000007: second\n"));
}

TEST(EventLogTest, SyslogTakesFormatCharactersAsText)
{
    qunsetenv("PAGINOR_EVENTLOG_FILE");
    // Would crash or read stray memory if the text were the format.
    WriteSystemEvent(QStringLiteral("Paginor-test"), MvEventType::Information, 1, QStringLiteral("%s%s%s%n"));
}

class NamedEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side apart. Removing the name first
        // clears what a crashed run with the same id may have left.
        m_Name = QStringLiteral("Paginor_event_test_%1").arg(QCoreApplication::applicationPid());
        MvNamedEvent::Remove(m_Name);
    }
    void TearDown() override { MvNamedEvent::Remove(m_Name); }
    QString m_Name;
};

TEST_F(NamedEventTest, AutoResetEventAcrossHandles)
{
    MvNamedEvent parent;
    MvNamedEvent child;
    ASSERT_TRUE(parent.Open(m_Name));
    ASSERT_TRUE(child.Open(m_Name));

    // Created unsignalled.
    EXPECT_FALSE(parent.Wait(50));
    // Tells a wait that ran out from one that failed; errno has to be read before another call can
    // change it.
    EXPECT_EQ(errno, ETIMEDOUT);

    // Two signals before a wait count once; the wait consumes it.
    EXPECT_TRUE(child.Set());
    EXPECT_TRUE(child.Set());
    EXPECT_TRUE(parent.Wait(1000));
    EXPECT_FALSE(parent.Wait(50));

    // A stale signal is drained.
    EXPECT_TRUE(child.Set());
    parent.Drain();
    EXPECT_FALSE(parent.Wait(50));
}

TEST_F(NamedEventTest, WaitWaitsForTheTimeout)
{
    MvNamedEvent event;
    ASSERT_TRUE(event.Open(m_Name));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(event.Wait(300));
    // 10 ms of slack, since the wait and the timer may round or read their clocks differently.
    EXPECT_GE(timer.elapsed(), 290);
}

TEST_F(NamedEventTest, RefusesBadNamesAndClosedUse)
{
    MvNamedEvent event;
    EXPECT_FALSE(event.Open(QString()));
    EXPECT_FALSE(event.Open(QStringLiteral("a/b")));
    EXPECT_FALSE(event.Set());
    EXPECT_FALSE(event.Wait(10));
    EXPECT_EQ(errno, EBADF);
}

// An event's semaphore carries its user's id, so one user's names never
// stand in another's way; a child opens only what its parent made.
TEST_F(NamedEventTest, NamesBelongToTheirUserAndOnlyTheMakerCreates)
{
    const QByteArray semaphore = MvNamedEvent::SemaphoreName(m_Name);
    // For user 1000 the name "job" would give "/job.1000", which Linux shows as
    // /dev/shm/sem.job.1000.
    EXPECT_EQ(semaphore, '/' + m_Name.toUtf8() + '.' + QByteArray::number(geteuid()));
    const QString file = QStringLiteral("/dev/shm/sem.") + QString::fromUtf8(semaphore.mid(1));

    MvNamedEvent child;
    EXPECT_FALSE(child.OpenExisting(m_Name));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(QFile::exists(file));

    MvNamedEvent parent;
    ASSERT_TRUE(parent.Create(m_Name));
    EXPECT_TRUE(QFile::exists(file));
    // Masks out reading and writing by the owner; whatever remains would be a right for the group,
    // for others or to execute. Qt reports the current user's rights in flags of their own, so
    // both sets are masked.
    EXPECT_EQ(QFileInfo(file).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
    MvNamedEvent second;
    EXPECT_FALSE(second.Create(m_Name));
    EXPECT_EQ(errno, EEXIST);
    ASSERT_TRUE(child.OpenExisting(m_Name));
    EXPECT_TRUE(child.Set());
    EXPECT_TRUE(parent.Wait(1000));

    // Once removed, a late child finds nothing and makes nothing.
    MvNamedEvent::Remove(m_Name);
    EXPECT_FALSE(QFile::exists(file));
    // Removing takes away only the name: a handle opened before still works.
    EXPECT_TRUE(child.Set());
    MvNamedEvent late;
    EXPECT_FALSE(late.OpenExisting(m_Name));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(NamedEventTest, NamesStayWithinTheSystemsLimit)
{
    // The letter n is one byte in UTF-8, so characters and bytes count the same here, and one more
    // letter is one byte too many.
    const QString longest(MvNamedEvent::MaxNameBytes, QLatin1Char('n'));
    MvNamedEvent event;
    ASSERT_TRUE(event.Create(longest)) << strerror(errno);
    event.Close();
    MvNamedEvent::Remove(longest);
    EXPECT_FALSE(event.Open(longest + QLatin1Char('n')));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_TRUE(MvNamedEvent::SemaphoreName(longest + QLatin1Char('n')).isEmpty());
}
