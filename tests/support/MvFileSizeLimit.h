#pragma once

#include <csignal>
#include <sys/resource.h>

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
