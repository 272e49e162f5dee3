// A window for the X server tests: a known title, a blue background, a
// button, a line edit, two shortcuts and a yellow area that reports drags.
// Everything it receives is printed on stdout, one line each.
//   platform_probewindow [<title>]
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include <cstdio>

namespace {

// Flushes after each line because stdout is fully buffered when it is a pipe; a test waiting for
// the line would otherwise not see it until the buffer filled or the program ended.
void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The position is relative to the widget that gets the event, not to the window. With the drag
// area at 20,140, a press at 40,160 of the window is reported as 20,20.
QString At(QMouseEvent* event)
{
    return QString("%1,%2").arg(event->position().toPoint().x()).arg(event->position().toPoint().y());
}

class DragArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Each press starts a new count, so the release reports the moves since the latest press.
        m_Moves = 0;
        // The button is printed as Qt's enum value: 1 for left, 2 for right.
        Say(QString("press %1 at %2").arg(int(event->button())).arg(At(event)));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons())
            ++m_Moves;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Say(QString("release %1 at %2 after %3 moves").arg(int(event->button())).arg(At(event)).arg(m_Moves));
    }

private:
    int m_Moves = 0;
};

// A child widget does not paint its palette's Window colour by itself; without the auto-fill the
// drag area would show the window's blue.
void Fill(QWidget* widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Paginor probe"));
    Fill(&window, QColor(0x20, 0x80, 0xc0));
    window.resize(400, 300);

    auto* button = new QPushButton("Press", &window);
    button->setGeometry(20, 20, 120, 40);
    QObject::connect(button, &QPushButton::clicked, [] { Say("clicked"); });

    auto* edit = new QLineEdit(&window);
    edit->setGeometry(20, 80, 240, 30);
    QObject::connect(edit, &QLineEdit::returnPressed, [edit] { Say("text: " + edit->text()); });

    for (const char* keys : {"Ctrl+S", "F5"}) {
        // The lambda below may keep the bare pointer because string literals live as long as the
        // program.
        auto* shortcut = new QShortcut(QKeySequence(keys), &window);
        QObject::connect(shortcut, &QShortcut::activated, [keys] { Say(QString("shortcut ") + keys); });
    }

    auto* area = new DragArea(&window);
    area->setGeometry(20, 140, 360, 140);
    Fill(area, QColor(0xf0, 0xe0, 0x40));

    window.show();
    return app.exec();
}
