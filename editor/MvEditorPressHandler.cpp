#include "MvEditorPressHandler.h"

#include "MvPaginorView.h"

#include <QMouseEvent>

void MvEditorPressHandler::Press(MvPaginorView& view, QMouseEvent& event, const QPoint& p)
{
    MvSelectionManager& selection = view.Selection();
    if (event.button() == Qt::LeftButton) {
        view.PressState().Press(p);
        // A press on a resize handle starts a resize and changes nothing else.
        if (!selection.BeginPress())
            return;
        switch (view.ToolMode()) {
        case ToolSelectObject:
            view.SelectAt(p);
            selection.UpdateCaret(false);
            break;
        case ToolEditText:
            selection.UpdateCaret(false);
            view.SelectAt(p);
            view.StartTextEditAt(p);
            break;
        case ToolSelectObjects:
            // Over an object the drag moves or resizes the selection;
            // elsewhere it starts a rubber band.
            if (!selection.HasMultiSelection() || selection.ActiveHandle() == HandleNone)
                selection.DeselectAll();
            break;
        default:
            // The release creates the object.
            break;
        }
        return;
    }
    // A right press in the middle of a left drag would change the selection
    // under the drag and open a menu that takes the drag's release.
    if (event.button() == Qt::RightButton && !view.PressState().pressed) {
        if (selection.HasMultiSelection() && selection.IsOnSelectedObject(p)) {
            selection.ShowPopup(view.CanvasToGlobal(p));
            return;
        }
        selection.DeselectAll();
        view.SelectAt(p);
        if (selection.HasSingleSelection())
            selection.ShowPopup(view.CanvasToGlobal(p));
    }
}
