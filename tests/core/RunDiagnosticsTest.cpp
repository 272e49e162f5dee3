/*
 * Checks what a failing report run leaves behind: a record in the log file, a line in the event
 * log and exit code 1, along with the texts that go into both. The fixture steers the code through
 * two environment variables to a registry file and an event log in a temporary tree. Calls that
 * end the process run inside EXPECT_EXIT, in a child process: files it writes can be read by the
 * parent afterwards, while its changes in memory are lost. Both logs grow by appending, so tests
 * with several cases remove them in between or expect the entries in order.
 */
#include "MvCommunication.h"
#include "MvFileSizeLimit.h"
#include "MvRaport.h"
#include "MvRegistry.h"
#include "MvRunDiagnostics.h"
#include "MvSystemError.h"
#include "MvTypeTable.h"
#include "MvValues.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so tests that care
// about the difference ask QFile::exists as well.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default mode truncates, so a second call replaces the content; pass Append to add to it.
// ASSERT_TRUE leaves this helper but not its caller: after a failed open the test is marked as
// failed and still runs on.
void WriteAll(const QString& path, const QByteArray& content, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    file.write(content);
}

const QString Stars(53, QLatin1Char('*'));
const QString Dashes(53, QLatin1Char('-'));
// QDateTime's default text form, e.g. "Wed May 20 03:40:13 1998".
const QString DatePattern = QStringLiteral("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]?[0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");

// Builds the pattern of one whole record, from its leading line feed to the last character of the
// message. The date is the one part matched by form, since it is the time of the run; the other
// parts are escaped, so points and slashes in paths stand for themselves. Dashes needs no
// escaping, as a hyphen outside brackets is literal. Patterns can be joined to match several
// records.
QString RecordPattern(const QString& report, const QString& program, const QString& message)
{
    return QStringLiteral("\n") + QRegularExpression::escape(Stars) + QStringLiteral("\nReport from: ") + DatePattern
           + QStringLiteral("\nDuring execution of report: ") + QRegularExpression::escape(report)
           + QStringLiteral("\nusing executable: ") + QRegularExpression::escape(program)
           + QStringLiteral(" errors occurred: \n") + Dashes + QStringLiteral("\n") + QRegularExpression::escape(message);
}

// A registry file of its own whose "logfile" names a directory in a temporary
// tree, and an event log file beside it.
class RunDiagnosticsTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_LogDir = m_Dir.filePath(QStringLiteral("log"));
        ASSERT_TRUE(QDir().mkpath(m_LogDir));
        // The double slash is part of the expected text, not a slip: the messages name the log
        // file as the directory followed by "//logfile.txt", and the tests compare them character
        // by character. The file system takes it for the same file as with one slash.
        m_LogFile = m_LogDir + QStringLiteral("//logfile.txt");
        m_EventFile = m_Dir.filePath(QStringLiteral("events.log"));
        UseRegistry("\"logfile\"=\"" + m_LogDir.toUtf8() + "\"\n");
        qputenv("PAGINOR_EVENTLOG_FILE", m_EventFile.toUtf8());
        InitTypeRegistry();
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so values left set would lead later tests
        // to a directory that is removed with this fixture.
        qunsetenv("PAGINOR_REGISTRY");
        qunsetenv("PAGINOR_EVENTLOG_FILE");
    }

    // Writes the registry file anew with the given lines under the product's key. Nothing of the
    // earlier content stays: a test that calls this without a "logfile" line thereby drops the log
    // directory that SetUp had set. Each value has to be a complete line in the .reg form, with
    // its line feed.
    void UseRegistry(const QByteArray& values)
    {
        const QString path = m_Dir.filePath(QStringLiteral("registry.reg"));
        WriteAll(path, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n" + values);
        qputenv("PAGINOR_REGISTRY", path.toUtf8());
    }
    // The last member stays empty, so a run made here has no channels to close; tests that need
    // the closing set closeChannels on their copy.
    MvRunContext Run() const
    {
        return {QStringLiteral("/reports/stock.mvr"), QStringLiteral("/opt/paginor/bin/mvexe"), {}};
    }

    // Removes the tree when the fixture is destroyed. A child process of EXPECT_EXIT exits without
    // destroying its copy of the fixture, so the files are still there when the parent reads them.
    QTemporaryDir m_Dir;
    QString m_LogDir;
    QString m_LogFile;
    QString m_EventFile;
};

} // namespace

TEST(RunLogRecordTest, ExactLayout)
{
    const QDateTime when(QDate(1998, 5, 20), QTime(3, 40, 13));
    EXPECT_EQ(LogRecord(QStringLiteral("C:/r/stock.mvr"), QStringLiteral("mvexe"), QStringLiteral("msg\nline 2"), when),
              QStringLiteral("\n") + Stars + QStringLiteral("\nReport from: Wed May 20 03:40:13 1998\n"
                                                            "During execution of report: C:/r/stock.mvr\n"
                                                            "using executable: mvexe errors occurred: \n")
                  + Dashes + QStringLiteral("\nmsg\nline 2"));
}

TEST_F(RunDiagnosticsTest, TwoRecordsFollowEachOther)
{
    WriteLogRecord(QStringLiteral("/r/a.mvr"), QStringLiteral("mvview"), QStringLiteral("first"));
    WriteLogRecord(QStringLiteral("/r/b.mvr"), QStringLiteral("mvexe"), QStringLiteral("second\n"));
    const QString content = QString::fromUtf8(ReadAll(m_LogFile));
    // Anchored at both ends, so nothing may stand before, between or after the two records. The
    // end is \z and not $, because $ would also match before a last line feed and the second
    // message ends with one. The first message has none; the line feed that opens the next record
    // separates them.
    const QRegularExpression pattern(QStringLiteral("\\A") + RecordPattern("/r/a.mvr", "mvview", "first")
                                     + RecordPattern("/r/b.mvr", "mvexe", "second\n") + QStringLiteral("\\z"));
    EXPECT_TRUE(pattern.match(content).hasMatch()) << content.toStdString();
    EXPECT_FALSE(content.contains(QLatin1Char('\r')));
}

TEST_F(RunDiagnosticsTest, NoRecordWithoutLogDirectoryValue)
{
    // The key exists but has no "logfile" value. This counts as logging being switched off and not
    // as a failure: no file appears in the directory that SetUp made, and no event is written.
    UseRegistry("\"installdir\"=\"/opt/paginor/\"\n");
    WriteLogRecord(QStringLiteral("/r/a.mvr"), QStringLiteral("mvview"), QStringLiteral("first"));
    EXPECT_TRUE(QDir(m_LogDir).isEmpty());
    EXPECT_FALSE(QFile::exists(m_EventFile));
}

TEST_F(RunDiagnosticsTest, UnwritableLogFileEndsTheRunWithItsOwnEvent)
{
    // The value is there but its directory is not, and it is not created. The event log then
    // carries the lost record's path in place of "event text", while the exit code stays 1.
    const QString missing = m_Dir.filePath(QStringLiteral("absent"));
    UseRegistry("\"logfile\"=\"" + missing.toUtf8() + "\"\n");
    EXPECT_EXIT(FailRun(Run(), {QStringLiteral("log text"), QStringLiteral("event text")}), ::testing::ExitedWithCode(1),
                "");
    EXPECT_EQ(ReadAll(m_EventFile),
              "Paginor error 0x40000002: Could not write to " + missing.toUtf8() + "//logfile.txt\n");
}

TEST_F(RunDiagnosticsTest, FailingRunLogsThenClosesChannelsThenEnds)
{
    MvRunContext run = Run();
    // The closing writes into the log file and the event log, so its place
    // there shows the order: a starting program that has the end of its
    // answer finds the record and the event already written.
    run.closeChannels = [this] {
        // This goes through a file object of its own, so "|closed" lands behind the record only if
        // the record has already reached the file and is not waiting in a buffer. The lambda runs
        // in the child process, but the paths it uses are the same in the parent.
        WriteAll(m_LogFile, "|closed", QIODevice::WriteOnly | QIODevice::Append);
        WriteAll(m_EventFile, "closed\n", QIODevice::WriteOnly | QIODevice::Append);
    };
    EXPECT_EXIT(FailRun(run, {QStringLiteral("log text"), QStringLiteral("event text")}), ::testing::ExitedWithCode(1),
                "");
    const QRegularExpression pattern(QStringLiteral("\\A") + RecordPattern(run.reportPath, run.programPath, "log text")
                                     + QStringLiteral("\\|closed\\z"));
    EXPECT_TRUE(pattern.match(QString::fromUtf8(ReadAll(m_LogFile))).hasMatch());
    EXPECT_EQ(ReadAll(m_EventFile), QByteArray("Paginor error 0x40000002: event text\nclosed\n"));
}

// A log on a full disk: the record cannot be written whole, so the event log
// says where the record was lost instead of sending the reader to the log.
TEST_F(RunDiagnosticsTest, LogRecordThatCannotBeWrittenWholeGivesItsOwnEvent)
{
    // With 1000 bytes already in the file and a limit of 1000 + 40 = 1040, the record has room for
    // 40 bytes. Its line feed and 53 stars alone take 54, so writing breaks off within the row of
    // stars.
    const QByteArray earlier(1000, 'e');
    const struct
    {
        const char* what;
        bool fullDevice;  // else the disk fills up in the middle of the record
    } cases[] = {{"log on /dev/full", true}, {"disk full halfway", false}};
    for (const auto& c : cases) {
        // Both files must go before each case: a link cannot be made where the file still exists,
        // and the event log is compared as a whole. Removing the log in the second case takes away
        // the link, not the device behind it.
        QFile::remove(m_LogFile);
        QFile::remove(m_EventFile);
        // /dev/full can be opened like a file, but each write to it fails for lack of space. That
        // covers the failure that shows up only after a successful open.
        if (c.fullDevice)
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), m_LogFile));
        else
            WriteAll(m_LogFile, earlier);
        MvRunContext run = Run();
        run.closeChannels = [this] { WriteAll(m_EventFile, "closed\n", QIODevice::WriteOnly | QIODevice::Append); };
        // The limit is set up inside the statement, so it holds in the child process and leaves
        // the parent, which goes on writing files, as it was.
        EXPECT_EXIT(
            {
                MvFileSizeLimit limit(c.fullDevice ? RLIM_INFINITY : earlier.size() + 40);
                FailRun(run, {QStringLiteral("log text"), QStringLiteral("event text")});
            },
            ::testing::ExitedWithCode(1), "")
            << c.what;
        // "event text" is absent here: the message about the lost record takes its place. The line
        // "closed" after it shows that the channels are still closed when logging fails.
        EXPECT_EQ(ReadAll(m_EventFile), "Paginor error 0x40000002: Could not write to " + m_LogFile.toUtf8() + "\nclosed\n")
            << c.what;
        // What was in the log before must survive a broken write. The device is left out because
        // reading /dev/full yields zero bytes without end, so ReadAll would not return.
        if (!c.fullDevice)
            EXPECT_TRUE(ReadAll(m_LogFile).startsWith(earlier)) << c.what;
    }
    QFile::remove(m_LogFile);
}

TEST_F(RunDiagnosticsTest, FailingRunWithoutLogDirectoryStillLogsTheEvent)
{
    // The key is left without values. As no record was attempted, none was lost, and the event
    // keeps its own text, unlike with a log directory that cannot be written to.
    UseRegistry("");
    EXPECT_EXIT(FailRun(Run(), {QStringLiteral("log text"), QStringLiteral("event text")}), ::testing::ExitedWithCode(1),
                "");
    EXPECT_TRUE(QDir(m_LogDir).isEmpty());
    EXPECT_EQ(ReadAll(m_EventFile), QByteArray("Paginor error 0x40000002: event text\n"));
}

TEST_F(RunDiagnosticsTest, RegistryStringsAreBoundedAndTyped)
{
    // The bound lies between 4999 and 5000 characters. A longer value is refused as a whole and
    // not cut, and a dword is refused rather than turned into text.
    const struct
    {
        const char* what;
        QByteArray line;
        bool found;
        QString value;
    } cases[] = {
        {"longest value that fits", "\"v\"=\"" + QByteArray(4999, 'x') + "\"\n", true, QString(4999, QLatin1Char('x'))},
        {"value too long for the buffer", "\"v\"=\"" + QByteArray(5000, 'x') + "\"\n", false, ""},
        {"not a string", "\"v\"=dword:00000010\n", false, ""},
        {"missing", "\"w\"=\"x\"\n", false, ""},
    };
    for (const auto& c : cases) {
        UseRegistry(c.line);
        // The mark shows that a failed read leaves the caller's string as it was; an empty start
        // value could not tell that from a string that had been cleared.
        QString value = QStringLiteral("untouched");
        EXPECT_EQ(ReadRegistryString(ProductRegistryKey, QStringLiteral("v"), value), c.found) << c.what;
        EXPECT_EQ(value, c.found ? c.value : QStringLiteral("untouched")) << c.what;
    }
    QString value;
    // The value exists, but under the product's key. Reading it through another key must fail, so
    // the key has to be compared along with the name.
    UseRegistry("\"v\"=\"x\"\n");
    EXPECT_FALSE(ReadRegistryString(QStringLiteral("SOFTWARE\\Other"), QStringLiteral("v"), value));
}

TEST_F(RunDiagnosticsTest, RunErrorTexts)
{
    // The script channel: a parent-side channel that could not start its interpreter.
    const MvCommunication script(1, QStringLiteral("/nonexistent/perl"), QStringLiteral("/r/stock.pl"));
    // The program does not exist, so starting it fails with ENOENT. The texts below are built on
    // this error, hence the ASSERT that follows.
    const QString scriptError = FormatSystemError(QStringLiteral("CreateProcess"), ENOENT);
    ASSERT_EQ(script.GetError(), scriptError);

    // The client channel: the child side, here without a standard input.
    const int savedIn = dup(STDIN_FILENO);
    const int savedOut = dup(STDOUT_FILENO);
    close(STDIN_FILENO);
    // Held by pointer so that the channel can be destroyed at a chosen moment, before the
    // descriptors are put back.
    auto client = std::make_unique<MvCommunication>(false);
    const QString clientError = client->GetError();

    const QString cmd = QStringLiteral("/nonexistent/perl \"/r/stock.pl\"");
    const QString processEvent =
        QStringLiteral("Error occurred during creation of the process. Please check report log file for details.");
    const QString fileEvent =
        QStringLiteral("Error occurred during data transmission from file. Please check report log file for details.");
    const QString formatEvent = QStringLiteral("Incorrect data format. Please check report log file for details.");
    // Each expected text is written out in full. Values such as "bad %1 xml" and "Price %2" hold
    // placeholders on purpose: if a text were filled in by repeated arg() calls, a later value
    // would replace the mark inside an earlier one. A client channel has no command, which leaves
    // two spaces before the line feed in its read error.
    const struct
    {
        const char* what;
        MvRunError error;
        QString log;
        QString event;
    } cases[] = {
        {"client creation", ChannelCreationError(*client),
         "Error occurred during creation of pipe between client and mv... application. \n" + clientError, processEvent},
        {"script creation", ChannelCreationError(script),
         "Trying to create process using command: " + cmd + " \n"
             "Error occurred during creation of pipe between script engine and mv... application. \n" + scriptError,
         processEvent},
        {"client closing", ChannelClosingError(*client),
         "Error occurred during closing pipe between client and mv... application. \n" + clientError, processEvent},
        {"script closing", ChannelClosingError(script),
         "Trying to create process using command: " + cmd + " \n"
             "Error occurred during closing pipe between script engine and mv... application. \n" + scriptError,
         processEvent},
        {"client read", ChannelReadError(*client, "<a>"),
         "Trying to read data from process using command:  \n"
         "Error occurred during reading data from client application using pipe. \n" + clientError
             + "Received data:\n<a>\n",
         "Error occurred during reading data over pipe. Please check report log file for details."},
        {"script read", ChannelReadError(script, ""),
         "Trying to read data from process using command: " + cmd + " \n"
             "Error occurred during reading data from script engine using pipe. \n" + scriptError + "Received data:\n\n",
         "Error occurred during reading data over pipe. Please check report log file for details."},
        {"client parse", ChannelParseError(*client, "bad %1 xml"),
         "Error occurred during reading data from client application using pipe. \nbad %1 xml",
         "Error occurred during data transmission over pipe. Please check report log file for details."},
        {"script parse", ChannelParseError(script, "bad"),
         "Error occurred during reading data from script engine using pipe. \nbad",
         "Error occurred during data transmission over pipe. Please check report log file for details."},
        {"data file missing", DataFileOpenError("/r/stock.xml"), "Can't open file with data. File =/r/stock.xml",
         fileEvent},
        {"data file parse", DataFileParseError("parse error"), "parse error", fileEvent},
        {"script file", ScriptFileError("/r//stock.pl"), "Could not write to /r//stock.pl",
         "Error occurred during writing script file. Please check report log file for details."},
        {"type where member expected", TypeWhereMemberExpectedError("int", "MvData"),
         "Received start element type - int while expecting member name of type MvData. ", formatEvent},
        {"member where type expected", MemberWhereTypeExpectedError("Price", "%1 obj"),
         "Received start element - Price while expecting type of the object:\n%1 obj. ", formatEvent},
        {"incorrect types", ParameterTypesError("Price %2", "string", "int"),
         "General problem:\n Incorrect types:\nparameter: Price %2 has type: string\n but received value has type int.",
         "Incorrect types. Please check report log file for details."},
        {"a long received tag is cut", MemberWhereTypeExpectedError(QString(5000, 'T'), "o"),
         "Received start element - " + QString(1000, 'T') + "[... cut] while expecting type of the object:\no. ",
         formatEvent},
        {"a long received text is cut", ChannelReadError(*client, QString(3000, 'x')),
         "Trying to read data from process using command:  \n"
         "Error occurred during reading data from client application using pipe. \n" + clientError
             + "Received data:\n" + QString(1000, 'x') + "[... cut]\n",
         "Error occurred during reading data over pipe. Please check report log file for details."},
        {"empty pages", EmptyPagesError("the pass's own text"), "the pass's own text",
         "Too many empty pages. Please check report log file for details."},
        {"incorrect member", ParameterMemberError("Price", "int", "MvText"),
         "General problem:\n Incorrect member:\nparameter: Price has type: int  \nand is trying to put as a member to "
         "object of type: MvText",
         "Incorrect member. Please check report log file for details."},
    };
    // The order matters: the channel goes first, so that nothing its destructor does to
    // descriptors 0 and 1 can undo the restoring. The cases already hold finished texts and no
    // longer need it. The checks come after the restoring, so their messages reach the real
    // standard output.
    client.reset();
    dup2(savedIn, STDIN_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    close(savedIn);
    close(savedOut);
    // If this were empty, the client cases would still match without showing that the system error
    // gets into the text.
    EXPECT_FALSE(clientError.isEmpty());
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.logText, c.log) << c.what;
        EXPECT_EQ(c.error.eventText, c.event) << c.what;
    }
}

TEST(RunLogValueTest, CutAtItsLengthWithAMarkAndNeverInsideACharacter)
{
    // The lengths below are built on this number, so a changed limit stops the test here instead
    // of giving confusing differences.
    ASSERT_EQ(LogValueLength, 1000);
    const QString full(1000, 'a');
    EXPECT_EQ(LogValue(full), full);
    // 1001 characters become the first 1000 plus the mark. The mark is not counted in the limit,
    // so the result is 9 characters longer than LogValueLength.
    EXPECT_EQ(LogValue(full + 'b'), full + LogValueCutMark);
    // A character of two UTF-16 units across the edge goes as a whole.
    const QString pair = QString(999, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + 'b';
    EXPECT_EQ(LogValue(pair), QString(999, 'a') + LogValueCutMark);
    EXPECT_EQ(LogValueCutMark, QStringLiteral("[... cut]"));
}

TEST_F(RunDiagnosticsTest, ChannelChecks)
{
    // A channel without an error makes both checks return true, so they can be called in the
    // test's own process. This needs a perl that can be started.
    const MvCommunication sound(0, QStringLiteral("perl"), QStringLiteral("-v"));
    ASSERT_EQ(sound.GetError(), QString());
    EXPECT_TRUE(CheckChannelCreated(Run(), sound));
    EXPECT_TRUE(CheckChannelClosed(Run(), sound));
    EXPECT_FALSE(QFile::exists(m_LogFile));

    const MvCommunication broken(1, QStringLiteral("/nonexistent/perl"), QStringLiteral("s.pl"));
    EXPECT_EXIT(CheckChannelCreated(Run(), broken), ::testing::ExitedWithCode(1), "");
    // Compared by its ending, because the log keeps growing: after the second check it holds two
    // records, and the last one is the one of interest. The event log is compared whole at the end
    // and shows both lines in order.
    EXPECT_TRUE(QString::fromUtf8(ReadAll(m_LogFile)).endsWith(ChannelCreationError(broken).logText));
    EXPECT_EXIT(CheckChannelClosed(Run(), broken), ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(QString::fromUtf8(ReadAll(m_LogFile)).endsWith(ChannelClosingError(broken).logText));
    EXPECT_EQ(ReadAll(m_EventFile), ("Paginor error 0x40000002: " + ChannelCreationError(broken).eventText + "\n"
                                     + "Paginor error 0x40000002: " + ChannelClosingError(broken).eventText + "\n")
                                        .toUtf8());
}

TEST_F(RunDiagnosticsTest, ParameterMismatchEndsTheRun)
{
    const MvString object;
    const MvInt item(7);
    // The types are compared first. The value is an int, so a parameter of type "string" gives the
    // text about types; with "int" both agree and what remains is that the object, a string, has
    // no place for a member.
    const struct
    {
        const char* what;
        QString type;
        QString log;
        QString event;
    } cases[] = {
        {"the value's type differs from the parameter's", "string",
         "General problem:\n Incorrect types:\nparameter: Price has type: string\n but received value has type int.",
         "Incorrect types. Please check report log file for details."},
        {"the types agree but the object cannot take it", "int",
         "General problem:\n Incorrect member:\nparameter: Price has type: int  \nand is trying to put as a member to "
         "object of type: string",
         "Incorrect member. Please check report log file for details."},
    };
    for (const auto& c : cases) {
        QFile::remove(m_LogFile);
        QFile::remove(m_EventFile);
        EXPECT_EXIT(ReportParameterMismatch(Run(), QStringLiteral("Price"), c.type, &object, &item),
                    ::testing::ExitedWithCode(1), "")
            << c.what;
        // Taking in the end of the header and the dashes proves that the message is complete from
        // its first character, without a pattern for the date.
        EXPECT_TRUE(QString::fromUtf8(ReadAll(m_LogFile)).endsWith(QStringLiteral(" errors occurred: \n") + Dashes
                                                                   + QStringLiteral("\n") + c.log))
            << c.what;
        EXPECT_EQ(ReadAll(m_EventFile), ("Paginor error 0x40000002: " + c.event + "\n").toUtf8()) << c.what;
    }
}

TEST_F(RunDiagnosticsTest, TypeMismatchNamesTheReportsParameter)
{
    MvRaport report;
    report.m_ReportPath = QStringLiteral("/r/stock.mvr");
    report.m_ProgramPath = QStringLiteral("mvview");
    MvRaportParameter parameter;
    parameter.Name = QStringLiteral("Title");
    parameter.Id = 7;
    parameter.Type = QStringLiteral("string");
    report.GetExeAttr().Parameters().push_back(parameter);
    MvString object;
    MvInt item(3);

    // No parameter with that id: nothing is reported and the run goes on.
    ReportTypeMismatch(&report, &object, &item, 8);
    EXPECT_FALSE(QFile::exists(m_LogFile));
    EXPECT_FALSE(QFile::exists(m_EventFile));

    EXPECT_EXIT(ReportTypeMismatch(&report, &object, &item, 7), ::testing::ExitedWithCode(1), "");
    // The paths come from the report object and not from a run context handed in, so this also
    // shows that the report's own fields reach the record.
    const QRegularExpression pattern(
        QStringLiteral("\\A")
        + RecordPattern("/r/stock.mvr", "mvview",
                        "General problem:\n Incorrect types:\nparameter: Title has type: string\n but received "
                        "value has type int.")
        + QStringLiteral("\\z"));
    EXPECT_TRUE(pattern.match(QString::fromUtf8(ReadAll(m_LogFile))).hasMatch());
    EXPECT_EQ(ReadAll(m_EventFile), QByteArray("Paginor error 0x40000002: Incorrect types. Please check report log file "
                                               "for details.\n"));
}
