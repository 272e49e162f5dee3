// A repeating container over a long received table, printed into a PDF file
// the way the print run prints a report, and read back with poppler's tools.

#include "MvComplex.h"
#include "MvData.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvPageNumber.h"
#include "MvPrintRun.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvText.h"
#include "MvValues.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Has to stay below 1000: Numbered pads to three digits and the page patterns match exactly three,
// so a word such as Row1000 would not be found.
constexpr int kRows = 500;
// These two numbers tie a designed text to its data: DesignedReport puts them on the atoms, Table
// puts the same ones on the values of a row.
constexpr int kRowRef = 5;
constexpr int kValueRef = 6;

// Gives an empty string when the program can't be started, runs longer than a minute or ends with
// a non-zero code, so a caller sees a failure as text that matches nothing.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A negative ref makes a plain run of fixed words; any other makes one atom that carries the ref,
// with the words as its design-time placeholder. The caller takes over the returned object.
MvText* Text(MvQtRapObjects& objects, MvFontAttr* font, int band, const QString& words, int ref,
             int left, int top, int right, int bottom)
{
    auto* text = new MvText;
    text->Localization.value = band;
    text->Pos.SetCoords(left, top, right, bottom);
    if (ref < 0)
        text->AppendRun(words, font, &objects, -1);
    else
        text->AppendSingleAtom(words, font, ref, &objects);
    return text;
}

// The designed report: a page number in the footer, a container of two
// bound texts per row in the body, and a closing text below it.
QByteArray DesignedReport()
{
    MvQtRapObjects objects;
    MvFontAttr font;
    font.FontName.value = QStringLiteral("DejaVu Sans");
    font.FontSize.value = 10;
    // The texts are given the entry in the font table of objects, not the local font.
    MvFontAttr* entry = &*objects.FindOrAddFont(font, nullptr);

    auto* pageNumber = new MvPageNumber;
    pageNumber->Localization.value = BandFooter;
    pageNumber->Pos.SetCoords(1000, 100, 8000, 800);
    pageNumber->AppendRun(QStringLiteral("Page %i"), entry, &objects, -1);
    objects.AppendObject(Owned(pageNumber));

    // The name "rows" has to agree in three places: here, in ComplexParent of both members, and in
    // the name that Table gives to the received table.
    auto* rows = new MvComplex(QStringLiteral("rows"));
    rows->Pos.SetCoords(1000, 0, 15000, 600);
    rows->CanResizeHeight.value = true;
    objects.AppendObject(Owned(rows));
    for (MvText* member : {Text(objects, entry, BandBody, QStringLiteral("RowNNN"), kRowRef, 1000, 50, 6000, 550),
                           Text(objects, entry, BandBody, QStringLiteral("ValNNN"), kValueRef, 7000, 50, 14000, 550)}) {
        member->ComplexParent.value = QStringLiteral("rows");
        objects.AppendObject(Owned(member));
    }
    // Starts at 700, just below the container's bottom at 600, so it has to move down as the rows
    // fill page after page. The test looks for it on the last page alone.
    objects.AppendObject(Owned(Text(objects, entry, BandBody, QStringLiteral("EndOfList"), -1, 1000, 700, 8000, 1200)));

    MvRaport report(&objects, QString(), QString());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MvObjectStream stream(&buffer, &objects, &report, nullptr);
    MvFileHeader header;
    // The header goes ahead of the report because the test reads them back in that order.
    header.Write(*stream.GetDataStream());
    EXPECT_TRUE(report.Write(stream));
    return bytes;
}

QString Numbered(const char* word, int n)
{
    // Numbered("Row", 7) gives "Row007".
    return QLatin1String(word) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

MvData* Table()
{
    auto* table = new MvTable;
    table->SetName(QStringLiteral("rows"));
    for (int i = 1; i <= kRows; ++i) {
        auto* row = new MvDataRow;
        for (auto [ref, word] : {std::pair{kRowRef, "Row"}, std::pair{kValueRef, "Val"}}) {
            auto* value = new MvString(Numbered(word, i));
            value->SetRef(ref);
            row->AppendChild(value);
        }
        bool del = true;
        table->SetMember(row, nullptr, &del);
    }
    auto* data = new MvData;
    data->AppendChild(table);
    return data;
}

}  // namespace

TEST(RepeatedRowsPdfTest, EveryRowOnceInOrderWithPageNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("rows.pdf");
    qputenv("PAGINOR_PRINT_TO_PDF", pdf.toLocal8Bit());

    // The report goes through its binary form, so the print run works on objects that were read
    // from a file and not on the ones built above.
    QByteArray file = DesignedReport();
    MvRaport report{QString(), QString()};
    // Has to come before the stream is made, which takes the pointer from GetObjects().
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    report.SetExecuteOnLoad(1);
    report.GetReceivedData().Add(Table());
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        MvPageContext context;
        MvObjectStream stream(&buffer, report.GetObjects(), &report, &context);
        MvFileHeader header;
        header.Read(*stream.GetDataStream());
        ASSERT_TRUE(header.IsValid());
        ASSERT_TRUE(report.ReadBinary(stream));

        // The print run: set-up, layout on the printer's painter, print pass.
        QPrinter printer(QPrinter::HighResolution);
        // Points at a local printer, so it is reset to null before the block ends.
        g_Printer = &printer;
        SetupPrinterAndPage(&printer, report.Paper, 1, 1, &context);
        // Made after the set-up, since opening a painter starts the print job and Qt no longer
        // accepts changes such as the output file after that.
        QPainter painter(&printer);
        EXPECT_TRUE(report.LayoutForPrint(stream, &painter));
        EXPECT_TRUE(report.GetObjects()->PrintPages(&painter, &context));
        // Ending the painter completes the PDF file; the tools below could not read it before.
        painter.end();
        g_Printer = nullptr;
    }
    // Cleared ahead of the checks on the pages, so a failure there can't leave it set for later
    // tests.
    qunsetenv("PAGINOR_PRINT_TO_PDF");

    // If pdfinfo fails, RunTool returns an empty string, nothing matches and the test stops here.
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(RunTool("pdfinfo", {pdf}));
    ASSERT_TRUE(pages.hasMatch());
    // 500 rows of 6 mm make 3000 mm, or 13.45 bodies of 223 mm, so the bound of 13 below leaves
    // some slack and doesn't pin the exact count.
    const int pageCount = pages.captured(1).toInt();
    // 500 rows of 6 mm on bodies of 223 mm.
    EXPECT_GE(pageCount, 13);

    QStringList rows, values;
    for (int page = 1; page <= pageCount; ++page) {
        SCOPED_TRACE(page);
        const QString n = QString::number(page);
        // Equal -f and -l limit the text to one page, and "-" sends it to standard output, which
        // RunTool returns.
        const QString text = RunTool("pdftotext", {"-f", n, "-l", n, pdf, "-"});
        // One page number in all, and it is this page's own: together the two checks rule out a
        // repeated or stale footer.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bPage \\d+\\b"))), 1);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\bPage %1\\b").arg(page))));
        for (const auto& match : QRegularExpression(QStringLiteral("\\bRow\\d{3}\\b")).globalMatch(text))
            rows << match.captured();
        for (const auto& match : QRegularExpression(QStringLiteral("\\bVal\\d{3}\\b")).globalMatch(text))
            values << match.captured();
        EXPECT_EQ(text.contains(QStringLiteral("EndOfList")), page == pageCount);
        // NNN occurs only in the placeholders RowNNN and ValNNN, so finding it would mean that a
        // text was printed without its value.
        EXPECT_FALSE(text.contains(QStringLiteral("NNN")));
    }
    QStringList expectedRows, expectedValues;
    for (int i = 1; i <= kRows; ++i) {
        expectedRows << Numbered("Row", i);
        expectedValues << Numbered("Val", i);
    }
    // Comparing whole lists catches a row that is lost, doubled at a page break or out of order.
    // The two columns are collected apart, so it doesn't matter how pdftotext interleaves them.
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(values, expectedValues);
}
