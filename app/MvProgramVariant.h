#pragma once

#include "MvPagePainter.h"

#include <memory>

class MainPaginorWindow;
class QCloseEvent;

// What makes the shared main window the viewer's or the designer's. The
// program gives one to RunPaginorProgram; the window calls it where the two
// programs differ: the canvas's painting and mouse press, the file menu, the
// menus after it, and the forms of loading, saving and closing. The window
// does not own it.
class MvProgramVariant
{
public:
    virtual ~MvProgramVariant() = default;

    // The canvas's page painter and press handler (none: presses do nothing).
    virtual std::unique_ptr<MvPagePainter> CreatePagePainter() = 0;
    virtual std::unique_ptr<MvPressHandler> CreatePressHandler() { return nullptr; }

    // The toolbar "File operations" and the menu "&File", then the menus and
    // toolbars that come between it and "&Help". Both run while the window
    // is built, before its canvas exists.
    virtual void CreateFileMenu(MainPaginorWindow& window) = 0;
    virtual void CreateProgramMenus(MainPaginorWindow& window) = 0;

    // Reads the window's report path into the canvas; false when nothing was loaded.
    virtual bool LoadReport(MainPaginorWindow& window) = 0;
    // Writes the open report to the window's report path, which is never
    // empty here; false when it was not saved.
    virtual bool Save(MainPaginorWindow& window) = 0;
    virtual void CloseEvent(MainPaginorWindow& window, QCloseEvent& event) = 0;
};
