/*
 * Starts real perl children on pipes and checks what reaches them and what comes back: arguments,
 * streams, signal actions, environment, exit codes and start errors. RunPerl is the common path
 * for a child that runs to its end: it makes the pipes, starts the child, feeds it, reads its
 * output up to end of file and then polls for the exit. The remaining tests drive MvChildProcess
 * and MvPipe directly, for time limits, failed starts, abandoned children and writes to a closed
 * or full pipe. Perl has to be on the path.
 */
#include "MvChildProcess.h"
#include "MvPipe.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a perl one-liner on two pipes; returns what it wrote to its stdout.
struct PerlRun
{
    // Starts at a value that no normal exit can give, as exit codes run from 0 to 255.
    int exitCode = -1;
    QByteArray output;
};

// Writes the whole input before it reads any output, so it suits small amounts of data: a child
// that filled its output pipe while input was still being written would block both sides.
// WriteDrainsThePeersAnswer covers that case.
PerlRun RunPerl(const QString& code, const QByteArray& input = QByteArray(),
                const QStringList& environment = QStringList())
{
    PerlRun run;
    int inRead, inWrite, outRead, outWrite;
    EXPECT_TRUE(MvPipe::Create(inRead, inWrite));
    EXPECT_TRUE(MvPipe::Create(outRead, outWrite));
    MvChildProcess child;
    EXPECT_EQ(child.Start({QStringLiteral("perl"), QStringLiteral("-e"), code}, inRead, outWrite,
                          MvChildProcess::StdErr::Inherit, environment),
              0);
    // The child has its own copies by now. If ours of outWrite stayed open, the read loop below
    // would never see end of file.
    MvPipe::Close(inRead);
    MvPipe::Close(outWrite);
    EXPECT_EQ(MvPipe::WriteAll(inWrite, input.constData(), static_cast<std::size_t>(input.size())), 0);
    // Gives the child end of file on its standard input, without which code that reads STDIN to
    // the end would wait for ever.
    MvPipe::Close(inWrite);
    char buffer[128];
    ssize_t got;
    while ((got = MvPipe::ReadSome(outRead, buffer, sizeof buffer)) > 0)
        run.output.append(buffer, got);
    MvPipe::Close(outRead);
    bool running = true;
    QElapsedTimer timer;
    timer.start();
    // End of file on the output can come shortly before the exit can be collected, so this polls
    // every 5 ms, for at most 20 seconds.
    while (child.QueryExit(running, run.exitCode) && running && timer.elapsed() < 20000)
        QThread::msleep(5);
    return run;
}

} // namespace

TEST(ChildProcessTest, RunsFromAnArgumentVectorOnPipes)
{
    // Shell characters reach the child as they are.
    const PerlRun run = RunPerl(QStringLiteral("local $/; my $in = <STDIN>; print \"[$in]\"; exit 3"),
                                QByteArray("a; rm -rf / $(x) `y` \"z\""));
    // The brackets come from the child and mark where its input began and ended, so lost or added
    // bytes at either end would show.
    EXPECT_EQ(run.output, QByteArray("[a; rm -rf / $(x) `y` \"z\"]"));
    EXPECT_EQ(run.exitCode, 3);
}

TEST(ChildProcessTest, ChildGetsOnlyItsStandardStreams)
{
    // A pipe that the child is not told about. Perl's '<&=' opens a descriptor by its number,
    // which works only if the child inherited it.
    int spareRead, spareWrite;
    ASSERT_TRUE(MvPipe::Create(spareRead, spareWrite));
    const PerlRun run = RunPerl(QStringLiteral("print open(my $f, '<&=', %1) ? 'inherited' : 'closed'").arg(spareRead));
    EXPECT_EQ(run.output, QByteArray("closed"));
    MvPipe::Close(spareRead);
    MvPipe::Close(spareWrite);
}

TEST(ChildProcessTest, IgnoredSigpipeIsNotPassedOn)
{
    // An ignored signal stays ignored across exec, unlike one with a handler, so the start has to
    // reset it for the child.
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    const PerlRun run = RunPerl(QStringLiteral("print defined $SIG{PIPE} ? $SIG{PIPE} : 'DEFAULT'"));
    // Put back before the check, since the action belongs to the whole test process and the pipe
    // test further down relies on the default.
    sigaction(SIGPIPE, &old, nullptr);
    EXPECT_EQ(run.output, QByteArray("DEFAULT"));
}

TEST(ChildProcessTest, EnvironmentEntriesReplaceOrJoinOurs)
{
    qputenv("PAGINOR_CHILD_TEST_KEPT", "kept");
    qputenv("PAGINOR_CHILD_TEST_REPLACED", "ours");
    // One name for each case: KEPT is inherited, REPLACED is overridden, ADDED is new and
    // REPLACEDX is never set, so it prints "-". The entry ADDED=a=b must split at its first equals
    // sign and give the value a=b.
    const PerlRun run = RunPerl(
        QStringLiteral("print join('|', map { defined $ENV{$_} ? $ENV{$_} : '-' } "
                       "qw(PAGINOR_CHILD_TEST_KEPT PAGINOR_CHILD_TEST_REPLACED PAGINOR_CHILD_TEST_ADDED "
                       "PAGINOR_CHILD_TEST_REPLACEDX)), ' ', scalar(grep { /^PAGINOR_CHILD_TEST_REPLACED$/ } keys %ENV)"),
        QByteArray(), {QStringLiteral("PAGINOR_CHILD_TEST_REPLACED=theirs"), QStringLiteral("PAGINOR_CHILD_TEST_ADDED=a=b")});
    qunsetenv("PAGINOR_CHILD_TEST_KEPT");
    qunsetenv("PAGINOR_CHILD_TEST_REPLACED");
    EXPECT_EQ(run.output, QByteArray("kept|theirs|a=b|- 1"));
    // Our own environment is left as it was.
    EXPECT_FALSE(qEnvironmentVariableIsSet("PAGINOR_CHILD_TEST_ADDED"));
}

TEST(ChildProcessTest, WaitForExitGivesAnEndingChildItsTime)
{
    // The first child sleeps 50 ms with a limit of 20 seconds, the second sleeps 5 seconds with a
    // limit of 20 ms, so a slow machine is unlikely to turn either result round.
    const struct
    {
        const char* what;
        const char* code;
        int timeoutMs;
        bool running;
        int exitCode;
    } cases[] = {
        {"ends within the time", "select(undef, undef, undef, 0.05); exit 3", 20000, false, 3},
        {"still running after it", "sleep 5", 20, true, 0},
    };
    // A child left running keeps no stream of the test's open.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(null, 0);
    for (const auto& c : cases) {
        MvChildProcess child;
        ASSERT_EQ(child.Start({QStringLiteral("perl"), QStringLiteral("-e"), QLatin1String(c.code)}, null, null,
                              MvChildProcess::StdErr::Null),
                  0);
        // Starts as the opposite of what is expected, so the check passes only if WaitForExit sets
        // it.
        bool running = !c.running;
        int exitCode = 0;
        // Running out of time is no failure: the call still returns true and reports the state
        // through running.
        ASSERT_TRUE(child.WaitForExit(c.timeoutMs, running, exitCode)) << c.what;
        EXPECT_EQ(running, c.running) << c.what;
        EXPECT_EQ(exitCode, c.exitCode) << c.what;
    }
    close(null);
}

TEST(ChildProcessTest, MissingProgramFailsToStart)
{
    int inRead, inWrite;
    ASSERT_TRUE(MvPipe::Create(inRead, inWrite));
    MvChildProcess child;
    // A failed exec comes back from Start itself as an errno value, and not later as an exit code.
    // The path is tried first, then a bare name that has to be searched for.
    EXPECT_EQ(child.Start({QStringLiteral("/nonexistent/program")}, inRead, inWrite), ENOENT);
    EXPECT_EQ(child.Start({QStringLiteral("no-such-program-on-path")}, inRead, inWrite), ENOENT);
    EXPECT_FALSE(child.IsStarted());
    bool running = false;
    int code = 0;
    EXPECT_FALSE(child.QueryExit(running, code));
    MvPipe::Close(inRead);
    MvPipe::Close(inWrite);
}

TEST(ChildProcessTest, AbandonedChildIsReapedAndNotEnded)
{
    int inRead, inWrite;
    ASSERT_TRUE(MvPipe::Create(inRead, inWrite));
    pid_t pid = -1;
    {
        MvChildProcess child;
        ASSERT_EQ(child.Start({QStringLiteral("perl"), QStringLiteral("-e"), QStringLiteral("sleep 1; exit 0")},
                              inRead, inWrite),
                  0);
        // Kept because the owner goes at the end of this block while the child sleeps on for about
        // a second.
        pid = child.Pid();
    }
    // Still alive after its owner has gone.
    EXPECT_EQ(kill(pid, 0), 0);

    // Once it has ended, the next start collects it.
    QElapsedTimer timer;
    timer.start();
    siginfo_t info = {};
    while (timer.elapsed() < 20000) {
        // With WNOHANG a child that hasn't ended leaves si_pid at 0, so it is cleared before each
        // call to tell the two results apart.
        info.si_pid = 0;
        // WNOWAIT sees the end of the child without collecting it. A plain wait would reap it here
        // and leave nothing for the next Start to prove.
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT), 0);
        if (info.si_pid == pid)
            break;
        QThread::msleep(10);
    }
    ASSERT_EQ(info.si_pid, pid);
    MvChildProcess next;
    ASSERT_EQ(next.Start({QStringLiteral("perl"), QStringLiteral("-e"), QStringLiteral("exit 0")}, inRead, inWrite), 0);
    // ECHILD means that the process is no longer a child waiting to be collected, so the start
    // just above has reaped it.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    MvPipe::Close(inRead);
    MvPipe::Close(inWrite);
}

TEST(PipeTest, ClosedReaderGivesEpipeNotDeath)
{
    // SIGPIPE keeps its default action here: a write that raised it would end the test.
    int readEnd, writeEnd;
    ASSERT_TRUE(MvPipe::Create(readEnd, writeEnd));
    MvPipe::Close(readEnd);
    const QByteArray data(100000, 'x');
    EXPECT_EQ(MvPipe::WriteAll(writeEnd, data.constData(), static_cast<std::size_t>(data.size())), EPIPE);
    // The signal must not be left pending either, as it would then strike once it was unblocked.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    MvPipe::Close(writeEnd);
}

TEST(PipeTest, WriteDrainsThePeersAnswer)
{
    // The child echoes as it reads; 4 MB each way is far beyond both pipe buffers.
    int inRead, inWrite, outRead, outWrite;
    ASSERT_TRUE(MvPipe::Create(inRead, inWrite));
    ASSERT_TRUE(MvPipe::Create(outRead, outWrite));
    MvChildProcess child;
    ASSERT_EQ(child.Start({QStringLiteral("perl"), QStringLiteral("-e"),
                           QStringLiteral("while (sysread(STDIN, my $b, 65536)) { syswrite(STDOUT, $b) }")},
                          inRead, outWrite),
              0);
    MvPipe::Close(inRead);
    MvPipe::Close(outWrite);
    // If the writer did not read meanwhile, the child would block on its full output pipe and stop
    // reading, and the write would then block too. Passing outRead and drained to WriteAll breaks
    // that circle.
    QByteArray data(4 * 1024 * 1024, Qt::Uninitialized);
    // The pattern repeats every 26 bytes, which doesn't divide the child's block of 65536, so
    // swapped blocks would show.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    QByteArray drained;
    EXPECT_EQ(MvPipe::WriteAll(inWrite, data.constData(), static_cast<std::size_t>(data.size()), outRead, &drained), 0);
    // Ends the child's loop. Its exit closes the output pipe, and that ends the read loop below,
    // which picks up what WriteAll had not yet drained.
    MvPipe::Close(inWrite);
    char buffer[4096];
    ssize_t got;
    while ((got = MvPipe::ReadSome(outRead, buffer, sizeof buffer)) > 0)
        drained.append(buffer, got);
    MvPipe::Close(outRead);
    EXPECT_GT(drained.size(), 0);
    // Compared inside EXPECT_TRUE, so a failure doesn't print both 4 MB buffers.
    EXPECT_TRUE(drained == data);
}
