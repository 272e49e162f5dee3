#pragma once

#include <QString>

// Read-only access to a registry export file ("REGEDIT4", sections
// "[HKEY_LOCAL_MACHINE\SOFTWARE\...]", lines "name"="value" with \\ and \"
// escapes). Key paths and value names compare without regard to case, as in
// the registry itself; only string values are read.
class MvRegistryFile
{
public:
    // The file the programs use: $PAGINOR_REGISTRY, else
    // <program dir>/../etc/paginor/registry.reg, else /etc/paginor/registry.reg;
    // the first that exists. Empty when none does.
    static QString Locate();

    // The string value under the full key path (hive first, '\' separated) in
    // the given file. False when the file, the key or the value is missing, or
    // the value is not a string; the out value is then untouched.
    static bool ReadString(const QString& filePath, const QString& keyPath, const QString& valueName,
                           QString& value);
};
