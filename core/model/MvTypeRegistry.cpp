#include "MvTypeRegistry.h"

#include "MvObject.h"

#include <algorithm>
#include <array>

namespace {

// Filled once at start and only read afterwards: every reader of a file or a
// data document makes its objects through it.
std::vector<MvTypeEntry> g_TypeRegistry;
// The factories by code, for the readers' type bytes.
std::array<MvObjectFactory, TypeCodeByteArray + 1> g_Factories{};

bool IsFactoryCode(int code) { return code >= 0 && code < int(g_Factories.size()); }

}  // namespace

const std::vector<MvTypeEntry>& TypeRegistry() { return g_TypeRegistry; }

void InstallTypeRegistry(std::span<const MvTypeRow> rows)
{
    // Filling twice would list every entry twice.
    if (!g_TypeRegistry.empty())
        return;
    for (const MvTypeRow& row : rows) {
        g_TypeRegistry.push_back({QString::fromLatin1(row.name), row.code});
        if (row.create && IsFactoryCode(row.code))
            g_Factories[std::size_t(row.code)] = row.create;
    }
    // Qt's "less than" compares UTF-16 code units, so capitalised names come first.
    std::stable_sort(g_TypeRegistry.begin(), g_TypeRegistry.end(),
                     [](const MvTypeEntry& a, const MvTypeEntry& b) { return a.name < b.name; });
}

void InstallTypeFactory(MvTypeCode code, MvObjectFactory create)
{
    if (IsFactoryCode(code))
        g_Factories[std::size_t(code)] = create;
}

QString TypeNameFromCode(int code)
{
    for (const MvTypeEntry& entry : g_TypeRegistry)
        if (entry.code == code)
            return entry.name;
    return QStringLiteral("");
}

QString TypeNameOf(const MvObject* object)
{
    return object ? TypeNameFromCode(object->GetType()) : QStringLiteral("");
}

MvObject* CreateObject(int code)
{
    if (!IsFactoryCode(code) || !g_Factories[std::size_t(code)])
        return nullptr;
    return g_Factories[std::size_t(code)]();
}

MvObject* CreateObjectByName(const QString& name)
{
    for (const MvTypeEntry& entry : g_TypeRegistry)
        if (entry.name == name)
            return CreateObject(entry.code);
    return nullptr;
}

bool IsTypeName(const QString& text)
{
    return std::any_of(g_TypeRegistry.begin(), g_TypeRegistry.end(),
                       [&](const MvTypeEntry& entry) { return entry.name == text; });
}
