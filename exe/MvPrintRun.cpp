#include "MvPrintRun.h"

#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvPrinterPlatform.h"

#include <QPrinter>

// The new-page callback is a plain function called by the page context with
// no word of the printer; the print run's printer is reached through here.
QPrinter* g_Printer = nullptr;

void PrinterNewPage(MvPageContext*, void*)
{
    if (g_Printer)
        g_Printer->newPage();
}

bool SetupPrinterAndPage(QPrinter* printer, const MvPaper& paper, int numCopies, int runFlag,
                         MvPageContext* context)
{
    paper.ApplyToPrinter(printer);
    // The page rectangle starts at the paper's corner; the report's own
    // margins are the only ones.
    printer->setFullPage(true);
    // The paper set-up turns file output off, so the PDF file comes after it.
    RedirectToPdfFile(printer);
    printer->setCopyCount(numCopies);

    context->SetNewPageCallback(PrinterNewPage);
    context->SetRunFlag(runFlag);
    context->SetDevice(printer);
    context->SetPaper(paper);
    context->SetPageRect(0, 0, context->GetPaperWidth(), context->GetPaperHeight());
    return true;
}
