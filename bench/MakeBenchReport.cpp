// Writes the benchmark report for N rows into a folder: report-N.mvr, a
// repeating container over the table "Rows" with five texts bound to the
// report parameters and a page number in the footer, which reads its data
// from the data file report-N.xml beside it.
// Usage: paginor_bench_report ROWS DIR
#include "BenchData.h"
#include "BenchLayout.h"
#include "MvComplex.h"
#include "MvFontAttr.h"
#include "MvObjectStream.h"
#include "MvPageNumber.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvText.h"
#include "MvTypeRegistry.h"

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

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: paginor_bench_report ROWS DIR\n", stderr);
        return 2;
    }
    const int rows = std::atoi(argv[1]);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    QGuiApplication application(argc, argv);
    InitTypeRegistry();

    // Both files take this base name, which is how the report finds its data: 1000 rows give
    // report-1000.mvr and report-1000.xml.
    const QString base = QStringLiteral("report-%1").arg(rows);
    const QString reportPath = QDir(dir).filePath(base + QStringLiteral(".mvr"));
    MvRaport report(reportPath, QString::fromLocal8Bit(argv[0]));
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
    AddBenchParameters(report.ExeAttr);

    MvFontAttr fontAttr;
    fontAttr.FontName.value = QLatin1String(FontName);
    fontAttr.FontSize.value = FontSize;
    MvFontAttr* font = &*objects->FindOrAddFont(fontAttr, nullptr);

    auto pageNumber = std::make_unique<MvPageNumber>();
    Place(*pageNumber, BandFooter, 0, FooterTop, FooterWidth, FooterTop + TextHeight);
    // The run's text is "Page %i"; the -1 stands where the column texts pass a parameter id, as
    // this run is bound to none.
    pageNumber->AppendRun(QLatin1String(PageLabel) + QLatin1String(PageTemplate), font, objects, -1);
    objects->AppendObject(std::move(pageNumber));

    // The container bears the table's name, and the texts below name it as their parent; a
    // different name in one of these places would break the tie between table, row and texts.
    auto row = std::make_unique<MvComplex>(QLatin1String(TableName));
    Place(*row, BandBody, 0, 0, RowWidth, RowHeight);
    objects->AppendObject(std::move(row));
    for (int column = 0; column < Columns; ++column) {
        auto text = std::make_unique<MvText>();
        // Column 4 goes from 15200 to 18900, inside the container's width of 19000, and the text
        // height of 480 stays inside its 500.
        const int left = column * ColumnPitch;
        Place(*text, BandBody, left, 0, left + ColumnWidth, TextHeight);
        text->ComplexParent.value = QLatin1String(TableName);
        // The designed word stands in for the received value.
        text->AppendRun(QLatin1String(ColumnNames[column]), font, objects, column + 1);
        objects->AppendObject(std::move(text));
    }

    QByteArray bytes;
    {
        // The report is written to memory first, so a failure here leaves no file behind. The
        // block closes the buffer before bytes is used.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!WriteReportFile(report, &buffer)) {
            std::fputs("paginor_bench_report: the report could not be written\n", stderr);
            return 1;
        }
    }
    // The data file is tried only after the report is in place, so a failure there leaves a report
    // without new data.
    if (!WriteFile(reportPath, bytes)
        || !WriteFile(QDir(dir).filePath(base + QStringLiteral(".xml")), BenchDataDocument(rows))) {
        std::fprintf(stderr, "paginor_bench_report: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
