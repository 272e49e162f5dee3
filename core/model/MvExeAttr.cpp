#include "MvExeAttr.h"

#include "MvFileContents.h"
#include "MvHelpers.h"
#include "MvMemberIO.h"
#include "MvObjectStream.h"

#include <QFileInfo>

#include <array>

namespace {

// The smallest stored parameter: base part, three null texts, an id and two flags.
constexpr qint64 kMinParameterBytes = 1 + 4 + 4 + 4 + 1 + 1 + 4;

// The stored members behind the parameters, in the stored order. A received
// member gives only its value.
std::array<MvMemberRef, 13> StoredMembers(MvExeAttr& a)
{
    return {MemberValue("FromFile", a.FromFile),
            MemberValue("Script", a.Script),
            MemberValue("DataFile", a.DataFile),
            MemberValue("ReportName", a.ReportName),
            MemberValue("ReportDesc", a.ReportDesc),
            MemberValue("NumCopies", a.NumCopies),
            MemberValue("InitialEditorSize", a.InitialEditorSize),
            MemberValue("ExeSrcFile", a.ExeSrcFile),
            MemberValue("ScrExt", a.ScrExt),
            MemberValue("ScriptBefore", a.ScriptBefore),
            MemberValue("ScrInSub", a.ScrInSub),
            MemberValue("DataInSub", a.DataInSub),
            MemberValue("IsExecuted", a.IsExecuted)};
}

}  // namespace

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

MvExeAttr::MvExeAttr(const MvExeAttr& other) : MvObject()
{
    CopyMembers(other);
}

MvExeAttr& MvExeAttr::operator=(const MvExeAttr& other)
{
    // CopyMembers clears m_Parameters before filling it, so copying an object onto itself would
    // lose the list.
    if (&other != this)
        CopyMembers(other);
    return *this;
}

MvExeAttr::~MvExeAttr() = default;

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

bool MvExeAttr::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    if (!member || !MvObject::SetMember(member, report, deleteMember))
        return false;
    const QString& name = member->GetName();
    // This name may arrive many times, once per list entry, so it is appended here and is not
    // among StoredMembers. The list gets a copy of the received object.
    if (name == QLatin1String("Parameter")) {
        const auto* parameter = ExactCast<MvRaportParameter>(member);
        if (!parameter)
            return false;
        m_Parameters.push_back(*parameter);
        return true;
    }
    return TakeMember(StoredMembers(*this), member);
}

bool MvExeAttr::Write(MvObjectStream& stream)
{
    return stream.IsBinary() ? WriteBinary(stream) : WriteXMLForm(stream);
}

bool MvExeAttr::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    // The stored order follows the comparison key of the last look-up;
    // std::list::sort is a stable merge sort.
    m_Parameters.sort();
    // The sort has reordered m_Parameters itself, not a copy. The count goes first because
    // ReadBinary needs it to know where the parameters end and the members begin.
    stream << int32_t(m_Parameters.size());
    for (MvRaportParameter& parameter : m_Parameters)
        parameter.Write(stream);
    return WriteMembersBinary(stream, StoredMembers(*this));
}

bool MvExeAttr::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    int32_t count = 0;
    // kMinParameterBytes adds up to 19, so a count of 10 needs at least 190 bytes left. The
    // product is taken in 64 bits, where even the largest count cannot overflow.
    stream >> count;
    // A count that the data left cannot hold is a corrupt file.
    if (!stream.Ok() || count < 0 || !stream.CanRead(qint64(count) * kMinParameterBytes))
        return false;
    // Filled aside and swapped in when complete, so a failure among the parameters keeps the old
    // list. The members after it are read in place.
    std::list<MvRaportParameter> parameters;
    for (int32_t i = 0; i < count; ++i) {
        MvRaportParameter parameter;
        if (!parameter.ReadBinary(stream))
            return false;
        parameters.push_back(parameter);
    }
    m_Parameters.swap(parameters);
    return ReadMembersBinary(stream, StoredMembers(*this));
}

bool MvExeAttr::WriteXMLForm(MvObjectStream& stream)
{
    // Unlike the binary form, this writes the parameters in their present order, unsorted and
    // without a count.
    return WriteClassXML(stream, "MvExeAttr", *this, [&] {
        for (MvRaportParameter& parameter : m_Parameters)
            WriteMemberXML(stream, "Parameter", parameter);
        WriteMembersXML(stream, StoredMembers(*this));
    });
}

// The match is case-sensitive, and of equal names the first in the list wins. On false id is
// untouched; with an empty list the comparison key stays as it was too.
bool MvExeAttr::ParameterIdByName(const QString& name, int& id)
{
    if (m_Parameters.empty())
        return false;
    g_CompareParametersByName = true;
    for (const MvRaportParameter& parameter : m_Parameters) {
        if (parameter.Name == name) {
            id = parameter.Id;
            return true;
        }
    }
    return false;
}

// The pointer given out leads into m_Parameters. It survives appending and sorting, since list
// nodes do not move, but not an assignment or ReadBinary that replaces the list.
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

// Goes through ParameterById, so merely asking for a name can change the order of the next binary
// write. The text returned is a copy and outlives the parameter.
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

bool MvExeAttr::WriteTextFile(const QString& path, const QString& text)
{
    return SaveFileContents(path, text.toUtf8());
}

QString MvExeAttr::ScriptFilePath(const QString& reportPath) const
{
    const QFileInfo info(reportPath);
    // baseName ends at the first dot: for /data/list.v2.rep and ScrExt pl the result is
    // /data//list.pl.
    return info.absolutePath() + QStringLiteral("//") + info.baseName() + QLatin1Char('.') + ScrExt.value;
}

bool MvExeAttr::WriteScriptFile(const QString& reportPath) const
{
    // Refused as a run refuses it.
    if (!IsPlainNamePart(ScrExt.value))
        return false;
    const QString path = ScriptFilePath(reportPath);
    // A missing script file counts as success, so false is left for a refused ending or a failed
    // write.
    if (!QFileInfo::exists(path))
        return true;
    return WriteTextFile(path, ScriptBefore.value);
}
