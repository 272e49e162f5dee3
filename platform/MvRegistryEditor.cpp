/*
 * Edits a registry export as text. Load cuts the file into header lines and one block of raw lines
 * for each bracketed key, the edit methods change those blocks in memory, and Save joins them
 * again. Nothing reaches the disk before Save, which writes to the path given to Load, so Load has
 * to come first. A line is parsed only when SetString looks for a value name; otherwise it stays
 * plain text.
 */
#include "MvRegistryEditor.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

QString Quote(const QString& text)
{
    // Backslashes go first; the other order would double the backslash just put before each quote.
    // The text a"b becomes "a\"b".
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The value name a line sets: "@" for the default value; null when the line
// sets none (a comment, a continuation line).
QString LineValueName(const QString& line)
{
    const QString trimmed = line.trimmed();
    // The default value gives an empty but non-null string, which callers tell apart from the null
    // of a line that sets nothing.
    if (trimmed.startsWith(QLatin1Char('@')))
        return QStringLiteral("");
    if (!trimmed.startsWith(QLatin1Char('"')))
        return QString();
    QString name;
    for (qsizetype pos = 1; pos < trimmed.size(); ++pos) {
        const QChar c = trimmed[pos];
        if (c == QLatin1Char('"'))
            return name;
        // A backslash is dropped only before another backslash or a quote; before anything else it
        // belongs to the name.
        if (c == QLatin1Char('\\') && pos + 1 < trimmed.size()
            && (trimmed[pos + 1] == QLatin1Char('\\') || trimmed[pos + 1] == QLatin1Char('"')))
            ++pos;
        name += trimmed[pos];
    }
    // Without a closing quote the line counts as setting no value.
    return QString();
}

bool SameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsAtOrBelow(const QString& key, const QString& top)
{
    // The separator test keeps siblings apart: for top HKLM\Soft the key HKLM\Soft\App matches,
    // HKLM\Software does not.
    return SameKey(key, top)
        || (key.size() > top.size() && key[top.size()] == QLatin1Char('\\')
            && SameKey(key.left(top.size()), top));
}

} // namespace

bool MvRegistryEditor::Load(const QString& filePath)
{
    m_FilePath = filePath;
    m_Header.clear();
    m_Sections.clear();
    QFile file(filePath);
    if (!file.exists()) {
        // A new file needs the format line at its top, so it is put in as if it had been read.
        m_Header << QStringLiteral("REGEDIT4");
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // The last bracket ends the key, so [A\b]c] gives the key A\b]c.
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            m_Sections.push_back({trimmed.mid(1, close - 1), {}});
            continue;
        }
        (m_Sections.empty() ? m_Header : m_Sections.back().lines) << line;
    }
    return true;
}

bool MvRegistryEditor::Save() const
{
    // Blank lines at the end of a block are the separators; they are written anew.
    auto withoutTrailingBlanks = [](QStringList lines) {
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
            lines.removeLast();
        return lines;
    };
    QString text = withoutTrailingBlanks(m_Header).join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    for (const Section& section : m_Sections) {
        text += QLatin1Char('[') + section.key + QStringLiteral("]\n");
        for (const QString& line : withoutTrailingBlanks(section.lines))
            text += line + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    QSaveFile file(m_FilePath);
    if (m_FilePath.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // After a short write commit is not reached, and QSaveFile then drops its temporary and leaves
    // the old file as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}

MvRegistryEditor::Section* MvRegistryEditor::Find(const QString& keyPath)
{
    const auto found = std::find_if(m_Sections.begin(), m_Sections.end(),
                                    [&](const Section& section) { return SameKey(section.key, keyPath); });
    return found == m_Sections.end() ? nullptr : &*found;
}

// The reference points into m_Sections, so it is good only until sections are next added or
// erased.
MvRegistryEditor::Section& MvRegistryEditor::FindOrCreate(const QString& keyPath)
{
    if (Section* section = Find(keyPath))
        return *section;
    m_Sections.push_back({keyPath, {}});
    return m_Sections.back();
}

void MvRegistryEditor::CreateKey(const QString& keyPath)
{
    FindOrCreate(keyPath);
}

void MvRegistryEditor::SetString(const QString& keyPath, const QString& valueName, const QString& value)
{
    Section& section = FindOrCreate(keyPath);
    const QString line = (valueName.isEmpty() ? QStringLiteral("@") : Quote(valueName)) + QLatin1Char('=') + Quote(value);
    bool replaced = false;
    for (qsizetype i = 0; i < section.lines.size();) {
        const QString name = LineValueName(section.lines[i]);
        // The null test is needed because a null string compares equal to an empty one: setting
        // the default value would otherwise overwrite comment lines.
        if (!name.isNull() && name.compare(valueName, Qt::CaseInsensitive) == 0) {
            // One line per value: the first takes the new value, repeats go.
            if (replaced) {
                // The next line has moved into slot i, so i stays where it is.
                section.lines.removeAt(i);
                continue;
            }
            section.lines[i] = line;
            replaced = true;
        }
        ++i;
    }
    if (!replaced) {
        // A new value goes in ahead of the blank lines that end the block, directly below the
        // existing ones.
        qsizetype at = section.lines.size();
        while (at > 0 && section.lines[at - 1].trimmed().isEmpty())
            --at;
        section.lines.insert(at, line);
    }
}

void MvRegistryEditor::DeleteTree(const QString& keyPath)
{
    std::erase_if(m_Sections, [&](const Section& section) { return IsAtOrBelow(section.key, keyPath); });
}

bool MvRegistryEditor::KeyExists(const QString& keyPath) const
{
    // A file holding only [HKLM\A\B] makes HKLM\A exist as well.
    return std::any_of(m_Sections.begin(), m_Sections.end(),
                       [&](const Section& section) { return IsAtOrBelow(section.key, keyPath); });
}
