#pragma once

#include "MvProgramVariant.h"

// mvview: the pages of a run report, no mouse press, a file menu of open,
// save as and print, and the refresh menu. A report is loaded for execution
// and saved as the snapshot of its run; closing asks nothing.
class MvViewerVariant : public MvProgramVariant
{
public:
    std::unique_ptr<MvPagePainter> CreatePagePainter() override;
    void CreateFileMenu(MainPaginorWindow& window) override;
    void CreateProgramMenus(MainPaginorWindow& window) override;
    bool LoadReport(MainPaginorWindow& window) override;
    bool Save(MainPaginorWindow& window) override;
    void CloseEvent(MainPaginorWindow& window, QCloseEvent& event) override;
};
