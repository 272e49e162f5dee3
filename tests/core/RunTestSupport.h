/*
 * Gives tests a temporary directory of their own and leads the program there through two
 * environment variables, one naming a registry file and the other an event log file. SetUp writes
 * the registry file so that its logfile entry names a log directory in the same place. After a
 * run, a test reads back the log as a list of messages and the event file as a list of texts, and
 * can delete both files before the next run.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Helpers for tests of report runs: files, a registry of their own with a
// log directory, an event log file, and what a failing run wrote there.

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& content)
{
    // ASSERT_TRUE returns from the enclosing function, which must be void, so a failure here ends
    // this helper but not its caller.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

inline const QString RunDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// A perl script that keeps what it receives in a file and answers.
inline QString RecordingScript(const QString& inputCopy, const QString& reply)
{
    // Both values land inside single-quoted Perl strings, so neither may contain an apostrophe.
    // Undefining $/ makes the one read take the whole input.
    return QStringLiteral("binmode STDIN; binmode STDOUT; local $/; my $in = <STDIN>;\n"
                          "open(my $f, '>', '%1') or die; print $f $in; close $f;\n"
                          "print '%2';\n")
        .arg(inputCopy, reply);
}

class RunTestEnvironment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Reports = m_Dir.filePath(QStringLiteral("reports"));
        ASSERT_TRUE(QDir().mkpath(m_Reports));
        m_LogDir = m_Dir.filePath(QStringLiteral("log"));
        ASSERT_TRUE(QDir().mkpath(m_LogDir));
        const QString registry = m_Dir.filePath(QStringLiteral("registry.reg"));
        WriteAll(registry, "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n"
                           "\"logfile\"=\"" + m_LogDir.toUtf8() + "\"\n");
        // The environment belongs to the whole process, so TearDown must unset both variables or
        // they would reach later tests.
        qputenv("PAGINOR_REGISTRY", registry.toUtf8());
        qputenv("PAGINOR_EVENTLOG_FILE", EventFile().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("PAGINOR_REGISTRY");
        qunsetenv("PAGINOR_EVENTLOG_FILE");
    }

    QString LogFile() const { return m_LogDir + QStringLiteral("//logfile.txt"); }
    QString EventFile() const { return m_Dir.filePath(QStringLiteral("events.log")); }
    void ForgetLogs() const
    {
        QFile::remove(LogFile());
        QFile::remove(EventFile());
    }
    // The messages of the log records, and the event texts, in order.
    QStringList LoggedMessages() const
    {
        const QString separator = QString(53, QLatin1Char('-')) + QLatin1Char('\n');
        // A record starts at a line of 53 stars, so the piece before the first one is dropped. A
        // missing log reads as empty, splits into one empty piece and leaves no records, which
        // LoggedMessage reports as "<0 records>".
        QStringList records = QString::fromUtf8(ReadAll(LogFile())).split(QLatin1Char('\n') + QString(53, QLatin1Char('*')));
        records.removeFirst();
        for (QString& record : records)
            record = record.mid(record.indexOf(separator) + separator.size());
        return records;
    }
    QString LoggedMessage() const
    {
        const QStringList messages = LoggedMessages();
        return messages.size() == 1 ? messages.front() : QStringLiteral("<%1 records>").arg(messages.size());
    }
    QStringList LoggedEvents() const
    {
        QStringList events = QString::fromUtf8(ReadAll(EventFile())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& event : events)
            event.remove(QStringLiteral("Paginor error 0x40000002: "));
        return events;
    }

    QTemporaryDir m_Dir;
    QString m_Reports;
    QString m_LogDir;
};
