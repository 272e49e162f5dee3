/*
 * Stores, restores and compares one parameter of a report. Its fields are plain values, so the XML
 * form wraps each in a temporary value object and SetMember unwraps them again, while the binary
 * form streams them directly. Equality and order both follow one process-wide flag, which switches
 * the key between name and id.
 */
#include "MvRaportParameter.h"

#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvValues.h"

// One flag for the process, not one per report: the stored order of a
// report's parameters follows the key of the last parameter look-up made
// anywhere (by name or by id), and the files written so far hold that order.
bool g_CompareParametersByName = true;

// The base part is built fresh rather than copied, so what MvObject holds does not pass to the
// copy. A new field must be added here and in the assignment by hand.
MvRaportParameter::MvRaportParameter(const MvRaportParameter& other)
    : MvObject(),
      Name(other.Name),
      Id(other.Id),
      Type(other.Type),
      Mandatory(other.Mandatory),
      IsIn(other.IsIn),
      Description(other.Description)
{
}

MvRaportParameter& MvRaportParameter::operator=(const MvRaportParameter& other)
{
    Name = other.Name;
    Id = other.Id;
    Type = other.Type;
    Mandatory = other.Mandatory;
    IsIn = other.IsIn;
    Description = other.Description;
    return *this;
}

MvRaportParameter::~MvRaportParameter() = default;

bool MvRaportParameter::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    // The base class sees the member first, and its refusal ends the call before any field
    // changes.
    if (!member || !MvObject::SetMember(member, report, deleteMember))
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("Name") || name == QLatin1String("Type")
        || name == QLatin1String("Description")) {
        const MvString* text = ExactCast<MvString>(member);
        if (!text)
            return false;
        (name == QLatin1String("Name") ? Name
         : name == QLatin1String("Type") ? Type
                                         : Description) = text->value;
        return true;
    }
    if (name == QLatin1String("Id")) {
        const MvInt* id = ExactCast<MvInt>(member);
        if (!id)
            return false;
        Id = id->value;
        return true;
    }
    if (name == QLatin1String("Mandatory") || name == QLatin1String("IsIn")) {
        const MvBool* flag = ExactCast<MvBool>(member);
        if (!flag)
            return false;
        (name == QLatin1String("Mandatory") ? Mandatory : IsIn) = flag->value;
        return true;
    }
    return false;
}

bool MvRaportParameter::Write(MvObjectStream& stream)
{
    return stream.IsBinary() ? WriteBinary(stream) : WriteXMLForm(stream);
}

bool MvRaportParameter::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    // ReadBinary must take the fields in exactly this order. The flags are written as one byte
    // each, 0 or 1.
    stream << Name << int32_t(Id) << Type << uint8_t(Mandatory ? 1 : 0) << uint8_t(IsIn ? 1 : 0)
           << Description;
    return stream.Ok();
}

bool MvRaportParameter::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    // Values go into locals first, so input that ends early leaves the parameter's own fields as
    // they were.
    QString name, type, description;
    int32_t id = 0;
    bool mandatory = false, isIn = false;
    stream >> name >> id >> type >> mandatory >> isIn >> description;
    if (!stream.Ok())
        return false;
    Name = name;
    Id = id;
    Type = type;
    Mandatory = mandatory;
    IsIn = isIn;
    Description = description;
    ResolveRef(stream);
    return true;
}

bool MvRaportParameter::WriteXMLForm(MvObjectStream& stream)
{
    return WriteClassXML(stream, "MvReportParameter", *this, [&] {
        WriteTemporaryMemberXML(stream, "Name", MvString(Name));
        WriteTemporaryMemberXML(stream, "Id", MvInt(Id));
        WriteTemporaryMemberXML(stream, "Type", MvString(Type));
        WriteTemporaryMemberXML(stream, "Mandatory", MvBool(Mandatory));
        WriteTemporaryMemberXML(stream, "IsIn", MvBool(IsIn));
        WriteTemporaryMemberXML(stream, "Description", MvString(Description));
    });
}

// With ("a", 2) and ("b", 1), the first sorts ahead by name but behind by id. The flag must
// therefore not change during a sort, and a list sorted under one key cannot be searched as
// ordered under the other.
bool MvRaportParameter::operator==(const MvRaportParameter& other) const
{
    return g_CompareParametersByName ? Name == other.Name : Id == other.Id;
}

bool MvRaportParameter::operator<(const MvRaportParameter& other) const
{
    return g_CompareParametersByName ? Name < other.Name : Id < other.Id;
}
