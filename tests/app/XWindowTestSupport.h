#pragma once

// The window programs on a real X server of the test's own.

#include "MvXProgram.h"
#include "MvXServer.h"
#include "MvXWindow.h"
#include "WindowTestSupport.h"

// A window test with an X server; skipped where Xvfb or xdotool is missing.
class XWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (!m_X.Start(ScreenSize()))
            GTEST_SKIP() << m_X.Error().toStdString();
    }

    virtual QSize ScreenSize() const { return QSize(1600, 1200); }

    // Starts a program on the server and waits for its main window, which it
    // places at the screen's top-left corner at the size given (there is no
    // window manager to do it). An invalid window, with the failure noted,
    // when it does not show. extra adds to the program's environment.
    MvXWindow StartWindow(MvXProgram& program, const QStringList& arguments, const QString& name, QSize size,
                          const QProcessEnvironment& extra = QProcessEnvironment())
    {
        if (!program.Start(m_X, arguments, name, extra)) {
            ADD_FAILURE() << program.Report().toStdString();
            return MvXWindow();
        }
        MvXWindow window = MvXWindow::Find(m_X, program.Pid(), QStringLiteral("^Paginor$"));
        if (!window.IsValid() || !window.Move(QPoint(0, 0)) || !window.Resize(size)) {
            ADD_FAILURE() << window.Error().toStdString() << "\n" << program.Report().toStdString();
            return MvXWindow();
        }
        return window;
    }

    MvXServer m_X;
};
