// Running a report again: the designer's test run in a viewer of its own,
// reloading in the window, and the viewer's refresh timer.
#include "MainPaginorWindow.h"

#include "MvChildProcess.h"
#include "MvCommunication.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvPaginorView.h"
#include "MvRegistry.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

// How long a test run has to fail at once before the designer goes on.
constexpr unsigned long kTestRunGraceMs = 500;
// How often ended test runs are collected.
constexpr int kReapIntervalMs = 1000;

void Inform(QWidget* parent, const char* text)
{
    QMessageBox::information(parent, LocalToQString("Paginor"), LocalToQString(text));
}

}  // namespace

bool MainPaginorWindow::RefreshAllowed()
{
    // A report whose data come from its starting program would wait on a
    // channel that no program serves.
    const int mode = g_CurrentExeAttr.FromFile.value;
    return (mode == TransferModeFile || mode == TransferModeNothing) && g_CurrentExeAttr.Script.value;
}

void MainPaginorWindow::RefuseRefresh()
{
    Inform(this, "This report is not allowed for refresh operations.\n Please check executable attributes.");
}

void MainPaginorWindow::ExecuteReport()
{
    if (m_oReportPath.isEmpty()) {
        Inform(this, "Please save report before execute.");
        return;
    }
    // The test run reads the file: an unsaved report is not run.
    if (!Save())
        return;
    const int mode = g_CurrentExeAttr.FromFile.value;
    if (mode == TransferModePipe || mode == TransferModeExportedFun) {
        Inform(this, "To test report change executable attributes.\nNow is library or pipe.");
        return;
    }
    QString installDir;
    if (!ReadRegistryString(ProductRegistryKey, QStringLiteral("installdir"), installDir))
        return;
    const QString program = installDir + QStringLiteral("bin/mvview");
    // The viewer opens a window of its own; nothing waits for a handshake.
    auto channel = std::make_unique<MvCommunication>(program, m_oReportPath, true, false);
    if (!channel->GetError().isEmpty()) {
        QMessageBox::critical(this, LocalToQString("Paginor"), channel->GetError());
        return;
    }
    QThread::msleep(kTestRunGraceMs);
    if (!channel->CheckChild())
        QMessageBox::critical(this, LocalToQString("Paginor"),
                              LocalToQString("Error occurred during execution of the report.\nPlease check "
                                             "log file."));
    // The viewer goes on alone; it is collected once it ends.
    channel.reset();
    ReapTestRuns();
}

void MainPaginorWindow::ReapTestRuns()
{
    if (MvChildProcess::ReapAbandoned() == 0) {
        if (m_pReapTimer)
            m_pReapTimer->stop();
        return;
    }
    if (!m_pReapTimer) {
        m_pReapTimer = new QTimer(this);
        connect(m_pReapTimer, &QTimer::timeout, this, &MainPaginorWindow::ReapTestRuns);
    }
    if (!m_pReapTimer->isActive())
        m_pReapTimer->start(kReapIntervalMs);
}

void MainPaginorWindow::RefreshReport()
{
    if (m_oReportPath.isEmpty())
        return;
    // Reading the file again drops what was not saved: only when the user says so.
    if ((m_pView->HasUndo() || g_Modified)
        && QMessageBox::warning(this, LocalToQString("Paginor"),
                                LocalToQString("Do you want to drop the changes you made and read the report again?"),
                                QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // The report is then as stored: nothing is left to save.
    if (LoadReport())
        g_Modified = false;
    m_pView->RepaintViewport(true);
}

void MainPaginorWindow::StartRefreshing()
{
    if (!RefreshAllowed()) {
        RefuseRefresh();
        return;
    }
    if (!m_pRefreshTimer) {
        m_pRefreshTimer = new QTimer(this);
        connect(m_pRefreshTimer, &QTimer::timeout, this, &MainPaginorWindow::timeout);
    }
    m_pRefreshTimer->start(m_iRefreshInterval);
}

void MainPaginorWindow::StopRefreshing()
{
    if (m_pRefreshTimer)
        m_pRefreshTimer->stop();
    if (!RefreshAllowed())
        RefuseRefresh();
}

void MainPaginorWindow::RefreshInterval()
{
    bool ok = false;
    const int seconds = QInputDialog::getInt(this, LocalToQString("Paginor"),
                                             LocalToQString("Refresh interval in seconds: "),
                                             m_iRefreshInterval / 1000, 1, 1000, 1, &ok);
    if (!ok)
        return;
    m_iRefreshInterval = seconds * 1000;
    // As the timer has always done: a new interval also resumes a stopped timer.
    if (m_pRefreshTimer)
        m_pRefreshTimer->start(m_iRefreshInterval);
}

void MainPaginorWindow::timeout()
{
    // One reload at a time: a timer's tick is not delivered again while its
    // slot runs, so the ticks wait while a reload or its message box is open.
    if (!RefreshAllowed())
        return;
    const bool loaded = LoadReport();
    // A file that is no longer a report is not tried again on every tick.
    if (!loaded && m_pRefreshTimer)
        m_pRefreshTimer->stop();
}
