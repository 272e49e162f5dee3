/*
 * Fetches the default printer's name through Qt for callers with a plain UTF-16 buffer, and
 * switches a QPrinter to PDF output when the environment names a file.
 */
#include "MvPrinterPlatform.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

bool DefaultPrinterName(char16_t* buffer, int* size)
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty())
        return false;
    return CopyPrinterName(name, buffer, size);
}

bool CopyPrinterName(const QString& name, char16_t* buffer, int* size)
{
    const int length = int(name.size());
    // The terminator needs room too: a name of 5 characters fits a capacity of 6 but not 5, and
    // size becomes 6 either way.
    const bool fits = buffer && length < *size;
    if (fits) {
        std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), length, buffer);
        buffer[length] = u'\0';
    }
    *size = length + 1;
    return fits;
}

QString PrintToPdfFile() { return qEnvironmentVariable("PAGINOR_PRINT_TO_PDF"); }

bool RedirectToPdfFile(QPrinter* printer)
{
    const QString file = PrintToPdfFile();
    if (file.isEmpty())
        return false;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    return true;
}
