#pragma once

#include "MvObject.h"
#include "MvObjectStream.h"

#include <QLatin1String>

#include <concepts>
#include <span>

// Small shared pieces of the member-wise object forms of the attribute classes.

// Writes one member element holding the member's own element.
inline void WriteMemberXML(MvObjectStream& stream, const char* name, MvObject& member)
{
    stream << MvXMLStart(QLatin1String(name)) << &member << MvXMLEnd();
}

// Writes a member element holding a value made for this write only; a
// listing does not record it among the objects it names.
inline void WriteTemporaryMemberXML(MvObjectStream& stream, const char* name, MvObject&& value)
{
    stream.BeginTemporary();
    WriteMemberXML(stream, name, value);
    stream.EndTemporary();
}

// Writes a class element: the type name, the base part, then the members that
// writeMembers puts out. A reference test that meets the searched id stops at
// the base part and reports false.
template <typename WriteMembers>
    requires std::invocable<WriteMembers&>
bool WriteClassXML(MvObjectStream& stream, const char* typeName, MvObject& object,
                   WriteMembers writeMembers)
{
    stream << MvXMLStart(QLatin1String(typeName));
    const bool ok = object.WriteXML(stream);
    if (ok)
        writeMembers();
    stream << MvXMLEnd();
    return ok;
}

// Copies a received member into target when it is exactly of the target's class.
template <typename T>
bool CopyExactMember(T& target, MvObject* member)
{
    const T* value = ExactCast<T>(member);
    if (!value)
        return false;
    target = *value;
    return true;
}

// One stored member of a class: its element name, the member, and how a
// received member is taken into it. A class lists its members once, in the
// stored order, and every form walks that list.
struct MvMemberRef
{
    const char* name;
    MvObject* member;
    bool (*take)(MvObject& target, MvObject* received);
};
using MvMembers = std::span<const MvMemberRef>;

// A member that takes received members of exactly its class, copied whole.
template <typename T>
MvMemberRef Member(const char* name, T& member)
{
    return {name, &member, [](MvObject& target, MvObject* received) {
                return CopyExactMember(static_cast<T&>(target), received);
            }};
}

// A member that takes only the value of a received member of exactly its
// class; its own name and Ref stay.
template <typename T>
MvMemberRef MemberValue(const char* name, T& member)
{
    return {name, &member, [](MvObject& target, MvObject* received) {
                const T* value = ExactCast<T>(received);
                if (!value)
                    return false;
                static_cast<T&>(target).value = value->value;
                return true;
            }};
}

// One member element per member, in order.
inline void WriteMembersXML(MvObjectStream& stream, MvMembers members)
{
    for (const MvMemberRef& m : members)
        WriteMemberXML(stream, m.name, *m.member);
}

// A class element of the root's base part followed by the members.
inline bool WriteClassXML(MvObjectStream& stream, const char* typeName, MvObject& object,
                          MvMembers members)
{
    return WriteClassXML(stream, typeName, object, [&] { WriteMembersXML(stream, members); });
}

inline bool WriteMembersBinary(MvObjectStream& stream, MvMembers members)
{
    for (const MvMemberRef& m : members)
        m.member->Write(stream);
    return stream.Ok();
}

// Reads the members in order. The first that fails ends the read: the stream
// is past its end then and nothing behind it can be read.
inline bool ReadMembersBinary(MvObjectStream& stream, MvMembers members)
{
    for (const MvMemberRef& m : members)
        if (!m.member->ReadBinary(stream))
            return false;
    return stream.Ok();
}

// Takes a received member into the member of its name; false for an unknown
// name or a member of another class.
inline bool TakeMember(MvMembers members, MvObject* received)
{
    if (!received)
        return false;
    const QString& name = received->GetName();
    for (const MvMemberRef& m : members)
        if (name == QLatin1String(m.name))
            return m.take(*m.member, received);
    return false;
}

// The forms of a class whose stored members follow the root's base part.

inline bool WriteObject(MvObject& object, MvObjectStream& stream, const char* typeName,
                        MvMembers members)
{
    return stream.IsBinary() ? object.WriteBinary(stream)
                             : WriteClassXML(stream, typeName, object, members);
}

inline bool WriteObjectBinary(MvObject& object, MvObjectStream& stream, MvMembers members)
{
    object.MvObject::WriteBinary(stream);
    return WriteMembersBinary(stream, members);
}

// Reads the base part and the members, then binds the object as a whole.
inline bool ReadObjectBinary(MvObject& object, MvObjectStream& stream, MvMembers members)
{
    if (!object.MvObject::ReadBinary(stream) || !ReadMembersBinary(stream, members))
        return false;
    object.ResolveRef(stream);
    return true;
}

inline bool SetObjectMember(MvObject& object, MvObject* member, MvReportAccess* report,
                            bool* deleteMember, MvMembers members)
{
    if (!object.MvObject::SetMember(member, report, deleteMember) || !member)
        return false;
    return TakeMember(members, member);
}
