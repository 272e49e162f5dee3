// The viewer's window painted by itself: opens a report as bin/mvview does,
// shows the window maximised, resizes it as the test resized the real one,
// waits for the start-up message to go and saves the window's own grab.
// Prints where the canvas's viewport and page lie in the window.
//
//   app_canvasgrab <report> <picture.png> <width> <height>
#include "MainPaginorWindow.h"
#include "MvPaginorView.h"
#include "MvRaport.h"
#include "MvRunDriver.h"
#include "MvTypeTable.h"
#include "MvViewerVariant.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStatusBar>
#include <QThread>

#include <cstdio>

namespace {

void Settle(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    QApplication app(argc, argv);
    InitTypeRegistry();
    InstallReportRun();
    MvViewerVariant viewer;
    MainPaginorWindow window(viewer);
    window.SetReportPath(QFile::decodeName(argv[1]));
    if (!window.LoadReport())
        return 1;
    window.showMaximized();
    Settle(1000);
    window.resize(QString::fromLatin1(argv[3]).toInt(), QString::fromLatin1(argv[4]).toInt());
    const QDeadlineTimer quiet(10000);
    while (!window.statusBar()->currentMessage().isEmpty() && !quiet.hasExpired())
        Settle(50);
    Settle(500);
    if (!window.grab().save(QFile::decodeName(argv[2])))
        return 1;
    MvPaginorView& view = *window.View();
    const QPoint viewport = view.viewport()->mapTo(&window, QPoint(0, 0));
    const QRect page = view.PageGeometry().GetPageRect();
    std::printf("viewport %d %d %d %d\npage %d %d %d %d\n", viewport.x(), viewport.y(), view.viewport()->width(),
                view.viewport()->height(), page.x(), page.y(), page.width(), page.height());
    return 0;
}
