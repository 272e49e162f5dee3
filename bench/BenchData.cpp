/*
 * Builds the benchmark input: an XML document holding one table of generated cell texts, and the
 * report parameters for its columns. Both take their column names from BenchLayout, so elements
 * and parameters match by name.
 */
#include "BenchData.h"

#include "BenchLayout.h"
#include "MvExeAttr.h"
#include "MvObjectStream.h"

using namespace BenchLayout;

QByteArray BenchDataDocument(int rows)
{
    QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><%1><MvTable>")
                           .arg(QLatin1String(TableName));
    // The cast comes before the multiplication, so a count like 10,000,000 gives 2,200,000,100
    // characters and does not overflow an int.
    document.reserve(qsizetype(rows) * 220 + 100);
    for (int row = 0; row < rows; ++row) {
        document += QLatin1String("<row><MvDataRow>");
        for (int column = 0; column < Columns; ++column) {
            const QLatin1String name(ColumnNames[column]);
            document += QLatin1Char('<') + name + QLatin1String("><string>")
                        + MvObjectStream::Escape(CellText(row, column))
                        + QLatin1String("</string></") + name + QLatin1Char('>');
        }
        document += QLatin1String("</MvDataRow></row>");
    }
    document += QStringLiteral("</MvTable></%1></MvData></o>").arg(QLatin1String(TableName));
    return document.toUtf8();
}

void AddBenchParameters(MvExeAttr& attributes)
{
    for (int column = 0; column < Columns; ++column) {
        MvRaportParameter parameter;
        parameter.Name = QLatin1String(ColumnNames[column]);
        // The ids run from 1 to 5; MakeBenchReport binds its texts by the same column + 1.
        parameter.Id = column + 1;
        parameter.Type = QStringLiteral("string");
        attributes.Parameters().push_back(parameter);
    }
}
