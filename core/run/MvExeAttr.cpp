/*
 * Stores a set of typed settings and a list of parameters, and moves both to and from an object
 * stream. Writing takes a binary path, where position identifies each value, or an XML path, where
 * element names do; SetMember accepts those same names and copies the values back in. The
 * parameter look-ups walk the list from the front and also set a shared comparison flag, which
 * decides the order in which the next binary write sorts and stores the parameters.
 */
#include "MvExeAttr.h"

#include "MvObjectStream.h"

#include <QFile>
#include <QTextStream>

#include <utility>

namespace {

// The smallest stored parameter: base part, three null texts, an id and two flags.
constexpr qint64 kMinParameterBytes = 1 + 4 + 4 + 4 + 1 + 1 + 4;

}  // namespace

// Script, ScrInSub, DataInSub and IsExecuted are not set here, so they start with their own
// defaults; the parameter list starts empty.
MvExeAttr::MvExeAttr()
    : ExeSrcFile(QStringLiteral("perl.exe")),
      ScrExt(QStringLiteral("pl")),
      ScriptBefore(QStringLiteral("")),
      FromFile(TransferModeNothing),
      DataFile(QStringLiteral("")),
      ReportName(QStringLiteral("")),
      ReportDesc(QStringLiteral("")),
      NumCopies(1),
      InitialEditorSize(1)
{
}

// The base is default-constructed rather than copied, so the new object takes over only what
// CopyMembers lists.
MvExeAttr::MvExeAttr(const MvExeAttr& other) : MvObject()
{
    CopyMembers(other);
}

MvExeAttr& MvExeAttr::operator=(const MvExeAttr& other)
{
    // Without this test a self-assignment would lose the parameters, because CopyMembers clears
    // the list before it reads the other one.
    if (&other != this)
        CopyMembers(other);
    return *this;
}

MvExeAttr::~MvExeAttr() = default;

// A field added to the class must be added here too, as both copying and assignment rely on this
// list. Clearing the parameters invalidates pointers that ParameterById gave out earlier.
void MvExeAttr::CopyMembers(const MvExeAttr& other)
{
    ExeSrcFile = other.ExeSrcFile;
    ScrExt = other.ScrExt;
    ScriptBefore = other.ScriptBefore;
    Script = other.Script;
    ScrInSub = other.ScrInSub;
    DataInSub = other.DataInSub;
    IsExecuted = other.IsExecuted;
    FromFile = other.FromFile;
    DataFile = other.DataFile;
    ReportName = other.ReportName;
    ReportDesc = other.ReportDesc;
    NumCopies = other.NumCopies;
    InitialEditorSize = other.InitialEditorSize;
    m_Parameters.clear();
    for (const MvRaportParameter& parameter : other.m_Parameters)
        m_Parameters.push_back(parameter);
}

// Takes over one named member, after the base class has accepted it. The value is copied, so no
// pointer to the member is kept here. An unknown name or a member of another type than the name
// calls for gives false and leaves the fields of this class unchanged.
bool MvExeAttr::SetMember(MvObject* member, MvRaport* report, bool* deleteMember)
{
    if (!member || !MvObject::SetMember(member, report, deleteMember))
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("Parameter")) {
        const auto* parameter = ExactCast<MvRaportParameter>(member);
        if (!parameter)
            return false;
        // Each call appends, so repeated parameters add up in order of arrival, whereas a repeated
        // setting overwrites the earlier value.
        m_Parameters.push_back(*parameter);
        return true;
    }
    const std::pair<const char*, MvInt*> ints[] = {
        {"FromFile", &FromFile}, {"NumCopies", &NumCopies}, {"InitialEditorSize", &InitialEditorSize}};
    for (const auto& [memberName, target] : ints) {
        if (name == QLatin1String(memberName)) {
            const auto* value = ExactCast<MvInt>(member);
            if (!value)
                return false;
            // Only the value is taken over; whatever else the target object holds, such as its
            // name, stays as it was.
            target->value = value->value;
            return true;
        }
    }
    const std::pair<const char*, MvBool*> bools[] = {
        {"Script", &Script}, {"ScrInSub", &ScrInSub}, {"DataInSub", &DataInSub}, {"IsExecuted", &IsExecuted}};
    for (const auto& [memberName, target] : bools) {
        if (name == QLatin1String(memberName)) {
            const auto* value = ExactCast<MvBool>(member);
            if (!value)
                return false;
            target->value = value->value;
            return true;
        }
    }
    const std::pair<const char*, MvString*> strings[] = {
        {"DataFile", &DataFile},     {"ReportName", &ReportName}, {"ReportDesc", &ReportDesc},
        {"ExeSrcFile", &ExeSrcFile}, {"ScrExt", &ScrExt},         {"ScriptBefore", &ScriptBefore}};
    for (const auto& [memberName, target] : strings) {
        if (name == QLatin1String(memberName)) {
            const auto* value = ExactCast<MvString>(member);
            if (!value)
                return false;
            target->value = value->value;
            return true;
        }
    }
    return false;
}

bool MvExeAttr::Write(MvObjectStream& stream)
{
    return stream.IsBinary() ? WriteBinary(stream) : WriteXMLForm(stream);
}

// Sorting changes the object itself: the parameters stay in the stored order afterwards.
// std::list::sort relinks nodes without moving them, so pointers from ParameterById remain valid.
bool MvExeAttr::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    // The stored order follows the comparison key of the last look-up;
    // std::list::sort is a stable merge sort.
    m_Parameters.sort();
    // The count goes ahead of the parameters because ReadBinary needs it to know how many to read.
    stream << int32_t(m_Parameters.size());
    for (MvRaportParameter& parameter : m_Parameters)
        parameter.Write(stream);
    // This order is the file format. ReadBinary has the same array, and the two must change
    // together, or values would land in the wrong fields.
    MvObject* members[] = {&FromFile,   &Script,     &DataFile,   &ReportName,   &ReportDesc,
                           &NumCopies,  &InitialEditorSize, &ExeSrcFile, &ScrExt, &ScriptBefore,
                           &ScrInSub,   &DataInSub,  &IsExecuted};
    for (MvObject* member : members)
        member->Write(stream);
    return stream.Ok();
}

bool MvExeAttr::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    // The product is taken in 64 bits: the largest count, 2147483647, times 19 bytes is
    // 40802189293, far beyond an int32_t. A count of 3 needs at least 57 bytes left in the stream.
    int32_t count = 0;
    stream >> count;
    // A count that the data left cannot hold is a corrupt file.
    if (!stream.Ok() || count < 0 || !stream.CanRead(qint64(count) * kMinParameterBytes))
        return false;
    // Gathered in a local list, so that a parameter that fails to read leaves the present list
    // untouched.
    std::list<MvRaportParameter> parameters;
    for (int32_t i = 0; i < count; ++i) {
        MvRaportParameter parameter;
        if (!parameter.ReadBinary(stream))
            return false;
        parameters.push_back(parameter);
    }
    // From here on the old parameters are gone, even if one of the settings below fails to read;
    // pointers into the old list end with this call.
    m_Parameters.swap(parameters);
    MvObject* members[] = {&FromFile,   &Script,     &DataFile,   &ReportName,   &ReportDesc,
                           &NumCopies,  &InitialEditorSize, &ExeSrcFile, &ScrExt, &ScriptBefore,
                           &ScrInSub,   &DataInSub,  &IsExecuted};
    for (MvObject* member : members)
        member->ReadBinary(stream);
    // The results of the single reads are not looked at; the stream's state answers for them all.
    return stream.Ok();
}

bool MvExeAttr::WriteXMLForm(MvObjectStream& stream)
{
    stream << MvXMLStart(QStringLiteral("MvExeAttr"));
    if (!WriteXML(stream)) {
        // The element opened above is closed on this path too, which keeps the nesting balanced.
        stream << MvXMLEnd();
        return false;
    }
    // Parameters go out in their present list order, without the sort of the binary path, each in
    // an element of its own.
    for (MvRaportParameter& parameter : m_Parameters)
        stream << MvXMLStart(QStringLiteral("Parameter")) << &parameter << MvXMLEnd();
    // These names must match the ones SetMember compares with, letter for letter.
    const std::pair<const char*, MvObject*> members[] = {
        {"FromFile", &FromFile},     {"Script", &Script},
        {"DataFile", &DataFile},     {"ReportName", &ReportName},
        {"ReportDesc", &ReportDesc}, {"NumCopies", &NumCopies},
        {"InitialEditorSize", &InitialEditorSize}, {"ExeSrcFile", &ExeSrcFile},
        {"ScrExt", &ScrExt},         {"ScriptBefore", &ScriptBefore},
        {"ScrInSub", &ScrInSub},     {"DataInSub", &DataInSub},
        {"IsExecuted", &IsExecuted}};
    for (const auto& [name, member] : members)
        stream << MvXMLStart(QLatin1String(name)) << member << MvXMLEnd();
    stream << MvXMLEnd();
    return true;
}

// Gives the id of the first parameter with this name; id is left alone when there is none. With
// duplicate names the list order decides, and a binary write can change that order.
bool MvExeAttr::ParameterIdByName(const QString& name, int& id)
{
    if (m_Parameters.empty())
        return false;
    // The search below does not use the flag. It takes effect at the next WriteBinary, even when
    // the name is not found; an empty list returns before reaching it.
    g_CompareParametersByName = true;
    for (const MvRaportParameter& parameter : m_Parameters) {
        if (parameter.Name == name) {
            id = parameter.Id;
            return true;
        }
    }
    return false;
}

// Hands out a pointer to the list's own element, so changes made through it change this object. It
// must not be used after an assignment to this object or a successful ReadBinary. On a miss found
// keeps its former value.
bool MvExeAttr::ParameterById(int id, MvRaportParameter*& found)
{
    if (m_Parameters.empty())
        return false;
    g_CompareParametersByName = false;
    for (MvRaportParameter& parameter : m_Parameters) {
        if (parameter.Id == id) {
            found = &parameter;
            return true;
        }
    }
    return false;
}

// An unknown id gives an empty text, which a caller cannot tell from a parameter whose name is
// empty. The look-up also switches the next binary write to ordering by id, as do the two methods
// below.
QString MvExeAttr::ParameterName(int id)
{
    MvRaportParameter* parameter = nullptr;
    return ParameterById(id, parameter) ? parameter->Name : QStringLiteral("");
}

QString MvExeAttr::ParameterType(int id)
{
    MvRaportParameter* parameter = nullptr;
    return ParameterById(id, parameter) ? parameter->Type : QStringLiteral("");
}

QString MvExeAttr::ParameterDescription(int id)
{
    MvRaportParameter* parameter = nullptr;
    return ParameterById(id, parameter) ? parameter->Description : QStringLiteral("");
}

// Replaces what the file held before. It is opened without text mode, so line ends are written as
// they stand in the text.
bool MvExeAttr::WriteTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << text;
    // The text stream has a buffer of its own, which is emptied into the file before the file is
    // closed.
    out.flush();
    file.close();
    return true;
}
