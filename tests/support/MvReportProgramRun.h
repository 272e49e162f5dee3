#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What tests need to run a report program (mvexe) and read what it printed.

// The environment of a run whose files stay in dir: a registry of its own
// with a log directory, the event log in a file, an event name of its own
// (so that parallel tests do not meet), no display, and the default printer
// writing the PDF file given. False in ok when the registry cannot be written.
inline QProcessEnvironment ReportProgramEnvironment(const QString& dir, const QString& pdf, bool* ok = nullptr)
{
    const QString log = QDir(dir).filePath("log");
    QDir().mkpath(log);
    QFile registry(QDir(dir).filePath("registry.reg"));
    const bool written =
        registry.open(QIODevice::WriteOnly)
        && registry.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n"
                          "\"logfile\"=\"" + log.toUtf8() + "\"\n") > 0;
    registry.close();
    if (ok)
        *ok = written;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PAGINOR_REGISTRY", registry.fileName());
    env.insert("PAGINOR_EVENTLOG_FILE", QDir(dir).filePath("events.log"));
    env.insert("PAGINOR_EVENT_NAME", QStringLiteral("paginor-mvexe-test-%1").arg(QCoreApplication::applicationPid()));
    env.insert("PAGINOR_PRINT_TO_PDF", pdf);
    return env;
}

// A file's bytes; empty when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The standard output of a tool such as pdftotext or pdfinfo.
inline QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
