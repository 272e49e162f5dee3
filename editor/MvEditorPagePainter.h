#pragma once

#include "MvPagePainter.h"

#include <QPoint>

class MvPageContext;

// The designer's page: one tall white sheet holding the header, the footer
// and as many body heights as the report's initial editor size asks for,
// with its margins, band bounds and page breaks as dotted grey lines, the
// grid of direct points, every object (also invisible ones and members of
// repeating containers) and the selection's handles. Drawn in canvas pixels
// on a painter scaled by the zoom.
class MvEditorPagePainter : public MvPagePainter
{
public:
    void Paint(MvPaginorView& view, QPainter& painter, const QRect& area) override;

    void DrawEditorPage(MvPaginorView& view, QPainter& painter, const QRect& area);
    // Places the page when its rectangle is unset.
    static void LayoutEditorPage(MvPaginorView& view);
    // A point every 10 canvas pixels inside the corners, 10 pixels in from
    // them; only where the area to paint (canvas pixels) needs them.
    static void DrawDirectPoints(QPainter& painter, const QPoint& topLeft,
                                 const QPoint& bottomRight, const QRect& area);

    // The number of body heights the page shows: the initial editor size,
    // at least one, and no more than the canvas can address.
    static int EditorPages(const MvPageContext& geometry);
    // One body height of a page (canvas pixels).
    static int BodyHeight(const MvPageContext& geometry);
};
