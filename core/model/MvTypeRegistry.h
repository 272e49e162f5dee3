#pragma once

#include <QString>

#include <vector>

class MvObject;

// One entry of the type registry: serialised type name and type code.
struct MvTypeEntry
{
    QString name;
    int code;
};

// The process-wide registry, sorted by name once it is filled.
const std::vector<MvTypeEntry>& TypeRegistry();

bool InitTypeRegistry();
QString TypeNameFromCode(int code);
QString TypeNameOf(const MvObject* object);
// A new default object of the class registered under the code; null for
// "MvPointer", the unregistered codes and anything outside 1 to 35.
MvObject* CreateObject(int code);
MvObject* CreateObjectByName(const QString& name);
bool IsTypeName(const QString& text);
