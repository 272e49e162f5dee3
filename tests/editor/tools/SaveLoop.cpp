// The designer saving one report again and again, for a test that kills it
// in the middle of a save. Opens the report as bin/mvedit does and prints
// "begin <n>" before and "end <n>" after each save, each line flushed.
//
//   editor_saveloop <report>
#include "MainPaginorWindow.h"
#include "MvEditorVariant.h"
#include "MvGuiGlobals.h"
#include "MvTypeTable.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication app(argc, argv);
    InitTypeRegistry();
    MvEditorVariant editor;
    MainPaginorWindow window(editor);
    window.SetReportPath(QFile::decodeName(argv[1]));
    if (!window.LoadReport())
        return 1;
    for (long n = 1;; ++n) {
        g_Modified = true;
        std::printf("begin %ld\n", n);
        std::fflush(stdout);
        if (!window.Save())
            return 1;
        std::printf("end %ld\n", n);
        std::fflush(stdout);
    }
}
