#pragma once

#include "MvColor.h"
#include "MvObjectClipboard.h"
#include "MvQtRapObjects.h"
#include "MvTextCursor.h"
#include "MvUndoHistory.h"

#include <QPoint>
#include <QRect>

#include <list>

class MvCaret;
class MvPageContext;
class MvPaginorView;
class QMenu;
class QAction;
class QPainter;

// One of the eight resize handles of a selected object (canvas pixels).
struct MvSelectionHandle
{
    int kind = 0;  // 1 top left, 2 top middle, 3 top right, 4 bottom right,
                   // 5 bottom left, 6 bottom middle, 7 left middle, 8 right middle
    QRect rect;
    MvRapObjectList::iterator object;
};
using MvHandleList = std::list<MvSelectionHandle>;

// Active handle kinds besides 1 to 8.
enum { HandleNone = 0, HandleMove = 9 };

// The selection of the canvas: one current object or a multi-selection, the
// handles of what is selected and the one under the mouse, the text cursor,
// the object clipboard and the object popup menu. It owns no page object.
// Single and multi-selection normally exclude each other, but a click after
// a paste selects one object without emptying the multi-selection, so code
// that works on the selection tests the single selection first.
class MvSelectionManager
{
public:
    MvSelectionManager();
    ~MvSelectionManager();
    MvSelectionManager(const MvSelectionManager&) = delete;
    MvSelectionManager& operator=(const MvSelectionManager&) = delete;

    void Init(MvPaginorView* view, MvPageContext* geometry, MvCaret* caret);

    // State.
    bool HasObjects() const;
    bool IsCurrentSet() const;
    bool HasSingleSelection() const;
    bool HasMultiSelection() const { return !m_Selection.empty(); }
    MvRapObjectList::iterator& CurrentObject() { return m_itCurrent; }
    MvSelectionList& MultiSelection() { return m_Selection; }
    const MvHandleList& Handles() const { return m_Handles; }
    int ActiveHandle() const { return m_iHandle; }
    MvTextCursor& TextCursor() { return m_oTextCursor; }
    MvObjectClipboard& Clipboard() { return m_oClipboard; }

    // Selecting.
    void SelectObject(MvRapObjectList::iterator it);
    void AddToSelection(MvRapObjectList::iterator it);
    void DeselectAll();
    void DropSelection();
    void ForgetObject(MvRapObject* object);

    // Handles.
    void AddHandles(MvRapObjectList::iterator it);
    void AddSelectionHandles();
    void RebuildHandles();
    void ActivateHandle(const MvSelectionHandle& handle);
    void DrawHandles(QPainter* painter, MvQtRapObjects* container, MvPageContext* geometry,
                     bool mapToViewport);

    // Mouse.
    void MouseMoved(const QPoint& canvasPoint);
    bool BeginPress();
    bool IsOnSelectedObject(const QPoint& canvasPoint);

    // Repainting.
    void RepaintObject(MvRapObjectList::iterator it);
    void RepaintSelection();

    // Deleting and keys; each key handler tells whether it acted.
    void DeleteSelected();
    bool KeyDelete();
    bool KeyUp();
    bool KeyDown();
    bool KeyLeft();
    bool KeyRight();
    bool KeyTab();
    bool KeyBackspace();
    bool KeyReturn();
    bool KeyHome();
    bool KeyEnd();
    bool KeyText(const QString& text);

    // Attribute setters of the toolbar, on a single selection.
    void SetLineWidth(int px);
    void SetLineStyle(int style);
    void SetLineColor(const MvColor& color);
    void SetBackgroundColor(const MvColor& color);
    bool SetTextBackground(const MvColor& color);
    void SetTextAlignment(int align);

    // Moving and resizing (canvas-pixel deltas).
    void DrawMovedOutline(int dx, int dy);
    void DrawMovedOutlines(int dx, int dy);
    void DrawResizeFeedback(int dx, int dy);
    void EraseOutlines();
    // Takes the drag feedback of the selection off the screen: the outline
    // of the current object and those of the multi-selection.
    void EraseFeedback();
    void ResetOutlines();
    void MoveCurrent(int dx, int dy);
    void MoveSelected(int dx, int dy);
    void MoveSelectedBy(const QPoint& pixelDelta, const QPoint& modelDelta);
    void MoveByKey(int mx, int my);
    void FinishResize(int dx, int dy);
    void MoveObject(MvRapObject* object, int dx, int dy, bool force);
    void MoveObjectBy(MvSelectionEntry& entry, const QPoint& modelDelta, const QPoint& pixelDelta,
                      bool force);
    bool ResizeObject(MvRapObject* object, int dx, int dy);
    // The geometry of the object resized by the active handle by a canvas
    // delta; false when the resize is refused.
    bool ComputeResize(MvGeometryRecord& geometry, int dx, int dy, const MvRapObject& object) const;
    // The object's canvas rectangle with the active handle's edges moved.
    QRect ResizedScreenRect(const QPoint& delta, const MvRapObject& object) const;

    // The caret of in-place editing.
    void UpdateCaret(bool show);
    void RestoreCaret();

    // The object clipboard, and the system clipboard while a text is edited.
    void Copy();
    bool CopyText();
    void Paste();

    // The object popup menu.
    void BuildPopup(MvPaginorView* view);
    bool HasPopup() const { return m_pPopup != nullptr; }
    QMenu* Popup() const { return m_pPopup; }
    bool ShowPopup(const QPoint& globalPoint);
    void ExecPopup(const QPoint& globalPoint);

    // In-place editing: tool mode 4 with a single selected text or page number.
    bool IsEditingText() const;

private:
    void EraseOutline(MvSelectionEntry& entry);
    // The end of the container's list, which stands for "no object".
    MvRapObjectList::iterator ListEnd() const;

    QMenu* m_pPopup = nullptr;  // a Qt child of the canvas
    QAction* m_pIsVisibleItem = nullptr;
    QAction* m_pIsMoveableItem = nullptr;
    QAction* m_pCanResizeItem = nullptr;
    QAction* m_pCanMoveItem = nullptr;
    MvTextCursor m_oTextCursor;
    MvRapObjectList::iterator m_itCurrent;
    MvSelectionList m_Selection;
    MvPaginorView* m_pView = nullptr;
    MvPageContext* m_pGeometry = nullptr;
    MvObjectClipboard m_oClipboard;
    MvHandleList m_Handles;
    int m_iHandle = HandleNone;
};
