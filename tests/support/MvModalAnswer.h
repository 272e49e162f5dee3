#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// Answers the next modal box or dialog that the code under test opens.
// Create it before the call that opens the box; a timer looks for
// QApplication::activeModalWidget() (skipping the widgets given, such as the
// modal dialog under test itself), notes its caption and text and runs the
// action on it. When the action finds nothing to press, or nothing shows up
// in time, the box is rejected so that the test goes on and fails.
//
//     MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Yes));
//     dialog.close();
//     EXPECT_TRUE(answer.Answered());
//     EXPECT_EQ(answer.Text(), "Do you want to save the changes you made?");
class MvModalAnswer : public QObject
{
public:
    // Returns false when it could not answer the widget.
    using Action = std::function<bool(QWidget*)>;

    explicit MvModalAnswer(Action action, std::vector<QWidget*> skip = {}, int timeoutMs = 10000);
    ~MvModalAnswer() override;

    // Presses (with a real mouse click) the button with this text, '&' ignored.
    static Action Press(const QString& buttonText);
    // Presses a message box's standard button.
    static Action Press(QMessageBox::StandardButton button);
    // Presses the first button of this role in a button box or message box.
    static Action Press(QDialogButtonBox::ButtonRole role);
    // Sends a key press and release to the widget that has the focus in the box.
    static Action Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // A box was seen and the action answered it.
    bool Answered() const { return m_Answered; }
    // A box was seen at all.
    bool Seen() const { return m_Seen; }
    QString Caption() const { return m_Caption; }
    // The message of a message box or the label of an input dialog; else empty.
    QString Text() const { return m_Text; }
    QString ClassName() const { return m_ClassName; }
    // The parent the box was opened over (null when it had none or is gone).
    QWidget* ParentWidget() const { return m_Parent; }

    // Processes events until a box was answered or the time is up, then
    // stops looking (so that a later window is left alone).
    bool Wait(int timeoutMs = 10000);

private:
    void Poll();

    Action m_Action;
    std::vector<QPointer<QWidget>> m_Skip;
    QTimer m_Timer;
    int m_TicksLeft;
    bool m_Seen = false;
    bool m_Answered = false;
    QString m_Caption;
    QString m_Text;
    QString m_ClassName;
    QPointer<QWidget> m_Parent;
};
