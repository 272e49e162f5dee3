/*
 * Keeps editing steps as records and replays them by transaction. Both forms of Add and
 * AddWithData end in AddRecord, which appends a record and runs its callback at once. Undo and
 * Redo are the same Replay with the lists swapped. The back of a list is its next step, so undoing
 * steps A, B, C of one group runs C, B, A, and redoing them runs A, B, C.
 */
#include "MvUndoHistory.h"

#include "MvPaginorView.h"
#include "MvRapObject.h"

MvUndoHistory::MvUndoHistory() = default;

MvUndoHistory::~MvUndoHistory() { Clear(); }

void MvUndoHistory::SetView(MvPaginorView* view)
{
    m_pView = view;
    Clear();
}

// Grouping is a flag, not a depth: the first EndGroup closes the group, however often BeginGroup
// ran.
int MvUndoHistory::BeginGroup()
{
    m_bGrouping = true;
    return ++m_iTransaction;
}

void MvUndoHistory::EndGroup() { m_bGrouping = false; }

bool MvUndoHistory::Add(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object)
{
    return AddWithData(doUndo, free, object, MvUndoData());
}

bool MvUndoHistory::Add(MvUndoCallback doUndo, MvUndoFree free, std::unique_ptr<MvRapObject> object)
{
    // Read before the move below, which leaves the parameter null.
    MvRapObject* raw = object.get();
    return AddRecord(doUndo, free, raw, MvUndoData(), std::move(object));
}

bool MvUndoHistory::AddWithData(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object,
                                const MvUndoData& data)
{
    return AddRecord(doUndo, free, object, data, nullptr);
}

bool MvUndoHistory::AddRecord(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object,
                              const MvUndoData& data, std::unique_ptr<MvRapObject> owned)
{
    if (!m_bGrouping)
        ++m_iTransaction;
    MvUndoRecord& record = m_UndoList.emplace_back();
    record.doUndo = doUndo;
    record.free = free;
    record.object = object;
    record.owned = std::move(owned);
    record.data = data;
    record.transaction = m_iTransaction;
    // The record stays in the list also when its step failed.
    return doUndo ? doUndo(*this, record, false, object) : false;
}

bool MvUndoHistory::Replay(RecordList& from, RecordList& to, bool isUndo)
{
    if (from.empty())
        return false;
    const int transaction = from.back().transaction;
    bool ok = true;
    while (!from.empty() && from.back().transaction == transaction) {
        auto last = std::prev(from.end());
        if (last->doUndo && last->doUndo(*this, *last, isUndo, last->object)) {
            to.splice(to.end(), from, last);
        } else {
            // A step that fails is dropped for good, and the loop goes on with the rest of its
            // transaction. Unlike in ClearList, free runs here even when the record owns nothing.
            if (last->free)
                last->free(*this, *last, last->object);
            from.erase(last);
            ok = false;
        }
    }
    if (m_pView)
        m_pView->RepaintObjectRect(QRect(), -1);
    return ok;
}

bool MvUndoHistory::Undo() { return Replay(m_UndoList, m_RedoList, true); }

bool MvUndoHistory::Redo() { return Replay(m_RedoList, m_UndoList, false); }

void MvUndoHistory::ClearList(RecordList& list)
{
    for (MvUndoRecord& record : list)
        if (record.Owns() && record.free)
            record.free(*this, record, record.object);
    // Whatever a free callback left owned goes with its record.
    list.clear();
}

bool MvUndoHistory::Clear()
{
    ClearList(m_RedoList);
    ClearList(m_UndoList);
    // Numbers can restart because both lists are empty now; otherwise a new step could join an old
    // transaction.
    m_iTransaction = 0;
    m_bGrouping = false;
    return true;
}
