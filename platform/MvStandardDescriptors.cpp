#include "MvStandardDescriptors.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the process was started with, for the whole process: it is found
// once, before anything else runs, and only read afterwards.
std::array<bool, 3> g_ClosedAtStart{};

} // namespace

void OpenClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        g_ClosedAtStart[static_cast<std::size_t>(fd)] = true;
        // The lowest free descriptor is the closed one.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

bool StandardDescriptorWasClosed(int fd)
{
    return fd >= 0 && fd <= 2 && g_ClosedAtStart[static_cast<std::size_t>(fd)];
}
