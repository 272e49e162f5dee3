// The window's report file commands: load, save, save as, new, open, print,
// quit and close.
#include "MainPaginorWindow.h"

#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvPageContext.h"
#include "MvPaginorView.h"
#include "MvPrintTarget.h"
#include "MvPrinterPlatform.h"
#include "MvProgramVariant.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>

namespace {

const char* const kReportFilter = "*.mvr";

// A saved report ends in .mvr unless the user chose .xml: the directory as
// chosen, then the name up to its first point.
QString ReportFileName(const QString& chosen)
{
    const QFileInfo info(chosen);
    if (info.suffix() == QLatin1String("xml"))
        return chosen;
    return info.path() + QStringLiteral("//") + info.baseName() + QStringLiteral(".mvr");
}

}  // namespace

bool MainPaginorWindow::LoadReport() { return m_rVariant.LoadReport(*this); }

bool MainPaginorWindow::Save()
{
    // A report without a name is given one first; SaveAs comes back here.
    if (m_oReportPath.isEmpty())
        return SaveAs();
    return m_rVariant.Save(*this);
}

void MainPaginorWindow::closeEvent(QCloseEvent* event) { m_rVariant.CloseEvent(*this, *event); }

bool MainPaginorWindow::ReadReportFile(MvReportLoader load)
{
    if (m_oReportPath.isEmpty())
        return false;
    if (load(*m_pView, m_oReportPath, m_oProgramPath) == MvLoadOutcome::Loaded)
        return true;
    // Forgotten before the box shows: a refresh tick meanwhile has nothing to rerun.
    m_oReportPath.clear();
    QMessageBox::information(this, LocalToQString("Paginor"), LocalToQString("File has incorrect format."));
    return false;
}

bool MainPaginorWindow::WriteReportFile()
{
    if (SaveCanvasReport(*m_pView, m_oReportPath, m_oProgramPath))
        return true;
    statusBar()->showMessage(LocalToQString("Could not write to %1").arg(m_oReportPath), 2000);
    return false;
}

bool MainPaginorWindow::SaveAs()
{
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), QString(), LocalToQString(kReportFilter),
                                                        nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return false;
    const QString name = ReportFileName(chosen);
    const QFileInfo info(name);
    // Some run options keep the report's script and data in a folder named after it.
    const QString folder = info.path() + QStringLiteral("//") + info.baseName();
    const bool folderExists = QFileInfo(folder).isDir();
    if (folderExists || info.exists()) {
        QString question;
        if (folderExists)
            question += LocalToQString("In some options report\ncomponents are wiritten in subfolder.\nThis "
                                       "subfolder exist:\n")
                        + QFileInfo(folder).absoluteFilePath() + QStringLiteral("\n\n");
        if (info.exists())
            question += LocalToQString("Report with this name exist.\n");
        question += LocalToQString("Are you going to overide?\n\n");
        QMessageBox box(QMessageBox::Warning, LocalToQString("Paginor"), question, QMessageBox::NoButton, this);
        QPushButton* yes = box.addButton(LocalToQString("Yes"), QMessageBox::YesRole);
        QPushButton* quit = box.addButton(LocalToQString("Quit"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(quit);
        box.exec();
        if (box.clickedButton() != yes)
            return false;
    }
    m_oReportPath = name;
    return Save();
}

bool MainPaginorWindow::SaveChangesIfWanted()
{
    if (!m_pView->HasUndo() && !g_Modified)
        return true;
    if (QMessageBox::warning(this, LocalToQString("Paginor"),
                             LocalToQString("Do you want to save the changes you made?"),
                             QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return true;
    return Save();
}

void MainPaginorWindow::NewReport()
{
    // Changes the user wanted kept and could not save are not thrown away.
    if (!SaveChangesIfWanted())
        return;
    ClearReport();
}

void MainPaginorWindow::ClearReport()
{
    m_pView->DeselectAll();
    m_oReportPath.clear();
    m_pView->ClearObjects();
    SetZoom(1, 1.0f);
}

void MainPaginorWindow::Load()
{
    if (!SaveChangesIfWanted())
        return;
    const QString name = QFileDialog::getOpenFileName(this, QString(), QString(), LocalToQString(kReportFilter));
    if (name.isEmpty())
        return;
    m_oReportPath = name;
    LoadReport();
}

void MainPaginorWindow::Print()
{
    QPrinter& printer = *m_pPrinter;
    g_CurrentPaper.ApplyToPrinter(&printer);
    // The report's own margins are the only ones, as in mvexe.
    printer.setFullPage(true);
    printer.setCopyCount(g_CurrentExeAttr.NumCopies.value);
    // The paper set-up turns file output off. The dialog shows the PDF file
    // that $PAGINOR_PRINT_TO_PDF names, and the print goes there whatever
    // printer was chosen in it.
    RedirectToPdfFile(&printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RedirectToPdfFile(&printer);
    statusBar()->showMessage(LocalToQString("Printing..."));
    if (PrintReport(printer))
        return;
    statusBar()->clearMessage();
    QMessageBox::warning(this, LocalToQString("Paginor"), LocalToQString("Could not print the report."));
}

bool MainPaginorWindow::PrintReport(QPrinter& printer)
{
    MvPageContext context;
    context.SetNewPageCallback(WindowPrinterNewPage);
    context.SetRunFlag(m_pView->PageGeometry().GetRunFlag());
    context.SetDevice(&printer);
    context.SetPaper(g_CurrentPaper);
    context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());

    // A PDF file is written beside its target and takes its name only when
    // whole, so a failed print leaves no cut file there.
    MvPrintTarget target(&printer);
    if (!target.Prepare())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const bool printed = PrintCanvasReport(*m_pView, painter, context);
    const bool painted = painter.end();
    return target.Finish(painted && printed);
}

void WindowPrinterNewPage(MvPageContext*, void*)
{
    if (g_MainWindow)
        g_MainWindow->Printer()->newPage();
}

void MainPaginorWindow::QuitApplication() { QApplication::closeAllWindows(); }
