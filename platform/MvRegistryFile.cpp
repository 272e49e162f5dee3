/*
 * Finds the registry export to use and reads single string values from it. Locate lists its
 * candidates in order of preference and returns the first that is a file. ReadString scans the
 * whole text line by line, remembering whether the current section is the wanted key. It treats an
 * empty path as a failure, so the result of an unsuccessful Locate can be passed straight in.
 * Nothing is cached: each ReadString call reads the file again.
 */
#include "MvRegistryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

QString ProgramDir()
{
    std::error_code error;
    // The link leads to the real binary, so the folder is right even when the program was started
    // through a symlink or from another directory.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return QString();
    return QString::fromStdString(exe.parent_path().string());
}

// Reads a quoted text starting at pos (on the opening quote); pos ends past the
// closing quote. Only \\ and \" are escapes, as regedit writes them.
std::optional<QString> ReadQuoted(const QString& line, qsizetype& pos)
{
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return text;
        }
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            const QChar next = line[pos + 1];
            if (next == QLatin1Char('\\') || next == QLatin1Char('"')) {
                text += next;
                ++pos;
                continue;
            }
        }
        text += c;
    }
    // The text ran to the end of the line without a closing quote, so it is no string.
    return std::nullopt;
}

} // namespace

QString MvRegistryFile::Locate()
{
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("PAGINOR_REGISTRY");
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    const QString programDir = ProgramDir();
    if (!programDir.isEmpty())
        candidates << programDir + QStringLiteral("/../etc/paginor/registry.reg");
    candidates << QStringLiteral("/etc/paginor/registry.reg");
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

bool MvRegistryFile::ReadString(const QString& filePath, const QString& keyPath, const QString& valueName,
                                QString& value)
{
    QFile file(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QString content = QString::fromUtf8(file.readAll());

    bool inKey = false;
    std::optional<QString> found;
    // Continuation lines of long hex values start with a digit, never with a
    // quote, so they are passed over like every other non-string line.
    for (QString line : content.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            // A heading without its closing bracket gives an empty section name, which ends the
            // current key as far as any non-empty keyPath is concerned.
            const QString section = close > 0 ? line.mid(1, close - 1) : QString();
            inKey = section.compare(keyPath, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inKey)
            continue;
        qsizetype pos = 0;
        std::optional<QString> name;
        if (line.startsWith(QLatin1Char('@'))) {
            // The optional is set but its string is null, which compares equal to the empty
            // valueName that asks for the default value.
            name = QString();
            pos = 1;
        } else {
            name = ReadQuoted(line, pos);
        }
        if (!name || name->compare(valueName, Qt::CaseInsensitive) != 0)
            continue;
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            continue;
        ++pos;
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        // A later line for the same value replaces an earlier one, as an import would.
        found = ReadQuoted(line, pos);
    }
    // A later line for the same value that holds no string, such as dword:00000001, clears found
    // again, so the call then fails even if an earlier line had a string.
    if (!found)
        return false;
    value = *found;
    return true;
}
