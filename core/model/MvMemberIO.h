#pragma once

#include "MvObject.h"
#include "MvObjectStream.h"

#include <QLatin1String>

// Small shared pieces of the member-wise object forms of the attribute classes.

// Writes one member element holding the member's own element.
inline void WriteMemberXML(MvObjectStream& stream, const char* name, MvObject& member)
{
    stream << MvXMLStart(QLatin1String(name)) << &member << MvXMLEnd();
}

// Writes a class element: the type name, the base part, then the members that
// writeMembers puts out. A reference test that meets the searched id stops at
// the base part and reports false.
template <typename WriteMembers>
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
