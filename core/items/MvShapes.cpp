/*
 * Draws rectangles, ellipses and diagonal lines on a page, and stores and restores their members.
 * Both kinds pass one StoredMembers list to the shared item helpers, so member-wise reading, XML
 * and the binary form agree on names and order. Drawing turns Pos into a device rectangle, builds
 * the pen with ShapePen and brackets its painter changes with save and restore. The filled shapes
 * share one Draw, which sets pen and brush and then leaves the outline itself to the virtual
 * DrawShape.
 */
#include "MvShapes.h"

#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>

// The width is scaled along x alone, so a pen is equally thick in both directions even where the
// two device scales differ. A negative Thickness ends as 0, since Qt does not accept negative pen
// widths.
QPen ShapePen(const QColor& color, int thickness, int penStyle, const MvPageContext& context)
{
    // Codes outside the drawing library's range are drawn solid.
    const Qt::PenStyle style = penStyle >= Qt::NoPen && penStyle <= Qt::DashDotDotLine
                                   ? Qt::PenStyle(penStyle)
                                   : Qt::SolidLine;
    QPen pen(color);
    pen.setWidth(std::max(0, context.ToDeviceX(thickness)));
    pen.setStyle(style);
    return pen;
}

namespace {

// The device rectangle of Pos in the object's band, normalised.
QRect DeviceRect(const MvRapObject& object, const MvPageContext& context)
{
    QRect device;
    context.ModelRectToDevice(object.Pos.ToQRect(), device, object.Localization.value);
    return device;
}

// The area left, top, right - left wide, bottom - top high; an outline drawn
// around it stays within it, as fills without outline do.
QRect OutlinedArea(const QRect& device, bool withPen)
{
    // For a device rectangle with left 10 and right 110 the area is 100 wide and fills pixels 10
    // to 109. With a pen it shrinks to 99, and the outline's extra pixel brings it back to 109.
    const QRect area(device.left(), device.top(), device.right() - device.left(),
                     device.bottom() - device.top());
    // Qt outlines one pixel beyond a rectangle's right and bottom edges.
    return withPen ? area.adjusted(0, 0, -1, -1) : area;
}

// The stored members of each kind, behind the shared ones, in the stored order.
std::array<MvMemberRef, 3> StoredMembers(MvFilledShape& shape)
{
    // SetMember, Write, WriteBinary and ReadBinary share this list. Changing its order changes the
    // binary form, and data stored before no longer matches.
    return {Member("Thickness", shape.Thickness), Member("PenStyle", shape.PenStyle),
            Member("BgdColor", shape.BgdColor)};
}

std::array<MvMemberRef, 3> StoredMembers(MvLine& line)
{
    return {Member("Thickness", line.Thickness), Member("PenStyle", line.PenStyle),
            Member("LinePos", line.LinePos)};
}

}  // namespace

// ---- MvFilledShape

MvFilledShape::MvFilledShape() : Thickness(1), PenStyle(1), BgdColor(QColor(255, 255, 255), false)
{
}

MvFilledShape::MvFilledShape(const MvFilledShape& other) = default;
MvFilledShape& MvFilledShape::operator=(const MvFilledShape& other) = default;
MvFilledShape::~MvFilledShape() = default;

bool MvFilledShape::SetMember(MvObject* member, MvReportAccess*, bool*)
{
    return SetItemMember(member, StoredMembers(*this));
}

bool MvFilledShape::Write(MvObjectStream& stream)
{
    return WriteItem(stream, TypeName(), StoredMembers(*this));
}

bool MvFilledShape::WriteBinary(MvObjectStream& stream)
{
    return WriteItemBinary(stream, StoredMembers(*this));
}

bool MvFilledShape::ReadBinary(MvObjectStream& stream)
{
    // A failed read returns before ResolveRef, so a half-read shape is not bound.
    if (!ReadItemBinary(stream, StoredMembers(*this)))
        return false;
    // Bound as a whole, the object ends with every value of the received one.
    ResolveRef(stream);
    return true;
}

void MvFilledShape::Assign(const MvObject& other)
{
    // The check is what makes the static_cast valid. Another kind of object hands over just what
    // MvRapObject::Assign takes from it.
    if (IsSameClass(*this, other))
        *this = static_cast<const MvFilledShape&>(other);
    else
        MvRapObject::Assign(other);
}

void MvFilledShape::Draw(QPainter* painter, MvQtRapObjects*, MvPageContext* context)
{
    if (painter && context) {
        const QRect device = DeviceRect(*this, *context);
        painter->save();
        // A transparent Color means no outline; the fill is decided separately by BgdColor.
        const bool withPen = !Color.IsTransparent.value;
        if (withPen)
            painter->setPen(ShapePen(Color.Color.ToQColor(), Thickness.value, PenStyle.value,
                                     *context));
        else
            painter->setPen(Qt::NoPen);
        if (BgdColor.IsTransparent.value)
            painter->setBrush(Qt::NoBrush);
        else
            painter->setBrush(QBrush(BgdColor.Color.ToQColor(), Qt::SolidPattern));
        // The area shrinks just when an outline really appears. A PenStyle outside the known range
        // still counts, because ShapePen draws it solid.
        DrawShape(painter, OutlinedArea(device, withPen && PenStyle.value != Qt::NoPen));
        painter->restore();
    }
    // A shape is not split across pages: one call finishes it, even one without painter or
    // context.
    PrintState = PrintStateFinished;
}

void MvFilledShape::SetBgdColor(const MvColor& color) { BgdColor = color; }
void MvFilledShape::GetBgdColor(MvColor& color) const { color = BgdColor; }
void MvFilledShape::SetThickness(int thickness) { Thickness.value = thickness; }
void MvFilledShape::SetPenStyle(int style) { PenStyle.value = style; }

void MvFillRect::DrawShape(QPainter* painter, const QRect& device) { painter->drawRect(device); }

void MvFillCircle::DrawShape(QPainter* painter, const QRect& device)
{
    painter->drawEllipse(device);
}

// ---- MvLine

MvLine::MvLine() : Thickness(1), PenStyle(1), LinePos(LineTopLeftToBottomRight) {}
MvLine::MvLine(const MvLine& other) = default;
MvLine& MvLine::operator=(const MvLine& other) = default;
MvLine::~MvLine() = default;

bool MvLine::SetMember(MvObject* member, MvReportAccess*, bool*)
{
    return SetItemMember(member, StoredMembers(*this));
}

bool MvLine::Write(MvObjectStream& stream)
{
    return WriteItem(stream, "MvLine", StoredMembers(*this));
}

bool MvLine::WriteBinary(MvObjectStream& stream)
{
    return WriteItemBinary(stream, StoredMembers(*this));
}

bool MvLine::ReadBinary(MvObjectStream& stream)
{
    if (!ReadItemBinary(stream, StoredMembers(*this)))
        return false;
    ResolveRef(stream);
    return true;
}

void MvLine::Assign(const MvObject& other)
{
    if (IsSameClass(*this, other))
        *this = static_cast<const MvLine&>(other);
    else
        MvRapObject::Assign(other);
}

void MvLine::Draw(QPainter* painter, MvQtRapObjects*, MvPageContext* context)
{
    // Set ahead of the early returns, so that a line which cannot be drawn still counts as
    // finished.
    PrintState = PrintStateFinished;
    if (!painter || !context)
        return;
    const QRect d = DeviceRect(*this, *context);
    QPoint from, to;
    // Codes 0 and 2 cover the same diagonal, as do 1 and 3; the direction matters for where a dash
    // pattern starts. An unknown code returns before painter->save(), so saves and restores stay
    // paired.
    switch (LinePos.value) {
    case LineTopLeftToBottomRight: from = d.topLeft(); to = d.bottomRight(); break;
    case LineTopRightToBottomLeft: from = d.topRight(); to = d.bottomLeft(); break;
    case LineBottomRightToTopLeft: from = d.bottomRight(); to = d.topLeft(); break;
    case LineBottomLeftToTopRight: from = d.bottomLeft(); to = d.topRight(); break;
    default: return;
    }
    painter->save();
    // A line is always drawn in its colour; transparency applies to fills only.
    painter->setPen(ShapePen(Color.Color.ToQColor(), Thickness.value, PenStyle.value, *context));
    painter->drawLine(from, to);
    painter->restore();
}

void MvLine::SetThickness(int thickness) { Thickness.value = thickness; }
void MvLine::SetPenStyle(int style) { PenStyle.value = style; }
