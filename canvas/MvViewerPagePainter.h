#pragma once

#include "MvPagePainter.h"
#include "MvText.h"

#include <QRect>
#include <QString>

#include <vector>

class MvPageContext;
class MvRapObject;
class QPainter;

// How far a text had been drawn.
struct MvTextPlacement
{
    MvText* text = nullptr;  // its container owns it
    int printState = 0;
    int curHeight = 0;
    MvText::DrawProgress progress;
};

// Where the first paint drew one body object: its page and what it had
// before it was drawn there, so that a later paint draws the same part again.
// A repeating container drawn on more than one page keeps the same of its
// member texts; on its first page they all start afresh.
struct MvPagePlacement
{
    MvRapObject* object = nullptr;  // the container owns it
    int page = 0;
    int printState = 0;
    int curHeight = 0;
    bool isText = false;
    MvText::DrawProgress textProgress;
    std::vector<MvTextPlacement> memberTexts;
};

// A white sheet with a black frame and a dark grey shadow.
void DrawPageSheet(QPainter& painter, const QRect& page);

// The viewer's pages: the first paint places the page, keeps repeating
// containers together and paginates every object once with the print pass,
// recording where each body object was drawn; later paints replay the pages
// that the area to paint touches. Pages stand one below the other, 30 pixels
// apart.
class MvViewerPagePainter : public MvPagePainter
{
public:
    void Paint(MvPaginorView& view, QPainter& painter, const QRect& area) override;
    void Reset() override;

    bool IsLaidOut() const { return m_bLaidOut; }
    int PageCount() const { return int(m_PageStarts.size()); }
    const std::vector<MvPagePlacement>& Placements() const { return m_oPagePlacements; }

    void DrawReportPages(MvPaginorView& view, QPainter& painter, const QRect& area);
    // Places the page when it is unset and sizes the contents for the pages.
    static void LayoutPageFrame(MvPaginorView& view);
    // The page at a contents y: the gap below a page still belongs to it.
    static int PageAtY(const MvPageContext& geometry, int y);
    void DrawPage(int n, MvPaginorView& view, QPainter& painter);
    void Paginate(MvPaginorView& view, QPainter& painter);
    // The report run whose pages are shown, for the log record of a
    // pagination that stops on a long series of empty pages.
    void SetRun(const QString& reportPath, const QString& programPath) override;

private:
    QString m_oReportPath;
    QString m_oProgramPath;
    bool m_bLaidOut = false;
    std::vector<MvPagePlacement> m_oPagePlacements;
    // The first placement of each page, so that replaying a late page of a
    // long report costs what replaying the first one costs.
    std::vector<size_t> m_PageStarts;
};
