#include "MvGuiGlobals.h"

MvPaginorView* g_PaginorView = nullptr;

MvExeAttr g_CurrentExeAttr;
bool g_Modified = false;

float g_Zoom = 1.0f;
int g_DirectPointsDx = 50;
int g_DirectPointsDy = 50;
bool g_DirectPoints = false;

QString g_FontName = QStringLiteral("Helvetica");
QString g_FontStyle = QStringLiteral("");
int g_FontSize = 8;
QColor g_FontColor(0, 0, 0);
MvColor g_FontBgdColor(QColor(255, 255, 255), false);
int g_TextAlign = 0;

MvColor g_LineColor(QColor(0, 0, 0), false);
MvColor g_BgdColor(QColor(255, 255, 255), false);
int g_LineSize = 1;
int g_LineStyle = 1;

QFont DefaultScriptFont()
{
    // "Fixedsys" is kept as the stored family; widgets that show the script
    // add a fixed-pitch hint of their own so that a missing face falls back.
    QFont font(QStringLiteral("Fixedsys"), 12, QFont::Normal, false);
    return font;
}

QRect DefaultScriptRect() { return QRect(QPoint(50, 50), QPoint(899, 699)); }

QFont g_ScriptFont = DefaultScriptFont();
QRect g_ScriptRect = DefaultScriptRect();
