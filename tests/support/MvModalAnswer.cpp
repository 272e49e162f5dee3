/*
 * Polls for the active modal widget from a timer, which still fires while the code under test is
 * blocked in the box's own event loop. The first box found that is visible and not skipped ends
 * the polling, has its details recorded and is handed to the action. The static functions build
 * such actions, which report whether they could act. Wait runs the event loop for boxes that open
 * without blocking the caller.
 */
#include "MvModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QInputDialog>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kPollMs = 20;

QString WithoutMnemonic(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

bool Click(QAbstractButton* button)
{
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

}  // namespace

// The time-out is counted in polls: 10000 ms at 20 ms each gives 500, and a time-out below 20 ms
// still gives one.
MvModalAnswer::MvModalAnswer(Action action, std::vector<QWidget*> skip, int timeoutMs)
    : m_Action(std::move(action)), m_TicksLeft(std::max(1, timeoutMs / kPollMs))
{
    for (QWidget* widget : skip)
        m_Skip.emplace_back(widget);
    m_Timer.setInterval(kPollMs);
    connect(&m_Timer, &QTimer::timeout, this, &MvModalAnswer::Poll);
    m_Timer.start();
}

MvModalAnswer::~MvModalAnswer() = default;

void MvModalAnswer::Poll()
{
    QWidget* box = QApplication::activeModalWidget();
    // The guarded pointers turn null when a skipped widget is destroyed, so a new box at the same
    // address is not skipped by mistake.
    const bool skipped = std::any_of(m_Skip.begin(), m_Skip.end(),
                                     [box](const QPointer<QWidget>& w) { return w == box; });
    if (!box || skipped || !box->isVisible()) {
        if (--m_TicksLeft <= 0)
            m_Timer.stop();
        return;
    }
    // Stopped before the action runs, because a click can open another box with its own event
    // loop, and a running timer would answer that one too.
    m_Timer.stop();
    m_Seen = true;
    m_Caption = box->windowTitle();
    m_ClassName = QString::fromLatin1(box->metaObject()->className());
    m_Parent = box->parentWidget();
    if (auto* message = qobject_cast<QMessageBox*>(box))
        m_Text = message->text();
    else if (auto* input = qobject_cast<QInputDialog*>(box))
        m_Text = input->labelText();
    // The action may delete the box, so it is touched afterwards only if the guard still holds it.
    QPointer<QWidget> guard(box);
    m_Answered = m_Action(box);
    if (!m_Answered && guard) {
        if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
            dialog->reject();
        else
            guard->close();
    }
}

bool MvModalAnswer::Wait(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The timer also stops once a box was seen or the polls ran out, so a failed action ends the
    // wait early.
    while (!m_Answered && m_Timer.isActive() && !deadline.hasExpired())
        QTest::qWait(kPollMs);
    m_Timer.stop();
    return m_Answered;
}

MvModalAnswer::Action MvModalAnswer::Press(const QString& buttonText)
{
    return [buttonText](QWidget* box) {
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            // The first button with the text decides: if it is hidden or disabled the action fails
            // without trying others.
            if (WithoutMnemonic(button->text()) == WithoutMnemonic(buttonText))
                return Click(button);
        }
        return false;
    };
}

MvModalAnswer::Action MvModalAnswer::Press(QMessageBox::StandardButton which)
{
    return [which](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        return message && Click(message->button(which));
    };
}

MvModalAnswer::Action MvModalAnswer::Press(QDialogButtonBox::ButtonRole role)
{
    return [role](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            for (QAbstractButton* button : message->buttons()) {
                // The cast works because both enums give the same values to the same roles.
                if (message->buttonRole(button) == QMessageBox::ButtonRole(role))
                    return Click(button);
            }
            return false;
        }
        for (QDialogButtonBox* buttons : box->findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* button : buttons->buttons()) {
                if (buttons->buttonRole(button) == role)
                    return Click(button);
            }
        }
        return false;
    };
}

MvModalAnswer::Action MvModalAnswer::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return [key, modifiers](QWidget* box) {
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, key, modifiers);
        // Sending the key counts as an answer, even if the box ignores it and stays open.
        return true;
    };
}
