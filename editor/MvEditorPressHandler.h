#pragma once

#include "MvPagePainter.h"

// The designer's press on the canvas: it records where the left button went
// down (the start of every drag), selects the object under the mouse in the
// selection tools, starts in-place editing in the text-editing tool and opens
// the object popup menu on the right button.
class MvEditorPressHandler : public MvPressHandler
{
public:
    void Press(MvPaginorView& view, QMouseEvent& event, const QPoint& canvasPoint) override;
};
