#pragma once

class MvPaper;
class QPrinter;

// Writes the report's paper size, number of copies and orientation into the
// settings of the system's default printer, selected on the printer. Only
// the paper rows the driver table knows change the paper size (Letter,
// Executive, A4, A5, B5 and the row named "A3"); a printer that lists no
// page sizes keeps its own, and one that cannot print copies in one job
// keeps its own copy count. The copy count is the printer's one copy count,
// so giving it here and again in the page set-up asks for numCopies copies,
// never numCopies squared. False when there is no default printer or it
// cannot be selected; the printer is then left untouched.
bool ApplyPrinterDefaults(QPrinter* printer, const MvPaper& paper, int numCopies);
