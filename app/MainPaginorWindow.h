#pragma once

#include "MvPagePainter.h"
#include "MvReportLoading.h"

#include <QAction>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>

class MvPageContext;
class MvPaginorView;
class MvProgramVariant;
class MvToolColorButton;
class QCloseEvent;
class QComboBox;
class QCursor;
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

// The window's controls that only the designer builds: its variant makes
// them while the window is built, as Qt children of the window. In the
// viewer they stay null, and none of its menus reaches a command that uses
// them.
struct MvDesignControls
{
    QToolBar* m_pOperationsBar = nullptr;
    QToolBar* m_pGdiBar = nullptr;
    QToolBar* m_pAlignBar = nullptr;
    QToolBar* m_pLineBar = nullptr;
    QComboBox* m_oFontName = nullptr;
    QComboBox* m_oFontSize = nullptr;
    QComboBox* m_oFontStyle = nullptr;
    QComboBox* m_oLineSize = nullptr;
    QComboBox* m_oLineStyle = nullptr;
    // The drawing tools' toggle buttons.
    QToolButton* m_pBtnComplex = nullptr;
    QToolButton* m_pBtnSelectObject = nullptr;
    QToolButton* m_pBtnSelectObjects = nullptr;
    QToolButton* m_pBtnText = nullptr;
    QToolButton* m_pBtnEditText = nullptr;
    QToolButton* m_pBtnPicture = nullptr;
    QToolButton* m_pBtnLine = nullptr;
    QToolButton* m_pBtnRectangle = nullptr;
    QToolButton* m_pBtnCircle = nullptr;
    QToolButton* m_pBtnBarcode = nullptr;
    QToolButton* m_pBtnPageNumber = nullptr;
    // Text alignment: exactly one of them is on.
    QToolButton* m_pBtnAlignLeft = nullptr;
    QToolButton* m_pBtnAlignCenter = nullptr;
    QToolButton* m_pBtnAlignRight = nullptr;
    QToolButton* m_pBtnAlignJustify = nullptr;
    QToolButton* m_pBtnBorderColor = nullptr;
    QToolButton* m_pBtnBorderTransparent = nullptr;
    QToolButton* m_pBtnBgdColor = nullptr;
    QToolButton* m_pBtnBgdTransparent = nullptr;
    MvToolColorButton* m_pBorderColorBar = nullptr;
    MvToolColorButton* m_pBgdColorBar = nullptr;
    QMenu* m_pZoomMenu = nullptr;
    QMenu* m_pViewMenu = nullptr;
    // The menu items of the zoom steps 50, 100, 200, ..., 800 %; the
    // designer's menu has the first five, the others stay null.
    std::array<QAction*, 9> m_aZoomItemIds{};
    QAction* m_iDirectPointsItem = nullptr;
};

// The main window of the viewer and the designer: the canvas in the middle,
// the printer, the menus and toolbars, the open report's path and the
// refresh timer. Its slots are the user's commands. Where the two programs
// differ it asks the program's MvProgramVariant.
class MainPaginorWindow : public QMainWindow, public MvCanvasHost, public MvDesignControls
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
    // A tool button at the end of a toolbar; its text label is its tool tip.
    QToolButton* AddToolButton(QToolBar* bar, const QPixmap& image, const char* text, const char* name,
                               const QString& whatsThis = QString());
    QAction* AddMenuItem(QMenu* menu, const QPixmap& icon, const char* text, const QKeySequence& key,
                         const QString& whatsThis = QString());
    // A menu item that runs one of the window's commands.
    template <typename Command>
    QAction* AddMenuCommand(QMenu* menu, const QPixmap& icon, const char* text, const QKeySequence& key,
                            Command command, const QString& whatsThis = QString())
    {
        QAction* action = AddMenuItem(menu, icon, text, key, whatsThis);
        connect(action, &QAction::triggered, this, command);
        return action;
    }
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

    // The tool and attribute commands' helpers (MainPaginorWindowTools.cpp).
    // Every tool button but the one given is switched off.
    void ReleaseToolButtons(QToolButton* keep);
    // The font combos refilled for g_FontName, and g_FontStyle and
    // g_FontSize set from their first items; a family that lists none
    // keeps the style and size it has.
    void FillFontStyles();
    void FillFontSizes();
    void CheckAlignButton(QToolButton* button);
    void ApplyAlignment();
    // The zoom item given carries the check mark, no other one does.
    void CheckZoomItem(QAction* item);

    // What the canvas asks of its window: the font controls show the current
    // font globals; the object attributes dialog for the selected object.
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

    // The designer's tool and attribute commands.
    void SelectObject();
    void SelectObjects();
    void CreateComplex();
    void CreateText();
    void EditText();
    void Picture();
    void Line();
    void Rectangle();
    void Circle();
    void Barcode();
    void PageNumber();
    void Attributes();
    // The menu forms of the tools: the tool's button is switched on first.
    void SelectObjectExt();
    void SelectObjectsExt();
    void CreateComplexExt();
    void CreateTextExt();
    void EditTextExt();
    void PictureExt();
    void LineExt();
    void RectangleExt();
    void CircleExt();
    void BarcodeExt();
    void PageNumberExt();
    void WindowSize50();
    void WindowSize100();
    void WindowSize200();
    void WindowSize300();
    void WindowSize400();
    void WindowSize500();
    void WindowSize600();
    void WindowSize700();
    void WindowSize800();
    void DirectPoints();
    void FontColor();
    void FontBgdColorTr();
    void FontBgdColor();
    void FontNameChannged(int);
    void FontSizeChannged(int);
    void FontStyleChannged(int);
    void AlignLeft();
    void AlignCenter();
    void AlignRight();
    void AlignJusty();
    void LineColor();
    void LineColorTr();
    void LineColorChange();
    void LineBgdColor();
    void LineBgdColorTr();
    void LineBgdColorChange();
    void LineSizeChannged(int);
    void LineStyleChannged(int);
    void EditFunctions();
    void CopyClipboard();
    void PasteClipboard();
    void Undo();
    void Redo();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the refusal of the refresh commands.
    void RefuseRefresh();
    bool PrintReport(QPrinter& printer);
    // Collects the test runs that have ended, until none is left.
    void ReapTestRuns();
    // A tool button was clicked: its tool when it is on, no tool when it is off.
    void ToolToggled(QToolButton* button, const QCursor& cursor, int mode);
    void ToolFromMenu(QToolButton* button, void (MainPaginorWindow::*tool)());
    void SetZoom(int step, float zoom);
    // The focus back to the canvas after a combo took it.
    void FocusCanvas();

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
