#pragma once

#include "MvProgramVariant.h"

// mvedit: the design page, the designer's mouse press, a file menu of new,
// open, save, save as and print, and the editing menus and toolbars. A
// report is read to be edited, never run; saving ends its undo history and
// rewrites its script file; closing offers to save and keeps the script
// editor's place in the environment file.
class MvEditorVariant : public MvProgramVariant
{
public:
    std::unique_ptr<MvPagePainter> CreatePagePainter() override;
    std::unique_ptr<MvPressHandler> CreatePressHandler() override;
    void CreateFileMenu(MainPaginorWindow& window) override;
    void CreateProgramMenus(MainPaginorWindow& window) override { CreateEditorMenus(window); }
    bool LoadReport(MainPaginorWindow& window) override;
    bool Save(MainPaginorWindow& window) override;
    void CloseEvent(MainPaginorWindow& window, QCloseEvent& event) override;

    // The toolbars "Report operations", "Report GDI", "Align Bar" and
    // "Line Bar" and the menus "&Edit", "&Insert", "&View" and "&Report".
    static void CreateEditorMenus(MainPaginorWindow& window);
    // The font family, line width and line style combos filled, and the
    // current font, width and style set from their first items.
    static void FillFontNames(MainPaginorWindow& window);
    static void FillLineSizes(MainPaginorWindow& window);
    static void FillLineStyles(MainPaginorWindow& window);
};
