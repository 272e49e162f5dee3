#include "MvEditSteps.h"

#include "MvComplex.h"
#include "MvPageNumber.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvText.h"

#include <algorithm>
#include <numeric>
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

// Out of the list into the record. With keepMembers the members of a
// repeating container keep its name: the undo of a paste takes them out
// with it, in any order, and its redo brings them back together.
bool TakeOut(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object, bool forget,
             bool keepMembers = false)
{
    MvQtRapObjects* container = ContainerOf(history);
    if (!container)
        return false;
    // The selection must not keep a place in the list that goes away.
    if (forget && history.View())
        history.View()->ForgetObject(object);
    std::unique_ptr<MvRapObject> taken = container->RemoveObject(object, keepMembers);
    if (!taken)
        return false;
    record.owned = std::move(taken);
    if (!keepMembers)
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

// The members of a repeating container, in list order.
std::vector<MvRapObject*> MembersOf(MvQtRapObjects& container, const MvRapObject& complex)
{
    std::vector<MvRapObject*> members;
    for (MvRapObject* other : ObjectPointers(container.Objects()))
        if (other != &complex && other->ComplexParent.value == complex.ComplexName.value)
            members.push_back(other);
    return members;
}

// The object's index among the objects of its band that go back without the
// members noted after it: its noted index less the members noted before it.
int PlaceWithoutMembers(const std::vector<int>& places)
{
    if (places.empty())
        return -1;
    const auto before = std::count_if(places.begin() + 1, places.end(),
                                      [&](int p) { return p < places.front(); });
    return places.front() - int(before);
}

// Exchanges Pos and band with the record; the object moves to its new band's
// group in the list, so that printing finds it in its band, and comes back
// to the place the record noted.
bool SwapGeometry(MvUndoHistory& history, MvUndoRecord& record, MvRapObject* object, bool follow)
{
    MvGeometryRecord* stored = std::get_if<MvGeometryRecord>(&record.data);
    MvQtRapObjects* container = ContainerOf(history);
    if (!object || !stored || !container)
        return false;
    const QRect oldRect = object->Pos.ToQRect();
    const int oldBand = object->Localization.value;
    const bool bandChanges = stored->band != oldBand;
    // A repeating container moved into another band takes its members there.
    const bool takesMembers = follow && bandChanges && object->IsComplex();
    const std::vector<MvRapObject*> members =
        takesMembers ? MembersOf(*container, *object) : std::vector<MvRapObject*>();
    const std::vector<int> places = std::move(stored->places);
    std::vector<int> oldPlaces{container->PlaceInBand(object)};
    for (MvRapObject* member : members)
        oldPlaces.push_back(container->PlaceInBand(member));

    QRect newRect;
    newRect.setCoords(stored->left, stored->top, stored->right, stored->bottom);
    object->Pos.SetCoords(stored->left, stored->top, stored->right, stored->bottom);
    object->Localization.value = stored->band;
    if (bandChanges)
        container->RegroupObject(object, PlaceWithoutMembers(places));
    if (follow)
        object->PositionChanged(oldRect, newRect, container);
    if (takesMembers) {
        // They moved with it by the same offset within the band. Put back
        // in the order of their noted places, each finds its place among
        // those already there.
        const bool noted = places.size() == members.size() + 1;
        std::vector<size_t> order(members.size());
        std::iota(order.begin(), order.end(), size_t(0));
        if (noted)
            std::stable_sort(order.begin(), order.end(),
                             [&](size_t a, size_t b) { return places[a + 1] < places[b + 1]; });
        for (size_t i : order) {
            members[i]->Localization.value = stored->band;
            container->RegroupObject(members[i], noted ? places[i + 1] : -1);
        }
        // Objects it took in at its new place join its band.
        for (MvRapObject* member : MembersOf(*container, *object)) {
            if (member->Localization.value != stored->band) {
                member->Localization.value = stored->band;
                container->RegroupObject(member);
            }
        }
    }
    *stored = {oldRect.left(), oldRect.top(), oldRect.right(), oldRect.bottom(), oldBand,
               std::move(oldPlaces)};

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
    return isUndo ? TakeOut(history, record, object, true, true)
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
