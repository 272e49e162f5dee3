// Stands in for a report program started on pipes: the child side of the
// channel with the ready event. "echo" answers with what it received inside
// an "echo" element; "silent" answers nothing.
#include "MvCommunication.h"

#include <cstring>

int main(int argc, char** argv)
{
    const bool echo = argc > 1 && std::strcmp(argv[1], "echo") == 0;
    MvCommunication channel(true);
    QByteArray received;
    if (!channel.Read(received))
        return 2;
    if (echo) {
        channel.StartElement(QStringLiteral("echo"));
        channel.WriteText(QString::fromUtf8(received));
    }
    return channel.Flush() ? 0 : 3;
}
