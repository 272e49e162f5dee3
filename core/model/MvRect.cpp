#include "MvRect.h"

#include "MvMemberIO.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

// The page-object reader needs the rectangle a file stores for an object as
// well as the one binding made of it: it keeps the stored one as Pos and notes
// the received changes for the layout pass. The rectangle's read is a slot of
// its own that gives back only a result, so the stored edges wait here until
// the page object takes them, right after the read.
QRect g_LastStoredRect;

namespace {

// The stored members, in the stored order.
std::array<MvMemberRef, 4> StoredMembers(MvRect& rect)
{
    return {Member("l", rect.l), Member("r", rect.r), Member("t", rect.t), Member("b", rect.b)};
}

}  // namespace

MvRect::MvRect() = default;
MvRect::MvRect(const MvRect& other) = default;
MvRect& MvRect::operator=(const MvRect& other) = default;
MvRect::~MvRect() = default;

bool MvRect::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    return SetObjectMember(*this, member, report, deleteMember, StoredMembers(*this));
}

bool MvRect::Write(MvObjectStream& stream)
{
    return WriteObject(*this, stream, "MvRect", StoredMembers(*this));
}

bool MvRect::WriteBinary(MvObjectStream& stream)
{
    return WriteObjectBinary(*this, stream, StoredMembers(*this));
}

bool MvRect::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    // Each edge may be bound on its own; remember what the file held.
    if (!l.ReadBinary(stream))
        return false;
    g_LastStoredRect.setLeft(MvInt::LastRead());
    if (!r.ReadBinary(stream))
        return false;
    g_LastStoredRect.setRight(MvInt::LastRead());
    if (!t.ReadBinary(stream))
        return false;
    g_LastStoredRect.setTop(MvInt::LastRead());
    if (!b.ReadBinary(stream))
        return false;
    g_LastStoredRect.setBottom(MvInt::LastRead());
    ResolveRef(stream);
    return true;
}

void MvRect::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvRect*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

// Edges read from a file may lie far apart: the distance is taken in 64 bits
// and kept within an int.
static int EdgeDistance(int a, int b)
{
    return int(std::min<long long>(std::llabs(static_cast<long long>(a) - b), INT_MAX));
}

int MvRect::Width() const { return EdgeDistance(r.value, l.value); }
int MvRect::Height() const { return EdgeDistance(b.value, t.value); }

void MvRect::FromQRect(const QRect& rect)
{
    l.value = rect.left();
    r.value = rect.right();
    t.value = rect.top();
    b.value = rect.bottom();
}

QRect MvRect::ToQRect() const
{
    QRect rect;
    rect.setCoords(l.value, t.value, r.value, b.value);
    return rect;
}

void MvRect::SetCoords(int left, int top, int right, int bottom)
{
    l.value = left;
    t.value = top;
    r.value = right;
    b.value = bottom;
}

bool MvRect::Contains(const MvRect& other) const
{
    // Plain edge comparisons: Qt 6's contains() normalises and refuses null rectangles.
    return other.l.value >= l.value && other.r.value <= r.value && other.t.value >= t.value
           && other.b.value <= b.value;
}

void MvRect::SetWidth(int w) { r.value = r.value < l.value ? l.value - w : l.value + w; }
void MvRect::SetHeight(int h) { b.value = b.value < t.value ? t.value - h : t.value + h; }

void MvRect::MoveX(int dx)
{
    l.value += dx;
    r.value += dx;
}

void MvRect::MoveY(int dy)
{
    t.value += dy;
    b.value += dy;
}

void MvRect::MoveBy(int dx, int dy)
{
    MoveX(dx);
    MoveY(dy);
}
