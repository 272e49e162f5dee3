/*
 * Runs the scrolling canvas: it maps points between viewport and canvas pixels, paints the
 * contents through the supplied painter, and turns keys and mouse drags into calls on the
 * selection, the creation tools and the undo history. A drag starts when the press handler is
 * given the press; moves then draw feedback and the release ends it, both branching on the tool
 * mode and measuring from the point kept in the press state. Painting runs from the window colour
 * through the page painter to the feedback and the caret. The scroll bars hold the scroll position
 * and g_Zoom the scale, so each mapping reads both afresh. Changes to a multi-selection gather in
 * one pending rectangle until a call with band -1 flushes it.
 */
#include "MvPaginorView.h"

#include "MvEditSteps.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvQtRapObjects.h"
#include "MvScreenDevice.h"
#include "MvViewerPagePainter.h"
#include "MvXorPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// What the changes of a multi-selection await their flush in (canvas pixels);
// one canvas exists per process.
QRect g_PendingRepaint;

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2; the mappings below rely on this same
// rounding in both directions.
int Trunc(double v) { return int(std::trunc(v)); }

// Rounds a value from zero upwards to the nearest multiple of the step, in place. With step 5, 17
// gives trunc(3.4 + 0.5) = 3 and so 15, while 18 gives trunc(3.6 + 0.5) = 4 and so 20.
int Snap(int& v, int step)
{
    // A step of 0 would divide by zero, so it counts as 1 and leaves whole values as they are.
    const int d = std::max(1, step);
    v = Trunc(std::trunc(double(v) / d + 0.5) * d);
    return v;
}

}  // namespace

// The press state

void MvPressState::Init(MvPaginorView* canvas, MvPageContext* pageGeometry)
{
    // Both pointers are borrowed: the canvas passes itself and its own member, which live as long
    // as this state does.
    view = canvas;
    geometry = pageGeometry;
}

void MvPressState::Press(const QPoint& canvasPoint)
{
    // The point stays in canvas pixels, so it keeps its place on the page when the view scrolls
    // during the drag.
    pressed = true;
    x = canvasPoint.x();
    y = canvasPoint.y();
}

// Construction and state

MvPaginorView::MvPaginorView(QWidget* parent, std::unique_ptr<MvPagePainter> painter,
                             std::unique_ptr<MvPressHandler> press)
    : QAbstractScrollArea(parent),
      m_pObjects(std::make_unique<MvQtRapObjects>()),
      m_pPainter(std::move(painter)),
      m_pPress(std::move(press))
{
    // CaretToViewport reaches the canvas through this global, so it is set before the selection
    // and the caret are put to work.
    g_PaginorView = this;
    m_oPress.Init(this, &m_oPageGeometry);
    ResetEditing();
    m_oToolCursor = QCursor(Qt::ArrowCursor);
    viewport()->setCursor(m_oToolCursor);
    m_oSelection.Init(this, &m_oPageGeometry, &m_oCaret);
    m_oSelection.BuildPopup(this);
    m_oCaret.SetWidget(viewport());
    // The page stands on the window's colour, as on a desk.
    viewport()->setBackgroundRole(QPalette::Window);
    // paintEvent fills the exposed area itself, so Qt need not fill it first.
    viewport()->setAutoFillBackground(false);
    resize(1000, 1000);

    m_oPageGeometry.SetPrinting(0);
    m_oPageGeometry.SetDeviceZoomed(g_Zoom, this);
    // Reports are laid out with the metrics the scale came from, so that
    // the scale stays the same whatever size the window has by then (a
    // screen's millimetres are rounded per widget size).
    m_pLayoutDevice = std::make_unique<MvScreenDevice>(*this);
    ApplyPaper();
    // A first size with 30 pixels of margin on each side, not yet zoomed; PlacePage later replaces
    // it with the zoomed one. It reads the paper size, so ApplyPaper has to come first.
    ResizeContents(m_oPageGeometry.GetPaperWidth() + 60, m_oPageGeometry.GetPaperHeight() + 60);

    setFocusPolicy(Qt::WheelFocus);
    // Keys and composed input arrive at the area whichever of the two has the focus.
    viewport()->setFocusProxy(this);
    // Without this attribute Qt sends the widget no input method events, and inputMethodEvent
    // would not run.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Moves must arrive with no button down too, because viewportMouseMoveEvent passes each one to
    // the selection before it looks at the press state.
    viewport()->setMouseTracking(true);
}

// Members are destroyed in reverse order of declaration, so m_oSelection outlives m_pObjects.
// Letting go of the objects here, while they still exist, keeps the selection from referring to
// deleted ones.
MvPaginorView::~MvPaginorView()
{
    // The undo records and the selection refer to the container's objects.
    m_oSelection.DeselectAll();
    m_oUndo.Clear();
    if (m_pPainter)
        m_pPainter->Reset();
    ClearXorFeedback(viewport());
    // A canvas built later may have taken the global over; its pointer must stay.
    if (g_PaginorView == this)
        g_PaginorView = nullptr;
}

// The canvas keeps ownership. The device is created late in the constructor, so the result is null
// before that point.
QPaintDevice* MvPaginorView::LayoutDevice() { return m_pLayoutDevice.get(); }

// Points the undo history and the selection back at this canvas; it neither deselects nor clears
// records, which is why ClearObjects does both before calling it.
void MvPaginorView::ResetEditing()
{
    m_oUndo.SetView(this);
    m_oSelection.Init(this, &m_oPageGeometry, &m_oCaret);
}

// The order matters: the selection, the painter's layout and the undo records let go of the
// objects before the container deletes them.
void MvPaginorView::ClearObjects()
{
    m_oSelection.DeselectAll();
    if (m_pPainter)
        m_pPainter->Reset();
    // Records may own objects cut out of this container's report.
    m_oUndo.Clear();
    m_pObjects->Clear();
    ResetEditing();
}

// Call this after g_CurrentPaper changes. The cleared rectangles belonged to the old paper and
// have to be placed again before they are used.
void MvPaginorView::ApplyPaper()
{
    m_oPageGeometry.SetPaper(g_CurrentPaper);
    m_oPageGeometry.ClearRects();
    RepaintViewport(true);
}

void MvPaginorView::ZoomChanged()
{
    m_oPageGeometry.ClearRects();
    // The next paint places the page and sizes the contents for the zoom.
    RepaintViewport(true);
}

// update() only schedules a paint and Qt merges repeated requests, so calling this several times
// in a row costs little. The argument has no effect.
void MvPaginorView::RepaintViewport(bool) { viewport()->update(); }

void MvPaginorView::FocusCanvas()
{
    viewport()->setFocus();
    m_oSelection.RestoreCaret();
}

// Deselecting comes first, so the selection is dropped while the old mode is still in force.
void MvPaginorView::SetToolMode(int mode)
{
    m_oSelection.DeselectAll();
    // What the old tool was drawing is no longer being drawn.
    EraseXorPreviews(viewport());
    m_iToolMode = mode;
}

void MvPaginorView::SetToolCursor(const QCursor& cursor)
{
    m_oToolCursor = cursor;
    viewport()->setCursor(cursor);
}

// Contents

int MvPaginorView::ContentsX() const { return horizontalScrollBar()->value(); }
// The scroll bar's value is the scroll offset itself; no second copy exists that could fall out of
// step.
int MvPaginorView::ContentsY() const { return verticalScrollBar()->value(); }
int MvPaginorView::VisibleWidth() const { return viewport()->width(); }
int MvPaginorView::VisibleHeight() const { return viewport()->height(); }

// Negative sizes count as 0. An unchanged size returns early, so placing the same page again on a
// later paint leaves the scroll bars alone.
void MvPaginorView::ResizeContents(int width, int height)
{
    const QSize size(std::max(0, width), std::max(0, height));
    if (size == m_oContentsSize)
        return;
    m_oContentsSize = size;
    UpdateScrollBars();
}

// With a paper width of 600 and a viewport of 1000, the page starts at x = 200 and the contents
// are 600 + 400 - 20 = 980 wide at zoom 1, which needs no horizontal scrolling. In a viewport of
// 500 it starts at 30 and the contents are 660 wide. The page rectangle stays unzoomed; the
// contents size is zoomed.
void MvPaginorView::PlacePage(int pageHeight)
{
    const int W = m_oPageGeometry.GetPaperWidth();
    const int V = viewport()->width();
    const double z = g_Zoom;
    int width = 0;
    if (V > W + 60) {
        const int x = Trunc((V - W) * 0.5);
        m_oPageGeometry.SetPageRect(x, 30, W, pageHeight);
        width = Trunc((W + 2 * x - 20) * z);
    } else {
        m_oPageGeometry.SetPageRect(30, 30, W, pageHeight);
        width = Trunc((W + 60) * z);
    }
    ResizeContents(width, Trunc((pageHeight + 60.0) * z));
    // The handles were placed against the old page position and would stand beside their objects
    // if kept.
    m_oSelection.RebuildHandles();
}

// The range is the part that does not fit: contents 860 high in a viewport of 500 scroll from 0 to
// 360, and contents that fit give 0. Qt pulls the current value back into a range that shrinks.
void MvPaginorView::UpdateScrollBars()
{
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, m_oContentsSize.width() - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, m_oContentsSize.height() - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(20);
}

void MvPaginorView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void MvPaginorView::scrollContentsBy(int, int)
{
    // The XOR feedback and the caret live in viewport pixels: repaint all.
    viewport()->update();
}

// Coordinate mapping

void MvPaginorView::ViewportToCanvas(int vx, int vy, int& cx, int& cy) const
{
    // A viewport pixel is the canvas pixel times the zoom, less the scroll offset. At zoom 2
    // scrolled by 100, viewport 50 gives 50 - 100 = -50, then -25 + 100 = 75. The zoom is a
    // divisor here and must not be 0.
    const double z = g_Zoom;
    const int tx = Trunc(float(vx) - ContentsX() * (z - 1));
    const int ty = Trunc(float(vy) - ContentsY() * (z - 1));
    cx = Trunc(tx / z) + ContentsX();
    cy = Trunc(ty / z) + ContentsY();
}

QPoint MvPaginorView::ViewportToCanvas(const QPoint& p) const
{
    QPoint c;
    ViewportToCanvas(p.x(), p.y(), c.rx(), c.ry());
    return c;
}

// The inverse of ViewportToCanvas: at zoom 2 scrolled by 100, canvas 75 gives -50 and then 100 -
// 50 = 50. Truncation makes the round trip inexact: viewport 51 maps to canvas 76, which maps back
// to 52.
void MvPaginorView::CanvasToViewport(int cx, int cy, int& vx, int& vy) const
{
    const double z = g_Zoom;
    vx = Trunc((cx - ContentsX()) * z);
    vy = Trunc((cy - ContentsY()) * z);
    vx = Trunc(ContentsX() * (z - 1) + vx);
    vy = Trunc(ContentsY() * (z - 1) + vy);
}

QPoint MvPaginorView::CanvasToViewport(const QPoint& p) const
{
    QPoint v;
    CanvasToViewport(p.x(), p.y(), v.rx(), v.ry());
    return v;
}

// Maps the two corner pixels, not the size: at zoom 2 without scrolling, columns 0 to 9 become 0
// to 18.
void MvPaginorView::CanvasRectToViewport(const QRect& in, QRect& out) const
{
    out.setTopLeft(CanvasToViewport(in.topLeft()));
    out.setBottomRight(CanvasToViewport(in.bottomRight()));
}

QPoint MvPaginorView::CanvasToGlobal(const QPoint& canvasPoint) const
{
    return viewport()->mapToGlobal(CanvasToViewport(canvasPoint));
}

// With no canvas vx and vy are left untouched, so a caller needs to have set them beforehand.
void CaretToViewport(int x, int y, int& vx, int& vy)
{
    if (g_PaginorView)
        g_PaginorView->CanvasToViewport(x, y, vx, vy);
}

// Grid snap

int MvPaginorView::SnapX(int& v) { return Snap(v, g_DirectPointsDx); }
int MvPaginorView::SnapY(int& v) { return Snap(v, g_DirectPointsDy); }

bool MvPaginorView::SnapPoint(QPoint& point)
{
    SnapX(point.rx());
    SnapY(point.ry());
    return true;
}

// Repainting

void MvPaginorView::RepaintObjectRect(const QRect& rect, int band)
{
    // A flush ignores the rectangle passed in, and does nothing when no change is waiting.
    if (band == -1) {
        if (!g_PendingRepaint.isEmpty()) {
            RepaintCanvasRect(g_PendingRepaint, false);
            g_PendingRepaint = QRect();
        }
        return;
    }
    QRect device;
    if (!m_oPageGeometry.ModelRectToDevice(rect, device, band))
        return;
    // Only changes of a multi-selection wait for its flush. A multi-selection
    // kept beside a clicked object is not what the changes work on: the
    // single selection's changes show at once.
    if (!m_oSelection.HasMultiSelection() || m_oSelection.HasSingleSelection()) {
        RepaintCanvasRect(device, false);
        return;
    }
    // Both sides are normalised because a rectangle with swapped corners counts as empty in Qt and
    // would be lost from the union. The union also covers the gap between its parts: columns 10 to
    // 20 and 50 to 60 repaint 10 to 60.
    g_PendingRepaint = g_PendingRepaint.isEmpty() ? NormalizeRect(device)
                                                  : g_PendingRepaint.united(NormalizeRect(device));
}

void MvPaginorView::RepaintCanvasRect(const QRect& rect, bool)
{
    QRect mapped;
    CanvasRectToViewport(NormalizeRect(rect), mapped);
    viewport()->update(NormalizeAndGrowRect(mapped));
}

// Forwarding

void MvPaginorView::DeselectAll() { m_oSelection.DeselectAll(); }
void MvPaginorView::ForgetObject(MvRapObject* object) { m_oSelection.ForgetObject(object); }
void MvPaginorView::Copy() { m_oSelection.Copy(); }
void MvPaginorView::Paste() { m_oSelection.Paste(); }

bool MvPaginorView::AddUndo(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object)
{
    return m_oUndo.Add(doUndo, free, object);
}

// Ownership of the object passes to the undo history with this call, and the caller's pointer is
// empty afterwards.
bool MvPaginorView::AddUndo(MvUndoCallback doUndo, MvUndoFree free,
                            std::unique_ptr<MvRapObject> object)
{
    return m_oUndo.Add(doUndo, free, std::move(object));
}

bool MvPaginorView::AddUndoWithData(MvUndoCallback doUndo, MvUndoFree free, MvRapObject* object,
                                    const MvUndoData& undoData)
{
    return m_oUndo.AddWithData(doUndo, free, object, undoData);
}

bool MvPaginorView::HasUndo() const { return m_oUndo.HasUndo(); }
int MvPaginorView::BeginUndoGroup() { return m_oUndo.BeginGroup(); }
void MvPaginorView::EndUndoGroup() { m_oUndo.EndGroup(); }
void MvPaginorView::ClearUndo() { m_oUndo.Clear(); }
void MvPaginorView::Undo() { m_oUndo.Undo(); }
void MvPaginorView::Redo() { m_oUndo.Redo(); }

// Hit test and selection by the mouse

bool MvPaginorView::ObjectAt(const QPoint& canvasPoint, QPoint& modelPoint,
                             MvRapObjectList::iterator& object, int& band)
{
    // A point that maps to no band ends the search here. The iterator is meaningful only when the
    // method returns true, while the model point and band are also filled in when the band is hit
    // but no object is.
    if (!m_oPageGeometry.DevicePointToModel(canvasPoint, modelPoint, band))
        return false;
    return m_pObjects->FindObjectAt(modelPoint, band, object);
}

// A press on empty space clears the selection. The object is selected before text editing starts
// on it.
void MvPaginorView::SelectAt(const QPoint& canvasPoint)
{
    QPoint model;
    MvRapObjectList::iterator object;
    int band = 0;
    if (!ObjectAt(canvasPoint, model, object, band)) {
        m_oSelection.DeselectAll();
        return;
    }
    m_oSelection.SelectObject(object);
    if (IsEditableText(object->get()))
        StartTextEdit(model, object, band);
}

void MvPaginorView::SelectInRect(const QRect& canvasRect)
{
    QRect model;
    int band = 0;
    // A band dragged up or to the left selects what it encloses too.
    if (!m_oPageGeometry.DeviceRectToModel(NormalizeRect(canvasRect), model, band))
        return;
    // This is the live selection, not a copy: filling the list already selects the objects, and
    // the handles and repaint follow only when the search reports success.
    MvSelectionList& selection = m_oSelection.MultiSelection();
    if (m_pObjects->SelectObjectsInRect(model, band, selection)) {
        m_oSelection.AddSelectionHandles();
        m_oSelection.RepaintSelection();
    }
}

bool MvPaginorView::StartTextEditAt(const QPoint& canvasPoint)
{
    QPoint model;
    MvRapObjectList::iterator object;
    int band = 0;
    // The order of the test matters: StartTextEdit must not receive the iterator of a failed hit
    // test.
    return ObjectAt(canvasPoint, model, object, band) && StartTextEdit(model, object, band);
}

// Painting

void MvPaginorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, viewport()->palette().color(QPalette::Window));
    painter.save();
    // The painter now draws in contents coordinates, and the exposed area is shifted the opposite
    // way to match: scrolled down by 100, viewport row 0 is contents row 100.
    painter.translate(-ContentsX(), -ContentsY());
    const QRect contents = area.translated(ContentsX(), ContentsY());
    drawContents(&painter, contents.x(), contents.y(), contents.width(), contents.height());
    // Undoes the shift and also any clip the page painter left, such as the one NewPageFrame sets;
    // otherwise feedback outside the last sheet would be cut off.
    painter.restore();
    // Feedback and caret are viewport pixels, above everything else.
    PaintXorFeedback(viewport(), painter);
    m_oCaret.Paint(painter);
}

void MvPaginorView::drawContents(QPainter* painter, int cx, int cy, int cw, int ch)
{
    if (m_pPainter)
        m_pPainter->Paint(*this, *painter, QRect(cx, cy, cw, ch));
}

// Keys

bool MvPaginorView::DispatchKey(QKeyEvent* event)
{
    // The result decides what happens next: false lets keyPressEvent scroll with the same key.
    // Keys without a case of their own go on as their text, which is empty for a bare modifier
    // such as Shift.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Insert: return m_oSelection.KeyTab();
    case Qt::Key_Backspace: return m_oSelection.KeyBackspace();
    case Qt::Key_Return:
    case Qt::Key_Enter: return m_oSelection.KeyReturn();
    case Qt::Key_Delete: return m_oSelection.KeyDelete();
    case Qt::Key_Home: return m_oSelection.KeyHome();
    case Qt::Key_End: return m_oSelection.KeyEnd();
    case Qt::Key_Left: return m_oSelection.KeyLeft();
    case Qt::Key_Up: return m_oSelection.KeyUp();
    case Qt::Key_Right: return m_oSelection.KeyRight();
    case Qt::Key_Down: return m_oSelection.KeyDown();
    default: return m_oSelection.KeyText(event->text());
    }
}

void MvPaginorView::ScrollByKey(QKeyEvent* event)
{
    // The scroll area's own handler covers the arrows and page keys but not Home and End, so those
    // two move the vertical bar here.
    switch (event->key()) {
    case Qt::Key_Home: verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: QAbstractScrollArea::keyPressEvent(event); break;
    }
}

void MvPaginorView::keyPressEvent(QKeyEvent* event)
{
    // The widget's own handler, not the scroll area's: the arrows belong to
    // the selection and the text cursor first.
    QWidget::keyPressEvent(event);
    if (DispatchKey(event)) {
        // QWidget's handler has marked the event ignored, so without this a handled key would
        // travel on to the parent widget.
        event->accept();
        return;
    }
    // Nothing selected and no text edited: the keys scroll, as in any viewer.
    ScrollByKey(event);
}

// Returning false makes Qt deliver Tab to keyPressEvent, where it reaches KeyTab.
bool MvPaginorView::focusNextPrevChild(bool next)
{
    // Tab belongs to the text being edited.
    if (m_oSelection.IsEditingText())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void MvPaginorView::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text is typed text.
    if (!event->commitString().isEmpty())
        m_oSelection.KeyText(event->commitString());
    event->accept();
}

QVariant MvPaginorView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method places its window by this rectangle, so it follows the caret in viewport
    // pixels.
    if (query == Qt::ImCursorRectangle || query == Qt::ImInputItemClipRectangle)
        return m_oCaret.ViewportRect();
    if (query == Qt::ImEnabled)
        return true;
    return QAbstractScrollArea::inputMethodQuery(query);
}

// Mouse

void MvPaginorView::mousePressEvent(QMouseEvent* event) { viewportMousePressEvent(event); }
void MvPaginorView::mouseMoveEvent(QMouseEvent* event) { viewportMouseMoveEvent(event); }
void MvPaginorView::mouseReleaseEvent(QMouseEvent* event) { viewportMouseReleaseEvent(event); }

void MvPaginorView::viewportMousePressEvent(QMouseEvent* event)
{
    // The viewer takes no press; the designer's handler selects and starts drags.
    if (m_pPress)
        m_pPress->Press(*this, *event, ViewportToCanvas(event->position().toPoint()));
}

// Swapped corners are kept: a press at x = 50 released at x = 20 gives left 50, right 20 and a
// negative width. Callers that need an ordered rectangle normalise it, as SelectInRect does.
QRect MvPaginorView::DragRect(const QPoint& canvasPoint) const
{
    QRect r;
    r.setCoords(m_oPress.x, m_oPress.y, canvasPoint.x(), canvasPoint.y());
    return r;
}

void MvPaginorView::viewportMouseMoveEvent(QMouseEvent* event)
{
    const QPoint vp = event->position().toPoint();
    const QPoint p = ViewportToCanvas(vp);
    m_oSelection.MouseMoved(p);
    if (!m_oPress.pressed)
        return;
    QRect feedback;
    // The start is mapped again on each move, so the feedback stays attached to the page after a
    // scroll. Feedback is in viewport pixels, whereas dx and dy are in canvas pixels.
    feedback.setTopLeft(CanvasToViewport(QPoint(m_oPress.x, m_oPress.y)));
    feedback.setBottomRight(vp);
    const int dx = p.x() - m_oPress.x;
    const int dy = p.y() - m_oPress.y;
    switch (m_iToolMode) {
    case ToolSelectObject:
        if (m_oSelection.HasSingleSelection() && m_oSelection.ActiveHandle() == HandleMove)
            m_oSelection.DrawMovedOutline(dx, dy);
        break;
    case ToolCreateText:
    case ToolPicture:
    case ToolRectangle:
    case ToolComplex:
    case ToolBarcode:
    case ToolPageNumber: DrawXorRect(viewport(), feedback); break;
    case ToolLine: DrawXorLine(viewport(), feedback); break;
    case ToolCircle: DrawXorEllipse(viewport(), feedback); break;
    case ToolSelectObjects:
        // An existing multi-selection is moved by its outlines; the selection band is drawn only
        // when there is none and no handle is held.
        if (m_oSelection.HasMultiSelection() && m_oSelection.ActiveHandle() == HandleMove)
            m_oSelection.DrawMovedOutlines(dx, dy);
        else if (!m_oSelection.HasMultiSelection() && m_oSelection.ActiveHandle() == HandleNone)
            DrawXorRect(viewport(), feedback);
        break;
    default: break;
    }
}

void MvPaginorView::viewportMouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = ViewportToCanvas(event->position().toPoint());
    // Only the release of the left press that started a drag ends it: a
    // right release in between finishes nothing, and no release resizes twice.
    if (event->button() != Qt::LeftButton || !m_oPress.pressed)
        return;
    const int dx = p.x() - m_oPress.x;
    const int dy = p.y() - m_oPress.y;
    // Runs before the tool switch and in every mode, so a resize is finished whichever tool is
    // active.
    m_oSelection.FinishResize(dx, dy);
    m_oPress.Release();
    // Release clears only the flag, so the start point is still there for the rectangle.
    const QRect r = DragRect(p);
    switch (m_iToolMode) {
    case ToolSelectObject:
        if (m_oSelection.ActiveHandle() == HandleMove) {
            DrawXorRect(viewport(), QRect());
            if (m_oSelection.HasSingleSelection())
                m_oSelection.MoveCurrent(dx, dy);
            m_oSelection.UpdateCaret(true);
        }
        break;
    case ToolCreateText:
    case ToolPicture:
    case ToolRectangle:
    case ToolComplex:
    case ToolBarcode:
    case ToolPageNumber:
        // The drag feedback is withdrawn before the object is made, so it does not linger over the
        // new one.
        DrawXorRect(viewport(), QRect());
        CreateFromDrag(m_iToolMode, r);
        break;
    case ToolLine:
        DrawXorLine(viewport(), QRect());
        CreateLine(r);
        break;
    case ToolCircle:
        DrawXorEllipse(viewport(), QRect());
        CreateCircle(r);
        break;
    case ToolSelectObjects: {
        const int handle = m_oSelection.ActiveHandle();
        if (m_oSelection.HasMultiSelection() && handle != HandleNone) {
            if (handle != HandleMove)
                return;  // the resize ran above
            m_oSelection.EraseOutlines();
            m_oSelection.MoveSelected(dx, dy);
        } else {
            DrawXorRect(viewport(), QRect());
            SelectInRect(r);
        }
        // Moving several objects only gathers their rectangles; this repaints them together once
        // the last one has moved.
        RepaintObjectRect(QRect(), -1);
        m_oSelection.ResetOutlines();
        break;
    }
    default: break;
    }
}

void MvPaginorView::CreateFromDrag(int mode, const QRect& r)
{
    switch (mode) {
    case ToolCreateText: CreateText(r); break;
    case ToolPicture: CreatePicture(r); break;
    case ToolRectangle: CreateRectangle(r); break;
    case ToolComplex: CreateComplex(r); break;
    case ToolBarcode: CreateBarcode(r); break;
    case ToolPageNumber: CreatePageNumber(r); break;
    default: break;
    }
}

// The viewer's frames

void MvPaginorView::NewPageFrame(MvPageContext* geometry, void* argument)
{
    // The callback's untyped argument has to be a QPainter; a null painter or geometry draws
    // nothing.
    auto* painter = static_cast<QPainter*>(argument);
    if (!geometry || !painter)
        return;
    const QRect& page = geometry->GetPageRect();
    // Page numbers start at 1 and sheets stand 30 pixels apart: with a page height of 800, page 3
    // is shifted down by 2 * 830 = 1660.
    const int off = (geometry->GetPageNumber() - 1) * (page.height() + 30);
    // A pen of width 0 is cosmetic in Qt, so the line stays one pixel wide at any zoom.
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter->setBrush(Qt::white);
    geometry->SetPageOffset(0, off);
    // The clip of the previous sheet is still set and would hide the new one, so it is lifted
    // before the sheet is drawn.
    painter->setClipping(false);
    DrawPageSheet(*painter, page.translated(0, off));
    // What an object reaching over the page's edge draws stays on its own sheet.
    painter->setClipRect(page.translated(0, off));
}
