// Writes a benchmark report for N rows into a folder, with the data file
// beside it that it reads its data from (WORKLOAD-N.mvr, WORKLOAD-N.xml).
// The workloads:
//   report   a repeating container over the table "Rows" with five texts
//            bound to the report parameters and a page number in the footer;
//   values   the same with the six texts of values as reports have them;
//   invoice  the example invoice with N rows of items and its notes below them.
// Usage: paginor_bench_report WORKLOAD ROWS DIR
#include "BenchData.h"
#include "BenchLayout.h"
#include "MvComplex.h"
#include "MvExampleReportBuilder.h"
#include "MvFontAttr.h"
#include "MvObjectStream.h"
#include "MvPageNumber.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvText.h"
#include "MvTypeTable.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace BenchLayout;

namespace {

void Place(MvRapObject& object, int band, int left, int top, int right, int bottom)
{
    object.Localization.value = band;
    object.Pos.SetCoords(left, top, right, bottom);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed open or a
    // short write leaves an existing file at path as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

// The benchmark report of a workload of rows.
bool WriteRowsReport(const QString& reportPath, const QString& program, BenchWorkload workload)
{
    MvRaport report(reportPath, program);
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    MvQtRapObjects* objects = report.GetObjects();

    report.Paper.Size = MvPaperSize(PaperIndex, 210, 297, QStringLiteral("A4"));
    report.Paper.LeftMargin.value = report.Paper.RightMargin.value = MarginMm;
    report.Paper.TopMargin.value = report.Paper.BottomMargin.value = MarginMm;
    report.Paper.HeaderSize.value = HeaderMm;
    report.Paper.FooterSize.value = FooterMm;
    // The data file beside the report, named after it.
    report.ExeAttr.FromFile.value = TransferModeFile;
    report.ExeAttr.Script.value = false;
    AddBenchParameters(report.ExeAttr, workload);

    MvFontAttr fontAttr;
    fontAttr.FontName.value = QLatin1String(FontName);
    fontAttr.FontSize.value = FontSize;
    MvFontAttr* font = &*objects->FindOrAddFont(fontAttr, nullptr);

    auto pageNumber = std::make_unique<MvPageNumber>();
    Place(*pageNumber, BandFooter, 0, FooterTop, FooterWidth, FooterTop + TextHeight);
    pageNumber->AppendRun(QLatin1String(PageLabel) + QLatin1String(PageTemplate), font, objects, -1);
    objects->AppendObject(std::move(pageNumber));

    auto row = std::make_unique<MvComplex>(QLatin1String(TableName));
    Place(*row, BandBody, 0, 0, RowWidth, RowHeight);
    if (workload == BenchWorkload::Values) {
        // The rows follow a grown row.
        row->CanResizeHeight.value = true;
        row->CanMoveMoveableObjects.value = true;
    }
    objects->AppendObject(std::move(row));
    const bool values = workload == BenchWorkload::Values;
    for (int column = 0; column < (values ? BenchValues::Columns : Columns); ++column) {
        auto text = std::make_unique<MvText>();
        const int left = values ? BenchValues::ColumnLeft[column] : column * ColumnPitch;
        const int width = values ? BenchValues::ColumnWidth[column] : ColumnWidth;
        Place(*text, BandBody, left, 0, left + width, TextHeight);
        text->ComplexParent.value = QLatin1String(TableName);
        if (values) {
            text->Aligin.value = BenchValues::ColumnAlign[column];
            text->CanResizeHeight.value = column == BenchValues::GrowingColumn;
        }
        // The designed word stands in for the received value.
        text->AppendRun(QLatin1String(values ? BenchValues::ColumnNames[column] : ColumnNames[column]), font,
                        objects, column + 1);
        objects->AppendObject(std::move(text));
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return WriteReportFile(report, &buffer) && WriteFile(reportPath, bytes);
}

int main(int argc, char** argv)
{
    const QString workload = argc == 4 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (workload != QLatin1String("report") && workload != QLatin1String("values")
        && workload != QLatin1String("invoice")) {
        std::fputs("Usage: paginor_bench_report report|values|invoice ROWS DIR\n", stderr);
        return 2;
    }
    const int rows = std::atoi(argv[2]);
    const QString dir = QString::fromLocal8Bit(argv[3]);
    QGuiApplication application(argc, argv);
    InitTypeRegistry();

    const QString base = QStringLiteral("%1-%2").arg(workload).arg(rows);
    const QString reportPath = QDir(dir).filePath(base + QStringLiteral(".mvr"));
    const QString dataPath = QDir(dir).filePath(base + QStringLiteral(".xml"));
    bool ok = false;
    if (workload == QLatin1String("invoice"))
        ok = WriteInvoiceReport(reportPath) && WriteFile(dataPath, InvoiceData(rows).toUtf8());
    else {
        const BenchWorkload rowsWorkload =
            workload == QLatin1String("values") ? BenchWorkload::Values : BenchWorkload::Words;
        ok = WriteRowsReport(reportPath, QString::fromLocal8Bit(argv[0]), rowsWorkload)
             && WriteFile(dataPath, BenchDataDocument(rows, rowsWorkload));
    }
    if (!ok) {
        std::fprintf(stderr, "paginor_bench_report: cannot write the report into %s\n", argv[3]);
        return 1;
    }
    return 0;
}
