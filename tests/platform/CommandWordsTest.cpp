/*
 * Runs command lines through MvCommandWords::Split and compares the words and the error that come
 * back. Good lines also go through Join and through Split once more, which holds the two functions
 * to one quoting syntax. Lines that end inside a quote or on a lone backslash must each give their
 * own error.
 */
#include "MvCommandWords.h"

#include <gtest/gtest.h>

using MvCommandWords::SplitError;

TEST(CommandWordsTest, SplitsAsAShellSplitsWordsAndNoMore)
{
    // Inside double quotes a backslash goes away before a quote, a dollar sign or another
    // backslash, but \d keeps both characters. Touching quoted and bare pieces make one word, and
    // an empty pair of quotes is a word too.
    const struct
    {
        QString line;
        QStringList words;
    } cases[] = {
        {"perl", {"perl"}},
        {"  perl   -w\t-Ilib\n", {"perl", "-w", "-Ilib"}},
        {"/usr/bin/env perl", {"/usr/bin/env", "perl"}},
        {"\"/opt/my perl/perl\" -w", {"/opt/my perl/perl", "-w"}},
        {"perl '-I/my lib' -Mstrict", {"perl", "-I/my lib", "-Mstrict"}},
        {"my\\ perl a'b c'\"d\"", {"my perl", "ab cd"}},
        {"\"a \\\"b\\\" \\$c \\\\ \\d\"", {"a \"b\" $c \\ \\d"}},
        {"'it''s' '' \"\"", {"its", "", ""}},
        // No other meaning of a shell.
        {"perl $HOME *.pl >out ;rm `x` $(y) |z &", {"perl", "$HOME", "*.pl", ">out", ";rm", "`x`", "$(y)", "|z", "&"}},
        {"a\\\nb", {"ab"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        // Starts non-empty, so a Split that appended, or left the list alone on an empty line,
        // would fail.
        QStringList words{"left over"};
        EXPECT_EQ(MvCommandWords::Split(c.line, words), SplitError::None) << c.line.toStdString();
        EXPECT_EQ(words, c.words) << c.line.toStdString();
        // What the log shows splits into the same words.
        QStringList again;
        EXPECT_EQ(MvCommandWords::Split(MvCommandWords::Join(words), again), SplitError::None);
        EXPECT_EQ(again, c.words) << MvCommandWords::Join(words).toStdString();
    }
    EXPECT_EQ(MvCommandWords::Join({"perl", "-w"}), QStringLiteral("perl -w"));
    EXPECT_EQ(MvCommandWords::Join({"/opt/my perl/perl", "a\"b", ""}),
              QStringLiteral("\"/opt/my perl/perl\" \"a\\\"b\" \"\""));
}

TEST(CommandWordsTest, UnfinishedLinesAreErrors)
{
    QStringList words;
    EXPECT_EQ(MvCommandWords::Split("perl \"-w", words), SplitError::UnclosedQuote);
    EXPECT_EQ(MvCommandWords::Split("perl '-w", words), SplitError::UnclosedQuote);
    // The backslash escapes the second quote, so the first one is still open at the end.
    EXPECT_EQ(MvCommandWords::Split("perl \"a\\\"", words), SplitError::UnclosedQuote);
    EXPECT_EQ(MvCommandWords::Split("perl -w\\", words), SplitError::TrailingBackslash);
}
