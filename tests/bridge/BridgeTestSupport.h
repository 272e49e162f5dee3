#pragma once

#include "MvBridgeCom.h"
#include "MvComRuntime.h"
#include "MvNamedEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline QString BuildPath(const QString& relative)
{
    return QStringLiteral(PAGINOR_BUILD_DIR "/") + relative;
}

// The ids of this process's children (orphans it adopted as their subreaper
// included) that run the program.
inline std::vector<pid_t> ChildrenRunning(const QString& program)
{
    std::vector<pid_t> pids;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 2 || fields[1].toInt() != getpid())
            continue;
        if (QFileInfo(QStringLiteral("/proc/") + entry + QStringLiteral("/exe")).canonicalFilePath() == wanted)
            pids.push_back(pid);
    }
    return pids;
}

// Ends a child by its id (SIGTERM, SIGKILL after ten seconds) and reaps it.
// False when it was not there to end.
inline bool EndChild(pid_t pid)
{
    if (kill(pid, SIGTERM) != 0)
        return false;
    QElapsedTimer timer;
    timer.start();
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (timer.elapsed() > 10000) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        QThread::msleep(20);
    }
    return true;
}

inline const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

struct MvRunResult
{
    int exitCode = -1;
    QByteArray output;
    qint64 elapsedMs = 0;
};

// A registry file of its own with the product key, a ready event of its own,
// and the bridge registered in it by the registration program.
class BridgeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Registry = m_Dir.filePath(QStringLiteral("registry.reg"));
        m_EventName = QStringLiteral("Paginor_bridge_test_%1").arg(QCoreApplication::applicationPid());
        MvNamedEvent::Remove(m_EventName);
        qputenv("PAGINOR_EVENT_NAME", m_EventName.toUtf8());
        qputenv("PAGINOR_REGISTRY", m_Registry.toUtf8());
        QDir(m_Dir.path()).mkpath(QStringLiteral("log"));
        WriteRegistry(m_Dir.path() + QLatin1Char('/'));
        ASSERT_EQ(Run(BuildPath(QStringLiteral("bin/mvregsvr")), {Module()}).exitCode, 0);
    }
    void TearDown() override
    {
        qunsetenv("PAGINOR_EVENT_NAME");
        qunsetenv("PAGINOR_REGISTRY");
        MvNamedEvent::Remove(m_EventName);
    }

    // The product key with installdir (none when null), nothing else.
    void WriteRegistry(const QString& installDir, const QByteArray& more = QByteArray())
    {
        QFile file(m_Registry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n");
        if (!installDir.isNull())
            file.write("\"installdir\"=\"" + installDir.toUtf8() + "\"\n");
        file.write("\"logfile\"=\"" + m_Dir.filePath(QStringLiteral("log")).toUtf8() + "\"\n\n" + more);
    }

    // A copy of an example report whose script interpreter fails: the
    // script file beside it (never rewritten by a run) exits with 1.
    QString ReportWithFailingScript(const QString& example)
    {
        const QString folder = m_Dir.filePath(QStringLiteral("reports"));
        QDir().mkpath(folder);
        const QString report = folder + QLatin1Char('/') + example + QStringLiteral(".mvr");
        QFile::remove(report);
        EXPECT_TRUE(QFile::copy(BuildPath(QStringLiteral("examples/applications/%1/reports/%1.mvr").arg(example)), report));
        QFile script(folder + QLatin1Char('/') + example + QStringLiteral(".pl"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("exit 1;\n");
        return report;
    }
    // The number of records in the log file.
    int LogRecords() const
    {
        QFile log(m_Dir.filePath(QStringLiteral("log/logfile.txt")));
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count(QByteArray(53, '*'))) : 0;
    }

    static QString Module() { return BuildPath(QStringLiteral("lib/MvBridgeCom.so")); }
    static QString StandIn() { return BuildPath(QStringLiteral("tests/bin/bridge_reportstandin")); }
    static QString ChannelChild() { return BuildPath(QStringLiteral("tests/bin/channel_child")); }

    MvRunResult Run(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& key : extra.keys())
            environment.insert(key, extra.value(key));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        MvRunResult result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.elapsedMs = timer.elapsed();
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = process.readAllStandardOutput();
        return result;
    }

    QTemporaryDir m_Dir;
    QString m_Registry;
    QString m_EventName;
};
