#include "MvPrivateCups.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>

#include <optional>

namespace {

QString Probe() { return QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/exe_printprobe"); }

QString Points(QPageSize::PageSizeId id)
{
    const QSize size = QPageSize(id).sizePoints();
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

// Printer set-up and printing run in a child, so that Qt and the CUPS client
// library see only the private scheduler.
class PrivateCupsPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!MvPrivateCups::Available())
            GTEST_SKIP() << MvPrivateCups::Missing().toStdString();
        ASSERT_TRUE(m_Cups.Start()) << m_Cups.Error().toStdString();
    }

    // Runs the probe; its key=value lines.
    QMap<QString, QString> RunProbe(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_Cups.Environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(Probe(), arguments);
        QMap<QString, QString> values;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the probe did not finish";
            return values;
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString();
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
            if (const int eq = line.indexOf('='); eq > 0)
                values[line.left(eq)] = line.mid(eq + 1);
        return values;
    }

    MvPrivateCups m_Cups;
};

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

// A print run on the default printer of a real scheduler: two pages, three
// copies, A4. The PDF driver prints copies as repeated pages, so the job
// holds six pages: three copies asked for once, not three times three.
TEST_F(PrivateCupsPrintTest, JobArrivesOnTheDefaultQueue)
{
    ASSERT_TRUE(m_Cups.AddRawQueue("other", false)) << m_Cups.Error().toStdString();
    ASSERT_TRUE(m_Cups.AddPdfQueue("paginor", true)) << m_Cups.Error().toStdString();

    const auto probe = RunProbe({"print", "3", "1", "3", "2", "Paginor job"});
    EXPECT_EQ(probe.value("applied"), "1");
    EXPECT_EQ(probe.value("printer"), "paginor");
    ASSERT_TRUE(m_Cups.WaitForJobs(1)) << m_Cups.Error().toStdString();

    const QString job = m_Cups.OutputFile("paginor");
    const QString info = RunTool("pdfinfo", {job});
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages:\s+6\n)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page size:\s+595(\.\d+)? x 842)")))
        << info.toStdString();
    const QString text = RunTool("pdftotext", {job, "-"});
    EXPECT_EQ(text.count("Paginor job 1"), 3) << text.toStdString();
    EXPECT_EQ(text.count("Paginor job 2"), 3) << text.toStdString();
}

struct DefaultsCase {
    const char* name;
    const char* index;
    const char* upright;
    const char* copies;
    std::optional<QPageSize::PageSizeId> sheet;  // none: the printer's own paper stays
};

// The default printer's settings from the paper: only the rows that the
// driver table knows change the paper; orientation and copies always.
TEST_F(PrivateCupsPrintTest, DefaultsFollowTheDriverPaperTable)
{
    ASSERT_TRUE(m_Cups.AddPdfQueue("paginor", true)) << m_Cups.Error().toStdString();
    const DefaultsCase cases[] = {
        {"A4", "3", "1", "2", QPageSize::A4},
        {"LetterTurned", "0", "0", "3", QPageSize::Letter},
        {"A5", "4", "1", "1", QPageSize::A5},
        {"RowA3", "9", "0", "1", QPageSize::A3},
        {"Legal", "1", "1", "1", std::nullopt},
        {"RowA0", "6", "1", "1", std::nullopt},
        {"A6", "10", "0", "1", std::nullopt},
        {"OutsideTable", "11", "1", "1", std::nullopt},
        {"Negative", "-1", "1", "1", std::nullopt},
    };
    for (const DefaultsCase& c : cases) {
        const auto probe = RunProbe({"defaults", c.index, c.upright, c.copies});
        EXPECT_EQ(probe.value("applied"), "1") << c.name;
        const QString sheet = c.sheet ? Points(*c.sheet) : probe.value("before");
        EXPECT_EQ(probe.value("pagesize"), sheet) << c.name;
        EXPECT_EQ(probe.value("orientation"), *c.upright == '1' ? "portrait" : "landscape")
            << c.name;
        EXPECT_EQ(probe.value("copies"), c.copies) << c.name;
    }
}

// A queue without a driver lists no page sizes: its paper stays, the rest is set.
TEST_F(PrivateCupsPrintTest, RawQueueKeepsItsPaper)
{
    ASSERT_TRUE(m_Cups.AddRawQueue("raw", true)) << m_Cups.Error().toStdString();
    const auto probe = RunProbe({"defaults", "9", "0", "2"});
    EXPECT_EQ(probe.value("applied"), "1");
    EXPECT_EQ(probe.value("printer"), "raw");
    EXPECT_EQ(probe.value("pagesize"), probe.value("before"));
    EXPECT_EQ(probe.value("orientation"), "landscape");
    EXPECT_EQ(probe.value("copies"), "2");
}

// No default printer: nothing is opened and the printer keeps its settings.
TEST_F(PrivateCupsPrintTest, WithoutDefaultPrinterNothingChanges)
{
    ASSERT_TRUE(m_Cups.AddPdfQueue("paginor", false)) << m_Cups.Error().toStdString();
    const auto probe = RunProbe({"defaults", "9", "0", "2"});
    EXPECT_EQ(probe.value("applied"), "0");
    EXPECT_EQ(probe.value("pagesize"), probe.value("before"));
    EXPECT_EQ(probe.value("orientation"), "portrait");
    EXPECT_EQ(probe.value("copies"), "1");
}
