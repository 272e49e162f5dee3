// Replays the inputs that fuzzing once found, and the fuzz seeds, through the
// fuzz targets in child processes: each must end cleanly, with no sanitizer
// report.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QStringList Targets = {QStringLiteral("report_display"), QStringLiteral("report_execution"),
                             QStringLiteral("data_document"), QStringLiteral("script_answer")};

QString FuzzBin() { return QStringLiteral(PAGINOR_BUILD_DIR "/fuzz/bin"); }

// The files of <root>/<target>, as (target, path) pairs.
std::vector<std::pair<QString, QString>> InputsBelow(const QString& root)
{
    std::vector<std::pair<QString, QString>> inputs;
    for (const QString& target : Targets) {
        QDir dir(root + QLatin1Char('/') + target);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            inputs.emplace_back(target, dir.filePath(name));
    }
    return inputs;
}

// Runs one input; empty when it ended cleanly, otherwise what went wrong.
QString Replay(const QString& target, const QString& input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Sanitizer reports must not pass for the exit code 1 of a failed run.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":exitcode=86"));
    environment.insert(QStringLiteral("UBSAN_OPTIONS"),
                       environment.value(QStringLiteral("UBSAN_OPTIONS")) + QStringLiteral(":exitcode=87"));
    process.setProcessEnvironment(environment);
    process.start(FuzzBin() + QStringLiteral("/fuzz_replay"), {target, input});
    if (!process.waitForStarted(20000))
        return QStringLiteral("fuzz_replay did not start");
    // A bound, not a speed goal: a hang must fail rather than block the suite.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("no end within 120 s");
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("crashed:\n") + errors;
    if (process.exitCode() != 0 && process.exitCode() != 1)
        return QStringLiteral("exit code %1:\n").arg(process.exitCode()) + errors;
    if (errors.contains(QLatin1String("Sanitizer")) || errors.contains(QLatin1String("runtime error")))
        return QStringLiteral("sanitizer report:\n") + errors;
    return QString();
}

TEST(FuzzRegressionTest, FoundInputsEndCleanly)
{
    const auto inputs = InputsBelow(QStringLiteral(PAGINOR_SOURCE_DIR "/tests/fuzz-regressions"));
    for (const auto& [target, path] : inputs)
        EXPECT_EQ(Replay(target, path), QString()) << target.toStdString() << " " << path.toStdString();
}

TEST(FuzzRegressionTest, SeedsEndCleanly)
{
    QTemporaryDir seeds;
    ASSERT_TRUE(seeds.isValid());
    ASSERT_EQ(QProcess::execute(FuzzBin() + QStringLiteral("/fuzz_seeds"), {seeds.path()}), 0);
    const auto inputs = InputsBelow(seeds.path());
    ASSERT_GE(inputs.size(), 20u);
    for (const auto& [target, path] : inputs)
        EXPECT_EQ(Replay(target, path), QString()) << target.toStdString() << " " << path.toStdString();
}

} // namespace
