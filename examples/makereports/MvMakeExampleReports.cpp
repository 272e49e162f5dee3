// Makes the example reports from the object model:
//   mvmakereports <source examples folder> <examples folder> [<examples folder as used>]
// Each report goes to applications/<name>/reports/<name>.mvr, with the data
// file beside it where the report reads one. The reports name their files in
// the folder as used (the installation's, when it is staged elsewhere);
// without it, in the folder they are written to.

#include "MvExampleReportBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    return file.error() == QFile::NoError;
}

QString ReportFolder(const QString& examples, const QString& name)
{
    const QString folder = examples + QStringLiteral("/applications/") + name + QStringLiteral("/reports");
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fputs("usage: mvmakereports <source examples folder> <examples folder> [<examples folder as used>]\n",
                   stderr);
        return 2;
    }
    const QString sources = QString::fromLocal8Bit(argv[1]);
    const QString examples = QString::fromLocal8Bit(argv[2]);
    const QString used = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    bool ok = true;

    const QString invoice = ReportFolder(examples, QStringLiteral("invoice"));
    ok &= WriteInvoiceReport(invoice + QStringLiteral("/invoice.mvr"),
                             used.isEmpty() ? QString() : used + QStringLiteral("/applications/invoice/reports"));
    ok &= WriteText(invoice + QStringLiteral("/invoice.xml"), InvoiceData());

    ok &= WritePushDemoReport(ReportFolder(examples, QStringLiteral("pushdemo")) +
                              QStringLiteral("/pushdemo.mvr"));
    ok &= WritePushScriptDemoReport(
        ReportFolder(examples, QStringLiteral("pushscriptdemo")) + QStringLiteral("/pushscriptdemo.mvr"),
        ReadText(sources + QStringLiteral("/reports/pushscriptdemo.pl")));
    ok &= WriteRoundTripDemoReport(
        ReportFolder(examples, QStringLiteral("roundtripdemo")) + QStringLiteral("/roundtripdemo.mvr"),
        ReadText(sources + QStringLiteral("/reports/roundtripdemo.pl")));

    if (!ok)
        std::fputs("mvmakereports: an example report could not be written\n", stderr);
    return ok ? 0 : 1;
}
