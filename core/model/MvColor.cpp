#include "MvColor.h"

#include "MvMemberIO.h"

#include <algorithm>

// MvQColor

MvQColor::MvQColor() : r(255), g(255), b(255) {}

MvQColor::MvQColor(const QColor& color) : r(color.red()), g(color.green()), b(color.blue()) {}

MvQColor::MvQColor(int red, int green, int blue) : r(red), g(green), b(blue) {}

MvQColor::MvQColor(const MvQColor& other) = default;
MvQColor& MvQColor::operator=(const MvQColor& other) = default;
MvQColor::~MvQColor() = default;

bool MvQColor::SetMember(MvObject* member, MvRaport* report, bool* deleteMember)
{
    if (!MvObject::SetMember(member, report, deleteMember) || !member)
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("r"))
        return CopyExactMember(r, member);
    if (name == QLatin1String("g"))
        return CopyExactMember(g, member);
    if (name == QLatin1String("b"))
        return CopyExactMember(b, member);
    return false;
}

bool MvQColor::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteClassXML(stream, "MvQColor", *this, [&] {
        WriteMemberXML(stream, "r", r);
        WriteMemberXML(stream, "g", g);
        WriteMemberXML(stream, "b", b);
    });
}

bool MvQColor::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    r.Write(stream);
    g.Write(stream);
    b.Write(stream);
    return stream.Ok();
}

bool MvQColor::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream) || !r.ReadBinary(stream) || !g.ReadBinary(stream)
        || !b.ReadBinary(stream))
        return false;
    ResolveRef(stream);
    return true;
}

void MvQColor::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvQColor*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

QColor MvQColor::ToQColor() const
{
    // Out-of-range channels would make an invalid QColor.
    auto channel = [](int v) { return std::clamp(v, 0, 255); };
    return QColor(channel(r.value), channel(g.value), channel(b.value));
}

void MvQColor::SetRgb(int red, int green, int blue)
{
    r.value = red;
    g.value = green;
    b.value = blue;
}

// MvColor

MvColor::MvColor() = default;

MvColor::MvColor(const QColor& color, bool transparent) : Color(color), IsTransparent(transparent) {}

MvColor::MvColor(const MvColor& other) = default;
MvColor& MvColor::operator=(const MvColor& other) = default;
MvColor::~MvColor() = default;

bool MvColor::SetMember(MvObject* member, MvRaport* report, bool* deleteMember)
{
    if (!MvObject::SetMember(member, report, deleteMember) || !member)
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("Color"))
        return CopyExactMember(Color, member);
    if (name == QLatin1String("IsTransparent"))
        return CopyExactMember(IsTransparent, member);
    return false;
}

bool MvColor::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteClassXML(stream, "MvColor", *this, [&] {
        WriteMemberXML(stream, "Color", Color);
        WriteMemberXML(stream, "IsTransparent", IsTransparent);
    });
}

bool MvColor::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    Color.Write(stream);
    IsTransparent.Write(stream);
    return stream.Ok();
}

bool MvColor::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream) || !Color.ReadBinary(stream)
        || !IsTransparent.ReadBinary(stream))
        return false;
    ResolveRef(stream);
    return true;
}

void MvColor::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvColor*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}
