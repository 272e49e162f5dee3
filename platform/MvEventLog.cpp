#include "MvEventLog.h"

#include <QFile>

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

MvPreparedEvent PrepareSystemEvent(const QString& source, MvEventType type, uint32_t eventId, const QString& text)
{
    MvPreparedEvent event;
    event.error = type == MvEventType::Error;
    event.entry = QStringLiteral("%1 %2 0x%3: %4")
                      .arg(source, event.error ? QStringLiteral("error") : QStringLiteral("information"))
                      .arg(eventId, 8, 16, QLatin1Char('0'))
                      .arg(text)
                      .toUtf8()
                  + '\n';
    event.ident = source.toUtf8();
    event.overridePath = QFile::encodeName(qEnvironmentVariable("PAGINOR_EVENTLOG_FILE"));
    return event;
}

void WritePreparedEvent(const MvPreparedEvent& event)
{
    if (!event.overridePath.isEmpty()) {
        const int fd = ::open(event.overridePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        // One write, so that entries of processes side by side stay whole lines.
        (void)!::write(fd, event.entry.constData(), size_t(event.entry.size()));
        ::close(fd);
        return;
    }
    // openlog keeps the pointer, so the ident must outlive the call.
    openlog(event.ident.constData(), LOG_PID, LOG_USER);
    // The text goes in as an argument, never as the format.
    syslog(event.error ? LOG_ERR : LOG_INFO, "%.*s", int(event.entry.size() - 1), event.entry.constData());
    closelog();
}

void WriteSystemEvent(const QString& source, MvEventType type, uint32_t eventId, const QString& text)
{
    WritePreparedEvent(PrepareSystemEvent(source, type, eventId, text));
}
