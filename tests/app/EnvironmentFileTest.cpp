/*
 * Tests reading and writing the designer's environment file: a header, then the script font and
 * the script rectangle, which the program holds in g_ScriptFont and g_ScriptRect. Each test runs
 * in a temporary directory that a small registry file, named by PAGINOR_REGISTRY, declares to be
 * the installation directory. EnvironmentBytes builds the expected bytes without WriteEnvironment,
 * so reading is checked apart from writing before the round trip. The globals are reset around
 * each test because they would otherwise carry one test's values into the next.
 */
#include "MvEnvironmentFile.h"
#include "MvFileSizeLimit.h"
#include "MvGuiGlobals.h"
#include "MvModalAnswer.h"
#include "MvObjectStream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <unistd.h>

namespace {

const char* const kProductSection =
    "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n";

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file as the designer writes it.
QByteArray EnvironmentBytes(const QFont& font, const QRect& rect)
{
    // The stream writes through the buffer straight into bytes, so the array is complete as soon
    // as the last operator has run.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const auto stream = MakeReportDataStream(&buffer);
    MvFileHeader header;
    header.Write(*stream);
    *stream << font << rect;
    return bytes;
}

QFont SomeFont()
{
    QFont font(QStringLiteral("DejaVu Sans"), 14, QFont::Bold, true);
    return font;
}

class EnvironmentFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        UseInstallDir(m_Dir.path() + QLatin1Char('/'));
        ResetGlobals();
    }
    void TearDown() override
    {
        // The variable belongs to the process, not the test, and would go on naming a file in a
        // directory about to be deleted.
        qunsetenv("PAGINOR_REGISTRY");
        ResetGlobals();
    }
    static void ResetGlobals()
    {
        g_ScriptFont = DefaultScriptFont();
        g_ScriptRect = DefaultScriptRect();
    }
    // A registry file naming installDir; without a value when installDir is null.
    void UseInstallDir(const QString& installDir)
    {
        QByteArray text = kProductSection;
        // Null and empty differ here: QString() leaves the value out, while an empty but non-null
        // string would write an empty one.
        if (!installDir.isNull())
            text += "\"installdir\"=\"" + installDir.toUtf8() + "\"\n";
        text += "\"logfile\"=\"" + m_Dir.path().toUtf8() + "\"\n";
        const QString path = m_Dir.filePath(QStringLiteral("registry.reg"));
        ASSERT_TRUE(WriteAll(path, text));
        qputenv("PAGINOR_REGISTRY", path.toUtf8());
    }
    QString FilePath() const { return m_Dir.filePath(QStringLiteral("mvedit.mvi")); }
    static void ExpectDefaults()
    {
        EXPECT_EQ(g_ScriptFont, DefaultScriptFont());
        // Named outright as well, so that a change inside DefaultScriptFont shows up here.
        EXPECT_EQ(g_ScriptFont.family(), QStringLiteral("Fixedsys"));
        EXPECT_EQ(g_ScriptRect, DefaultScriptRect());
    }

    QTemporaryDir m_Dir;
    QWidget m_Parent;
};

TEST_F(EnvironmentFile, PathIsTheInstallationDirectoryAndTheFileName)
{
    EXPECT_EQ(EnvironmentFilePath(), m_Dir.path() + QStringLiteral("/mvedit.mvi"));
    UseInstallDir(QString());
    EXPECT_TRUE(EnvironmentFilePath().isEmpty());
}

TEST_F(EnvironmentFile, ReadsFontAndRectangle)
{
    // QRect takes both corners as inside: 609 - 10 + 1 = 600 wide and 419 - 20 + 1 = 400 high.
    const QRect rect(QPoint(10, 20), QPoint(609, 419));
    ASSERT_TRUE(WriteAll(FilePath(), EnvironmentBytes(SomeFont(), rect)));
    // Expected to stay unused. Should a message box open all the same, it is pressed away and Seen
    // reports it, instead of the test hanging.
    MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok));
    ReadEnvironment(&m_Parent);
    EXPECT_FALSE(answer.Seen());
    EXPECT_EQ(g_ScriptFont.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(g_ScriptFont.pointSize(), 14);
    EXPECT_TRUE(g_ScriptFont.bold());
    EXPECT_TRUE(g_ScriptFont.italic());
    EXPECT_EQ(g_ScriptRect, rect);
}

TEST_F(EnvironmentFile, OtherByteOrderIsReportedAndRefused)
{
    QByteArray bytes = EnvironmentBytes(SomeFont(), QRect(10, 20, 600, 400));
    // The same four header bytes in reverse order; the length stays, so only the header can be the
    // reason for the refusal.
    bytes.replace(0, 4, QByteArray::fromHex("12A0A0A0"));
    ASSERT_TRUE(WriteAll(FilePath(), bytes));
    MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok));
    ReadEnvironment(&m_Parent);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(answer.ClassName(), QStringLiteral("QMessageBox"));
    EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
    EXPECT_EQ(answer.Text(), QStringLiteral("Environment file has incorrect format."));
    EXPECT_EQ(answer.ParentWidget(), &m_Parent);
    ExpectDefaults();
}

TEST_F(EnvironmentFile, ShortFilesAndMissingValuesKeepTheDefaults)
{
    const QByteArray whole = EnvironmentBytes(SomeFont(), QRect(10, 20, 600, 400));
    // The header takes 4 bytes, so 12 ends 8 bytes into the font. The last case keeps 13 of the
    // rectangle's 16 bytes: the font is whole there, yet neither value may be taken over.
    const struct
    {
        const char* name;
        qsizetype length;  // of the whole file; -1: no file
    } cases[] = {
        {"no file", -1},
        {"only the header", 4},
        {"inside the font", 12},
        {"inside the rectangle", whole.size() - 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(FilePath());
        if (c.length >= 0) {
            ASSERT_TRUE(WriteAll(FilePath(), whole.left(c.length)));
        }
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok));
        ReadEnvironment(&m_Parent);
        EXPECT_FALSE(answer.Seen());
        ExpectDefaults();
    }

    // No installation directory in the registry: nothing is read, even
    // with a file in the directory.
    ASSERT_TRUE(WriteAll(FilePath(), whole));
    UseInstallDir(QString());
    ReadEnvironment(&m_Parent);
    ExpectDefaults();
}

TEST_F(EnvironmentFile, RectangleOffEveryScreenKeepsTheDefaultRectangle)
{
    // Unlike a cut file, this one is read in full: the font is accepted and only the rectangle is
    // dropped.
    ASSERT_TRUE(WriteAll(FilePath(), EnvironmentBytes(SomeFont(), QRect(30000, 30000, 850, 650))));
    ReadEnvironment(&m_Parent);
    EXPECT_EQ(g_ScriptFont.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(g_ScriptRect, DefaultScriptRect());
}

TEST_F(EnvironmentFile, WriteThenReadRoundTrips)
{
    // Both corners are spelled out to match the bytes below: 70 = 0x46, 40 = 0x28, 569 = 0x239 and
    // 439 = 0x1B7.
    const QRect rect(QPoint(70, 40), QPoint(569, 439));
    g_ScriptFont = SomeFont();
    g_ScriptRect = rect;
    ASSERT_TRUE(WriteEnvironment());
    const QByteArray bytes = ReadAll(FilePath());
    EXPECT_EQ(bytes, EnvironmentBytes(SomeFont(), rect));
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("A0A0A012"));
    // The rectangle closes the file: left, top, right, bottom, big-endian.
    EXPECT_EQ(bytes.right(16), QByteArray::fromHex("00000046" "00000028" "00000239" "000001B7"));

    ResetGlobals();
    ReadEnvironment(&m_Parent);
    EXPECT_EQ(g_ScriptFont.family(), SomeFont().family());
    EXPECT_EQ(g_ScriptFont.pointSize(), 14);
    EXPECT_TRUE(g_ScriptFont.bold());
    EXPECT_TRUE(g_ScriptFont.italic());
    EXPECT_EQ(g_ScriptRect, rect);
    // Only the two files of the test are in the directory: no temporary left behind.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(EnvironmentFile, UnwritablePlacesWriteNothing)
{
    ASSERT_TRUE(WriteAll(m_Dir.filePath(QStringLiteral("plain")), "not a directory"));
    QStringList places = {m_Dir.filePath(QStringLiteral("plain")) + QLatin1Char('/'),
                          m_Dir.filePath(QStringLiteral("missing")) + QLatin1Char('/')};
    const QString readOnly = m_Dir.filePath(QStringLiteral("readonly"));
    if (geteuid() != 0) {
        // Root writes into read-only directories anyway.
        ASSERT_TRUE(QDir().mkdir(readOnly));
        // Entering stays allowed and creating does not, so the later check for the file can still
        // look inside.
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
        places << readOnly + QLatin1Char('/');
    }
    g_ScriptFont = SomeFont();
    for (const QString& place : places) {
        SCOPED_TRACE(place.toStdString());
        UseInstallDir(place);
        // A failed write is told to the caller by the result alone; a message box would be caught
        // here.
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok));
        EXPECT_FALSE(WriteEnvironment());
        EXPECT_FALSE(QFileInfo::exists(place + QStringLiteral("mvedit.mvi")));
        EXPECT_FALSE(answer.Seen());
    }
    if (geteuid() != 0)
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    UseInstallDir(QString());
    EXPECT_FALSE(WriteEnvironment());
    EXPECT_FALSE(QFileInfo::exists(FilePath()));

    // A disk that fills while the file is written keeps the old file.
    UseInstallDir(m_Dir.path() + QLatin1Char('/'));
    // Longer than the limit below, since header and rectangle alone take 4 + 16 = 20 bytes before
    // the font is added.
    const QByteArray old = EnvironmentBytes(QFont(QStringLiteral("Old")), DefaultScriptRect());
    ASSERT_TRUE(WriteAll(FilePath(), old));
    {
        MvFileSizeLimit limit(20);
        EXPECT_FALSE(WriteEnvironment());
    }
    EXPECT_EQ(ReadAll(FilePath()), old);
}

}  // namespace
