#pragma once

#include <QString>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// A terminal of the test's own, for a program's standard input.
class MvTerminal
{
public:
    MvTerminal() : m_Master(posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_Master >= 0 && grantpt(m_Master) == 0 && unlockpt(m_Master) == 0)
            m_Name = QString::fromLocal8Bit(ptsname(m_Master));
    }
    ~MvTerminal()
    {
        if (m_Master >= 0)
            close(m_Master);
    }
    MvTerminal(const MvTerminal&) = delete;
    MvTerminal& operator=(const MvTerminal&) = delete;
    // The terminal's device, empty when none could be made.
    const QString& Name() const { return m_Name; }

private:
    int m_Master;
    QString m_Name;
};
