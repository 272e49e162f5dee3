#pragma once

#include <QLocale>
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

// The second workload: the same page, a repeating container of six texts
// per row with values as reports have them, names, addresses, dates, amounts
// and states of one to six words, aligned to the left, centre or right; the
// address is the one text that grows, to two lines in some rows.
namespace BenchValues {

inline constexpr int Columns = 6;
inline const char* const ColumnNames[Columns] = {"Invoice", "Customer", "Address", "Date", "Amount", "State"};
// Left edges and widths in model units; the body is 19,000 wide.
inline constexpr int ColumnLeft[Columns] = {0, 2100, 5600, 10400, 13900, 16500};
inline constexpr int ColumnWidth[Columns] = {2000, 3400, 4700, 3400, 2500, 2500};
// 0 left, 1 centre, 2 right.
inline constexpr int ColumnAlign[Columns] = {2, 0, 0, 1, 2, 1};
inline constexpr int GrowingColumn = 2;

inline QString CellText(int row, int column)
{
    static const char* const first[] = {"Ada", "Grace", "Alan", "Mary", "John", "Emmy", "Kurt", "Sofia",
                                        "Niels", "Marie", "Blaise", "Hedy"};
    static const char* const last[] = {"Lovelace", "Hopper", "Turing", "Somerville", "Neumann", "Noether",
                                       "Goedel", "Kowalski", "Bohr", "Curie", "Pascal", "Lamarr"};
    static const char* const street[] = {"Elm Road", "Baker Street", "Old Mill Lane", "High Street",
                                         "Queen Victoria Avenue", "Station Road"};
    static const char* const city[] = {"London", "Cambridge", "Bristol", "York"};
    static const char* const month[] = {"January", "February", "March", "April", "May", "June", "July",
                                        "August", "September", "October", "November", "December"};
    static const char* const state[] = {"paid", "open", "due in 30 days", "reminder sent",
                                        "sent to agency", "partly paid"};
    const unsigned mixed = unsigned(row) * 2654435761u;
    auto pick = [mixed](int shift, int count) { return int((mixed >> shift) % unsigned(count)); };
    switch (column) {
    // Six digits for up to a million rows.
    case 0: return QStringLiteral("INV-%1").arg(row, 6, 10, QLatin1Char('0'));
    case 1:
        switch (pick(3, 3)) {
        case 0: return QStringLiteral("%1 %2").arg(QLatin1String(first[pick(5, 12)]), QLatin1String(last[pick(9, 12)]));
        case 1: return QStringLiteral("Dr. %1 %2").arg(QLatin1String(first[pick(5, 12)]), QLatin1String(last[pick(9, 12)]));
        default:
            return QStringLiteral("%1 %2. %3").arg(QLatin1String(first[pick(5, 12)])).arg(QChar(u'A' + pick(13, 26))).arg(QLatin1String(last[pick(9, 12)]));
        }
    case 2:
        switch (pick(17, 3)) {
        case 0: return QStringLiteral("%1 %2").arg(1 + pick(4, 120)).arg(QLatin1String(street[pick(11, 6)]));
        case 1: return QStringLiteral("%1 %2, %3").arg(1 + pick(4, 120)).arg(QLatin1String(street[pick(11, 6)]), QLatin1String(city[pick(20, 4)]));
        // Two lines: the longest streets.
        default: return QStringLiteral("Flat %1, %2 %3, %4").arg(1 + pick(7, 30)).arg(1 + pick(4, 120)).arg(QLatin1String(street[4 + pick(11, 2)]), QLatin1String(city[pick(20, 4)]));
        }
    case 3: return QStringLiteral("%1 %2 %3").arg(1 + pick(6, 28)).arg(QLatin1String(month[pick(12, 12)])).arg(2020 + pick(16, 6));
    case 4: {
        static const QLocale english(QLocale::English, QLocale::UnitedKingdom);
        return english.toString(double(mixed % 2000000) / 100.0, 'f', 2) + QLatin1String(" EUR");
    }
    default: return QLatin1String(state[pick(21, 6)]);
    }
}

} // namespace BenchValues
