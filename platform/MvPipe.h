#pragma once

#include <QByteArray>

#include <cstddef>
#include <sys/types.h>

// Byte I/O on pipe descriptors. Both ends of a new pipe are close-on-exec, so
// no child inherits them unless it is handed one as a standard stream.
namespace MvPipe {

// Creates an anonymous pipe; false with errno set when that fails.
bool Create(int& readEnd, int& writeEnd);

// True when fd is an open descriptor.
bool IsOpen(int fd);

// Closes fd; false with errno set when that fails (EINTR counts as closed).
bool Close(int fd);

// One read of at most size bytes, retried when a signal interrupts it: the
// number of bytes read, 0 at the end of the stream, -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size);

// Writes all bytes. SIGPIPE is held off during the write, so a reader that
// has gone away gives EPIPE instead of ending the process. While the write
// has to wait, bytes that become readable on drainFd (when it is >= 0) are
// read in pieces of drainChunk bytes and appended to *drained, so a peer that
// answers before it has read everything never blocks both sides. Result: 0 on
// success, otherwise the errno of the failed write.
int WriteAll(int fd, const char* data, std::size_t size, int drainFd = -1, QByteArray* drained = nullptr,
             std::size_t drainChunk = 128);

} // namespace MvPipe
