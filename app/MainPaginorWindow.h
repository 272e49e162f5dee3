#pragma once

#include "MvPagePainter.h"
#include "MvReportLoading.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class MvPageContext;
class MvPaginorView;
class MvProgramVariant;
class QAction;
class QCloseEvent;
class QKeySequence;
class QMenu;
class QPixmap;
class QPrinter;
class QTimer;
class QToolBar;
class QToolButton;

// One of the two loads of the canvas (MvReportLoading.h).
using MvReportLoader = MvLoadOutcome (*)(MvPaginorView& view, const QString& reportPath,
                                         const QString& programPath);

// The main window of the viewer and the designer: the canvas in the middle,
// the printer, the menus and toolbars, the open report's path and the
// refresh timer. Its slots are the user's commands. Where the two programs
// differ it asks the program's MvProgramVariant.
class MainPaginorWindow : public QMainWindow, public MvCanvasHost
{
    Q_OBJECT

public:
    explicit MainPaginorWindow(MvProgramVariant& variant, QWidget* parent = nullptr,
                               const char* name = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~MainPaginorWindow() override;

    // The program path from argv[0]; the report path from argv[1] when it is
    // the only argument. Both are file names in the system's encoding.
    void TakeCommandLine(int argc, char** argv);

    MvPaginorView* View() const { return m_pView; }
    QPrinter* Printer() const { return m_pPrinter.get(); }
    MvProgramVariant& Variant() const { return m_rVariant; }
    const QString& ReportPath() const { return m_oReportPath; }
    void SetReportPath(const QString& path) { m_oReportPath = path; }
    const QString& ProgramPath() const { return m_oProgramPath; }
    // The report file's name up to its first point.
    QString ReportBaseName() const;

    // The window's menus and toolbars, built once by the constructor.
    bool InitWindow();
    bool CreateHelpMenu();
    // The viewer's "&Refresh" menu.
    bool CreateRefreshMenu();
    void ReadEnvironmentFile();
    void WriteEnvironmentFile();

    // What the file menus of both programs are made of: the toolbar "File
    // operations" and its buttons, menu items with icon, key and What's This
    // text, and the What's This texts of opening, saving and printing. The
    // callers connect what they return.
    QToolBar* AddFileBar();
    QToolButton* AddFileButton(const QPixmap& image, const char* text, const char* name,
                               const QString& whatsThis);
    QAction* AddMenuItem(QMenu* menu, const QPixmap& icon, const char* text, const QKeySequence& key,
                         const QString& whatsThis = QString());
    static QString OpenWhatsThis();
    static QString SaveWhatsThis();
    static QString PrintWhatsThis();

    // The program's load of the report path.
    bool LoadReport();
    // What both programs' loads and saves share. Reading: with a load of the
    // canvas, a refused file shows "File has incorrect format." and is
    // forgotten, so that no save or refresh writes over it or runs it.
    // Writing: the canvas's report into the report path; a failure shows in
    // the status bar. Both tell whether they succeeded.
    bool ReadReportFile(MvReportLoader load);
    bool WriteReportFile();
    // Empties the canvas and forgets the report path.
    void ClearReport();
    // When there are changes, asks whether to save them and saves on Yes;
    // false when the changes were to be saved and were not.
    bool SaveChangesIfWanted();
    // The refresh timer (null until refreshing first starts) and its interval in milliseconds.
    const QTimer* RefreshTimer() const { return m_pRefreshTimer; }
    int RefreshIntervalMs() const { return m_iRefreshInterval; }
    // Whether the refresh commands may reload the report: data from a file
    // or from nowhere, and a script that makes new data on every run.
    static bool RefreshAllowed();

    // What the canvas asks of its window.
    void SyncFontCombos() override;
    void EditSelectedObject() override;

public slots:
    void RefreshReport();
    void NewReport();
    void Load();
    bool Save();
    bool SaveAs();
    void Print();
    void About();
    void ExecuteReport();
    void QuitApplication();
    void StartRefreshing();
    void StopRefreshing();
    void RefreshInterval();
    void timeout();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the refusal of the refresh commands.
    void RefuseRefresh();
    bool PrintReport(QPrinter& printer);
    // Collects the test runs that have ended, until none is left.
    void ReapTestRuns();

    MvProgramVariant& m_rVariant;
    // Children of the window.
    MvPaginorView* m_pView = nullptr;
    QToolBar* m_pFileBar = nullptr;
    QTimer* m_pRefreshTimer = nullptr;
    QTimer* m_pReapTimer = nullptr;

    std::unique_ptr<QPrinter> m_pPrinter;
    QString m_oReportPath;
    QString m_oProgramPath;
    int m_iRefreshInterval = 5000;
};

// The one main window, for the callbacks that reach it without a pointer
// (the printer's new page); set and cleared by the window itself.
extern MainPaginorWindow* g_MainWindow;

// The new-page callback of Print: a new page on the window's printer.
void WindowPrinterNewPage(MvPageContext* context, void* argument);
