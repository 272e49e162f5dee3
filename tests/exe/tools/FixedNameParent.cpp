// Stands in for a starting program of another make that speaks the pipe
// protocol with the fixed event name: it makes "MERVAN_Client" itself (its
// user's), starts the program given with the report given on two pipes,
// waits up to 5 s for the ready signal, sends what it read on its own
// standard input, and writes the program's answer to its standard output.
// Exit code: the program's, 2 when no signal came, 3 when the event cannot
// be made, 4 when the program cannot be started.
#include "MvChildProcess.h"
#include "MvNamedEvent.h"
#include "MvPipe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <csignal>
#include <unistd.h>

namespace {

QByteArray ReadToEnd(int fd)
{
    QByteArray all;
    char buffer[4096];
    ssize_t got;
    while ((got = MvPipe::ReadSome(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, got);
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 5;
    std::signal(SIGPIPE, SIG_IGN);
    const QByteArray document = ReadToEnd(STDIN_FILENO);
    const QString name = QStringLiteral("MERVAN_Client");
    MvNamedEvent event;
    if (!event.Open(name))
        return 3;
    event.Drain();
    int inRead, inWrite, outRead, outWrite;
    if (!MvPipe::Create(inRead, inWrite) || !MvPipe::Create(outRead, outWrite))
        return 4;
    MvChildProcess child;
    if (child.Start({QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])}, inRead, outWrite) != 0)
        return 4;
    MvPipe::Close(inRead);
    MvPipe::Close(outWrite);
    const bool ready = event.Wait(5000);
    // Like the original platform's event, the name goes with its maker.
    event.Close();
    MvNamedEvent::Remove(name);
    if (!ready)
        return 2;
    MvPipe::WriteAll(inWrite, document.constData(), static_cast<std::size_t>(document.size()));
    MvPipe::Close(inWrite);
    const QByteArray answer = ReadToEnd(outRead);
    MvPipe::WriteAll(STDOUT_FILENO, answer.constData(), static_cast<std::size_t>(answer.size()));
    bool running = true;
    int exitCode = 1;
    child.WaitForExit(60000, running, exitCode);
    return running ? 6 : exitCode;
}
