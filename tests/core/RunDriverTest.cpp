/*
 * Runs MvRunDriver inside the test process and checks where it looks for its files, how it splits
 * the interpreter line and what it receives from data files and scripts. The path and command
 * tests call static functions with a bare MvExeAttr, while the others set attributes on the
 * fixture's one MvRaport and then run a driver on it. Values from a data file or a script's reply
 * end up in the report's received data, where the tests look up the title. A failing run ends its
 * process, so it is executed in a googletest child process and judged by its exit code and the log
 * files it leaves on disk. The report lives through a whole test, so attributes and received data
 * carry over from one run to the next unless they are set or cleared again.
 */
#include "MvData.h"
#include "MvExeAttr.h"
#include "MvRaport.h"
#include "MvRunChannels.h"
#include "MvRunDriver.h"
#include "MvTypeTable.h"
#include "MvValues.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The title goes in unescaped, so it must not contain markup characters. There is no XML
// declaration; callers that want one put RunDeclaration in front, which shows that both forms are
// read.
QString TitleDocument(const QString& title)
{
    return QStringLiteral("<o><MvData><Title><string>%1</string></Title></MvData></o>").arg(title);
}

// The report <tmp>/reports/stock.mvr with a parameter Title (id 7).
class RunDriverTest : public RunTestEnvironment
{
protected:
    // The report is filled in by hand instead of being read from a file. It starts with no input
    // and the default for scripts, so a test switches on just the source it is about.
    void SetUp() override
    {
        RunTestEnvironment::SetUp();
        InitTypeRegistry();
        m_Report.m_ReportPath = m_Reports + QStringLiteral("/stock.mvr");
        m_Report.m_ProgramPath = QStringLiteral("mvexe");
        MvRaportParameter title;
        title.Name = QStringLiteral("Title");
        title.Id = 7;
        title.Type = QStringLiteral("string");
        Attributes().Parameters().push_back(title);
        Attributes().FromFile.value = TransferModeNothing;
    }

    // Returns a reference into m_Report, so a change made through it stays in force for the later
    // runs of the same test.
    MvExeAttr& Attributes() { return m_Report.GetExeAttr(); }
    QString ScriptInput() const { return m_Dir.filePath(QStringLiteral("script-in.txt")); }
    // Looks the title up by the id 7 given in SetUp. A missing item and an item of another type
    // give two different marker texts, so a failed comparison tells which of them happened. The
    // item still belongs to the received data and is not deleted here.
    QString ReceivedTitle()
    {
        MvObject* item = nullptr;
        if (!m_Report.GetReceivedData().FindById(7, &item))
            return QStringLiteral("<none>");
        const MvString* text = ExactCast<MvString>(item);
        return text ? text->value : QStringLiteral("<not a string>");
    }
    // Turns a wrong number of events into a text such as "<2 events>", so that one string
    // comparison checks both the count and the wording.
    QString LoggedEvent() const
    {
        const QStringList events = LoggedEvents();
        return events.size() == 1 ? events.front() : QStringLiteral("<%1 events>").arg(events.size());
    }

    MvRaport m_Report;
};

} // namespace

// ScrInSub moves both files into a folder named after the report: for stock.mvr with the data file
// "orders" the paths become stock//stock.pl and stock/orders.xml. The script keeps the report's
// base name whatever the data file is called. Script paths are joined with a double slash and data
// paths with a single one, and the logged messages contain them in just that form.
TEST(RunDriverPathsTest, ScriptAndDataFilesFollowTheReport)
{
    const struct
    {
        const char* what;
        QString dataFile;
        bool inSub;
        // Paths are compared as bytes, because a file name on a Unix system need not be valid
        // UTF-8.
        QByteArray script;
        QByteArray data;
    } cases[] = {
        {"defaults", "", false, "C:/reports//stock.pl", "C:/reports/stock.xml"},
        {"data file named", "orders", false, "C:/reports//stock.pl", "C:/reports/orders.xml"},
        {"sub-folder", "orders", true, "C:/reports//stock//stock.pl", "C:/reports/stock/orders.xml"},
        {"sub-folder, default data file", "", true, "C:/reports//stock//stock.pl", "C:/reports/stock/stock.xml"},
    };
    for (const auto& c : cases) {
        // Fresh attributes for each case, so the ending "pl" in the expected paths comes from the
        // default of ScrExt.
        MvExeAttr attributes;
        attributes.DataFile.value = c.dataFile;
        attributes.ScrInSub.value = c.inSub;
        EXPECT_EQ(MvRunDriver::ScriptFilePath("C:/reports/stock.mvr", attributes), c.script) << c.what;
        EXPECT_EQ(MvRunDriver::DataFilePath("C:/reports/stock.mvr", attributes), c.data) << c.what;
    }
    // The base name ends at the first point; the data folder plays no part.
    MvExeAttr attributes;
    attributes.DataInSub.value = true;
    EXPECT_EQ(MvRunDriver::DataFilePath("/r/stock.v2.mvr", attributes), QByteArray("/r/stock.xml"));
    // A report in the current folder or at the root, as QFileInfo names their folders.
    EXPECT_EQ(MvRunDriver::ScriptFilePath("stock.mvr", attributes), QByteArray(".//stock.pl"));
    // The folder of "/stock.mvr" is "/" itself, and joining it with another slash gives
    // "//stock.xml". For "stock.mvr" the folder is ".", which gives ".//stock.pl" above.
    EXPECT_EQ(MvRunDriver::DataFilePath("/stock.mvr", attributes), QByteArray("//stock.xml"));
    // Bytes that are no UTF-8 stay as they are, in the folder and in the name.
    attributes.ScrInSub.value = true;
    // The letters after the hex escapes are deliberate in effect: n and k are not hex digits, so
    // each escape ends after two digits. A following letter from a to f would be taken into the
    // escape and change the byte.
    EXPECT_EQ(MvRunDriver::ScriptFilePath("/r/lat\xe9n/st\xffk.mvr", attributes),
              QByteArray("/r/lat\xe9n//st\xffk//st\xffk.pl"));
    EXPECT_EQ(MvRunDriver::DataFilePath("/r/lat\xe9n/st\xffk.mvr", attributes), QByteArray("/r/lat\xe9n/st\xffk/st\xffk.xml"));
}

TEST(RunDriverPathsTest, InterpreterLineIsSplitIntoProgramAndOptions)
{
    const struct
    {
        QString named;
        // The first entry is the program and the rest are its options. Quotes may start in the
        // middle of a word, so -I'my lib' becomes the single option "-Imy lib". A name in capitals
        // is changed to the spelling that is found on disk; where nothing is found, as in
        // /nonexistent, it keeps its case and just loses the ending. These cases need a perl in
        // /usr/bin and on the search path.
        QStringList started;
    } cases[] = {
        {"perl.exe", {"perl"}},
        // Only perl is found here; a Windows name carries no case.
        {"PERL.EXE", {"perl"}},
        {"Perl.Exe -w", {"perl", "-w"}},
        {"/usr/bin/perl", {"/usr/bin/perl"}},
        {"/usr/bin/PERL.exe", {"/usr/bin/perl"}},
        {"/nonexistent/PERL.exe", {"/nonexistent/PERL"}},
        {"python3", {"python3"}},
        {"perl -w", {"perl", "-w"}},
        {"perl -Ilib", {"perl", "-Ilib"}},
        {"/usr/bin/env perl", {"/usr/bin/env", "perl"}},
        {"\"/opt/my perl/perl.exe\" -I'my lib' -w", {"/opt/my perl/perl", "-Imy lib", "-w"}},
        // Only the program loses its ending.
        {"perl.exe tool.exe", {"perl", "tool.exe"}},
    };
    for (const auto& c : cases) {
        MvExeAttr attributes;
        attributes.ExeSrcFile.value = c.named;
        // Starts with a text of its own, so the check below proves that a successful call empties
        // the string and does not merely leave it alone.
        QString refusal = "not set";
        EXPECT_EQ(MvRunDriver::InterpreterCommand(attributes, &refusal), c.started) << c.named.toStdString();
        EXPECT_EQ(refusal, QString()) << c.named.toStdString();
    }
    // Shows two defaults at once: the refusal pointer may be left out, and attributes that nobody
    // changed name perl.
    EXPECT_EQ(MvRunDriver::InterpreterCommand(MvExeAttr()), QStringList{"perl"});

    const struct
    {
        QString named;
        QString refusal;
    } refused[] = {
        {"\"/opt/my perl/perl -w", "The interpreter's command line (ExeSrcFile) has a quote that is not closed.\n"},
        {"perl -w\\", "The interpreter's command line (ExeSrcFile) ends with a backslash.\n"},
        {"", "The interpreter's command line (ExeSrcFile) names no program.\n"},
        {" \t", "The interpreter's command line (ExeSrcFile) names no program.\n"},
    };
    for (const auto& c : refused) {
        MvExeAttr attributes;
        attributes.ExeSrcFile.value = c.named;
        QString refusal;
        // An empty list is the sign of a refused line, and the reason comes through the second
        // argument. The driver puts that same text into the log of a failed run.
        EXPECT_EQ(MvRunDriver::InterpreterCommand(attributes, &refusal), QStringList()) << c.named.toStdString();
        EXPECT_EQ(refusal, c.refusal) << c.named.toStdString();
    }
}

TEST_F(RunDriverTest, WithoutInputNothingIsReceived)
{
    for (int mode : {TransferModeExportedFun, TransferModeNothing}) {
        Attributes().FromFile.value = mode;
        // A run without input counts as a success: it returns true, leaves the received data empty
        // and keeps no channel to a client or a script.
        EXPECT_TRUE(MvRunDriver(m_Report).RunDataExchange()) << mode;
        EXPECT_FALSE(m_Report.GetReceivedData().HasData()) << mode;
        EXPECT_EQ(MvRunChannels::Of(m_Report).client, nullptr);
        EXPECT_EQ(MvRunChannels::Of(m_Report).script, nullptr);
    }
    EXPECT_FALSE(QFile::exists(LogFile()));
}

TEST_F(RunDriverTest, DataFileBesideTheReportOrInItsSubFolder)
{
    ASSERT_TRUE(QDir().mkpath(m_Reports + QStringLiteral("/stock/sub")));
    ASSERT_TRUE(QDir().mkpath(m_Reports + QStringLiteral("/sub/deeper")));
    WriteAll(m_Reports + QStringLiteral("/stock.xml"), TitleDocument("beside").toUtf8());
    WriteAll(m_Reports + QStringLiteral("/orders.xml"), (RunDeclaration + TitleDocument("orders")).toUtf8());
    // The three bytes are a UTF-8 byte order mark. Adding the QString decodes them into one
    // character and toUtf8 writes them back as the same three bytes, so the file really begins
    // with the mark.
    WriteAll(m_Reports + QStringLiteral("/stock/orders.xml"), ("\xEF\xBB\xBF" + TitleDocument("in sub")).toUtf8());
    WriteAll(m_Reports + QStringLiteral("/sub/orders.xml"), TitleDocument("sub-folder").toUtf8());
    // Two points inside a name are not a step to the parent folder, so a check that just searched
    // for ".." would wrongly refuse this file.
    WriteAll(m_Reports + QStringLiteral("/sub/deeper/a..b.xml"), TitleDocument("two down").toUtf8());
    // The same name "sub/orders" is used with and without ScrInSub. With it the name is resolved
    // below the report's own folder, which leads to stock/sub/orders.xml, and without it to
    // sub/orders.xml.
    WriteAll(m_Reports + QStringLiteral("/stock/sub/orders.xml"), TitleDocument("sub of sub").toUtf8());
    const struct
    {
        QString dataFile;
        bool inSub;
        QString title;
    } cases[] = {{"", false, "beside"},          {"orders", false, "orders"},
                 {"orders", true, "in sub"},      {"sub/orders", false, "sub-folder"},
                 {"./sub//orders", false, "sub-folder"}, {"sub/deeper/a..b", false, "two down"},
                 {"sub/orders", true, "sub of sub"}};
    Attributes().FromFile.value = TransferModeFile;
    // A data file replaces what the run before received, so the titles can follow one another
    // without a Clear. Replies from scripts behave differently, as the script tests below have to
    // allow for.
    for (const auto& c : cases) {
        Attributes().DataFile.value = c.dataFile;
        Attributes().ScrInSub.value = c.inSub;
        EXPECT_TRUE(MvRunDriver(m_Report).RunDataExchange());
        EXPECT_EQ(ReceivedTitle(), c.title);
    }
    EXPECT_FALSE(QFile::exists(LogFile()));
}

TEST_F(RunDriverTest, DataFileFailuresEndTheRun)
{
    // A file that a name with a separator would reach lies ready outside the folder.
    WriteAll(m_Dir.filePath(QStringLiteral("outside.xml")), TitleDocument("outside").toUtf8());
    // The closing tag of MvData is missing, so the parser meets "</o>" in its place. The
    // characters up to the end of that tag add up to 3+8+7+8+1+9+8+4 = 48, the column in the
    // expected message.
    WriteAll(m_Reports + QStringLiteral("/broken.xml"), "<o><MvData><Title><string>x</string></Title></o>");
    const QString fileEvent =
        QStringLiteral("Error occurred during data transmission from file. Please check report log file for details.");
    const struct
    {
        const char* what;
        QString dataFile;
        // The path appears just as it was put together, with its ".." steps, its doubled folder or
        // its NUL character, and the reason for a refusal follows on a second line. A file that is
        // simply missing has no second line.
        QString log;
        QString event;
    } cases[] = {
        {"missing", "absent", "Can't open file with data. File =" + m_Reports + "/absent.xml", fileEvent},
        {"outside the report's folder", "../outside",
         "Can't open file with data. File =" + m_Reports + "/../outside.xml\nThe data file's name (DataFile) leads out "
         "of the report's folder with \"..\"; only a file inside the report's folder is read.", fileEvent},
        {"out and in again", "sub/../../outside",
         "Can't open file with data. File =" + m_Reports + "/sub/../../outside.xml\nThe data file's name (DataFile) "
         "leads out of the report's folder with \"..\"; only a file inside the report's folder is read.", fileEvent},
        {"absolute", m_Dir.filePath("outside"),
         "Can't open file with data. File =" + m_Reports + "/" + m_Dir.filePath("outside") + ".xml\nThe data file's "
         "name (DataFile) is an absolute path; only a file inside the report's folder is read.", fileEvent},
        {"NUL", QStringLiteral("stock") + QChar(0) + QStringLiteral("x"),
         "Can't open file with data. File =" + m_Reports + "/stock" + QChar(0) + "x.xml\nThe data file's name "
         "(DataFile) holds a NUL character.", fileEvent},
        {"malformed", "broken",
         "fatal parsing error: Opening and ending tag mismatch. in line 1, column 48\n Last start element =string\n"
         " Last end element =Title\n Last value =x\n",
         fileEvent},
        {"type element inside a type element", "nested",
         "Received start element type - string while expecting member name of type MvData. ",
         "Incorrect data format. Please check report log file for details."},
    };
    // The last case needs this file; the table just holds its name, so it is enough to write it
    // before the loop starts.
    WriteAll(m_Reports + QStringLiteral("/nested.xml"), "<o><MvData><string>x</string></MvData></o>");
    Attributes().FromFile.value = TransferModeFile;
    for (const auto& c : cases) {
        // Without this the message and the event of the case before would still be in the files
        // that are checked below.
        ForgetLogs();
        Attributes().DataFile.value = c.dataFile;
        // The run ends the process it is in, so googletest executes it in a child process and
        // checks for exit code 1. The report of this process stays as it was, but the log is a
        // file and can be read here afterwards.
        EXPECT_EXIT(MvRunDriver(m_Report).RunDataExchange(), ::testing::ExitedWithCode(1), "") << c.what;
        EXPECT_EQ(LoggedMessage().toStdString(), c.log.toStdString()) << c.what;
        EXPECT_EQ(LoggedEvent(), c.event) << c.what;
    }
}

TEST_F(RunDriverTest, ScriptGetsItsPartsAndItsReplyIsAdded)
{
    const QString part = QStringLiteral("<o><MvScript><o><string>Hello from application!</string></o></MvScript></o>");
    const struct
    {
        const char* what;
        int mode;
        QByteArray dataFile;
        // A script that is sent no part still gets three spaces on its input, the same filler that
        // a client gets as an answer.
        QString scriptInput;
    } cases[] = {
        {"nothing to send", TransferModeNothing, "", "   "},
        {"a part from the data file", TransferModeFile,
         "<o><MvData><s><MvScript><o><string>Hello from application!</string></o></MvScript></s></MvData></o>",
         RunDeclaration + part},
    };
    // Written once for both cases. The first one runs with TransferModeNothing and does not read
    // it, which is why its script sees no part.
    WriteAll(m_Reports + QStringLiteral("/stock.xml"), cases[1].dataFile);
    Attributes().Script.value = true;
    // The text after "<;>" is not well-formed XML, so the run can succeed just because reading
    // stops at that mark.
    Attributes().ScriptBefore.value =
        RecordingScript(ScriptInput(), TitleDocument("from script") + QStringLiteral("<;>ignored"));
    for (const auto& c : cases) {
        // Makes the driver write the script from ScriptBefore again in the second case instead of
        // running the file left by the first.
        QFile::remove(m_Reports + QStringLiteral("//stock.pl"));
        Attributes().FromFile.value = c.mode;
        EXPECT_TRUE(MvRunDriver(m_Report).RunDataExchange()) << c.what;
        EXPECT_EQ(QString::fromUtf8(ReadAll(ScriptInput())), c.scriptInput) << c.what;
        EXPECT_EQ(ReceivedTitle(), QStringLiteral("from script")) << c.what;
        // The channel to the script exists during the exchange and is gone from the report's
        // channels when the run returns.
        EXPECT_EQ(MvRunChannels::Of(m_Report).script, nullptr) << c.what;
    }
    EXPECT_FALSE(QFile::exists(LogFile()));
}

TEST_F(RunDriverTest, ScriptFileIsWrittenOnlyWhenNothingIsThere)
{
    const QString path = m_Reports + QStringLiteral("//stock.pl");
    const QString script = RecordingScript(ScriptInput(), TitleDocument("written"));
    Attributes().Script.value = true;
    Attributes().ScriptBefore.value = script;

    EXPECT_TRUE(MvRunDriver(m_Report).RunDataExchange());
    // The file has to hold the text of ScriptBefore byte for byte, with nothing added before or
    // after it.
    EXPECT_EQ(ReadAll(path), script.toUtf8());
    EXPECT_EQ(ReceivedTitle(), QStringLiteral("written"));

    // An existing script is run as it is. (A reply is added to what was
    // received, and the first item wins, so the last run's data goes first.)
    const QByteArray own = RecordingScript(ScriptInput(), TitleDocument("own")).toUtf8();
    // The attribute still holds the first script, so the title "own" can come from nowhere but
    // this file.
    WriteAll(path, own);
    m_Report.GetReceivedData().Clear();
    EXPECT_TRUE(MvRunDriver(m_Report).RunDataExchange());
    EXPECT_EQ(ReadAll(path), own);
    EXPECT_EQ(ReceivedTitle(), QStringLiteral("own"));

    // A link in its place is neither followed nor replaced, even when it dangles.
    for (const QString& target : {m_Dir.filePath(QStringLiteral("target.pl")), m_Dir.filePath(QStringLiteral("none.pl"))}) {
        // Removing a link deletes the link and not its target, so target.pl is still there after
        // the second pass starts.
        QFile::remove(path);
        const bool exists = target.endsWith(QStringLiteral("target.pl"));
        if (exists)
            WriteAll(target, own);
        // One link leads to a file that exists and the other to a name that does not. Both count
        // as something being there, so the driver must not write in either case; perl then opens
        // the script through the link by itself.
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        MvRunDriver driver(m_Report);
        if (exists) {
            EXPECT_TRUE(driver.RunDataExchange());
            EXPECT_EQ(ReadAll(target), own);
        } else {
            // perl cannot open the script and ends with an error.
            EXPECT_EXIT(driver.RunDataExchange(), ::testing::ExitedWithCode(1), "");
            // Opening a dangling link for writing with plain creation flags would create the file
            // it points to. Its absence shows that the driver did not write through the link.
            EXPECT_FALSE(QFile::exists(target));
        }
    }

    // An empty ScriptBefore gives an empty script.
    QFile::remove(path);
    Attributes().ScriptBefore.value = QString();
    QFile::remove(LogFile());
    // Perl runs an empty script without complaint but prints nothing, so the run fails for want of
    // a document in the reply.
    EXPECT_EXIT(MvRunDriver(m_Report).RunDataExchange(), ::testing::ExitedWithCode(1), "");
    // An empty read alone would not show that the script file was created, so its existence is
    // checked separately.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ReadAll(path), QByteArray());
}

TEST_F(RunDriverTest, ScriptFailuresEndTheRun)
{
    const QString scriptEvent =
        QStringLiteral("Error occurred during writing script file. Please check report log file for details.");
    const struct
    {
        const char* what;
        QString ending;
        // Set in the first case while the folder reports/stock does not exist. The driver does not
        // create it, so writing the script fails.
        bool inSub;
        QString program;
        // The interpreter case shows the command as it was started, with ".exe" already removed
        // and the script path in quotes. Code 2 with its message is the system's ENOENT. The
        // script is written before the interpreter is started, so the other three cases fail
        // earlier and log no command.
        QString log;
        QString event;
    } cases[] = {
        {"sub-folder missing", "pl", true, "perl", "Could not write to " + m_Reports + "//stock//stock.pl",
         scriptEvent},
        {"ending that names another folder", "pl/../../x", false, "perl",
         "Could not write to " + m_Reports + "//stock.pl/../../x\nThe script file's ending (ScrExt) holds a path "
         "separator, which would lead to another folder.", scriptEvent},
        {"ending with a NUL", QStringLiteral("pl") + QChar(0), false, "perl",
         "Could not write to " + m_Reports + "//stock.pl" + QChar(0) + "\nThe script file's ending (ScrExt) holds a "
         "NUL character.", scriptEvent},
        {"interpreter missing", "pl", false, "/nonexistent/perl.exe",
         "Trying to create process using command: /nonexistent/perl \"" + m_Reports
             + "//stock.pl\" \nError occurred during creation of pipe between script engine and mv... application. \n"
               "ERROR: API    = CreateProcess.\n   error code = 2.\n   message    = No such file or directory\n",
         "Error occurred during creation of the process. Please check report log file for details."},
    };
    Attributes().Script.value = true;
    for (const auto& c : cases) {
        ForgetLogs();
        // The attributes outlive a pass of the loop, so a case sets all three of them; otherwise
        // the bad ending of one case would hide the failure that the next one is about.
        Attributes().ScrExt.value = c.ending;
        Attributes().ScrInSub.value = c.inSub;
        Attributes().ExeSrcFile.value = c.program;
        EXPECT_EXIT(MvRunDriver(m_Report).RunDataExchange(), ::testing::ExitedWithCode(1), "") << c.what;
        EXPECT_EQ(LoggedMessage().toStdString(), c.log.toStdString()) << c.what;
        EXPECT_EQ(LoggedEvent(), c.event) << c.what;
    }
    // The ending "pl/../../x" would resolve from reports/stock.pl up two steps to a file x beside
    // the reports folder. This confirms that the refusal came before anything was created there.
    EXPECT_FALSE(QFile::exists(m_Dir.filePath(QStringLiteral("x"))));
}

// The interpreter field is the start of a command line: options, a program
// that starts another, a quoted path and a Windows name all run the script.
TEST_F(RunDriverTest, InterpreterLinesWithOptionsRunTheScript)
{
    const QString lib = m_Dir.filePath(QStringLiteral("my lib"));
    const QString folder = m_Dir.filePath(QStringLiteral("my perl"));
    ASSERT_TRUE(QDir().mkpath(lib));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Gives an interpreter whose path contains a blank, so the quoted line in the table works only
    // if the quotes hold the path together as one word.
    ASSERT_EQ(symlink("/usr/bin/perl", QFile::encodeName(folder + QStringLiteral("/perl")).constData()), 0);
    // The final 1 is needed because perl refuses to load a module whose file does not end with a
    // true value.
    WriteAll(lib + QStringLiteral("/PaginorReply.pm"), "package PaginorReply; sub Word { 'from lib' } 1;\n");
    const struct
    {
        QString line;
        // The number is perl's $^W, which -w sets to 1, so it proves that the option reached perl.
        // The words "from lib" appear if both the folder with a blank and the module option
        // arrived whole.
        QString title;
    } cases[] = {
        {"perl -w", "w=1"},
        {"perl -I'" + lib + "' -MPaginorReply", "w=0 from lib"},
        {"/usr/bin/env perl", "w=0"},
        {"\"" + folder + "/perl\" -w", "w=1"},
        {"PERL.EXE", "w=0"},
        {"PERL.EXE -w", "w=1"},
    };
    Attributes().Script.value = true;
    // The script first reads its input to the end. "defined &Name" asks whether the function was
    // loaded without calling it, so the same script works with and without the module. It does not
    // depend on the interpreter line, so the file written in the first pass serves the later ones
    // too.
    Attributes().ScriptBefore.value = QStringLiteral(
        "binmode STDIN; local $/; my $in = <STDIN>; no warnings;\n"
        "my $lib = defined &PaginorReply::Word ? ' ' . PaginorReply::Word() : '';\n"
        "print \"<o><MvData><Title><string>w=$^W$lib</string></Title></MvData></o>\";\n");
    for (const auto& c : cases) {
        Attributes().ExeSrcFile.value = c.line;
        // A reply is added to what is already there and the first title wins, so without this the
        // later passes would read "w=1" from the first.
        m_Report.GetReceivedData().Clear();
        EXPECT_TRUE(MvRunDriver(m_Report).RunDataExchange()) << c.line.toStdString();
        EXPECT_EQ(ReceivedTitle(), c.title) << c.line.toStdString();
    }
    EXPECT_FALSE(QFile::exists(LogFile()));
}

TEST_F(RunDriverTest, InterpreterLineFailuresShowTheLineThatWasRun)
{
    const QString script = m_Reports + QStringLiteral("//stock.pl");
    const QString creation = QStringLiteral(
        "Error occurred during creation of pipe between script engine and mv... application. \n");
    const struct
    {
        QString line;
        // A line that could be split is put together again from its words: -I'a b' is shown as
        // "-Ia b" in double quotes, and the program has lost its ".EXE" but kept its quotes for
        // the blank. A refused line is shown as it was typed, followed by the refusal in place of
        // a system error.
        QString log;
    } cases[] = {
        {"\"/nonexistent/my perl.EXE\" -w -I'a b'",
         "Trying to create process using command: \"/nonexistent/my perl\" -w \"-Ia b\" \"" + script + "\" \n"
             + creation
             + "ERROR: API    = CreateProcess.\n   error code = 2.\n   message    = No such file or directory\n"},
        {"perl \"-w", "Trying to create process using command: perl \"-w \"" + script + "\" \n" + creation
                          + "The interpreter's command line (ExeSrcFile) has a quote that is not closed.\n"},
        {"", "Trying to create process using command:  \"" + script + "\" \n" + creation
                 + "The interpreter's command line (ExeSrcFile) names no program.\n"},
    };
    Attributes().Script.value = true;
    for (const auto& c : cases) {
        ForgetLogs();
        Attributes().ExeSrcFile.value = c.line;
        EXPECT_EXIT(MvRunDriver(m_Report).RunDataExchange(), ::testing::ExitedWithCode(1), "") << c.line.toStdString();
        EXPECT_EQ(LoggedMessage().toStdString(), c.log.toStdString());
        EXPECT_EQ(LoggedEvent(), "Error occurred during creation of the process. Please check report log file for details.");
    }
}

// A report in a folder whose name is no UTF-8: its script is written and run,
// and its data file read, in that folder, not under a decoded name.
TEST_F(RunDriverTest, FolderNamedWithBytesThatAreNoUtf8)
{
    // The byte e9 followed by "n" is not valid UTF-8, so a QString cannot carry this name
    // unchanged. The path is therefore kept as bytes, and the folder and files are made with
    // system calls instead of Qt.
    const QByteArray folder = QFile::encodeName(m_Reports) + "/lat\xe9n";
    ASSERT_EQ(mkdir(folder.constData(), 0700), 0);
    m_Report.SetReportFileName(folder + "/stock.mvr");
    // Decoding replaces the invalid byte, so this text names a different folder from the bytes
    // given to SetReportFileName. The run can succeed only if the driver takes its folder from the
    // bytes.
    m_Report.m_ReportPath = QFile::decodeName(folder + "/stock.mvr");
    const QString input = QStringLiteral("<o><MvData><s><MvScript><o><string>from the file</string></o></MvScript></s>"
                                         "</MvData></o>");
    {
        // The inner block limits the descriptor to the writing. It is closed before the driver
        // opens the file.
        const int fd = ::open((folder + "/stock.xml").constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray bytes = input.toUtf8();
        // A short write fails here too, as the number of bytes written has to equal the full
        // length.
        ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    Attributes().FromFile.value = TransferModeFile;
    Attributes().Script.value = true;
    Attributes().ScriptBefore.value = RecordingScript(ScriptInput(), TitleDocument("in the odd folder"));
    EXPECT_TRUE(MvRunDriver(m_Report).RunDataExchange());
    // The data file holds a script part but no title, so this title proves that the script was run
    // and its reply read. The next check shows that the data file in the same folder was read as
    // well.
    EXPECT_EQ(ReceivedTitle(), QStringLiteral("in the odd folder"));
    EXPECT_TRUE(QString::fromUtf8(ReadAll(ScriptInput())).contains(QStringLiteral("from the file")));
    struct stat info{};
    // stat takes the raw bytes and so finds the script in the real folder, while the check below
    // makes sure that no second one was created under the decoded name.
    EXPECT_EQ(::stat((folder + "//stock.pl").constData(), &info), 0);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(folder + "//stock.pl")));
    EXPECT_FALSE(QFile::exists(LogFile()));
    // Qt cannot name them to clean them up.
    ::unlink((folder + "/stock.pl").constData());
    ::unlink((folder + "/stock.xml").constData());
    ::rmdir(folder.constData());
}
