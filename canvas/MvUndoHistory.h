#pragma once

#include "MvColor.h"

#include <list>
#include <memory>
#include <variant>
#include <vector>

class MvPaginorView;
class MvRapObject;
class MvUndoHistory;
struct MvUndoRecord;

// The geometry of a move or resize: the rectangle's edges (model units) and
// the band. A swap that moved the object into another band notes where it
// stood in its old band's group, and the members a repeating container took
// along after it, so that the swap back puts each where it was; none noted:
// the end of the group.
struct MvGeometryRecord
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int band = 0;
    std::vector<int> places;
};

// What a record keeps beside its object: nothing, a geometry, or a colour.
using MvUndoData = std::variant<std::monostate, MvGeometryRecord, MvColor>;

// Performs a step (isUndo false) or reverts it (isUndo true).
using MvUndoCallback = bool (*)(MvUndoHistory& history, MvUndoRecord& record, bool isUndo,
                                MvRapObject* object);
// Releases what the record owns when it is dropped.
using MvUndoFree = bool (*)(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object);

// One editing step. While the object is out of the container (deleted, or its
// creation undone) the record owns it.
struct MvUndoRecord
{
    MvUndoCallback doUndo = nullptr;
    MvUndoFree free = nullptr;
    MvRapObject* object = nullptr;
    std::unique_ptr<MvRapObject> owned;
    MvUndoData data;
    int transaction = 0;

    bool Owns() const { return owned != nullptr; }
};

// The canvas's undo and redo lists. Adding a step performs it at once; steps
// added between BeginGroup and EndGroup share a transaction and are undone
// and redone together. Adding never empties the redo list, so undone steps
// stay redoable on the current state.
class MvUndoHistory
{
public:
    MvUndoHistory();
    ~MvUndoHistory();
    MvUndoHistory(const MvUndoHistory&) = delete;
    MvUndoHistory& operator=(const MvUndoHistory&) = delete;

    void SetView(MvPaginorView* view);
    MvPaginorView* View() const { return m_pView; }
    int BeginGroup();
    void EndGroup();
    bool Add(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object);
    // The record owns the new object before its step runs.
    bool Add(MvUndoCallback doUndo, MvUndoFree free, std::unique_ptr<MvRapObject> object);
    bool AddWithData(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object,
                     const MvUndoData& data);
    bool Undo();
    bool Redo();
    bool Clear();
    bool HasUndo() const { return !m_UndoList.empty(); }
    bool HasRedo() const { return !m_RedoList.empty(); }
    const std::list<MvUndoRecord>& UndoList() const { return m_UndoList; }
    const std::list<MvUndoRecord>& RedoList() const { return m_RedoList; }

private:
    using RecordList = std::list<MvUndoRecord>;
    void ClearList(RecordList& list);
    // Runs the last transaction of one list in one direction, moving each
    // record that succeeds to the other list.
    bool Replay(RecordList& from, RecordList& to, bool isUndo);
    bool AddRecord(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object,
                   const MvUndoData& data, std::unique_ptr<MvRapObject> owned);

    RecordList m_UndoList;
    RecordList m_RedoList;
    MvPaginorView* m_pView = nullptr;
    int m_iTransaction = 0;
    bool m_bGrouping = false;
};
