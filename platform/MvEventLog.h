#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

enum class MvEventType
{
    Error,
    Information,
};

// One entry in the system log under the source's name, the event id in the
// message. With PAGINOR_EVENTLOG_FILE set the entry is appended to that file
// instead, one line per entry: "<source> <error|information> 0x<id>: <text>".
void WriteSystemEvent(const QString& source, MvEventType type, uint32_t eventId, const QString& text);

// An entry made ready beforehand, for a moment when nothing more can be
// allocated: WritePreparedEvent only opens, writes and closes (or calls
// syslog with what is here).
struct MvPreparedEvent
{
    // The line, with its line feed.
    QByteArray entry;
    QByteArray ident;
    // PAGINOR_EVENTLOG_FILE as it was when the entry was made; empty for syslog.
    QByteArray overridePath;
    bool error = true;
};
MvPreparedEvent PrepareSystemEvent(const QString& source, MvEventType type, uint32_t eventId, const QString& text);
void WritePreparedEvent(const MvPreparedEvent& event);
