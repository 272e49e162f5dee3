/*
 * Builds the designer's side of the main window and supplies its file handling. Two factory
 * methods hand out the painter and the press handler of the design canvas; two menu methods fill
 * the window with tool bars, menus and combo boxes wired to the window's own slots. The fill
 * methods put the first choices into the combos and set the matching globals (g_FontName,
 * g_LineSize, g_LineStyle), so that widget and global start out agreeing. Loading, saving and
 * closing lean on the window's file methods and add the designer's rules on undo, the modified
 * flag and the script file. The widgets made here are stored in window members, so each has to be
 * created before the code that fills or checks it.
 */
#include "MvEditorVariant.h"

#include "MainPaginorWindow.h"
#include "MvAppImages.h"
#include "MvEditorImages.h"
#include "MvEditorPagePainter.h"
#include "MvEditorPressHandler.h"
#include "MvFontLists.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvPaginorView.h"
#include "MvReportLoading.h"
#include "MvToolColorButton.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <iterator>

namespace {

using Window = MainPaginorWindow;
using Slot = void (Window::*)();
using ButtonMember = QToolButton* MvDesignControls::*;

// One drawing tool: its picture, its button's text (also its object name),
// the button's slot and the menu items' slot, the window member that keeps
// the button, and its item in "&Insert" (none for the selection tools and
// text editing).
struct Tool
{
    // A function and not a finished picture: the table is set up during static initialisation, and
    // a QPixmap may only be made once the application object exists.
    QPixmap (*image)();
    const char* text;
    // The tool bar button calls slot while the item in "&Insert" calls menuSlot, so a change to
    // how a tool starts may concern both.
    Slot slot;
    Slot menuSlot;
    // Used as window.*member, which works because the window has MvDesignControls as a base; a
    // button kept elsewhere could not be named here.
    ButtonMember member;
    const char* insertItem;
    // Read only when insertItem is set, so the empty {} of the other rows never becomes a
    // shortcut.
    QKeyCombination insertKey;
};

// The order of the rows is the order of the buttons and of the items in "&Insert". The "Text
// object" row, for example, gives a button that calls CreateText and is kept in m_pBtnText, and an
// item "&Text" with Ctrl+T that calls CreateTextExt. A new key here must differ from those written
// out in CreateFileMenu and CreateEditorMenus.
const Tool kTools[] = {
    {MvEditorImages::SelectObjectImage, "Select object", &Window::SelectObject, &Window::SelectObjectExt,
     &MvDesignControls::m_pBtnSelectObject, nullptr, {}},
    {MvEditorImages::SelectObjectsImage, "Select objects", &Window::SelectObjects, &Window::SelectObjectsExt,
     &MvDesignControls::m_pBtnSelectObjects, nullptr, {}},
    {MvEditorImages::ComplexImage, "Complex object", &Window::CreateComplex, &Window::CreateComplexExt,
     &MvDesignControls::m_pBtnComplex, "&Complex", Qt::CTRL | Qt::Key_C},
    {MvEditorImages::TextImage, "Text object", &Window::CreateText, &Window::CreateTextExt,
     &MvDesignControls::m_pBtnText, "&Text", Qt::CTRL | Qt::Key_T},
    {MvEditorImages::EditTextImage, "Edit text", &Window::EditText, &Window::EditTextExt,
     &MvDesignControls::m_pBtnEditText, nullptr, {}},
    {MvEditorImages::PictureImage, "Picture object", &Window::Picture, &Window::PictureExt,
     &MvDesignControls::m_pBtnPicture, "Pict&ure", Qt::CTRL | Qt::Key_U},
    {MvEditorImages::LineImage, "Line object", &Window::Line, &Window::LineExt, &MvDesignControls::m_pBtnLine,
     "&Line", Qt::CTRL | Qt::Key_L},
    {MvEditorImages::RectangleImage, "Rectangle object", &Window::Rectangle, &Window::RectangleExt,
     &MvDesignControls::m_pBtnRectangle, "&Rectangle", Qt::CTRL | Qt::Key_R},
    {MvEditorImages::CircleImage, "Circle object", &Window::Circle, &Window::CircleExt,
     &MvDesignControls::m_pBtnCircle, "C&ircle", Qt::CTRL | Qt::Key_I},
    {MvEditorImages::BarcodeImage, "Barcode object", &Window::Barcode, &Window::BarcodeExt,
     &MvDesignControls::m_pBtnBarcode, "&Barcode", Qt::CTRL | Qt::Key_B},
    {MvEditorImages::PageNumberImage, "Page number object", &Window::PageNumber, &Window::PageNumberExt,
     &MvDesignControls::m_pBtnPageNumber, "Page nu&mber", Qt::CTRL | Qt::Key_M},
};

// The label is what the user reads and the name is the object name, by which Qt's saveState and
// restoreState tell tool bars apart. They may differ, as in "Align bar" and "Align Bar", so a
// changed label need not touch the name.
QToolBar* AddToolBar(Window& window, const char* label, const char* name)
{
    QToolBar* bar = window.addToolBar(LocalToQString(label));
    bar->setObjectName(LocalToQString(name));
    return bar;
}

// One string serves as both texts of AddToolButton, so rewording a button here also changes its
// object name. With toggle the button stays down after a click until something unchecks it;
// without it, it springs back.
QToolButton* AddButton(Window& window, QToolBar* bar, const QPixmap& image, const char* text, Slot slot,
                       bool toggle)
{
    QToolButton* button = window.AddToolButton(bar, image, text, text);
    button->setCheckable(toggle);
    // The clicked signal carries a bool, which Qt drops because the slot takes no argument; a slot
    // that needs the new state has to ask the button.
    QObject::connect(button, &QToolButton::clicked, &window, slot);
    return button;
}

// The slot gets the index of the chosen item, not its text.
QComboBox* AddCombo(Window& window, QToolBar* bar, const char* name, void (Window::*slot)(int))
{
    auto* combo = new QComboBox(bar);
    combo->setObjectName(LocalToQString(name));
    combo->setEditable(false);
    // Qt sends activated only when the user chooses, not on setCurrentIndex. The slots therefore
    // stay quiet while the combos are filled, and the fill methods have to set the globals
    // themselves.
    QObject::connect(combo, &QComboBox::activated, &window, slot);
    bar->addWidget(combo);
    return combo;
}

}  // namespace

// Each call makes a new painter that the caller owns; the variant keeps no pointer to it.
std::unique_ptr<MvPagePainter> MvEditorVariant::CreatePagePainter()
{
    return std::make_unique<MvEditorPagePainter>();
}

std::unique_ptr<MvPressHandler> MvEditorVariant::CreatePressHandler()
{
    return std::make_unique<MvEditorPressHandler>();
}

void MvEditorVariant::CreateFileMenu(MainPaginorWindow& window)
{
    // Each picture is fetched once and shared by the tool bar button and the menu item of the same
    // command.
    const QPixmap open = MvAppImages::OpenImage();
    const QPixmap save = MvAppImages::SaveImage();
    const QPixmap print = MvAppImages::PrintImage();

    // AddFileButton is not told which bar to use, so the file bar is made before the first button.
    window.AddFileBar();
    QObject::connect(window.AddFileButton(open, "Open File", "Open file", Window::OpenWhatsThis()),
                     &QToolButton::clicked, &window, &Window::Load);
    QObject::connect(window.AddFileButton(save, "Save File", "Save file", Window::SaveWhatsThis()),
                     &QToolButton::clicked, &window, &Window::Save);
    QObject::connect(window.AddFileButton(print, "Print File", "Print file", Window::PrintWhatsThis()),
                     &QToolButton::clicked, &window, &Window::Print);

    QMenu* file = window.menuBar()->addMenu(LocalToQString("&File"));
    window.AddMenuCommand(file, QPixmap(), "&New", Qt::CTRL | Qt::Key_N, &Window::NewReport);
    file->addSeparator();
    // Open, Save and Print connect to the same slots as their buttons above, so either way in runs
    // the same code.
    window.AddMenuCommand(file, open, "&Open", Qt::CTRL | Qt::Key_O, &Window::Load, Window::OpenWhatsThis());
    window.AddMenuCommand(file, save, "&Save", Qt::CTRL | Qt::Key_S, &Window::Save, Window::SaveWhatsThis());
    window.AddMenuCommand(file, QPixmap(), "Save &as...", Qt::CTRL | Qt::Key_A, &Window::SaveAs,
                          Window::SaveWhatsThis());
    file->addSeparator();
    window.AddMenuCommand(file, print, "&Print", Qt::CTRL | Qt::Key_P, &Window::Print, Window::PrintWhatsThis());
    file->addSeparator();
    window.AddMenuCommand(file, QPixmap(), "&Quit", Qt::CTRL | Qt::Key_Q, &Window::QuitApplication);
}

// Qt shows bars and menus in the order they are added, so moving a block here also moves it on the
// screen. The keys of all menus share one window, and each may be given only once.
void MvEditorVariant::CreateEditorMenus(MainPaginorWindow& window)
{
    window.m_pOperationsBar = AddToolBar(window, "Report operations", "Report operations");
    // Every tool is a toggle, so that the bar can show which one is active.
    for (const Tool& tool : kTools)
        window.*tool.member = AddButton(window, window.m_pOperationsBar, tool.image(), tool.text, tool.slot, true);

    QMenu* edit = window.menuBar()->addMenu(LocalToQString("&Edit"));
    window.AddMenuCommand(edit, QPixmap(), "Undo", Qt::CTRL | Qt::Key_Z, &Window::Undo);
    window.AddMenuCommand(edit, QPixmap(), "Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, &Window::Redo);
    edit->addSeparator();
    // Ctrl+C is not free for copying: the Complex row of kTools has it.
    window.AddMenuCommand(edit, QPixmap(), "Copy", Qt::CTRL | Qt::Key_Insert, &Window::CopyClipboard);
    window.AddMenuCommand(edit, QPixmap(), "Paste", Qt::SHIFT | Qt::Key_Insert, &Window::PasteClipboard);
    edit->addSeparator();
    window.AddMenuCommand(edit, MvEditorImages::SelectObjectImage(), "Select ob&ject", Qt::CTRL | Qt::Key_J,
                          &Window::SelectObjectExt);
    // Ctrl+S saves: a key given to two items would reach neither.
    window.AddMenuCommand(edit, MvEditorImages::SelectObjectsImage(), "Select object&s", QKeySequence(),
                          &Window::SelectObjectsExt);
    window.AddMenuCommand(edit, MvEditorImages::EditTextImage(), "&Edit text", Qt::CTRL | Qt::Key_E,
                          &Window::EditTextExt);

    QMenu* insert = window.menuBar()->addMenu(LocalToQString("&Insert"));
    for (const Tool& tool : kTools) {
        // The three rows without an item are the two selection tools and text editing, which were
        // added to "&Edit" by hand above; the other eight of the eleven rows get an item.
        if (tool.insertItem)
            window.AddMenuCommand(insert, tool.image(), tool.insertItem, tool.insertKey, tool.menuSlot);
    }

    window.m_pViewMenu = window.menuBar()->addMenu(LocalToQString("&View"));
    window.m_pZoomMenu = window.m_pViewMenu->addMenu(LocalToQString("&Size"));
    // The position in this list is also the index in m_aZoomItemIds, so a size put in the middle
    // shifts those after it, and a longer list needs room in that array.
    const struct
    {
        const char* text;
        Slot slot;
    } zooms[] = {{"50%", &Window::WindowSize50},
                 {"100%", &Window::WindowSize100},
                 {"200%", &Window::WindowSize200},
                 {"300%", &Window::WindowSize300},
                 {"400%", &Window::WindowSize400}};
    for (size_t i = 0; i < std::size(zooms); ++i) {
        QAction* item =
            window.AddMenuCommand(window.m_pZoomMenu, QPixmap(), zooms[i].text, QKeySequence(), zooms[i].slot);
        item->setCheckable(true);
        window.m_aZoomItemIds[i] = item;
    }
    // Index 1 is "100%". The loop has to run first, since it fills the array.
    window.CheckZoomItem(window.m_aZoomItemIds[1]);
    window.m_iDirectPointsItem =
        window.AddMenuCommand(window.m_pViewMenu, QPixmap(), "Direct points", QKeySequence(), &Window::DirectPoints);
    // A new checkable action starts unchecked.
    window.m_iDirectPointsItem->setCheckable(true);

    window.m_pGdiBar = AddToolBar(window, "Report GDI", "Report GDI");
    window.m_oFontName = AddCombo(window, window.m_pGdiBar, "m_oFontName", &Window::FontNameChannged);
    window.m_oFontSize = AddCombo(window, window.m_pGdiBar, "m_oFontSize", &Window::FontSizeChannged);
    window.m_oFontStyle = AddCombo(window, window.m_pGdiBar, "m_oFontStyle", &Window::FontStyleChannged);
    // Calls AddToolButton directly because its two strings differ here, where AddButton would pass
    // one for both.
    QToolButton* fontColor = window.AddToolButton(window.m_pGdiBar, MvEditorImages::FontColorImage(),
                                                  "Kolor czcionki", "FontColorButton");
    QObject::connect(fontColor, &QToolButton::clicked, &window, &Window::FontColor);
    // Fills m_oFontName and then has the window fill styles and sizes, so it comes after all three
    // combos exist.
    FillFontNames(window);

    window.m_pAlignBar = AddToolBar(window, "Align bar", "Align Bar");
    QToolBar* align = window.m_pAlignBar;
    window.m_pBtnAlignLeft = AddButton(window, align, MvEditorImages::AlignLeftImage(), "Align left",
                                       &Window::AlignLeft, true);
    window.m_pBtnAlignCenter = AddButton(window, align, MvEditorImages::AlignCenterImage(), "Align center",
                                         &Window::AlignCenter, true);
    window.m_pBtnAlignRight = AddButton(window, align, MvEditorImages::AlignRightImage(), "Align right",
                                        &Window::AlignRight, true);
    window.m_pBtnAlignJustify = AddButton(window, align, MvEditorImages::AlignJustifyImage(), "Align justify",
                                          &Window::AlignJusty, true);
    // Qt does not send clicked for setChecked, so this marks the button without running AlignLeft.
    window.m_pBtnAlignLeft->setChecked(true);

    window.m_pLineBar = AddToolBar(window, "Line bar", "Line Bar");
    QToolBar* line = window.m_pLineBar;
    // Not a toggle, as choosing a colour leaves no state to show; the transparency button next to
    // it is one.
    window.m_pBtnBorderColor = AddButton(window, line, MvEditorImages::BorderColorImage(), "Border color",
                                         &Window::LineColor, false);
    window.m_pBtnBorderTransparent = AddButton(window, line, MvEditorImages::BorderTransparentImage(),
                                               "Transparency of border color", &Window::LineColorTr, true);
    const char* const borderBar = "Change border color of selected object";
    // SLOT turns the method's name into text that Qt looks up at run time. If LineColorChange is
    // renamed, this still compiles and the connection merely fails, so the name has to be changed
    // here too.
    window.m_pBorderColorBar = new MvToolColorButton(LocalToQString(borderBar), QString(), &window,
                                                     SLOT(LineColorChange()), line, borderBar);
    // Shows the colour and transparency g_LineColor holds at this moment; a later change of the
    // global does not reach the bar by itself.
    window.m_pBorderColorBar->SetColor(g_LineColor.Color.ToQColor(), g_LineColor.IsTransparent.value);
    window.m_pBtnBgdColor = AddButton(window, line, MvEditorImages::BgdColorImage(), "Background color",
                                      &Window::LineBgdColor, false);
    window.m_pBtnBgdTransparent = AddButton(window, line, MvEditorImages::BgdTransparentImage(),
                                            "Transparency of background color", &Window::LineBgdColorTr, true);
    // White and not transparent, as g_BgdColor starts.
    const char* const bgdBar = "Change background color of selected object";
    window.m_pBgdColorBar = new MvToolColorButton(LocalToQString(bgdBar), QString(), &window,
                                                  SLOT(LineBgdColorChange()), line, bgdBar);
    window.m_oLineSize = AddCombo(window, line, "LineSizeComboBox", &Window::LineSizeChannged);
    FillLineSizes(window);
    window.m_oLineStyle = AddCombo(window, line, "LineStyleComboBox", &Window::LineStyleChannged);
    FillLineStyles(window);

    window.menuBar()->addSeparator();
    QMenu* report = window.menuBar()->addMenu(LocalToQString("&Report"));
    window.AddMenuCommand(report, QPixmap(), "&Edit script", QKeySequence(), &Window::EditFunctions);
    report->addSeparator();
    window.AddMenuCommand(report, QPixmap(), "Refresh report", Qt::Key_F5, &Window::RefreshReport);
    window.AddMenuCommand(report, QPixmap(), "Execute report", Qt::CTRL | Qt::Key_F5, &Window::ExecuteReport);
    report->addSeparator();
    window.AddMenuCommand(report, QPixmap(), "Attributes", Qt::SHIFT | Qt::Key_F9, &Window::Attributes);
}

void MvEditorVariant::FillFontNames(MainPaginorWindow& window)
{
    window.m_oFontName->addItems(FontFamilies());
    window.m_oFontName->setCurrentIndex(0);
    // Set by hand because no slot runs here. If the list of families is empty, the combo has no
    // current item and the name becomes an empty string.
    g_FontName = window.m_oFontName->currentText();
    window.FillFontStyles();
    window.FillFontSizes();
}

// The index is one below the size: "1" is item 0 and "12" is item 11. A slot that gets the index
// 11 therefore stands for size 12.
void MvEditorVariant::FillLineSizes(MainPaginorWindow& window)
{
    for (int size = 1; size <= 12; ++size)
        window.m_oLineSize->addItem(QString::asprintf("%i", size));
    window.m_oLineSize->setCurrentIndex(0);
    // Has to match item 0, chosen on the line before.
    g_LineSize = 1;
}

void MvEditorVariant::FillLineStyles(MainPaginorWindow& window)
{
    for (const char* style : {"Solid line", "Dash line", "Dash dot line", "Dash dot dot line"})
        window.m_oLineStyle->addItem(LocalToQString(style));
    window.m_oLineStyle->setCurrentIndex(0);
    // The global counts from 1 while the combo counts from 0: "Solid line" is item 0 and gives 1,
    // "Dash dot dot line" is item 3 and would give 4. Reordering the texts changes what a stored
    // number means.
    g_LineStyle = window.m_oLineStyle->currentIndex() + 1;
}

bool MvEditorVariant::LoadReport(MainPaginorWindow& window)
{
    // Every object at its stored place: no exchange, no layout.
    return window.ReadReportFile(LoadReportForEditor);
}

// The result tells only whether the report file was written. The undo steps and the modified flag
// are touched after that write succeeded, so a failed save leaves both as they were.
bool MvEditorVariant::Save(MainPaginorWindow& window)
{
    // A report that was not written keeps what would undo its changes.
    if (!window.WriteReportFile())
        return false;
    // After a save there is no undoing back past the saved state.
    window.View()->ClearUndo();
    g_Modified = false;
    // The report is saved whatever happens to its script.
    if (!g_CurrentExeAttr.WriteScriptFile(window.ReportPath()))
        QMessageBox::information(&window, LocalToQString("Paginor"),
                                 LocalToQString("Could not write to %1")
                                     .arg(g_CurrentExeAttr.ScriptFilePath(window.ReportPath())));
    // Also reached when the script could not be written; the user has then seen the message, but
    // the caller is still told that the save succeeded.
    return true;
}

void MvEditorVariant::CloseEvent(MainPaginorWindow& window, QCloseEvent& event)
{
    // Changes the user wanted kept and could not save keep the window open.
    if (!window.SaveChangesIfWanted()) {
        // An ignored close event makes Qt leave the window open.
        event.ignore();
        return;
    }
    // Written only once the close is certain, so a close that was called off leaves the
    // environment file alone.
    window.WriteEnvironmentFile();
    event.accept();
}
