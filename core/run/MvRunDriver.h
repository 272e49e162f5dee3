#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class MvCommunication;
class MvExeAttr;
class MvRaport;

// The data exchange of a report read for execution: the starting program's
// document over the pipe or the data file, the script and its reply, and the
// answer to the starting program. Every failure ends the program; the
// channels are closed before anything is logged.
class MvRunDriver
{
public:
    explicit MvRunDriver(MvRaport& report);

    // True when it ran to the end; false only when the report has a script
    // but no script channel when the reply is to be read.
    bool RunDataExchange();
    // Reads one document from a channel and parses it.
    bool ReadChannelData(MvCommunication* channel, bool append);
    bool ReadDataFile();

    // Beside the report, or in its sub-folder named after it, formed from
    // the bytes of the report's file name.
    static QByteArray ScriptFilePath(const QByteArray& reportFile, const MvExeAttr& attributes);
    static QByteArray DataFilePath(const QByteArray& reportFile, const MvExeAttr& attributes);
    // Why the run refuses a script ending (one holding a path separator or a
    // NUL) or a data file name (one holding a NUL, an absolute path, or one
    // with a ".." part); empty for a name it takes. A data file name may name
    // a sub-folder: "sub/orders" is the report folder's sub/orders.xml.
    static QString ScriptEndingRefusal(const QString& ending);
    static QString DataFileNameRefusal(const QString& name);
    // The interpreter's program and options from ExeSrcFile, split into words
    // as a shell splits them (quotes keep a word together; nothing else of a
    // shell, and no shell runs); the script path follows them. Empty, with
    // the reason in refusal, for a line that cannot be split or names no
    // program.
    // The program loses a Windows ".exe" ending of any case, and is taken in
    // lower case when only that name is found; it is looked up in PATH when
    // it names no folder.
    static QStringList InterpreterCommand(const MvExeAttr& attributes, QString* refusal = nullptr);

private:
    void WriteScriptFileIfMissing(const QByteArray& path);

    MvRaport& m_oReport;
};

// The exchange that a read for execution runs.
bool RunReportDataExchange(MvRaport& report);

// Hands the run down to the layers below it, for every report of the
// process: the data exchange and the type-mismatch report of a read for
// execution, and the factory of the script part of data documents. Every
// program that runs reports calls it once at start.
void InstallReportRun();
