/*
 * Builds the XML data and the matching report parameters for the benchmark reports. Both functions
 * take their columns from the same tables in BenchLayout.h, so an element name in the data and the
 * parameter of that column agree as long as both calls get the same workload. Zero rows give a
 * document with an empty table.
 */
#include "BenchData.h"

#include "BenchLayout.h"
#include "MvExeAttr.h"
#include "MvObjectStream.h"

namespace {

int ColumnCount(BenchWorkload workload)
{
    return workload == BenchWorkload::Values ? BenchValues::Columns : BenchLayout::Columns;
}

const char* ColumnName(BenchWorkload workload, int column)
{
    return workload == BenchWorkload::Values ? BenchValues::ColumnNames[column]
                                             : BenchLayout::ColumnNames[column];
}

}  // namespace

QByteArray BenchDataDocument(int rows, BenchWorkload workload)
{
    QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><%1><MvTable>")
                           .arg(QLatin1String(BenchLayout::TableName));
    const int columns = ColumnCount(workload);
    // A size guess that only saves regrowth; the cast comes first because 400 times 5,368,710 rows
    // would overflow a 32-bit int.
    document.reserve(qsizetype(rows) * (workload == BenchWorkload::Values ? 400 : 220) + 100);
    for (int row = 0; row < rows; ++row) {
        document += QLatin1String("<row><MvDataRow>");
        for (int column = 0; column < columns; ++column) {
            const QLatin1String name(ColumnName(workload, column));
            const QString value = workload == BenchWorkload::Values ? BenchValues::CellText(row, column)
                                                                    : BenchLayout::CellText(row, column);
            // Only the value is escaped, so column names must be valid XML element names.
            document += QLatin1Char('<') + name + QLatin1String("><string>") + MvObjectStream::Escape(value)
                        + QLatin1String("</string></") + name + QLatin1Char('>');
        }
        document += QLatin1String("</MvDataRow></row>");
    }
    document += QStringLiteral("</MvTable></%1></MvData></o>").arg(QLatin1String(BenchLayout::TableName));
    return document.toUtf8();
}

void AddBenchParameters(MvExeAttr& attributes, BenchWorkload workload)
{
    for (int column = 0; column < ColumnCount(workload); ++column) {
        MvRaportParameter parameter;
        parameter.Name = QLatin1String(ColumnName(workload, column));
        // Ids start at 1 and must match the column + 1 that WriteRowsReport gives each text:
        // "Number", column 0, has id 1.
        parameter.Id = column + 1;
        parameter.Type = QStringLiteral("string");
        attributes.Parameters().push_back(parameter);
    }
}
