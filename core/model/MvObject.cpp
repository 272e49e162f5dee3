#include "MvObject.h"

#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvReceivedData.h"
#include "MvReportAccess.h"
#include "MvValues.h"

MvObject::MvObject() = default;
MvObject::~MvObject() = default;

const QString& MvObject::NoName()
{
    static const QString none;
    return none;
}

// Null and members with other names count as accepted; the one failure is a Ref that is not
// exactly an MvInt.
bool MvObject::SetMember(MvObject* member, MvReportAccess*, bool*)
{
    if (!member || member->GetName() != QLatin1String("Ref"))
        return true;
    const MvInt* ref = ExactCast<MvInt>(member);
    if (!ref)
        return false;
    m_Ref = ref->value;
    return true;
}

bool MvObject::FromString(const QString&) { return false; }

// The qualified call bypasses overrides of WriteBinary. A subclass with members of its own
// therefore has to override Write as well, or just the root part is stored.
bool MvObject::Write(MvObjectStream& stream)
{
    return stream.IsBinary() ? MvObject::WriteBinary(stream) : WriteXML(stream);
}

bool MvObject::ReadBinary(MvObjectStream& stream)
{
    uint8_t kind = 0;
    stream >> kind;
    if (!stream.Ok())
        return false;
    // Any other marker byte means no id follows, and m_Ref stays as it was.
    if (kind == 'd') {
        int32_t ref = -1;
        stream >> ref;
        if (!stream.Ok())
            return false;
        m_Ref = ref;
    }
    return true;
}

void MvObject::Clear() {}
bool MvObject::ToString(QString&) const { return false; }

void MvObject::Assign(const MvObject& other)
{
    SetName(other.GetName());
    m_Ref = other.m_Ref;
}

// With the report byte order, an id of 7 becomes 'd' 00 00 00 07, five bytes, and no id becomes
// the single byte 'e'.
bool MvObject::WriteBinary(MvObjectStream& stream)
{
    if (m_Ref == -1) {
        stream << uint8_t('e');
    } else {
        stream << uint8_t('d') << int32_t(m_Ref);
    }
    return stream.Ok();
}

bool MvObject::HasResource() const { return false; }
bool MvObject::GetResourceName(QString&) const { return false; }
bool MvObject::SetResourceName(const QString&) { return false; }
bool MvObject::WriteResource(MvObjectStream&) { return false; }
bool MvObject::ResourceReserved(int) { return false; }
bool MvObject::LoadResource(MvReportAccess*) { return false; }
bool MvObject::ReadResource(MvObjectStream&) { return false; }
int MvObject::GetType() const { return TypeCodeNone; }
MvObject* MvObject::Clone() const { return new MvObject; }
void MvObject::BindToContainer(MvQtRapObjects*, int) {}
void MvObject::MoveMoveableObjects(MvObjectStream*, QPainter*, const int[2], const int[2],
                                   const QRect&, MvRapObject*)
{
}
bool MvObject::AddObjects(MvRapObjectList&) { return false; }
bool MvObject::AddObject(std::unique_ptr<MvRapObject>&&) { return false; }

bool MvObject::WriteXML(MvObjectStream& stream)
{
    const int mode = stream.GetMode();
    // The test against -1 keeps objects without an id from matching a searched id that was left at
    // its default of -1.
    if (mode == MvObjectStream::RefTest && m_Ref != -1 && stream.GetSearchedId() == m_Ref) {
        stream.SetResult(false);
        return false;
    }
    // Cleared before the Ref element is considered below, so a removed id is no longer written.
    if (mode == MvObjectStream::RefClear && stream.GetSearchedId() == m_Ref)
        m_Ref = -1;
    if (stream.IsScanMode())
        stream.WritePointer(this);
    if (m_Ref != -1)
        WriteTemporaryMemberXML(stream, "Ref", MvInt(m_Ref));
    return true;
}

bool MvObject::ResolveRef(MvObjectStream& stream)
{
    MvReportAccess* report = stream.GetReport();
    if (!report || m_Ref == -1 || report->GetExecuteOnLoad() != 1)
        return true;
    stream.NoteBinding();
    MvReceivedData& received = report->GetReceivedData();
    // A text takes a received text without the row making objects of its
    // packed values; bound items carry no name, as an assignment leaves it.
    if (auto* text = ExactCast<MvString>(this)) {
        QString value;
        if (received.FindStringById(m_Ref, value)) {
            text->value = std::move(value);
            SetName(QString());
            return true;
        }
    }
    MvObject* item = nullptr;
    if (!received.FindById(m_Ref, &item) || !item)
        return true;
    if (!IsSameClass(*this, *item)) {
        report->ReportTypeMismatch(this, item, m_Ref);
        return false;
    }
    Assign(*item);
    return true;
}

bool IsSameClass(const MvObject& a, const MvObject& b)
{
    return typeid(a) == typeid(b);
}
