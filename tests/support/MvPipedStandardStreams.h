#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>
#include <utility>

// Gives this process two pipes of its own as standard input and output while
// it lives, for code that runs the child side of the report channel in the
// test program itself: the input holds the bytes given, already ended; what
// is written to standard output is read back by Output(). The test
// program's own streams come back with Restore() or at the end.
class MvPipedStandardStreams
{
public:
    explicit MvPipedStandardStreams(const QByteArray& input)
    {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        m_Ok = ::write(in[1], input.constData(), std::size_t(input.size())) == input.size();
        ::close(in[1]);
        m_SavedIn = ::dup(STDIN_FILENO);
        m_SavedOut = ::dup(STDOUT_FILENO);
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[0]);
        ::close(out[1]);
        m_Output = out[0];
    }
    MvPipedStandardStreams(const MvPipedStandardStreams&) = delete;
    MvPipedStandardStreams& operator=(const MvPipedStandardStreams&) = delete;
    ~MvPipedStandardStreams()
    {
        Restore();
        if (m_Output >= 0)
            ::close(m_Output);
    }

    // False when the pipes could not be made or the input not written whole
    // (it must fit into a pipe's buffer).
    bool Ok() const { return m_Ok; }

    void Restore()
    {
        for (auto [saved, fd] : {std::pair{&m_SavedIn, STDIN_FILENO}, std::pair{&m_SavedOut, STDOUT_FILENO}}) {
            if (*saved < 0)
                continue;
            ::dup2(*saved, fd);
            ::close(*saved);
            *saved = -1;
        }
    }

    // What has been written to standard output so far; the test's streams
    // come back first. It never waits: a copy of the write end may be held
    // open until the process ends.
    QByteArray Output()
    {
        Restore();
        QByteArray all;
        if (m_Output < 0)
            return all;
        ::fcntl(m_Output, F_SETFL, ::fcntl(m_Output, F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(m_Output, buffer, sizeof buffer)) > 0)
            all.append(buffer, got);
        return all;
    }

private:
    bool m_Ok = false;
    int m_SavedIn = -1;
    int m_SavedOut = -1;
    int m_Output = -1;
};
