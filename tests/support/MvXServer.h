#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A real X server of the test's own: Xvfb on a display it picks itself
// (-displayfd, so parallel tests never share one), no TCP, no window manager.
// Children started with Environment() show their windows on it; MvXWindow
// drives them with xdotool.
//
//   MvXServer x;
//   if (!x.Start()) GTEST_SKIP() << x.Error();
//   MvXProgram program;
//   ASSERT_TRUE(program.Start(x, {path, arguments...}, "name")) << program.Report();
//   MvXWindow window = MvXWindow::Find(x, program.Pid(), "title");
//   ...
//
// The destructor ends the server by its pid (SIGTERM, then SIGKILL) and reaps
// it; the server also ends when the test process dies.
class MvXServer
{
public:
    MvXServer();
    ~MvXServer();
    MvXServer(const MvXServer&) = delete;
    MvXServer& operator=(const MvXServer&) = delete;

    // Empty when Xvfb and xdotool are on PATH; otherwise what is missing and
    // how to install it, fit for GTEST_SKIP.
    static QString Missing();
    // The directory for the current test's screenshots and program logs,
    // <build>/screenshots/<Suite.Test>; emptied when a server starts for a test.
    static QString OutputDir();

    // Starts Xvfb with one screen of the given size at 24 bits and waits
    // until it answers. False when it cannot: Error() says why.
    bool Start(QSize screen = QSize(1600, 1200), int timeoutMs = 30000);
    // Ends the server: SIGTERM to its pid, SIGKILL after graceMs, then reaps it.
    void Stop(int graceMs = 5000);

    bool IsRunning() const;
    qint64 Pid() const { return m_Pid; }
    QString Display() const { return m_Display; }
    QString Error() const { return m_Error; }

    // For children: DISPLAY at this server, Qt on xcb, a private runtime
    // directory, nothing that would lead them to another display.
    QProcessEnvironment Environment() const;

    // Runs an X client (xdotool, ...) on this display from an argument vector
    // and waits for it. True when it exited with code 0; its standard output
    // goes to output. On failure Error() holds the command and its stderr.
    bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr,
             int timeoutMs = 20000);

    // Saves the pixels of the whole screen (window 0) or of one window as
    // OutputDir()/<step>.png and returns them; a null image on failure.
    QImage Screenshot(const QString& step, quint64 window = 0);

private:
    bool Fail(const QString& what);

    std::unique_ptr<QProcess> m_Server;
    std::unique_ptr<QTemporaryDir> m_RuntimeDir;
    qint64 m_Pid = 0;
    QString m_Display;
    QString m_Error;
};
