#pragma once

#include <QString>
#include <QStringList>

// Command lines written as text, taken apart as a POSIX shell splits words
// and nothing more: blanks, tabs and line feeds part the words; single quotes
// keep everything up to the next one together; double quotes keep their text
// together, a backslash in them escaping only $, `, ", \ and a line feed; a
// backslash outside quotes escapes the next character. Variables, globs,
// redirections and every other meaning of a shell stay plain text, and no
// shell ever runs.
namespace MvCommandWords {

enum class SplitError
{
    None,
    UnclosedQuote,
    TrailingBackslash,
};

// The words of line; on an error the words found up to there.
SplitError Split(const QString& line, QStringList& words);

// The words as one line that Split takes apart into the same words: a word
// that needs it is put in double quotes, everything else as it is.
QString Join(const QStringList& words);

} // namespace MvCommandWords
