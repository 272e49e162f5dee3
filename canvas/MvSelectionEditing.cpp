// What the selection does with keys, the toolbar's attribute setters, the
// press of the designer, the clipboards and the object popup menu.

#include "MvSelectionManager.h"

#include "MvEditSteps.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvPageContext.h"
#include "MvPaginorView.h"
#include "MvText.h"

#include <QMenu>

#include <vector>

namespace {

// A key text worth inserting: something printable, not Escape or a control key.
bool IsPrintable(const QString& text)
{
    // Without this test an empty text would pass the loop below and count as printable; keys such
    // as Shift arrive with no text.
    if (text.isEmpty())
        return false;
    // One unprintable character rejects the whole text: "a" followed by a tab inserts nothing, not
    // just the "a".
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

}  // namespace

// Deleting

void MvSelectionManager::DeleteSelected()
{
    if (!HasObjects())
        return;
    // The single selection comes first: with a current object, only that one is deleted, even if
    // m_Selection holds entries too.
    if (HasSingleSelection()) {
        m_pView->AddUndo(UndoDeleteObject, UndoFreeObject, m_itCurrent->get());
        return;
    }
    if (!HasMultiSelection())
        return;
    // Forget the selection before its objects leave the list.
    std::vector<MvRapObject*> objects;
    // Plain pointers are gathered because DeselectAll empties m_Selection, and an entry's list
    // iterator becomes invalid once its object is erased.
    for (const MvSelectionEntry& entry : m_Selection)
        objects.push_back(entry.object->get());
    DeselectAll();
    m_pView->BeginUndoGroup();
    for (MvRapObject* object : objects)
        m_pView->AddUndo(UndoDeleteGroupObject, UndoFreeObject, object);
    m_pView->EndUndoGroup();
    m_pView->RepaintObjectRect(QRect(), -1);
}

// Keys

bool MvSelectionManager::KeyDelete()
{
    // While a text is edited, Delete belongs to its characters and the object itself stays. In the
    // key handlers true means the key was used here, false that neither an edited text nor a
    // selection took it.
    if (IsEditingText()) {
        m_oTextCursor.DeleteChar();
        return true;
    }
    if (!HasSingleSelection() && !HasMultiSelection())
        return false;
    DeleteSelected();
    return true;
}

// In an edited text the arrow moves the cursor, otherwise it moves the selection by one grid step.
// Device y grows downward, so with g_DirectPointsDy at 10 Up passes (0, -10) and Down (0, 10).
bool MvSelectionManager::KeyUp()
{
    if (IsEditingText()) {
        m_oTextCursor.Up();
        return true;
    }
    if (!HasSingleSelection() && !HasMultiSelection())
        return false;
    MoveByKey(0, -g_DirectPointsDy);
    return true;
}

bool MvSelectionManager::KeyDown()
{
    if (IsEditingText()) {
        m_oTextCursor.Down();
        return true;
    }
    if (!HasSingleSelection() && !HasMultiSelection())
        return false;
    MoveByKey(0, g_DirectPointsDy);
    return true;
}

// Horizontal steps have their own size: with g_DirectPointsDx at 5, Left passes (-5, 0) whatever
// the vertical step is.
bool MvSelectionManager::KeyLeft()
{
    if (IsEditingText()) {
        m_oTextCursor.Left();
        return true;
    }
    if (!HasSingleSelection() && !HasMultiSelection())
        return false;
    MoveByKey(-g_DirectPointsDx, 0);
    return true;
}

bool MvSelectionManager::KeyRight()
{
    if (IsEditingText()) {
        m_oTextCursor.Right();
        return true;
    }
    if (!HasSingleSelection() && !HasMultiSelection())
        return false;
    MoveByKey(g_DirectPointsDx, 0);
    return true;
}

// Claims Tab during text editing without changing the text.
bool MvSelectionManager::KeyTab() { return IsEditingText(); }

// Unlike KeyDelete, this has no fallback to the selected objects: outside text editing Backspace
// deletes nothing and is reported as unused.
bool MvSelectionManager::KeyBackspace()
{
    if (!IsEditingText())
        return false;
    m_oTextCursor.Backspace();
    return true;
}

bool MvSelectionManager::KeyReturn()
{
    if (!IsEditingText())
        return false;
    m_oTextCursor.InsertLineBreak();
    return true;
}

bool MvSelectionManager::KeyHome()
{
    if (!IsEditingText())
        return false;
    m_oTextCursor.Home();
    return true;
}

bool MvSelectionManager::KeyEnd()
{
    if (!IsEditingText())
        return false;
    m_oTextCursor.End();
    return true;
}

// During text editing the key counts as used even when its text is not inserted, so an Escape or a
// control key also returns true.
bool MvSelectionManager::KeyText(const QString& text)
{
    if (!IsEditingText())
        return false;
    if (IsPrintable(text))
        m_oTextCursor.InsertText(text);
    return true;
}

// The toolbar's attribute setters

void MvSelectionManager::SetLineWidth(int px)
{
    // The width comes in device pixels and is stored in model units, hence the need for the page
    // geometry.
    if (!HasSingleSelection() || !m_pGeometry)
        return;
    MvRapObject* o = m_itCurrent->get();
    o->SetThickness(m_pGeometry->ToModelX(px));
    // The object was changed directly and not through an undo step, so the document is marked as
    // modified here.
    g_Modified = true;
    RepaintObject(m_itCurrent);
}

void MvSelectionManager::SetLineStyle(int style)
{
    if (!HasSingleSelection())
        return;
    (*m_itCurrent)->SetPenStyle(style);
    g_Modified = true;
    RepaintObject(m_itCurrent);
}

void MvSelectionManager::SetLineColor(const MvColor& color)
{
    if (!HasSingleSelection())
        return;
    // The color goes into the undo history together with the object, instead of being set on it
    // here as the width and style are.
    m_pView->AddUndoWithData(UndoSwapLineColor, UndoFreeObject, m_itCurrent->get(), color);
}

void MvSelectionManager::SetBackgroundColor(const MvColor& color)
{
    if (!HasSingleSelection())
        return;
    m_pView->AddUndoWithData(UndoSwapBgdColor, UndoFreeObject, m_itCurrent->get(), color);
}

// Returns whether the selection was an editable text, so a caller can tell a color that was
// applied from one that found no text.
bool MvSelectionManager::SetTextBackground(const MvColor& color)
{
    if (!HasSingleSelection() || !IsEditableText(m_itCurrent->get()))
        return false;
    (*m_itCurrent)->SetBgdColor(color);
    g_Modified = true;
    RepaintObject(m_itCurrent);
    return true;
}

void MvSelectionManager::SetTextAlignment(int align)
{
    if (!HasSingleSelection() || !IsEditableText(m_itCurrent->get()))
        return;
    // The cast is unchecked and rests on the IsEditableText test above; on another kind of object
    // it would write to the wrong memory.
    static_cast<MvText*>(m_itCurrent->get())->Aligin.value = align;
    g_Modified = true;
    // Alignment shifts the lines, so the cursor's layout is redone before the object is repainted.
    m_oTextCursor.Relayout();
    RepaintObject(m_itCurrent);
}

// The designer's press

bool MvSelectionManager::BeginPress()
{
    // The values 1 to 8 are the kinds AddHandles gives out. MouseMoved set m_iHandle while the
    // mouse was hovering, so the press itself does no hit test.
    if (m_iHandle >= 1 && m_iHandle <= 8) {
        // The drag that follows resizes.
        UpdateCaret(false);
        return false;
    }
    return true;
}

// Searches m_Selection only; an object selected solely as m_itCurrent is not found here.
bool MvSelectionManager::IsOnSelectedObject(const QPoint& canvasPoint)
{
    if (!m_pGeometry)
        return false;
    QPoint model;
    int band = 0;
    if (!m_pGeometry->DevicePointToModel(canvasPoint, model, band))
        return false;
    for (const MvSelectionEntry& entry : m_Selection) {
        const MvRapObject& o = **entry.object;
        // A model position has a meaning only together with its band, so the band must match
        // before the rectangles are compared.
        if (o.Localization.value != band)
            continue;
        const QRect r = MvQtRapObjects::HitRect(o);
        // Both edges belong to the object: a rectangle from 10 to 20 is hit at 10 and at 20, and
        // one with equal edges can still be hit.
        if (model.x() >= r.left() && model.x() <= r.right() && model.y() >= r.top()
            && model.y() <= r.bottom())
            return true;
    }
    return false;
}

// The clipboards

void MvSelectionManager::Copy()
{
    // CopyText gets the first try; when it succeeds the object clipboard is not reset and keeps
    // what it held.
    if (!HasObjects() || CopyText())
        return;
    // The reset happens before the selection is looked at, so copying with nothing selected leaves
    // the object clipboard reset.
    m_oClipboard.Reset();
    if (HasSingleSelection())
        m_oClipboard.CopyObject(m_itCurrent->get(), m_pView->Objects());
    else if (HasMultiSelection())
        m_oClipboard.CopyObjects(m_Selection, m_pView->Objects());
}

void MvSelectionManager::Paste()
{
    if (!HasObjects())
        return;
    // The tool decides what is pasted, not the clipboards: the text tool pastes text or nothing,
    // every other tool pastes objects.
    if (m_pView->ToolMode() != ToolEditText) {
        m_oClipboard.Paste(m_pView, m_pView->Objects());
        return;
    }
    if (!IsEditingText() || !m_oTextCursor.IsActive())
        return;
    m_oTextCursor.PasteClipboardText();
    if (HasMultiSelection())
        m_pView->RepaintViewport(false);
    else
        RepaintObject(m_itCurrent);
}

// The object popup menu

void MvSelectionManager::BuildPopup(MvPaginorView* view)
{
    // A second call changes nothing, so the entries are added and connected once.
    if (m_pPopup || !view)
        return;
    // The view is the menu's parent and deletes it with itself.
    m_pPopup = new QMenu(view);
    // Adds one entry and returns its action, so the checkable ones can be kept and ShowPopup can
    // set their marks.
    auto entry = [&](const char* text, void (MvPaginorView::*slot)(), bool checkable) {
        QAction* action = m_pPopup->addAction(LocalToQString(text));
        action->setCheckable(checkable);
        QObject::connect(action, &QAction::triggered, view, slot);
        return action;
    };
    entry("Edit attr", &MvPaginorView::EditSelectedObj, false);
    m_pIsVisibleItem = entry("Is visible", &MvPaginorView::IsVisibleObj, true);
    m_pIsMoveableItem = entry("Is moveable", &MvPaginorView::IsMoveableObj, true);
    entry("Move down", &MvPaginorView::MoveDownSelectedObj, false);
    entry("Move up", &MvPaginorView::MoveUpSelectedObj, false);
    m_pPopup->addSeparator();
    m_pCanResizeItem = entry("Can resize automaticaly", &MvPaginorView::CanResizeAutomaticalyObj, true);
    m_pCanMoveItem = entry("Can move moveable objects", &MvPaginorView::CanMoveMoveableObjects, true);
    m_pPopup->addSeparator();
    entry("Delete", &MvPaginorView::DeleteSelectedObj, false);
}

bool MvSelectionManager::ShowPopup(const QPoint& globalPoint)
{
    if (!HasSingleSelection())
        return false;
    const MvRapObject& o = **m_itCurrent;
    // The marks are read from the object each time the menu opens. One pointer stands for all
    // four, since BuildPopup sets them together.
    if (m_pIsVisibleItem) {
        m_pIsVisibleItem->setChecked(o.IsVisible.value);
        m_pIsMoveableItem->setChecked(o.Mount.value == 1);
        m_pCanResizeItem->setChecked(o.CanResizeHeight.value);
        m_pCanMoveItem->setChecked(o.CanMoveMoveableObjects.value);
    }
    // The menu runs until it is closed, and an entry such as Delete may remove the object, so the
    // reference o must not be used after this call.
    ExecPopup(globalPoint);
    return true;
}

void MvSelectionManager::ExecPopup(const QPoint& globalPoint)
{
    if (HasPopup())
        m_pPopup->exec(globalPoint);
}
