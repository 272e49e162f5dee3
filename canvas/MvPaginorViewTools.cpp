// The creation tools: one new page object in the dragged rectangle, snapped
// to the grid and added through the undo history. The new object is not
// selected and the tool stays, so one drag after another creates more.

#include "MvPaginorView.h"

#include "MvComplex.h"
#include "MvEditSteps.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvImage.h"
#include "MvPageNumber.h"
#include "MvQtRapObjects.h"
#include "MvRapBarcode.h"
#include "MvRegistry.h"
#include "MvShapes.h"
#include "MvText.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>
#include <memory>

namespace {

// The snap treats steps below one unit as one; so does the size test.
int StepX() { return std::max(1, g_DirectPointsDx); }
int StepY() { return std::max(1, g_DirectPointsDy); }

// The direction of a drag from the press point (top left of r as given) to
// the release point (its bottom right).
int LineDirection(const QRect& r)
{
    const bool leftward = r.right() < r.left();
    const bool upward = r.bottom() < r.top();
    if (leftward)
        return upward ? LineBottomRightToTopLeft : LineTopRightToBottomLeft;
    return upward ? LineBottomLeftToTopRight : LineTopLeftToBottomRight;
}

// The toolbar's pen (and, for the shapes that take one, its fill).
template <typename Shape>
std::unique_ptr<Shape> StyledShape(const MvPageContext& geometry)
{
    auto shape = std::make_unique<Shape>();
    shape->SetColor(g_LineColor);
    shape->SetBgdColor(g_BgdColor);
    shape->SetThickness(geometry.ToModelX(g_LineSize));
    shape->SetPenStyle(g_LineStyle);
    return shape;
}

template <typename Text>
std::unique_ptr<Text> AlignedText()
{
    auto text = std::make_unique<Text>();
    text->Aligin.value = g_TextAlign;
    return text;
}

}  // namespace

bool MvPaginorView::NewObjectRect(const QRect& r, QRect& model, int& band)
{
    // Outside every band the rectangle stays the empty one the caller gave.
    m_oPageGeometry.DeviceRectToModel(NormalizeRect(r), model, band);
    int left = model.left();
    int top = model.top();
    int right = model.right();
    int bottom = model.bottom();
    SnapX(left);
    SnapX(right);
    SnapY(top);
    SnapY(bottom);
    model.setCoords(left, top, right, bottom);
    return right - left >= StepX() && bottom - top >= StepY();
}

bool MvPaginorView::DraggedRect(const QRect& r, QRect& model, int& band)
{
    model.setCoords(0, 0, -1, -1);
    band = -1;
    return NewObjectRect(r, model, band) && band >= 0;
}

void MvPaginorView::AddCreated(std::unique_ptr<MvRapObject> object, const QRect& model, int band)
{
    object->Pos.SetCoords(model.left(), model.top(), model.right(), model.bottom());
    object->Localization.value = band;
    AddUndo(UndoInsertObject, UndoFreeObject, std::move(object));
}

QString MvPaginorView::DefaultPicturePath()
{
    QString installDir;
    if (!ReadRegistryString(ProductRegistryKey, QStringLiteral("installdir"), installDir))
        return QString();
    return installDir + QStringLiteral("bin//picture.png");
}

void MvPaginorView::CreateText(const QRect& r)
{
    QRect model;
    int band = 0;
    if (DraggedRect(r, model, band))
        AddCreated(AlignedText<MvText>(), model, band);
}

void MvPaginorView::CreatePageNumber(const QRect& r)
{
    QRect model;
    int band = 0;
    if (DraggedRect(r, model, band))
        AddCreated(AlignedText<MvPageNumber>(), model, band);
}

void MvPaginorView::CreateRectangle(const QRect& r)
{
    QRect model;
    int band = 0;
    if (DraggedRect(r, model, band))
        AddCreated(StyledShape<MvFillRect>(m_oPageGeometry), model, band);
}

void MvPaginorView::CreateCircle(const QRect& r)
{
    QRect model;
    int band = 0;
    if (DraggedRect(r, model, band))
        AddCreated(StyledShape<MvFillCircle>(m_oPageGeometry), model, band);
}

void MvPaginorView::CreateLine(const QRect& r)
{
    // A line may be flat or upright: one direction of a grid step is enough.
    QRect model;
    int band = 0;
    DraggedRect(r, model, band);
    if (band < 0 || (model.right() - model.left() < StepX() && model.bottom() - model.top() < StepY()))
        return;
    auto line = StyledShape<MvLine>(m_oPageGeometry);
    line->LinePos.value = LineDirection(r);
    AddCreated(std::move(line), model, band);
}

void MvPaginorView::CreateBarcode(const QRect& r)
{
    QRect model;
    int band = 0;
    if (DraggedRect(r, model, band))
        AddCreated(std::make_unique<MvRapBarcode>(), model, band);
}

void MvPaginorView::CreatePicture(const QRect& r)
{
    QRect model;
    int band = 0;
    if (!DraggedRect(r, model, band))
        return;
    QString path = DefaultPicturePath();
    if (path.isEmpty())
        path = QFileDialog::getOpenFileName(this);
    if (path.isEmpty())
        return;
    auto image = std::make_unique<MvImage>(path);
    image->Pos.SetCoords(model.left(), model.top(), model.right(), model.bottom());
    image->ApplyOriginalSize(&m_oPageGeometry);
    const QRect fitted = image->Pos.ToQRect();
    AddCreated(std::move(image), fitted, band);
}

void MvPaginorView::CreateComplex(const QRect& r)
{
    QRect model;
    int band = 0;
    if (!DraggedRect(r, model, band))
        return;
    for (int prompt = 0; prompt < 3; ++prompt) {
        bool ok = false;
        const QString name = QInputDialog::getText(this, tr("mvedit"), tr("Name of the object"),
                                                   QLineEdit::Normal, QString(), &ok);
        if (!ok)
            continue;
        if (name.isEmpty())
            return;
        if (m_pObjects->ComplexNameExists(name)) {
            QMessageBox::information(this, LocalToQString("Paginor"),
                                     LocalToQString("Object with this name exist.\nPlease insert another name."));
            continue;
        }
        auto complex = std::make_unique<MvComplex>(name);
        complex->Pos.SetCoords(model.left(), model.top(), model.right(), model.bottom());
        complex->Localization.value = band;
        complex->UpdateMembers(m_pObjects.get());
        AddCreated(std::move(complex), model, band);
        return;
    }
}
