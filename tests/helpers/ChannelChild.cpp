// Stands in for a report program started on pipes: the child side of the
// channel with the ready event. "echo" answers with what it received inside
// an "echo" element; "silent" answers nothing. "late-open" makes its channel
// only after 5.5 s, "late-signal" makes it at once and signals after 5.5 s,
// both after their parent's wait has given up. Once it has answered it
// creates the file named by $PAGINOR_CHANNEL_CHILD_DONE, when set.
#include "MvCommunication.h"

#include <QFile>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    const bool echo = std::strcmp(mode, "echo") == 0;
    const auto late = std::chrono::milliseconds(5500);
    if (std::strcmp(mode, "late-open") == 0)
        std::this_thread::sleep_for(late);
    MvCommunication channel(true);
    if (std::strcmp(mode, "late-signal") == 0)
        std::this_thread::sleep_for(late);
    QByteArray received;
    if (!channel.Read(received))
        return 2;
    if (echo) {
        channel.StartElement(QStringLiteral("echo"));
        channel.WriteText(QString::fromUtf8(received));
    }
    const bool flushed = channel.Flush();
    const QString done = qEnvironmentVariable("PAGINOR_CHANNEL_CHILD_DONE");
    if (!done.isEmpty())
        QFile(done).open(QIODevice::WriteOnly);
    return flushed ? 0 : 3;
}
