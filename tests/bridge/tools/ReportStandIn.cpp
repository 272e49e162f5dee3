// Stands in for a report program started by the bridge, on the child side of
// the pipe protocol: signals the ready event, reads its input to the end and
// answers "<arg>" + its argument + "</arg>". With the argument "quit" it
// signals and ends at once without reading anything.
#include "MvNamedEvent.h"
#include "MvPipe.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    const QByteArray argument = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const QString name = qEnvironmentVariable("PAGINOR_EVENT_NAME", QStringLiteral("MERVAN_Client"));
    MvNamedEvent event;
    // The bridge made the event; the stand-in never makes one.
    if (!event.OpenExisting(name) || !event.Set())
        return 2;
    if (argument == "quit")
        return 0;
    char buffer[128];
    while (MvPipe::ReadSome(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    const QByteArray answer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><arg>" + argument + "</arg>";
    return MvPipe::WriteAll(STDOUT_FILENO, answer.constData(), static_cast<std::size_t>(answer.size())) ? 3 : 0;
}
