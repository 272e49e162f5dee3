/*
 * Drives a channel that starts a program, sends it one document over its standard input and reads
 * the answer from its standard output. The parent's calls run in a fixed order: construct, write,
 * Flush to end the document, then Read. The far end is a small perl script written to a temporary
 * directory, or the channel_child program where the child has to signal an event before the
 * parent's first write goes through. The event name travels in the PAGINOR_EVENT_NAME environment
 * variable, which the fixture sets before each of its tests and children inherit. The tests need
 * perl on the path, and several look directly into /dev/shm.
 */
#include "MvCommunication.h"
#include "MvNamedEvent.h"
#include "MvPipedStandardStreams.h"
#include "MvSystemError.h"
#include "MvTerminal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Expected in front of whatever the first write sends, even an empty one. A document without any
// write goes out without it.
const QByteArray Declaration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// Echoes its input as it arrives, so it writes its answer while still reading.
const char* const EchoScript = "binmode STDIN; binmode STDOUT;\n"
                               "while (sysread(STDIN, my $b, 65536)) { syswrite(STDOUT, $b) }\n";

// The path is joined at compile time, so PAGINOR_BUILD_DIR has to be a string literal.
QString ChildProgram()
{
    return QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/channel_child");
}

// Polls every 10 ms and gives up after 20 seconds. Existence is all it looks at: a script's open
// with '>' makes the file before anything is printed to it, so a true result says nothing about
// the content.
bool WaitForFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path)) {
        if (timer.elapsed() > 20000)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Every test uses an event of its own, so parallel runs never answer each other.
class CommunicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        // The process id keeps test programs running at the same time apart; within one process
        // the tests share the name and run one after the other.
        m_EventName = QStringLiteral("Paginor_channel_test_%1").arg(QCoreApplication::applicationPid());
        // Clears an event that an earlier process with the same id may have left, since a named
        // event outlives its process.
        MvNamedEvent::Remove(m_EventName);
        qputenv("PAGINOR_EVENT_NAME", m_EventName.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("PAGINOR_EVENT_NAME");
        MvNamedEvent::Remove(m_EventName);
    }

    // Writes the body to a file in the test's directory and returns its path. The file is flushed
    // and closed when the local QFile goes out of scope, so a child started with the path finds it
    // complete. A name used twice replaces the earlier script. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    QString Script(const QString& name, const QString& body)
    {
        const QString path = m_Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body.toUtf8());
        return path;
    }
    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    // Deletes itself with its scripts and marker files when the fixture is destroyed.
    QTemporaryDir m_Dir;
    QString m_EventName;
};

} // namespace

TEST(CommunicationEscapeTest, EscapesTheFiveSpecialCharacters)
{
    // The case "&amp;" shows that escaping does not recognise text already escaped: the ampersand
    // is replaced again, so a second pass changes the text. Non-ASCII characters, newlines and
    // tabs pass through.
    const struct
    {
        QString text;
        QString escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"a<b", "a&lt;b"},
        {"&", "&amp;"},
        {"'\"<>&", "&apos;&quot;&lt;&gt;&amp;"},
        {"&amp;", "&amp;amp;"},
        {QString::fromUtf8("\xc3\xbc\n\t"), QString::fromUtf8("\xc3\xbc\n\t")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MvCommunication::Escape(c.text), c.escaped) << c.text.toStdString();
}

TEST_F(CommunicationTest, ParentReadsBackExactlyTheEscapedDocument)
{
    // The leading 0 reads the answer to its end; with 1, Read stops at the marker <;>.
    MvCommunication channel(0, QStringLiteral("perl"), Script("echo.pl", EchoScript));
    ASSERT_EQ(channel.GetError(), QString());
    // Nothing is open yet, and an element needs a name. Both calls are refused without setting an
    // error, and neither leaves a trace in the document expected below.
    EXPECT_FALSE(channel.EndElement());
    EXPECT_FALSE(channel.StartElement(QString()));
    EXPECT_TRUE(channel.StartElement(QStringLiteral("o")));
    // Element names are escaped as well: a&b comes out as a&amp;b in the start tag and in the end
    // tag.
    EXPECT_TRUE(channel.StartElement(QStringLiteral("a&b")));
    EXPECT_TRUE(channel.WriteText(QString::fromUtf8("x<y \"q\" 'z' > & \xc3\xbc")));
    EXPECT_TRUE(channel.EndElement());
    EXPECT_TRUE(channel.StartElement(QStringLiteral("MvScript")));
    // Unlike WriteText, Write sends its text as it is, so the markup arrives unescaped.
    EXPECT_TRUE(channel.Write(QStringLiteral("<raw/>")));
    // Flush closes the two elements still open, innermost first.
    EXPECT_TRUE(channel.Flush());
    // The first Flush ended the document, so there is nothing left to end.
    EXPECT_FALSE(channel.Flush());

    QByteArray answer;
    // The echo script leaves its loop when Flush has ended its input, and its exit ends the answer
    // that Read waits for.
    EXPECT_TRUE(channel.Read(answer));
    EXPECT_EQ(answer, Declaration + "<o><a&amp;b>x&lt;y &quot;q&quot; &apos;z&apos; &gt; &amp; \xc3\xbc</a&amp;b>"
                                    "<MvScript><raw/></MvScript></o>");
    EXPECT_EQ(channel.GetError(), QString());
    // The read end is closed now.
    EXPECT_FALSE(channel.Read(answer));
    EXPECT_FALSE(channel.CloseRead());
}

TEST_F(CommunicationTest, EmptyDocuments)
{
    const struct
    {
        const char* what;
        bool writeEmpty;
        QByteArray sent;
    } cases[] = {
        {"nothing written sends three spaces", false, "   "},
        {"an empty text sends the declaration alone", true, Declaration},
    };
    const QString echo = Script("echo.pl", EchoScript);
    for (const auto& c : cases) {
        MvCommunication channel(0, QStringLiteral("perl"), echo);
        // Writing an empty string still counts as a write, which is what separates the two cases.
        if (c.writeEmpty) {
            EXPECT_TRUE(channel.Write(QString()));
        }
        EXPECT_TRUE(channel.Flush()) << c.what;
        QByteArray answer;
        EXPECT_TRUE(channel.Read(answer)) << c.what;
        EXPECT_EQ(answer, c.sent) << c.what;
    }
}

TEST_F(CommunicationTest, ReplyIsReadUpToTheTerminator)
{
    // The child writes the pieces with pauses between them, so they arrive in separate reads.
    const struct
    {
        const char* what;
        // A marker can be spread over three reads: after 300 letters and "<", the next piece is
        // ";" and the last ">z". Read has to carry a partial match across reads and then drop it
        // from the reply, leaving exactly 300 letters.
        QStringList pieces;
        QByteArray reply;
    } cases[] = {
        {"text before the marker, the rest dropped", {"reply<;>after<;>more"}, "reply"},
        {"marker split over two reads", {"rep<", ";>after"}, "rep"},
        {"marker split within the first three bytes", {"<", ";>x"}, ""},
        {"marker split after its first two bytes", {"ab<;", ">"}, "ab"},
        {"marker after several full reads", {QString(300, QLatin1Char('a')) + "<", ";", ">z"},
         QByteArray(300, 'a')},
        {"no marker gives everything", {"all ", "of it"}, "all of it"},
    };
    for (const auto& c : cases) {
        // Undefining $/ makes the child read its whole input first, so it answers after Flush.
        // Setting $| sends each print at once; otherwise perl would gather the pieces into one
        // write and the split cases would test nothing.
        QString body = QStringLiteral("$| = 1; local $/; my $in = <STDIN>;\n");
        // The pause of 0.15 seconds lets the parent take one piece before the next arrives. Pieces
        // go into single-quoted perl strings, so they must not contain a quote.
        for (const QString& piece : c.pieces)
            body += QStringLiteral("print '%1'; select(undef, undef, undef, 0.15);\n").arg(piece);
        MvCommunication channel(1, QStringLiteral("perl"), Script("reply.pl", body));
        EXPECT_TRUE(channel.Flush()) << c.what;
        QByteArray reply;
        EXPECT_TRUE(channel.Read(reply)) << c.what;
        EXPECT_EQ(reply, c.reply) << c.what;
    }
}

TEST_F(CommunicationTest, ReadEndClosesAtTheTerminatorWhileTheChildWrites)
{
    const QString closed = Path("closed");
    // With SIGPIPE ignored, writing to a closed pipe fails instead of killing the child, so it
    // gets past the loop and creates the file. Were the read end left open, the pipe would fill,
    // the child would block in syswrite and the file would not appear.
    const QString body = QStringLiteral("$| = 1; $SIG{PIPE} = 'IGNORE'; local $/; my $in = <STDIN>;\n"
                                        "print 'x<;>';\n"
                                        "while (1) { last unless defined syswrite(STDOUT, 'y' x 65536) }\n"
                                        "open(my $f, '>', '%1'); print $f $!{EPIPE} ? 'EPIPE' : 'other';\n")
                             .arg(closed);
    MvCommunication channel(1, QStringLiteral("perl"), Script("writer.pl", body));
    EXPECT_TRUE(channel.Flush());
    QByteArray reply;
    EXPECT_TRUE(channel.Read(reply));
    EXPECT_EQ(reply, QByteArray("x"));
    // The channel still exists here, so the closing is the work of Read and not of the destructor.
    ASSERT_TRUE(WaitForFile(closed));
}

TEST_F(CommunicationTest, ChildExitCodes)
{
    {
        // A failed run ends with 1: the next check reports it, and the channel goes quiet.
        MvCommunication channel(0, QStringLiteral("perl"), Script("fail.pl", "exit 1;"));
        QElapsedTimer timer;
        timer.start();
        // CheckChild returns true until the failure has been noticed; the time limit keeps a child
        // that hangs from hanging the test.
        while (channel.CheckChild() && timer.elapsed() < 20000)
            QThread::msleep(10);
        EXPECT_EQ(channel.GetError(), QStringLiteral("Error occurred."));
        EXPECT_FALSE(channel.Flush());
        // A Read refused because of an earlier error leaves the caller's buffer as it was.
        QByteArray answer = "kept";
        EXPECT_FALSE(channel.Read(answer));
        EXPECT_EQ(answer, QByteArray("kept"));
        EXPECT_EQ(channel.GetError(), QStringLiteral("Error occurred."));
    }
    {
        // A child that has left without reading is no error, nor is its closed input.
        const QString done = Path("done");
        MvCommunication channel(0, QStringLiteral("perl"),
                                Script("quit.pl", QStringLiteral("open(my $f, '>', '%1'); exit 0;").arg(done)));
        ASSERT_TRUE(WaitForFile(done));
        // The script creates the file just before it exits, so the file alone does not prove that
        // the process has gone.
        QThread::msleep(100);
        // 1 << 20 is 1,048,576 characters, more than a pipe holds by default, so the text cannot
        // simply vanish into the pipe's buffer. The write has to meet the closed pipe and still
        // report success.
        EXPECT_TRUE(channel.WriteText(QString(1 << 20, QLatin1Char('z'))));
        EXPECT_TRUE(channel.Flush());
        QByteArray answer;
        EXPECT_TRUE(channel.Read(answer));
        EXPECT_EQ(answer, QByteArray());
        EXPECT_EQ(channel.GetError(), QString());
    }
}

TEST_F(CommunicationTest, MissingProgramGivesTheStartError)
{
    MvCommunication channel(0, QStringLiteral("/nonexistent/mvview"), QStringLiteral("r.mvr"));
    // The argument is put in quotes, the program is not.
    EXPECT_EQ(channel.GetCommandLine(), QStringLiteral("/nonexistent/mvview \"r.mvr\""));
    EXPECT_EQ(channel.GetError(), FormatSystemError(QStringLiteral("CreateProcess"), ENOENT));
    // Spells the message out, because the comparison above would still hold if FormatSystemError
    // changed its wording. ENOENT is 2 on Linux.
    EXPECT_EQ(channel.GetError(),
              QStringLiteral("ERROR: API    = CreateProcess.\n   error code = 2.\n   message    = No such file or directory\n"));
    EXPECT_FALSE(channel.Flush());
    QByteArray answer;
    EXPECT_FALSE(channel.Read(answer));
    EXPECT_FALSE(channel.CloseRead());
}

TEST_F(CommunicationTest, ChildThatNeverSignalsTimesOutTheFirstWrite)
{
    // A signal left over from an earlier pair must not count for this one.
    MvNamedEvent stale;
    ASSERT_TRUE(stale.Open(m_EventName));
    ASSERT_TRUE(stale.Set());

    // The script stays alive reading its input and does not touch the event, so the first write
    // fails by running out of time and not because the child has ended.
    MvCommunication channel(QStringLiteral("perl"), Script("mute.pl", "local $/; my $in = <STDIN>;"), false, true);
    ASSERT_EQ(channel.GetError(), QString());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(channel.Write(QStringLiteral("<x/>")));
    // The bound allows for a little clock difference; the point is that the leftover signal did
    // not end the wait early.
    EXPECT_GE(timer.elapsed(), 4900);
    EXPECT_EQ(channel.GetError(), FormatSystemError(
                                      QStringLiteral("Timeout error occurred during waiting for client initialization"),
                                      ETIMEDOUT));
    // After the timeout the channel stays in error, and later calls fail at once with the buffer
    // untouched.
    EXPECT_FALSE(channel.Flush());
    QByteArray answer = "kept";
    EXPECT_FALSE(channel.Read(answer));
    EXPECT_EQ(answer, QByteArray("kept"));
}

TEST_F(CommunicationTest, ChildSideAnswersThroughTheEvent)
{
    const struct
    {
        QString mode;
        QByteArray answer;
    } cases[] = {
        {"echo", Declaration + "<echo>" + MvCommunication::Escape(Declaration + "<x>a&amp;b</x>").toUtf8() + "</echo>"},
        {"silent", "   "},
    };
    for (const auto& c : cases) {
        MvCommunication channel(ChildProgram(), c.mode, true, true);
        ASSERT_EQ(channel.GetError(), QString());
        EXPECT_TRUE(channel.Write(QStringLiteral("<x>a&amp;b</x>")));
        EXPECT_TRUE(channel.Flush());
        QByteArray answer;
        EXPECT_TRUE(channel.Read(answer));
        EXPECT_EQ(answer, c.answer) << c.mode.toStdString();
        EXPECT_EQ(channel.GetError(), QString());
    }
}

TEST_F(CommunicationTest, TenMegabytesEachWayWithoutDeadlock)
{
    // 10,485,760 characters are far more than the pipes can hold. A parent that wrote everything
    // before reading would block on a full input pipe while perl blocks on a full output pipe.
    QString text(10 * 1024 * 1024, Qt::Uninitialized);
    // The repeating alphabet reveals lost or swapped blocks: 65536 leaves a remainder of 16 when
    // divided by 26, so a missing 64 KiB block shifts all letters after it.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QLatin1Char(static_cast<char>('a' + i % 26));
    const QByteArray document = Declaration + text.toUtf8();

    // perl answers while it still reads; channel_child reads everything first.
    const struct
    {
        const char* what;
        QString program;
        QString argument;
        bool event;
        QByteArray answer;
    } cases[] = {
        {"echo while reading", "perl", Script("echo.pl", EchoScript), false, document},
        {"child side", ChildProgram(), "echo", true,
         Declaration + "<echo>" + MvCommunication::Escape(QString::fromUtf8(document)).toUtf8() + "</echo>"},
    };
    for (const auto& c : cases) {
        MvCommunication channel(c.program, c.argument, false, c.event);
        ASSERT_EQ(channel.GetError(), QString()) << c.what;
        EXPECT_TRUE(channel.Write(text)) << c.what;
        EXPECT_TRUE(channel.Flush()) << c.what;
        QByteArray answer;
        EXPECT_TRUE(channel.Read(answer)) << c.what;
        EXPECT_EQ(answer.size(), c.answer.size()) << c.what;
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text; the
        // size check above gives the first hint.
        EXPECT_TRUE(answer == c.answer) << c.what;
    }
}

TEST_F(CommunicationTest, DeletingTheChannelLeavesTheChildRunning)
{
    const QString alive = Path("alive");
    // Held by pointer so the channel can be destroyed in the middle of the test.
    auto channel = std::make_unique<MvCommunication>(
        0, QStringLiteral("perl"),
        Script("stay.pl", QStringLiteral("local $/; my $in = <STDIN>; select(undef, undef, undef, 0.3);"
                                         "open(my $f, '>', '%1');")
                              .arg(alive)));
    ASSERT_EQ(channel->GetError(), QString());
    // Nothing was flushed, so it is the destructor closing the write end that lets the child's
    // read finish. The child then sleeps 0.3 seconds before creating the file, which therefore
    // appears only if it outlives the channel.
    channel.reset();
    EXPECT_TRUE(WaitForFile(alive));
}

TEST(CommunicationChildSideTest, MissingStandardHandleIsAnError)
{
    // A closed stdin, and a terminal on it (a user started the program, not a
    // starting program): either way there is no document to wait for.
    const MvTerminal tty;
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test program.
    const int terminal = open(QFile::encodeName(tty.Name()).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    for (const bool onTerminal : {false, true}) {
        SCOPED_TRACE(onTerminal ? "terminal" : "closed");
        // Take stdin away for the duration, then give the test program its own streams back.
        const int savedIn = dup(STDIN_FILENO);
        // Stdout is saved too, so it can be put back whatever the channel does with it.
        const int savedOut = dup(STDOUT_FILENO);
        ASSERT_GE(savedIn, 0);
        ASSERT_GE(savedOut, 0);
        if (onTerminal)
            dup2(terminal, STDIN_FILENO);
        else
            close(STDIN_FILENO);
        QString error;
        // Starts as true, so the false expected at the end can come only from Read.
        bool readResult = true;
        {
            // The inner block destroys the channel before the streams are restored, so its cleanup
            // cannot touch the restored ones. The error is copied out to be checked once stdout is
            // back.
            MvCommunication channel(false);
            error = channel.GetError();
            QByteArray data;
            readResult = channel.Read(data);
            EXPECT_FALSE(channel.Flush());
            // No child was started on this side, and the missing handles do not count as a child's
            // failure.
            EXPECT_TRUE(channel.CheckChild());
        }
        dup2(savedIn, STDIN_FILENO);
        dup2(savedOut, STDOUT_FILENO);
        close(savedIn);
        close(savedOut);
        EXPECT_TRUE(error.startsWith(QStringLiteral(
            "ERROR: API    = \nError during retrieving handles for the standard input and output\n.\n")))
            << error.toStdString();
        EXPECT_FALSE(readResult);
    }
    close(terminal);
}

// The end of a child's answer comes just before the child's own end: its
// exit code is waited for a moment, so a child that fails right after its
// answer is never taken for a success; one that stays (a viewer keeps its
// window open) still is.
TEST_F(CommunicationTest, ExitCodeAfterTheEndOfTheAnswerIsWaitedFor)
{
    const struct
    {
        const char* what;
        const char* afterAnswer;
        bool success;
    } cases[] = {
        {"fails right after its answer", "select(undef, undef, undef, 0.02); exit 1;", false},
        {"ends well", "exit 0;", true},
        {"stays after its answer", "sleep 3; exit 1;", true},
    };
    for (const auto& c : cases) {
        // Closing STDOUT ends the answer while the process lives on, which opens a gap between the
        // last byte and the exit code. There is no marker in the answer, so both modes read to the
        // end.
        const QString script = Script("answer.pl", QStringLiteral("local $/; my $in = <STDIN>; $| = 1; print 'answer';"
                                                                  "close STDOUT; %1")
                                                       .arg(QLatin1String(c.afterAnswer)));
        for (const int mode : {0, 1}) {
            MvCommunication channel(mode, QStringLiteral("perl"), script);
            EXPECT_TRUE(channel.Flush()) << c.what;
            QByteArray answer;
            EXPECT_EQ(channel.Read(answer), c.success) << c.what << " mode " << mode;
            EXPECT_EQ(channel.GetError().isEmpty(), c.success) << c.what << " mode " << mode;
            // The answer is handed over even when Read returns false for the exit code, unlike a
            // Read on a channel that had already failed.
            EXPECT_EQ(answer, QByteArray("answer")) << c.what << " mode " << mode;
        }
    }
}

// Pairs started side by side: each parent waits for its own child's signal,
// so two signals never collapse into one and no parent takes another's.
TEST_F(CommunicationTest, EachPairHasAnEventOfItsOwn)
{
    MvCommunication first(ChildProgram(), QStringLiteral("echo"), false, true);
    MvCommunication second(ChildProgram(), QStringLiteral("echo"), false, true);
    ASSERT_EQ(first.GetError(), QString());
    ASSERT_EQ(second.GetError(), QString());
    // Each name is the fixture's name, an underscore and a part that differs between the channels.
    EXPECT_NE(first.GetEventName(), second.GetEventName());
    for (const MvCommunication* channel : {&first, &second})
        EXPECT_TRUE(channel->GetEventName().startsWith(m_EventName + QLatin1Char('_')))
            << channel->GetEventName().toStdString();
    // Both children are ready before either parent waits.
    QThread::msleep(300);
    for (MvCommunication* channel : {&first, &second}) {
        // Sending the channel's own event name makes the two documents differ, so an answer from
        // the wrong child would show.
        EXPECT_TRUE(channel->Write(channel->GetEventName())) << channel->GetError().toStdString();
        EXPECT_TRUE(channel->Flush());
        QByteArray answer;
        EXPECT_TRUE(channel->Read(answer));
        EXPECT_EQ(answer, Declaration + "<echo>" + MvCommunication::Escape(Declaration + channel->GetEventName()).toUtf8()
                              + "</echo>");
        // The name is gone from the system once its pair has met.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/dev/shm/sem.") + channel->GetEventName()));
    }
}

// A child that opens or signals its event after its parent's wait has given
// up finds the name gone and makes it no more: nothing stays in /dev/shm.
TEST_F(CommunicationTest, LateChildLeavesNoEventBehind)
{
    for (const char* mode : {"late-open", "late-signal"}) {
        SCOPED_TRACE(mode);
        const QString done = Path(QStringLiteral("done-%1").arg(QLatin1String(mode)));
        // Set just around the constructor: the child inherits its environment when it is started,
        // and later children must not see the path.
        qputenv("PAGINOR_CHANNEL_CHILD_DONE", QFile::encodeName(done));
        auto channel = std::make_unique<MvCommunication>(ChildProgram(), QLatin1String(mode), false, true);
        qunsetenv("PAGINOR_CHANNEL_CHILD_DONE");
        ASSERT_EQ(channel->GetError(), QString());
        // Linux keeps a named semaphore as a file called sem. plus the name in /dev/shm; mid(1)
        // drops the leading slash of the name.
        const QString semaphore =
            QStringLiteral("/dev/shm/sem.") + QFile::decodeName(MvNamedEvent::SemaphoreName(channel->GetEventName()).mid(1));
        // The parent makes the event before its constructor returns, so the name is there whatever
        // the child does.
        EXPECT_TRUE(QFileInfo::exists(semaphore));
        // The wait runs out, and giving up also removes the name.
        EXPECT_FALSE(channel->Write(QStringLiteral("<x/>")));
        EXPECT_FALSE(QFileInfo::exists(semaphore));
        // The child reads the end of its input once the parent has gone.
        channel.reset();
        // The file tells that the child has made its late attempt; checking sooner could miss a
        // name created again.
        ASSERT_TRUE(WaitForFile(done));
        EXPECT_FALSE(QFileInfo::exists(semaphore));
    }
}

// Without a parent that made an event (a shell pipe, or $PAGINOR_EVENT_NAME
// naming nothing), the child makes none and reads its input all the same.
TEST_F(CommunicationTest, ChildWithoutAParentsEventMakesNone)
{
    for (const bool fixedName : {true, false}) {
        SCOPED_TRACE(fixedName ? "fixed name" : "name from the environment");
        if (fixedName)
            qunsetenv("PAGINOR_EVENT_NAME");
        // Worked out after the variable is unset, since EventName then falls back to a fixed name.
        const QString semaphore = QStringLiteral("/dev/shm/sem.")
                                  + QFile::decodeName(MvNamedEvent::SemaphoreName(MvCommunication::EventName()).mid(1));
        // The fixed name is not unique to this test, so another program may already hold it. The
        // check for a new event is then skipped.
        const bool existed = QFileInfo::exists(semaphore);
        MvPipedStandardStreams streams("doc");
        ASSERT_TRUE(streams.Ok());
        QString error;
        QByteArray data;
        bool read = false;
        {
            MvCommunication channel(true);
            error = channel.GetError();
            read = channel.Read(data);
            EXPECT_TRUE(channel.Flush());
            if (!existed)
                EXPECT_FALSE(QFileInfo::exists(semaphore));
        }
        // Read after the channel is gone. The child side wrote nothing, so its Flush sends the
        // same three spaces as a parent's would.
        EXPECT_EQ(streams.Output(), QByteArray("   "));
        // Restores what the first round unset; the second round relies on the name being in the
        // environment.
        qputenv("PAGINOR_EVENT_NAME", m_EventName.toUtf8());
        EXPECT_EQ(error, QString());
        EXPECT_TRUE(read);
        EXPECT_EQ(data, QByteArray("doc"));
    }
}
