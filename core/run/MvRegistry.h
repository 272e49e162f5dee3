#pragma once

#include <QString>

// The product's key under HKEY_LOCAL_MACHINE; its values "installdir"
// (ending with '/') and "logfile" (the directory of the error log).
extern const QString ProductRegistryKey;

// Whether the system runs on the old 8-bit Windows family; never here.
extern const bool g_IsWin9x;

// Reads one string value under HKEY_LOCAL_MACHINE from the registry file.
// False when the key or the value is missing, the value is not a string or
// does not fit the 5000-character buffer; value is changed only on success.
bool ReadRegistryString(const QString& keyPath, const QString& valueName, QString& value);
