#pragma once

#include <QString>

class QPrinter;

// The system's printers as the report programs see them: the default printer
// is the CUPS default, unless $PAGINOR_PRINT_TO_PDF names a PDF file to print
// into instead.

// Writes the default printer's name into buffer. size comes in as the
// buffer's capacity in characters and goes out as the name's length + 1, also
// when the name did not fit (then the result is false). False without
// touching either when there is no default printer.
bool DefaultPrinterName(char16_t* buffer, int* size);

// The copy step of DefaultPrinterName, for any name.
bool CopyPrinterName(const QString& name, char16_t* buffer, int* size);

// The file that $PAGINOR_PRINT_TO_PDF names; empty when it is not set.
QString PrintToPdfFile();

// Makes the printer a PDF file printer writing PrintToPdfFile(), keeping the
// page set-up and copy count already given to it. Does nothing and returns
// false when no such file is named.
bool RedirectToPdfFile(QPrinter* printer);
