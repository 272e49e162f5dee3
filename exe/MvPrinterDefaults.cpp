/*
 * Carries the report's paper size, copy count and orientation over to the system's default
 * printer. The printer is looked up by name and selected first, because the settings that follow
 * belong to the selected printer; a failed lookup or selection returns false before they are
 * written. The paper size goes through a small table that yields nothing for rows without a driver
 * size.
 */
#include "MvPrinterDefaults.h"

#include "MvPaper.h"
#include "MvPrinterPlatform.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace {

// The driver's paper size for a row of the paper table; rows without one
// (Legal, "A0" to "A2", A6, any other index) leave the driver's paper alone.
std::optional<QPageSize::PageSizeId> DriverPaperSize(int index)
{
    switch (index) {
    case 0: return QPageSize::Letter;
    case 2: return QPageSize::ExecutiveStandard;
    case 3: return QPageSize::A4;
    case 4: return QPageSize::A5;
    case 5: return QPageSize::JisB5;
    case 9: return QPageSize::A3;
    default: return std::nullopt;
    }
}

}  // namespace

bool ApplyPrinterDefaults(QPrinter* printer, const MvPaper& paper, int numCopies)
{
    char16_t buffer[500] = {};
    int size = int(std::size(buffer));
    if (!DefaultPrinterName(buffer, &size) || buffer[0] == u'\0')
        return false;
    const QString name = QString::fromUtf16(buffer);

    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return false;
    // QPrinter keeps its old printer when it does not know the name, so the name is read back to
    // learn whether the selection took.
    if (printer->printerName() != name) {
        printer->setPrinterName(name);
        if (printer->printerName() != name)
            return false;
    }

    if (const auto id = DriverPaperSize(paper.Size.Index.value);
        id && (!info.supportedPageSizes().isEmpty() || info.supportsCustomPageSizes()))
        printer->setPageSize(QPageSize(*id));
    if (printer->supportsMultipleCopies())
        printer->setCopyCount(numCopies);
    printer->setPageOrientation(paper.IsPortrait.value ? QPageLayout::Portrait
                                                       : QPageLayout::Landscape);
    return true;
}
