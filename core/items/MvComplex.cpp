#include "MvComplex.h"
#include "MvComplex_p.h"

#include "MvData.h"
#include "MvExeAttr.h"
#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"
#include "MvReceivedData.h"
#include "MvReportAccess.h"
#include "MvRepetitionRecords.h"
#include "MvText.h"
#include "MvTypeRegistry.h"

#include <QBuffer>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <typeinfo>
#include <vector>

namespace {

int AddClamped(int a, int b)
{
    const int64_t sum = int64_t(a) + b;
    return int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

// Points the object stream at another data stream for as long as it lives.
class DataStreamSwap
{
public:
    DataStreamSwap(MvObjectStream& stream, QDataStream* replacement)
        : m_Stream(stream), m_Old(stream.ReplaceDataStream(replacement))
    {
    }
    ~DataStreamSwap() { m_Stream.ReplaceDataStream(m_Old); }
    DataStreamSwap(const DataStreamSwap&) = delete;
    DataStreamSwap& operator=(const DataStreamSwap&) = delete;

private:
    MvObjectStream& m_Stream;
    QDataStream* m_Old;
};

// Places a member of one repetition. Every member is placed, whatever its
// Mount or visibility say: a fixed member must not stay where the first row
// has it, or all rows would lie on top of each other.
void PlaceMember(MvRapObject* member, int dx, int dy)
{
    ChangeRectWithinRange(member->Pos, dx, dy, 0, 0);
    // A nested container's own members are read later, at their stored
    // places; they follow by what it moved since it was read.
    if (auto* nested = dynamic_cast<MvComplex*>(member)) {
        nested->MoveAccum[0] = AddClamped(nested->MoveAccum[0], dx);
        nested->MoveAccum[1] = AddClamped(nested->MoveAccum[1], dy);
    }
}

int Height(const MvRect& r) { return std::abs(r.b.value - r.t.value); }
int Width(const MvRect& r) { return std::abs(r.r.value - r.l.value); }

// The stored members behind the shared ones, in the stored order.
std::array<MvMemberRef, 2> StoredMembers(MvComplex& complex)
{
    return {Member("Space", complex.Space), Member("RepeatY", complex.RepeatY)};
}

}  // namespace

// A repetition's members as read once: texts whose only values from the row
// are the texts of their runs. A row's members are copies of them with the
// row's values cut into atoms, the same objects a read of the stored bytes
// with that row as scope gives, without reading the bytes again.
class MvRepeatTemplate
{
public:
    struct Member
    {
        std::unique_ptr<MvText> text;  // without atoms
        std::vector<MvText::ReadRun> runs;
    };

    MvRepeatTemplate(std::vector<Member> members, MvQtRapObjects* fonts, MvReportAccess* report)
        : m_Members(std::move(members)), m_Fonts(fonts), m_Report(report)
    {
    }

    // The report whose received data holds the rows.
    MvReportAccess* Report() const { return m_Report; }
    // What every repetition of this layout grows by.
    const int* Growth() const { return m_Growth; }
    void SetGrowth(const int growth[2]) { std::copy(growth, growth + 2, m_Growth); }

    // Appends the row's members to list, placed and grown; false, with the
    // list untouched, when a value of the row is missing or of another type:
    // then only a read reports or falls back the way the stored bytes say.
    bool MakeMembers(MvReceivedData& received, const int offset[2], const int growth[2],
                     MvRapObjectList& list)
    {
        m_Values.clear();
        for (const Member& member : m_Members)
            for (const MvText::ReadRun& run : member.runs) {
                if (run.textRef == -1)
                    continue;
                if (!received.FindStringById(run.textRef, m_Values.emplace_back()))
                    return false;
            }
        auto value = m_Values.begin();
        for (const Member& member : m_Members) {
            MvText* text = nullptr;
            if (!m_Spare.empty()) {
                // Made over as a copy is made: what the copy constructor
                // leaves out of an assignment is set as a new copy has it.
                list.splice(list.end(), m_Spare, m_Spare.begin());
                text = static_cast<MvText*>(list.back().get());
                *text = *member.text;
                text->PendingPos = MvRapObject::Pending();
                text->SetDrawProgress({text->Atoms.begin(), true, false, 0});
            } else {
                list.push_back(std::make_unique<MvText>(*member.text));
                text = static_cast<MvText*>(list.back().get());
            }
            for (const MvText::ReadRun& run : member.runs)
                text->AppendRun(run.textRef == -1 ? run.text : *value++, run.font, m_Fonts,
                                run.textRef);
            // A text holds no members to follow it.
            ChangeRectWithinRange(text->Pos, offset[0], offset[1], 0, 0);
            text->ResizeBy(growth[0], growth[1]);
        }
        return true;
    }

    // Takes the released members of one repetition to make the next one's
    // of them: a run printed once makes every row's members twice, and
    // making over what is there spares allocating and freeing them.
    void KeepSpare(MvRapObjectList& released)
    {
        if (!m_Spare.empty() || released.size() != m_Members.size())
            return;
        for (MvRapObject* member : ObjectPointers(released))
            if (typeid(*member) != typeid(MvText))
                return;
        m_Spare.splice(m_Spare.end(), released);
    }

private:
    std::vector<Member> m_Members;
    // The row's values while MakeMembers makes its members.
    std::vector<QString> m_Values;
    MvRapObjectList m_Spare;
    MvQtRapObjects* m_Fonts;
    MvReportAccess* m_Report;
    int m_Growth[2] = {0, 0};
};

MvComplex::MvComplex() : Space(0), RepeatY(true) {}

MvComplex::MvComplex(const QString& name) : MvComplex() { ComplexName.value = name; }

MvComplex::MvComplex(const MvComplex& other) : MvRapObject(other)
{
    CopyComplexFields(other);
}

MvComplex& MvComplex::operator=(const MvComplex& other)
{
    if (this != &other) {
        MvRapObject::operator=(other);
        CopyComplexFields(other);
        m_pMembers.reset();
        m_pRemake.reset();
    }
    return *this;
}

MvComplex::~MvComplex() = default;

void MvComplex::CopyComplexFields(const MvComplex& other)
{
    Space = other.Space;
    RepeatY = other.RepeatY;
    IsExpanded = other.IsExpanded;
}

bool MvComplex::SetMember(MvObject* member, MvReportAccess*, bool*)
{
    return SetItemMember(member, StoredMembers(*this));
}

bool MvComplex::Write(MvObjectStream& stream)
{
    return WriteItem(stream, "MvComplex", StoredMembers(*this));
}

bool MvComplex::WriteBinary(MvObjectStream& stream)
{
    return WriteItemBinary(stream, StoredMembers(*this));
}

bool MvComplex::ReadBinary(MvObjectStream& stream)
{
    if (!MvRapObject::ReadBinary(stream))
        return false;
    const bool read = ReadMembersBinary(stream, StoredMembers(*this));
    ResolveRef(stream);
    if (!read)
        return false;
    // A run reads the members per row in the repeat instead.
    MvReportAccess* report = stream.GetReport();
    if (report && report->GetExecuteOnLoad() == 1 && !report->GetExeAttr().IsExecuted.value)
        return true;
    return LoadMembers(stream);
}

void MvComplex::Assign(const MvObject& other)
{
    if (auto* complex = ExactCast<MvComplex>(&other))
        *this = *complex;
    else
        MvRapObject::Assign(other);
}

bool MvComplex::HasResource() const { return IsComplex() && !IsMember(); }

bool MvComplex::GetResourceName(QString& name) const
{
    name = ComplexName.value;
    return true;
}

bool MvComplex::WriteResource(MvObjectStream& stream)
{
    // The members, in the report file's encoding, packed into one byte array.
    std::vector<MvRapObject*> members;
    if (m_pMembers) {
        for (MvRapObject* member : ObjectPointers(*m_pMembers))
            members.push_back(member);
    } else if (MvQtRapObjects* container = stream.GetContainer()) {
        for (MvRapObject* object : ObjectPointers(container->Objects()))
            if (object != this && object->ComplexParent.value == ComplexName.value)
                members.push_back(object);
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        auto data = MakeReportDataStream(&buffer);
        DataStreamSwap swap(stream, data.get());
        stream << int32_t(members.size());
        for (MvRapObject* member : members) {
            stream << uint8_t(member->GetType());
            member->Write(stream);
        }
        if (!stream.Ok())
            return false;
    }
    stream << bytes;
    return stream.Ok();
}

QByteArray MvComplex::ResourceBytes(MvObjectStream& stream) const
{
    MvReportAccess* report = stream.GetReport();
    if (!report || ComplexName.value.isEmpty())
        return QByteArray();
    MvNamedObjectList::iterator named;
    // A file written by this system stores a container's resource as a byte
    // array; a stored 24 is read back as one too.
    if (!report->FindNamedObj(ComplexName.value, TypeCodeByteArray, named)
        && !report->FindNamedObj(ComplexName.value, TypeCodeComplex, named))
        return QByteArray();
    const MvByteArray* bytes = ExactCast<MvByteArray>(named->GetObject());
    return bytes ? bytes->value : QByteArray();
}

bool MvComplex::NamesAnEnclosingContainer() const
{
    if (ComplexName.value.isEmpty())
        return false;
    for (const MvComplex* enclosing = m_pEnclosing; enclosing; enclosing = enclosing->m_pEnclosing)
        if (enclosing->ComplexName.value == ComplexName.value)
            return true;
    return false;
}

template <typename Take>
bool MvComplex::ReadMembers(MvObjectStream& stream, const QByteArray& bytes, Take take)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    auto data = MakeReportDataStream(&buffer);
    DataStreamSwap swap(stream, data.get());

    int32_t count = 0;
    stream >> count;
    // A type byte and a base part at least per member.
    if (!stream.Ok() || count < 0 || !stream.CanRead(qint64(count) * 2))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        stream >> type;
        std::unique_ptr<MvObject> created(stream.Ok() ? CreateObject(type) : nullptr);
        auto* member = dynamic_cast<MvRapObject*>(created.get());
        if (!member)
            return false;
        created.release();
        // A container never holds itself or one that encloses it, however
        // deep down: the file is broken.
        auto* nested = dynamic_cast<MvComplex*>(member);
        bool loops = false;
        take(std::unique_ptr<MvRapObject>(member), [&] {
            if (nested)
                nested->m_pEnclosing = this;
            const bool read = member->ReadBinary(stream);
            loops = nested && (nested->NamesAnEnclosingContainer() || (!read && nested->m_bLoopFound));
            if (nested)
                nested->m_pEnclosing = nullptr;
        });
        if (loops)
            m_bLoopFound = true;
        // Cut or corrupt bytes are a failed read, not a shorter list.
        if (loops || !stream.Ok())
            return false;
    }
    return true;
}

bool MvComplex::LoadMembers(MvObjectStream& stream)
{
    if (NamesAnEnclosingContainer()) {
        m_bLoopFound = true;
        return false;
    }
    const QByteArray bytes = ResourceBytes(stream);
    if (bytes.isEmpty())
        return true;
    MvQtRapObjects* container = stream.GetContainer();
    if (!container && stream.GetReport())
        container = stream.GetReport()->GetObjects();
    if (!container)
        return true;
    return ReadMembers(stream, bytes, [&](std::unique_ptr<MvRapObject> member, auto read) {
        read();
        container->AppendObject(std::move(member));
    });
}

bool MvComplex::LoadRepeatMembers(MvObjectStream& stream, MvDataRow* row, const int offset[2],
                                  const int growth[2])
{
    return LoadRepeatMembersFrom(stream, ResourceBytes(stream), row, offset, growth);
}

bool MvComplex::LoadRepeatMembersFrom(MvObjectStream& stream, const QByteArray& bytes,
                                      MvDataRow* row, const int offset[2], const int growth[2])
{
    if (bytes.isEmpty())
        return true;
    if (!m_pMembers)
        m_pMembers = std::make_unique<MvRapObjectList>();
    MvReportAccess* report = stream.GetReport();
    return ReadMembers(stream, bytes, [&](std::unique_ptr<MvRapObject> member, auto read) {
        // The member's Ref ids find their values in this row.
        if (report)
            report->GetReceivedData().SetCurrent(row);
        read();
        PlaceMember(member.get(), offset[0], offset[1]);
        member->ResizeBy(growth[0], growth[1]);
        m_pMembers->push_back(std::move(member));
    });
}

std::shared_ptr<MvRepeatTemplate> MvComplex::ReadRepeatTemplate(MvObjectStream& stream,
                                                                 const QByteArray& bytes)
{
    MvReportAccess* report = stream.GetReport();
    if (bytes.isEmpty() || !report)
        return nullptr;
    // Read in a scope without values: the lookups are counted, but none
    // finds a value, so a mismatch is reported by the rows' own reads only.
    MvReceivedData& received = report->GetReceivedData();
    MvBaseData* savedScope = received.GetCurrent();
    MvDataRow noValues;
    received.SetCurrent(&noValues);
    std::vector<MvRepeatTemplate::Member> members;
    bool copyable = true;
    const bool whole = ReadMembers(stream, bytes, [&](std::unique_ptr<MvRapObject> member, auto read) {
        auto* text = typeid(*member) == typeid(MvText) ? static_cast<MvText*>(member.get()) : nullptr;
        if (!text || !copyable) {
            copyable = false;
            read();
            return;
        }
        const int before = stream.BindingCount();
        MvRepeatTemplate::Member m;
        const bool done = text->ReadBinaryKeepingRuns(stream, &m.runs);
        // Every value looked up in the row must be the text of a run.
        const auto bound = std::count_if(m.runs.begin(), m.runs.end(),
                                         [](const MvText::ReadRun& r) { return r.textRef != -1; });
        if (!done || stream.BindingCount() - before != bound) {
            copyable = false;
            return;
        }
        text->Atoms.clear();
        member.release();
        m.text.reset(text);
        members.push_back(std::move(m));
    });
    received.SetCurrent(savedScope);
    if (!whole || !copyable)
        return nullptr;
    MvQtRapObjects* fonts = report->GetObjects() ? report->GetObjects() : stream.GetContainer();
    return std::make_shared<MvRepeatTemplate>(std::move(members), fonts, report);
}

void MvComplex::ResetMembers() { m_pMembers = std::make_unique<MvRapObjectList>(); }

bool MvComplex::ApplyMembersLayout(MvObjectStream* stream, QPainter* painter)
{
    if (!m_pMembers)
        return true;
    // A nested container appends its copies while the list is walked; list
    // iterators stay valid and the walk reaches them too.
    for (auto it = m_pMembers->begin(); it != m_pMembers->end(); ++it)
        if (!(*it)->ApplyDataLayout(this, stream, painter))
            return false;
    return true;
}

bool MvComplex::AddObject(std::unique_ptr<MvRapObject>&& object)
{
    if (!m_pMembers || !object)
        return false;
    m_pMembers->push_back(std::move(object));
    return true;
}

bool MvComplex::AddObjects(MvRapObjectList& objects)
{
    if (!m_pMembers)
        return false;
    m_pMembers->splice(m_pMembers->end(), objects);
    return true;
}

void MvComplex::MoveBy(int dx, int dy, bool withMembers)
{
    MvRapObject::MoveBy(dx, dy, withMembers);
    if (withMembers) {
        if (HasReleasedMembers() && (dx != 0 || dy != 0))
            m_pRemake->AddMove(dx, dy);
        if (m_pMembers)
            for (MvRapObject* member : ObjectPointers(*m_pMembers))
                member->MoveBy(dx, dy, true);
        return;
    }
    MoveAccum[0] = AddClamped(MoveAccum[0], dx);
    MoveAccum[1] = AddClamped(MoveAccum[1], dy);
}

void MvComplex::ResizeBy(int dw, int dh)
{
    MvRapObject::ResizeBy(dw, dh);
    GrowAccum[0] = AddClamped(GrowAccum[0], dw);
    GrowAccum[1] = AddClamped(GrowAccum[1], dh);
}

void MvComplex::MoveMoveableObjects(MvObjectStream* run, QPainter* painter, const int move[2],
                                    const int growth[2], const QRect& area, MvRapObject* except)
{
    if (!m_pMembers)
        return;
    if (move[0] != 0 || move[1] != 0)
        MoveMoveableObjectsInList(*m_pMembers, m_pMembers->begin(), run, painter, move, growth,
                                  area, except);
    if (growth[0] == 0 && growth[1] == 0)
        return;
    // The frame grows with what grows inside it.
    MvRapObject::ResizeBy(growth[0], growth[1]);
    for (MvRapObject* member : ObjectPointers(*m_pMembers)) {
        if (member == except || !(member->CanResizeWidth || member->CanResizeHeight.value))
            continue;
        member->ResizeBy(member->CanResizeWidth ? growth[0] : 0,
                         member->CanResizeHeight.value ? growth[1] : 0);
    }
}

void MvComplex::RenameInstance()
{
    // Made at its size: a renamed repetition keeps its name to the end.
    const QString address = QString::number(quintptr(this), 16);
    QString name;
    name.reserve(ComplexName.value.size() + 2 + address.size());
    name.append(ComplexName.value).append(QLatin1String("0x")).append(address);
    ComplexName.value = std::move(name);
    if (m_pMembers)
        for (MvRapObject* member : ObjectPointers(*m_pMembers))
            member->ComplexParent.value = ComplexName.value;
}

void MvComplex::Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context)
{
    if (painter && context && context->ShowsDesignMarks()) {
        QRect r;
        context->ModelRectToDevice(Pos.ToQRect(), r, Localization.value);
        painter->save();
        QPen pen(QColor(192, 192, 192));
        pen.setWidth(1);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Qt 6 outlines one pixel beyond the rectangle it is given.
        painter->drawRect(QRect(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top())
                              .adjusted(0, 0, -1, -1));
        const QPixmap* down = context->GetVerticalMarker();
        const QPixmap* across = context->GetHorizontalMarker();
        if (down && across) {
            if (RepeatY.value)
                painter->drawPixmap(QPoint(r.left() - 4, r.top() + 4), *down);
            else
                painter->drawPixmap(QPoint(r.left() + 4, r.top() - 4), *across);
        }
        painter->restore();
    }
    if (HasReleasedMembers())
        MakeReleasedMembers(painter, container, context);
    if (m_pMembers) {
        for (MvRapObject* member : ObjectPointers(*m_pMembers)) {
            const int bottom = member->Pos.b.value;
            member->Draw(painter, container, context);
            if (member->Pos.b.value > bottom)
                FollowMemberGrowth(member, bottom);
        }
    }
    PrintState = HasSplitMember() ? PrintStateOpen : PrintStateFinished;
}

bool MvComplex::PushesWhenGrown(const MvRapObject& object)
{
    return object.CanMoveMoveableObjects.value || object.GetType() == TypeCodeComplex;
}

void MvComplex::FollowMemberGrowth(MvRapObject* member, int bottomBefore)
{
    // Members drawn on this page count as finished, which moves and sizes
    // leave alone; the row is laid out once more, so they take part.
    std::vector<int> states;
    states.reserve(m_pMembers->size());
    for (MvRapObject* o : ObjectPointers(*m_pMembers)) {
        states.push_back(o->PrintState);
        o->PrintState = PrintStateOpen;
    }
    QRect before = member->Pos.ToQRect();
    before.setBottom(bottomBefore);
    const int growth = member->Pos.b.value - bottomBefore;
    const int move[2] = {0, PushesWhenGrown(*member) ? growth : 0};
    const int grown[2] = {0, growth};
    MoveMoveableObjects(nullptr, nullptr, move, grown, before, member);
    auto state = states.begin();
    for (MvRapObject* o : ObjectPointers(*m_pMembers))
        o->PrintState = *state++;
}

bool MvComplex::ReleaseMembers()
{
    if (!m_pRemake)
        return false;
    Remake& remake = *m_pRemake;
    if (remake.released)
        return true;
    // The first release comes right after the layout.
    if (!remake.laidOut && m_pMembers) {
        for (MvRapObject* member : ObjectPointers(*m_pMembers))
            remake.lowestEdge =
                std::max({remake.lowestEdge, member->Pos.t.value, member->Pos.b.value});
        remake.KeepMeasures(*m_pMembers);
    }
    remake.laidOut = true;
    if (m_pMembers)
        remake.members->KeepSpare(*m_pMembers);
    m_pMembers.reset();
    remake.released = true;
    return true;
}

bool MvComplex::HasReleasedMembers() const { return m_pRemake && m_pRemake->released; }

bool MvComplex::HasSplitMember() const
{
    return m_pMembers && std::any_of(m_pMembers->begin(), m_pMembers->end(), [](const auto& member) {
               return member->PrintState == PrintStateSplit;
           });
}

bool MvComplex::ReleasedMembersMoveWithinRange(int64_t down) const
{
    return HasReleasedMembers() && m_pRemake->MovesWithinRange(down);
}

void MvComplex::MakeReleasedMembers(QPainter* painter, MvQtRapObjects* container,
                                    MvPageContext* context)
{
    Remake& remake = *m_pRemake;
    remake.released = false;
    ResetMembers();
    MvReportAccess* report = remake.members->Report();
    if (!report)
        return;
    MvReceivedData& received = report->GetReceivedData();
    MvBaseData* savedScope = received.GetCurrent();
    received.SetCurrent(remake.row);
    if (remake.members->MakeMembers(received, remake.offset, remake.members->Growth(),
                                    *m_pMembers)) {
        // The layout again, as the repeat ran it; what it did to the
        // container itself is done already.
        const MvRect pos = Pos;
        const int moveAccum[2] = {MoveAccum[0], MoveAccum[1]};
        const int growAccum[2] = {GrowAccum[0], GrowAccum[1]};
        remake.PutMeasures(*m_pMembers);
        MvObjectStream stream(nullptr, container, report, context);
        ApplyMembersLayout(&stream, painter);
        Pos = pos;
        std::copy(moveAccum, moveAccum + 2, MoveAccum);
        std::copy(growAccum, growAccum + 2, GrowAccum);
        remake.ApplyMoves(*m_pMembers);
    }
    received.SetCurrent(savedScope);
}

bool MvComplex::UpdateMembers(MvQtRapObjects* container)
{
    if (!container)
        return false;
    for (MvRapObject* other : ObjectPointers(container->Objects())) {
        if (other == this)
            continue;
        const bool sameBand = other->Localization.value == Localization.value;
        if (ExactCast<MvComplex>(other) && !ComplexParent.value.isEmpty()
            && other->ComplexName.value == ComplexParent.value
            && (!sameBand || !other->Pos.Contains(Pos)))
            ComplexParent.value = QStringLiteral("");
        if (sameBand && Pos.Contains(other->Pos))
            other->ComplexParent.value = ComplexName.value;
    }
    return true;
}

void MvComplex::PositionChanged(const QRect& oldRect, const QRect& newRect,
                                MvQtRapObjects* container)
{
    if (!container || ComplexName.value.isEmpty())
        return;
    const int dx = newRect.left() - oldRect.left();
    const int dy = newRect.top() - oldRect.top();
    for (MvRapObject* other : ObjectPointers(container->Objects())) {
        if (other == this)
            continue;
        if (other->ComplexParent.value == ComplexName.value)
            ChangeRectWithinRange(other->Pos, dx, dy, 0, 0);
        else if (!other->IsMember() && !other->IsComplex() && Pos.Contains(other->Pos))
            other->ComplexParent.value = ComplexName.value;
    }
}

void MvComplex::RemovedFrom(MvQtRapObjects* container)
{
    if (!container || ComplexName.value.isEmpty())
        return;
    for (MvRapObject* other : ObjectPointers(container->Objects()))
        if (other != this && other->ComplexParent.value == ComplexName.value)
            other->ComplexParent.value = QStringLiteral("");
}

bool MvComplex::ApplyDataLayout(MvObject* container, MvObjectStream* stream, QPainter* painter)
{
    if (IsExpanded)
        return true;
    IsExpanded = true;

    // What happened to the container since it was read; its members, still
    // at their stored places, have not followed yet.
    const QRect old = Pos.ToQRect();
    const Pending pending = PendingPos;
    if (!pending.IsZero())
        ChangeRectWithinRange(Pos, pending.left, pending.top, pending.right, pending.bottom);
    const int M[2] = {AddClamped(pending.left, MoveAccum[0]), AddClamped(pending.top, MoveAccum[1])};
    const int G[2] = {AddClamped(pending.right, GrowAccum[0]),
                      AddClamped(pending.bottom, GrowAccum[1])};
    if (container) {
        const int move[2] = {CanMoveMoveableObjects.value ? pending.left : 0,
                             CanMoveMoveableObjects.value ? pending.top : 0};
        const int growth[2] = {pending.right, pending.bottom};
        container->MoveMoveableObjects(stream, painter, move, growth, old, this);
    }
    const QRect base = Pos.ToQRect();
    const MvRect baseRect = Pos;
    PendingPos = Pending();
    // The received offsets pushed the neighbours above; only the moves the
    // container received from others remain to be passed on.
    const int accumulatedMove[2] = {MoveAccum[0], MoveAccum[1]};
    MoveAccum[0] = MoveAccum[1] = 0;
    GrowAccum[0] = GrowAccum[1] = 0;

    MvReportAccess* report = stream ? stream->GetReport() : nullptr;
    if (!report)
        return true;
    MvReceivedData& received = report->GetReceivedData();
    MvBaseData* savedScope = received.GetCurrent();
    MvTable* table = ExactCast<MvTable>(received.FindByName(ComplexName.value));
    if (!table)
        return true;

    // While the repetitions read and lay out their members, a nested
    // container can tell which containers enclose it.
    struct Enclosing
    {
        const MvComplex*& link;
        ~Enclosing() { link = nullptr; }
    } enclosing{m_pEnclosing};
    m_pEnclosing = dynamic_cast<const MvComplex*>(container);

    const QByteArray bytes = ResourceBytes(*stream);
    const std::shared_ptr<MvRepeatTemplate> members =
        table->RowCount() > 0 ? ReadRepeatTemplate(*stream, bytes) : nullptr;
    if (members)
        members->SetGrowth(G);
    // Printed once, a top-level repetition made from copies keeps no members
    // between its layout and its drawing; those of the body are kept as
    // records, not as copies of the container.
    auto* objects = dynamic_cast<MvQtRapObjects*>(container);
    const bool release = members && objects && objects->PrintsOnce();
    const bool keepRecords = release && Localization.value == BandBody;
    std::unique_ptr<MvRepetitionRecords> records;
    ResetMembers();
    MvRapObjectList copies;
    auto keepCopy = [&](std::unique_ptr<MvComplex> copy) {
        if (records)
            records->Add(std::move(copy));
        else
            copies.push_back(std::move(copy));
    };
    int C[2] = {M[0], M[1]};
    int S[2] = {0, 0};
    // The previous repetition's extent, which the next one steps by.
    int previousWidth = Width(Pos);
    int previousHeight = Height(Pos);
    for (int i = 0; i < table->RowCount(); ++i) {
        MvDataRow* row = table->Row(i);
        received.SetCurrent(row);
        MvComplex* repetition = this;
        std::unique_ptr<MvComplex> copy;
        if (i > 0) {
            if (keepRecords && !records) {
                records = std::make_unique<MvRepetitionRecords>(
                    std::unique_ptr<MvComplex>(static_cast<MvComplex*>(Clone())));
                records->Reserve(size_t(table->RowCount() - 1));
            }
            copy.reset(static_cast<MvComplex*>(Clone()));
            repetition = copy.get();
            repetition->Pos = baseRect;
            repetition->ResetMembers();
            repetition->m_pEnclosing = m_pEnclosing;
            if (RepeatY.value)
                S[1] = AddClamped(previousHeight, Space.value);
            else
                S[0] = AddClamped(previousWidth, Space.value);
            C[0] = AddClamped(C[0], S[0]);
            C[1] = AddClamped(C[1], S[1]);
            ChangeRectWithinRange(repetition->Pos, C[0] - M[0], C[1] - M[1], 0, 0);
        }
        const bool copied = members && members->MakeMembers(received, C, G, *repetition->m_pMembers);
        if (!copied && !repetition->LoadRepeatMembersFrom(*stream, bytes, row, C, G)) {
            if (copy) {
                copy->m_pEnclosing = nullptr;
                keepCopy(std::move(copy));
            }
            break;
        }
        repetition->ApplyMembersLayout(stream, painter);
        // A repetition that is printed once and makes its members again from
        // copies is never saved or looked up by its name: it keeps the
        // container's, which spares every row a text of its own.
        const bool released = release && copied;
        if (i > 0) {
            if (!released)
                repetition->RenameInstance();
            repetition->m_pEnclosing = nullptr;
        }
        if (container) {
            const int move[2] = {AddClamped(S[0], repetition->MoveAccum[0]),
                                 AddClamped(S[1], repetition->MoveAccum[1])};
            container->MoveMoveableObjects(stream, painter, move, repetition->GrowAccum, base,
                                           repetition);
        }
        if (released) {
            auto remake = std::make_unique<Remake>();
            remake->members = members;
            remake->row = row;
            std::copy(C, C + 2, remake->offset);
            repetition->m_pRemake = std::move(remake);
            repetition->ReleaseMembers();
        }
        previousWidth = Width(repetition->Pos);
        previousHeight = Height(repetition->Pos);
        if (copy)
            keepCopy(std::move(copy));
    }
    if (records)
        copies.push_back(std::move(records));

    if (container) {
        const int move[2] = {CanMoveMoveableObjects.value ? accumulatedMove[0] : 0,
                             CanMoveMoveableObjects.value ? accumulatedMove[1] : 0};
        container->MoveMoveableObjects(stream, painter, move, G, base, this);
        // The steps made room for every repetition but the last one's growth;
        // what lies beyond must clear that too.
        const int lastGrowth[2] = {
            RepeatY.value ? 0 : std::max(0, previousWidth - Width(baseRect)),
            RepeatY.value ? std::max(0, previousHeight - Height(baseRect)) : 0};
        const int none[2] = {0, 0};
        container->MoveMoveableObjects(stream, painter, lastGrowth, none, base, this);
    }

    // Copies that no container takes (none, or a band it does not know) go
    // with the list.
    if (!copies.empty() && container)
        container->AddObjects(copies);

    received.SetCurrent(savedScope);
    return true;
}
