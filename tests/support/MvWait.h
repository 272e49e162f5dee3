#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Polls condition until it holds or timeoutMs has passed; true when it held.
// The condition is checked once more at the deadline, so a slow machine that
// gets there just in time still passes. Tests wait with this instead of
// sleeping for a guessed time.
template <typename Condition>
bool MvWaitUntil(Condition condition, int timeoutMs, int intervalMs = 20)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(intervalMs));
    }
    return condition();
}
