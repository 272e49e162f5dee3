/*
 * Runs one child at a time on a server's display and sends its output to files, not pipes, so
 * nobody has to drain it while it runs. Start() sets the arguments, paths and process that the
 * other methods query. Stop() keeps the QProcess, so the exit code, the output and Report() remain
 * available until the next Start().
 */
#include "MvXProgram.h"

#include "MvWait.h"
#include "MvXServer.h"

#include <QFile>

#include <csignal>
#include <sys/prctl.h>

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString LastLines(const QString& text, int count = 20)
{
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    // Of 25 lines with a count of 20 this keeps those from index 5 on; shorter texts start at 0
    // and stay whole.
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join('\n');
}

}  // namespace

MvXProgram::MvXProgram() = default;

MvXProgram::~MvXProgram() { Stop(); }

bool MvXProgram::Start(const MvXServer& server, const QStringList& arguments, const QString& name,
                       const QProcessEnvironment& extra)
{
    Stop();
    m_Arguments = arguments;
    m_Error.clear();
    m_Pid = 0;
    if (arguments.isEmpty()) {
        m_Error = "no program to start";
        return false;
    }
    m_OutputPath = MvXServer::OutputDir() + "/" + name + ".stdout";
    m_ErrorPath = MvXServer::OutputDir() + "/" + name + ".stderr";
    m_Process = std::make_unique<QProcess>();
    QProcessEnvironment environment = server.Environment();
    // Inserted after the server's variables, so an entry of the same name in extra wins, even
    // DISPLAY.
    environment.insert(extra);
    m_Process->setProcessEnvironment(environment);
    m_Process->setStandardInputFile(QProcess::nullDevice());
    m_Process->setStandardOutputFile(m_OutputPath, QIODevice::Truncate);
    m_Process->setStandardErrorFile(m_ErrorPath, QIODevice::Truncate);
    // The program must not outlive a test process that dies.
    m_Process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_Process->start(arguments.first(), arguments.mid(1));
    if (!m_Process->waitForStarted(20000)) {
        m_Error = m_Process->errorString();
        // Without a process IsRunning() is false and ExitCode() gives -1, while m_Error keeps the
        // reason for Report().
        m_Process.reset();
        return false;
    }
    m_Pid = m_Process->processId();
    return true;
}

void MvXProgram::Stop(int graceMs)
{
    if (m_Process && m_Process->state() != QProcess::NotRunning) {
        m_Process->terminate();
        // The wait also reaps the child. One that ignores SIGTERM can hold Stop() for up to twice
        // graceMs.
        if (!m_Process->waitForFinished(graceMs)) {
            m_Process->kill();
            m_Process->waitForFinished(graceMs);
        }
    }
}

bool MvXProgram::IsRunning() const { return m_Process && m_Process->state() == QProcess::Running; }

int MvXProgram::ExitCode() const { return m_Process ? m_Process->exitCode() : -1; }

bool MvXProgram::Crashed() const { return m_Process && m_Process->exitStatus() == QProcess::CrashExit; }

QString MvXProgram::Output() const { return ReadText(m_OutputPath); }

QString MvXProgram::ErrorOutput() const { return ReadText(m_ErrorPath); }

bool MvXProgram::WaitForOutput(const QString& text, int timeoutMs) const
{
    MvWaitUntil([&] { return !IsRunning() || Output().contains(text); }, timeoutMs);
    // Read again instead of using the wait's result: the wait also stops when the program has
    // ended, and the text may have been among its last output.
    return Output().contains(text);
}

QString MvXProgram::Report() const
{
    QString state;
    // The start error comes first, because a failed start leaves no process and would otherwise
    // read as "not started".
    if (!m_Error.isEmpty())
        state = "could not start: " + m_Error;
    else if (!m_Process)
        state = "not started";
    else if (IsRunning())
        state = QString("running as pid %1").arg(m_Pid);
    else if (Crashed())
        state = QString("pid %1 ended by a signal").arg(m_Pid);
    else
        state = QString("pid %1 exited with code %2").arg(m_Pid).arg(ExitCode());
    // All values go into one arg() call, which does not search inserted text for placeholders;
    // chained calls would replace a "%3" found in the program's own output.
    return QString("%1: %2\n--- stdout (%3):\n%4\n--- stderr (%5):\n%6")
        .arg(m_Arguments.join(' '), state, m_OutputPath, LastLines(Output()), m_ErrorPath,
             LastLines(ErrorOutput()));
}
