/*
 * Keeps one process-wide list of the outlines shown on widgets and paints them with an
 * exclusive-or pen. The drawing functions toggle entries in the list and request a repaint; the
 * pixels change when the widget's paintEvent calls PaintXorFeedback. An entry leaves the list when
 * the same widget, shape and rectangle are toggled again, so erasing needs exactly the rectangle
 * that was shown.
 */
#include "MvXorPreview.h"

#include "MvHelpers.h"

#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

enum class XorShape { DottedRect, Line, Ellipse };

struct XorItem
{
    // Turns null when the widget is destroyed, so stale entries can be recognised and dropped.
    QPointer<QWidget> widget;
    XorShape shape;
    QRect rect;
    bool operator==(const XorItem& o) const
    {
        return widget == o.widget && shape == o.shape && rect == o.rect;
    }
};

// What each widget shows. Exclusive-or drawing is its own inverse, so showing
// a shape that is already shown removes it.
std::vector<XorItem>& Shown()
{
    static std::vector<XorItem> items;
    return items;
}

// The last shapes of the three previews; null at first.
QRect g_LastXorRect;
QRect g_LastXorLine;
QRect g_LastXorEllipse;

QRect DirtyArea(const QRect& rect)
{
    // The outline may reach one pixel beyond either corner.
    return NormalizeRect(rect).adjusted(-2, -2, 2, 2);
}

void Toggle(QWidget* widget, XorShape shape, const QRect& rect)
{
    // Unlike isEmpty, isNull lets rectangles of negative size through, so a drag from (10,10) up
    // to (4,4) is still shown.
    if (!widget || rect.isNull())
        return;
    auto& items = Shown();
    // Widgets that are gone show nothing any more.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const XorItem& i) { return i.widget.isNull(); }),
                items.end());
    const XorItem item{widget, shape, rect};
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end())
        items.erase(it);
    else
        items.push_back(item);
    widget->update(DirtyArea(rect));
}

void PaintItem(QPainter& painter, const XorItem& item)
{
    QPen pen(QColor(192, 192, 192));
    pen.setWidth(1);
    pen.setStyle(item.shape == XorShape::DottedRect ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRect& r = item.rect;
    switch (item.shape) {
    case XorShape::DottedRect: {
        // right - left wide and bottom - top high, the outline inside that area.
        const QRect n = NormalizeRect(r);
        // Corners (10,10) and (20,16) give an area of 10 by 6 pixels, and the final -1 keeps the
        // outline within columns 10 to 19 and rows 10 to 15.
        painter.drawRect(QRect(n.left(), n.top(), n.right() - n.left(), n.bottom() - n.top())
                             .adjusted(0, 0, -1, -1));
        break;
    }
    case XorShape::Line:
        // The corners stay in their given order, since sorting them would turn a line from (0,10)
        // to (10,0) into the other diagonal.
        painter.drawLine(QPoint(r.left(), r.top()), QPoint(r.right(), r.bottom()));
        break;
    case XorShape::Ellipse: {
        const QRect n = NormalizeRect(r);
        painter.drawEllipse(n.adjusted(0, 0, -1, -1));
        break;
    }
    }
}

void Preview(QWidget* widget, XorShape shape, QRect& last, const QRect& rect)
{
    if (!widget)
        return;
    // When the shown rectangle is passed again, the two toggles cancel out and it stays visible.
    Toggle(widget, shape, last);
    Toggle(widget, shape, rect);
    last = rect;
}

}  // namespace

void DrawXorRect(QWidget* widget, const QRect& rect)
{
    Preview(widget, XorShape::DottedRect, g_LastXorRect, rect);
}

void DrawXorRects(QWidget* widget, QRect& oldRect, const QRect& newRect)
{
    if (!widget)
        return;
    Toggle(widget, XorShape::DottedRect, oldRect);
    Toggle(widget, XorShape::DottedRect, newRect);
    oldRect = newRect;
}

void DrawXorLine(QWidget* widget, const QRect& rect)
{
    Preview(widget, XorShape::Line, g_LastXorLine, rect);
}

void DrawXorEllipse(QWidget* widget, const QRect& rect)
{
    Preview(widget, XorShape::Ellipse, g_LastXorEllipse, rect);
}

void EraseXorPreviews(QWidget* widget)
{
    DrawXorRect(widget, QRect());
    DrawXorLine(widget, QRect());
    DrawXorEllipse(widget, QRect());
}

void PaintXorFeedback(QWidget* widget, QPainter& painter)
{
    if (!widget || !HasXorFeedback(widget))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Grey 192 turns a white channel of 255 into 63 and a black one into 192, so the outline shows
    // on both.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const XorItem& item : Shown())
        if (item.widget == widget)
            PaintItem(painter, item);
    painter.restore();
}

void ClearXorFeedback(QWidget* widget)
{
    auto& items = Shown();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const XorItem& i) {
                                   return i.widget.isNull() || i.widget == widget;
                               }),
                items.end());
    // A remembered rectangle that is no longer listed would be added by the next preview's first
    // toggle instead of being removed.
    g_LastXorRect = g_LastXorLine = g_LastXorEllipse = QRect();
}

bool HasXorFeedback(const QWidget* widget)
{
    const auto& items = Shown();
    return std::any_of(items.begin(), items.end(),
                       [&](const XorItem& i) { return i.widget == widget; });
}
