#include "MvReportLoading.h"

#include "MvFileContents.h"
#include "MvGuiGlobals.h"
#include "MvObjectStream.h"
#include "MvOutOfMemory.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvRegularFile.h"

#include <QBuffer>
#include <QFile>

namespace {

MvLoadOutcome ReadIntoCanvas(MvPaginorView& view, const QString& reportPath,
                             const QString& programPath, bool forExecution)
{
    QFile file;
    // A file that cannot be opened fails the header test; a FIFO or a device
    // is never waited on.
    const bool opened = OpenRegularFile(file, reportPath);
    view.DeselectAll();
    view.ClearObjects();
    MvRaport report(view.Objects(), reportPath, programPath);
    if (forExecution) {
        report.SetExecuteOnLoad(1);
        // From the data exchange on, memory that runs out ends this run.
        PrepareOutOfMemoryRun(reportPath, programPath);
    }
    MvObjectStream stream(&file, view.Objects(), &report, &view.PageGeometry());
    MvFileHeader header;
    if (opened)
        header.Read(*stream.GetDataStream());
    if (!header.IsValid())
        return MvLoadOutcome::WrongFormat;
    // Half a report is never shown as if it were whole, nor is one whose
    // object in a band that does not exist the next save would drop.
    if (!report.ReadBinary(stream) || !view.Objects()->AllInBands()) {
        view.ClearObjects();
        return MvLoadOutcome::Incomplete;
    }
    file.close();
    MvPageContext& geometry = view.PageGeometry();
    if (forExecution)
        report.LayoutOnDevice(stream, view.LayoutDevice());
    g_CurrentPaper = report.Paper;
    g_CurrentExeAttr = report.ExeAttr;
    geometry.SetRunFlag(forExecution ? 1 : 0);
    if (forExecution) {
        geometry.SetNewPageCallback(&MvPaginorView::NewPageFrame);
        view.PagePainter().SetRun(reportPath, programPath);
    }
    view.ApplyPaper();
    view.DeselectAll();
    view.RepaintViewport(true);
    if (forExecution)
        g_CurrentExeAttr.IsExecuted.value = true;
    return MvLoadOutcome::Loaded;
}

}  // namespace

MvLoadOutcome LoadReportForViewer(MvPaginorView& view, const QString& reportPath,
                                  const QString& programPath)
{
    return ReadIntoCanvas(view, reportPath, programPath, true);
}

MvLoadOutcome LoadReportForEditor(MvPaginorView& view, const QString& reportPath,
                                  const QString& programPath)
{
    return ReadIntoCanvas(view, reportPath, programPath, false);
}

bool WriteCanvasReport(MvPaginorView& view, QIODevice& device, const QString& reportPath,
                       const QString& programPath)
{
    MvRaport report(view.Objects(), reportPath, programPath);
    report.Paper = g_CurrentPaper;
    report.ExeAttr = g_CurrentExeAttr;
    report.SetExecuteOnLoad(0);
    return WriteReportFile(report, &device);
}

bool SaveCanvasReport(MvPaginorView& view, const QString& reportPath, const QString& programPath)
{
    // Written whole in memory first: the file changes only with a whole report.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WriteCanvasReport(view, buffer, reportPath, programPath))
        return false;
    return SaveFileContents(reportPath, buffer.data());
}

bool PrintCanvasReport(MvPaginorView& view, QPainter& painter, MvPageContext& context)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!WriteCanvasReport(view, buffer, QString(), QString()))
        return false;
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    // Never read for execution: a run report is an executed snapshot by now,
    // which is measured, and a designed one prints as it stands.
    MvRaport report{QString(), QString()};
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    MvObjectStream stream(&buffer, report.GetObjects(), &report, &context);
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    if (!header.IsValid() || !report.ReadBinary(stream))
        return false;
    if (!report.LayoutForPrint(stream, &painter))
        return false;
    report.GetObjects()->KeepComplexesTogether(&painter, &context);
    return report.GetObjects()->PrintPages(&painter, &context);
}
