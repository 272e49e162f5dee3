// The designer's tool and attribute commands: the drawing tools, the current
// font, colours, line width and style, text alignment, zoom, the grid of
// direct points, the clipboard, undo and redo, and the report's dialogs.
// The viewer's menus reach none of them.
#include "MainPaginorWindow.h"

#include "MvAttribute.h"
#include "MvFontLists.h"
#include "MvFunctions.h"
#include "MvGuiGlobals.h"
#include "MvObjectAttr.h"
#include "MvPaginorView.h"
#include "MvToolColorButton.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QToolButton>

#include <cstdlib>

namespace {

// The number a combo item starts with, as atoi reads it.
int LeadingNumber(const QString& text) { return std::atoi(text.toLatin1().constData()); }

// The colour and its transparency are handed over separately, so a transparent attribute still
// shows which colour it holds. Without a bar nothing is shown, and the attribute keeps its value.
void ShowColor(MvToolColorButton* bar, const MvColor& color)
{
    if (bar)
        bar->SetColor(color.Color.ToQColor(), color.IsTransparent.value);
}

// The colour dialog started on the attribute's colour. A colour chosen
// replaces it, its transparency kept; false on cancel.
bool ChooseColorOf(MvColor& color, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(color.Color.ToQColor(), parent);
    // A cancelled dialog returns an invalid colour, and the attribute must then stay untouched.
    if (!chosen.isValid())
        return false;
    // Only the colour part is replaced: an attribute that was transparent is still transparent
    // after a new colour is picked.
    color.Color = MvQColor(chosen);
    return true;
}

// The attribute's transparency turned over, and its toggle button with it.
void ToggleTransparency(MvColor& color, QToolButton* toggle)
{
    // The button is set from the flag and not the other way round, so both agree even if a click
    // has already changed the button.
    color.IsTransparent.value = !color.IsTransparent.value;
    if (toggle)
        toggle->setChecked(color.IsTransparent.value);
}

}  // namespace

// Tools

void MainPaginorWindow::ToolToggled(QToolButton* button, const QCursor& cursor, int mode)
{
    // The drawing tools need both their button and the canvas; in a program without the designer's
    // controls this does nothing.
    if (!button || !m_pView)
        return;
    // The button's state already tells the wanted result: checked means the tool was just switched
    // on, unchecked that it was switched off. The other buttons are released first, so that one
    // tool at most is on when the canvas gets its new mode.
    if (button->isChecked()) {
        ReleaseToolButtons(button);
        m_pView->SetToolCursor(cursor);
        m_pView->SetToolMode(mode);
        return;
    }
    // ReleaseToolButtons() runs only when a tool is switched on, so the caret has to be ended here
    // when the text tool is switched off by its own button.
    if (button == m_pBtnText)
        m_pView->Selection().UpdateCaret(false);
    m_pView->SetToolCursor(QCursor(Qt::ArrowCursor));
    m_pView->SetToolMode(ToolNone);
}

// The tools exclude each other through this list, not through a button group: a new tool button
// must be added here, or it stays on beside another. With a null argument all the tools are
// released.
void MainPaginorWindow::ReleaseToolButtons(QToolButton* keep)
{
    for (QToolButton* button : {m_pBtnSelectObject, m_pBtnSelectObjects, m_pBtnComplex, m_pBtnText, m_pBtnEditText,
                                m_pBtnPicture, m_pBtnLine, m_pBtnRectangle, m_pBtnCircle, m_pBtnBarcode,
                                m_pBtnPageNumber}) {
        if (!button || button == keep)
            continue;
        // Leaving the text tool ends the caret it showed.
        if (button == m_pBtnText && m_pView)
            m_pView->Selection().UpdateCaret(false);
        // setChecked() emits toggled() but not clicked(), so a slot connected to clicked() does
        // not run for the buttons released here.
        button->setChecked(false);
    }
}

// Each tool slot only names its button, cursor and canvas mode; ToolToggled() decides from the
// button whether the tool starts or ends.
void MainPaginorWindow::SelectObject() { ToolToggled(m_pBtnSelectObject, QCursor(Qt::ArrowCursor), ToolSelectObject); }
void MainPaginorWindow::SelectObjects()
{
    ToolToggled(m_pBtnSelectObjects, QCursor(Qt::CrossCursor), ToolSelectObjects);
}
void MainPaginorWindow::CreateComplex() { ToolToggled(m_pBtnComplex, QCursor(Qt::CrossCursor), ToolComplex); }
void MainPaginorWindow::CreateText() { ToolToggled(m_pBtnText, QCursor(Qt::CrossCursor), ToolCreateText); }
void MainPaginorWindow::EditText() { ToolToggled(m_pBtnEditText, QCursor(Qt::IBeamCursor), ToolEditText); }
void MainPaginorWindow::Picture() { ToolToggled(m_pBtnPicture, QCursor(Qt::CrossCursor), ToolPicture); }
void MainPaginorWindow::Line() { ToolToggled(m_pBtnLine, QCursor(Qt::CrossCursor), ToolLine); }
void MainPaginorWindow::Rectangle() { ToolToggled(m_pBtnRectangle, QCursor(Qt::CrossCursor), ToolRectangle); }
void MainPaginorWindow::Circle() { ToolToggled(m_pBtnCircle, QCursor(Qt::CrossCursor), ToolCircle); }
void MainPaginorWindow::Barcode() { ToolToggled(m_pBtnBarcode, QCursor(Qt::CrossCursor), ToolBarcode); }
void MainPaginorWindow::PageNumber() { ToolToggled(m_pBtnPageNumber, QCursor(Qt::CrossCursor), ToolPageNumber); }

// ToolToggled() reads the button's state, so the button is checked before the tool's slot runs.
// Choosing the same tool twice from the menu therefore keeps it on, while a second click on its
// toolbar button switches it off.
void MainPaginorWindow::ToolFromMenu(QToolButton* button, void (MainPaginorWindow::*tool)())
{
    // A menu item always leaves its tool switched on.
    if (button)
        button->setChecked(true);
    (this->*tool)();
}

void MainPaginorWindow::SelectObjectExt() { ToolFromMenu(m_pBtnSelectObject, &MainPaginorWindow::SelectObject); }
void MainPaginorWindow::SelectObjectsExt() { ToolFromMenu(m_pBtnSelectObjects, &MainPaginorWindow::SelectObjects); }
void MainPaginorWindow::CreateComplexExt() { ToolFromMenu(m_pBtnComplex, &MainPaginorWindow::CreateComplex); }
void MainPaginorWindow::CreateTextExt() { ToolFromMenu(m_pBtnText, &MainPaginorWindow::CreateText); }
void MainPaginorWindow::EditTextExt() { ToolFromMenu(m_pBtnEditText, &MainPaginorWindow::EditText); }
void MainPaginorWindow::PictureExt() { ToolFromMenu(m_pBtnPicture, &MainPaginorWindow::Picture); }
void MainPaginorWindow::LineExt() { ToolFromMenu(m_pBtnLine, &MainPaginorWindow::Line); }
void MainPaginorWindow::RectangleExt() { ToolFromMenu(m_pBtnRectangle, &MainPaginorWindow::Rectangle); }
void MainPaginorWindow::CircleExt() { ToolFromMenu(m_pBtnCircle, &MainPaginorWindow::Circle); }
void MainPaginorWindow::BarcodeExt() { ToolFromMenu(m_pBtnBarcode, &MainPaginorWindow::Barcode); }
void MainPaginorWindow::PageNumberExt() { ToolFromMenu(m_pBtnPageNumber, &MainPaginorWindow::PageNumber); }

// Font

void MainPaginorWindow::FocusCanvas()
{
    // The fillers run while the window is built, before the canvas exists.
    if (m_pView)
        m_pView->FocusCanvas();
}

// The index is ignored and the combo's text is used. The styles are refilled before the sizes
// because the sizes are looked up for the family together with g_FontStyle, which FillFontStyles()
// has just set; in the other order they would belong to the previous style.
void MainPaginorWindow::FontNameChannged(int)
{
    if (!m_oFontName)
        return;
    g_FontName = m_oFontName->currentText();
    FillFontStyles();
    FillFontSizes();
    FocusCanvas();
}

void MainPaginorWindow::FontSizeChannged(int)
{
    if (!m_oFontSize)
        return;
    // An item "12" gives 12; an empty text gives 0.
    g_FontSize = LeadingNumber(m_oFontSize->currentText());
    FocusCanvas();
}

void MainPaginorWindow::FontStyleChannged(int)
{
    if (!m_oFontStyle)
        return;
    g_FontStyle = m_oFontStyle->currentText();
    FocusCanvas();
}

void MainPaginorWindow::FillFontStyles()
{
    if (!m_oFontStyle)
        return;
    m_oFontStyle->clear();
    const QStringList styles = FontStyles(g_FontName);
    if (styles.isEmpty()) {
        // A family this machine does not have keeps the style it was given,
        // so typing goes on in it.
        ShowFontChoice(m_oFontStyle, g_FontStyle);
    } else {
        m_oFontStyle->addItems(styles);
        m_oFontStyle->setCurrentIndex(0);
        g_FontStyle = m_oFontStyle->currentText();
    }
    FocusCanvas();
}

void MainPaginorWindow::FillFontSizes()
{
    if (!m_oFontSize)
        return;
    m_oFontSize->clear();
    const QList<int> sizes = FontPointSizes(g_FontName, g_FontStyle);
    if (sizes.isEmpty()) {
        // As the style: a size of nothing listed would type nothing.
        ShowFontSizeChoice(m_oFontSize, g_FontSize);
        return;
    }
    m_oFontSize->addItems(FontSizeTexts(sizes));
    m_oFontSize->setCurrentIndex(0);
    g_FontSize = LeadingNumber(m_oFontSize->currentText());
}

void MainPaginorWindow::SyncFontCombos()
{
    if (!m_oFontName || !m_oFontStyle || !m_oFontSize)
        return;
    // Selecting items from here emits no activated signal: nothing is
    // applied again. The style and size lists are those of the family now
    // shown; a value they do not hold is shown as it is.
    ShowFontChoice(m_oFontName, g_FontName);
    m_oFontStyle->clear();
    m_oFontStyle->addItems(FontStyles(g_FontName));
    ShowFontChoice(m_oFontStyle, g_FontStyle);
    m_oFontSize->clear();
    m_oFontSize->addItems(FontSizeTexts(FontPointSizes(g_FontName, g_FontStyle)));
    ShowFontSizeChoice(m_oFontSize, g_FontSize);
}

void MainPaginorWindow::FontColor()
{
    const QColor chosen = QColorDialog::getColor(g_FontColor, this);
    // After a cancel the colour is invalid and the current one stays.
    if (chosen.isValid())
        g_FontColor = chosen;
}

void MainPaginorWindow::FontBgdColor()
{
    if (ChooseColorOf(g_FontBgdColor, this))
        FontBgdColorTr();
}

// Unlike LineColorTr() and LineBgdColorTr(), this flips no transparency; it hands the current
// background to the selection as it is, which is why FontBgdColor() can call it after a choice.
void MainPaginorWindow::FontBgdColorTr()
{
    if (m_pView)
        m_pView->Selection().SetTextBackground(g_FontBgdColor);
}

// Alignment

void MainPaginorWindow::AlignLeft()
{
    // The alignment codes are 0 left, 1 centre, 2 right and 3 justified. Each slot stores its code
    // before ApplyAlignment(), which reads the global.
    g_TextAlign = 0;
    CheckAlignButton(m_pBtnAlignLeft);
    ApplyAlignment();
}

void MainPaginorWindow::AlignCenter()
{
    g_TextAlign = 1;
    CheckAlignButton(m_pBtnAlignCenter);
    ApplyAlignment();
}

void MainPaginorWindow::AlignRight()
{
    g_TextAlign = 2;
    CheckAlignButton(m_pBtnAlignRight);
    ApplyAlignment();
}

void MainPaginorWindow::AlignJusty()
{
    g_TextAlign = 3;
    CheckAlignButton(m_pBtnAlignJustify);
    ApplyAlignment();
}

// Acts as a radio group made by hand. A null button leaves all four off.
void MainPaginorWindow::CheckAlignButton(QToolButton* button)
{
    for (QToolButton* other : {m_pBtnAlignLeft, m_pBtnAlignCenter, m_pBtnAlignRight, m_pBtnAlignJustify}) {
        if (other && other != button)
            other->setChecked(false);
    }
    // On also when its own click has just switched it off.
    if (button)
        button->setChecked(true);
}

void MainPaginorWindow::ApplyAlignment()
{
    if (m_pView)
        m_pView->Selection().SetTextAlignment(g_TextAlign);
}

// Line and fill

void MainPaginorWindow::LineColor()
{
    // On cancel neither the colour bar nor the selection is touched.
    if (ChooseColorOf(g_LineColor, this))
        LineColorChange();
}

void MainPaginorWindow::LineColorTr()
{
    // The flag is turned over first, because LineColorChange() passes on g_LineColor with its
    // transparency.
    ToggleTransparency(g_LineColor, m_pBtnBorderTransparent);
    LineColorChange();
}

// The common end of both line colour commands: the bar and the selected objects get the same
// value, so a new way to change g_LineColor should finish here too.
void MainPaginorWindow::LineColorChange()
{
    ShowColor(m_pBorderColorBar, g_LineColor);
    if (m_pView)
        m_pView->Selection().SetLineColor(g_LineColor);
}

void MainPaginorWindow::LineBgdColor()
{
    if (ChooseColorOf(g_BgdColor, this))
        LineBgdColorChange();
}

void MainPaginorWindow::LineBgdColorTr()
{
    // The same order as for the line: the flag first, then the bar and the selection.
    ToggleTransparency(g_BgdColor, m_pBtnBgdTransparent);
    LineBgdColorChange();
}

void MainPaginorWindow::LineBgdColorChange()
{
    ShowColor(m_pBgdColorBar, g_BgdColor);
    if (m_pView)
        m_pView->Selection().SetBackgroundColor(g_BgdColor);
}

void MainPaginorWindow::LineSizeChannged(int)
{
    if (!m_oLineSize)
        return;
    // Only the digits at the start count: "3 pt" would give 3, and a text without a leading number
    // gives 0.
    g_LineSize = LeadingNumber(m_oLineSize->currentText());
    if (m_pView)
        m_pView->Selection().SetLineWidth(g_LineSize);
    FocusCanvas();
}

// The style comes from the item's position, not its text: item 0 gives 1 and item 3 gives 4.
// Reordering the combo's items would change the style each one stands for.
void MainPaginorWindow::LineStyleChannged(int)
{
    if (!m_oLineStyle)
        return;
    // "Solid line" is pen style 1, then dash, dash dot, dash dot dot.
    g_LineStyle = m_oLineStyle->currentIndex() + 1;
    if (m_pView)
        m_pView->Selection().SetLineStyle(g_LineStyle);
    FocusCanvas();
}

// Zoom and grid

void MainPaginorWindow::CheckZoomItem(QAction* item)
{
    // A triggered item has toggled its own mark already: each one is set.
    for (QAction* zoom : m_aZoomItemIds) {
        // Menu items that were never made are null and skipped. When the given item is itself
        // null, no item keeps a mark.
        if (zoom)
            zoom->setChecked(zoom == item);
    }
}

// The step is the item's index in m_aZoomItemIds and must lie between 0 and 8, since the access is
// not checked. g_Zoom is set before ZoomChanged(), so the canvas is told only once the new factor
// is in place.
void MainPaginorWindow::SetZoom(int step, float zoom)
{
    CheckZoomItem(m_aZoomItemIds[size_t(step)]);
    g_Zoom = zoom;
    if (m_pView)
        m_pView->ZoomChanged();
}

// Step 0 is the half size; from step 1 on the step equals the factor, so step 3 is 3.0, or 300 %.
void MainPaginorWindow::WindowSize50() { SetZoom(0, 0.5f); }
void MainPaginorWindow::WindowSize100() { SetZoom(1, 1.0f); }
void MainPaginorWindow::WindowSize200() { SetZoom(2, 2.0f); }
void MainPaginorWindow::WindowSize300() { SetZoom(3, 3.0f); }
void MainPaginorWindow::WindowSize400() { SetZoom(4, 4.0f); }
void MainPaginorWindow::WindowSize500() { SetZoom(5, 5.0f); }
void MainPaginorWindow::WindowSize600() { SetZoom(6, 6.0f); }
void MainPaginorWindow::WindowSize700() { SetZoom(7, 7.0f); }
void MainPaginorWindow::WindowSize800() { SetZoom(8, 8.0f); }

void MainPaginorWindow::DirectPoints()
{
    // The global holds the state and the menu mark is set from it, so the two agree even though a
    // checkable item toggles itself when triggered.
    g_DirectPoints = !g_DirectPoints;
    if (m_iDirectPointsItem)
        m_iDirectPointsItem->setChecked(g_DirectPoints);
    // The designer's page painter draws the grid.
    if (m_pView)
        m_pView->RepaintViewport(false);
}

// Forwarding

void MainPaginorWindow::CopyClipboard()
{
    // The menus exist before the canvas does, so this and the three commands below do nothing
    // until it is there.
    if (m_pView)
        m_pView->Copy();
}

void MainPaginorWindow::PasteClipboard()
{
    if (m_pView)
        m_pView->Paste();
}

void MainPaginorWindow::Undo()
{
    if (m_pView)
        m_pView->Undo();
}

void MainPaginorWindow::Redo()
{
    if (m_pView)
        m_pView->Redo();
}

// Dialogs

void MainPaginorWindow::Attributes()
{
    {
        // The inner block destroys the dialog before ApplyPaper() runs, so whatever the dialog
        // does on closing is finished by then.
        MvAttribute dialog(this, ReportBaseName(), "Atrybuty raportu", true);
        dialog.exec();
    }
    // Accepted or not: the page is placed for the paper again.
    m_pView->ApplyPaper();
}

void MainPaginorWindow::EditFunctions()
{
    // The dialog blocks until it is closed, and nothing is reloaded or repainted here afterwards.
    MvFunctions dialog(this, "Test", true);
    dialog.exec();
}

// The canvas reaches this through its MvCanvasHost interface. The dialog gets the canvas and not
// the window as its first argument, so m_pView must already exist.
void MainPaginorWindow::EditSelectedObject()
{
    // The canvas places its page again once the dialog has closed.
    MvObjectAttr dialog(m_pView, "Atrybuty raportu", true);
    dialog.exec();
}
