/*
 * Finds X windows and drives them by running xdotool and xwininfo through MvXServer. The Find
 * functions build search criteria, and Search polls with them until it has a window id or a reason
 * for failing. Input, moves and queries then go as argument lists to Xdotool, which refuses an
 * invalid window. A window keeps a plain pointer to its server, so the server must outlive it.
 * Success does not clear m_Error, so read it only after a failed call.
 */
#include "MvXWindow.h"

#include "MvWait.h"
#include "MvXServer.h"

#include <QFile>
#include <QMap>

#include <cmath>

namespace {

// No --sync: it waits for ever when the pointer is already there. The server
// handles xdotool's requests in order before xdotool ends, so the button
// events that follow happen at the new position anyway.
QStringList At(QPoint point, quint64 window)
{
    return {"mousemove", "--window", QString::number(window), QString::number(point.x()),
            QString::number(point.y())};
}

// A zombie counts as ended: it shows no windows any more.
bool IsAlive(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The process name stands in parentheses and may hold spaces or a ')' itself, so the last ')'
    // is the one that closes it. In "12 (a) b) Z 1" the state letter Z comes two characters after
    // it. An empty read gives -1 and counts as ended.
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && text.mid(end + 2, 1) != "Z";
}

}  // namespace

MvXWindow MvXWindow::Find(MvXServer& server, qint64 pid, const QString& name, int timeoutMs)
{
    QStringList criteria{"--pid", QString::number(pid)};
    if (!name.isEmpty())
        criteria << "--name" << name;
    // The pid goes along twice: as a search criterion, and so that Search can stop early when the
    // process ends.
    return Search(server, criteria, pid, timeoutMs);
}

MvXWindow MvXWindow::FindByName(MvXServer& server, const QString& name, int timeoutMs)
{
    return Search(server, {"--name", name}, 0, timeoutMs);
}

MvXWindow MvXWindow::FindNew(MvXServer& server, const QList<quint64>& known, qint64 pid, const QString& name,
                             int timeoutMs)
{
    QStringList criteria;
    if (pid)
        criteria << "--pid" << QString::number(pid);
    // A name is always given, as without a pid there would be no criterion at all; ".*" matches
    // any title.
    criteria << "--name" << (name.isEmpty() ? QStringLiteral(".*") : name);
    return Search(server, criteria, pid, timeoutMs, known);
}

QList<quint64> MvXWindow::Visible(MvXServer& server, qint64 pid)
{
    QStringList arguments{"search", "--all", "--onlyvisible"};
    if (pid)
        arguments << "--pid" << QString::number(pid);
    else
        arguments << "--name" << ".*";
    QString found;
    QList<quint64> ids;
    // xdotool ends with 1 when it finds nothing.
    server.Run("xdotool", arguments, &found);
    for (const QString& id : found.split('\n', Qt::SkipEmptyParts))
        ids << id.toULongLong();
    return ids;
}

MvXWindow MvXWindow::Search(MvXServer& server, const QStringList& criteria, qint64 pid, int timeoutMs,
                            const QList<quint64>& known)
{
    // Polled rather than --sync, which would wait for ever.
    MvXWindow window;
    window.m_pServer = &server;
    QString found;
    bool ended = false;
    const QStringList arguments = QStringList{"search", "--all", "--onlyvisible"} + criteria;
    // Reads found by reference, so each call sees the output of the latest poll. With 5 known, the
    // output "5" gives 0 and polling goes on, while "5" and "9" give 9.
    const auto first = [&] {
        for (const QString& id : found.split('\n', Qt::SkipEmptyParts))
            if (!known.contains(id.toULongLong()))
                return id.toULongLong();
        return quint64(0);
    };
    MvWaitUntil(
        [&] {
            // A pid of 0 skips this check, so such a search ends only by a match or the timeout.
            ended = pid && !IsAlive(pid);
            return ended || (server.Run("xdotool", arguments, &found) && first() != 0);
        },
        timeoutMs, 50);
    if (ended) {
        window.m_Error = QString("process %1 ended before it showed a window").arg(pid);
        return window;
    }
    // Picks from the last output instead of searching again, so the id is the one that ended the
    // wait.
    window.m_Id = first();
    if (!window.m_Id)
        window.m_Error = "no visible window for xdotool " + arguments.join(' ') + " within "
                         + QString::number(timeoutMs) + " ms";
    return window;
}

bool MvXWindow::Xdotool(const QStringList& arguments, QString* output) const
{
    if (!IsValid()) {
        m_Error = "no window";
        return false;
    }
    if (m_pServer->Run("xdotool", arguments, output))
        return true;
    m_Error = m_pServer->Error();
    return false;
}

bool MvXWindow::IsShown() const
{
    if (!IsValid())
        return false;
    // xwininfo fails for a destroyed window: not shown either.
    QString info;
    // Does not go through Xdotool, so a false answer leaves m_Error as it was.
    return m_pServer->Run("xwininfo", {"-id", QString::number(m_Id)}, &info)
           && info.contains("Map State: IsViewable");
}

qint64 MvXWindow::Pid() const
{
    QString pid;
    return Xdotool({"getwindowpid", QString::number(m_Id)}, &pid) ? pid.trimmed().toLongLong() : 0;
}

QRect MvXWindow::Geometry() const
{
    QString shell;
    if (!Xdotool({"getwindowgeometry", "--shell", QString::number(m_Id)}, &shell))
        return QRect();
    QMap<QString, int> values;
    // Each line has the form KEY=value, so "X=10" stores 10 under "X". A missing key reads as 0
    // below.
    for (const QString& line : shell.split('\n', Qt::SkipEmptyParts))
        values.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

bool MvXWindow::Move(QPoint topLeft)
{
    return Xdotool({"windowmove", "--sync", QString::number(m_Id), QString::number(topLeft.x()),
                    QString::number(topLeft.y())});
}

bool MvXWindow::Resize(QSize size)
{
    return Xdotool({"windowsize", "--sync", QString::number(m_Id), QString::number(size.width()),
                    QString::number(size.height())});
}

bool MvXWindow::Raise() { return Xdotool({"windowraise", QString::number(m_Id)}); }

bool MvXWindow::Focus() { return Xdotool({"windowfocus", "--sync", QString::number(m_Id)}); }

bool MvXWindow::MouseMove(QPoint point) { return Xdotool(At(point, m_Id)); }

bool MvXWindow::Press(QPoint point, int button)
{
    // Both commands go in one xdotool run, the move first, because mousedown acts wherever the
    // pointer is.
    return Xdotool(At(point, m_Id) + QStringList{"mousedown", QString::number(button)});
}

bool MvXWindow::Release(QPoint point, int button)
{
    return Xdotool(At(point, m_Id) + QStringList{"mouseup", QString::number(button)});
}

bool MvXWindow::Click(QPoint point, int button)
{
    return Xdotool(At(point, m_Id) + QStringList{"click", QString::number(button)});
}

bool MvXWindow::Drag(QPoint from, QPoint to, int steps, int button)
{
    QStringList arguments = At(from, m_Id) + QStringList{"mousedown", QString::number(button)};
    for (int step = 1; step <= steps; ++step) {
        // From (0,0) to (10,5) in 4 steps, step 1 has f = 0.25 and rounds (2.5, 1.25) to (3,1).
        // The last step has f = 1 and lands exactly on to, so mouseup needs no move of its own.
        // With steps at 0 the button is released at from.
        const double f = double(step) / steps;
        arguments += At(QPoint(int(std::lround(from.x() + f * (to.x() - from.x()))),
                               int(std::lround(from.y() + f * (to.y() - from.y())))),
                        m_Id);
    }
    arguments << "mouseup" << QString::number(button);
    return Xdotool(arguments);
}

bool MvXWindow::Key(const QString& keys)
{
    return Xdotool(QStringList{"windowfocus", "--sync", QString::number(m_Id), "key", "--clearmodifiers"}
                   + keys.split(' ', Qt::SkipEmptyParts));
}

bool MvXWindow::Type(const QString& text)
{
    // The "--" ends the options, so text that starts with a dash is still typed.
    return Xdotool({"windowfocus", "--sync", QString::number(m_Id), "type", "--clearmodifiers", "--",
                    text});
}

QImage MvXWindow::Screenshot(const QString& step)
{
    // This call bypasses Xdotool, so it needs its own check before it uses m_pServer.
    if (!IsValid()) {
        m_Error = "no window";
        return QImage();
    }
    QImage image = m_pServer->Screenshot(step, m_Id);
    if (image.isNull())
        m_Error = m_pServer->Error();
    return image;
}
