// Broken input of every kind: cut, flipped and inflated report files, and data
// documents with wrong nesting, unknown types, invalid UTF-8 and 100 MB of
// data. Each gives a failed read or the run's error record and exit code,
// ends in bounded time and memory, and leaves every file as it was.
#include "MvFontAttr.h"
#include "MvObjectStream.h"
#include "MvQtRapObjects.h"
#include "MvRapObject.h"
#include "MvText.h"
#include "MvRaport.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "ObjectListSupport.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Peak resident memory in MiB: of this process, or of its largest ended child.
long PeakMiB(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024;
}

// Parameters AppColor (MvQColor, id 5) and Title (string, id 7); fonts whose
// colour and name refer to them; every page-object kind the factory makes,
// in every band, referring to a value nobody sends, and a text with a run;
// two named resources.
QByteArray SampleReport(int mode = TransferModeNothing)
{
    MvQtRapObjects objects;
    MvRaport report(&objects, QString(), QString());
    for (const auto& [name, id, type] : {std::tuple{"AppColor", 5, "MvQColor"}, std::tuple{"Title", 7, "string"}}) {
        MvRaportParameter parameter;
        parameter.Name = QString::fromLatin1(name);
        parameter.Id = id;
        parameter.Type = QString::fromLatin1(type);
        report.ExeAttr.Parameters().push_back(parameter);
    }
    report.ExeAttr.FromFile.value = mode;
    MvFontAttr font;
    font.FontName.value = QStringLiteral("designed");
    font.FontName.SetRef(7);
    font.Color.SetRef(5);
    bool added = false;
    objects.FindOrAddFont(font, &added);
    MvFontAttr plain;
    objects.FindOrAddFont(plain, &added);
    for (int band = 0; band < 3; ++band) {
        for (int code = 1; code < 256; ++code) {
            MvObject* created = CreateObject(code);
            auto* object = dynamic_cast<MvRapObject*>(created);
            if (!object) {
                delete created;
                continue;
            }
            object->Localization.value = band;
            object->Pos.SetCoords(100, 100, 1100, 600);
            object->Pos.SetRef(9);
            objects.AppendObject(Owned(object));
        }
    }
    // A text with runs last: a cut right after its run count is a cut file too.
    auto* text = new MvText;
    text->Localization.value = BandBody;
    text->AppendRun(QStringLiteral("Total (notes)"), &objects.Fonts().front(), &objects, -1);
    objects.AppendObject(Owned(text));
    report.NamedObj.push_back(MvNamedObject(QStringLiteral("logo.png"), 35));
    report.NamedObj.push_back(MvNamedObject(QStringLiteral("Rows"), 35));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteReportFile(report, &buffer));
    return bytes;
}

// The sample, and the example reports once the build has made them.
std::vector<std::pair<QString, QByteArray>> ReportsToBreak()
{
    std::vector<std::pair<QString, QByteArray>> reports{{QStringLiteral("sample"), SampleReport()}};
    QDirIterator it(QStringLiteral(PAGINOR_BUILD_DIR "/examples"), {QStringLiteral("*.mvr")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        reports.emplace_back(QFileInfo(path).fileName(), ReadAll(path));
    }
    return reports;
}

enum class ReadFor { Display, Execution };

// Reads a report file the way the programs do; for execution the exchange
// receives nothing. True when the whole report was read.
bool ReadReport(const QByteArray& file, ReadFor purpose)
{
    QByteArray data = file;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    MvRaport report{QString(), QString()};
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    report.SetExecuteOnLoad(purpose == ReadFor::Execution ? 1 : 0);
    MvObjectStream stream(&buffer, report.GetObjects(), &report, nullptr);
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    return header.IsValid() && report.ReadBinary(stream);
}

class BrokenReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitTypeRegistry();
        MvRaport::SetDataExchange([](MvRaport&) { return true; });
    }
    void TearDown() override { MvRaport::SetDataExchange(nullptr); }
};

TEST_F(BrokenReportTest, EveryCutIsAFailedRead)
{
    for (const auto& [name, file] : ReportsToBreak()) {
        SCOPED_TRACE(name.toStdString());
        for (ReadFor purpose : {ReadFor::Display, ReadFor::Execution}) {
            ASSERT_TRUE(ReadReport(file, purpose));
            for (qsizetype size = 0; size < file.size(); ++size)
                ASSERT_FALSE(ReadReport(file.left(size), purpose)) << "cut after " << size << " bytes";
        }
    }
}

TEST_F(BrokenReportTest, FlippedBytesAndHugeCountsStayBounded)
{
    const long before = PeakMiB(RUSAGE_SELF);
    for (const auto& [name, file] : ReportsToBreak()) {
        SCOPED_TRACE(name.toStdString());
        // Each report is broken at about 800 places spread over it (at every
        // byte of a small one), so the test stays quick under the sanitizers.
        const qsizetype step = std::max<qsizetype>(1, file.size() / 800);
        for (qsizetype at = 4; at < file.size(); at += step) {
            for (char mask : {char(0x01), char(0x80), char(0xFF)}) {
                QByteArray flipped = file;
                flipped[at] = char(flipped[at] ^ mask);
                ReadReport(flipped, ReadFor::Display);
                ReadReport(flipped, ReadFor::Execution);
            }
        }
        // Every 32-bit field in turn, whether it is a count, a length or a value.
        for (qsizetype at = 4; at + 4 <= file.size(); at += step) {
            for (const char* huge : {"7fffffff", "80000000", "fffffffe", "40000000", "00ffffff"}) {
                QByteArray inflated = file;
                inflated.replace(at, 4, QByteArray::fromHex(huge));
                ReadReport(inflated, ReadFor::Display);
                ReadReport(inflated, ReadFor::Execution);
            }
        }
    }
    // Nothing trusted a count enough to allocate for it. AddressSanitizer
    // keeps freed memory in quarantine (256 MiB by default), so its tree
    // gets that much more room.
#ifdef __SANITIZE_ADDRESS__
    const long bound = 256 + 256;
#else
    const long bound = 256;
#endif
    EXPECT_LT(PeakMiB(RUSAGE_SELF) - before, bound);
}

// Reports and data documents run by core_runreport, the programs' load for
// execution, in data-file mode.
class BrokenRunTest : public RunTestEnvironment
{
protected:
    void SetUp() override
    {
        RunTestEnvironment::SetUp();
        InitTypeRegistry();
        m_Report = m_Reports + QStringLiteral("/stock.mvr");
        m_Data = m_Reports + QStringLiteral("/stock.xml");
    }

    // input: a file for the standard input instead of an empty pipe.
    int Run(const QString& input = QString())
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PAGINOR_EVENT_NAME"),
                   QStringLiteral("paginor-broken-run-%1").arg(QCoreApplication::applicationPid()));
        process.setProcessEnvironment(env);
        if (!input.isEmpty())
            process.setStandardInputFile(input);
        process.start(QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/core_runreport"), {m_Report});
        EXPECT_TRUE(process.waitForStarted(20000));
        process.closeWriteChannel();
        // A bound against hangs, not a speed goal.
        EXPECT_TRUE(process.waitForFinished(120000));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QString Bound() const { return QString::fromUtf8(ReadAll(m_Report + QStringLiteral(".bound"))); }

    QString m_Report;
    QString m_Data;
};

TEST_F(BrokenRunTest, BrokenReportFilesFailAndStayAsTheyWere)
{
    const QByteArray good = SampleReport();
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int exitCode;
    };
    const Case cases[] = {
        {"whole", good, 0},
        {"empty", QByteArray(), 1},
        {"wrong header", QByteArray("\x12\xa0\xa0\xa0") + good.mid(4), 1},
        {"header only", good.left(4), 3},
        {"cut in the middle", good.left(good.size() / 2), 3},
        {"cut before the last byte", good.left(good.size() - 1), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(m_Report, c.bytes);
        QFile::remove(m_Report + QStringLiteral(".bound"));
        EXPECT_EQ(Run(), c.exitCode);
        EXPECT_EQ(ReadAll(m_Report), c.bytes);
        EXPECT_EQ(QFileInfo::exists(m_Report + QStringLiteral(".bound")), c.exitCode == 0);
    }
    QFile::remove(m_Report);
    EXPECT_EQ(Run(), 1) << "a missing report";
}

TEST_F(BrokenRunTest, BrokenDocumentsGiveTheRunsErrorRecord)
{
    const QString formatEvent = QStringLiteral("Incorrect data format. Please check report log file for details.");
    const QString fileEvent =
        QStringLiteral("Error occurred during data transmission from file. Please check report log file for details.");
    struct Case
    {
        const char* name;
        QByteArray document;
        int exitCode;
        QString logStart;
        QString event;
    };
    const Case cases[] = {
        {"type in type", "<o><MvData><MvQColor><b><int>1</int></b></MvQColor></MvData></o>", 1,
         QStringLiteral("Received start element type - MvQColor while expecting member name of type MvData. "),
         formatEvent},
        {"member in member", "<o><Title><string>x</string></Title></o>", 1,
         QStringLiteral("Received start element - Title while expecting type of the object:\no. "), formatEvent},
        {"unknown type", "<o><MvData><AppColor><MvColour/></AppColor></MvData></o>", 1,
         QStringLiteral("Received start element - MvColour while expecting type of the object:\nAppColor. "),
         formatEvent},
        {"unclosed", "<o><MvData><Title><string>x</string></Title>", 1, QStringLiteral("fatal parsing error: "),
         fileEvent},
        {"empty", "", 1, QStringLiteral("fatal parsing error: "), fileEvent},
        {"control character", "<o><MvData><Title><string>a\x01</string></Title></MvData></o>", 1,
         QStringLiteral("fatal parsing error: "), fileEvent},
        {"invalid UTF-8 in a value", "<o><MvData><Title><string>a\xff\xc3</string></Title></MvData></o>", 0,
         QString(), QString()},
        {"invalid UTF-8 in a name", "<o><MvData><Ti\xfe\xfftle><string>x</string></Ti\xfe\xfftle></MvData></o>", 1,
         QStringLiteral("fatal parsing error: "), fileEvent},
        {"200,000 nested tables", "<o><MvData>" + QByteArray("<t><MvTable>").repeated(200000), 1,
         QStringLiteral("fatal parsing error: Elements nested deeper than 1000 levels. in line 1, column "),
         fileEvent},
        {"zero bytes", QByteArray(100000, '\0'), 1, QStringLiteral("fatal parsing error: Start tag expected."),
         fileEvent},
        {"a document behind the document", "<o><MvData/></o>\n<o><MvData/></o>", 1,
         QStringLiteral("fatal parsing error: Extra content at end of document."), fileEvent},
    };
    const QByteArray report = SampleReport(TransferModeFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetLogs();
        WriteAll(m_Report, report);
        WriteAll(m_Data, c.document);
        EXPECT_EQ(Run(), c.exitCode);
        if (c.exitCode == 0) {
            EXPECT_TRUE(LoggedMessages().isEmpty());
        } else {
            EXPECT_TRUE(LoggedMessage().startsWith(c.logStart)) << LoggedMessage().toStdString();
            EXPECT_EQ(LoggedEvents(), QStringList{c.event});
        }
        EXPECT_EQ(ReadAll(m_Report), report);
        EXPECT_EQ(ReadAll(m_Data), c.document);
    }
}

TEST_F(BrokenRunTest, DataFilesThatAreNoRegularFilesAreNeverOpened)
{
    WriteAll(m_Report, SampleReport(TransferModeFile));
    const QByteArray data = QFile::encodeName(m_Data);
    const struct
    {
        const char* what;
        std::function<bool()> make;
    } cases[] = {
        // Opening one for reading would wait for a writer for ever.
        {"a FIFO", [&] { return ::mkfifo(data.constData(), 0600) == 0; }},
        // Reading one would never end.
        {"a link to /dev/zero", [&] { return ::symlink("/dev/zero", data.constData()) == 0; }},
        {"a folder", [&] { return QDir().mkdir(m_Data); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetLogs();
        ASSERT_TRUE(c.make());
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(LoggedMessage(), QStringLiteral("Can't open file with data. File =") + m_Data);
        EXPECT_EQ(LoggedEvents(), QStringList{QStringLiteral(
                                      "Error occurred during data transmission from file. Please check report log "
                                      "file for details.")});
        ::unlink(data.constData());
        ::rmdir(data.constData());
    }
}

TEST_F(BrokenRunTest, StandardInputOfZeroBytesEndsTheReadAtOnce)
{
    // /dev/zero as the pipe from the starting program: endless, and no document.
    WriteAll(m_Report, SampleReport(TransferModePipe));
    EXPECT_EQ(Run(QStringLiteral("/dev/zero")), 1);
    EXPECT_TRUE(LoggedMessage().startsWith(
        QStringLiteral("Error occurred during reading data from client application using pipe. \n"
                       "fatal parsing error: Start tag expected.")))
        << LoggedMessage().left(300).toStdString();
    EXPECT_EQ(LoggedEvents(), QStringList{QStringLiteral(
                                  "Error occurred during data transmission over pipe. Please check report log file "
                                  "for details.")});
}

TEST_F(BrokenRunTest, LongValuesAreCutInTheLogRecord)
{
    // A 5 MB value behind which the document breaks.
    const QByteArray value(5 * 1024 * 1024, 'v');
    WriteAll(m_Report, SampleReport(TransferModeFile));
    WriteAll(m_Data, "<o><MvData><Title><string>" + value + "</strin></Title></MvData></o>");
    EXPECT_EQ(Run(), 1);
    const QString message = LoggedMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("fatal parsing error: "))) << message.left(200).toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" Last value =") + QString(1000, 'v') + QStringLiteral("[... cut]\n")))
        << message.left(200).toStdString();
    EXPECT_LT(QFileInfo(LogFile()).size(), 4096);
}

TEST_F(BrokenRunTest, InvalidUtf8ValueArrivesReplaced)
{
    WriteAll(m_Report, SampleReport(TransferModeFile));
    WriteAll(m_Data, "<o><MvData><Title><string>a\xff" "b</string></Title></MvData></o>");
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Bound().startsWith(QStringLiteral("a\uFFFDb "))) << Bound().toStdString();
}

TEST_F(BrokenRunTest, HundredMegabyteDocuments)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's allocator copies on every growth of Qt's buffers, which
    // takes the run from seconds to minutes; the normal tree runs it.
    GTEST_SKIP() << "100 MB under AddressSanitizer";
#endif
    // 100 MB in texts of 100 KB that no parameter asks for, then the title.
    const QByteArray item = "<Skip><string>" + QByteArray(100 * 1024, 'x') + "</string></Skip>\n";
    QByteArray document = "<o><MvData>\n";
    document.reserve(100 * 1024 * 1024 + 1024);
    while (document.size() < 100 * 1024 * 1024)
        document += item;
    const QByteArray whole = document + "<Title><string>big</string></Title></MvData></o>";
    // The same, cut before its end.
    const QByteArray cut = document;
    document.clear();

    WriteAll(m_Report, SampleReport(TransferModeFile));
    for (const auto& [name, bytes, exitCode] :
         {std::tuple{"whole", &whole, 0}, std::tuple{"cut", &cut, 1}}) {
        SCOPED_TRACE(name);
        ForgetLogs();
        WriteAll(m_Data, *bytes);
        EXPECT_EQ(Run(), exitCode);
        EXPECT_EQ(QFileInfo(m_Data).size(), bytes->size());
    }
    EXPECT_TRUE(LoggedMessage().startsWith(QStringLiteral("fatal parsing error: "))) << LoggedMessage().left(200).toStdString();
    // The document is read into memory once as text; nothing multiplies it.
    EXPECT_LT(PeakMiB(RUSAGE_CHILDREN), 1024) << "MiB at the peak";
}

} // namespace
