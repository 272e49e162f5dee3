/*
 * Keeps the canvas selection, which is one current object in m_itCurrent, several objects in
 * m_Selection, or both, and the handles around them. The end of the object list stands for no
 * current object. Handles are computed in canvas pixels from the objects' places; DrawHandles
 * paints them and MouseMoved hit-tests them, leaving the result in m_iHandle for the press and
 * drag that follow. Selection entries, handles and the text cursor hold iterators into the view's
 * list, so ForgetObject has to run while the object is still in that list.
 */
#include "MvSelectionManager.h"

#include "MvGuiGlobals.h"
#include "MvPageContext.h"
#include "MvPaginorView.h"
#include "MvXorPreview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Side length, half side and inset of a handle at a zoom: about six screen
// pixels once the painter's zoom is applied, never below two canvas pixels.
struct HandleSize
{
    int a;
    int h;
    int i;
};

// The zoom must be above zero. At zoom 1 the side is trunc(6.5) = 6 with half 3, at zoom 2 it is
// trunc(3.5) = 3 with half 1.
HandleSize HandleSizeAt(float zoom)
{
    HandleSize s;
    s.a = int(std::trunc(6.0 / zoom + 0.5));
    s.h = s.a / 2;
    // At zoom 8 the side comes out as trunc(1.25) = 1 and its half as 0; such a handle is raised
    // to side 2, half 1.
    if (s.h == 0) {
        s.a = 2;
        s.h = 1;
    }
    s.i = s.a == 2 ? 0 : 1;
    return s;
}

// The kinds follow the order of the corners table in AddHandles: 1 top left, 2 top, 3 top right, 4
// bottom right, 5 bottom left, 6 bottom, 7 left, 8 right. Opposite handles share a cursor; a
// change of that order must be made here too.
Qt::CursorShape HandleCursor(int kind)
{
    switch (kind) {
    case 1:
    case 4: return Qt::SizeFDiagCursor;
    case 2:
    case 6: return Qt::SizeVerCursor;
    case 3:
    case 5: return Qt::SizeBDiagCursor;
    default: return Qt::SizeHorCursor;
    }
}

bool Contains(const QRect& r, const QPoint& p)
{
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

}  // namespace

MvSelectionManager::MvSelectionManager() = default;

MvSelectionManager::~MvSelectionManager()
{
    m_Handles.clear();
    m_Selection.clear();
}

void MvSelectionManager::Init(MvPaginorView* view, MvPageContext* geometry, MvCaret* caret)
{
    m_pView = view;
    m_pGeometry = geometry;
    // ListEnd reads m_pView, so the view has to be stored first.
    m_itCurrent = ListEnd();
    m_oTextCursor.Init(view, caret, geometry);
}

// Without a view or a list this is an empty iterator that must not be compared with one of a real
// list; callers test HasObjects first.
MvRapObjectList::iterator MvSelectionManager::ListEnd() const
{
    return m_pView && m_pView->Objects() ? m_pView->Objects()->End() : MvRapObjectList::iterator();
}

// Tells whether there is an object list at all; an empty list counts too.
bool MvSelectionManager::HasObjects() const { return m_pView && m_pView->Objects(); }

bool MvSelectionManager::IsCurrentSet() const { return HasObjects() && m_itCurrent != ListEnd(); }

bool MvSelectionManager::HasSingleSelection() const { return IsCurrentSet(); }

// Worked out anew from the tool and the current object on each call. It can be true while the text
// cursor is not active, so Paste and RestoreCaret ask for that as well.
bool MvSelectionManager::IsEditingText() const
{
    if (!HasSingleSelection() || !m_pView || m_pView->ToolMode() != ToolEditText)
        return false;
    return IsEditableText(m_itCurrent->get());
}

// Selecting

void MvSelectionManager::SelectObject(MvRapObjectList::iterator it)
{
    // Selecting the current object again does nothing. Passing the list's end leaves no current
    // object.
    if (!HasObjects() || it == m_itCurrent)
        return;
    m_Handles.clear();
    // The old object is repainted while m_itCurrent still points to it; with no current object
    // RepaintObject returns at once.
    if (HasMultiSelection())
        m_pView->RepaintViewport(false);
    else
        RepaintObject(m_itCurrent);
    m_itCurrent = it;
    if (HasSingleSelection()) {
        AddHandles(it);
        RepaintSelection();
    }
}

// Does not look for an object that is already there and adds no handles; those come with
// RebuildHandles.
void MvSelectionManager::AddToSelection(MvRapObjectList::iterator it)
{
    m_Selection.push_back({it, QRect()});
}

void MvSelectionManager::DeselectAll()
{
    if (!HasObjects())
        return;
    // What was selected and where is noted now, because the repaint at the end runs after the
    // selection is cleared.
    const bool single = HasSingleSelection();
    const bool multi = HasMultiSelection();
    QRect singleRect;
    if (single && m_pGeometry)
        m_pGeometry->ModelRectToDevice((*m_itCurrent)->Pos.ToQRect(), singleRect,
                                       (*m_itCurrent)->Localization.value);
    m_oTextCursor.Reset();
    // A drag may be under way: its outlines go with the selection they show.
    EraseFeedback();
    m_itCurrent = ListEnd();
    m_Selection.clear();
    m_Handles.clear();
    if (multi) {
        m_pView->RepaintObjectRect(QRect(), -1);
        m_pView->RepaintViewport(false);
    } else if (single) {
        m_pView->RepaintCanvasRect(singleRect, true);
    }
}

// Lighter than DeselectAll: the text cursor and m_Handles stay as they are. The repaints come
// first, since they need the entries that are cleared below.
void MvSelectionManager::DropSelection()
{
    if (!HasObjects())
        return;
    if (HasSingleSelection())
        RepaintObject(m_itCurrent);
    else
        for (const MvSelectionEntry& entry : m_Selection)
            m_pView->RepaintObjectRect((*entry.object)->Pos.ToQRect(),
                                       (*entry.object)->Localization.value);
    EraseFeedback();
    m_itCurrent = ListEnd();
    m_Selection.clear();
}

void MvSelectionManager::ForgetObject(MvRapObject* object)
{
    if (!HasObjects() || !object)
        return;
    // The text cursor may still stand in a text that is no longer the
    // current object; it must not keep the place that goes away either.
    MvRapObjectList& list = m_pView->Objects()->Objects();
    const auto place = std::find_if(list.begin(), list.end(),
                                    [object](const auto& o) { return o.get() == object; });
    if (place != list.end() && m_oTextCursor.Object() == place)
        m_oTextCursor.Reset();
    const bool isCurrent = IsCurrentSet() && m_itCurrent->get() == object;
    // A multi-selection without a current object is dropped whole, even if this object is not part
    // of it.
    if (isCurrent || (!IsCurrentSet() && HasMultiSelection())) {
        DeselectAll();
        return;
    }
    // A multi-selection kept beside a single one must not hold it either.
    m_Selection.remove_if([this, object](MvSelectionEntry& e) {
        if (e.object->get() != object)
            return false;
        // The outline is erased while the entry that describes it still exists.
        EraseOutline(e);
        return true;
    });
    m_Handles.remove_if([object](const MvSelectionHandle& h) { return h.object->get() == object; });
}

// Handles

void MvSelectionManager::AddHandles(MvRapObjectList::iterator it)
{
    if (!m_pGeometry || it == ListEnd())
        return;
    QRect r;
    // An object whose rectangle cannot be mapped to the device gets no handles.
    if (!m_pGeometry->ModelRectToDevice((*it)->Pos.ToQRect(), r, (*it)->Localization.value))
        return;
    const HandleSize s = HandleSizeAt(g_Zoom);
    const int L = r.left();
    const int T = r.top();
    const int R = r.right();
    const int B = r.bottom();
    // For edges 100 and 199 at zoom 1 the middle handle starts at 100 + 50 - 3 = 147 and covers
    // 147 to 152; the left one covers 97 to 102 and the right one 195 to 200.
    const int midX = L + (R - L + 1) / 2 - s.h;
    const int midY = T + (B - T + 1) / 2 - s.h;
    const QPoint corners[8] = {
        {L - s.h, T - s.h},       {midX, T - s.h},           {R - s.h - s.i, T - s.h},
        {R - s.h - s.i, B - s.h - s.i}, {L - s.h, B - s.h - s.i}, {midX, B - s.h - s.i},
        {L - s.h, midY},          {R - s.h - s.i, midY},
    };
    for (int k = 0; k < 8; ++k)
        m_Handles.push_back({k + 1, QRect(corners[k], QSize(s.a, s.a)), it});
}

// The order matters to MouseMoved, which takes the first handle under the mouse: where handles
// overlap, the one starting further left wins.
void MvSelectionManager::AddSelectionHandles()
{
    for (const MvSelectionEntry& entry : m_Selection)
        AddHandles(entry.object);
    // std::list::sort is stable: equal left edges keep their order.
    m_Handles.sort([](const MvSelectionHandle& a, const MvSelectionHandle& b) {
        return a.rect.left() < b.rect.left();
    });
}

// AddHandles only appends, so the old handles are cleared first. A current object takes precedence
// and the multi-selection then gets no handles.
void MvSelectionManager::RebuildHandles()
{
    m_Handles.clear();
    if (HasSingleSelection())
        AddHandles(m_itCurrent);
    else if (HasMultiSelection())
        AddSelectionHandles();
}

void MvSelectionManager::ActivateHandle(const MvSelectionHandle& handle)
{
    if (m_pView)
        m_pView->viewport()->setCursor(HandleCursor(handle.kind));
    m_iHandle = handle.kind;
}

void MvSelectionManager::DrawHandles(QPainter* painter, MvQtRapObjects*, MvPageContext*,
                                     bool mapToViewport)
{
    if (!painter || (!HasSingleSelection() && !HasMultiSelection()))
        return;
    painter->save();
    // A pen of width 0 is cosmetic in Qt: the outline stays one pixel wide at any zoom.
    painter->setPen(QPen(QColor(0, 0, 255), 0));
    painter->setBrush(Qt::white);
    for (const MvSelectionHandle& handle : m_Handles) {
        QRect r = handle.rect;
        // Handles are stored in canvas coordinates; without the mapping the painter must already
        // work in those.
        if (mapToViewport && m_pView)
            m_pView->CanvasRectToViewport(handle.rect, r);
        // A Qt outline reaches one pixel beyond the rectangle it frames: the
        // handle shows exactly where it is grabbed.
        painter->drawRect(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top());
    }
    painter->restore();
}

// Mouse

void MvSelectionManager::MouseMoved(const QPoint& p)
{
    if (!m_pView)
        return;
    const MvPressState& press = m_pView->PressState();
    // During a press m_iHandle stays as the last hover left it, so a drag keeps its handle even
    // when the mouse crosses another one.
    if (press.pressed) {
        if (m_iHandle >= 1 && m_iHandle <= 8)
            DrawResizeFeedback(p.x() - press.x, p.y() - press.y);
        return;
    }
    // Handles are tested before objects because they partly cover the object's edge; the other way
    // round a move would win there.
    for (const MvSelectionHandle& handle : m_Handles) {
        if (Contains(handle.rect, p)) {
            ActivateHandle(handle);
            return;
        }
    }
    const int mode = m_pView->ToolMode();
    if ((mode == ToolSelectObject || mode == ToolSelectObjects) && HasObjects() && m_pGeometry) {
        QPoint model;
        int band = 0;
        // Any object under the mouse offers the move, whether it is selected or not.
        if (m_pGeometry->DevicePointToModel(p, model, band)
            && m_pView->Objects()->IsObjectAt(model, band)) {
            m_iHandle = HandleMove;
            m_pView->viewport()->setCursor(Qt::SizeAllCursor);
            return;
        }
    }
    m_iHandle = HandleNone;
    m_pView->viewport()->setCursor(m_pView->ToolCursor());
}

// Repainting

void MvSelectionManager::RepaintObject(MvRapObjectList::iterator it)
{
    if (!HasObjects() || it == ListEnd() || !m_pGeometry)
        return;
    QRect r;
    if (m_pGeometry->ModelRectToDevice((*it)->Pos.ToQRect(), r, (*it)->Localization.value))
        m_pView->RepaintCanvasRect(r, true);
}

void MvSelectionManager::RepaintSelection()
{
    if (!HasObjects())
        return;
    if (HasSingleSelection()) {
        m_pView->RepaintObjectRect((*m_itCurrent)->Pos.ToQRect(), (*m_itCurrent)->Localization.value);
        return;
    }
    for (const MvSelectionEntry& entry : m_Selection)
        m_pView->RepaintObjectRect((*entry.object)->Pos.ToQRect(), (*entry.object)->Localization.value);
    // In a multi-selection this call with an empty rectangle and band -1 follows the objects' own
    // repaints, as in DeselectAll.
    m_pView->RepaintObjectRect(QRect(), -1);
}

// The caret

void MvSelectionManager::UpdateCaret(bool show)
{
    if (!m_pView)
        return;
    // Hiding works in every state, while showing needs a text being edited; otherwise the caret
    // stays as it is.
    if (!show) {
        m_pView->Caret().SetVisible(false);
        return;
    }
    if (IsEditingText())
        m_pView->Caret().SetVisible(true);
}

// Stricter than UpdateCaret(true): the text cursor must also be active, so no caret appears in a
// text that has no cursor yet.
void MvSelectionManager::RestoreCaret()
{
    if (IsEditingText() && m_oTextCursor.IsActive())
        m_pView->Caret().SetVisible(true);
}
