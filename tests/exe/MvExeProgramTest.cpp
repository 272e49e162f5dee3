// mvexe as a program: its command line, exit codes, standard output and the
// pages it prints, checked through the PDF it writes.
#include "MvExampleReportBuilder.h"
#include "MvAddressSpaceLimit.h"
#include "MvComplex.h"
#include "MvExeAttr.h"
#include "MvIndentedXml.h"
#include "MvPageContext.h"
#include "MvText.h"
#include "MvPdfText.h"
#include "MvPrivateCups.h"
#include "MvReportProgramRun.h"
#include "MvShapes.h"
#include "MvTerminal.h"
#include "MvWait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Mvexe = QStringLiteral(PAGINOR_BUILD_DIR "/bin/mvexe");
const QString Examples = QStringLiteral(PAGINOR_BUILD_DIR "/examples/applications");

struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
};

class MvExeProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        bool written = false;
        m_Env = ReportProgramEnvironment(m_Dir.path(), Pdf(), &written);
        ASSERT_TRUE(written);
    }

    QString Pdf() const { return m_Dir.filePath("out.pdf"); }

    ProgramRun Start(const QStringList& arguments, const QByteArray& input = QByteArray(),
              const QProcessEnvironment* env = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(env ? *env : m_Env);
        process.start(Mvexe, arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardOutput()};
    }

    QTemporaryDir m_Dir;
    QProcessEnvironment m_Env;
};

TEST_F(MvExeProgram, AnyArgumentCountButOneGivesTheUsageText)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"a", "b"}}) {
        const ProgramRun run = Start(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "Usage: \nmvexe \"ReportName.xml\"");
    }
    EXPECT_FALSE(QFile::exists(Pdf()));
}

TEST_F(MvExeProgram, UnreadableReportsExitWithOneAndPrintNothing)
{
    QFile wrongHeader(m_Dir.filePath("wrong.mvr"));
    ASSERT_TRUE(wrongHeader.open(QIODevice::WriteOnly));
    wrongHeader.write("\x12\xa0\xa0\xa0 not a report");
    wrongHeader.close();

    // A report cut in the middle of its objects is not printed half.
    QFile example(Examples + "/invoice/reports/invoice.mvr");
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray bytes = example.readAll();
    QFile cut(m_Dir.filePath("cut.mvr"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() - 40));
    cut.close();

    for (const QString& path : {m_Dir.filePath("missing.mvr"), wrongHeader.fileName(), cut.fileName()}) {
        const ProgramRun run = Start({path});
        EXPECT_EQ(run.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << path.toStdString();
        EXPECT_FALSE(QFile::exists(Pdf())) << path.toStdString();
    }
}

// Each numbered text appears once across the pages, in order.
void ExpectOnceInOrder(const QString& all, const QString& pattern, int count)
{
    int at = 0;
    for (int i = 1; i <= count; ++i) {
        const QRegularExpression item(pattern.arg(i) + QStringLiteral("\\b"));
        const int next = all.indexOf(item, at);
        ASSERT_GE(next, at) << pattern.arg(i).toStdString();
        EXPECT_EQ(all.indexOf(item, next + 1), -1) << pattern.arg(i).toStdString();
        at = next + 1;
    }
}

TEST_F(MvExeProgram, ExampleInvoicePrintsItsDataFileOnEveryPage)
{
    const ProgramRun run = Start({Examples + "/invoice/reports/invoice.mvr"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());  // a data file run has nobody to answer
    const int pages = MvPdfPages(Pdf());
    EXPECT_GE(pages, 3);
    EXPECT_EQ(MvPdfPageSize(Pdf()), "595 x 842 pts (A4)");
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = MvPdfPageText(Pdf(), page);
        EXPECT_TRUE(text.contains("Paginor example invoice")) << page;
        EXPECT_TRUE(text.contains("Ada Lovelace Engines Ltd.")) << page;  // bound header text
        EXPECT_TRUE(text.contains("Thank you for your order.")) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1\n").arg(page))) << page;
        all += text;
    }
    for (const char* placeholder : {"(customer)", "(notes)", "(article)", "(quantity)", "(price)", "%i"})
        EXPECT_FALSE(all.contains(placeholder)) << placeholder;
    // Every row of the items table, and every paragraph of the bound notes.
    ExpectOnceInOrder(all, QStringLiteral("Article %1: brass gear wheel"), 40);
    ExpectOnceInOrder(all, QStringLiteral("Paragraph\\s+%1\\s+of"), 60);
}

TEST_F(MvExeProgram, PipeModeReportBindsStandardInputAndAnswersThreeSpaces)
{
    const QByteArray data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><text><string>"
                            "Pushed through the pipe</string></text></MvData></o>";
    const ProgramRun run = Start({Examples + "/pushdemo/reports/pushdemo.mvr"}, data);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "   ");
    EXPECT_TRUE(MvPdfPageText(Pdf(), 1).contains("Pushed through the pipe"));
}

// Data documents as XML writers lay them out print what the compact ones
// print: from the data file, from standard input and as a script's answer.
TEST_F(MvExeProgram, IndentedDocumentsPrintTheWordsOfCompactOnes)
{
    const auto copied = [&](const QString& example, const QString& folder) {
        const QString to = m_Dir.filePath(folder + "/" + example + ".mvr");
        EXPECT_TRUE(QDir().mkpath(m_Dir.filePath(folder)));
        EXPECT_TRUE(QFile::copy(Examples + "/" + example + "/reports/" + example + ".mvr", to));
        return to;
    };
    const auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    // The words of each page and the answer on standard output.
    const auto printed = [&](const QString& report, const QByteArray& input) {
        QFile::remove(Pdf());
        const ProgramRun run = Start({report}, input);
        EXPECT_EQ(run.exitCode, 0) << report.toStdString();
        return std::make_pair(MvPdfWords(Pdf()), run.out);
    };

    // Mode 1: the invoice's data file.
    const QString invoice = copied("invoice", "file");
    const QString invoiceData = QString::fromUtf8(ReadAll(Examples + "/invoice/reports/invoice.xml"));
    const QString dataFile = m_Dir.filePath("file/invoice.xml");
    write(dataFile, invoiceData);
    const auto compactFile = printed(invoice, {});
    ASSERT_GE(compactFile.first.size(), 3u);
    EXPECT_TRUE(compactFile.first[0].join(' ').contains("Ada Lovelace Engines Ltd."));
    write(dataFile, IndentedXml(invoiceData, 2));
    EXPECT_EQ(printed(invoice, {}), compactFile) << "indented data file";
    write(dataFile, IndentedXml(invoiceData, -1, "\r\n"));
    EXPECT_EQ(printed(invoice, {}), compactFile) << "data file indented with tabs and CR LF";

    // Mode 0: a document on standard input.
    const QString pushdemo = copied("pushdemo", "pipe");
    const QString pushed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><text><string>Pushed through the pipe"
                           "</string></text><other><string>not bound</string></other></MvData></o>";
    const auto compactPipe = printed(pushdemo, pushed.toUtf8());
    ASSERT_EQ(compactPipe.first.size(), 1u);
    EXPECT_TRUE(compactPipe.first[0].join(' ').contains("Pushed through the pipe"));
    EXPECT_EQ(printed(pushdemo, IndentedXml(pushed, 4).toUtf8()), compactPipe) << "indented standard input";

    // A script's answer, beside a colour from standard input.
    const QString scriptDemo = copied("pushscriptdemo", "script");
    const QString script = m_Dir.filePath("script/pushscriptdemo.pl");
    const QString answer = "<o><MvData><ScriptTxt><string>Caption of the script</string></ScriptTxt></MvData></o>";
    const QByteArray colour = "<o><MvData><AppColor><MvQColor><b><int>255</int></b><g><int>0</int></g><r><int>0</int>"
                              "</r></MvQColor></AppColor></MvData></o>";
    const auto answering = [&](const QString& reply) {
        write(script, "binmode STDIN; binmode STDOUT; local $/; my $in = <STDIN>;\nprint '" + reply + "<;>';\n");
    };
    answering(answer);
    const auto compactAnswer = printed(scriptDemo, colour);
    ASSERT_EQ(compactAnswer.first.size(), 1u);
    EXPECT_TRUE(compactAnswer.first[0].join(' ').contains("Caption of the script"));
    answering(IndentedXml(answer, 2));
    EXPECT_EQ(printed(scriptDemo, IndentedXml(QString::fromUtf8(colour), 2).toUtf8()), compactAnswer)
        << "indented script answer";
}

TEST_F(MvExeProgram, PipeModeReportFromATerminalEndsAtOnce)
{
    // Started by a user on a pipe-mode report: nobody will send a document.
    MvTerminal terminal;
    ASSERT_FALSE(terminal.Name().isEmpty());
    QProcess process;
    process.setProcessEnvironment(m_Env);
    process.setStandardInputFile(terminal.Name());
    process.start(Mvexe, {Examples + "/pushdemo/reports/pushdemo.mvr"});
    ASSERT_TRUE(process.waitForFinished(60000)) << "mvexe waits for a document from the terminal";
    EXPECT_EQ(process.exitCode(), 1);
    QFile log(m_Dir.filePath("log/logfile.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString record = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(record.contains("Error occurred during creation of pipe between client and mv... application. \n"
                                "ERROR: API    = \nError during retrieving handles for the standard input and output"))
        << record.toStdString();
    EXPECT_FALSE(QFile::exists(Pdf()));
}

// A print that fails is a failed run: exit code 1, a log record and an
// event of its own, and no PDF file (whole or cut) at the target.
TEST_F(MvExeProgram, PrintThatFailsIsAFailedRun)
{
    const QString fileEvent =
        QStringLiteral("Error occurred during writing print file. Please check report log file for details.");
    const QString printEvent = QStringLiteral("Error occurred during printing. Please check report log file for details.");
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath("folder"));
    const struct
    {
        const char* what;
        QString target;       // empty: no PDF file, so the system's default printer
        QString mount;        // options of a file system of its own on the target's folder
        QString log;
        QString event;
    } cases[] = {
        {"missing folder", m_Dir.filePath("missing/out.pdf"), {}, "No such file or directory", fileEvent},
        {"directory as target", m_Dir.filePath("folder"), {}, "Is a directory", fileEvent},
        {"full device", "/dev/full", {}, "No space left on device", fileEvent},
        {"full file system", m_Dir.filePath("small/out.pdf"), "size=16k", "The file could not be written whole.",
         fileEvent},
        {"read-only file system", m_Dir.filePath("readonly/out.pdf"), "ro", "Read-only file system", fileEvent},
        {"no default printer", {}, {}, "There is no default printer to print the report on.", printEvent},
    };
    const QString report = Examples + "/invoice/reports/invoice.mvr";
    const QString temporary = m_Dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temporary));
    for (const auto& c : cases) {
        QFile::remove(m_Dir.filePath("log/logfile.txt"));
        QFile::remove(m_Dir.filePath("events.log"));
        QProcessEnvironment env = m_Env;
        env.insert("TMPDIR", temporary);
        if (c.target.isEmpty()) {
            // A scheduler that is not there: no printer at all.
            for (const char* name : {"LPDEST", "PRINTER", "PAGINOR_PRINT_TO_PDF"})
                env.remove(name);
            env.insert("CUPS_SERVER", m_Dir.filePath("no-cups.sock"));
            env.insert("CUPS_SERVERROOT", m_Dir.path());
            env.insert("HOME", m_Dir.path());
        } else {
            env.insert("PAGINOR_PRINT_TO_PDF", c.target);
        }
        QProcess process;
        process.setProcessEnvironment(env);
        const QString folder = QFileInfo(c.target).path();
        if (c.mount.isEmpty()) {
            process.start(Mvexe, {report});
        } else {
            // The file system lives in a mount namespace of mvexe's own and
            // goes with it, so what is left in it is listed from inside.
            ASSERT_TRUE(QDir().mkpath(folder));
            process.start("unshare", {"-rm", "sh", "-c",
                                      "mount -t tmpfs -o \"$2\" tmpfs \"$1\" || exit 99; \"$3\" \"$4\"; code=$?;"
                                      " ls -A \"$1\"; exit $code",
                                      "sh", folder, c.mount, Mvexe, report});
        }
        ASSERT_TRUE(process.waitForFinished(60000)) << c.what;
        if (!c.mount.isEmpty() && (process.exitStatus() != QProcess::NormalExit || process.exitCode() == 99)) {
            std::printf("%s: skipped, no file system of its own could be mounted\n", c.what);
            continue;
        }
        EXPECT_EQ(process.exitCode(), 1) << c.what;
        // Nothing left at the target or beside it, nor in the temporary folder.
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray()) << c.what;
        if (!c.target.isEmpty() && c.target != "/dev/full" && c.mount.isEmpty())
            EXPECT_TRUE(QDir(folder).isEmpty() || QFileInfo(c.target).isDir()) << c.what;
        EXPECT_EQ(QDir(temporary).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.what;
        EXPECT_TRUE(QDir(m_Dir.filePath("folder")).isEmpty()) << c.what;

        const QString log = QString::fromUtf8(ReadAll(m_Dir.filePath("log/logfile.txt")));
        EXPECT_EQ(log.count(QString(53, QLatin1Char('*'))), 1) << c.what;
        const QString message = log.mid(log.indexOf(QString(53, QLatin1Char('-')) + "\n") + 54);
        const QString expected =
            c.target.isEmpty() ? c.log : QStringLiteral("Could not write to %1 \n%2").arg(c.target, c.log);
        EXPECT_EQ(message.toStdString(), expected.toStdString()) << c.what;
        EXPECT_EQ(ReadAll(m_Dir.filePath("events.log")), "Paginor error 0x40000002: " + c.event.toUtf8() + "\n")
            << c.what;
    }
}

// A print that succeeds replaces the file at its target whole, keeping its
// mode (through a link, the file the link names), and writes into a target
// that is a device.
TEST_F(MvExeProgram, PdfTargetIsReplacedWhole)
{
    const QString report = Examples + "/invoice/reports/invoice.mvr";
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath("real"));
    const QString real = m_Dir.filePath("real/invoice.pdf");
    ASSERT_TRUE(QFile::link(real, m_Dir.filePath("link.pdf")));
    const struct
    {
        const char* what;
        QString target;
        QString written;  // where the PDF ends up; empty: nowhere to read it back
    } cases[] = {
        {"over an earlier file", Pdf(), Pdf()},
        {"through a link", m_Dir.filePath("link.pdf"), real},
        {"into a device", "/dev/null", {}},
    };
    for (const auto& c : cases) {
        if (!c.written.isEmpty()) {
            QFile earlier(c.written);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier file");
        }
        QProcessEnvironment env = m_Env;
        env.insert("PAGINOR_PRINT_TO_PDF", c.target);
        env.insert("TMPDIR", m_Dir.filePath("real"));
        if (!c.written.isEmpty())
            ASSERT_TRUE(QFile::setPermissions(c.written, QFile::ReadOwner | QFile::WriteOwner));
        const ProgramRun run = Start({report}, QByteArray(), &env);
        EXPECT_EQ(run.exitCode, 0) << c.what;
        if (!c.written.isEmpty()) {
            EXPECT_GE(MvPdfPages(c.written), 3) << c.what;
            // Owner, group and others; Qt adds the current user's own bits.
            EXPECT_EQ(QFile::permissions(c.written) & 0x7077, QFile::ReadOwner | QFile::WriteOwner) << c.what;
        }
        EXPECT_TRUE(QFileInfo(m_Dir.filePath("link.pdf")).isSymLink()) << c.what;
    }
    EXPECT_EQ(QDir(m_Dir.filePath("real")).entryList(QDir::Files), QStringList{"invoice.pdf"});
    EXPECT_FALSE(QFile::exists(m_Dir.filePath("log/logfile.txt")));
}

QString LetterLandscapeReport(const QString& path)
{
    MvReportBuilder builder;
    MvPaper& paper = builder.Report().Paper;
    paper.Size = MvPaperSize(0, 216, 279, QStringLiteral("Letter"));
    paper.IsPortrait.value = false;
    builder.Report().ExeAttr.NumCopies.value = 3;
    builder.AddText(2, QRect(QPoint(0, 0), QPoint(15000, 800)), QStringLiteral("Turned letter"),
                    MakeFont(QStringLiteral("Helvetica"), 12));
    EXPECT_TRUE(builder.Save(path));
    return path;
}

TEST_F(MvExeProgram, LetterLandscapePaperReachesThePdf)
{
    const ProgramRun run = Start({LetterLandscapeReport(m_Dir.filePath("letter.mvr"))});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(MvPdfPageSize(Pdf()), "792 x 612 pts (letter)");
    EXPECT_TRUE(MvPdfPageText(Pdf(), 1).contains("Turned letter"));
}

// The whole way to a printer: a CUPS scheduler of the test's own whose
// default queue writes its jobs to a file.
TEST_F(MvExeProgram, PrintsThreeCopiesOnTheDefaultCupsPrinter)
{
    if (!MvPrivateCups::Available())
        GTEST_SKIP() << MvPrivateCups::Missing().toStdString();
    MvPrivateCups cups;
    ASSERT_TRUE(cups.Start()) << cups.Error().toStdString();
    ASSERT_TRUE(cups.AddPdfQueue("paginor", true)) << cups.Error().toStdString();

    QProcessEnvironment env = cups.Environment();
    for (const char* name : {"PAGINOR_REGISTRY", "PAGINOR_EVENTLOG_FILE", "PAGINOR_EVENT_NAME"})
        env.insert(name, m_Env.value(name));
    const ProgramRun run = Start({LetterLandscapeReport(m_Dir.filePath("letter.mvr"))}, QByteArray(), &env);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(cups.WaitForJobs(1)) << cups.Error().toStdString();

    const QString job = cups.OutputFile("paginor");
    EXPECT_EQ(MvPdfPages(job), 3);
    // The queue may lay a turned page on upright media; the sheet is Letter either way.
    EXPECT_TRUE(MvPdfPageSize(job).endsWith("(letter)")) << MvPdfPageSize(job).toStdString();
    EXPECT_EQ(ToolOutput("pdftotext", {job, "-"}).count("Turned letter"), 3);
}

}  // namespace

namespace {

// One text in the body; top given in model units.
QString OneTextReport(const QString& path, int top)
{
    MvReportBuilder builder;
    builder.AddText(2, QRect(QPoint(0, top), QPoint(15000, top + 800)), QStringLiteral("Far away"),
                    MakeFont(QStringLiteral("Helvetica"), 12));
    EXPECT_TRUE(builder.Save(path));
    return path;
}

QString FileText(const QString& path) { return QString::fromUtf8(ReadAll(path)); }

// A report in data-file mode with a script, printing the parameter Title of
// its data file and Reply of the script's answer.
void ScriptAndDataReport(const QString& path, const QString& dataFile, const QString& reply)
{
    MvReportBuilder builder;
    MvExeAttr& exe = builder.Report().ExeAttr;
    exe.FromFile.value = TransferModeFile;
    exe.DataFile.value = dataFile;
    exe.Script.value = true;
    exe.ScriptBefore.value = QStringLiteral("binmode STDIN; local $/; my $in = <STDIN>;\n"
                                            "print '<o><MvData><Reply><string>%1</string></Reply></MvData></o>';\n")
                                 .arg(reply);
    const int title = builder.AddParameter(QStringLiteral("Title"), QStringLiteral("string"));
    const int answer = builder.AddParameter(QStringLiteral("Reply"), QStringLiteral("string"));
    builder.AddText(2, QRect(QPoint(0, 100), QPoint(15000, 900)), QStringLiteral("no title"),
                    MakeFont(QStringLiteral("Helvetica"), 12), title);
    builder.AddText(2, QRect(QPoint(0, 1000), QPoint(15000, 1800)), QStringLiteral("no reply"),
                    MakeFont(QStringLiteral("Helvetica"), 12), answer);
    EXPECT_TRUE(builder.Save(path));
}

QByteArray TitleData(const QString& title)
{
    return "<o><MvData><Title><string>" + title.toUtf8() + "</string></Title></MvData></o>";
}

// Writes a file by the bytes of its name, which Qt's names cannot hold.
void WriteBytesNamed(const QByteArray& name, const QByteArray& content)
{
    FILE* file = std::fopen(name.constData(), "wb");
    ASSERT_NE(file, nullptr) << name.constData();
    std::fwrite(content.constData(), 1, std::size_t(content.size()), file);
    std::fclose(file);
}

// The program run on one argument given as bytes: QProcess passes its
// arguments as UTF-8, so the bytes go through printf and a shell's exec.
QStringList BytesArgumentCommand(const QString& program, const QByteArray& argument)
{
    QString format;
    for (const char byte : argument) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7f && c != '%' && c != '\\' && c != '\'')
            format += QLatin1Char(byte);
        else
            format += QStringLiteral("\\%1").arg(c, 3, 8, QLatin1Char('0'));
    }
    return {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%1')\"").arg(format), program};
}

} // namespace

TEST_F(MvExeProgram, FarFlungBodyFailsTheRunInsteadOfPrintingEmptyPages)
{
    // A body text at 0x7fffffff - 800 would come some 10^5 empty pages on.
    const ProgramRun run = Start({OneTextReport(m_Dir.filePath("far.mvr"), 0x7fffffff - 800)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(Pdf())) << "no partial PDF is left behind";
    const QString record = FileText(m_Dir.filePath("log/logfile.txt"));
    EXPECT_TRUE(record.contains("During execution of report: " + m_Dir.filePath("far.mvr")));
    EXPECT_TRUE(record.endsWith("More than 100 pages in a row, from page 1 on, show no object of the body: its objects "
                                "lie too far apart, and printing stopped."))
        << record.toStdString();
    EXPECT_EQ(FileText(m_Dir.filePath("events.log")),
              "Paginor error 0x40000002: Too many empty pages. Please check report log file for details.\n");

    // Fifty pages down is a report like any other.
    const ProgramRun near = Start({OneTextReport(m_Dir.filePath("near.mvr"), 50 * 29000)});
    EXPECT_EQ(near.exitCode, 0);
    EXPECT_GE(MvPdfPages(Pdf()), 50);
}

TEST_F(MvExeProgram, ObjectReachingFarDownFailsTheRunInsteadOfPrintingItsPages)
{
    // Its bottom some 96,000 pages down: every page would show a piece of it.
    MvReportBuilder builder;
    builder.AddRect(2, QRect(QPoint(1000, 1000), QPoint(15000, 0x7fffffff)), Qt::gray);
    ASSERT_TRUE(builder.Save(m_Dir.filePath("tall.mvr")));
    // The invoice with one rectangle's bottom at the end of the range, and
    // with its top turned from 3000 into 234,884,024 by one byte.
    const QString invoice = Examples + "/invoice/reports/";
    for (const QString& name : {"invoice.xml", "logo.png"})
        ASSERT_TRUE(QFile::copy(invoice + name, m_Dir.filePath(name)));
    const QString regressions = QStringLiteral(PAGINOR_SOURCE_DIR "/tests/fuzz-regressions/report_execution/");
    const QString continued = QStringLiteral("More than 1000 pages in a row, from page %1 on, only continue objects "
                                             "begun on an earlier page: an object reaches too far down, and printing "
                                             "stopped.");
    const struct
    {
        QString fixture;
        QString record;
    } cases[] = {
        {m_Dir.filePath("tall.mvr"), continued.arg(2)},
        {regressions + "invoice-rectangle-bottom-at-the-end-of-the-range", continued.arg(3)},
        // Its top below its bottom: what lies between is no object's.
        {regressions + "invoice-rectangle-top-far-down",
         "More than 100 pages in a row, from page 5 on, show no object of the body: its objects lie too far apart, "
         "and printing stopped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        const QString report = m_Dir.filePath("invoice.mvr");
        QFile::remove(report);
        ASSERT_TRUE(QFile::copy(c.fixture, report));
        QFile::remove(m_Dir.filePath("log/logfile.txt"));
        QFile::remove(m_Dir.filePath("events.log"));
        const ProgramRun run = Start({report});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(QFile::exists(Pdf()));
        EXPECT_EQ(QDir(m_Dir.path()).entryList({"*.part"}, QDir::Files), QStringList());
        const QString record = FileText(m_Dir.filePath("log/logfile.txt"));
        EXPECT_TRUE(record.endsWith(c.record)) << record.toStdString();
        EXPECT_EQ(FileText(m_Dir.filePath("events.log")),
                  "Paginor error 0x40000002: Too many empty pages. Please check report log file for details.\n");
    }
}

TEST_F(MvExeProgram, SignalThatEndsAPrintRemovesItsTemporaryFile)
{
    // A FIFO as the target: the whole PDF waits in its temporary file until
    // a reader opens the FIFO, which none does, so the signal finds it there.
    const QString fifo = m_Dir.filePath("fifo.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString tmp = m_Dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    QProcessEnvironment env = m_Env;
    env.insert("PAGINOR_PRINT_TO_PDF", fifo);
    env.insert("TMPDIR", tmp);
    const QString report = OneTextReport(m_Dir.filePath("one.mvr"), 100);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(Mvexe, {report});
        ASSERT_TRUE(process.waitForStarted());
        const auto parts = [&] { return QDir(tmp).entryList({"paginor-print.*.part"}, QDir::Files); };
        ASSERT_TRUE(MvWaitUntil(
            [&] { return parts().size() == 1 && ReadAll(tmp + "/" + parts().first()).trimmed().endsWith("%%EOF"); },
            30000));
        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(process.exitCode(), signal) << "ends as the signal would";
        EXPECT_EQ(parts(), QStringList());
    }
    EXPECT_FALSE(QFile::exists(m_Dir.filePath("log/logfile.txt")));
}

TEST_F(MvExeProgram, MemoryThatRunsOutFailsTheRunWithItsRecord)
{
    if (!MvAddressSpaceLimitWorks)
        GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
    // A text within the value limit whose words take more than the 512 MiB
    // the child may map (mvexe itself needs less than 150 MiB).
    const QByteArray document = MvWordsDocument("text", 12 * 1000 * 1000);
    QProcess process;
    process.setProcessEnvironment(m_Env);
    MvLimitAddressSpace(process, rlim_t(512) << 20);
    const QString report = Examples + "/pushdemo/reports/pushdemo.mvr";
    process.start(Mvexe, {report});
    ASSERT_TRUE(process.waitForStarted());
    process.write(document);
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(Pdf()));
    const QString record = FileText(m_Dir.filePath("log/logfile.txt"));
    static const QRegularExpression form(QStringLiteral(
        "^\\n\\*{53}\\nReport from: (.+)\\nDuring execution of report: (.+)\\nusing executable: (.+) errors "
        "occurred: \\n-{53}\\nOut of memory: the report needed more memory than the system gave it, and the run "
        "stopped\\.$"));
    const QRegularExpressionMatch match = form.match(record);
    ASSERT_TRUE(match.hasMatch()) << record.toStdString();
    // The time as every other record gives it.
    const QDateTime when = QDateTime::fromString(match.captured(1), Qt::TextDate);
    EXPECT_TRUE(when.isValid()) << match.captured(1).toStdString();
    EXPECT_EQ(when.toString(), match.captured(1));
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTime())), 300);
    EXPECT_EQ(match.captured(2), report);
    EXPECT_EQ(match.captured(3), Mvexe);
    EXPECT_EQ(FileText(m_Dir.filePath("events.log")),
              "Paginor error 0x40000002: Out of memory. Please check report log file for details.\n");
}

TEST_F(MvExeProgram, ReportPathsAreFileNamesAndOnlyRegularFilesAreRead)
{
    // A report in a folder whose name is no UTF-8: the path is the bytes given.
    const QByteArray folder = QFile::encodeName(m_Dir.path()) + "/r\xff\xfe";
    const QByteArray odd = folder + "/odd.mvr";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    OneTextReport(m_Dir.filePath("odd.mvr"), 100);
    ASSERT_EQ(::rename(QFile::encodeName(m_Dir.filePath("odd.mvr")).constData(), odd.constData()), 0);
    // QProcess passes arguments as UTF-8, so the bytes go through a shell's exec.
    QProcess process;
    process.setProcessEnvironment(m_Env);
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%s/r\\377\\376/odd.mvr' \"$1\")\""),
                   Mvexe, m_Dir.path()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(MvPdfPageText(Pdf(), 1).contains("Far away"));
    QFile::remove(Pdf());
    // Qt cannot name them to clean them up.
    ::unlink(odd.constData());
    ::rmdir(folder.constData());

    // A FIFO would keep the read waiting for a writer for ever.
    const QByteArray fifo = QFile::encodeName(m_Dir.filePath("fifo.mvr"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    for (const QString& path : {QFile::decodeName(fifo), QStringLiteral("/dev/zero"), m_Dir.path()}) {
        const ProgramRun run = Start({path});
        EXPECT_EQ(run.exitCode, 1) << path.toStdString();
        EXPECT_FALSE(QFile::exists(Pdf())) << path.toStdString();
    }
}

TEST_F(MvExeProgram, ClosedStandardDescriptorsAreNotTakenForTheChannel)
{
    auto runClosed = [&](const QString& report, std::vector<int> closed) {
        QProcess process;
        process.setProcessEnvironment(m_Env);
        process.setProgram(Mvexe);
        process.setArguments({report});
        process.setChildProcessModifier([closed] {
            for (int fd : closed)
                ::close(fd);
        });
        process.start();
        EXPECT_TRUE(process.waitForFinished(60000)) << "mvexe waits on a descriptor of its own";
        return process.exitCode();
    };
    // A data-file report prints with all three closed.
    EXPECT_EQ(runClosed(Examples + "/invoice/reports/invoice.mvr", {0, 1, 2}), 0);
    EXPECT_GE(MvPdfPages(Pdf()), 3);
    QFile::remove(Pdf());
    // A pipe-mode report without its standard input or output has no
    // channel to its starting program, and says so.
    for (const std::vector<int>& closed : {std::vector<int>{0, 1}, std::vector<int>{0}, std::vector<int>{1},
                                           std::vector<int>{0, 1, 2}}) {
        const QString log = m_Dir.filePath("log/logfile.txt");
        QFile::remove(log);
        EXPECT_EQ(runClosed(Examples + "/pushdemo/reports/pushdemo.mvr", closed), 1);
        const QString record = FileText(log);
        EXPECT_TRUE(record.endsWith("Error occurred during creation of pipe between client and mv... application. \n"
                                    "ERROR: API    = \nError during retrieving handles for the standard input and "
                                    "output\n.\n   error code = 9.\n   message    = Bad file descriptor\n"))
            << closed.size() << " closed, first " << closed.front() << ": " << record.toStdString();
        EXPECT_EQ(FileText(m_Dir.filePath("events.log")).count("Error occurred during creation of the process."), 1);
        QFile::remove(m_Dir.filePath("events.log"));
        EXPECT_FALSE(QFile::exists(Pdf()));
    }
}

// Script, data and log paths of a report in a folder whose name is no UTF-8
// come from the bytes given, not from a decoded name.
TEST_F(MvExeProgram, ScriptAndDataFileBesideAReportInAFolderThatIsNoUtf8)
{
    const QByteArray folder = QFile::encodeName(m_Dir.path()) + "/lat\xe9n";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ScriptAndDataReport(m_Dir.filePath("odd.mvr"), QString(), QStringLiteral("Answer of the script"));
    ASSERT_EQ(::rename(QFile::encodeName(m_Dir.filePath("odd.mvr")).constData(), (folder + "/odd.mvr").constData()), 0);
    WriteBytesNamed(folder + "/odd.xml", TitleData(QStringLiteral("Title of the data file")));

    QProcess process;
    process.setProcessEnvironment(m_Env);
    process.start(QStringLiteral("/bin/sh"), BytesArgumentCommand(Mvexe, folder + "/odd.mvr"));
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << FileText(m_Dir.filePath("log/logfile.txt")).toStdString();
    const QString page = MvPdfPageText(Pdf(), 1);
    EXPECT_TRUE(page.contains("Title of the data file")) << page.toStdString();
    EXPECT_TRUE(page.contains("Answer of the script")) << page.toStdString();
    struct stat info{};
    EXPECT_EQ(::stat((folder + "/odd.pl").constData(), &info), 0) << "the script is written beside the report";
    for (const char* name : {"/odd.pl", "/odd.xml", "/odd.mvr"})
        ::unlink((folder + name).constData());
    ::rmdir(folder.constData());
}

// A data file name may name a sub-folder of the report's folder; one that
// leads out of it is refused with a record that says why.
TEST_F(MvExeProgram, DataFileInASubFolderIsReadAndOneOutsideIsRefused)
{
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath("reports/sub"));
    const QString report = m_Dir.filePath("reports/orders.mvr");
    ScriptAndDataReport(report, QStringLiteral("sub/orders"), QStringLiteral("Script of the sub-folder run"));
    WriteBytesNamed(QFile::encodeName(m_Dir.filePath("reports/sub/orders.xml")),
                    TitleData(QStringLiteral("Orders of the sub-folder")));
    const ProgramRun run = Start({report});
    EXPECT_EQ(run.exitCode, 0) << FileText(m_Dir.filePath("log/logfile.txt")).toStdString();
    const QString page = MvPdfPageText(Pdf(), 1);
    EXPECT_TRUE(page.contains("Orders of the sub-folder")) << page.toStdString();
    EXPECT_TRUE(page.contains("Script of the sub-folder run")) << page.toStdString();
    EXPECT_FALSE(QFile::exists(m_Dir.filePath("log/logfile.txt")));
    QFile::remove(Pdf());

    WriteBytesNamed(QFile::encodeName(m_Dir.filePath("outside.xml")), TitleData(QStringLiteral("Outside")));
    ScriptAndDataReport(report, QStringLiteral("sub/../../outside"), QStringLiteral("Never"));
    EXPECT_EQ(Start({report}).exitCode, 1);
    EXPECT_TRUE(FileText(m_Dir.filePath("log/logfile.txt"))
                    .endsWith("Can't open file with data. File =" + m_Dir.filePath("reports/sub/../../outside.xml")
                              + "\nThe data file's name (DataFile) leads out of the report's folder with \"..\"; only "
                                "a file inside the report's folder is read."))
        << FileText(m_Dir.filePath("log/logfile.txt")).toStdString();
    EXPECT_FALSE(QFile::exists(Pdf()));
}

// Rows of a data file that hold only strings print as rows that also hold
// values of other kinds (before, between and after the strings), values of
// no parameter, a second value of a parameter and a table: the same words at
// the same places, each row's values once and in order.
TEST_F(MvExeProgram, RowsOfStringsPrintAsRowsOfMixedItems)
{
    constexpr int kRows = 150;
    const QString report = m_Dir.filePath("rows.mvr");
    {
        MvReportBuilder builder;
        MvExeAttr& exe = builder.Report().ExeAttr;
        exe.FromFile.value = TransferModeFile;
        exe.DataFile.value = QStringLiteral("rows");
        const int name = builder.AddParameter(QStringLiteral("Name"), QStringLiteral("string"));
        const int amount = builder.AddParameter(QStringLiteral("Amount"), QStringLiteral("string"));
        builder.AddParameter(QStringLiteral("Count"), QStringLiteral("int"));
        const MvFontAttr font = MakeFont(QStringLiteral("DejaVu Sans"), 10);
        MvComplex* rows = builder.AddComplex(BandBody, QRect(QPoint(0, 0), QPoint(15000, 600)), QStringLiteral("rows"));
        builder.AddMember(rows, builder.AddText(BandBody, QRect(QPoint(0, 50), QPoint(6000, 550)),
                                                QStringLiteral("(name)"), font, name));
        builder.AddMember(rows, builder.AddText(BandBody, QRect(QPoint(7000, 50), QPoint(14000, 550)),
                                                QStringLiteral("(amount)"), font, amount));
        ASSERT_TRUE(builder.Save(report));
    }
    const auto value = [](const char* member, const QString& text) {
        return QStringLiteral("<%1><string>%2</string></%1>").arg(QLatin1String(member), text);
    };
    const auto document = [&](bool mixed) {
        QString rows;
        for (int i = 1; i <= kRows; ++i) {
            const QString name = value("Name", QStringLiteral("Row%1").arg(i));
            const QString amount = value("Amount", QStringLiteral("Val%1").arg(i));
            const QString count = QStringLiteral("<Count><int>%1</int></Count>").arg(i);
            QString items = name + amount;
            if (mixed) {
                switch (i % 6) {
                case 0: items = count + name + amount; break;
                case 1: items = name + count + amount; break;
                case 2: items = name + amount + count; break;
                case 3: items = name + value("Other", QStringLiteral("unbound")) + amount + value("Name", "second"); break;
                case 4: items = name + QStringLiteral("<Sub><MvTable><row><MvDataRow>%1</MvDataRow></row></MvTable></Sub>")
                                           .arg(value("Name", "inner")) + amount; break;
                default: break;
                }
            }
            rows += QStringLiteral("<row><MvDataRow>") + items + QStringLiteral("</MvDataRow></row>");
        }
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><rows><MvTable>") + rows
                + QStringLiteral("</MvTable></rows></MvData></o>")).toUtf8();
    };
    std::vector<MvPdfWord> printed[2];
    for (const bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "mixed rows" : "rows of strings");
        WriteBytesNamed(QFile::encodeName(m_Dir.filePath("rows.xml")), document(mixed));
        QFile::remove(Pdf());
        const ProgramRun run = Start({report});
        ASSERT_EQ(run.exitCode, 0) << FileText(m_Dir.filePath("log/logfile.txt")).toStdString();
        printed[mixed] = MvPdfWordBoxes(Pdf());
        QStringList words;
        for (const MvPdfWord& word : printed[mixed])
            words << word.text;
        QStringList expected;
        for (int i = 1; i <= kRows; ++i)
            expected << QStringLiteral("Row%1").arg(i) << QStringLiteral("Val%1").arg(i);
        EXPECT_EQ(words, expected);
        EXPECT_GT(printed[mixed].back().page, 1);
    }
    ASSERT_EQ(printed[0].size(), printed[1].size());
    for (std::size_t i = 0; i < printed[0].size(); ++i) {
        EXPECT_EQ(printed[1][i].page, printed[0][i].page) << printed[0][i].text.toStdString();
        EXPECT_EQ(printed[1][i].box, printed[0][i].box) << printed[0][i].text.toStdString();
    }
}
