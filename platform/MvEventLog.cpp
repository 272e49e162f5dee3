#include "MvEventLog.h"

#include <QFile>

#include <syslog.h>

void WriteSystemEvent(const QString& source, MvEventType type, uint32_t eventId, const QString& text)
{
    const bool error = type == MvEventType::Error;
    const QString entry = QStringLiteral("%1 %2 0x%3: %4")
                              .arg(source, error ? QStringLiteral("error") : QStringLiteral("information"))
                              .arg(eventId, 8, 16, QLatin1Char('0'))
                              .arg(text);

    const QString overridePath = qEnvironmentVariable("PAGINOR_EVENTLOG_FILE");
    if (!overridePath.isEmpty()) {
        QFile file(overridePath);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write((entry + QLatin1Char('\n')).toUtf8());
        return;
    }

    // openlog keeps the pointer, so the ident must outlive the call.
    const QByteArray ident = source.toUtf8();
    openlog(ident.constData(), LOG_PID, LOG_USER);
    // The text goes in as an argument, never as the format.
    syslog(error ? LOG_ERR : LOG_INFO, "%s", entry.toUtf8().constData());
    closelog();
}
