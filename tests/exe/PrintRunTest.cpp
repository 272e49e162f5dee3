/*
 * Checks a print run's set-up, page breaks and paper geometry, the copying of a printer name into
 * a fixed buffer, and the test for a complete PDF file. The parameterised test sets up a printer
 * and a page context from a paper, prints through them, then reads the file back with poppler's
 * command line tools and compares page count, sheet size and text. An environment variable picks
 * the PDF output, so a guard has to set or remove it before the set-up call. The remaining tests
 * call one function each and look at its result and side effects.
 */
#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvPrintRun.h"
#include "MvPrintTarget.h"
#include "MvPrinterPlatform.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Sets an environment variable for one test and puts the old state back.
class EnvGuard
{
public:
    // Keeps only the pointer to the name, so the name must outlive the guard, as a string literal
    // does. The old state is read in the initialiser list, before the body changes it.
    EnvGuard(const char* name, const QString& value)
        : m_Name(name), m_WasSet(qEnvironmentVariableIsSet(name)), m_Old(qgetenv(name))
    {
        // A null string removes the variable, while an empty but non-null one would set it to an
        // empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~EnvGuard()
    {
        if (m_WasSet)
            qputenv(m_Name, m_Old);
        else
            qunsetenv(m_Name);
    }

private:
    const char* m_Name;
    // Needed beside the old value, as qgetenv gives an empty array both for an unset variable and
    // for one set to nothing.
    bool m_WasSet;
    QByteArray m_Old;
};

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start, takes over 30 seconds or exits with an error gives a null string.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfFacts {
    int pages = 0;
    double width = 0;   // points, of the first page
    double height = 0;
    QString text;
};

// If a tool fails or its output does not match, the fields concerned keep their zero or empty
// defaults, so the caller's comparisons fail rather than this function.
PdfFacts ReadPdf(const QString& path)
{
    PdfFacts facts;
    const QString info = Run("pdfinfo", {path});
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    if (pages.hasMatch())
        facts.pages = pages.captured(1).toInt();
    if (size.hasMatch()) {
        facts.width = size.captured(1).toDouble();
        facts.height = size.captured(2).toDouble();
    }
    facts.text = Run("pdftotext", {path, "-"});
    return facts;
}

// Changes only size and orientation; margins and header height keep the defaults that the tests
// expect, 25 and 12 mm. The index is not checked here.
MvPaper PaperOf(int index, bool upright)
{
    MvPaper paper;
    paper.Size = g_PaperSizes[index];
    paper.IsPortrait.value = upright;
    return paper;
}

}  // namespace

// Page geometry and printed sheet are separate expectations because they can differ: RowA3 has
// pages of 100 x 150 mm on a sheet of 842 x 1191 points.
struct PdfRunCase {
    const char* name;
    int index;
    bool upright;
    int copies;
    int pages;
    int widthMm;   // of the page geometry, turned as printed
    int heightMm;
    double sheetWidthPt;  // of the printed sheet
    double sheetHeightPt;
};

class PdfPrintRunTest : public ::testing::TestWithParam<PdfRunCase>
{
};

// The whole run into the PDF file that $PAGINOR_PRINT_TO_PDF names: the
// paper's sheet and orientation, the copy count, the page geometry from the
// paper table, and one printer page per page break.
TEST_P(PdfPrintRunTest, PrintsThePaperIntoThePdfFile)
{
    const PdfRunCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("out.pdf");
    EnvGuard env("PAGINOR_PRINT_TO_PDF", pdf);

    QPrinter printer(QPrinter::HighResolution);
    g_Printer = &printer;
    MvPageContext context;
    const MvPaper paper = PaperOf(c.index, c.upright);
    EXPECT_TRUE(SetupPrinterAndPage(&printer, paper, c.copies, 1, &context));

    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), pdf);
    EXPECT_EQ(printer.copyCount(), c.copies);
    EXPECT_EQ(printer.pageLayout().orientation(),
              c.upright ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Model units are hundredths of a millimetre, so the scale is device pixels per unit: a
    // printable width of 200 mm would be divided into 20000 units.
    EXPECT_NEAR(context.GetScaleX(), printer.width() / (printer.widthMM() * 100.0), 1e-6);
    EXPECT_EQ(context.GetPaperWidth(), context.MmToDeviceX(c.widthMm));
    EXPECT_EQ(context.GetPaperHeight(), context.MmToDeviceY(c.heightMm));
    EXPECT_EQ(context.GetPageRect(),
              QRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight()));
    EXPECT_EQ(context.GetLeftMargin(), context.MmToDeviceX(25));
    EXPECT_EQ(context.GetHeaderHeight(), context.MmToDeviceY(12));
    EXPECT_EQ(context.GetRunFlag(), 1);
    EXPECT_EQ(context.GetPrinting(), 1);
    EXPECT_FALSE(context.ShowsDesignMarks());
    EXPECT_EQ(context.GetPageNumber(), 1);
    EXPECT_EQ(context.GetBodyWindow().top(), 0);

    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    for (int page = 1; page <= c.pages; ++page) {
        painter.drawText(context.GetBodyRect(), Qt::AlignCenter, QString("Body page %1").arg(page));
        // Beginning the painter already opens the first page, so three pages take two breaks; one
        // after the last would add an empty page.
        if (page < c.pages)
            context.NewPage(&painter, true);
    }
    // Ending the painter completes the PDF, so this has to come before the tools read it.
    painter.end();
    g_Printer = nullptr;

    const PdfFacts facts = ReadPdf(pdf);
    // Copies do not multiply the pages in the file: LetterTurned asks for 3 copies of 3 pages and
    // expects 3, not 9.
    EXPECT_EQ(facts.pages, c.pages);
    // The expected sizes are whole points, while A4 is about 595.3 x 841.9, hence the tolerance of
    // one point.
    EXPECT_NEAR(facts.width, c.sheetWidthPt, 1.0);
    EXPECT_NEAR(facts.height, c.sheetHeightPt, 1.0);
    for (int page = 1; page <= c.pages; ++page)
        EXPECT_TRUE(facts.text.contains(QString("Body page %1").arg(page))) << facts.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Papers, PdfPrintRunTest,
    ::testing::Values(
        // Letter turned, 3 copies: 279 x 216 mm of page geometry.
        PdfRunCase{"LetterTurned", 0, false, 3, 3, 279, 216, 792, 612},
        PdfRunCase{"A4Upright", 3, true, 1, 1, 210, 297, 595, 842},
        // The row named "A3" prints on an A3 sheet with its own 100 x 150 mm.
        PdfRunCase{"RowA3", 9, true, 2, 2, 100, 150, 842, 1191}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PrintRunTest, PaperSetUpTurnsFileOutputOffWithoutPdfFile)
{
    EnvGuard env("PAGINOR_PRINT_TO_PDF", QString());
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Gives the printer a file name beforehand, so that the empty name checked below can only come
    // from the set-up call.
    printer.setOutputFileName(dir.filePath("earlier.pdf"));
    MvPageContext context;
    SetupPrinterAndPage(&printer, PaperOf(3, true), 4, 0, &context);
    EXPECT_TRUE(printer.outputFileName().isEmpty());
    EXPECT_EQ(printer.copyCount(), 4);
    EXPECT_EQ(context.GetRunFlag(), 0);
}

struct NameCase {
    const char* name;
    int capacity;
    bool fits;
};

// The buffer contract of the default printer's name: the size comes back as
// length + 1 whether or not the name fitted; a name as long as the buffer
// does not fit, as the terminator needs a place.
TEST(DefaultPrinterNameTest, SizeComesBackAsLengthPlusOne)
{
    const QString name = "paginor-queue";  // 13 characters
    const NameCase cases[] = {
        {"roomy", 500, true}, {"exact", 14, true}, {"capacityIsLength", 13, false},
        {"tiny", 1, false},   {"none", 0, false},
    };
    for (const NameCase& c : cases) {
        char16_t buffer[500];
        // The filler shows whether a refused copy left the start of the buffer alone, and it holds
        // no terminator, so a name read back properly must have brought its own.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        // Carries the capacity in and the needed size out, so it is set anew for each case; even a
        // capacity of 0 must come back as 14.
        int size = c.capacity;
        EXPECT_EQ(CopyPrinterName(name, buffer, &size), c.fits) << c.name;
        EXPECT_EQ(size, 14) << c.name;
        if (c.fits)
            EXPECT_EQ(QString::fromUtf16(buffer), name) << c.name;
        else
            EXPECT_EQ(buffer[0], u'#') << c.name;
    }
}

// The check that a PDF file got out whole: a file cut anywhere, or one that
// lost bytes before its cross-reference table, is not whole.
TEST(PrintTargetTest, WholePdfIsToldFromACutOrShiftedOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("whole.pdf");
    {
        // The inner block destroys painter and printer before the file is read, so the bytes taken
        // below are the finished output.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        painter.drawText(QPoint(100, 100), QStringLiteral("Whole"));
        printer.newPage();
        painter.drawText(QPoint(100, 100), QStringLiteral("Second page"));
        ASSERT_TRUE(painter.end());
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const qsizetype table = whole.lastIndexOf("xref\n");
    ASSERT_GT(table, 0);
    // Each damaged case is cut from the same good bytes. The lost chunk is bytes 100 to 611, 512
    // in all: header and end marker survive, but what follows the gap sits 512 bytes earlier than
    // the file's recorded offsets say.
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool isWhole;
    } cases[] = {
        {"whole", whole, true},
        {"empty", QByteArray(), false},
        {"cut in the pages", whole.left(whole.size() / 2), false},
        {"cut in the end marker", whole.left(whole.size() - 3), false},
        {"a chunk lost before the table", whole.left(100) + whole.mid(612), false},
        {"no header", whole.mid(1), false},
    };
    for (const auto& c : cases) {
        // The label doubles as the file name, so labels must be distinct and valid in a path.
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".pdf");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closing flushes the bytes to disk before the check opens the file by its path.
        out.close();
        EXPECT_EQ(IsWholePdf(path), c.isWhole) << c.what;
    }
    EXPECT_FALSE(IsWholePdf(dir.filePath("missing.pdf")));
}
