#include "MvEditSteps.h"

#include "MvComplex.h"
#include "MvPageNumber.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvText.h"

#include <vector>

namespace {

MvQtRapObjects* ContainerOf(MvUndoHistory& history)
{
    return history.View() ? history.View()->Objects() : nullptr;
}

void RepaintObject(MvUndoHistory& history, const MvRapObject& object)
{
    if (MvPaginorView* view = history.View())
        view->RepaintObjectRect(object.Pos.ToQRect(), object.Localization.value);
}

// Back into the list at the end of its band's group; the record gives up its
// ownership. With join, membership follows the position: the object joins
// the container it lies in, a container takes the objects inside it. A
// pasted object keeps the names it came with, so that a pasted container
// takes no objects from the container it was copied from.
bool PutBack(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object, bool join)
{
    MvQtRapObjects* container = ContainerOf(history);
    if (!container)
        return false;
    if (record.owned) {
        // Refused, the object stays with the record, which frees it when dropped.
        if (!container->AddToBand(std::move(record.owned)))
            return false;
    } else if (!container->HasObject(object)) {
        return false;
    }
    if (join) {
        object->InsertedInto(container);
        if (auto* complex = dynamic_cast<MvComplex*>(object))
            complex->UpdateMembers(container);
    }
    RepaintObject(history, *object);
    return true;
}

// Out of the list into the record.
bool TakeOut(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object, bool forget)
{
    MvQtRapObjects* container = ContainerOf(history);
    if (!container)
        return false;
    // The selection must not keep a place in the list that goes away.
    if (forget && history.View())
        history.View()->ForgetObject(object);
    std::unique_ptr<MvRapObject> taken = container->RemoveObject(object);
    if (!taken)
        return false;
    record.owned = std::move(taken);
    object->RemovedFrom(container);
    RepaintObject(history, *object);
    return true;
}

template <typename Get, typename Set>
bool SwapColor(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object, Get get, Set set)
{
    MvColor* stored = std::get_if<MvColor>(&record.data);
    if (!object || !stored)
        return false;
    MvColor old;
    get(*object, old);
    set(*object, *stored);
    *stored = old;
    // No dialog covers the canvas on every change (the transparency
    // toggles, undo, redo): the new colour must show by itself.
    RepaintObject(history, *object);
    return true;
}

// Exchanges Pos and band with the record; the object moves to its new band's
// group in the list, so that printing finds it in its band.
bool SwapGeometry(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object, bool follow)
{
    MvGeometryRecord* stored = std::get_if<MvGeometryRecord>(&record.data);
    MvQtRapObjects* container = ContainerOf(history);
    if (!object || !stored || !container)
        return false;
    const QRect oldRect = object->Pos.ToQRect();
    const int oldBand = object->Localization.value;
    QRect newRect;
    newRect.setCoords(stored->left, stored->top, stored->right, stored->bottom);
    object->Pos.SetCoords(stored->left, stored->top, stored->right, stored->bottom);
    object->Localization.value = stored->band;
    if (stored->band != oldBand)
        container->RegroupObject(object);
    if (follow) {
        object->PositionChanged(oldRect, newRect, container);
        // A repeating container moved into another band takes its members
        // there: they moved with it by the same offset within the band.
        if (object->IsComplex() && stored->band != oldBand) {
            std::vector<MvRapObject*> members;
            for (MvRapObject* other : ObjectPointers(container->Objects()))
                if (other != object && other->ComplexParent.value == object->ComplexName.value)
                    members.push_back(other);
            for (MvRapObject* member : members) {
                member->Localization.value = stored->band;
                container->RegroupObject(member);
            }
        }
    }
    *stored = {oldRect.left(), oldRect.top(), oldRect.right(), oldRect.bottom(), oldBand};

    if (auto* text = dynamic_cast<MvText*>(object))
        text->IsMeasured = false;
    if (MvPaginorView* view = history.View()) {
        view->Selection().RebuildHandles();
        view->RepaintObjectRect(oldRect, oldBand);
        view->RepaintObjectRect(newRect, object->Localization.value);
    }
    if (auto* complex = dynamic_cast<MvComplex*>(object))
        complex->UpdateMembers(container);
    return true;
}

}  // namespace

bool UndoInsertObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object)
{
    if (!object)
        return false;
    return isUndo ? TakeOut(history, record, object, true)
                  : PutBack(history, record, object, true);
}

bool UndoPasteObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object)
{
    if (!object)
        return false;
    return isUndo ? TakeOut(history, record, object, true)
                  : PutBack(history, record, object, false);
}

bool UndoDeleteObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object)
{
    if (!object)
        return false;
    return isUndo ? PutBack(history, record, object, true)
                  : TakeOut(history, record, object, true);
}

bool UndoDeleteGroupObject(MvUndoHistory& history, MvUndoRecord& record, bool isUndo,
                           MvRapObject* object)
{
    // The group's selection is forgotten too: a redo may take out an object
    // that a later click made the current one.
    return UndoDeleteObject(history, record, isUndo, object);
}

bool UndoSwapLineColor(MvUndoHistory& history, MvUndoRecord& record, bool, MvRapObject* object)
{
    return SwapColor(
        history, record, object, [](MvRapObject& o, MvColor& c) { c = o.Color; },
        [](MvRapObject& o, const MvColor& c) { o.SetColor(c); });
}

bool UndoSwapBgdColor(MvUndoHistory& history, MvUndoRecord& record, bool, MvRapObject* object)
{
    return SwapColor(
        history, record, object, [](MvRapObject& o, MvColor& c) { o.GetBgdColor(c); },
        [](MvRapObject& o, const MvColor& c) { o.SetBgdColor(c); });
}

bool UndoSwapPosition(MvUndoHistory& history, MvUndoRecord& record, bool, MvRapObject* object)
{
    return SwapGeometry(history, record, object, true);
}

bool UndoSwapGeometry(MvUndoHistory& history, MvUndoRecord& record, bool, MvRapObject* object)
{
    return SwapGeometry(history, record, object, false);
}

bool UndoFreeObject(MvUndoHistory&, MvUndoRecord& record, MvRapObject* object)
{
    if (!object)
        return false;
    record.owned.reset();
    return true;
}
