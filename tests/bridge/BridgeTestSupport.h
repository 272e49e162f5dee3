#pragma once

#include "MvBridgeCom.h"
#include "MvComRuntime.h"
#include "MvNamedEvent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

inline QString BuildPath(const QString& relative)
{
    return QStringLiteral(PAGINOR_BUILD_DIR "/") + relative;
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
