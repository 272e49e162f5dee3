#include "MvFileContents.h"

#include "MvPipe.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ReadAll(int fd, qint64 size, QByteArray& bytes)
{
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t count = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += count;
    }
    return true;
}

// All the bytes, errno set when they could not go.
bool WriteAll(int fd, const QByteArray& bytes)
{
    const int error = MvPipe::WriteAll(fd, bytes.constData(), std::size_t(bytes.size()));
    if (error != 0)
        errno = error;
    return error == 0;
}

// The file holds the bytes from its start, and no more.
bool SetContents(int fd, const QByteArray& bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0
           && ::fsync(fd) == 0;
}

// The existing file itself takes the bytes, so it stays the same file.
bool WriteIntoFile(const QByteArray& name, const QByteArray& contents)
{
    // Read as well, so that a failed write can put the old contents back; a
    // file that may be written but not read is written all the same.
    int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    bool written = false;
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISREG(info.st_mode)) {
        QByteArray old;
        const bool kept = (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR && ReadAll(fd, info.st_size, old);
        written = SetContents(fd, contents);
        error = errno;
        if (!written && kept)
            SetContents(fd, old);
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        // A device takes the bytes as a plain write gives them.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        written = WriteAll(fd, contents);
        error = errno;
    } else {
        // A FIFO or a socket would wait for a reader or take half.
        error = EINVAL;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        errno = error;
    return written;
}

// The new file takes the old one's owner and group; false when the writer
// cannot give it them.
bool GiveOwnerAndGroup(int fd, const struct stat& old)
{
    struct stat made{};
    if (::fstat(fd, &made) != 0)
        return false;
    return (made.st_uid == old.st_uid && made.st_gid == old.st_gid) || ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

}  // namespace

bool SaveFileContents(const QString& path, const QByteArray& contents)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat old{};
    const bool exists = ::stat(name.constData(), &old) == 0;
    // A replaced file would leave its other names with the old contents.
    if (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1))
        return WriteIntoFile(name, contents);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // No new file can be made beside it: a folder the writer may not write.
        if (exists)
            return WriteIntoFile(name, contents);
        if (errno == 0)
            errno = EACCES;
        return false;
    }
    if (exists && !GiveOwnerAndGroup(file.handle(), old)) {
        file.cancelWriting();
        return WriteIntoFile(name, contents);
    }
    // A buffered write fails only when the buffer goes to the disk: flushed
    // before the commit, which would otherwise keep a file cut short.
    if (file.write(contents) != contents.size() || !file.flush()) {
        const int error = errno ? errno : EIO;
        file.cancelWriting();
        errno = error;
        return false;
    }
    // The mode last: a change of owner and every write clear the set-id bits.
    if (exists && ::fchmod(file.handle(), old.st_mode & 07777) != 0) {
        file.cancelWriting();
        return WriteIntoFile(name, contents);
    }
    if (!file.commit()) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    return true;
}
