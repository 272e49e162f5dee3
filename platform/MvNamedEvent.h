#pragma once

#include <QString>

#include <semaphore.h>

// A named auto-reset event shared by all processes of the machine, over a
// POSIX named semaphore: Set makes it signalled (a second Set before a Wait
// changes nothing), a successful Wait consumes the signal.
class MvNamedEvent
{
public:
    MvNamedEvent() = default;
    MvNamedEvent(const MvNamedEvent&) = delete;
    MvNamedEvent& operator=(const MvNamedEvent&) = delete;
    ~MvNamedEvent();

    // Creates the event unsignalled, or opens the existing one of that name.
    // False with errno set when neither works.
    bool Open(const QString& name);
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

private:
    sem_t* m_Semaphore = SEM_FAILED;
};
