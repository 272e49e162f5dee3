#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class MvPaginorView;
class QMouseEvent;
class QPainter;

// How a canvas paints its contents. The viewer shows the laid-out pages of a
// run report, the designer one tall design page; the program chooses when it
// builds its window.
class MvPagePainter
{
public:
    virtual ~MvPagePainter() = default;
    // Paints the contents; the painter is translated so that it draws in
    // contents coordinates, and area is the contents area to paint.
    virtual void Paint(MvPaginorView& view, QPainter& painter, const QRect& area) = 0;
    // The canvas's objects were cleared: forget anything laid out for them.
    virtual void Reset() {}
    // A report was read for execution from reportPath, started as programPath.
    virtual void SetRun(const QString& reportPath, const QString& programPath)
    {
        (void)reportPath;
        (void)programPath;
    }
};

// What a left or right press on the canvas does; the viewer has none.
class MvPressHandler
{
public:
    virtual ~MvPressHandler() = default;
    // The press at a point already mapped to canvas pixels.
    virtual void Press(MvPaginorView& view, QMouseEvent& event, const QPoint& canvasPoint) = 0;
};

// What the canvas asks of the window it sits in.
class MvCanvasHost
{
public:
    virtual ~MvCanvasHost() = default;
    // The current font globals changed with the text cursor: show them in
    // the window's font controls without applying them again.
    virtual void SyncFontCombos() = 0;
    // The object attributes dialog for the selected object, modal.
    virtual void EditSelectedObject() = 0;
};
