/*
 * Pairs a type code and a name with the object that carries the resource, which is either borrowed
 * or owned. Binary writing and reading follow one order: root part, type, name, a presence byte,
 * then the resource body. On reading, the type code decides which class is created to take the
 * body, so type and name have to be known first. m_Object and m_Owns describe one state together
 * and have to be changed together.
 */
#include "MvNamedObject.h"

#include "MvObjectStream.h"
#include "MvTypeRegistry.h"

MvNamedObject::MvNamedObject() : NamedObjName(QStringLiteral("")) {}

MvNamedObject::MvNamedObject(const QString& name, int type)
    : NamedObjType(type), NamedObjName(name), m_Owns(false)
{
}

// An object that is null or yields no resource name leaves the entry without an object. m_Owns
// then keeps its default of true, which does no harm because deleting null does nothing.
MvNamedObject::MvNamedObject(MvObject* object) : NamedObjName(QStringLiteral(""))
{
    QString name;
    if (!object || !object->HasResource() || !object->GetResourceName(name))
        return;
    NamedObjType.value = object->GetType();
    NamedObjName.value = name;
    m_Object = object;
    m_Owns = false;
}

MvNamedObject::MvNamedObject(const MvNamedObject& other) : MvObject(other), m_Owns(false)
{
    CopyFrom(other);
}

MvNamedObject& MvNamedObject::operator=(const MvNamedObject& other)
{
    if (&other != this) {
        MvObject::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

MvNamedObject::~MvNamedObject() { DeleteOwnedObject(); }

void MvNamedObject::Assign(const MvObject& other)
{
    if (auto* named = ExactCast<MvNamedObject>(&other))
        *this = *named;
    else
        MvObject::Assign(other);
}

// An owned object is cloned, while a borrowed one is shared by pointer and so has to outlive every
// copy of the entry.
void MvNamedObject::CopyFrom(const MvNamedObject& other)
{
    NamedObjType = other.NamedObjType;
    NamedObjName = other.NamedObjName;
    // Clone before letting go of the old object: it may be the one cloned.
    MvObject* object = other.m_Owns && other.m_Object ? other.m_Object->Clone() : other.m_Object;
    DeleteOwnedObject();
    m_Object = object;
    m_Owns = other.m_Owns;
}

void MvNamedObject::DeleteOwnedObject()
{
    if (m_Owns)
        delete m_Object;
    // m_Owns keeps its value here, so code that installs another object sets it again.
    m_Object = nullptr;
}

bool MvNamedObject::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    if (!member)
        return false;
    // Set even for members that are rejected below, since values are copied out and the member
    // itself is not kept.
    if (deleteMember)
        *deleteMember = true;
    const QString& name = member->GetName();
    if (name == QLatin1String("NamedObjType")) {
        const auto* type = ExactCast<MvInt>(member);
        if (!type)
            return false;
        NamedObjType = *type;
        return true;
    }
    if (name == QLatin1String("NamedObjName")) {
        const auto* text = ExactCast<MvString>(member);
        if (!text)
            return false;
        NamedObjName = *text;
        DeleteOwnedObject();
        // The type member has to arrive before the name, because the object is created here from
        // the NamedObjType held at this moment.
        MvObject* object = CreateObject(NamedObjType.value);
        if (!object)
            return false;
        m_Object = object;
        m_Owns = true;
        object->SetResourceName(NamedObjName.value);
        return object->LoadResource(report);
    }
    return false;
}

bool MvNamedObject::Write(MvObjectStream& stream)
{
    // Named resources are stored only in the binary form.
    return stream.IsBinary() ? WriteBinary(stream) : MvObject::Write(stream);
}

bool MvNamedObject::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    // A copy is changed, so the entry in memory keeps its own type code.
    MvInt storedType(NamedObjType);
    // A repeating container's body has the form of a byte array and is
    // stored and read back as one.
    if (storedType.value == TypeCodeComplex)
        storedType.value = TypeCodeByteArray;
    storedType.Write(stream);
    NamedObjName.Write(stream);
    stream << uint8_t(m_Object ? 1 : 0);
    if (m_Object && !m_Object->WriteResource(stream))
        return false;
    return stream.Ok();
}

bool MvNamedObject::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    if (!NamedObjType.ReadBinary(stream) || !NamedObjName.ReadBinary(stream))
        return false;
    ResolveRef(stream);
    uint8_t hasBody = 0;
    stream >> hasBody;
    if (!stream.Ok())
        return false;
    // Type and name without a body are a valid entry.
    if (hasBody == 0)
        return true;
    DeleteOwnedObject();
    MvObject* object = nullptr;
    // WriteBinary stores such a body under the byte array code, but this code is accepted in a
    // file too and read in the same form.
    if (NamedObjType.value == TypeCodeComplex) {
        auto* bytes = new MvByteArray;
        bytes->isResource = true;
        object = bytes;
    } else {
        object = CreateObject(NamedObjType.value);
    }
    // Without a class for the type the body cannot be skipped.
    if (!object)
        return false;
    // The entry takes ownership before the body is read, so the object of a failed read is still
    // deleted with it.
    m_Object = object;
    m_Owns = true;
    object->SetResourceName(NamedObjName.value);
    return object->ReadResource(stream) && stream.Ok();
}
