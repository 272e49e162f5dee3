#pragma once

#include <QRect>

class QPainter;
class QWidget;

// Exclusive-or feedback of the drawing tools: a rubber band, the line and the
// ellipse being drawn, and the outlines of objects being moved. Drawing a
// shape a second time erases it. The functions only record what is shown on
// a widget and ask it to repaint the changed area; the widget shows the
// feedback by calling PaintXorFeedback at the end of its paintEvent, so it
// survives repaints of what lies below it.

// Rubber band: erases the rectangle of the previous call, draws this one and
// remembers it. A null rectangle is neither drawn nor erased, so passing one
// removes the band. Grey dotted pen, 1 pixel.
void DrawXorRect(QWidget* widget, const QRect& rect);
// Move feedback: draws the old and the new rectangle (null ones skipped) and
// copies the new one into the old one.
void DrawXorRects(QWidget* widget, QRect& oldRect, const QRect& newRect);
// Line from the rectangle's first corner to its second, as given. Like
// DrawXorRect, with its own last line and a solid grey pen.
void DrawXorLine(QWidget* widget, const QRect& rect);
// Ellipse inscribed in the rectangle. Like DrawXorRect, with its own last
// rectangle and a solid grey pen.
void DrawXorEllipse(QWidget* widget, const QRect& rect);

// Takes the rubber band, the line and the ellipse off the widget.
void EraseXorPreviews(QWidget* widget);

// Paints the feedback shown on the widget; call at the end of its paintEvent
// with the painter that painted it.
void PaintXorFeedback(QWidget* widget, QPainter& painter);
// Forgets everything shown on the widget and the remembered last shapes,
// without repainting (for a widget whose contents were replaced).
void ClearXorFeedback(QWidget* widget);
// Whether any feedback is shown on the widget.
bool HasXorFeedback(const QWidget* widget);
