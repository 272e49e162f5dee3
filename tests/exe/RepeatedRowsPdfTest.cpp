// A repeating container over a long received table, printed into a PDF file
// the way the print run prints a report, and read back with poppler's tools.

#include "MvComplex.h"
#include "MvData.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvPageNumber.h"
#include "MvPrintRun.h"
#include "MvQtRapObjects.h"
#include "MvPdfText.h"
#include "MvRaport.h"
#include "MvShapes.h"
#include "MvText.h"
#include "MvValues.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>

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

// The font of the reports' texts.
MvFontAttr* TextFont(MvQtRapObjects& objects)
{
    MvFontAttr font;
    font.FontName.value = QStringLiteral("DejaVu Sans");
    font.FontSize.value = 10;
    return &*objects.FindOrAddFont(font, nullptr);
}

QByteArray WrittenReport(MvQtRapObjects& objects)
{
    MvRaport report(&objects, QString(), QString());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteReportFile(report, &buffer));
    return bytes;
}

// The designed report: a page number in the footer, a container of two
// bound texts per row in the body, and a closing text below it.
QByteArray DesignedReport()
{
    MvQtRapObjects objects;
    MvFontAttr* entry = TextFont(objects);

    auto* pageNumber = new MvPageNumber;
    pageNumber->Localization.value = BandFooter;
    pageNumber->Pos.SetCoords(1000, 100, 8000, 800);
    pageNumber->AppendRun(QStringLiteral("Page %i"), entry, &objects, -1);
    objects.AppendObject(Owned(pageNumber));

    auto* rows = new MvComplex(QStringLiteral("rows"));
    rows->Pos.SetCoords(1000, 0, 15000, 600);
    rows->CanResizeHeight.value = true;
    objects.AppendObject(Owned(rows));
    for (MvText* member : {Text(objects, entry, BandBody, QStringLiteral("RowNNN"), kRowRef, 1000, 50, 6000, 550),
                           Text(objects, entry, BandBody, QStringLiteral("ValNNN"), kValueRef, 7000, 50, 14000, 550)}) {
        member->ComplexParent.value = QStringLiteral("rows");
        objects.AppendObject(Owned(member));
    }
    objects.AppendObject(Owned(Text(objects, entry, BandBody, QStringLiteral("EndOfList"), -1, 1000, 700, 8000, 1200)));
    return WrittenReport(objects);
}

QString Numbered(const char* word, int n)
{
    // Numbered("Row", 7) gives "Row007".
    return QLatin1String(word) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

MvData* RowsOf(const std::vector<std::pair<QString, QString>>& values)
{
    auto* table = new MvTable;
    table->SetName(QStringLiteral("rows"));
    for (const auto& [label, value] : values) {
        auto* row = new MvDataRow;
        for (auto [ref, text] : {std::pair{kRowRef, label}, std::pair{kValueRef, value}}) {
            auto* item = new MvString(text);
            item->SetRef(ref);
            row->AppendChild(item);
        }
        bool del = true;
        table->SetMember(row, nullptr, &del);
    }
    auto* data = new MvData;
    data->AppendChild(table);
    return data;
}

MvData* Table()
{
    std::vector<std::pair<QString, QString>> values;
    for (int i = 1; i <= kRows; ++i)
        values.push_back({Numbered("Row", i), Numbered("Val", i)});
    return RowsOf(values);
}

// Rows framed by a rectangle around a label and a text that grows with its
// value, each pushing the next; a closing text below them.
QByteArray FramedRowsReport()
{
    MvQtRapObjects objects;
    MvFontAttr* entry = TextFont(objects);

    auto* rows = new MvComplex(QStringLiteral("rows"));
    rows->Pos.SetCoords(0, 0, 16000, 1400);
    rows->CanResizeHeight.value = true;
    objects.AppendObject(Owned(rows));
    auto* frame = new MvFillRect;
    frame->Pos.SetCoords(0, 0, 16000, 1300);
    frame->BgdColor = MvColor(QColor(255, 255, 255), true);
    frame->Thickness.value = 30;
    frame->CanResizeHeight.value = true;
    MvText* label = Text(objects, entry, BandBody, QStringLiteral("RowN"), kRowRef, 1000, 100, 15500, 600);
    MvText* value = Text(objects, entry, BandBody, QStringLiteral("Value"), kValueRef, 1000, 700, 15500, 1200);
    value->CanResizeHeight.value = true;
    for (MvRapObject* member : std::initializer_list<MvRapObject*>{frame, label, value}) {
        member->ComplexParent.value = QStringLiteral("rows");
        objects.AppendObject(Owned(member));
    }
    objects.AppendObject(Owned(Text(objects, entry, BandBody, QStringLiteral("EndOfList"), -1, 1000, 1500, 8000, 2000)));
    return WrittenReport(objects);
}

// The report read for execution with the data; the print run: set-up, layout
// on the printer's painter, rows kept together, print pass.
void PrintReport(QByteArray file, MvData* data, const QString& pdf)
{
    MvRaport report{QString(), QString()};
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    report.SetExecuteOnLoad(1);
    report.GetReceivedData().Add(data);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    MvPageContext context;
    MvObjectStream stream(&buffer, report.GetObjects(), &report, &context);
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    ASSERT_TRUE(header.IsValid());
    ASSERT_TRUE(report.ReadBinary(stream));
    qputenv("PAGINOR_PRINT_TO_PDF", pdf.toLocal8Bit());
    QPrinter printer(QPrinter::HighResolution);
    g_Printer = &printer;
    SetupPrinterAndPage(&printer, report.Paper, 1, 1, &context);
    QPainter painter(&printer);
    EXPECT_TRUE(report.LayoutForPrint(stream, &painter));
    report.GetObjects()->KeepComplexesTogether(&painter, &context);
    EXPECT_TRUE(report.GetObjects()->PrintPages(&painter, &context));
    painter.end();
    g_Printer = nullptr;
    qunsetenv("PAGINOR_PRINT_TO_PDF");
}

}  // namespace

TEST(RepeatedRowsPdfTest, EveryRowOnceInOrderWithPageNumbers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("rows.pdf");
    PrintReport(DesignedReport(), Table(), pdf);

    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(RunTool("pdfinfo", {pdf}));
    ASSERT_TRUE(pages.hasMatch());
    const int pageCount = pages.captured(1).toInt();
    // 500 rows of 6 mm on bodies of 223 mm.
    EXPECT_GE(pageCount, 13);

    QStringList rows, values;
    for (int page = 1; page <= pageCount; ++page) {
        SCOPED_TRACE(page);
        const QString n = QString::number(page);
        const QString text = RunTool("pdftotext", {"-f", n, "-l", n, pdf, "-"});
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bPage \\d+\\b"))), 1);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\bPage %1\\b").arg(page))));
        for (const auto& match : QRegularExpression(QStringLiteral("\\bRow\\d{3}\\b")).globalMatch(text))
            rows << match.captured();
        for (const auto& match : QRegularExpression(QStringLiteral("\\bVal\\d{3}\\b")).globalMatch(text))
            values << match.captured();
        EXPECT_EQ(text.contains(QStringLiteral("EndOfList")), page == pageCount);
        EXPECT_FALSE(text.contains(QStringLiteral("NNN")));
    }
    QStringList expectedRows, expectedValues;
    for (int i = 1; i <= kRows; ++i) {
        expectedRows << Numbered("Row", i);
        expectedValues << Numbered("Val", i);
    }
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(values, expectedValues);
}

// A row whose text runs over three pages: every word once and in order, no
// word over another (the next row starts below its last line), and its
// frame encloses what it drew.
TEST(RepeatedRowsPdfTest, RowRunningOverThreePagesPushesTheNextRowBelowIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("framed.pdf");
    constexpr int kLongRowWords = 1100;
    QStringList expected;
    std::vector<std::pair<QString, QString>> values;
    for (int i = 1; i <= 6; ++i) {
        QStringList words;
        const int count = i == 4 ? kLongRowWords : 3;
        for (int w = 1; w <= count; ++w)
            words << QStringLiteral("r%1w%2").arg(i).arg(w, 4, 10, QLatin1Char('0'));
        values.push_back({QStringLiteral("Row%1").arg(i), words.join(' ')});
        expected << values.back().first << words;
    }
    expected << QStringLiteral("EndOfList");
    PrintReport(FramedRowsReport(), RowsOf(values), pdf);

    const std::vector<MvPdfWord> words = MvPdfWordBoxes(pdf);
    QStringList printed;
    std::set<int> pagesOfRow4;
    for (const MvPdfWord& w : words) {
        printed << w.text;
        if (w.text.startsWith(QLatin1String("r4w")))
            pagesOfRow4.insert(w.page);
    }
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(pagesOfRow4.size(), 3u);
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size() && words[j].page == words[i].page; ++j) {
            const QRectF common = words[i].box.intersected(words[j].box);
            EXPECT_FALSE(common.width() > 0.3 && common.height() > 0.3)
                << words[i].text.toStdString() << " and " << words[j].text.toStdString() << " on page " << words[i].page;
        }

    // Row 4's frame ends right below its last line: on a column left of the
    // texts only frame edges are dark (the page at 72 dpi, a pixel a point).
    const QString lastWord = QStringLiteral("r4w%1").arg(kLongRowWords);
    const auto last = std::find_if(words.begin(), words.end(), [&](const MvPdfWord& w) { return w.text == lastWord; });
    const auto next = std::find_if(words.begin(), words.end(), [](const MvPdfWord& w) { return w.text == "Row5"; });
    ASSERT_NE(last, words.end());
    ASSERT_NE(next, words.end());
    ASSERT_LT(last->box.bottom(), (297 - 25 - 12 - 10) * 72 / 25.4) << "the row ends too close to the footer";
    const QString n = QString::number(last->page);
    RunTool("pdftoppm", {"-r", "72", "-f", n, "-l", n, "-singlefile", "-png", pdf, dir.filePath("page")});
    const QImage page(dir.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    const int column = int(next->box.left() - 5 * 72 / 25.4);  // halfway between the frame's edge and the texts
    auto darkRows = [&](double from, double to) {
        int dark = 0;
        for (int y = int(from); y <= int(to); ++y)
            dark += qGray(page.pixel(column, y)) < 128;
        return dark;
    };
    EXPECT_EQ(darkRows(last->box.top(), last->box.bottom()), 0);
    // The frame is 1 mm below the text's designed end, the row 1 mm below that.
    EXPECT_GT(darkRows(last->box.bottom(), last->box.bottom() + 8), 0);
}

// Rows, every other one grown by a text that wraps its value, beside a text
// that may not grow whose value wraps to a second line below its box and
// below a row of one line: wherever a page end cuts the rows, each word is
// printed exactly once, a second line that is not on its row's page on the
// next one.
TEST(RepeatedRowsPdfTest, LineBelowAFixedBoxInARowIsPrintedOnceAtPageEnds)
{
    constexpr int kRowCount = 60;
    int cutNames = 0;
    // Starts that put the first page end at every place of a pair of rows.
    for (int top = 0; top < 2000; top += 100) {
        SCOPED_TRACE(top);
        MvQtRapObjects objects;
        MvFontAttr* entry = TextFont(objects);
        auto* rows = new MvComplex(QStringLiteral("rows"));
        rows->Pos.SetCoords(0, top, 16000, top + 500);
        rows->CanResizeHeight.value = true;
        rows->CanMoveMoveableObjects.value = true;
        objects.AppendObject(Owned(rows));
        MvText* name = Text(objects, entry, BandBody, QStringLiteral("Name"), kRowRef, 0, top, 3000, top + 450);
        MvText* address =
            Text(objects, entry, BandBody, QStringLiteral("Address"), kValueRef, 4000, top, 8000, top + 450);
        address->CanResizeHeight.value = true;
        for (MvText* member : {name, address}) {
            member->ComplexParent.value = QStringLiteral("rows");
            objects.AppendObject(Owned(member));
        }
        QStringList expected;
        std::vector<std::pair<QString, QString>> values;
        for (int i = 1; i <= kRowCount; ++i) {
            values.push_back({QStringLiteral("Sonya Kovalevskaya%1").arg(i),
                              i % 2 ? QStringLiteral("Queen Victoria Avenue %1 Cambridge").arg(i)
                                    : QStringLiteral("York%1").arg(i)});
            expected << values.back().first.split(' ') << values.back().second.split(' ');
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath("wrapped.pdf");
        PrintReport(WrittenReport(objects), RowsOf(values), pdf);

        // Words printed more or fewer times than the rows hold them.
        std::map<QString, int> times;
        std::map<QString, int> pageOf;
        for (const MvPdfWord& w : MvPdfWordBoxes(pdf)) {
            ++times[w.text];
            pageOf[w.text] = w.page;
        }
        for (const QString& word : expected)
            --times[word];
        QStringList wrong;
        for (const auto& [word, count] : times)
            if (count != 0)
                wrong << QStringLiteral("%1 %2").arg(word).arg(count);
        EXPECT_EQ(wrong.join(QStringLiteral(", ")).toStdString(), "");
        for (int i = 2; i <= kRowCount; i += 2)
            cutNames += pageOf[QStringLiteral("Kovalevskaya%1").arg(i)] > pageOf[QStringLiteral("York%1").arg(i)];
    }
    // The page ends did fall below rows of one line, between a name's lines.
    EXPECT_GT(cutNames, 0);
}
