/*
 * Keeps many repetitions of one repeating container cheaply, each either as a small record or as a
 * full page object. Add stores a repetition and lets Settle reduce it to a record where possible;
 * Object builds the page object again from the prototype when one is needed, and Settle can reduce
 * it once more. The accessors answer from whichever form is current, so callers need not know
 * which it is. What a record does not hold, such as visibility and mount, comes from the
 * prototype.
 */
#include "MvRepetitionRecords.h"

#include "MvComplex_p.h"
#include "MvQtRapObjects.h"

#include <limits>

#include <utility>

// A repetition: its frame's edges, its print state and how to make its
// members again, or the page object while it is one.
struct MvRepetitionRecords::Record
{
    // The edges, state and remake count only while object is null; once it is set they are out of
    // date until Settle writes them back.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int state = PrintStateOpen;
    std::unique_ptr<MvComplex> object;
    MvRemakeState remake;
};

MvRepetitionRecords::MvRepetitionRecords(std::unique_ptr<MvComplex> prototype)
    : m_pPrototype(std::move(prototype))
{
    // The parameter has been moved from by now, so the prototype is reached through the member; it
    // must not be null.
    Localization = m_pPrototype->Localization;
    Pos = m_pPrototype->Pos;
    IsVisible.value = false;
    m_pPrototype->ResetPrintState();
}

MvRepetitionRecords::~MvRepetitionRecords() = default;

void MvRepetitionRecords::Reserve(size_t count) { m_Records.reserve(count); }

size_t MvRepetitionRecords::Count() const { return m_Records.size(); }

MvComplex* MvRepetitionRecords::HeldObject(size_t i) const { return m_Records[i].object.get(); }

void MvRepetitionRecords::Add(std::unique_ptr<MvComplex> repetition)
{
    Record& record = m_Records.emplace_back();
    record.object = std::move(repetition);
    // A repetition that still has its members stays a page object.
    Settle(m_Records.size() - 1);
}

int MvRepetitionRecords::Edge(size_t i, int Record::*edge, MvInt MvRect::*objectEdge) const
{
    const Record& r = m_Records[i];
    return r.object ? (r.object->Pos.*objectEdge).value : r.*edge;
}

int MvRepetitionRecords::Top(size_t i) const { return Edge(i, &Record::top, &MvRect::t); }
int MvRepetitionRecords::Bottom(size_t i) const { return Edge(i, &Record::bottom, &MvRect::b); }
int MvRepetitionRecords::Left(size_t i) const { return Edge(i, &Record::left, &MvRect::l); }
int MvRepetitionRecords::Right(size_t i) const { return Edge(i, &Record::right, &MvRect::r); }

QRect MvRepetitionRecords::Rect(size_t i) const
{
    QRect rect;
    rect.setCoords(Left(i), Top(i), Right(i), Bottom(i));
    return rect;
}

int MvRepetitionRecords::State(size_t i) const
{
    const Record& r = m_Records[i];
    return r.object ? r.object->PrintState : r.state;
}

void MvRepetitionRecords::SetState(size_t i, int state)
{
    Record& r = m_Records[i];
    (r.object ? r.object->PrintState : r.state) = state;
}

bool MvRepetitionRecords::IsVisibleAt(size_t i) const
{
    const Record& r = m_Records[i];
    return (r.object ? *r.object : *m_pPrototype).IsVisible.value;
}

int MvRepetitionRecords::MountAt(size_t i) const
{
    const Record& r = m_Records[i];
    return (r.object ? *r.object : *m_pPrototype).Mount.value;
}

void MvRepetitionRecords::MoveBy(size_t i, int dx, int dy, bool withMembers)
{
    Record& r = m_Records[i];
    if (r.object) {
        r.object->MoveBy(dx, dy, withMembers);
        return;
    }
    // As the page object moves: its frame, within range, unless it is fixed
    // or printed; its released members by a note of the move. What it would
    // keep of a move without its members serves only a layout it had.
    const MvComplex& p = *m_pPrototype;
    if (p.IsVisible.value && p.Mount.value == 1 && r.state != PrintStateFinished)
        ChangeEdgesWithinRange(r.left, r.top, r.right, r.bottom, dx, dy, 0, 0);
    // Noted even when the frame stays put, because the members are made later and get their moves
    // from here.
    if (withMembers && (dx != 0 || dy != 0))
        r.remake.AddMove(dx, dy);
}

bool MvRepetitionRecords::MovesWithinRange(size_t i, int64_t down) const
{
    const Record& r = m_Records[i];
    if (r.object)
        return MvQtRapObjects::MovesWithinRange(*r.object, down);
    // The sum is 64-bit because down is. A bottom of 2147483600 moved down by 100 would pass
    // 2147483647, so the answer is false.
    if (r.top + down > std::numeric_limits<int32_t>::max()
        || r.bottom + down > std::numeric_limits<int32_t>::max())
        return false;
    return r.remake.MovesWithinRange(down);
}

MvComplex* MvRepetitionRecords::Object(size_t i)
{
    Record& r = m_Records[i];
    if (!r.object) {
        std::unique_ptr<MvComplex> object(static_cast<MvComplex*>(m_pPrototype->Clone()));
        object->Pos.SetCoords(r.left, r.top, r.right, r.bottom);
        object->PrintState = r.state;
        auto remake = std::make_unique<MvComplex::Remake>();
        // Only the per-repetition state is moved over; the members template is shared by all
        // records and set separately. The record keeps ownership of the object, so the returned
        // pointer ends with the next successful Settle.
        static_cast<MvRemakeState&>(*remake) = std::move(r.remake);
        remake->members = m_pMembers;
        object->m_pRemake = std::move(remake);
        r.object = std::move(object);
    }
    return r.object.get();
}

void MvRepetitionRecords::Settle(size_t i)
{
    Record& r = m_Records[i];
    if (!r.object || !r.object->HasReleasedMembers() || r.object->Members())
        return;
    MvComplex::Remake& remake = *r.object->m_pRemake;
    // The first repetition to settle decides the shared template; one made from another template
    // stays a page object.
    if (!m_pMembers)
        m_pMembers = remake.members;
    // Kept apart only while they are all made from one template, as a
    // repeat makes them.
    if (remake.members != m_pMembers)
        return;
    const MvRect& pos = r.object->Pos;
    r.left = pos.l.value;
    r.top = pos.t.value;
    r.right = pos.r.value;
    r.bottom = pos.b.value;
    r.state = r.object->PrintState;
    // Has to come before the reset, since remake lives inside the object being destroyed.
    r.remake = std::move(static_cast<MvRemakeState&>(remake));
    r.object.reset();
}

void MvRepetitionRecords::ResetPrintState()
{
    MvRapObject::ResetPrintState();
    for (Record& r : m_Records) {
        if (r.object)
            r.object->ResetPrintState();
        else
            r.state = PrintStateOpen;
    }
}
