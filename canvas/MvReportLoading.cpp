#include "MvReportLoading.h"

#include "MvGuiGlobals.h"
#include "MvObjectStream.h"
#include "MvPaginorView.h"
#include "MvRaport.h"

#include <QFile>
#include <QSaveFile>

namespace {

MvLoadOutcome ReadIntoCanvas(MvPaginorView& view, const QString& reportPath,
                             const QString& programPath, bool forExecution)
{
    QFile file(reportPath);
    // A file that cannot be opened fails the header test.
    const bool opened = file.open(QIODevice::ReadOnly);
    view.DeselectAll();
    view.ClearObjects();
    MvRaport report(view.Objects(), reportPath, programPath);
    if (forExecution)
        report.SetExecuteOnLoad(1);
    MvObjectStream stream(&file, view.Objects(), &report, &view.PageGeometry());
    MvFileHeader header;
    if (opened)
        header.Read(*stream.GetDataStream());
    if (!header.IsValid())
        return MvLoadOutcome::WrongFormat;
    if (!report.ReadBinary(stream)) {
        // Half a report is never shown as if it were whole.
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
    if (forExecution)
        geometry.SetNewPageCallback(&MvPaginorView::NewPageFrame);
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
    QSaveFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteCanvasReport(view, file, reportPath, programPath)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
