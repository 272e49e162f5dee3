#pragma once

#include <QByteArray>
#include <QString>

#include <semaphore.h>

// A named auto-reset event over a POSIX named semaphore: Set makes it
// signalled (a second Set before a Wait changes nothing), a successful Wait
// consumes the signal. A name belongs to the user who uses it: the
// semaphore of the event N of the user with id U is "/N.U", made with mode
// 0600, so users never meet in each other's events.
class MvNamedEvent
{
public:
    // The longest event name, in bytes of its file name form, that leaves
    // room for the user's id within the system's limit on semaphore names.
    static constexpr qsizetype MaxNameBytes = 240;

    MvNamedEvent() = default;
    MvNamedEvent(const MvNamedEvent&) = delete;
    MvNamedEvent& operator=(const MvNamedEvent&) = delete;
    ~MvNamedEvent();

    // Creates the event unsignalled, or opens the existing one of that name.
    // False with errno set when neither works.
    bool Open(const QString& name);
    // Creates a new event unsignalled; EEXIST when the name is taken.
    bool Create(const QString& name);
    // Opens the event only when it exists (ENOENT otherwise), so that a name
    // its maker has removed is never made again.
    bool OpenExisting(const QString& name);
    bool IsOpen() const { return m_Semaphore != SEM_FAILED; }
    void Close();

    // False with errno set when it fails.
    bool Set();
    // Waits at most timeoutMs on the monotonic clock; false with errno set to
    // ETIMEDOUT when no signal came.
    bool Wait(int timeoutMs);
    // Takes away a signal left over from an earlier pair of processes.
    void Drain();

    // Removes the name from the system; processes that have the event open
    // keep it. The name outlives every process otherwise.
    static void Remove(const QString& name);
    // The semaphore's name for this user's event of that name ("/N.U");
    // empty for a name that cannot be one (empty, too long, or holding '/').
    static QByteArray SemaphoreName(const QString& name);

private:
    bool OpenSemaphore(const QString& name, int flags);

    sem_t* m_Semaphore = SEM_FAILED;
};
