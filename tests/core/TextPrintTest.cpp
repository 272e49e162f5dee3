#include "MvObjectStream.h"
#include "MvPaper.h"
#include "MvText.h"
#include "TextSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct PdfWord
{
    int page;
    QString text;
    double yMin;
    double yMax;
};

// The words of a PDF with their vertical extent in points, page by page.
std::vector<PdfWord> WordsOf(const QString& pdf)
{
    const QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression pageOrWord(
        "<page |<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& m : pageOrWord.globalMatch(html)) {
        if (m.captured(0) == "<page ") {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// One body text printed page by page, the way the print pass drives its body
// objects: continuations first, then the object when its top is on the page
// (finished when its bottom is too), then the header and footer areas are
// whited out, then a new page while anything is unfinished.
int PrintBodyText(MvText& text, MvQtRapObjects& container, MvPageContext& context,
                  QPainter& painter)
{
    text.ResetPrintState();
    context.ResetPageWindow();
    int pages = 1;
    for (;;) {
        bool more = false;
        if (text.PrintState == PrintStateSplit) {
            text.Draw(&painter, &container, &context);
            more = text.PrintState != PrintStateFinished;
        } else if (text.PrintState == PrintStateOpen) {
            if (context.TopOnPage(text.Pos)) {
                text.Draw(&painter, &container, &context);
                if (context.BottomOnPage(text.Pos))
                    text.PrintState = PrintStateFinished;
                else if (text.PrintState != PrintStateSplit)
                    text.PrintState = PrintStateOpen;
            }
            more = text.PrintState != PrintStateFinished;
        }
        const QRect& page = context.GetPageRect();
        const QPoint offset = context.GetPageOffset();
        painter.fillRect(QRect(QPoint(page.left() + 1, page.top() + 1),
                               QPoint(page.right() - 1, context.GetHeaderRect().bottom() - 1))
                             .translated(offset),
                         Qt::white);
        painter.fillRect(QRect(QPoint(page.left() + 1, context.GetFooterRect().top() + 1),
                               QPoint(page.right() - 1, page.bottom() - 1))
                             .translated(offset),
                         Qt::white);
        if (!more || pages > 20)
            return pages;
        context.NewPage(&painter, true);
        ++pages;
    }
}

}  // namespace

// A body text long enough for three pages: every word is printed exactly
// once, in order, and no line reaches into the footer or the header.
TEST(TextPrintTest, LongTextSplitsOverThreePagesWithoutLosingWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("text.pdf");

    QPrinter printer(QPrinter::HighResolution);
    const MvPaper paper;  // A4 upright, margins 25 mm, header and footer 12 mm
    paper.ApplyToPrinter(&printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    MvPageContext context;
    context.SetNewPageCallback([&printer](MvPageContext*, void*) { printer.newPage(); });
    context.SetRunFlag(1);
    context.SetDevice(&printer);
    context.SetPaper(210, 297, 25, 25, 25, 25, 12, 12);
    context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());

    MvQtRapObjects container;
    MvFontAttr* font = AddFont(container, FontNamed("Liberation Sans", 12));
    auto* text = new MvText;
    const int wordCount = 1300;
    QStringList expected;
    for (int i = 1; i <= wordCount; ++i)
        expected << QString("w%1").arg(i, 4, 10, QChar('0'));
    // Paragraph breaks now and then, blank lines included.
    QString content;
    for (int i = 0; i < wordCount; ++i) {
        if (i > 0)
            content += (i % 97 == 0) ? "\n" : (i % 211 == 0) ? "\n\n" : " ";
        content += expected[i];
    }
    text->AppendRun(content, font, &container, -1);
    text->Pos.SetCoords(0, 1000, 16000, 2000);
    text->CanResizeHeight.value = true;
    container.AddObject(text);

    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    // The layout pass: the text grows to hold all its lines.
    QBuffer unused;
    unused.open(QIODevice::ReadOnly);
    MvObjectStream stream(&unused, &container, nullptr, &context);
    ASSERT_TRUE(text->ApplyDataLayout(&container, &stream, &painter));
    EXPECT_GT(text->Pos.b.value, 2 * context.GetBodyWindow().height());
    const int pages = PrintBodyText(*text, container, context, painter);
    painter.end();
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(text->PrintState, PrintStateFinished);

    EXPECT_TRUE(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+3\\n")));
    const std::vector<PdfWord> words = WordsOf(pdf);
    QStringList printed;
    for (const PdfWord& w : words)
        printed << w.text;
    EXPECT_EQ(printed, expected);

    // Bands in points on the sheet; device pixels count from the paintable area.
    const double toPoints = 72.0 / printer.resolution();
    const double origin = printer.pageRect(QPrinter::Point).top();
    const double headerBottom = origin + context.GetHeaderRect().bottom() * toPoints;
    const double footerTop = origin + (context.GetFooterRect().top() + 1) * toPoints;
    std::vector<int> perPage(4, 0);
    for (const PdfWord& w : words) {
        EXPECT_GT(w.yMin, headerBottom) << w.text.toStdString();
        EXPECT_LE(w.yMax, footerTop + 0.5) << w.text.toStdString() << " on page " << w.page;
        if (w.page >= 1 && w.page <= 3)
            ++perPage[w.page];
    }
    for (int page = 1; page <= 3; ++page)
        EXPECT_GT(perPage[page], 100) << page;
}
