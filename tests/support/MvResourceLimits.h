#pragma once

#include <csignal>
#include <sys/resource.h>

// Resource limits of this process for as long as the object lives, to make
// writing and opening files fail as they do on a full disk or an exhausted
// process.

// Files written by this process stop at a size for as long as it lives:
// writes beyond it fail with EFBIG, as on a full disk.
class MvFileSizeLimit
{
public:
    explicit MvFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~MvFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_OldHandler);
    }
    MvFileSizeLimit(const MvFileSizeLimit&) = delete;
    MvFileSizeLimit& operator=(const MvFileSizeLimit&) = delete;

private:
    rlimit m_Saved{};
    void (*m_OldHandler)(int) = nullptr;
};

// No new file, socket or pipe can be opened: every open fails with EMFILE.
// Those open already stay usable.
class MvOpenFileLimit
{
public:
    MvOpenFileLimit()
    {
        getrlimit(RLIMIT_NOFILE, &m_Saved);
        rlimit limit = m_Saved;
        limit.rlim_cur = 3;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~MvOpenFileLimit() { setrlimit(RLIMIT_NOFILE, &m_Saved); }
    MvOpenFileLimit(const MvOpenFileLimit&) = delete;
    MvOpenFileLimit& operator=(const MvOpenFileLimit&) = delete;

private:
    rlimit m_Saved{};
};
