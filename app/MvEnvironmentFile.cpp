/*
 * Saves and restores the script editor's font and window rectangle through the report stream
 * format. ReadEnvironment and WriteEnvironment must keep the same sequence of header, font and
 * rectangle, since nothing in the file names its fields. Both give up quietly when the registry
 * yields no path.
 */
#include "MvEnvironmentFile.h"

#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvObjectStream.h"
#include "MvRegistry.h"

#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRect>
#include <QSaveFile>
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
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failure on
    // the way keeps the previous settings.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto stream = MakeReportDataStream(&file);
    MvFileHeader header;
    header.Write(*stream);
    *stream << g_ScriptFont << g_ScriptRect;
    // Flushed before the commit, which would otherwise keep a file cut short.
    if (stream->status() != QDataStream::Ok || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
