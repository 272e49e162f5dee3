#pragma once

class MvPageContext;
class MvPaper;
class QPrinter;

// The printer that mvexe prints on; the new-page callback starts its pages.
extern QPrinter* g_Printer;

// New-page callback of a print run: starts a new page on g_Printer, when set.
void PrinterNewPage(MvPageContext* context, void* argument);

// Printer and page set-up of a print run from the report's paper, number of
// copies and run flag: the paper onto the printer (then, when
// $PAGINOR_PRINT_TO_PDF names a file, output into that PDF file), the copies,
// PrinterNewPage as the new-page callback, the run flag, the device scale,
// the paper (turned when not upright) and the page rectangle. Always true.
bool SetupPrinterAndPage(QPrinter* printer, const MvPaper& paper, int numCopies, int runFlag,
                         MvPageContext* context);
