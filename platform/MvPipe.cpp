#include "MvPipe.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace MvPipe {

namespace {

// Blocks SIGPIPE on this thread for its lifetime; a SIGPIPE raised meanwhile
// by our own write is taken back before the old mask returns.
class SigpipeGuard
{
public:
    SigpipeGuard()
    {
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &m_oldMask);
    }
    ~SigpipeGuard()
    {
        if (m_raised && !m_wasPending) {
            sigset_t pipeOnly;
            sigemptyset(&pipeOnly);
            sigaddset(&pipeOnly, SIGPIPE);
            const timespec zero{0, 0};
            while (sigtimedwait(&pipeOnly, nullptr, &zero) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
    }
    void Raised() { m_raised = true; }

private:
    sigset_t m_oldMask;
    bool m_wasPending = false;
    bool m_raised = false;
};

} // namespace

bool Create(int& readEnd, int& writeEnd)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

bool IsOpen(int fd)
{
    return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

bool Close(int fd)
{
    // On Linux the descriptor is released even when close reports EINTR.
    return close(fd) == 0 || errno == EINTR;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int WriteAll(int fd, const char* data, std::size_t size, int drainFd, QByteArray* drained,
             std::size_t drainChunk)
{
    SigpipeGuard guard;
    bool draining = drainFd >= 0 && drained;
    QByteArray piece(static_cast<qsizetype>(drainChunk), Qt::Uninitialized);
    std::size_t done = 0;
    while (done < size) {
        if (draining) {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {drainFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
                const ssize_t got = ReadSome(drainFd, piece.data(), drainChunk);
                if (got > 0)
                    drained->append(piece.constData(), got);
                else
                    draining = false; // end of the peer's output, or an error the later read reports
            }
            // A reader that has gone away shows as POLLERR; the write reports it.
            if (!(fds[0].revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)))
                continue;
        }
        // With draining on, poll said the pipe has room, and a pipe write of
        // at most PIPE_BUF bytes then never blocks; larger ones may block only
        // until the peer reads, so keep each piece small while draining.
        const std::size_t length = draining ? std::min<std::size_t>(size - done, PIPE_BUF) : size - done;
        const ssize_t written = write(fd, data + done, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                guard.Raised();
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace MvPipe
