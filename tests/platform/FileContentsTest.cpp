// Saving a file where it lives: replaced whole where that keeps the file as
// it was, written into where the folder, the owner, the group or the links
// would not survive a replace, and every failed write reported.
#include "MvFileContents.h"
#include "MvFileSizeLimit.h"
#include "MvTestUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

// What a save has to preserve, and the inode, which shows how it was done: a file replaced by a
// new one has another inode, one written into keeps its own.
struct FileState
{
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    ino_t inode = 0;
};

// Follows symbolic links, as stat does, and is empty when stat fails. The mask 07777 drops the
// file type but keeps the set-id bits, so a mode compares directly with a value such as 0664 or
// 02775.
std::optional<FileState> StateOf(const QString& path)
{
    struct stat info{};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return std::nullopt;
    return FileState{info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink, info.st_ino};
}

// The marker text keeps a file that cannot be opened from passing for an empty one.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Creates the file or truncates it. The bytes are flushed when the QFile closes on return, so a
// caller may stat or read the file at once.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class FileContentsTest : public ::testing::Test
{
protected:
    // QTemporaryDir opens its folder to the owner alone. The wider rights amount to 0755: other
    // users can pass through but cannot create anything directly in it, so the tests that need a
    // writable place give them a folder inside.
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        // The test users must reach the folders inside.
        ASSERT_TRUE(QFile::setPermissions(m_Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                            | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                                            | QFile::ExeGroup));
    }

    QString Path(const QString& name) const { return m_Dir.filePath(name); }

    QTemporaryDir m_Dir;
};

}  // namespace

// Root prepares each file and folder and gives them away, a test user saves, and the state
// afterwards is compared with the state before. The save may replace the file only where the saver
// can give the new one the same owner, group, mode and links.
TEST_F(FileContentsTest, FilesOfOtherOwnersKeepOwnerGroupModeAndLinks)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other owners need root here (chown, acting as a test user)";
    // 260 bytes, against 5 for the saved text: a write into the existing file that did not
    // truncate it would leave a visible tail.
    const QByteArray old = QByteArray("old contents ").repeated(20);
    const QByteArray saved = "saved";
    const uid_t root = 0;
    const struct
    {
        const char* name;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
        // With a second name on the file, a replace would leave that name on the old contents and
        // drop the link count from 2 to 1.
        bool secondLink;
        // Puts kSharedGroup among the saver's groups. An owner who is not root can give a file
        // only to a group they belong to, so the same 0664 report is replaced when this is true
        // and written into when it is false.
        bool saverInSharedGroup;
        // When false, the save must fail with EACCES and leave the old bytes.
        bool written;
        bool sameFile;  // written into the existing file, not replaced
    } cases[] = {
        {"the saver's own file and folder", kTestUser, 0755, kTestUser, kTestUsersGroup, 0644, false, false, true,
         false},
        {"a folder the saver may not write", root, 0755, kTestUser, kTestUsersGroup, 0644, false, false, true, true},
        {"another user's group-shared report", root, 0777, kOtherUser, kSharedGroup, 0664, false, true, true, true},
        {"the saver's report shared with a group", kTestUser, 0755, kTestUser, kSharedGroup, 0664, false, true, true,
         false},
        {"the saver's report in a group the saver left", kTestUser, 0755, kTestUser, kSharedGroup, 0664, false, false,
         true, true},
        {"a file with a second link", kTestUser, 0755, kTestUser, kTestUsersGroup, 0640, true, false, true, true},
        {"a set-group-id file", kTestUser, 0755, kTestUser, kSharedGroup, 02775, false, true, true, false},
        {"another user's file the saver may not write", root, 0777, kOtherUser, kSharedGroup, 0644, false, true, false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, since the folder's owner and mode are part of what is tried and
        // its entries are counted at the end.
        const QString folder = Path(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/report.mvr");
        const QString link = folder + QStringLiteral("/other-name.mvr");
        ASSERT_TRUE(Write(file, old));
        if (c.secondLink)
            ASSERT_EQ(::link(file.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
        if (!MvTestUser::Give(file, c.fileOwner, c.fileGroup, c.fileMode)
            || !MvTestUser::Give(folder, c.folderOwner, c.folderOwner == root ? root : kTestUsersGroup, c.folderMode))
            GTEST_SKIP() << "cannot give files to test users here";
        // Taken after the file has been given away, so it holds the owner, group and mode of the
        // case and not those of root's fresh file.
        const FileState before = *StateOf(file);

        bool result = false;
        int error = 0;
        {
            std::vector<gid_t> groups;
            if (c.saverInSharedGroup)
                groups.push_back(kSharedGroup);
            // Lives only to the end of this block: the save runs while it exists, the comparisons
            // once it is gone.
            MvTestUser saver(kTestUser, kTestUsersGroup, groups);
            if (!saver.Active())
                GTEST_SKIP() << saver.Reason().toStdString();
            // AT_EACCESS asks for the effective ids; without it the check would go by the real
            // ones. A temporary directory below a closed folder leads to a skip here, not to a
            // failure that looks like one of the save.
            if (::faccessat(AT_FDCWD, m_Dir.path().toLocal8Bit().constData(), X_OK, AT_EACCESS) != 0)
                GTEST_SKIP() << "the test user cannot reach " << m_Dir.path().toStdString();
            errno = 0;
            result = SaveFileContents(file, saved);
            // Copied before the block ends, as destructors that run there may change errno.
            error = errno;
        }
        EXPECT_EQ(result, c.written) << std::strerror(error);
        const FileState after = *StateOf(file);
        EXPECT_EQ(Read(file), c.written ? saved : old);
        EXPECT_EQ(after.uid, before.uid);
        EXPECT_EQ(after.gid, before.gid);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.links, before.links);
        // A refused save counts as the same file too, since nothing may have touched it.
        EXPECT_EQ(after.inode == before.inode, c.sameFile);
        if (c.secondLink)
            EXPECT_EQ(Read(link), saved);
        if (!c.written)
            EXPECT_EQ(error, EACCES);
        // Nothing left beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.secondLink ? 2 : 1);
    }
}

// Permissions do not stop root, so what a save by root could lose is the ownership: a new file
// made by root would belong to root.
TEST_F(FileContentsTest, RootsSaveKeepsTheOwnersAndWritesThroughLinksAndIntoDevices)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other owners need root here";
    const QString file = Path("shared.mvr");
    ASSERT_TRUE(Write(file, "old"));
    if (!MvTestUser::Give(file, kOtherUser, kSharedGroup, 0664))
        GTEST_SKIP() << "cannot give files to test users here";
    ASSERT_TRUE(SaveFileContents(file, "by root"));
    const FileState after = *StateOf(file);
    EXPECT_EQ(after.uid, kOtherUser);
    EXPECT_EQ(after.gid, kSharedGroup);
    EXPECT_EQ(after.mode, mode_t(0664));
    EXPECT_EQ(Read(file), "by root");

    // A symbolic link stays one, and the file it names takes the bytes.
    ASSERT_TRUE(QFile::link(file, Path("link.mvr")));
    // A replace at the link's own path would turn the link into a regular file and leave
    // shared.mvr with its old bytes.
    ASSERT_TRUE(SaveFileContents(Path("link.mvr"), "through the link"));
    EXPECT_TRUE(QFileInfo(Path("link.mvr")).isSymLink());
    EXPECT_EQ(Read(file), "through the link");

    // A device is written into, never replaced; a full one says so.
    errno = 0;
    // Linux's /dev/full fails every write with ENOSPC, which gives a full disk without filling
    // one.
    EXPECT_FALSE(SaveFileContents(QStringLiteral("/dev/full"), "bytes"));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(SaveFileContents(QStringLiteral("/dev/null"), "bytes"));
    struct stat null{};
    // Looked at after the save: had the node been replaced, it would now be a regular file.
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

TEST_F(FileContentsTest, AFailedWriteIsReportedAndLeavesTheOldContents)
{
    const QByteArray old = QByteArray("old contents ").repeated(20);
    const QByteArray large = QByteArray("new contents ").repeated(100);
    const struct
    {
        const char* name;
        // A second link makes the save write into the file, as in the owner test above, so both
        // ways of saving meet the failure.
        bool secondLink;  // written into the file
    } cases[] = {{"replaced", false}, {"written into", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path(QLatin1String(c.name) + QStringLiteral(".mvr"));
        ASSERT_TRUE(Write(file, old));
        if (c.secondLink)
            ASSERT_TRUE(::link(file.toLocal8Bit().constData(), (file + QStringLiteral(".2")).toLocal8Bit().constData())
                        == 0);
        // Starts as true, so the false expected below can only come from the save.
        bool result = true;
        int error = 0;
        {
            // The limit is 360 bytes: the 1300 new bytes cannot fit, while the 260 old ones can.
            // It ends with the block, before the file is read back.
            MvFileSizeLimit limit(old.size() + 100);
            result = SaveFileContents(file, large);
            error = errno;
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(Read(file), old);
    }
    // The two reports and the second link, "written into.mvr.2"; a fourth entry would be a
    // leftover of a failed save.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files).size(), 3);

    // A folder that is gone, and a folder in the file's place.
    EXPECT_FALSE(SaveFileContents(Path("gone/report.mvr"), "bytes"));
    ASSERT_TRUE(QDir(m_Dir.path()).mkdir(QStringLiteral("folder.mvr")));
    EXPECT_FALSE(SaveFileContents(Path("folder.mvr"), "bytes"));
    EXPECT_TRUE(QFileInfo(Path("folder.mvr")).isDir());
}
