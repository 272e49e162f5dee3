#include "MvObjectClipboard.h"

#include "MvEditSteps.h"
#include "MvPaginorView.h"

#include <algorithm>
#include <vector>

namespace {

// Where copies lie from what they were copied from: 2 mm right, 5 mm down.
constexpr int kCopyDx = 200;
constexpr int kCopyDy = 500;

std::unique_ptr<MvRapObject> CloneInto(const MvRapObject& object, MvQtRapObjects* target)
{
    std::unique_ptr<MvRapObject> clone(static_cast<MvRapObject*>(object.Clone()));
    // Text atoms take their fonts into the target's font table.
    clone->BindToContainer(target, 1);
    return clone;
}

}  // namespace

MvObjectClipboard::MvObjectClipboard() = default;
MvObjectClipboard::~MvObjectClipboard() = default;

void MvObjectClipboard::Reset()
{
    m_pContainer = std::make_unique<MvQtRapObjects>();
    m_iPasteCount = 0;
}

void MvObjectClipboard::Take(const std::vector<MvRapObject*>& objects)
{
    if (!m_pContainer)
        Reset();
    m_iPasteCount = 0;
    for (MvRapObject* object : objects)
        if (object)
            m_pContainer->AppendObject(CloneInto(*object, m_pContainer.get()));
    m_pContainer->MoveAllBy(kCopyDx, kCopyDy);
    // A member copied without its container is a plain object from now on.
    m_pContainer->DetachStrays();
}

void MvObjectClipboard::CopyObject(MvRapObject* object, MvQtRapObjects*)
{
    Take({object});
}

void MvObjectClipboard::CopyObjects(const MvSelectionList& selection, MvQtRapObjects*)
{
    std::vector<MvRapObject*> objects;
    for (const MvSelectionEntry& entry : selection)
        objects.push_back(entry.object->get());
    Take(objects);
}

void MvObjectClipboard::RenameForPaste()
{
    if (!m_pContainer)
        return;
    const QString suffix = QStringLiteral("_") + QString::number(m_iPasteCount);
    // Only names that are set: an empty name stays empty, so a plain object
    // never turns into a repeating container.
    for (const auto& object : m_pContainer->Objects()) {
        if (!object->ComplexName.value.isEmpty())
            object->ComplexName.value += suffix;
        if (!object->ComplexParent.value.isEmpty())
            object->ComplexParent.value += suffix;
    }
}

void MvObjectClipboard::Paste(MvPaginorView* view, MvQtRapObjects* target)
{
    if (!view || !target || IsEmpty())
        return;
    ++m_iPasteCount;
    RenameForPaste();
    std::vector<MvRapObject*> pasted;
    view->BeginUndoGroup();
    for (const auto& object : m_pContainer->Objects()) {
        std::unique_ptr<MvRapObject> clone = CloneInto(*object, target);
        pasted.push_back(clone.get());
        view->AddUndo(UndoPasteObject, UndoFreeObject, std::move(clone));
    }
    view->EndUndoGroup();

    // The clones become the selection, wherever their bands put them in the list.
    MvSelectionManager& selection = view->Selection();
    selection.DropSelection();
    for (auto it = pasted.rbegin(); it != pasted.rend(); ++it) {
        MvRapObjectList& list = target->Objects();
        const auto place = std::find_if(list.begin(), list.end(),
                                        [it](const auto& o) { return o.get() == *it; });
        if (place != list.end())
            selection.AddToSelection(place);
    }
    selection.RebuildHandles();
    selection.RepaintSelection();
}
