#pragma once

#include <QString>

// The report that the benchmarks run and the floor program imitates: one
// repeating container of five texts per row in the body, a page number in the
// footer. Sizes in model units (0.01 mm) unless named in millimetres.
namespace BenchLayout {

inline constexpr int PaperIndex = 3;  // A4
inline constexpr int MarginMm = 10;
inline constexpr int HeaderMm = 10;
inline constexpr int FooterMm = 10;

inline constexpr int Columns = 5;
inline constexpr int ColumnPitch = 3800;
inline constexpr int ColumnWidth = 3700;
inline constexpr int RowHeight = 500;   // the container; no text grows beyond it
inline constexpr int TextHeight = 480;
inline constexpr int RowWidth = Columns * ColumnPitch;

// The page number: its designed word and where it stands in the footer.
inline constexpr int FooterTop = 100;
inline constexpr int FooterWidth = 6000;

inline const char* const FontName = "DejaVu Sans";
inline constexpr int FontSize = 9;

// The received table, named like the container.
inline const char* const TableName = "Rows";
// Report parameters (ids 1 to 5), one per column.
inline const char* const ColumnNames[Columns] = {"Number", "Item", "Quantity", "Price", "Code"};
inline const char* const PageLabel = "Page";
inline const char* const PageTemplate = " %i";

// The value of one cell: one word each, so that every text is one atom.
inline QString CellText(int row, int column)
{
    const unsigned mixed = unsigned(row) * 2654435761u;
    switch (column) {
    case 0: return QString::number(row + 1);
    case 1: return QStringLiteral("Item-%1").arg(row + 1, 6, 10, QLatin1Char('0'));
    case 2: return QString::number(1 + mixed % 97);
    case 3: return QStringLiteral("%1.%2").arg(mixed % 5000).arg(mixed % 100, 2, 10, QLatin1Char('0'));
    default: return QStringLiteral("K%1").arg(mixed >> 8, 6, 16, QLatin1Char('0')).toUpper();
    }
}

} // namespace BenchLayout
