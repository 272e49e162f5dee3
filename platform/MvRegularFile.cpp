/*
 * Opens the descriptor first and checks the type on that same descriptor, so the file tested is
 * the file read; QFile takes it over, and closes it, only after the check.
 */
#include "MvRegularFile.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenRegularFile(QFile& file, const QString& path)
{
    return OpenRegularFile(file, QFile::encodeName(path));
}

bool OpenRegularFile(QFile& file, const QByteArray& name)
{
    // Without O_NONBLOCK the opening of a FIFO waits for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Worked out before close, which may change errno. A failed fstat leaves info zeroed and
        // gives EINVAL.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(QFile::decodeName(name));
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return false;
    }
    return true;
}
