// A designer killed in the middle of saving a report leaves the old report
// file whole: the new one replaces it only once it has been written.
#include "MvExampleReportBuilder.h"
#include "MvReportProgramRun.h"
#include "MvWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

namespace {

const QString kSaveLoop = QStringLiteral(PAGINOR_BUILD_DIR "/tests/bin/editor_saveloop");

}  // namespace

TEST(KilledSave, LeavesTheOldReportWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Large enough that a save takes a while.
    MvReportBuilder builder;
    for (int i = 0; i < 8000; ++i)
        builder.AddText(2, QRect(QPoint(0, (i % 200) * 100), QPoint(9000, (i % 200) * 100 + 90)),
                        QStringLiteral("Line %1 of a long report that takes its time to be written").arg(i),
                        MakeFont(QStringLiteral("DejaVu Sans"), 8));
    const QString report = dir.filePath(QStringLiteral("long.mvr"));
    ASSERT_TRUE(builder.Save(report));
    const QByteArray whole = ReadAll(report);
    ASSERT_GT(whole.size(), 1000000);

    bool ok = false;
    const QProcessEnvironment env = ReportProgramEnvironment(dir.path(), dir.filePath(QStringLiteral("unused.pdf")), &ok);
    ASSERT_TRUE(ok);
    // Killed until one kill comes between a save's start and its end.
    bool midSave = false;
    for (int attempt = 0; attempt < 20 && !midSave; ++attempt) {
        QProcess editor;
        editor.setProcessEnvironment(env);
        editor.start(kSaveLoop, {report});
        ASSERT_TRUE(editor.waitForStarted(10000));
        QByteArray output;
        const int kill = 2 + attempt % 3;
        ASSERT_TRUE(MvWaitUntil(
            [&] {
                output += editor.readAllStandardOutput();
                return output.contains(QByteArrayLiteral("begin ") + QByteArray::number(kill) + '\n')
                       || editor.state() == QProcess::NotRunning;
            },
            60000, 1))
            << output.toStdString();
        ASSERT_EQ(editor.state(), QProcess::Running) << output.toStdString();
        ::kill(pid_t(editor.processId()), SIGKILL);
        ASSERT_TRUE(editor.waitForFinished(10000));
        output += editor.readAllStandardOutput();
        midSave = !output.contains(QByteArrayLiteral("end ") + QByteArray::number(kill) + '\n');
        // Whatever the moment, the report is the old one, whole.
        ASSERT_EQ(ReadAll(report), whole) << "attempt " << attempt;
    }
    EXPECT_TRUE(midSave) << "no kill came in the middle of a save";
}
