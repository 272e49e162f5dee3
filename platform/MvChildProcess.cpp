/*
 * Starts a child with posix_spawnp and learns of its end through non-blocking waitpid calls. Start
 * records the pid, QueryExit collects the status once and keeps the decoded exit code, and
 * WaitForExit repeats QueryExit until a deadline. An object destroyed while its child still runs
 * puts the pid on a process-wide list guarded by a mutex. ReapAbandoned, run by Start and by the
 * destructor, works that list off.
 */
#include "MvChildProcess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Children whose owner has gone before they ended. They are collected
// whenever a child is started or given up, which bounds the zombies to the
// ones that ended since the last start.
std::mutex g_AbandonedLock;
std::vector<pid_t> g_Abandoned;

// This process's environment with the given entries put in; each entry
// replaces a variable of the same name.
std::vector<QByteArray> ChildEnvironment(const QStringList& entries)
{
    std::vector<QByteArray> added;
    for (const QString& entry : entries)
        added.push_back(QFile::encodeName(entry));
    std::vector<QByteArray> result;
    for (char** variable = environ; variable && *variable; ++variable) {
        const QByteArray existing(*variable);
        // The name is taken with its '=', so an entry "PATH=/x" replaces "PATH=/bin" but leaves
        // "PATHEXT=1" alone. A variable without '=' gives an empty name (-1 + 1 = 0 characters)
        // and is kept.
        const QByteArray name = existing.left(existing.indexOf('=') + 1);
        const bool replaced = std::any_of(added.begin(), added.end(), [&name](const QByteArray& entry) {
            return !name.isEmpty() && entry.startsWith(name);
        });
        if (!replaced)
            result.push_back(existing);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

// Folds both ways of ending into one number: exit(3) gives 3, death by SIGKILL (9) gives 137. A
// child that itself exits with 137 looks the same to the caller.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

} // namespace

std::size_t MvChildProcess::ReapAbandoned()
{
    std::lock_guard<std::mutex> lock(g_AbandonedLock);
    std::erase_if(g_Abandoned, [](pid_t pid) {
        // A result of 0 means still running and keeps the entry. ECHILD means the status was
        // collected elsewhere; such a pid is dropped too, or it would stay on the list for good.
        const pid_t result = waitpid(pid, nullptr, WNOHANG);
        return result == pid || (result < 0 && errno == ECHILD);
    });
    return g_Abandoned.size();
}

MvChildProcess::~MvChildProcess()
{
    if (m_Pid > 0 && !m_Reaped) {
        const pid_t result = waitpid(m_Pid, nullptr, WNOHANG);
        // The lock ends with this block, before ReapAbandoned takes it again: std::mutex is not
        // recursive, and holding it across that call would deadlock.
        if (result == 0) {
            std::lock_guard<std::mutex> lock(g_AbandonedLock);
            g_Abandoned.push_back(m_Pid);
        }
    }
    ReapAbandoned();
}

int MvChildProcess::Start(const QStringList& arguments, int stdinFd, int stdoutFd, StdErr stdErr,
                          const QStringList& environment)
{
    QByteArrayList encoded;
    encoded.reserve(arguments.size());
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    return Start(encoded, stdinFd, stdoutFd, stdErr, environment);
}

int MvChildProcess::Start(const QByteArrayList& arguments, int stdinFd, int stdoutFd, StdErr stdErr,
                          const QStringList& environment)
{
    ReapAbandoned();
    // A successful start is never undone in m_Pid, so one object starts at most one child, even
    // after that child has ended. A failed start leaves m_Pid at -1, and Start may be called
    // again.
    if (m_Pid > 0 || arguments.isEmpty())
        return EINVAL;

    // The pointer arrays built here point into encoded and variables, so both must stay alive and
    // unchanged until the spawn call returns.
    QByteArrayList encoded = arguments;
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variables = ChildEnvironment(environment);
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int error = posix_spawn_file_actions_init(&actions))
        return error;
    if (int error = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        return error;
    }

    // dup2 clears close-on-exec on the copies, so the child keeps exactly
    // these; every other descriptor of ours is close-on-exec.
    int error = 0;
    // These calls return the error number rather than set errno. The first failure skips the
    // remaining steps and reaches the shared clean-up below.
    if (!error)
        error = posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    if (!error)
        error = posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    if (!error && stdErr == StdErr::Null)
        error = posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // A parent that ignores SIGPIPE must not pass that on to its child.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // The signal mask survives exec, so without an empty one the child would start with whatever
    // the calling thread has blocked.
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    if (!error)
        error = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (!error)
        error = posix_spawnattr_setsigmask(&attributes, &emptyMask);
    if (!error)
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    if (!error)
        error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error)
        return error;
    m_Pid = pid;
    m_Reaped = false;
    return 0;
}

bool MvChildProcess::QueryExit(bool& running, int& exitCode)
{
    if (m_Pid <= 0) {
        errno = ECHILD;
        return false;
    }
    // The status can be collected only once, and the system may reuse the pid afterwards. Later
    // calls therefore answer from m_ExitCode and leave waitpid alone.
    if (!m_Reaped) {
        int status = 0;
        pid_t result;
        do {
            result = waitpid(m_Pid, &status, WNOHANG);
        } while (result < 0 && errno == EINTR);
        if (result < 0)
            return false;
        if (result == 0) {
            running = true;
            return true;
        }
        m_Reaped = true;
        m_ExitCode = ExitCodeOf(status);
    }
    running = false;
    exitCode = m_ExitCode;
    return true;
}

bool MvChildProcess::WaitForExit(int timeoutMs, bool& running, int& exitCode)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!QueryExit(running, exitCode))
            return false;
        // The clock is checked after the query, so a timeout of 0 still asks once. Running out of
        // time is no failure: the result is true with running set and exitCode untouched.
        if (!running || std::chrono::steady_clock::now() >= deadline)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
