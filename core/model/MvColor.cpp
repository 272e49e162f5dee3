/*
 * Implements a plain RGB colour and a colour that pairs one with a transparency flag. Each type
 * has a single list of stored members, and setting, writing and reading all go through it, so a
 * change to a list affects all of them at once. The flagged colour holds the plain one as a nested
 * object.
 */
#include "MvColor.h"

#include "MvMemberIO.h"

#include <algorithm>
#include <array>

namespace {

// The stored members, in the stored order.
std::array<MvMemberRef, 3> StoredMembers(MvQColor& c)
{
    // The entries refer to the channels of the object passed in, so reading through the list fills
    // that object directly.
    return {Member("r", c.r), Member("g", c.g), Member("b", c.b)};
}

std::array<MvMemberRef, 2> StoredMembers(MvColor& c)
{
    // Color is an object with its own three members, while IsTransparent is a single value; their
    // order is part of the binary form.
    return {Member("Color", c.Color), Member("IsTransparent", c.IsTransparent)};
}

}  // namespace

// MvQColor

MvQColor::MvQColor() : r(255), g(255), b(255) {}

// The alpha of the QColor is dropped, and an invalid QColor gives 0, 0, 0.
MvQColor::MvQColor(const QColor& color) : r(color.red()), g(color.green()), b(color.blue()) {}

MvQColor::MvQColor(int red, int green, int blue) : r(red), g(green), b(blue) {}

MvQColor::MvQColor(const MvQColor& other) = default;
MvQColor& MvQColor::operator=(const MvQColor& other) = default;
MvQColor::~MvQColor() = default;

bool MvQColor::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    return SetObjectMember(*this, member, report, deleteMember, StoredMembers(*this));
}

bool MvQColor::Write(MvObjectStream& stream)
{
    return WriteObject(*this, stream, "MvQColor", StoredMembers(*this));
}

bool MvQColor::WriteBinary(MvObjectStream& stream)
{
    return WriteObjectBinary(*this, stream, StoredMembers(*this));
}

bool MvQColor::ReadBinary(MvObjectStream& stream)
{
    return ReadObjectBinary(*this, stream, StoredMembers(*this));
}

void MvQColor::Assign(const MvObject& other)
{
    // An MvColor is not an MvQColor, so passing one takes the base branch and leaves the channels
    // to MvObject::Assign.
    if (auto* o = dynamic_cast<const MvQColor*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

QColor MvQColor::ToQColor() const
{
    // Out-of-range channels would make an invalid QColor.
    auto channel = [](int v) { return std::clamp(v, 0, 255); };
    // Channels 300, -5 and 128 become 255, 0 and 128, while the stored values stay unchanged.
    return QColor(channel(r.value), channel(g.value), channel(b.value));
}

void MvQColor::SetRgb(int red, int green, int blue)
{
    // Only the values are replaced, without a range check; anything else the members carry is
    // kept.
    r.value = red;
    g.value = green;
    b.value = blue;
}

// MvColor

MvColor::MvColor() = default;

// Transparency comes from the flag alone: a QColor with alpha 0 and a false flag still counts as
// not transparent.
MvColor::MvColor(const QColor& color, bool transparent) : Color(color), IsTransparent(transparent) {}

MvColor::MvColor(const MvColor& other) = default;
MvColor& MvColor::operator=(const MvColor& other) = default;
MvColor::~MvColor() = default;

bool MvColor::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    return SetObjectMember(*this, member, report, deleteMember, StoredMembers(*this));
}

bool MvColor::Write(MvObjectStream& stream)
{
    return WriteObject(*this, stream, "MvColor", StoredMembers(*this));
}

bool MvColor::WriteBinary(MvObjectStream& stream)
{
    return WriteObjectBinary(*this, stream, StoredMembers(*this));
}

bool MvColor::ReadBinary(MvObjectStream& stream)
{
    return ReadObjectBinary(*this, stream, StoredMembers(*this));
}

void MvColor::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvColor*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}
