#include "MvObjectStream.h"
#include "MvPaper.h"
#include "MvPdfText.h"
#include "MvText.h"
#include "ObjectListSupport.h"
#include "TextSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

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

// A printer writing a PDF file, with the page context of a print run on
// A4 upright, margins 25 mm, header and footer 12 mm, and a container with
// one font.
struct PdfRun
{
    PdfRun() : printer(QPrinter::HighResolution)
    {
        pdf = dir.filePath("text.pdf");
        const MvPaper paper;
        paper.ApplyToPrinter(&printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        context.SetNewPageCallback([this](MvPageContext*, void*) { printer.newPage(); });
        context.SetRunFlag(1);
        context.SetDevice(&printer);
        context.SetPaper(210, 297, 25, 25, 25, 25, 12, 12);
        context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
        font = AddFont(container, FontNamed("Liberation Sans", 12));
    }

    // The layout pass, then the print pass, on one painter.
    bool Print()
    {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        QBuffer unused;
        unused.open(QIODevice::ReadOnly);
        MvObjectStream stream(&unused, &container, nullptr, &context);
        const bool laidOut = container.LayoutObjects(&stream, &painter);
        const bool printed = container.PrintPages(&painter, &context);
        painter.end();
        return laidOut && printed;
    }

    int Pages() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression("Pages:\\s+(\\d+)\\n").match(RunTool("pdfinfo", {pdf}));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    QTemporaryDir dir;
    QString pdf;
    QPrinter printer;
    MvPageContext context;
    MvQtRapObjects container;
    MvFontAttr* font = nullptr;
};

// Word boxes that cover each other by more than a trace, on one page.
QStringList Overlaps(const std::vector<MvPdfWord>& words)
{
    QStringList found;
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size() && words[j].page == words[i].page; ++j) {
            const QRectF common = words[i].box.intersected(words[j].box);
            if (common.width() > 0.3 && common.height() > 0.3)
                found << QString("page %1: %2 and %3").arg(words[i].page).arg(words[i].text, words[j].text);
        }
    return found;
}

QStringList TextsOf(const std::vector<MvPdfWord>& words)
{
    QStringList texts;
    for (const MvPdfWord& w : words)
        texts << w.text;
    return texts;
}

// Where a device row lies on the sheet, in points; device rows count from
// the paintable area.
double RowInPoints(const PdfRun& run, int row)
{
    return run.printer.pageRect(QPrinter::Point).top() + row * 72.0 / run.printer.resolution();
}

// Words outside the body band of their page.
QStringList OutsideTheBody(const PdfRun& run, const std::vector<MvPdfWord>& words)
{
    const double headerBottom = RowInPoints(run, run.context.GetHeaderRect().bottom());
    const double footerTop = RowInPoints(run, run.context.GetFooterRect().top() + 1);
    QStringList outside;
    for (const MvPdfWord& w : words)
        if (w.box.top() < headerBottom || w.box.bottom() > footerTop + 0.5)
            outside << QString("page %1: %2").arg(w.page).arg(w.text);
    return outside;
}

// A long text that grows and pushes the text below it.
MvText* LongText(PdfRun& run, const QString& content, int top, MvFontAttr* font = nullptr)
{
    auto* text = new MvText;
    text->AppendRun(content, font ? font : run.font, &run.container, -1);
    text->Pos.SetCoords(0, top, 16000, top + 500);
    text->CanResizeHeight.value = true;
    text->CanMoveMoveableObjects.value = true;
    run.container.AddObject(Owned(text));
    return text;
}

MvText* Follower(PdfRun& run, const QString& word, int top)
{
    auto* text = new MvText;
    text->AppendRun(word, run.font, &run.container, -1);
    text->Pos.SetCoords(0, top, 16000, top + 700);
    run.container.AddObject(Owned(text));
    return text;
}

}  // namespace

// A body text long enough for three pages: every word is printed exactly
// once, in order, and no line reaches into the footer or the header.
TEST(TextPrintTest, LongTextSplitsOverThreePagesWithoutLosingWords)
{
    PdfRun run;
    ASSERT_TRUE(run.dir.isValid());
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
    text->AppendRun(content, run.font, &run.container, -1);
    text->Pos.SetCoords(0, 1000, 16000, 2000);
    text->CanResizeHeight.value = true;
    run.container.AddObject(Owned(text));

    ASSERT_TRUE(run.Print()) << run.container.GetPassError().toStdString();
    // The layout pass made the text grow to hold all its lines.
    EXPECT_GT(text->Pos.b.value, 2 * run.context.GetBodyWindow().height());
    EXPECT_EQ(text->PrintState, PrintStateFinished);
    EXPECT_EQ(run.Pages(), 3);

    const std::vector<PdfWord> words = WordsOf(run.pdf);
    QStringList printed;
    for (const PdfWord& w : words)
        printed << w.text;
    EXPECT_EQ(printed, expected);

    // Bands in points on the sheet; device pixels count from the paintable area.
    const double toPoints = 72.0 / run.printer.resolution();
    const double origin = run.printer.pageRect(QPrinter::Point).top();
    const double headerBottom = origin + run.context.GetHeaderRect().bottom() * toPoints;
    const double footerTop = origin + (run.context.GetFooterRect().top() + 1) * toPoints;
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

// A text drawn in full on one page is not drawn again on the next because
// its designed box reaches there; the text below it, pushed by its growth,
// is printed once as well.
TEST(TextPrintTest, TextWhoseBoxCrossesThePageEndIsPrintedOnce)
{
    PdfRun run;
    ASSERT_TRUE(run.dir.isValid());
    auto* tall = new MvText;
    tall->AppendRun("short content in a tall box", run.font, &run.container, -1);
    tall->Pos.SetCoords(0, 20000, 16000, 24000);  // the first window ends at 22299
    tall->CanMoveMoveableObjects.value = true;
    tall->CanResizeHeight.value = true;
    auto* below = new MvText;
    below->AppendRun("text below", run.font, &run.container, -1);
    below->Pos.SetCoords(0, 25000, 16000, 26000);
    run.container.AddObject(Owned(tall));
    run.container.AddObject(Owned(below));

    ASSERT_TRUE(run.Print()) << run.container.GetPassError().toStdString();
    EXPECT_EQ(below->Pos.t.value, 25000);  // no growth: the box holds its line
    EXPECT_EQ(run.Pages(), 2);
    QStringList printed;
    for (const PdfWord& w : WordsOf(run.pdf))
        printed << QString("%1:%2").arg(w.page).arg(w.text);
    EXPECT_EQ(printed, (QStringList{"1:short", "1:content", "1:in", "1:a", "1:tall", "1:box", "2:text",
                                    "2:below"}));
}

// A line taller than the body band is printed at the top of a fresh page and
// the text goes on after it, instead of being refused on every page.
TEST(TextPrintTest, LineTallerThanTheBodyIsPrintedAndTheTextFinishes)
{
    PdfRun run;
    ASSERT_TRUE(run.dir.isValid());
    MvFontAttr* huge = AddFont(run.container, FontNamed("Liberation Sans", 600));
    auto* text = new MvText;
    text->AppendRun("H", huge, &run.container, -1);
    text->AppendRun("\nafter", run.font, &run.container, -1);
    text->Pos.SetCoords(0, 0, 16000, 1000);
    text->CanResizeHeight.value = true;
    run.container.AddObject(Owned(text));

    ASSERT_TRUE(run.Print()) << run.container.GetPassError().toStdString();
    // Taller than the body, yet its baseline still lies on the sheet.
    EXPECT_GT(text->Atoms.front().Ascent + text->Atoms.front().Descent,
              run.context.GetBodyWindow().height());
    EXPECT_EQ(text->PrintState, PrintStateFinished);
    EXPECT_EQ(run.Pages(), 3);
    QStringList printed;
    for (const PdfWord& w : WordsOf(run.pdf))
        printed << QString("%1:%2").arg(w.page).arg(w.text);
    EXPECT_EQ(printed, (QStringList{"2:H", "3:after"}));
}

// A right- or centre-aligned word wider than its text starts at the text's
// left edge, as a left-aligned one does, and stays on the paper.
TEST(TextPrintTest, AlignedWordWiderThanItsTextStartsAtItsLeftEdge)
{
    PdfRun run;
    ASSERT_TRUE(run.dir.isValid());
    const QString word = QStringLiteral("Unconventionalities");
    for (int aligin : {0, 1, 2}) {
        auto* text = new MvText;
        text->AppendRun(word, run.font, &run.container, -1);
        text->Pos.SetCoords(0, 1000 + aligin * 1000, 2000, 1800 + aligin * 1000);  // 20 mm wide
        text->Aligin.value = aligin;
        run.container.AddObject(Owned(text));
    }
    ASSERT_TRUE(run.Print());
    const std::vector<MvPdfWord> words = MvPdfWordBoxes(run.pdf);
    ASSERT_EQ(words.size(), 3u);
    const double leftMargin = 25 * 72 / 25.4;
    for (const MvPdfWord& w : words) {
        EXPECT_EQ(w.text, word);
        EXPECT_NEAR(w.box.left(), words.front().box.left(), 0.01);
        EXPECT_GE(w.box.left(), leftMargin - 0.5);
        EXPECT_GT(w.box.width(), 20 * 72 / 25.4);  // wider than its text indeed
    }
}

// Long texts over several pages, each followed by another text: at every
// start around a page end each word is printed once, in order, inside the
// body, and no word's box covers another's. A text that continues on the
// next page ends lower than its designed growth says, by the part of each
// page end it left unused; the text below it moves down by as much.
TEST(TextPrintTest, WhatFollowsATextSplitOverPagesIsPrintedBelowItsLastLine)
{
    QStringList lines, words, mixed;
    for (int i = 1; i <= 300; ++i)
        lines << QString("L%1").arg(i, 3, 10, QChar('0'));
    for (int i = 1; i <= 2000; ++i)
        words << QString("w%1").arg(i, 4, 10, QChar('0'));
    for (int i = 1; i <= 900; ++i)
        mixed << QString("m%1").arg(i, 3, 10, QChar('0'));
    struct Case
    {
        const char* name;
        QStringList words;
        QString separator;
        int spacing;
    };
    const Case cases[] = {
        {"lines", lines, "\n", 0},
        {"words", words, " ", 0},
        {"fontsWithSpacing", mixed, " ", 150},
    };
    const int window = 22300;  // the body's height, about
    for (const Case& c : cases) {
        // Starts that put the first page end at different places in a line.
        for (int start : {window - 2500, window - 2230, window - 2011, window - 1777, window - 1502}) {
            SCOPED_TRACE(QString("%1 from %2").arg(c.name).arg(start).toStdString());
            PdfRun run;
            ASSERT_TRUE(run.dir.isValid());
            MvText* text = nullptr;
            if (QLatin1String(c.name) == QLatin1String("fontsWithSpacing")) {
                // Runs in three fonts and sizes, a paragraph now and then.
                MvFontAttr* fonts[] = {run.font, AddFont(run.container, FontNamed("DejaVu Serif", 15)),
                                       AddFont(run.container, FontNamed("Liberation Mono", 9, "Bold"))};
                text = LongText(run, QString(), start);
                for (int i = 0; i < c.words.size(); i += 30) {
                    const QString run30 = c.words.mid(i, 30).join(' ');
                    text->AppendRun((i > 0 ? (i % 150 == 0 ? "\n\n" : " ") : "") + run30, fonts[(i / 30) % 3],
                                    &run.container, -1);
                }
            } else {
                text = LongText(run, c.words.join(c.separator), start);
            }
            text->LineSpacing.value = c.spacing;
            Follower(run, "AFTER", start + 600);

            ASSERT_TRUE(run.Print()) << run.container.GetPassError().toStdString();
            const std::vector<MvPdfWord> printed = MvPdfWordBoxes(run.pdf);
            EXPECT_EQ(TextsOf(printed), c.words + QStringList{"AFTER"});
            EXPECT_EQ(Overlaps(printed), QStringList());
            EXPECT_EQ(OutsideTheBody(run, printed), QStringList());
            EXPECT_GE(run.Pages(), 2);
        }
    }
}

// The growth at page ends is kept: printing again, as the viewer does after
// it showed the pages, moves nothing further and prints the same places.
TEST(TextPrintTest, PrintingAgainMovesNothingFurther)
{
    PdfRun run;
    ASSERT_TRUE(run.dir.isValid());
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words << QString("w%1").arg(i, 4, 10, QChar('0'));
    MvText* text = LongText(run, words.join(' '), 15000);
    MvText* after = Follower(run, "AFTER", 15600);
    ASSERT_TRUE(run.Print());
    const std::vector<MvPdfWord> first = MvPdfWordBoxes(run.pdf);
    const MvRect textPos = text->Pos;
    const MvRect afterPos = after->Pos;

    QPainter painter(&run.printer);
    ASSERT_TRUE(run.container.PrintPages(&painter, &run.context));
    painter.end();
    EXPECT_EQ(text->Pos.ToQRect(), textPos.ToQRect());
    EXPECT_EQ(after->Pos.ToQRect(), afterPos.ToQRect());
    const std::vector<MvPdfWord> second = MvPdfWordBoxes(run.pdf);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].page, first[i].page) << i;
        EXPECT_EQ(second[i].box, first[i].box) << first[i].text.toStdString();
    }
}

// A text that may not split and does not fit on the rest of the page is
// printed whole on the next one, the text below it following it there; one
// taller than a whole body starts on a page of its own and splits.
TEST(TextPrintTest, TextThatMayNotSplitIsPrintedWholeOnTheNextPage)
{
    struct Case
    {
        const char* name;
        int lines;
        std::vector<int> pagesOfLines;
    };
    const Case cases[] = {{"crossesTheBodyBottom", 10, {2}}, {"tallerThanABody", 60, {2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfRun run;
        ASSERT_TRUE(run.dir.isValid());
        Follower(run, "BEFORE", 1000);
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i)
            lines << QString("K%1").arg(i, 2, 10, QChar('0'));
        MvText* whole = LongText(run, lines.join('\n'), 20000);  // the first window ends at 22299
        whole->CanSplitPrint.value = false;
        Follower(run, "AFTER", 20600);

        ASSERT_TRUE(run.Print()) << run.container.GetPassError().toStdString();
        const std::vector<MvPdfWord> printed = MvPdfWordBoxes(run.pdf);
        EXPECT_EQ(TextsOf(printed), QStringList{"BEFORE"} + lines + QStringList{"AFTER"});
        EXPECT_EQ(Overlaps(printed), QStringList());
        EXPECT_EQ(OutsideTheBody(run, printed), QStringList());
        std::set<int> pages;
        for (const MvPdfWord& w : printed)
            if (w.text.startsWith('K'))
                pages.insert(w.page);
        EXPECT_EQ(std::vector<int>(pages.begin(), pages.end()), c.pagesOfLines);
        // It starts on the first line of its page's body.
        const double bodyTop = RowInPoints(run, run.context.GetBodyRect().top());
        for (const MvPdfWord& w : printed) {
            if (w.text == "K01") {
                EXPECT_LT(w.box.bottom(), bodyTop + 20);  // a line is about 14 pt
            }
        }
    }
}

// A text whose words end on one page and whose background box reaches the
// next one shows its box on both pages.
TEST(TextPrintTest, BackgroundBoxIsPrintedOnEveryPageItReaches)
{
    PdfRun run;
    ASSERT_TRUE(run.dir.isValid());
    auto* text = new MvText;
    text->AppendRun("short content in a tall box", run.font, &run.container, -1);
    text->Pos.SetCoords(0, 20000, 16000, 24000);  // 200 to 240 mm down the body strip
    text->BgdColor = MvColor(QColor(255, 255, 0), false);
    run.container.AddObject(Owned(text));
    ASSERT_TRUE(run.Print());
    ASSERT_EQ(run.Pages(), 2);

    // Pages at 25.4 dpi: one pixel is one millimetre; the body starts 37 mm down.
    auto page = [&](int n) {
        const QString base = run.dir.filePath(QString("page%1").arg(n));
        RunTool("pdftoppm", {"-r", "25.4", "-f", QString::number(n), "-l", QString::number(n), "-singlefile",
                             "-png", run.pdf, base});
        return QImage(base + ".png");
    };
    const QImage first = page(1);
    const QImage second = page(2);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    const QColor yellow(255, 255, 0);
    EXPECT_EQ(first.pixelColor(25 + 100, 37 + 215), yellow);
    // About 17 mm of the box lie on the second page.
    EXPECT_EQ(second.pixelColor(25 + 100, 37 + 8), yellow);
    EXPECT_EQ(second.pixelColor(25 + 100, 37 + 25), QColor(Qt::white));
    EXPECT_EQ(TextsOf(MvPdfWordBoxes(run.pdf)),
              (QStringList{"short", "content", "in", "a", "tall", "box"}));
}

// A text that may not grow, whose value wraps to a line below its box: when
// a page end falls between its lines, or its box crosses one, each word is
// printed once, the line that does not fit on the page on the next one.
TEST(TextPrintTest, LineBelowAFixedBoxIsPrintedOnceAtAPageEnd)
{
    const int window = 22300;  // the body's height, about; a line is about 490
    for (int start : {window - 1500, window - 950, window - 900, window - 800, window - 700, window - 600,
                      window - 520, window - 400, window - 200}) {
        SCOPED_TRACE(start);
        PdfRun run;
        ASSERT_TRUE(run.dir.isValid());
        auto* text = new MvText;
        text->AppendRun("Sofia Kovalevskaya", run.font, &run.container, -1);
        text->Pos.SetCoords(0, start, 3000, start + 500);  // 30 mm wide, one line high
        run.container.AddObject(Owned(text));
        Follower(run, "AFTER", start + 1500);

        ASSERT_TRUE(run.Print()) << run.container.GetPassError().toStdString();
        EXPECT_EQ(text->Pos.b.value - text->Pos.t.value, 500);
        const std::vector<MvPdfWord> printed = MvPdfWordBoxes(run.pdf);
        EXPECT_EQ(TextsOf(printed), (QStringList{"Sofia", "Kovalevskaya", "AFTER"}));
        EXPECT_EQ(OutsideTheBody(run, printed), QStringList());
    }
}
