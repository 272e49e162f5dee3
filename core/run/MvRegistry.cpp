/*
 * Looks up string values in a registry file, under HKEY_LOCAL_MACHINE, and refuses those too long
 * for the buffer.
 */
#include "MvRegistry.h"

#include "MvRegistryFile.h"

const QString ProductRegistryKey = QStringLiteral("SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000");

const bool g_IsWin9x = false;

namespace {

// 10000 bytes of wide characters, the terminating zero included.
constexpr qsizetype ValueBufferChars = 5000;

} // namespace

bool ReadRegistryString(const QString& keyPath, const QString& valueName, QString& value)
{
    QString found;
    if (!MvRegistryFile::ReadString(MvRegistryFile::Locate(), QStringLiteral("HKEY_LOCAL_MACHINE\\") + keyPath,
                                    valueName, found))
        return false;
    // The terminating zero needs a place too: 4999 characters pass, 5000 do not.
    if (found.size() >= ValueBufferChars)
        return false;
    value = found;
    return true;
}
