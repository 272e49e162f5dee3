#pragma once

#include "MvCaret.h"
#include "MvPageContext.h"
#include "MvPagePainter.h"
#include "MvSelectionManager.h"
#include "MvUndoHistory.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class MvQtRapObjects;
class MvRapObject;
class MvScreenDevice;
class QPaintDevice;

// Tool modes of the canvas; 2 is not used.
enum MvToolMode {
    ToolNone = 0,
    ToolSelectObject = 1,
    ToolCreateText = 3,
    ToolEditText = 4,
    ToolPicture = 5,
    ToolLine = 6,
    ToolRectangle = 7,
    ToolCircle = 8,
    ToolComplex = 9,
    ToolBarcode = 10,
    ToolPageNumber = 11,
    ToolSelectObjects = 12,
};

class MvPaginorView;

// Whether the left button is down and where it went down (canvas pixels).
struct MvPressState
{
    void Init(MvPaginorView* view, MvPageContext* geometry);
    void Press(const QPoint& canvasPoint);
    void Release() { pressed = false; }

    bool pressed = false;
    int x = 0;
    int y = 0;
    MvPaginorView* view = nullptr;
    MvPageContext* geometry = nullptr;
};

// The report canvas: the one scrolling widget of the main window. It shows
// the report's page through the page painter its program gives it, maps
// between viewport pixels, canvas pixels (unzoomed contents pixels, in which
// the page, the bands and the selection live) and model units, snaps to the
// grid of direct points, and carries the editing machinery: selection,
// handles, moving, resizing, creation, in-place text editing, the object
// clipboard and the undo history. Only a program that gives it a press
// handler (the designer) starts any of that with the mouse.
class MvPaginorView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    MvPaginorView(QWidget* parent, std::unique_ptr<MvPagePainter> painter,
                  std::unique_ptr<MvPressHandler> press = nullptr);
    ~MvPaginorView() override;

    // The window the canvas asks for font controls and object dialogs; may be null.
    void SetHost(MvCanvasHost* host) { m_pHost = host; }
    MvCanvasHost* Host() const { return m_pHost; }

    MvQtRapObjects* Objects() const { return m_pObjects.get(); }
    MvPageContext& PageGeometry() { return m_oPageGeometry; }
    MvSelectionManager& Selection() { return m_oSelection; }
    MvUndoHistory& UndoHistory() { return m_oUndo; }
    MvCaret& Caret() { return m_oCaret; }
    MvPressState& PressState() { return m_oPress; }
    MvPagePainter& PagePainter() { return *m_pPainter; }
    // A device with the canvas's metrics that can be painted on at any time,
    // for laying a report out for the screen outside a paint event. It keeps
    // the metrics the canvas had when its scale was set.
    QPaintDevice* LayoutDevice();

    // State.
    void ResetEditing();
    void ClearObjects();
    void ApplyPaper();
    void ZoomChanged();
    void RepaintViewport(bool erase);
    void FocusCanvas();
    void SetToolMode(int mode);
    int ToolMode() const { return m_iToolMode; }
    void SetToolCursor(const QCursor& cursor);
    const QCursor& ToolCursor() const { return m_oToolCursor; }

    // Contents: the scrolled area, in zoomed pixels.
    int ContentsX() const;
    int ContentsY() const;
    int VisibleWidth() const;
    int VisibleHeight() const;
    QSize ContentsSize() const { return m_oContentsSize; }
    void ResizeContents(int width, int height);
    // Places a page of the paper's width and the height given (canvas
    // pixels) 30 pixels from the top, centred in a viewport wider than the
    // page and its margins, sizes the contents for it at the zoom and
    // rebuilds the handles.
    void PlacePage(int pageHeight);

    // Coordinate mapping.
    void ViewportToCanvas(int vx, int vy, int& cx, int& cy) const;
    QPoint ViewportToCanvas(const QPoint& viewportPoint) const;
    void CanvasToViewport(int cx, int cy, int& vx, int& vy) const;
    QPoint CanvasToViewport(const QPoint& canvasPoint) const;
    void CanvasRectToViewport(const QRect& in, QRect& out) const;
    QPoint CanvasToGlobal(const QPoint& canvasPoint) const;

    // Grid snap in model units; steps below 1 count as 1.
    static int SnapX(int& v);
    static int SnapY(int& v);
    static bool SnapPoint(QPoint& point);

    // Repainting. RepaintObjectRect takes a model rectangle in a band; band
    // -1 flushes what a multi-selection's changes accumulated.
    void RepaintObjectRect(const QRect& rect, int band);
    void RepaintCanvasRect(const QRect& rect, bool erase);

    // The hit test of a press: the topmost object at a canvas point.
    bool ObjectAt(const QPoint& canvasPoint, QPoint& modelPoint, MvRapObjectList::iterator& object,
                  int& band);
    void SelectAt(const QPoint& canvasPoint);
    void SelectInRect(const QRect& canvasRect);

    // In-place text editing.
    bool StartTextEdit(const QPoint& modelPoint, MvRapObjectList::iterator object, int band);
    bool StartTextEditAt(const QPoint& canvasPoint);

    // The creation tools: one new object in a dragged rectangle.
    void CreateText(const QRect& r);
    void CreatePageNumber(const QRect& r);
    void CreateRectangle(const QRect& r);
    void CreateCircle(const QRect& r);
    void CreateLine(const QRect& r);
    void CreateBarcode(const QRect& r);
    void CreatePicture(const QRect& r);
    void CreateComplex(const QRect& r);
    bool NewObjectRect(const QRect& r, QRect& model, int& band);
    static QString DefaultPicturePath();

    // Forwarding to the selection and the undo history.
    void DeselectAll();
    void ForgetObject(MvRapObject* object);
    void Copy();
    void Paste();
    bool AddUndo(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object);
    // A step that brings a new object in: its record holds it until the step
    // puts it in the container.
    bool AddUndo(MvUndoCallback doUndo, MvUndoFree free, std::unique_ptr<MvRapObject> object);
    bool AddUndoWithData(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object,
                         const MvUndoData& undoData);
    bool HasUndo() const;
    int BeginUndoGroup();
    void EndUndoGroup();
    void ClearUndo();
    void Undo();
    void Redo();

    // The viewer's new-page callback: frames the next page of a pagination
    // on the painter it is given and moves the page offset to it.
    static void NewPageFrame(MvPageContext* geometry, void* painter);

public slots:
    // The object popup menu's entries, for the single selected object.
    void EditSelectedObj();
    void IsVisibleObj();
    void IsMoveableObj();
    void MoveDownSelectedObj();
    void MoveUpSelectedObj();
    void CanResizeAutomaticalyObj();
    void CanMoveMoveableObjects();
    void DeleteSelectedObj();

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawContents(QPainter* painter, int cx, int cy, int cw, int ch);
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

    void viewportMousePressEvent(QMouseEvent* event);
    void viewportMouseMoveEvent(QMouseEvent* event);
    void viewportMouseReleaseEvent(QMouseEvent* event);

private:
    // Key codes go to the selection manager; true when it acted on one.
    bool DispatchKey(QKeyEvent* event);
    // What a scroll area does with a key the selection did not take.
    void ScrollByKey(QKeyEvent* event);
    void UpdateScrollBars();
    // The rectangle from the press point to a canvas point, not normalised.
    QRect DragRect(const QPoint& canvasPoint) const;
    void CreateFromDrag(int mode, const QRect& r);
    // NewObjectRect that also fails when the drag starts in no band.
    bool DraggedRect(const QRect& r, QRect& model, int& band);
    // Places a new object and adds it by one undo step.
    void AddCreated(std::unique_ptr<MvRapObject> object, const QRect& model, int band);

    MvSelectionManager m_oSelection;
    MvPressState m_oPress;
    MvPageContext m_oPageGeometry;
    std::unique_ptr<MvQtRapObjects> m_pObjects;
    int m_iToolMode = ToolNone;
    MvCaret m_oCaret;
    QCursor m_oToolCursor;
    MvUndoHistory m_oUndo;
    std::unique_ptr<MvPagePainter> m_pPainter;
    std::unique_ptr<MvPressHandler> m_pPress;
    std::unique_ptr<MvScreenDevice> m_pLayoutDevice;
    MvCanvasHost* m_pHost = nullptr;
    QSize m_oContentsSize;
};

// The caret's mapping callback: CanvasToViewport through g_PaginorView.
void CaretToViewport(int x, int y, int& vx, int& vy);
