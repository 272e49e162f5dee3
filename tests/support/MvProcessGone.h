#pragma once

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

// True once no process has this id. Gone means reaped too: kill() still finds
// a zombie.
inline bool MvProcessGone(qint64 pid)
{
    return pid > 0 && kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}
