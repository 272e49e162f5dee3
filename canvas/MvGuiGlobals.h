#pragma once

#include "MvColor.h"
#include "MvExeAttr.h"
#include "MvPaper.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class MvPaginorView;

// The state that the designer's and the viewer's window, canvas and dialogs
// share: one set per process, read and written on the GUI thread only. The
// open report between two commands is the canvas's container, these two
// current-report values and the window's report path. g_CurrentPaper (the
// paper of the open report) is declared with the paper, in MvPaper.h.

// The one canvas; set and cleared by the canvas itself.
extern MvPaginorView* g_PaginorView;

// Executable attributes of the open report, copied from it on load and into it on save.
extern MvExeAttr g_CurrentExeAttr;
// The open report has changes that no undo record holds.
extern bool g_Modified;

// Canvas zoom (0.5 to 8) and the grid of direct points (model units; the
// snap treats steps below 1 as 1).
extern float g_Zoom;
extern int g_DirectPointsDx;
extern int g_DirectPointsDy;
// Whether the designer shows the grid.
extern bool g_DirectPoints;

// The toolbar's font: what in-place typing inserts next.
extern QString g_FontName;
extern QString g_FontStyle;
extern int g_FontSize;
extern QColor g_FontColor;
extern MvColor g_FontBgdColor;
// Alignment of new and selected texts: 0 left, 1 centre, 2 right, 3 justify.
extern int g_TextAlign;

// Line, fill, width (screen pixels) and pen style of new shapes and lines.
extern MvColor g_LineColor;
extern MvColor g_BgdColor;
extern int g_LineSize;
extern int g_LineStyle;

// The script editor's font and window rectangle (inclusive corners), kept
// from one run to the next in the environment file.
extern QFont g_ScriptFont;
extern QRect g_ScriptRect;

// The script editor's start values, also what a refused environment file leaves.
QFont DefaultScriptFont();
QRect DefaultScriptRect();
