// mvexe: runs one report given on the command line and prints it on the
// default printer, without a window.

#include "MvObjectStream.h"
#include "MvOutOfMemory.h"
#include "MvPageContext.h"
#include "MvPrintRun.h"
#include "MvPrintTarget.h"
#include "MvPrinterDefaults.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvRegularFile.h"
#include "MvRunDiagnostics.h"
#include "MvRunDriver.h"
#include "MvStandardDescriptors.h"
#include "MvTypeTable.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Fonts and pixmaps need a GUI application; with no display mvexe uses the
// offscreen platform on its own.
void ChooseHeadlessPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

int main(int argc, char* argv[])
{
    OpenClosedStandardDescriptors();
    if (argc != 2) {
        std::fputs("Usage: \nmvexe \"ReportName.xml\"", stdout);
        return 0;
    }
    // A closed pipe is an error code for the channel, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    ChooseHeadlessPlatform();

    QGuiApplication app(argc, argv);
    InitTypeRegistry();
    InstallReportRun();

    // Paths are file names. The report is opened by the bytes given, which
    // need not be UTF-8.
    const QString reportPath = QFile::decodeName(argv[1]);
    // Memory that runs out from here on ends the run with its record.
    PrepareOutOfMemoryRun(reportPath, QFile::decodeName(argv[0]));
    InstallOutOfMemoryHandler();
    QFile file;
    // A file that cannot be opened fails like one with a wrong header; a
    // FIFO or a device is never waited on.
    if (!OpenRegularFile(file, QByteArray(argv[1])))
        return 1;

    MvRaport report(reportPath, QFile::decodeName(argv[0]));
    // The script and data files lie beside the file opened, by its bytes.
    report.SetReportFileName(QByteArray(argv[1]));
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    // Printed once, never shown: repetitions need not keep their members.
    report.GetObjects()->SetPrintsOnce(true);
    report.SetExecuteOnLoad(1);

    QPrinter printer(QPrinter::HighResolution);
    g_Printer = &printer;
    MvPageContext context;

    MvObjectStream stream(&file, report.GetObjects(), &report, &context);
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    if (!header.IsValid()) {
        file.close();
        return 1;
    }
    // A report that does not read whole is not printed at all.
    const bool read = report.ReadBinary(stream);
    file.close();
    if (!read) {
        std::fprintf(stderr, "mvexe: %s could not be read.\n", argv[1]);
        return 1;
    }

    ApplyPrinterDefaults(&printer, report.Paper, report.ExeAttr.NumCopies.value);
    SetupPrinterAndPage(&printer, report.Paper, report.ExeAttr.NumCopies.value,
                        report.GetExecuteOnLoad(), &context);

    // A print that cannot start, or whose pages do not all get out, is a
    // failed run like a failed exchange.
    MvPrintTarget target(&printer);
    if (!target.Prepare())
        FailRun(ReportRunContext(&report), target.Error());
    QPainter painter;
    if (!painter.begin(&printer)) {
        target.PaintingFailed();
        FailRun(ReportRunContext(&report), target.Error());
    }
    report.LayoutForPrint(stream, &painter);
    // As the viewer does before it paginates: a repetition that a page break
    // would cut starts on the next page, so rows never print over each other.
    report.GetObjects()->KeepComplexesTogether(&painter, &context);
    if (!report.GetObjects()->PrintPages(&painter, &context) && report.GetObjects()->StoppedOnEmptyPages()) {
        // Nothing of it reaches paper; a PDF's temporary file goes with the
        // failed run, as on any other failure.
        printer.abort();
        FailRun(ReportRunContext(&report), EmptyPagesError(report.GetObjects()->GetPassError()));
    }
    const bool painted = painter.end();
    g_Printer = nullptr;
    if (!target.Finish(painted))
        FailRun(ReportRunContext(&report), target.Error());
    return 0;
}
