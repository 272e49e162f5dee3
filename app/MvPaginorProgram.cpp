#include "MvPaginorProgram.h"

#include "MainPaginorWindow.h"
#include "MvOutOfMemory.h"
#include "MvRunDriver.h"
#include "MvStandardDescriptors.h"
#include "MvTypeTable.h"

#include <QApplication>

#include <csignal>

int RunPaginorProgram(int argc, char** argv, MvProgramVariant& variant)
{
    OpenClosedStandardDescriptors();
    // A closed pipe is an error code for the channel, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    InitTypeRegistry();
    // The viewer runs the reports it opens; the designer reads them without
    // running them, so the run's hooks stay idle there.
    InstallReportRun();
    // The viewer's runs fail with their record when memory runs out; the
    // designer, which prepares no run, keeps the usual end.
    InstallOutOfMemoryHandler();
    int code = 0;
    {
        MainPaginorWindow window(variant);
        window.TakeCommandLine(argc, argv);
        // A report loaded for execution runs its data exchange before the
        // window shows; a failing exchange ends the program here.
        window.LoadReport();
        window.showMaximized();
        code = app.exec();
    }
    return code;
}
