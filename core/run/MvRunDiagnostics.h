#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class MvCommunication;
class MvObject;
class MvRaport;

// The report run that a failure ends: what its log record names, and the
// closing of its channels, which comes before anything is logged so that the
// starting program and the script get what was buffered for them.
struct MvRunContext
{
    QString reportPath;
    QString programPath;
    std::function<void()> closeChannels;
};

// The run of a report document: its paths, and the closing of its channels.
MvRunContext ReportRunContext(MvRaport* report);

// The two texts of one run error: the log record's message and the short
// event log text.
struct MvRunError
{
    QString logText;
    QString eventText;
};

// A value quoted in a log record (received data, element names, the last
// value read, parameter names and types) keeps at most this many characters;
// a longer one is cut there and LogValueCutMark put behind it, so that a
// hostile document cannot make a record of its own size.
constexpr int LogValueLength = 1000;
extern const QString LogValueCutMark;
QString LogValue(const QString& value);

// Source and identifier of the event log entries.
extern const QString RunEventSource;
constexpr uint32_t RunEventId = 0x40000002;

// One log record: a line feed, 53 '*', the time, the report, the program,
// 53 '-', then the message unchanged.
QString LogRecord(const QString& reportPath, const QString& programPath, const QString& message,
                  const QDateTime& when);
// The record's text before the time, and after it.
QString LogRecordStart();
QString LogRecordRest(const QString& reportPath, const QString& programPath, const QString& message);
// The log file that the registry names; false when it names none.
bool LogFilePath(QString& path);
// The event of a record that could not be written.
QString LogWriteError(const QString& path);
// Appends a record to "logfile.txt" in the registry's "logfile" directory.
// Without that value nothing is written (true). When the file cannot be
// opened or the record not written whole, the event log gets "Could not
// write to <path>" and the result is false: the caller's own event is then
// left out.
bool WriteLogRecord(const QString& reportPath, const QString& programPath, const QString& message);
// One event log entry of error or information type.
void WriteEventLog(bool error, const QString& text);
// Leaves the event loop with code 1 and ends the program with exit code 1.
[[noreturn]] void EndRun();

#ifdef PAGINOR_FUZZING
// Fuzzing builds only: the end of a run unwinds to the fuzz target as this
// exception instead of ending the process, so one process can try many inputs.
struct MvRunEnded
{
};
#endif
// Appends the log record, writes the event log entry, closes the run's
// channels (standard output stays open until the process ends) and ends the
// program, in this order.
[[noreturn]] void FailRun(const MvRunContext& run, const MvRunError& error);

// The run errors. A child-side channel is the report's client channel, a
// parent-side one its script channel.
MvRunError ChannelCreationError(const MvCommunication& channel);
MvRunError ChannelClosingError(const MvCommunication& channel);
// An interpreter's command line that no program can be started from: the
// channel-creation record with the reason in place of the channel's error.
MvRunError InterpreterLineError(const QString& commandLine, const QString& reason);
MvRunError ChannelReadError(const MvCommunication& channel, const QString& received);
MvRunError ChannelParseError(const MvCommunication& channel, const QString& readerError);
// A reason, when given, follows on a line of its own.
MvRunError DataFileOpenError(const QString& path, const QString& reason = QString());
MvRunError DataFileParseError(const QString& readerError);
MvRunError ScriptFileError(const QString& path, const QString& reason = QString());
// A type element where a member name was expected, and the reverse.
MvRunError TypeWhereMemberExpectedError(const QString& type, const QString& parentType);
MvRunError MemberWhereTypeExpectedError(const QString& element, const QString& object);
MvRunError ParameterTypesError(const QString& name, const QString& type, const QString& valueType);
MvRunError ParameterMemberError(const QString& name, const QString& type, const QString& objectType);
// A print pass or the viewer's pagination that stopped on a long series of
// pages without any body object; the text is the pass's own.
MvRunError EmptyPagesError(const QString& passError);

// True when the channel has no error; otherwise the run ends.
bool CheckChannelCreated(const MvRunContext& run, const MvCommunication& channel);
bool CheckChannelClosed(const MvRunContext& run, const MvCommunication& channel);

// Ends the run for a received value that cannot be bound to the object of
// the report parameter with this Name and Type text.
[[noreturn]] void ReportParameterMismatch(const MvRunContext& run, const QString& name, const QString& type,
                                          const MvObject* object, const MvObject* item);

// A received value of another class than the object that refers to it.
void ReportTypeMismatch(MvRaport* report, MvObject* object, MvObject* item, int id);
