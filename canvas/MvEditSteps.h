#pragma once

#include "MvUndoHistory.h"

// The steps of the undo history. Each performs its change with isUndo false
// and reverts it with isUndo true; a step that takes an object out of the
// container makes the selection forget it first and hands it to its record.

// Creation: the object joins the end of its band's group and the repeating
// container it lies in. Creation and paste take over a new object that is
// not in the container yet (record it with AddUndo and let go of it).
bool UndoInsertObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object);
// Paste: as creation, without joining a container by position; its undo
// leaves the members of a pasted container its name.
bool UndoPasteObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object);
// Deleting the single selection, and one object of a multi-selection.
bool UndoDeleteObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object);
bool UndoDeleteGroupObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo,
                           MvRapObject* object);
// Exchange the object's line or background colour with the record's.
bool UndoSwapLineColor(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object);
bool UndoSwapBgdColor(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object);
// Exchange the object's rectangle and band with the record's: a move (the
// object joins or leaves repeating containers by its new place) and a resize.
bool UndoSwapPosition(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object);
bool UndoSwapGeometry(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object);
// The free callback of every record: deletes the object the record owns.
bool UndoFreeObject(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object);
