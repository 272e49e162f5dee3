// Child program of the printer tests: builds a paper from its arguments and
// runs mvexe's printer set-up on the default printer that its environment
// gives it, then reports what the printer holds or prints numbered pages.
//
//   exe_printprobe defaults <paper index> <upright 0|1> <copies>
//   exe_printprobe print <paper index> <upright 0|1> <copies> <pages> <text>

#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvPrintRun.h"
#include "MvPrinterDefaults.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cstdio>

namespace {

void Report(const char* key, const QString& value)
{
    std::printf("%s=%s\n", key, qPrintable(value));
}

// The sheet in points, upright, as WxH.
QString SheetPoints(const QPrinter& printer)
{
    const QSize size = printer.pageLayout().pageSize().sizePoints();
    return QString("%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool print = args.size() == 7 && args[1] == "print";
    if (!print && !(args.size() == 5 && args[1] == "defaults")) {
        std::fprintf(stderr, "usage: %s defaults|print index upright copies [pages text]\n",
                     argv[0]);
        return 2;
    }
    const int index = args[2].toInt();
    MvPaper paper;
    if (index >= 0 && index < int(g_PaperSizes.size()))
        paper.Size = g_PaperSizes[index];
    else
        paper.Size.Index.value = index;
    paper.IsPortrait.value = args[3] == "1";
    const int copies = args[4].toInt();

    QPrinter printer(QPrinter::HighResolution);
    g_Printer = &printer;
    Report("before", SheetPoints(printer));
    const bool applied = ApplyPrinterDefaults(&printer, paper, copies);
    Report("applied", QString::number(applied));
    Report("printer", printer.printerName());
    Report("pagesize", SheetPoints(printer));
    Report("orientation",
           printer.pageLayout().orientation() == QPageLayout::Portrait ? "portrait" : "landscape");
    Report("copies", QString::number(printer.copyCount()));
    if (!print)
        return 0;

    MvPageContext context;
    SetupPrinterAndPage(&printer, paper, copies, 1, &context);
    QPainter painter;
    if (!painter.begin(&printer))
        return 3;
    const int pages = args[5].toInt();
    for (int page = 1; page <= pages; ++page) {
        painter.drawText(context.GetBodyRect(), Qt::AlignCenter,
                         QString("%1 %2").arg(args[6]).arg(page));
        if (page < pages)
            context.NewPage(&painter, true);
    }
    painter.end();
    return 0;
}
