#include "MainPaginorWindow.h"

#include "MvAppImages.h"
#include "MvEnvironmentFile.h"
#include "MvHelpers.h"
#include "MvMervanAbout.h"
#include "MvPaginorView.h"
#include "MvProgramVariant.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The printer's new-page callback has no other way to the window.
MainPaginorWindow* g_MainWindow = nullptr;

MainPaginorWindow::MainPaginorWindow(MvProgramVariant& variant, QWidget* parent, const char* name,
                                     Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_rVariant(variant)
{
    // Set before anything else is built, so that code run by the later steps already finds the
    // window.
    g_MainWindow = this;
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(LocalToQString("Paginor"));
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    InitWindow();

    // The canvas needs the variant's painter and press handler and comes after InitWindow(), so
    // the variant's menu code runs without a canvas. setCentralWidget() then makes the window its
    // owner.
    m_pView = new MvPaginorView(this, m_rVariant.CreatePagePainter(), m_rVariant.CreatePressHandler());
    m_pView->SetHost(this);
    m_pView->setFocus();
    setCentralWidget(m_pView);
    statusBar()->showMessage(LocalToQString("Ready"), 2000);
}

MainPaginorWindow::~MainPaginorWindow()
{
    // Another window may have taken the pointer over since; only the window it still names clears
    // it.
    if (g_MainWindow == this)
        g_MainWindow = nullptr;
}

void MainPaginorWindow::TakeCommandLine(int argc, char** argv)
{
    if (argc >= 1)
        m_oProgramPath = QFile::decodeName(argv[0]);
    // Exactly one argument counts as a report: with two or more, argc is 3 or higher and the path
    // stays empty.
    if (argc == 2)
        m_oReportPath = QFile::decodeName(argv[1]);
}

// A path ending in sales.north.mvr gives "sales"; an empty path gives an empty name.
QString MainPaginorWindow::ReportBaseName() const { return QFileInfo(m_oReportPath).baseName(); }

bool MainPaginorWindow::InitWindow()
{
    ReadEnvironmentFile();
    MvAppImages::SetAppIcon(this);
    // The open command's What's This text shows the open image.
    MvAppImages::RegisterOpenImage();
    m_rVariant.CreateFileMenu(*this);
    m_rVariant.CreateProgramMenus(*this);
    CreateHelpMenu();
    return true;
}

bool MainPaginorWindow::CreateHelpMenu()
{
    menuBar()->addSeparator();
    QMenu* help = menuBar()->addMenu(LocalToQString("&Help"));
    AddMenuCommand(help, QPixmap(), "&About", Qt::Key_F1, &MainPaginorWindow::About);
    return true;
}

// InitWindow() does not call this; a variant that wants the menu has to ask for it.
bool MainPaginorWindow::CreateRefreshMenu()
{
    QMenu* refresh = menuBar()->addMenu(LocalToQString("&Refresh"));
    AddMenuCommand(refresh, QPixmap(), "&Start", Qt::CTRL | Qt::Key_R, &MainPaginorWindow::StartRefreshing);
    AddMenuCommand(refresh, QPixmap(), "&Stop", Qt::CTRL | Qt::Key_T, &MainPaginorWindow::StopRefreshing);
    refresh->addSeparator();
    AddMenuCommand(refresh, QPixmap(), "Refresh &interval", Qt::CTRL | Qt::Key_I,
                   &MainPaginorWindow::RefreshInterval);
    return true;
}

void MainPaginorWindow::ReadEnvironmentFile() { ReadEnvironment(this); }

void MainPaginorWindow::WriteEnvironmentFile() { WriteEnvironment(); }

QToolBar* MainPaginorWindow::AddFileBar()
{
    // AddFileButton() puts its buttons on this bar, so this call must come before the first of
    // them.
    m_pFileBar = addToolBar(LocalToQString("File Operations"));
    m_pFileBar->setObjectName(LocalToQString("File operations"));
    return m_pFileBar;
}

QToolButton* MainPaginorWindow::AddFileButton(const QPixmap& image, const char* text, const char* name,
                                              const QString& whatsThis)
{
    return AddToolButton(m_pFileBar, image, text, name, whatsThis);
}

QToolButton* MainPaginorWindow::AddToolButton(QToolBar* bar, const QPixmap& image, const char* text,
                                              const char* name, const QString& whatsThis)
{
    // The bar is the button's parent and deletes it, so callers must not.
    auto* button = new QToolButton(bar);
    button->setIcon(QIcon(image));
    button->setText(LocalToQString(text));
    button->setToolTip(LocalToQString(text));
    button->setObjectName(LocalToQString(name));
    if (!whatsThis.isEmpty())
        button->setWhatsThis(whatsThis);
    bar->addWidget(button);
    return button;
}

QAction* MainPaginorWindow::AddMenuItem(QMenu* menu, const QPixmap& icon, const char* text,
                                        const QKeySequence& key, const QString& whatsThis)
{
    QAction* action = menu->addAction(LocalToQString(text));
    // A null pixmap, as the Help and Refresh menus pass, leaves the item without an icon.
    if (!icon.isNull())
        action->setIcon(QIcon(icon));
    action->setShortcut(key);
    if (!whatsThis.isEmpty())
        action->setWhatsThis(whatsThis);
    return action;
}

QString MainPaginorWindow::OpenWhatsThis()
{
    return LocalToQString("<img source=\"fileopen\"> Click this button to open an existing raport <em>open "
                          "file</em>. <br><br>You can also select the <b>Open command</b> from the File menu.");
}

QString MainPaginorWindow::SaveWhatsThis()
{
    return LocalToQString("Click this button to save the report you are editing. If file not exist you will be "
                          "prompted for file name. \n\nYou can also select the Save command from the File menu.");
}

QString MainPaginorWindow::PrintWhatsThis()
{
    return LocalToQString("Click this button to print the report you are editing.\n\nYou can also select the "
                          "Print command from the File menu.");
}

void MainPaginorWindow::About()
{
    // exec() returns only when the dialog is closed, so it can live on the stack.
    MvMervanAbout about(this, nullptr, true);
    about.exec();
}
