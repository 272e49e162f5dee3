#pragma once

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
