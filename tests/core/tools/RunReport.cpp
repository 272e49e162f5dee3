// Loads one report for execution, the way the report programs do, and writes
// what its font table holds after binding into "<report>.bound": one line
// per font, "<font name> <red> <green> <blue>". Its standard input and output
// are the pipe to the program that started it.
#include "MvFontAttr.h"
#include "MvObjectStream.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvTypeRegistry.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <memory>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    InitTypeRegistry();
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    MvRaport report(path, QString::fromLocal8Bit(argv[0]));
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    report.SetExecuteOnLoad(1);
    MvObjectStream stream(&file, report.GetObjects(), &report, nullptr);
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    if (!header.IsValid())
        return 1;
    if (!report.ReadBinary(stream))
        return 3;

    QFile bound(path + QStringLiteral(".bound"));
    if (!bound.open(QIODevice::WriteOnly))
        return 4;
    for (const MvFontAttr& font : report.GetObjects()->Fonts())
        bound.write(QStringLiteral("%1 %2 %3 %4\n")
                        .arg(font.FontName.value)
                        .arg(font.Color.Red())
                        .arg(font.Color.Green())
                        .arg(font.Color.Blue())
                        .toUtf8());
    return 0;
}
