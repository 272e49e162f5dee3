// The floor of a report run: the strings of a benchmark report drawn
// straight with QPainter::drawText on the same PDF printer, at the device
// positions where the report places them, with no data document, no object
// model and no layout beyond what the places need: for the workload of
// values, the widths of its words, the lines they fill and their alignment.
// Usage: paginor_floor report|values ROWS (the PDF file is the one
// $PAGINOR_PRINT_TO_PDF names, as for mvexe).
#include "BenchLayout.h"
#include "MvFontAttr.h"
#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvPrintRun.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace BenchLayout;

namespace {

// A value's words as the report cuts them: the first word, then each
// further one with the blank in front of it, with their widths in model
// units as the layout counts them.
struct Word
{
    QString text;
    int width = 0;
};

// One line of a value: its words from first up to end and its width.
struct Line
{
    size_t first = 0;
    size_t end = 0;
    int width = 0;
};

// The widths of the words measured so far: most words of a long table
// repeat, and measuring one shapes it.
using KnownWidths = QHash<QString, int>;
constexpr qsizetype MaxKnownWidths = 4096;

void CutWords(const QString& value, const QFontMetrics& metrics, const MvPageContext& context,
              KnownWidths& known, std::vector<Word>& words)
{
    words.clear();
    qsizetype start = 0;
    while (start < value.size()) {
        qsizetype blank = value.indexOf(u' ', start + 1);
        if (blank < 0)
            blank = value.size();
        Word word{value.mid(start, blank - start), 0};
        auto width = known.find(word.text);
        if (width == known.end()) {
            // Words that never repeat (numbers, amounts) must not fill it up.
            if (known.size() >= MaxKnownWidths)
                known.clear();
            width = known.insert(word.text, context.ToModelX(metrics.horizontalAdvance(word.text)) + 1);
        }
        word.width = *width;
        words.push_back(std::move(word));
        start = blank;
    }
}

// Words fill a line up to the width; one wider than that stands alone.
void FillLines(const std::vector<Word>& words, int capacity, std::vector<Line>& lines)
{
    lines.clear();
    Line line;
    for (size_t i = 0; i < words.size(); ++i) {
        if (line.width + words[i].width > capacity && i > line.first) {
            line.end = i;
            lines.push_back(line);
            line = Line{i, i, 0};
        }
        line.width += words[i].width;
    }
    line.end = words.size();
    lines.push_back(line);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool values = argc == 3 && std::strcmp(argv[1], "values") == 0;
    if (argc != 3 || (!values && std::strcmp(argv[1], "report") != 0)) {
        std::fputs("Usage: paginor_floor report|values ROWS\n", stderr);
        return 2;
    }
    const int rows = std::atoi(argv[2]);
    QGuiApplication application(argc, argv);

    MvPaper paper;
    paper.Size = MvPaperSize(PaperIndex, 210, 297, QStringLiteral("A4"));
    paper.LeftMargin.value = paper.RightMargin.value = MarginMm;
    paper.TopMargin.value = paper.BottomMargin.value = MarginMm;
    paper.HeaderSize.value = HeaderMm;
    paper.FooterSize.value = FooterMm;

    QPrinter printer(QPrinter::HighResolution);
    g_Printer = &printer;
    MvPageContext context;
    SetupPrinterAndPage(&printer, paper, 1, 1, &context);
    QPainter painter;
    if (!painter.begin(&printer))
        return 1;

    MvFontAttr font;
    font.FontName.value = QLatin1String(FontName);
    font.FontSize.value = FontSize;
    font.Apply(&painter);
    const QFontMetrics metrics = painter.fontMetrics();
    // A line is ascent + descent high in model units, its baseline at the bottom.
    const int lineHeight =
        context.ToDeviceY(context.ToModelY(metrics.ascent()) + context.ToModelY(metrics.descent()));
    const int labelAdvance = context.ToDeviceX(context.ToModelX(metrics.horizontalAdvance(QLatin1String(PageLabel))) + 1);
    const QRect& body = context.GetBodyRect();
    const QRect& footer = context.GetFooterRect();
    const int footerBaseline = footer.top() + context.ToDeviceY(FooterTop) + lineHeight;
    int columnX[Columns];
    for (int column = 0; column < Columns; ++column)
        columnX[column] = body.left() + context.ToDeviceX(column * ColumnPitch);

    // Heights of a line in model units.
    const int ascent = context.ToModelY(metrics.ascent());
    const int descent = context.ToModelY(metrics.descent());
    std::vector<std::vector<Word>> words(BenchValues::Columns);
    std::vector<std::vector<Line>> lines(BenchValues::Columns);
    KnownWidths known;
    bool wrongLayout = false;
    // The values of a row cut into lines; the row's height, grown with the
    // lines of the growing column.
    auto layOutRow = [&](int index) {
        for (int column = 0; column < BenchValues::Columns; ++column) {
            CutWords(BenchValues::CellText(index, column), metrics, context, known, words[column]);
            FillLines(words[column], BenchValues::ColumnWidth[column], lines[column]);
            // Only the growing text may take more lines than its box holds,
            // two, and every line fits its box.
            if (lines[column].size() > (column == BenchValues::GrowingColumn ? 2u : 1u))
                wrongLayout = true;
            for (const Line& line : lines[column])
                wrongLayout = wrongLayout || line.width > BenchValues::ColumnWidth[column];
        }
        const int grown = int(lines[BenchValues::GrowingColumn].size()) * (ascent + descent) + descent;
        return RowHeight + std::max(0, grown - TextHeight);
    };
    auto drawRow = [&](int baseline) {
        for (int column = 0; column < BenchValues::Columns; ++column) {
            const int left = body.left() + context.ToDeviceX(BenchValues::ColumnLeft[column]);
            const int capacity = BenchValues::ColumnWidth[column];
            int y = baseline;
            for (const Line& line : lines[column]) {
                int x = left;
                if (BenchValues::ColumnAlign[column] == 1)
                    x += context.ToDeviceX(int((capacity - line.width) * 0.5));
                else if (BenchValues::ColumnAlign[column] == 2)
                    x += context.ToDeviceX(capacity - line.width);
                for (size_t i = line.first; i < line.end; ++i) {
                    const Word& word = words[size_t(column)][i];
                    painter.drawText(x, y, word.text);
                    x += context.ToDeviceX(word.width);
                }
                y += lineHeight;
            }
        }
    };

    // Rows follow each other at the container's height; a row that the end
    // of a page would cut starts one unit below the top of the next page,
    // and the rows after it move down with it.
    int row = 0;
    int top = 0;
    int height = values ? layOutRow(0) : RowHeight;
    while (true) {
        const int windowTop = context.GetBodyWindow().top();
        const int windowBottom = context.GetBodyWindow().bottom();
        for (; row < rows; ++row) {
            if (top + height > windowBottom) {
                if (top <= windowBottom)
                    top = windowBottom + 2;
                break;
            }
            const int baseline = body.top() + context.ToDeviceY(top - windowTop) + lineHeight;
            if (values) {
                drawRow(baseline);
            } else {
                for (int column = 0; column < Columns; ++column)
                    painter.drawText(columnX[column], baseline, CellText(row, column));
            }
            top += height;
            if (values && row + 1 < rows)
                height = layOutRow(row + 1);
        }
        painter.drawText(footer.left(), footerBaseline, QLatin1String(PageLabel));
        painter.drawText(footer.left() + labelAdvance, footerBaseline,
                         QStringLiteral(" %1").arg(context.GetPageNumber()));
        if (row >= rows)
            break;
        context.NewPage(&painter, true);
    }
    painter.end();
    if (wrongLayout) {
        std::fputs("paginor_floor: a value does not fit the box of its text\n", stderr);
        return 1;
    }
    std::printf("%d\n", context.GetPageNumber());
    return 0;
}
