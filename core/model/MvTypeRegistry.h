#pragma once

#include "MvTypeCodes.h"

#include <QString>

#include <span>
#include <vector>

class MvObject;

// Makes a new default object of one class, owned by the caller.
using MvObjectFactory = MvObject* (*)();

// One row of the table of the stored types: code, serialised name, and the
// factory of the class (none for "MvPointer", which has no class).
struct MvTypeRow
{
    MvTypeCode code;
    const char* name;
    MvObjectFactory create;
};

// One entry of the type registry: serialised type name and type code.
struct MvTypeEntry
{
    QString name;
    int code;
};

// The process-wide registry, sorted by name once it is filled.
const std::vector<MvTypeEntry>& TypeRegistry();

// Fills the registry from the table of the types, once; later calls change
// nothing. The table knows every class, so it lives above the model
// (InitTypeRegistry).
void InstallTypeRegistry(std::span<const MvTypeRow> rows);
// The factory of a registered class that lives above the table.
void InstallTypeFactory(MvTypeCode code, MvObjectFactory create);

QString TypeNameFromCode(int code);
QString TypeNameOf(const MvObject* object);
// A new default object of the class registered under the code; null for
// "MvPointer", the unregistered codes and anything outside 1 to 35.
MvObject* CreateObject(int code);
MvObject* CreateObjectByName(const QString& name);
bool IsTypeName(const QString& text);
