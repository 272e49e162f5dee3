/*
 * Gives the shared main window its viewer behaviour, mostly by calling back into that window. The
 * window's toolbar and menus are filled here, and user actions then go straight to the window's
 * own functions. CreatePressHandler is not overridden, so the base class's null handler applies.
 */
#include "MvViewerVariant.h"

#include "MainPaginorWindow.h"
#include "MvAppImages.h"
#include "MvHelpers.h"
#include "MvReportLoading.h"
#include "MvViewerPagePainter.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolButton>

std::unique_ptr<MvPagePainter> MvViewerVariant::CreatePagePainter()
{
    return std::make_unique<MvViewerPagePainter>();
}

void MvViewerVariant::CreateFileMenu(MainPaginorWindow& window)
{
    using Window = MainPaginorWindow;
    // These two images serve both a toolbar button and a menu command, so they are fetched once;
    // Save as has its image on the button only.
    const QPixmap open = MvAppImages::OpenImage();
    const QPixmap print = MvAppImages::PrintImage();

    window.AddFileBar();
    // The window is the receiver, so the connections end with it and do not depend on this variant
    // object.
    QObject::connect(window.AddFileButton(open, "Open File", "Open file", Window::OpenWhatsThis()),
                     &QToolButton::clicked, &window, &Window::Load);
    QObject::connect(window.AddFileButton(MvAppImages::SaveImage(), "Save as File", "Save as file",
                                          Window::SaveWhatsThis()),
                     &QToolButton::clicked, &window, &Window::SaveAs);
    QObject::connect(window.AddFileButton(print, "Print File", "Print file", Window::PrintWhatsThis()),
                     &QToolButton::clicked, &window, &Window::Print);

    QMenu* file = window.menuBar()->addMenu(LocalToQString("&File"));
    window.AddMenuCommand(file, open, "&Open", Qt::CTRL | Qt::Key_O, &Window::Load, Window::OpenWhatsThis());
    window.AddMenuCommand(file, QPixmap(), "Save &as...", Qt::CTRL | Qt::Key_A, &Window::SaveAs,
                          Window::SaveWhatsThis());
    file->addSeparator();
    window.AddMenuCommand(file, print, "&Print", Qt::CTRL | Qt::Key_P, &Window::Print, Window::PrintWhatsThis());
    file->addSeparator();
    window.AddMenuCommand(file, QPixmap(), "&Quit", Qt::CTRL | Qt::Key_Q, &Window::QuitApplication);
}

void MvViewerVariant::CreateProgramMenus(MainPaginorWindow& window) { window.CreateRefreshMenu(); }

// The window does the reading; the function passed in decides how the report is loaded.
bool MvViewerVariant::LoadReport(MainPaginorWindow& window) { return window.ReadReportFile(LoadReportForViewer); }

bool MvViewerVariant::Save(MainPaginorWindow& window) { return window.WriteReportFile(); }

void MvViewerVariant::CloseEvent(MainPaginorWindow&, QCloseEvent& event) { event.accept(); }
