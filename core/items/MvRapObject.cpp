/*
 * Implements what page objects have in common: storing the shared members, moving and growing the
 * rectangle, and belonging to a repeating container that encloses it. A binary read leaves the
 * designed rectangle in Pos and parks the values that binding changed in PendingPos;
 * ApplyDataLayout later adds them to Pos and may ask the container to push other objects.
 * MoveMoveableObjectsInList does such a push over a list, taking each shift from MovableShift and
 * handing it to the object's own MoveBy. Moves and growth go through range-checked helpers that
 * refuse a change whole.
 */
#include "MvRapObject.h"

#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"

#include <QPainter>
#include <QPen>

#include <array>
#include <cstdint>
#include <limits>

namespace {

// The members every page object stores, in the stored order.
std::array<MvMemberRef, 11> StoredMembers(MvRapObject& o)
{
    // ReadBinary reads the members one after another in this order, so moving or inserting an
    // entry changes the binary form. Each entry refers to the member of o itself, which lets
    // ReadBinary recognise Pos by its address. PrintState, PendingPos and CanResizeWidth are
    // absent and so not stored.
    return {Member("IsVisible", o.IsVisible),
            Member("Mount", o.Mount),
            Member("Localization", o.Localization),
            Member("CanSplitPrint", o.CanSplitPrint),
            Member("Pos", o.Pos),
            Member("Color", o.Color),
            Member("CurHeight", o.CurHeight),
            Member("CanResizeHeight", o.CanResizeHeight),
            Member("CanMoveMoveableObjects", o.CanMoveMoveableObjects),
            Member("ComplexName", o.ComplexName),
            Member("ComplexParent", o.ComplexParent)};
}

bool InRange(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool ChangeEdgesWithinRange(int& left, int& top, int& right, int& bottom, int dx, int dy, int dw,
                            int dh)
{
    // Summed in 64 bits, since an int sum could overflow before it is tested. The right edge takes
    // both the move and the growth: left 10 and right 50 with dx 5 and dw 20 become 15 and 75.
    const int64_t l = int64_t(left) + dx;
    const int64_t r = int64_t(right) + dx + dw;
    const int64_t t = int64_t(top) + dy;
    const int64_t b = int64_t(bottom) + dy + dh;
    // All four edges are tested before the first is written, so a refused change leaves the
    // caller's edges as they were. A right edge of 2147483000 moved by 1000 would pass 2147483647
    // and is refused.
    if (!InRange(l) || !InRange(r) || !InRange(t) || !InRange(b))
        return false;
    left = int32_t(l);
    right = int32_t(r);
    top = int32_t(t);
    bottom = int32_t(b);
    return true;
}

bool ChangeRectWithinRange(MvRect& rect, int dx, int dy, int dw, int dh)
{
    return ChangeEdgesWithinRange(rect.l.value, rect.t.value, rect.r.value, rect.b.value, dx, dy,
                                  dw, dh);
}

MvRapObject::MvRapObject()
    : IsVisible(true), Mount(1), Localization(BandBody), CanSplitPrint(false),
      Color(QColor(0, 0, 0), false), CurHeight(0), CanResizeHeight(false),
      CanMoveMoveableObjects(false), ComplexName(QStringLiteral("")),
      ComplexParent(QStringLiteral(""))
{
}

// Member by member, as CopyFields assigns them: a default construction
// first would cost every copy of a page object twice.
MvRapObject::MvRapObject(const MvRapObject& other)
    : MvObject(other), PrintState(other.PrintState), IsVisible(other.IsVisible), Mount(other.Mount),
      Localization(other.Localization), CanSplitPrint(other.CanSplitPrint), Pos(other.Pos),
      Color(other.Color), CurHeight(other.CurHeight), CanResizeHeight(other.CanResizeHeight),
      CanMoveMoveableObjects(other.CanMoveMoveableObjects), ComplexName(other.ComplexName),
      ComplexParent(other.ComplexParent), CanResizeWidth(other.CanResizeWidth)
{
}

MvRapObject& MvRapObject::operator=(const MvRapObject& other)
{
    if (this != &other) {
        MvObject::operator=(other);
        CopyFields(other);
    }
    return *this;
}

MvRapObject::~MvRapObject() = default;

// Has to cover the same fields as the copy constructor; a field added to only one of them would
// survive Clone but not assignment, or the reverse.
void MvRapObject::CopyFields(const MvRapObject& other)
{
    // PendingPos belongs to the read of this very object and is not copied.
    IsVisible = other.IsVisible;
    Mount = other.Mount;
    Localization = other.Localization;
    CanSplitPrint = other.CanSplitPrint;
    PrintState = other.PrintState;
    Pos = other.Pos;
    Color = other.Color;
    CurHeight = other.CurHeight;
    CanResizeHeight = other.CanResizeHeight;
    CanResizeWidth = other.CanResizeWidth;
    CanMoveMoveableObjects = other.CanMoveMoveableObjects;
    ComplexName = other.ComplexName;
    ComplexParent = other.ComplexParent;
}

bool MvRapObject::Write(MvObjectStream& stream)
{
    return stream.IsBinary() ? WriteBinary(stream) : WriteXMLMembers(stream);
}

bool MvRapObject::WriteBinary(MvObjectStream& stream)
{
    if (!MvObject::WriteBinary(stream))
        return false;
    return WriteMembersBinary(stream, StoredMembers(*this));
}

bool MvRapObject::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    ResolveRef(stream);
    for (const MvMemberRef& m : StoredMembers(*this)) {
        // Binding may have moved the edges of Pos: keep the designed ones and
        // note the received ones for the layout pass.
        if (m.member->ReadBinary(stream) && m.member == &Pos)
            SetPosTrackingChanges(g_LastStoredRect);
    }
    // A cut file is a failed read, not a half-read object.
    return stream.Ok();
}

void MvRapObject::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvRapObject*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

bool MvRapObject::AddObjects(MvRapObjectList&) { return true; }

void MvRapObject::Draw(QPainter*, MvQtRapObjects*, MvPageContext*) {}

void MvRapObject::DrawFrame(QPainter* painter, MvPageContext* context)
{
    if (!painter || !context)
        return;
    QRect device;
    context->ModelRectToDevice(Pos.ToQRect(), device, Localization.value);
    painter->save();
    QPen pen(QColor(192, 192, 192));
    pen.setWidth(1);
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Qt 6 outlines one pixel beyond the rectangle; keep the outline on it.
    painter->drawRect(device.adjusted(0, 0, -1, -1));
    painter->restore();
}

void MvRapObject::PositionChanged(const QRect&, const QRect&, MvQtRapObjects* container)
{
    if (!container)
        return;
    for (MvRapObject* other : ObjectPointers(container->Objects())) {
        if (other == this)
            continue;
        // Tested anew for each object because the walk itself changes ComplexParent: once the
        // object has left its container, one later in the list may adopt it in the same walk. A
        // repeating container is not adopted itself, since its ComplexName is set.
        if (!ComplexParent.value.isEmpty()) {
            if (other->ComplexName.value == ComplexParent.value && !other->Pos.Contains(Pos))
                ComplexParent.value = QStringLiteral("");
        } else if (ComplexName.value.isEmpty()) {
            if (other->IsComplex() && other->Pos.Contains(Pos))
                ComplexParent.value = other->ComplexName.value;
        }
    }
}

void MvRapObject::RemovedFrom(MvQtRapObjects*) {}

void MvRapObject::InsertedInto(MvQtRapObjects* container)
{
    if (!container || IsComplex())
        return;
    // The last containing repeating container in list order wins.
    for (MvRapObject* other : ObjectPointers(container->Objects())) {
        if (other != this && other->IsComplex() && other->Pos.Contains(Pos))
            ComplexParent.value = other->ComplexName.value;
    }
}

bool MvRapObject::Measure(QPainter*, MvQtRapObjects*, MvPageContext*) { return true; }

void MvRapObject::ResetPrintState()
{
    PrintState = PrintStateOpen;
    CurHeight.value = 0;
}

bool MvRapObject::FitsOnPage(int deviceY, const MvPageContext& context)
{
    // Only body objects are split, and only while printing. With a body bottom at 1000 and a page
    // offset of 20, a deviceY of 1020 still fits and 1021 does not.
    if (context.GetPrinting() == 1 && Localization.value == BandBody
        && deviceY > context.GetBodyRect().bottom() + context.GetPageOffset().y()) {
        PrintState = PrintStateSplit;
        return false;
    }
    return true;
}

void MvRapObject::SetColor(const MvColor& color) { Color = color; }
void MvRapObject::SetBgdColor(const MvColor&) {}
void MvRapObject::GetBgdColor(MvColor&) const {}
void MvRapObject::SetThickness(int) {}
void MvRapObject::SetPenStyle(int) {}

bool MvRapObject::GrowHeight(int h)
{
    if (h < 1)
        return false;
    if (Pos.t.value < Pos.b.value)
        return ChangeRectWithinRange(Pos, 0, 0, 0, h);
    // Top is at or beyond bottom here, so the height grows by moving top. Passing h and -h cancels
    // out for the bottom edge: top 50, bottom 20 and h 10 give 60 and 20.
    MvRect grown = Pos;
    if (!ChangeRectWithinRange(grown, 0, h, 0, -h))
        return false;
    Pos.t.value = grown.t.value;
    return true;
}

void MvRapObject::Reserved() {}

void MvRapObject::SetPosTrackingChanges(const QRect& stored)
{
    // On entry Pos holds the received values and stored the designed ones. With a designed left of
    // 100 and a received 30, PendingPos.left becomes 30 and Pos.l goes back to 100. A received
    // value equal to the designed one counts as no change.
    const bool leftChanged = Pos.l.value != stored.left();
    const bool topChanged = Pos.t.value != stored.top();
    const bool rightChanged = Pos.r.value != stored.right();
    const bool bottomChanged = Pos.b.value != stored.bottom();
    if (!leftChanged && !topChanged && !rightChanged && !bottomChanged)
        return;
    if (leftChanged)
        PendingPos.left = Pos.l.value;
    if (topChanged)
        PendingPos.top = Pos.t.value;
    if (rightChanged)
        PendingPos.right = Pos.r.value;
    if (bottomChanged)
        PendingPos.bottom = Pos.b.value;
    Pos.l.value = stored.left();
    Pos.t.value = stored.top();
    Pos.r.value = stored.right();
    Pos.b.value = stored.bottom();
}

bool MvRapObject::ApplyDataLayout(MvObject* container, MvObjectStream* stream,
                                  QPainter* painter)
{
    if (PendingPos.IsZero())
        return true;
    // Cleared before anything is applied, so a second call does not add the same offsets again,
    // even if they are refused below. The right and bottom values act as growth on top of the
    // move: left 100 and right 200 with pending 30 and 10 become 130 and 240.
    const Pending pending = PendingPos;
    PendingPos = Pending();
    // Kept because the push has to judge the other objects against the place this one had before
    // it changed.
    const QRect old = Pos.ToQRect();
    // Received values are offsets; one that would carry an edge beyond the
    // 32-bit range is refused rather than wrapped.
    if (!ChangeRectWithinRange(Pos, pending.left, pending.top, pending.right, pending.bottom))
        return true;
    if (CanMoveMoveableObjects.value && container) {
        const int move[2] = {pending.left, pending.top};
        const int growth[2] = {pending.right, pending.bottom};
        container->MoveMoveableObjects(stream, painter, move, growth, old, this);
    }
    return true;
}

void MvRapObject::MoveBy(int dx, int dy, bool)
{
    // Hidden, fixed and already printed objects stay put; a move out of range is dropped without
    // telling the caller.
    if (IsVisible.value && Mount.value == 1 && PrintState != PrintStateFinished)
        ChangeRectWithinRange(Pos, dx, dy, 0, 0);
}

void MvRapObject::ResizeBy(int dw, int dh)
{
    // Mount is not asked, so a fixed object can still be resized. A direction whose flag is off
    // grows by 0.
    if (IsVisible.value && PrintState != PrintStateFinished)
        ChangeRectWithinRange(Pos, 0, 0, CanResizeWidth ? dw : 0, CanResizeHeight.value ? dh : 0);
}

bool MvRapObject::WriteXMLMembers(MvObjectStream& stream)
{
    if (!WriteXML(stream))
        return false;
    WriteMembersXML(stream, StoredMembers(*this));
    return true;
}

bool MvRapObject::WriteItemXML(MvObjectStream& stream, const char* typeName, MvMembers members)
{
    stream << MvXMLStart(QLatin1String(typeName));
    const bool ok = WriteXMLMembers(stream);
    if (ok)
        WriteMembersXML(stream, members);
    // The element is closed even when the shared members failed, so start and end stay paired; the
    // failure reaches the caller through ok.
    stream << MvXMLEnd();
    return ok;
}

bool MvRapObject::SetItemMember(MvObject* member, MvMembers members)
{
    if (!member)
        return false;
    SetRapMember(member);
    return TakeMember(members, member);
}

bool MvRapObject::WriteItem(MvObjectStream& stream, const char* typeName, MvMembers members)
{
    return stream.IsBinary() ? WriteBinary(stream) : WriteItemXML(stream, typeName, members);
}

bool MvRapObject::WriteItemBinary(MvObjectStream& stream, MvMembers members)
{
    // The qualified call keeps to the shared part. An unqualified one would be dispatched to the
    // kind's WriteBinary and, where that calls this method, never end.
    if (!MvRapObject::WriteBinary(stream))
        return false;
    return WriteMembersBinary(stream, members);
}

bool MvRapObject::ReadItemBinary(MvObjectStream& stream, MvMembers members)
{
    return MvRapObject::ReadBinary(stream) && ReadMembersBinary(stream, members);
}

bool MvRapObject::SetRapMember(MvObject* member)
{
    if (!member || !MvObject::SetMember(member, nullptr, nullptr))
        return false;
    // Ref is not among StoredMembers; the root has already taken it above.
    if (member->GetName() == QLatin1String("Ref"))
        return true;
    return TakeMember(StoredMembers(*this), member);
}

QPoint MovableShift(int left, int top, int right, int bottom, const int move[2],
                    const QRect& area)
{
    const int dx = move[0];
    const int dy = move[1];
    const bool besideVertically = bottom > area.top() && top < area.bottom();
    const bool besideHorizontally = right > area.left() && left < area.right();
    QPoint shift;
    // Objects are pushed only away from the area, and only when they lie beside it. For an area
    // from 0 to 100 across and a dx of 20, an object beside it at left 120 gets 20, while one at
    // left 90 overlaps it and gets 0. An object diagonally off a corner is beside it in neither
    // direction and stays.
    if (besideVertically && ((dx > 0 && left >= area.right()) || (dx < 0 && right <= area.left())))
        shift.setX(dx);
    if (besideHorizontally && ((dy > 0 && top >= area.bottom()) || (dy < 0 && bottom <= area.top())))
        shift.setY(dy);
    return shift;
}

void MvObject::MoveMoveableObjectsInList(MvRapObjectList& list, MvRapObjectList::iterator from,
                                         MvObjectStream*, QPainter*, const int move[2],
                                         const int growth[2], const QRect& area,
                                         MvRapObject* except)
{
    if (move[0] == 0 && move[1] == 0 && growth[0] == 0 && growth[1] == 0)
        return;
    for (auto it = from; it != list.end(); ++it) {
        MvRapObject* object = it->get();
        // The object that set off the push has already moved itself, so it is passed over, as are
        // empty entries and fixed objects.
        if (!object || object == except || object->Mount.value != 1)
            continue;
        const MvRect& p = object->Pos;
        const QPoint shift = MovableShift(p.l.value, p.t.value, p.r.value, p.b.value, move, area);
        object->MoveBy(shift.x(), shift.y(), false);
    }
}
