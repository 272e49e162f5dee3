#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class MvXServer;

// A top-level window on an MvXServer, driven the way a user and a window
// manager would: there is no window manager, so the test places, raises and
// focuses windows itself. Input is real X input (XTEST, through xdotool);
// positions are in the window's own coordinates. Every call that can fail
// returns false or an empty value, with the reason in Error().
class MvXWindow
{
public:
    MvXWindow() = default;

    // Waits until the process pid shows a visible window (Qt sets
    // _NET_WM_PID), whose title matches the regular expression name when
    // one is given; the first such window. An invalid window when none shows in time or the
    // process ends first.
    static MvXWindow Find(MvXServer& server, qint64 pid, const QString& name = QString(),
                          int timeoutMs = 30000);
    // Waits until any visible window's title matches the regular expression name.
    static MvXWindow FindByName(MvXServer& server, const QString& name, int timeoutMs = 30000);
    // Waits until a visible window that is none of those given shows, of
    // the process pid when it is not 0 and with a title matching name when
    // one is given: a dialog, a popup menu or another program's window.
    static MvXWindow FindNew(MvXServer& server, const QList<quint64>& known, qint64 pid = 0,
                             const QString& name = QString(), int timeoutMs = 30000);
    // The visible windows now, of the process pid when it is not 0.
    static QList<quint64> Visible(MvXServer& server, qint64 pid = 0);

    bool IsValid() const { return m_pServer && m_Id; }
    quint64 Id() const { return m_Id; }
    QString Error() const { return m_Error; }

    // Mapped and viewable: false once it has been hidden or destroyed.
    bool IsShown() const;
    // The process that shows it (_NET_WM_PID); 0 when unknown.
    qint64 Pid() const;
    // Position and size on the screen; an empty rectangle on failure.
    QRect Geometry() const;
    // Move and resize wait until the server has done it.
    bool Move(QPoint topLeft);
    bool Resize(QSize size);
    bool Raise();
    // Gives the window the keyboard focus and waits until it has it.
    bool Focus();

    // The pointer moves to point before each press, release and click.
    // Buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel.
    bool MouseMove(QPoint point);
    bool Press(QPoint point, int button = 1);
    bool Release(QPoint point, int button = 1);
    bool Click(QPoint point, int button = 1);
    // Press at from, steps moves on the straight line to to, release there.
    bool Drag(QPoint from, QPoint to, int steps = 8, int button = 1);
    // Focuses the window, then presses keys by their X names: "ctrl+s",
    // "Return", "F5"; several separated by spaces are pressed in turn.
    bool Key(const QString& keys);
    // Focuses the window, then types text as key presses.
    bool Type(const QString& text);

    // The window's pixels, saved as MvXServer::OutputDir()/<step>.png.
    QImage Screenshot(const QString& step);

private:
    static MvXWindow Search(MvXServer& server, const QStringList& criteria, qint64 pid, int timeoutMs,
                            const QList<quint64>& known = {});
    bool Xdotool(const QStringList& arguments, QString* output = nullptr) const;

    MvXServer* m_pServer = nullptr;
    quint64 m_Id = 0;
    mutable QString m_Error;
};
