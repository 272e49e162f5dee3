// The creation tools: one new page object in the dragged rectangle.

#include "MvPaginorView.h"

// Not built yet: the creation tools come with the next step of the designer.
void MvPaginorView::CreateText(const QRect&) {}
void MvPaginorView::CreatePageNumber(const QRect&) {}
void MvPaginorView::CreateRectangle(const QRect&) {}
void MvPaginorView::CreateCircle(const QRect&) {}
void MvPaginorView::CreateLine(const QRect&) {}
void MvPaginorView::CreateBarcode(const QRect&) {}
void MvPaginorView::CreatePicture(const QRect&) {}
void MvPaginorView::CreateComplex(const QRect&) {}
bool MvPaginorView::NewObjectRect(const QRect&, QRect&, int&) { return false; }
QString MvPaginorView::DefaultPicturePath() { return QString(); }
