#include "MvEditorPagePainter.h"

#include "MvGuiGlobals.h"
#include "MvPageContext.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// The tallest page the canvas draws, in canvas pixels: zoomed by 8 and with
// its margin it still fits the contents' int coordinates.
constexpr int kMaxPageHeight = 1 << 27;

int Trunc(double v) { return int(std::trunc(v)); }

// A pen of a width in canvas pixels, but never thinner than a screen pixel:
// a thinner line would be blended into a paler colour.
QPen CanvasPen(const QColor& colour, int width, Qt::PenStyle style, double zoom)
{
    QPen pen(colour, width, style);
    if (width * zoom < 1) {
        pen.setWidth(1);
        pen.setCosmetic(true);
    }
    return pen;
}

}  // namespace

int MvEditorPagePainter::BodyHeight(const MvPageContext& g)
{
    return g.GetPaperHeight() - g.GetTopMargin() - g.GetBottomMargin() - g.GetHeaderHeight()
           - g.GetFooterHeight();
}

int MvEditorPagePainter::EditorPages(const MvPageContext& g)
{
    const int bH = BodyHeight(g);
    // A size below one page (0 or negative in a file) is one page.
    const int pages = std::max(1, g_CurrentExeAttr.InitialEditorSize.value);
    if (bH <= 0)
        return 1;
    const int most = 1 + std::max(0, kMaxPageHeight - g.GetPaperHeight()) / bH;
    return std::min(pages, most);
}

void MvEditorPagePainter::Paint(MvPaginorView& view, QPainter& painter, const QRect& area)
{
    DrawEditorPage(view, painter, area);
}

void MvEditorPagePainter::LayoutEditorPage(MvPaginorView& view)
{
    MvPageContext& g = view.PageGeometry();
    if (g.GetPageRect().width() != 0)
        return;
    view.PlacePage(g.GetPaperHeight() + BodyHeight(g) * (EditorPages(g) - 1));
}

void MvEditorPagePainter::DrawEditorPage(MvPaginorView& view, QPainter& painter, const QRect& area)
{
    MvPageContext& g = view.PageGeometry();
    const double z = g_Zoom;
    painter.scale(z, z);
    LayoutEditorPage(view);
    const QRect page = g.GetPageRect();
    const int left = page.left();
    const int top = page.top();
    const int right = page.right();
    const int bottom = page.bottom();

    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.fillRect(page, Qt::white);
    // A Qt outline reaches one pixel beyond the rectangle it frames.
    painter.drawRect(page.adjusted(0, 0, -1, -1));

    // The shadow only where it looks like one: from zoom 0.5 to below 1.5.
    const int shadowZoom = Trunc(2 * z);
    if (shadowZoom == 1 || shadowZoom == 2) {
        painter.setPen(CanvasPen(QColor(85, 85, 85), Trunc(3.0 * z), Qt::SolidLine, z));
        painter.drawLine(right + 2, top + 2, right + 2, bottom + 3);
        painter.drawLine(left + 2, bottom + 2, right + 1, bottom + 2);
    }

    painter.setPen(CanvasPen(QColor(192, 192, 192), 1, Qt::DotLine, z));
    const int mL = g.GetLeftMargin();
    const int mR = g.GetRightMargin();
    const int mT = g.GetTopMargin();
    const int mB = g.GetBottomMargin();
    const int hH = g.GetHeaderHeight();
    const int fH = g.GetFooterHeight();
    painter.drawLine(left + mL, top + 1, left + mL, bottom);
    painter.drawLine(right - mR, top + 1, right - mR, bottom);
    auto across = [&](int y) { painter.drawLine(left + 1, y, right, y); };
    across(top + mT);
    across(bottom - mB);
    across(top + mT + hH);
    across(bottom - mB - fH);
    // The area to paint in canvas pixels, a little grown for rounding.
    const QRect canvasArea(Trunc(area.left() / z) - 2, Trunc(area.top() / z) - 2,
                           Trunc(area.width() / z) + 5, Trunc(area.height() / z) + 5);
    // The page breaks, of which a long page has many: those in the area.
    const int bH = BodyHeight(g);
    const int pages = EditorPages(g);
    if (pages > 1) {
        const int first = top + mT + hH;
        const int kFrom = std::max(1, (canvasArea.top() - first) / bH);
        const int kTo = std::min(pages - 1, (canvasArea.bottom() - first) / bH + 1);
        for (int k = kFrom; k <= kTo; ++k)
            across(first + k * bH);
    }
    painter.restore();

    if (g_DirectPoints)
        DrawDirectPoints(painter, QPoint(left + mL, top + mT), QPoint(right - mR, bottom - mB),
                         canvasArea);

    MvQtRapObjects* objects = view.Objects();
    objects->PaintDesign(&painter, &g);
    view.Selection().DrawHandles(&painter, objects, &g, false);
}

void MvEditorPagePainter::DrawDirectPoints(QPainter& painter, const QPoint& topLeft,
                                           const QPoint& bottomRight, const QRect& area)
{
    constexpr int kStep = 10;
    // The grid's first and last point on each axis, cut to the area on the
    // grid's own steps.
    auto range = [](int from, int to, int areaFrom, int areaTo, int& first, int& last) {
        first = from + kStep;
        last = to - kStep;
        if (areaFrom > first)
            first += (areaFrom - first + kStep - 1) / kStep * kStep;
        last = std::min(last, areaTo);
        return first <= last;
    };
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!range(topLeft.x(), bottomRight.x(), area.left(), area.right(), x0, x1)
        || !range(topLeft.y(), bottomRight.y(), area.top(), area.bottom(), y0, y1))
        return;
    QPolygon points;
    for (int y = y0; y <= y1; y += kStep)
        for (int x = x0; x <= x1; x += kStep)
            points << QPoint(x, y);
    painter.save();
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPoints(points);
    painter.restore();
}
