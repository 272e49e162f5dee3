#pragma once

#include <QString>

class QWidget;

// The environment file keeps the script editor's font and window rectangle
// (g_ScriptFont, g_ScriptRect) from one run of the designer to the next:
// "mvedit.mvi" in the installation directory, the report files' header value,
// then the font and the rectangle in the report files' stream form.

// installdir + "mvedit.mvi"; empty when the registry has no installdir.
QString EnvironmentFilePath();

// Reads the file into the two globals. A file that does not start with the
// header value is reported in a box over parent; a missing or short file, and
// a rectangle that lies off every screen, leave the values in place silently.
void ReadEnvironment(QWidget* parent);

// Writes the two globals as the file's whole contents (SaveFileContents), so
// a file in an installation folder that the user may not write is written
// into. Silent; false when it was not written whole.
bool WriteEnvironment();
