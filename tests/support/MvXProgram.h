#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

class MvXServer;

// A program under test, started as a child on an X server's display from an
// argument vector (never through a shell). Its stdout and stderr go to
// <name>.stdout and <name>.stderr in MvXServer::OutputDir(), where Output()
// reads them back and Report() quotes them for failure messages. Stop() or
// the destructor ends it by its pid and reaps it.
class MvXProgram
{
public:
    MvXProgram();
    ~MvXProgram();
    MvXProgram(const MvXProgram&) = delete;
    MvXProgram& operator=(const MvXProgram&) = delete;

    // arguments[0] is the program; extra adds to or replaces the server's
    // environment. False when it cannot be started.
    bool Start(const MvXServer& server, const QStringList& arguments, const QString& name,
               const QProcessEnvironment& extra = QProcessEnvironment());
    // SIGTERM to its pid, SIGKILL after graceMs, then reaps it.
    void Stop(int graceMs = 5000);

    bool IsRunning() const;
    qint64 Pid() const { return m_Pid; }
    // Exit code and whether it exited by itself, once it has ended.
    int ExitCode() const;
    bool Crashed() const;

    // All it has written to stdout / stderr so far.
    QString Output() const;
    QString ErrorOutput() const;
    // Waits until its stdout holds text; false when it ended or the time ran out first.
    bool WaitForOutput(const QString& text, int timeoutMs = 20000) const;

    // The command, its state and the last lines of its stdout and stderr.
    QString Report() const;

private:
    std::unique_ptr<QProcess> m_Process;
    QStringList m_Arguments;
    QString m_OutputPath;
    QString m_ErrorPath;
    QString m_Error;
    qint64 m_Pid = 0;
};
