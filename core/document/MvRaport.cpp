/*
 * Stores and loads a report as paper, execution attributes, named resources and the object
 * container, and lays its objects out. Binary loading goes through ReadBinary, while SetMember
 * takes over members one at a time by name. Both can run the installed data exchange as soon as
 * the execution attributes are known. The exchange and the mismatch report are shared by the whole
 * process; the container may be owned or merely borrowed.
 */
#include "MvRaport.h"

#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"

#include <QFile>
#include <QPainter>

namespace {

// What the run installs for every report of the process (InstallReportRun).
MvRaport::DataExchange& InstalledExchange()
{
    // Empty until SetDataExchange fills it; RunDataExchange treats an empty one as success.
    static MvRaport::DataExchange exchange;
    return exchange;
}

MvRaport::TypeMismatchReport& InstalledMismatchReport()
{
    static MvRaport::TypeMismatchReport report;
    return report;
}

// Smallest binary form of a named resource: base part, type, name, body flag.
constexpr qint64 kMinNamedObjectBytes = 1 + 5 + 5 + 1;

}  // namespace

MvReportChannels::~MvReportChannels() = default;

MvRaport::MvRaport() = default;

// The container is borrowed: m_pOwnedObjects stays empty, so the destructor leaves the objects to
// the caller.
MvRaport::MvRaport(MvQtRapObjects* objects, const QString& reportPath, const QString& programPath)
    : m_ReportPath(reportPath), m_ProgramPath(programPath), m_pObjects(objects)
{
}

MvRaport::MvRaport(const QString& reportPath, const QString& programPath)
    : m_ReportPath(reportPath), m_ProgramPath(programPath)
{
}

// An explicitly set file name wins; otherwise the report path is converted to the file system's
// encoding.
QByteArray MvRaport::GetReportFileName() const
{
    return m_ReportFileName.isEmpty() ? QFile::encodeName(m_ReportPath) : m_ReportFileName;
}

MvRaport::~MvRaport()
{
    // Closing comes first, so that Close runs while an owned container still exists.
    CloseChannels();
    m_pOwnedObjects.reset();
}

void MvRaport::AttachObjects(std::unique_ptr<MvQtRapObjects> objects)
{
    // The first container stays. A second one passed in is destroyed on return, because the
    // parameter owns it.
    if (m_pObjects)
        return;
    m_pOwnedObjects = std::move(objects);
    m_pObjects = m_pOwnedObjects.get();
}

// Empties the container but keeps it attached; the paper, the attributes and the named resources
// stay as they are.
void MvRaport::Clear()
{
    if (m_pObjects)
        m_pObjects->Clear();
}

// Writing changes the report: resources of the objects are added to NamedObj, which is then
// sorted. Writing again adds no duplicates, because AddResourceOf looks for the name and type
// first.
bool MvRaport::Write(MvObjectStream& stream)
{
    if (m_pObjects) {
        for (const auto& object : m_pObjects->Objects())
            if (object->HasResource())
                AddResourceOf(object.get());
    }
    SortNamedObjs();
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteClassXML(stream, "MvReport", *this, [&] {
        WriteMemberXML(stream, "Paper", Paper);
        WriteMemberXML(stream, "ExeAttr", ExeAttr);
        for (MvNamedObject& named : NamedObj)
            WriteMemberXML(stream, "NamedObj", named);
        if (m_pObjects)
            WriteMemberXML(stream, "Objects", *m_pObjects);
    });
}

// The order here is the file format and must match ReadBinary: base part, paper, attributes, a
// 32-bit count, the named resources, then the container.
bool MvRaport::WriteBinary(MvObjectStream& stream)
{
    if (!MvObject::WriteBinary(stream))
        return false;
    Paper.Write(stream);
    ExeAttr.Write(stream);
    stream << int32_t(NamedObj.size());
    for (MvNamedObject& named : NamedObj)
        named.Write(stream);
    if (m_pObjects) {
        m_pObjects->Write(stream);
    } else {
        // The file always ends with a container; without one it is empty.
        MvQtRapObjects empty;
        empty.Write(stream);
    }
    return stream.Ok();
}

bool MvRaport::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream))
        return false;
    ResolveRef(stream);
    Paper.ReadBinary(stream);
    ExeAttr.ReadBinary(stream);
    if (!stream.Ok())
        return false;

    // Everything read from here on may bind to what the exchange receives.
    if (m_ExecuteOnLoad == 1 && !ExeAttr.IsExecuted.value && !RunDataExchange())
        return false;

    int32_t count = 0;
    stream >> count;
    // An entry takes at least 12 bytes, so a count of 1000 needs 12000 more bytes in the stream.
    // This rejects a damaged count before the loop starts, and the 64-bit product cannot overflow.
    if (!stream.Ok() || (count > 0 && !stream.CanRead(qint64(count) * kMinNamedObjectBytes)))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        MvNamedObject named;
        if (!named.ReadBinary(stream) || !stream.Ok())
            return false;
        // Entries read before a failure stay in the list, so a report whose loading returned false
        // may be partly filled.
        NamedObj.push_back(named);
    }

    if (!m_pObjects)
        AttachObjects(std::make_unique<MvQtRapObjects>());
    return m_pObjects->ReadBinary(stream) && stream.Ok();
}

// Returns whether the member was accepted. Paper, attributes and named resources are copied, so
// the caller still has the member to dispose of; a container is taken over, and deleteMember is
// set to false to say so.
bool MvRaport::SetMember(MvObject* member, MvReportAccess*, bool* deleteMember)
{
    if (!member)
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("Objects")) {
        auto* objects = ExactCast<MvQtRapObjects>(member);
        if (!objects)
            return false;
        // Resetting the owning pointer to the container it already holds would delete that
        // container, so this case returns early.
        if (objects == m_pObjects)
            return true;
        // Destroys a previously owned container; a borrowed one is merely no longer referred to.
        m_pOwnedObjects.reset(objects);
        m_pObjects = objects;
        if (deleteMember)
            *deleteMember = false;
        return true;
    }
    if (name == QLatin1String("Paper"))
        return CopyExactMember(Paper, member);
    if (name == QLatin1String("ExeAttr")) {
        const MvExeAttr* attributes = ExactCast<MvExeAttr>(member);
        if (!attributes)
            return false;
        ExeAttr = *attributes;
        if (m_ExecuteOnLoad == 1 && !ExeAttr.IsExecuted.value) {
            // Set before the call, so the exchange already sees the report marked as executed.
            ExeAttr.IsExecuted.value = true;
            return RunDataExchange();
        }
        return true;
    }
    if (name == QLatin1String("NamedObj")) {
        const MvNamedObject* named = ExactCast<MvNamedObject>(member);
        if (!named)
            return false;
        NamedObj.push_back(*named);
        return true;
    }
    return false;
}

bool MvRaport::LayoutOnDevice(MvObjectStream& stream, QPaintDevice* device)
{
    // A report that is neither to be executed on load nor already executed has nothing to lay out,
    // and that counts as success, even without a device.
    if (m_ExecuteOnLoad != 1 && !ExeAttr.IsExecuted.value)
        return true;
    if (!device)
        return false;
    if (MvPageContext* context = stream.GetPageContext())
        context->SetDevice(device);
    QPainter painter(device);
    const bool ok = LayoutObjects(stream, &painter);
    painter.end();
    return ok;
}

bool MvRaport::LayoutForPrint(MvObjectStream& stream, QPainter* painter)
{
    if (m_ExecuteOnLoad != 1 && !ExeAttr.IsExecuted.value)
        return true;
    return LayoutObjects(stream, painter);
}

bool MvRaport::LayoutObjects(MvObjectStream& stream, QPainter* painter)
{
    if (!m_pObjects)
        return true;
    if (ExeAttr.IsExecuted.value) {
        // A stored snapshot: its data was applied before; only measure.
        m_pObjects->MeasureObjects(painter, stream.GetPageContext());
        return true;
    }
    return m_pObjects->LayoutObjects(&stream, painter);
}

// Name and type must both match, so one name may occur once per type. The position is left
// untouched when nothing is found.
bool MvRaport::FindNamedObj(const QString& name, int type, MvNamedObjectList::iterator& position)
{
    for (auto it = NamedObj.begin(); it != NamedObj.end(); ++it) {
        if (it->NamedObjName.value == name && it->NamedObjType.value == type) {
            position = it;
            return true;
        }
    }
    return false;
}

bool MvRaport::AddResourceOf(MvObject* object)
{
    if (!object)
        return false;
    MvNamedObject named(object);
    MvNamedObjectList::iterator existing;
    // An entry already present is kept and not replaced, and the result is still true.
    if (!FindNamedObj(named.NamedObjName.value, named.NamedObjType.value, existing))
        NamedObj.push_back(named);
    return true;
}

void MvRaport::SortNamedObjs()
{
    // std::list::sort is a stable merge sort.
    NamedObj.sort([](const MvNamedObject& a, const MvNamedObject& b) {
        // The type decides only between equal names: (B,1), (A,2), (A,1) becomes (A,1), (A,2),
        // (B,1).
        if (a.NamedObjName.value != b.NamedObjName.value)
            return a.NamedObjName.value < b.NamedObjName.value;
        return a.NamedObjType.value < b.NamedObjType.value;
    });
}

bool MvRaport::RunDataExchange()
{
    const DataExchange& exchange = InstalledExchange();
    // A false result makes ReadBinary or SetMember fail, which is how an exchange stops the
    // loading.
    return exchange ? exchange(*this) : true;
}

void MvRaport::SetDataExchange(DataExchange exchange) { InstalledExchange() = std::move(exchange); }

void MvRaport::ReportTypeMismatch(MvObject* object, MvObject* item, int id)
{
    if (const TypeMismatchReport& report = InstalledMismatchReport())
        report(*this, object, item, id);
}

void MvRaport::SetTypeMismatchReport(TypeMismatchReport report)
{
    InstalledMismatchReport() = std::move(report);
}

void MvRaport::SetChannels(std::unique_ptr<MvReportChannels> channels)
{
    m_pChannels = std::move(channels);
}

// The channels stay attached after closing, so the destructor calls Close on them once more.
void MvRaport::CloseChannels()
{
    if (m_pChannels)
        m_pChannels->Close();
}

bool WriteReportFile(MvRaport& report, QIODevice* device)
{
    MvObjectStream stream(device, report.GetObjects(), &report, nullptr);
    // The header goes straight to the underlying data stream and has to precede the report's own
    // data.
    MvFileHeader header;
    header.Write(*stream.GetDataStream());
    return report.Write(stream) && stream.Ok();
}
