/*
 * Turns a failure of a run into two texts, a full one for the log file and a short one for the
 * system event log, writes both and ends the run with exit code 1. The functions that return an
 * MvRunError only build this pair and touch nothing else. The Check and Report functions find out
 * whether something failed, build the fitting pair and hand it to FailRun. FailRun writes the
 * record and the event, closes the run's channels and ends in EndRun, so it doesn't come back to
 * its caller.
 */
#include "MvRunDiagnostics.h"

#include "MvCommunication.h"
#include "MvEventLog.h"
#include "MvRaport.h"
#include "MvRegistry.h"
#include "MvTypeRegistry.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

const QString RunEventSource = QStringLiteral("Paginor");
const QString LogValueCutMark = QStringLiteral("[... cut]");

QString LogValue(const QString& value)
{
    // A value of exactly LogValueLength UTF-16 units still passes whole.
    if (value.size() <= LogValueLength)
        return value;
    // The mark is added after the cut, so a shortened value can be longer than LogValueLength.
    // With a limit of 10 and a high surrogate at index 9, 9 units are kept and the mark follows.
    qsizetype length = LogValueLength;
    // Never half a surrogate pair.
    if (value.at(length - 1).isHighSurrogate())
        --length;
    return value.left(length) + LogValueCutMark;
}

namespace {

QString CommandLinePart(const QString& format, const MvCommunication& channel)
{
    return format.arg(channel.GetCommandLine());
}

const QString ScriptCreationPrefix =
    QStringLiteral("Error occurred during creation of pipe between script engine and mv... application. \n");
const QString StartedCommandFormat = QStringLiteral("Trying to create process using command: %1 \n");

// On the child side the other end is the program that started this one; otherwise it is the script
// interpreter. The closing and reading prefixes choose in the same way.
QString CreationPrefix(const MvCommunication& channel)
{
    return channel.IsChildSide()
               ? QStringLiteral("Error occurred during creation of pipe between client and mv... application. \n")
               : ScriptCreationPrefix;
}

QString ClosingPrefix(const MvCommunication& channel)
{
    return channel.IsChildSide()
               ? QStringLiteral("Error occurred during closing pipe between client and mv... application. \n")
               : QStringLiteral("Error occurred during closing pipe between script engine and mv... application. \n");
}

QString ReadingPrefix(const MvCommunication& channel)
{
    return channel.IsChildSide() ? QStringLiteral("Error occurred during reading data from client application using pipe. \n")
                                 : QStringLiteral("Error occurred during reading data from script engine using pipe. \n");
}

// Only a channel that started a process names its command.
QString StartedCommand(const MvCommunication& channel)
{
    if (channel.GetCommandLine().isEmpty())
        return QString();
    return CommandLinePart(StartedCommandFormat, channel);
}

const QString ProcessEventText =
    QStringLiteral("Error occurred during creation of the process. Please check report log file for details.");
const QString DataFileEventText =
    QStringLiteral("Error occurred during data transmission from file. Please check report log file for details.");
const QString DataFormatEventText = QStringLiteral("Incorrect data format. Please check report log file for details.");

// The line break comes only with a reason: an empty one adds nothing, and "Disk full" becomes a
// second line under the main text.
QString ReasonLine(const QString& reason)
{
    return reason.isEmpty() ? QString() : QLatin1Char('\n') + reason;
}

// A starting program judges the run by the exit code it finds once the
// answer has ended. A copy of standard output kept open to the end makes the
// answer end with the process itself, however long the exit takes (static
// destructors, a sanitizer's leak check), so the exit code is there to find.
void HoldAnswerOpenUntilExit()
{
    // The static makes the copy once per process, however often this is called. The copy gets a
    // descriptor of 3 or more, so it can't take the place of a standard stream, and close-on-exec
    // keeps it out of programs started later. It is never closed here, and the kernel drops it
    // when the process ends.
    static const int held = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    (void)held;
}

} // namespace

// The record is split around its time, so that PrepareOutOfMemoryRun can make both fixed parts
// early and only the time has to be put between them at the failure.
QString LogRecordStart()
{
    return QLatin1Char('\n') + QString(53, QLatin1Char('*')) + QLatin1Char('\n') + QStringLiteral("Report from: ");
}

QString LogRecordRest(const QString& reportPath, const QString& programPath, const QString& message)
{
    // The first line break ends the line that holds the time.
    return QLatin1Char('\n') + QStringLiteral("During execution of report: ") + reportPath + QLatin1Char('\n')
           + QStringLiteral("using executable: ") + programPath + QStringLiteral(" errors occurred: ")
           + QLatin1Char('\n') + QString(53, QLatin1Char('-')) + QLatin1Char('\n') + message;
}

QString LogRecord(const QString& reportPath, const QString& programPath, const QString& message,
                  const QDateTime& when)
{
    return LogRecordStart() + when.toString() + LogRecordRest(reportPath, programPath, message);
}

bool LogFilePath(QString& path)
{
    QString directory;
    // Without a log directory in the registry, path keeps what it held.
    if (!ReadRegistryString(ProductRegistryKey, QStringLiteral("logfile"), directory))
        return false;
    // A directory "/var/log" gives "/var/log//logfile.txt", which names the same file as with one
    // slash.
    path = directory + QStringLiteral("//logfile.txt");
    return true;
}

QString LogWriteError(const QString& path)
{
    return QStringLiteral("Could not write to %1").arg(path);
}

// True means that the caller still has to write its own event, which is also so when no log file
// is set and nothing was written. False means that an event about the unwritable log was already
// written here. A failure therefore leads to one event, not two.
bool WriteLogRecord(const QString& reportPath, const QString& programPath, const QString& message)
{
    QString path;
    if (!LogFilePath(path))
        return true;
    const QByteArray record = LogRecord(reportPath, programPath, message, QDateTime::currentDateTime()).toUtf8();
    // Unbuffered, so that a full disk shows in the write itself.
    QFile file(path);
    // A write that takes only part of the record counts as failed, as does a file that can't be
    // opened.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
                         && file.write(record) == record.size() && file.flush();
    file.close();
    // The error is asked for after close, so that a failure in the closing itself counts too.
    if (written && file.error() == QFileDevice::NoError)
        return true;
    WriteEventLog(true, LogWriteError(path));
    return false;
}

void WriteEventLog(bool error, const QString& text)
{
    if (g_IsWin9x)
        return;
    WriteSystemEvent(RunEventSource, error ? MvEventType::Error : MvEventType::Information, RunEventId, text);
}

void EndRun()
{
#ifdef PAGINOR_FUZZING
    // A fuzzing build gets control back through this exception, where the process would otherwise
    // end.
    throw MvRunEnded();
#endif
    if (QCoreApplication::instance())
        QCoreApplication::exit(1);
    // Exit handlers still run here, among them the one that removes a pending print file, but
    // destructors of objects on the stack don't.
    std::exit(1);
}

void FailRun(const MvRunContext& run, const MvRunError& error)
{
    // The record and the event come first: once the starting program has
    // the end of its answer, they are there to read.
    if (WriteLogRecord(run.reportPath, run.programPath, error.logText))
        WriteEventLog(true, error.eventText);
    // This has to come before the channels are closed: once the last descriptor of standard output
    // is gone, there is nothing left to copy and the answer ends early.
    HoldAnswerOpenUntilExit();
    // A context made without a report has no function here.
    if (run.closeChannels)
        run.closeChannels();
    EndRun();
}

MvRunError ChannelCreationError(const MvCommunication& channel)
{
    return {StartedCommand(channel) + CreationPrefix(channel) + channel.GetError(), ProcessEventText};
}

// For a command line that failed before there was a channel to ask; the text has the same form as
// ChannelCreationError gives for an interpreter channel.
MvRunError InterpreterLineError(const QString& commandLine, const QString& reason)
{
    return {StartedCommandFormat.arg(commandLine) + ScriptCreationPrefix + reason, ProcessEventText};
}

MvRunError ChannelClosingError(const MvCommunication& channel)
{
    return {StartedCommand(channel) + ClosingPrefix(channel) + channel.GetError(), ProcessEventText};
}

MvRunError ChannelReadError(const MvCommunication& channel, const QString& received)
{
    // The command line is named here even when it is empty, unlike in StartedCommand. The received
    // data goes through LogValue, so a long answer can't flood the log.
    return {CommandLinePart(QStringLiteral("Trying to read data from process using command: %1 \n"), channel)
                + ReadingPrefix(channel) + channel.GetError() + QStringLiteral("Received data:\n") + LogValue(received)
                + QLatin1Char('\n'),
            QStringLiteral("Error occurred during reading data over pipe. Please check report log file for details.")};
}

MvRunError ChannelParseError(const MvCommunication& channel, const QString& readerError)
{
    return {ReadingPrefix(channel) + readerError,
            QStringLiteral(
                "Error occurred during data transmission over pipe. Please check report log file for details.")};
}

MvRunError DataFileOpenError(const QString& path, const QString& reason)
{
    return {QStringLiteral("Can't open file with data. File =") + path + ReasonLine(reason), DataFileEventText};
}

MvRunError DataFileParseError(const QString& readerError)
{
    return {readerError, DataFileEventText};
}

MvRunError ScriptFileError(const QString& path, const QString& reason)
{
    // The reason is appended after arg, so a "%1" inside it stays as it is.
    return {QStringLiteral("Could not write to %1").arg(path) + ReasonLine(reason),
            QStringLiteral("Error occurred during writing script file. Please check report log file for details.")};
}

// The values are put in with one arg call, so a received text holding "%2"
// is never filled in a second time.
MvRunError TypeWhereMemberExpectedError(const QString& type, const QString& parentType)
{
    return {QStringLiteral("Received start element type - %1 while expecting member name of type %2. ")
                .arg(LogValue(type), LogValue(parentType)),
            DataFormatEventText};
}

MvRunError MemberWhereTypeExpectedError(const QString& element, const QString& object)
{
    return {QStringLiteral("Received start element - %1 while expecting type of the object:\n%2. ").arg(LogValue(element), LogValue(object)),
            DataFormatEventText};
}

MvRunError ParameterTypesError(const QString& name, const QString& type, const QString& valueType)
{
    return {QStringLiteral("General problem:\n Incorrect types:\nparameter: %1 has type: %2\n but received value "
                           "has type %3.")
                .arg(LogValue(name), LogValue(type), LogValue(valueType)),
            QStringLiteral("Incorrect types. Please check report log file for details.")};
}

MvRunError ParameterMemberError(const QString& name, const QString& type, const QString& objectType)
{
    return {QStringLiteral("General problem:\n Incorrect member:\nparameter: %1 has type: %2  \nand is trying to "
                           "put as a member to object of type: %3")
                .arg(LogValue(name), LogValue(type), LogValue(objectType)),
            QStringLiteral("Incorrect member. Please check report log file for details.")};
}

MvRunError EmptyPagesError(const QString& passError)
{
    return {passError, QStringLiteral("Too many empty pages. Please check report log file for details.")};
}

// True is the one value this returns; with an error text set, the run ends in FailRun.
bool CheckChannelCreated(const MvRunContext& run, const MvCommunication& channel)
{
    if (channel.GetError().isEmpty())
        return true;
    FailRun(run, ChannelCreationError(channel));
}

bool CheckChannelClosed(const MvRunContext& run, const MvCommunication& channel)
{
    // Only the error text is looked at, so an error left from an earlier step on this channel is
    // also reported as a closing failure.
    if (channel.GetError().isEmpty())
        return true;
    FailRun(run, ChannelClosingError(channel));
}

// Tells two causes apart by the value's type. If a parameter declared as A received a B, the value
// is wrong. If it did receive an A, the value fits its parameter, and the object it was to be put
// into is named instead.
void ReportParameterMismatch(const MvRunContext& run, const QString& name, const QString& type,
                             const MvObject* object, const MvObject* item)
{
    const QString valueType = TypeNameOf(item);
    if (type != valueType)
        FailRun(run, ParameterTypesError(name, type, valueType));
    FailRun(run, ParameterMemberError(name, type, TypeNameOf(object)));
}

MvRunContext ReportRunContext(MvRaport* report)
{
    if (!report)
        return {};
    // The lambda keeps the bare pointer, so the report must outlive the context.
    return {report->GetReportPath(), report->GetProgramPath(), [report] { report->CloseChannels(); }};
}

// Returns only when there is no report or no parameter with this id; otherwise the run ends here.
void ReportTypeMismatch(MvRaport* report, MvObject* object, MvObject* item, int id)
{
    if (!report)
        return;
    MvRaportParameter* parameter = nullptr;
    // A value that no parameter asked for is left alone.
    if (!report->GetExeAttr().ParameterById(id, parameter) || !parameter)
        return;
    ReportParameterMismatch(ReportRunContext(report), parameter->Name, parameter->Type, object, item);
}
