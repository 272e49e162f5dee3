/*
 * Checks how string values are read from registry export files and how the file itself is found.
 * Most of it is one table of small files: each is written to a temporary directory, one value is
 * looked up, and both the result and the output string are compared. The other tests cover missing
 * files, the order in which Locate searches, and the registry file that the build puts in its own
 * tree. Throughout, a lookup that finds nothing returns false and leaves the caller's string
 * alone.
 */
#include "MvRegistryFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The build tree's registry file must use this same key, since the last test reads it there.
const QString ProductKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000");

// Opening for writing truncates, so a second call with the same name leaves nothing of the earlier
// content. The file is closed on return and can be read at once.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

// Key and name say what to look up in content. The value is compared only when found is true.
struct ReadCase
{
    const char* what;
    QByteArray content;
    QString key;
    QString name;
    bool found;
    QString value;
};

} // namespace

TEST(RegistryFileTest, ReadsStringValuesOfTheExportFormat)
{
    // Ends inside the product key's section, so a case only has to append its value lines.
    const QByteArray product = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n";
    const ReadCase cases[] = {
        {"plain value", product + "\"installdir\"=\"/opt/paginor/\"\n", ProductKey, "installdir", true, "/opt/paginor/"},
        {"escaped backslash and quote", product + "\"logfile\"=\"C:\\\\log \\\"x\\\"\\\\\"\n", ProductKey, "logfile",
         true, "C:\\log \"x\"\\"},
        {"empty value", product + "\"logfile\"=\"\"\n", ProductKey, "logfile", true, ""},
        {"key and name ignore case", product + "\"InstallDir\"=\"/a/\"\n",
         "hkey_local_machine\\software\\mervan computer systems\\PAGINOR\\1.22.0000", "INSTALLDIR", true, "/a/"},
        {"CRLF lines and blanks around", "REGEDIT4\r\n\r\n  [" + ProductKey.toUtf8() + "]  \r\n  \"a\" = \"b\"  \r\n",
         ProductKey, "a", true, "b"},
        {"a later line replaces an earlier one", product + "\"a\"=\"1\"\n\"a\"=\"2\"\n", ProductKey, "a", true, "2"},
        {"UTF-8 text", product + "\"a\"=\"/home/j\xc3\xbcrgen/\"\n", ProductKey, "a", true,
         QString::fromUtf8("/home/j\xc3\xbcrgen/")},
        {"default value under @", product + "@=\"dflt\"\n", ProductKey, "", true, "dflt"},
        {"missing value", product + "\"other\"=\"x\"\n", ProductKey, "logfile", false, ""},
        {"missing key", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"logfile\"=\"x\"\n", ProductKey, "logfile",
         false, ""},
        {"value of another key after ours", product + "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"logfile\"=\"x\"\n",
         ProductKey, "logfile", false, ""},
        {"a subkey is another key", "[" + ProductKey.toUtf8() + "\\Sub]\n\"logfile\"=\"x\"\n", ProductKey, "logfile",
         false, ""},
        {"dword is not a string", product + "\"logfile\"=dword:00000001\n", ProductKey, "logfile", false, ""},
        {"expandable string is not a string", product + "\"logfile\"=hex(2):41,00,00,00\n", ProductKey, "logfile", false,
         ""},
        {"hex continuation lines are no values",
         product + "\"bin\"=hex:01,02,\\\n  03,04\n\"logfile\"=\"/l\"\n", ProductKey, "logfile", true, "/l"},
        {"unterminated quote", product + "\"logfile\"=\"/l\n", ProductKey, "logfile", false, ""},
        {"comment line", product + ";\"logfile\"=\"/l\"\n", ProductKey, "logfile", false, ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ReadCase& c : cases) {
        // Each case overwrites the same file, so an answer remembered from the path alone would
        // show up as the result of the case before.
        const QString path = WriteFile(dir, QStringLiteral("r.reg"), c.content);
        // The marker tells apart two results that look alike: an empty value that was found must
        // replace it, a failed lookup must not.
        QString value = QStringLiteral("untouched");
        EXPECT_EQ(MvRegistryFile::ReadString(path, c.key, c.name, value), c.found) << c.what;
        EXPECT_EQ(value, c.found ? c.value : QStringLiteral("untouched")) << c.what;
    }
}

TEST(RegistryFileTest, MissingFileReadsNothing)
{
    QString value = QStringLiteral("untouched");
    EXPECT_FALSE(MvRegistryFile::ReadString(QStringLiteral("/nonexistent/registry.reg"), ProductKey, "logfile", value));
    // An empty path, which Locate may return, reads as a missing file.
    EXPECT_FALSE(MvRegistryFile::ReadString(QString(), ProductKey, "logfile", value));
    EXPECT_EQ(value, QStringLiteral("untouched"));
}

TEST(RegistryFileTest, LocateTakesTheEnvironmentFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteFile(dir, QStringLiteral("mine.reg"), "REGEDIT4\n");
    qputenv("PAGINOR_REGISTRY", path.toUtf8());
    EXPECT_EQ(MvRegistryFile::Locate(), path);

    // A named file that does not exist gives way to the next place.
    qputenv("PAGINOR_REGISTRY", dir.filePath(QStringLiteral("absent.reg")).toUtf8());
    // What comes next depends on the machine, so the test asks only that the result is empty or an
    // existing file, and not the absent one.
    const QString fallback = MvRegistryFile::Locate();
    EXPECT_NE(fallback, dir.filePath(QStringLiteral("absent.reg")));
    EXPECT_TRUE(fallback.isEmpty() || QFileInfo(fallback).isFile());
    qunsetenv("PAGINOR_REGISTRY");
}

TEST(RegistryFileTest, BuildTreeNamesItselfAsInstallation)
{
    // The directory is compiled in as a macro, so this test needs the build tree to be in place
    // when it runs.
    const QString buildDir = QStringLiteral(PAGINOR_BUILD_DIR);
    const QString path = buildDir + QStringLiteral("/etc/paginor/registry.reg");
    QString installDir;
    QString logDir;
    ASSERT_TRUE(MvRegistryFile::ReadString(path, ProductKey, QStringLiteral("installdir"), installDir));
    ASSERT_TRUE(MvRegistryFile::ReadString(path, ProductKey, QStringLiteral("logfile"), logDir));
    // The trailing slash is part of the stored value, and without it the comparison fails.
    EXPECT_EQ(installDir, buildDir + QLatin1Char('/'));
    EXPECT_TRUE(logDir.startsWith(installDir));
    // Although the value is called logfile, it names a directory, which must already exist inside
    // the build tree.
    EXPECT_TRUE(QFileInfo(logDir).isDir());
}
