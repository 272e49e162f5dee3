#pragma once

#include <QString>

// "ERROR: API    = <what>.\n   error code = <code>.\n   message    = <system text>\n",
// with the system's own text for the error number; at most 4096 characters.
QString FormatSystemError(const QString& what, int code);
// The system's own text for the error number; empty when it has none.
QString SystemErrorText(int code);
