// The object popup menu's entries: each acts on the single selected object,
// which is the only one the menu opens for.

#include "MvPaginorView.h"

#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvQtRapObjects.h"

#include <iterator>

namespace {

bool Overlaps(const MvRapObject& a, const MvRapObject& b)
{
    // Plain rectangles, whatever their bands.
    return NormalizeRect(a.Pos.ToQRect()).intersects(NormalizeRect(b.Pos.ToQRect()));
}

}  // namespace

void MvPaginorView::EditSelectedObj()
{
    // The window opens the object attributes dialog; a canvas without one
    // opens nothing.
    if (m_pHost)
        m_pHost->EditSelectedObject();
    // Also after a cancel: the page is placed and painted again.
    ApplyPaper();
}

void MvPaginorView::IsVisibleObj()
{
    if (!m_oSelection.HasSingleSelection())
        return;
    MvRapObject& o = **m_oSelection.CurrentObject();
    o.IsVisible.value = !o.IsVisible.value;
    g_Modified = true;
}

void MvPaginorView::IsMoveableObj()
{
    if (!m_oSelection.HasSingleSelection())
        return;
    MvRapObject& o = **m_oSelection.CurrentObject();
    o.Mount.value = o.Mount.value == 0 ? 1 : 0;
    g_Modified = true;
}

void MvPaginorView::CanResizeAutomaticalyObj()
{
    if (!m_oSelection.HasSingleSelection())
        return;
    MvRapObject& o = **m_oSelection.CurrentObject();
    o.CanResizeHeight.value = !o.CanResizeHeight.value;
    g_Modified = true;
    QRect device;
    if (m_oPageGeometry.ModelRectToDevice(o.Pos.ToQRect(), device, o.Localization.value))
        RepaintCanvasRect(device, false);
}

void MvPaginorView::CanMoveMoveableObjects()
{
    if (!m_oSelection.HasSingleSelection())
        return;
    MvRapObject& o = **m_oSelection.CurrentObject();
    o.CanMoveMoveableObjects.value = !o.CanMoveMoveableObjects.value;
    g_Modified = true;
    RepaintViewport(false);
}

void MvPaginorView::MoveDownSelectedObj()
{
    if (!m_oSelection.HasSingleSelection())
        return;
    const MvRapObjectList::iterator current = m_oSelection.CurrentObject();
    const MvRapObjectList::iterator groupBegin = m_pObjects->BandBegin((*current)->Localization.value);
    if (current == groupBegin)
        return;
    // The nearest earlier object of the band that it overlaps: it goes just
    // before that one, so it is painted below it.
    auto found = m_pObjects->End();
    for (auto it = std::prev(current);; --it) {
        if (Overlaps(**it, **current)) {
            found = it;
            break;
        }
        if (it == groupBegin)
            break;
    }
    if (found == m_pObjects->End())
        return;
    // Deselect first: the selection holds a place in the list.
    m_oSelection.DeselectAll();
    m_pObjects->MoveObjectBefore(current, found);
    g_Modified = true;
    m_oSelection.SelectObject(current);
    RepaintViewport(false);
}

void MvPaginorView::MoveUpSelectedObj()
{
    if (!m_oSelection.HasSingleSelection())
        return;
    const MvRapObjectList::iterator current = m_oSelection.CurrentObject();
    const MvRapObjectList::iterator groupEnd = m_pObjects->BandEnd((*current)->Localization.value);
    auto found = m_pObjects->End();
    for (auto it = std::next(current); it != groupEnd && it != m_pObjects->End(); ++it) {
        if (Overlaps(**it, **current)) {
            found = it;
            break;
        }
    }
    if (found == m_pObjects->End())
        return;
    m_oSelection.DeselectAll();
    m_pObjects->MoveObjectBefore(current, std::next(found));
    g_Modified = true;
    m_oSelection.SelectObject(current);
    RepaintViewport(false);
}

void MvPaginorView::DeleteSelectedObj() { m_oSelection.DeleteSelected(); }
