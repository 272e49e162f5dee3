#pragma once

#include <QByteArrayList>
#include <QStringList>

#include <cstddef>
#include <sys/types.h>

// A child process started from an argument vector (never through a shell) on
// the standard streams it is given. The child outlives this object: when the
// object goes, a child still running is handed to a reaper that collects its
// exit status later, so no zombie is left behind.
class MvChildProcess
{
public:
    enum class StdErr
    {
        Inherit,
        Null,
    };

    MvChildProcess() = default;
    MvChildProcess(const MvChildProcess&) = delete;
    MvChildProcess& operator=(const MvChildProcess&) = delete;
    ~MvChildProcess();

    // Starts arguments[0] (looked up in PATH when it holds no '/') with the
    // whole vector as its arguments, stdinFd and stdoutFd as its standard
    // input and output, and this process's environment with the "NAME=value"
    // entries of environment put in (replacing a variable of the same name).
    // Signal dispositions and the mask are reset to the defaults in the
    // child. Result: 0, or the errno of the failed start.
    int Start(const QStringList& arguments, int stdinFd, int stdoutFd, StdErr stdErr = StdErr::Inherit,
              const QStringList& environment = QStringList());
    // The same with the arguments as the bytes the child gets, which need
    // not be UTF-8 (file names).
    int Start(const QByteArrayList& arguments, int stdinFd, int stdoutFd, StdErr stdErr = StdErr::Inherit,
              const QStringList& environment = QStringList());

    bool IsStarted() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }

    // The exit status without blocking. False with errno set when it cannot be
    // queried (no child, or it was collected elsewhere). Otherwise running
    // tells whether the child is still alive and exitCode holds its exit code
    // once it has ended (128 + the signal number when a signal ended it).
    bool QueryExit(bool& running, int& exitCode);
    // As QueryExit, but a child still running is given up to timeoutMs to end.
    bool WaitForExit(int timeoutMs, bool& running, int& exitCode);

    // Collects the given-up children that have ended since; the number still
    // running. A program that gives children up and starts no more calls it
    // from time to time.
    static std::size_t ReapAbandoned();

private:
    pid_t m_Pid = -1;
    bool m_Reaped = false;
    int m_ExitCode = 0;
};
