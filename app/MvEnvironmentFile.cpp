#include "MvEnvironmentFile.h"

#include "MvFileContents.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvObjectStream.h"
#include "MvRegistry.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRect>
#include <QScreen>

namespace {

// A rectangle stored on a machine with other screens must not open the
// script editor where nobody can reach it.
bool OnSomeScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Any overlap is enough, so a window partly off the screen keeps its place.
        if (screen->geometry().intersects(rect))
            return true;
    }
    return false;
}

}  // namespace

QString EnvironmentFilePath()
{
    QString installDir;
    if (!ReadRegistryString(ProductRegistryKey, QStringLiteral("installdir"), installDir))
        return QString();
    // No separator is inserted, so the registry value has to end with one.
    return installDir + QStringLiteral("mvedit.mvi");
}

void ReadEnvironment(QWidget* parent)
{
    const QString path = EnvironmentFilePath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const auto stream = MakeReportDataStream(&file);
    MvFileHeader header;
    header.Read(*stream);
    if (!header.IsValid()) {
        // Closed first so that the file is not held open while the box waits for the user.
        file.close();
        QMessageBox::information(parent, LocalToQString("Paginor"),
                                 LocalToQString("Environment file has incorrect format."));
        return;
    }
    // Read into locals, so a file cut short after the font leaves both globals as they were.
    QFont font;
    QRect rect;
    *stream >> font >> rect;
    if (stream->status() != QDataStream::Ok)
        return;
    g_ScriptFont = font;
    if (OnSomeScreen(rect))
        g_ScriptRect = rect;
}

bool WriteEnvironment()
{
    const QString path = EnvironmentFilePath();
    if (path.isEmpty())
        return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto stream = MakeReportDataStream(&buffer);
    MvFileHeader header;
    header.Write(*stream);
    *stream << g_ScriptFont << g_ScriptRect;
    if (stream->status() != QDataStream::Ok)
        return false;
    return SaveFileContents(path, buffer.data());
}
