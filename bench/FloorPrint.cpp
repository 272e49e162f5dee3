// The floor of a report run: the strings of the benchmark report drawn
// straight with QPainter::drawText on the same PDF printer, at the device
// positions where the report places them, with no data document, no object
// model and no layout. Usage: paginor_floor ROWS (the PDF file is the one
// $PAGINOR_PRINT_TO_PDF names, as for mvexe).
#include "BenchLayout.h"
#include "MvFontAttr.h"
#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvPrintRun.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>

using namespace BenchLayout;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: paginor_floor ROWS\n", stderr);
        return 2;
    }
    const int rows = std::atoi(argv[1]);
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

    // Rows follow each other at the container's height; a row that the end
    // of a page would cut starts one unit below the top of the next page,
    // and the rows after it move down with it.
    int row = 0;
    int shift = 0;
    while (true) {
        const int windowTop = context.GetBodyWindow().top();
        const int windowBottom = context.GetBodyWindow().bottom();
        for (; row < rows; ++row) {
            const int top = row * RowHeight + shift;
            if (top + RowHeight > windowBottom) {
                if (top <= windowBottom)
                    shift += windowBottom + 2 - top;
                break;
            }
            const int baseline = body.top() + context.ToDeviceY(top - windowTop) + lineHeight;
            for (int column = 0; column < Columns; ++column)
                painter.drawText(columnX[column], baseline, CellText(row, column));
        }
        painter.drawText(footer.left(), footerBaseline, QLatin1String(PageLabel));
        painter.drawText(footer.left() + labelAdvance, footerBaseline,
                         QStringLiteral(" %1").arg(context.GetPageNumber()));
        if (row >= rows)
            break;
        context.NewPage(&painter, true);
    }
    painter.end();
    std::printf("%d\n", context.GetPageNumber());
    return 0;
}
