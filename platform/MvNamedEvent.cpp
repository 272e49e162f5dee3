/*
 * Builds an event on a named semaphore, where a count above zero is a pending signal. The three
 * ways of opening differ only in the flags they pass to OpenSemaphore, which forms the per-user
 * name. Set posts, Wait and Drain take the count down, and Close gives up the handle without
 * removing the name.
 */
#include "MvNamedEvent.h"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

MvNamedEvent::~MvNamedEvent()
{
    Close();
}

QByteArray MvNamedEvent::SemaphoreName(const QString& name)
{
    const QByteArray encoded = QFile::encodeName(name);
    if (encoded.isEmpty() || encoded.size() > MaxNameBytes || encoded.contains('/') || encoded.contains('\0'))
        return QByteArray();
    return '/' + encoded + '.' + QByteArray::number(static_cast<qulonglong>(geteuid()));
}

bool MvNamedEvent::OpenSemaphore(const QString& name, int flags)
{
    // Closing first means that a failed open leaves the object closed, not on its earlier event.
    Close();
    const QByteArray semName = SemaphoreName(name);
    if (semName.isEmpty()) {
        errno = QFile::encodeName(name).size() > MaxNameBytes ? ENAMETOOLONG : EINVAL;
        return false;
    }
    // The mode and the starting count of 0 matter only when the semaphore is created.
    m_Semaphore = sem_open(semName.constData(), flags, 0600, 0);
    return m_Semaphore != SEM_FAILED;
}

bool MvNamedEvent::Open(const QString& name)
{
    return OpenSemaphore(name, O_CREAT);
}

bool MvNamedEvent::Create(const QString& name)
{
    return OpenSemaphore(name, O_CREAT | O_EXCL);
}

bool MvNamedEvent::OpenExisting(const QString& name)
{
    return OpenSemaphore(name, 0);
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
    // Another post would let a second Wait succeed on one signal.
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
    // sem_clockwait refuses nanoseconds of a full second or more: 700000000 plus 500 ms is carried
    // to one second and 200000000. The deadline is absolute, so retries after EINTR don't lengthen
    // the wait.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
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
    // Ends with EAGAIN once the count is zero.
    while (sem_trywait(m_Semaphore) == 0 || errno == EINTR) {
    }
}

void MvNamedEvent::Remove(const QString& name)
{
    const QByteArray semName = SemaphoreName(name);
    if (!semName.isEmpty())
        sem_unlink(semName.constData());
}
