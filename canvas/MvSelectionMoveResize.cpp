// Moving and resizing the selection: XOR outlines while the mouse is dragged,
// then the new geometry in model units, snapped to the grid and tested
// against the bands, applied through the undo history.

#include "MvSelectionManager.h"

#include "MvEditSteps.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvPageContext.h"
#include "MvPaginorView.h"
#include "MvXorPreview.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The canvas rectangle of an object with the edges of a handle kind moved.
QRect MoveEdges(const QRect& r, int kind, int dx, int dy)
{
    // The four edges are handled one by one, so a drag changes just those the handle kind holds.
    // HandleNone and HandleMove fall to the default case and return the rectangle as it came.
    int l = r.left();
    int t = r.top();
    int rr = r.right();
    int b = r.bottom();
    switch (kind) {
    case 1: l += dx; t += dy; break;
    case 2: t += dy; break;
    case 3: t += dy; rr += dx; break;
    case 4: rr += dx; b += dy; break;
    case 5: l += dx; b += dy; break;
    case 6: b += dy; break;
    case 7: l += dx; break;
    case 8: rr += dx; break;
    default: break;
    }
    // An edge dragged past its opposite stays there, so the result can have left greater than
    // right or top greater than bottom. ComputeResize normalizes it before looking up the band.
    QRect moved;
    moved.setCoords(l, t, rr, b);
    return moved;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// One axis of ComputeResize. near/far: the object's model edges; nearPx,
// farPx: its canvas edges; newNear, newFar: the moved canvas edges. toModel
// converts a canvas coordinate of the new band and snaps it.
template <typename ToModel>
void ResizeAxis(int near, int far, int nearPx, int farPx, int newNear, int newFar, bool sameBand,
                int step, ToModel toModel, int& outNear, int& outFar)
{
    // The case is chosen by which canvas edge really changed, not by the handle kind, so a corner
    // handle dragged straight down takes the unmoved branch for x.
    if (newNear != nearPx) {
        outNear = toModel(newNear);
        // Within the band the opposite edge keeps its exact model value. Sending it through pixels
        // and the grid as well could shift an edge nobody dragged.
        outFar = sameBand ? far : toModel(newFar);
        if (std::abs(outFar - outNear) < step) {
            // The minimum size is kept on the side the edge was dragged to. With far 1000 and step
            // 100, a near edge at 950 becomes 900, and one at 1050 becomes 1100.
            const int s = outFar < outNear ? -1 : 1;
            outNear = outFar - s * step;
            // Near the band's origin there may be no room for a whole step. With far 60 and step
            // 100, near would be -40, so the axis becomes 0 to 100.
            if (outNear < 1) {
                outNear = 0;
                outFar = step;
            }
        }
    } else if (newFar == farPx) {
        // An axis that was not dragged is left unsnapped in its own band. In another band only the
        // near edge is converted and the extent is kept: 200 to 700 with a new near edge of 300
        // gives 300 to 800.
        if (sameBand) {
            outNear = near;
            outFar = far;
        } else {
            outNear = toModel(newNear);
            outFar = far + outNear - near;
        }
    } else {
        outFar = toModel(newFar);
        outNear = sameBand ? near : toModel(newNear);
        // Here the near edge is the anchor, so a far edge that comes too close is pushed away from
        // it.
        if (std::abs(outFar - outNear) < step) {
            const int s = outFar < outNear ? -1 : 1;
            outFar = outNear + s * step;
        }
    }
}

}  // namespace

// Feedback

void MvSelectionManager::DrawMovedOutline(int dx, int dy)
{
    if (!HasSingleSelection() || !m_pGeometry)
        return;
    MvRapObject* o = m_itCurrent->get();
    QRect r;
    if (!m_pGeometry->ModelRectToDevice(o->Pos.ToQRect(), r, o->Localization.value))
        return;
    QRect shown;
    // The delta is added in canvas pixels, before the mapping to the viewport on which the outline
    // is drawn.
    m_pView->CanvasRectToViewport(r.translated(dx, dy), shown);
    DrawXorRect(m_pView->viewport(), shown);
}

void MvSelectionManager::DrawMovedOutlines(int dx, int dy)
{
    if (!HasMultiSelection() || !m_pGeometry)
        return;
    for (MvSelectionEntry& entry : m_Selection) {
        MvRapObject* o = entry.object->get();
        QRect r;
        if (!m_pGeometry->ModelRectToDevice(o->Pos.ToQRect(), r, o->Localization.value))
            continue;
        QRect shown;
        m_pView->CanvasRectToViewport(r.translated(dx, dy), shown);
        // Each entry carries the outline last shown for it, so that one goes away as the new one
        // appears. The single selection has no such record in this class.
        DrawXorRects(m_pView->viewport(), entry.outline, shown);
    }
}

void MvSelectionManager::DrawResizeFeedback(int dx, int dy)
{
    if (!m_pGeometry)
        return;
    // The outline follows the mouse without snapping, band tests or minimum size, so the geometry
    // ComputeResize arrives at can differ from what was shown.
    if (HasSingleSelection()) {
        QRect shown;
        m_pView->CanvasRectToViewport(ResizedScreenRect(QPoint(dx, dy), **m_itCurrent), shown);
        DrawXorRect(m_pView->viewport(), shown);
        return;
    }
    for (MvSelectionEntry& entry : m_Selection) {
        QRect shown;
        m_pView->CanvasRectToViewport(ResizedScreenRect(QPoint(dx, dy), **entry.object), shown);
        DrawXorRects(m_pView->viewport(), entry.outline, shown);
    }
}

// A null outline means that nothing of this entry is on the screen. The record must be cleared
// after the drawing, since a second call would otherwise make the outline visible again.
void MvSelectionManager::EraseOutline(MvSelectionEntry& entry)
{
    if (!m_pView || entry.outline.isNull())
        return;
    // Showing an outline again takes it away.
    QRect none;
    DrawXorRects(m_pView->viewport(), entry.outline, none);
    entry.outline = QRect();
}

void MvSelectionManager::EraseOutlines()
{
    for (MvSelectionEntry& entry : m_Selection)
        EraseOutline(entry);
}

void MvSelectionManager::EraseFeedback()
{
    if (!m_pView)
        return;
    // Both kinds of feedback are handled without an else, because a current object and a
    // multi-selection can exist together.
    if (HasSingleSelection())
        DrawXorRect(m_pView->viewport(), QRect());
    EraseOutlines();
}

// Forgets the outlines without drawing. This suits the moment after a repaint, when an XOR over
// fresh pixels would show an outline instead of removing it.
void MvSelectionManager::ResetOutlines()
{
    for (MvSelectionEntry& entry : m_Selection)
        entry.outline = QRect();
}

// Moving

namespace {

// The top-left corner of an object moved by a canvas delta, as a model point
// and band; false when it lands in no band.
bool MovedCorner(const MvRapObject& o, int dx, int dy, const MvPageContext& geometry,
                 QPoint& model, int& band)
{
    // The move takes a detour through canvas pixels because the target band is known only there.
    // Only the top-left corner is tested; the other edges may reach beyond the band.
    QPoint corner;
    if (!geometry.ModelPointToDevice(QPoint(o.Pos.l.value, o.Pos.t.value), corner,
                                     o.Localization.value))
        return false;
    corner += QPoint(dx, dy);
    if (!geometry.IsInBand(corner))
        return false;
    return geometry.DevicePointToModel(corner, model, band);
}

MvGeometryRecord MovedGeometry(const MvRapObject& o, const QPoint& topLeft, int band)
{
    // Width and height are carried over unchanged: an object from 100 to 400 moved to x 250 ends
    // at 550.
    MvGeometryRecord g;
    g.left = topLeft.x();
    g.top = topLeft.y();
    g.right = topLeft.x() + (o.Pos.r.value - o.Pos.l.value);
    g.bottom = topLeft.y() + (o.Pos.b.value - o.Pos.t.value);
    g.band = band;
    return g;
}

}  // namespace

void MvSelectionManager::MoveObject(MvRapObject* o, int dx, int dy, bool force)
{
    // Without force an object that is a member stays where it is. MoveCurrent forces the move,
    // while MoveSelectedBy does not.
    if (!o || !m_pGeometry || (dx == 0 && dy == 0) || (!force && o->IsMember()))
        return;
    QPoint model;
    int band = 0;
    if (!MovedCorner(*o, dx, dy, *m_pGeometry, model, band))
        return;
    MvPaginorView::SnapPoint(model);
    // Pos is not written here: the new geometry is handed to the undo step, which keeps the move
    // reversible.
    m_pView->AddUndoWithData(UndoSwapPosition, UndoFreeObject, o, MovedGeometry(*o, model, band));
}

void MvSelectionManager::MoveObjectBy(MvSelectionEntry& entry, const QPoint& modelDelta,
                                      const QPoint& pixelDelta, bool force)
{
    MvRapObject* o = entry.object->get();
    // The two deltas have separate jobs: the pixel delta finds the target band, and the model
    // delta gives the exact distance when that band is the object's own.
    if (pixelDelta.isNull() || !m_pGeometry || (!force && o->IsMember()))
        return;
    QPoint model;
    int band = 0;
    if (!MovedCorner(*o, pixelDelta.x(), pixelDelta.y(), *m_pGeometry, model, band))
        return;
    // For example, a left edge at 130 moved by 100 lands on 230, and moved by -200 it stops at 0.
    if (band == o->Localization.value) {
        // Within its band an object keeps its offset from the grid; a delta
        // rounded up to a whole step does not push it over the band's edge.
        model = QPoint(std::max(0, o->Pos.l.value + modelDelta.x()),
                       std::max(0, o->Pos.t.value + modelDelta.y()));
    } else {
        // In a new band the old offset no longer counts, so the converted corner is snapped to the
        // grid as for a single object.
        MvPaginorView::SnapPoint(model);
    }
    m_pView->AddUndoWithData(UndoSwapPosition, UndoFreeObject, o, MovedGeometry(*o, model, band));
}

void MvSelectionManager::MoveCurrent(int dx, int dy)
{
    if (!HasSingleSelection() || !m_pGeometry)
        return;
    MoveObject(m_itCurrent->get(), dx, dy, true);
    m_pView->RepaintObjectRect(QRect(), -1);
}

void MvSelectionManager::MoveSelected(int dx, int dy)
{
    if ((dx == 0 && dy == 0) || !m_pGeometry)
        return;
    // Left and up snap like right and down, to the nearest grid step, so
    // that the objects land where their outlines were dragged to (the snap
    // of positions would round a negative delta toward zero).
    QPoint model;
    m_pGeometry->DeviceDeltaToModel(dx, dy, model);
    // Size and sign are treated apart: with a grid step of 100, a delta of -170 is snapped as 170
    // to 200 and becomes -200.
    int x = std::abs(model.x());
    int y = std::abs(model.y());
    MvPaginorView::SnapX(x);
    MvPaginorView::SnapY(y);
    MoveSelectedBy(QPoint(dx, dy), QPoint(Sign(model.x()) * x, Sign(model.y()) * y));
}

void MvSelectionManager::MoveSelectedBy(const QPoint& pixelDelta, const QPoint& modelDelta)
{
    // A drag that snaps to zero on both axes ends here, before an undo group is opened.
    if (pixelDelta.isNull() || modelDelta.isNull() || !HasMultiSelection() || !m_pGeometry)
        return;
    // The group gathers the steps of all the moved objects, so that they are undone together.
    m_pView->BeginUndoGroup();
    for (MvSelectionEntry& entry : m_Selection)
        MoveObjectBy(entry, modelDelta, pixelDelta, false);
    m_pView->EndUndoGroup();
    m_pView->RepaintObjectRect(QRect(), -1);
    ResetOutlines();
}

void MvSelectionManager::MoveByKey(int mx, int my)
{
    if (!m_pGeometry)
        return;
    // Converting the absolute value and restoring the sign afterwards gives opposite keys the same
    // pixel distance. If both results are zero, nothing moves.
    const QPoint pixels(Sign(mx) * m_pGeometry->ToDeviceX(std::abs(mx)),
                        Sign(my) * m_pGeometry->ToDeviceY(std::abs(my)));
    // A single object goes through MoveObject and lands on the grid, whereas a multi-selection
    // takes mx and my unsnapped as long as its objects stay in their bands.
    if (HasSingleSelection())
        MoveCurrent(pixels.x(), pixels.y());
    else if (HasMultiSelection())
        MoveSelectedBy(pixels, QPoint(mx, my));
}

// Resizing

QRect MvSelectionManager::ResizedScreenRect(const QPoint& delta, const MvRapObject& o) const
{
    QRect r;
    if (!m_pGeometry || !m_pGeometry->ModelRectToDevice(o.Pos.ToQRect(), r, o.Localization.value))
        return QRect();
    return MoveEdges(r, m_iHandle, delta.x(), delta.y());
}

// False when the moved corner, or the top-left corner of the result, lies in
// no band.
bool MvSelectionManager::ComputeResize(MvGeometryRecord& out, int dx, int dy,
                                       const MvRapObject& o) const
{
    if (!m_pGeometry)
        return false;
    const MvPageContext& geometry = *m_pGeometry;
    const int kind = m_iHandle;
    const QRect model = o.Pos.ToQRect();
    const int band = o.Localization.value;
    QRect px;
    if (!geometry.ModelRectToDevice(model, px, band))
        return false;
    const QRect n = MoveEdges(px, kind, dx, dy);
    QPoint corner;
    // The corner tested against the bands lies on the dragged side. A middle handle has no corner
    // of its own and borrows one: 2 and 7 use the top left, 8 the top right, 6 the bottom left.
    switch (kind) {
    case 1:
    case 2:
    case 7: corner = QPoint(n.left(), n.top()); break;
    case 3:
    case 8: corner = QPoint(n.right(), n.top()); break;
    case 4: corner = QPoint(n.right(), n.bottom()); break;
    default: corner = QPoint(n.left(), n.bottom()); break;
    }
    if (!geometry.IsInBand(corner))
        return false;
    int band2 = 0;
    // The result belongs to the band of its top-left corner, which need not be the band of the
    // dragged corner. The rectangle is normalized first because its edges may have crossed.
    if (!geometry.BandAt(NormalizeRect(n).topLeft(), band2))
        return false;
    const bool sameBand = band2 == band;
    // Conversion uses the target band, not the object's present one, so both lambdas may run only
    // after BandAt has set band2.
    auto toModelX = [&](int v) {
        int m = 0;
        geometry.DeviceXToModel(v, m, band2);
        return MvPaginorView::SnapX(m);
    };
    auto toModelY = [&](int v) {
        int m = 0;
        geometry.DeviceYToModel(v, m, band2);
        return MvPaginorView::SnapY(m);
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    // The step is at least 1, so an axis that was dragged cannot collapse to nothing even when the
    // grid distance is 0.
    ResizeAxis(o.Pos.l.value, o.Pos.r.value, px.left(), px.right(), n.left(), n.right(), sameBand,
               std::max(1, g_DirectPointsDx), toModelX, left, right);
    ResizeAxis(o.Pos.t.value, o.Pos.b.value, px.top(), px.bottom(), n.top(), n.bottom(), sameBand,
               std::max(1, g_DirectPointsDy), toModelY, top, bottom);
    QRect result;
    result.setCoords(left, top, right, bottom);
    // ResizeAxis lets a dragged edge end up beyond the fixed one; this puts the edges back in
    // order before they are stored.
    result = NormalizeRect(result);
    out = {result.left(), result.top(), result.right(), result.bottom(), band2};
    return true;
}

bool MvSelectionManager::ResizeObject(MvRapObject* o, int dx, int dy)
{
    MvGeometryRecord g;
    // The return value tells whether the resize was possible, not whether the object changed: the
    // early return of true below adds no undo step.
    if (!o || !ComputeResize(g, dx, dy, *o))
        return false;
    // A text that grows by itself keeps its height: only its width changes.
    if (o->CanResizeHeight.value && m_iHandle != 7 && m_iHandle != 8)
        return true;
    m_pView->AddUndoWithData(UndoSwapGeometry, UndoFreeObject, o, g);
    return true;
}

void MvSelectionManager::FinishResize(int dx, int dy)
{
    if (!HasObjects() || m_iHandle == HandleNone || m_iHandle == HandleMove || !m_pGeometry)
        return;
    // The outline has to go before the geometry changes, while the pixels beneath it are still
    // those it was drawn over.
    DrawXorRect(m_pView->viewport(), QRect());
    if (HasSingleSelection()) {
        ResizeObject(m_itCurrent->get(), dx, dy);
        return;
    }
    if (!HasMultiSelection())
        return;
    EraseOutlines();
    m_pView->BeginUndoGroup();
    // The same pixel delta is applied to each object. One whose resize is refused keeps its
    // geometry and does not stop the others.
    for (const MvSelectionEntry& entry : m_Selection)
        ResizeObject(entry.object->get(), dx, dy);
    m_pView->EndUndoGroup();
    m_pView->RepaintObjectRect(QRect(), -1);
    ResetOutlines();
}
