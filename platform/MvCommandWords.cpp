/*
 * Converts between a command line and its list of words. Split walks the line once, building the
 * current word while a flag records whether one has begun; Join quotes words so that Split gives
 * them back. Both use the same two character tests, so a change to either test affects both
 * directions.
 */
#include "MvCommandWords.h"

#include <algorithm>

namespace MvCommandWords {

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool EscapedInDoubleQuotes(QChar c)
{
    return c == QLatin1Char('$') || c == QLatin1Char('`') || c == QLatin1Char('"') || c == QLatin1Char('\\')
           || c == QLatin1Char('\n');
}

} // namespace

SplitError Split(const QString& line, QStringList& words)
{
    words.clear();
    QString word;
    // Kept apart from word being empty, so that a "" b gives three words, the middle one empty.
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (IsBlank(c)) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == QLatin1Char('\\')) {
            if (++i == line.size())
                return SplitError::TrailingBackslash;
            // A backslash and a line feed join two lines.
            if (line.at(i) != QLatin1Char('\n'))
                word += line.at(i);
        } else if (c == QLatin1Char('\'')) {
            // Nothing is an escape in here, so the next quote ends the text: for 'ab' at i = 0,
            // end is 3 and the slice takes 2 characters from 1.
            const qsizetype end = line.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return SplitError::UnclosedQuote;
            word += QStringView(line).sliced(i + 1, end - i - 1);
            i = end;
        } else if (c == QLatin1Char('"')) {
            for (++i;; ++i) {
                if (i == line.size())
                    return SplitError::UnclosedQuote;
                const QChar d = line.at(i);
                if (d == QLatin1Char('"'))
                    break;
                // Before any other character the backslash is ordinary text: "\d" keeps both
                // characters.
                if (d == QLatin1Char('\\') && i + 1 < line.size() && EscapedInDoubleQuotes(line.at(i + 1))) {
                    if (line.at(++i) != QLatin1Char('\n'))
                        word += line.at(i);
                } else {
                    word += d;
                }
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return SplitError::None;
}

QString Join(const QStringList& words)
{
    QStringList parts;
    for (const QString& word : words) {
        // An empty word needs quotes, or it would vanish between the blanks.
        const bool plain = !word.isEmpty() && std::none_of(word.begin(), word.end(), [](QChar c) {
            return IsBlank(c) || c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('\\');
        });
        if (plain) {
            parts << word;
            continue;
        }
        QString quoted = QStringLiteral("\"");
        for (const QChar c : word) {
            // A line feed goes in bare, since Split drops a backslash and line feed pair. For
            // example, a"b becomes "a\"b".
            if (EscapedInDoubleQuotes(c) && c != QLatin1Char('\n'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        parts << quoted + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace MvCommandWords
