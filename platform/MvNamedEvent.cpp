/*
 * Lets processes signal each other through one POSIX named semaphore. Open has to succeed before
 * Set or Wait can work; on a closed event both fail with EBADF. Set posts only when the count
 * reads zero and Wait takes one off, so a signal is used up by the waiter that gets it.
 */
#include "MvNamedEvent.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>

MvNamedEvent::~MvNamedEvent()
{
    Close();
}

bool MvNamedEvent::Open(const QString& name)
{
    Close();
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        errno = EINVAL;
        return false;
    }
    // sem_open wants one leading slash and no other, hence the check above.
    const QByteArray semName = '/' + QFile::encodeName(name);
    m_Semaphore = sem_open(semName.constData(), O_CREAT, 0600, 0);
    return m_Semaphore != SEM_FAILED;
}

void MvNamedEvent::Close()
{
    if (m_Semaphore != SEM_FAILED)
        sem_close(m_Semaphore);
    m_Semaphore = SEM_FAILED;
}

bool MvNamedEvent::Set()
{
    if (!IsOpen()) {
        errno = EBADF;
        return false;
    }
    int value = 0;
    if (sem_getvalue(m_Semaphore, &value) != 0)
        return false;
    if (value > 0)
        return true;
    return sem_post(m_Semaphore) == 0;
}

bool MvNamedEvent::Wait(int timeoutMs)
{
    if (!IsOpen()) {
        errno = EBADF;
        return false;
    }
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    // 1700 ms started at 0.4 s past a second sums to 1.1 s of nanoseconds; the carry keeps tv_nsec
    // in its valid range.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // The deadline is absolute, so a retry after a signal handler does not lengthen the wait.
    for (;;) {
        if (sem_clockwait(m_Semaphore, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void MvNamedEvent::Drain()
{
    if (!IsOpen())
        return;
    while (sem_trywait(m_Semaphore) == 0 || errno == EINTR) {
    }
}

void MvNamedEvent::Remove(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return;
    sem_unlink(('/' + QFile::encodeName(name)).constData());
}
