// The viewer's main window as main builds it: caption, menus, keys,
// toolbar, status message, command line, environment file and about box.
#include "WindowTestSupport.h"

#include "MvAppImages.h"
#include "MvObjectStream.h"
#include "MvPixels.h"
#include "MvScreenshots.h"

#include <QBuffer>
#include <QDataStream>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include <set>
#include <vector>

namespace {

using MainWindow = WindowTest;

// Writes the magic number, the font and the rectangle in that order, through the same kind of
// stream the reports use, and returns the bytes. The magic number is a parameter so that a test
// can also produce a file whose first four bytes are reversed.
QByteArray EnvironmentBytes(quint32 magic, const QFont& font, const QRect& rect)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const auto stream = MakeReportDataStream(&buffer);
    *stream << magic << font << rect;
    return bytes;
}

}  // namespace

// Both globals follow the life of the window: null before it is built, set while it exists, and
// null again once it is destroyed. The inner block ends the reference's scope before the reset, so
// nothing below can use the dead window through it.
TEST_F(MainWindow, CaptionIconCanvasAndGlobal)
{
    EXPECT_EQ(g_MainWindow, nullptr);
    {
        MainPaginorWindow& window = OpenWindow();
        EXPECT_EQ(g_MainWindow, &window);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Paginor"));
        EXPECT_EQ(window.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
        EXPECT_EQ(window.centralWidget(), window.View());
        EXPECT_EQ(g_PaginorView, window.View());
        EXPECT_EQ(window.View()->Host(), static_cast<MvCanvasHost*>(&window));
        EXPECT_TRUE(window.ReportPath().isEmpty());
        EXPECT_TRUE(CanvasEmpty());
    }
    m_pWindow.reset();
    EXPECT_EQ(g_MainWindow, nullptr);
    EXPECT_EQ(g_PaginorView, nullptr);
}

TEST_F(MainWindow, MenusOfTheViewer)
{
    MainPaginorWindow& window = OpenWindow();
    // The separator counts as an action of the bar, so three menus give four entries and Help sits
    // at index 3. The size is asserted first because the lines below index the list.
    const QList<QAction*> bar = window.menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(bar[1]->text(), QStringLiteral("&Refresh"));
    EXPECT_TRUE(bar[2]->isSeparator());
    EXPECT_EQ(bar[3]->text(), QStringLiteral("&Help"));

    ExpectMenu(MenuNamed(window, "&File"), {{"&Open", QKeySequence("Ctrl+O"), true, kOpenText},
                                            {"Save &as...", QKeySequence("Ctrl+A"), false, kSaveText},
                                            {nullptr, {}, false, {}},
                                            {"&Print", QKeySequence("Ctrl+P"), true, kPrintText},
                                            {nullptr, {}, false, {}},
                                            {"&Quit", QKeySequence("Ctrl+Q"), false, {}}});
    ExpectMenu(MenuNamed(window, "&Refresh"), {{"&Start", QKeySequence("Ctrl+R"), false, {}},
                                               {"&Stop", QKeySequence("Ctrl+T"), false, {}},
                                               {nullptr, {}, false, {}},
                                               {"Refresh &interval", QKeySequence("Ctrl+I"), false, {}}});
    ExpectMenu(MenuNamed(window, "&Help"), {{"&About", QKeySequence("F1"), false, {}}});

    // No other key reaches a command: none of the designer's.
    std::set<QString> keys;
    // The search covers the window's whole object tree, so shortcuts on actions outside the menus
    // count too.
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            keys.insert(action->shortcut().toString());
    }
    // The sets are compared whole: an extra shortcut fails as surely as a missing one. A new
    // command with a key has to be added here.
    EXPECT_EQ(keys, (std::set<QString>{"Ctrl+O", "Ctrl+A", "Ctrl+P", "Ctrl+Q", "Ctrl+R", "Ctrl+T", "Ctrl+I", "F1"}));
}

TEST_F(MainWindow, FileToolbar)
{
    MainPaginorWindow& window = OpenWindow();
    const QList<QToolBar*> bars = window.findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 1);
    QToolBar* bar = bars.front();
    EXPECT_EQ(bar->objectName(), QStringLiteral("File operations"));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("File Operations"));
    const struct
    {
        const char* name;
        const char* text;
        // The same help texts are expected from the menu entries, so a command explains itself
        // alike in both places.
        QString whatsThis;
    } buttons[] = {{"Open file", "Open File", kOpenText},
                   {"Save as file", "Save as File", kSaveText},
                   {"Print file", "Print File", kPrintText}};
    // The toolbar's own extension button aside.
    QList<QToolButton*> found = bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    found.removeIf([](QToolButton* button) { return button->objectName().startsWith(QLatin1String("qt_")); });
    ASSERT_EQ(found.size(), 3);
    // Buttons and table rows are paired by position, so the buttons must stand among the toolbar's
    // children in the order of the table.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i].name);
        QToolButton* button = found[qsizetype(i)];
        EXPECT_EQ(button->objectName(), QString::fromLatin1(buttons[i].name));
        EXPECT_EQ(button->text(), QString::fromLatin1(buttons[i].text));
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(buttons[i].text));
        EXPECT_EQ(button->whatsThis(), buttons[i].whatsThis);
        EXPECT_FALSE(button->isCheckable());
        EXPECT_FALSE(button->icon().isNull());
        // A toolbar hides the buttons it has no room for, so this also shows that all three fit at
        // the window's opening size.
        EXPECT_TRUE(button->isVisible());
    }
}

TEST_F(MainWindow, WhatsThisOfOpenShowsTheOpenImage)
{
    MainPaginorWindow& window = OpenWindow();
    auto* open = window.findChild<QToolButton*>(QStringLiteral("Open file"));
    ASSERT_NE(open, nullptr);
    // Help mode, then a click on the button, as Shift+F1 and the mouse do.
    QWhatsThis::enterWhatsThisMode();
    // In help mode the click asks for the button's help text instead of triggering its command, so
    // no file dialog comes up.
    QTest::mouseClick(open, Qt::LeftButton);
    QWidget* popup = nullptr;
    ASSERT_TRUE(MvWaitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // The popup's class is private to Qt and has no public header, so it is recognised
                // by its class name among the top-level windows.
                if (top->inherits("QWhatsThat") && top->isVisible())
                    popup = top;
            }
            return popup != nullptr;
        },
        5000));
    const QImage shot = popup->grab().toImage();
    EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("whats-this-open.png"))));
    // The folder's yellow front, which the picture of a missing image lacks.
    const QImage folder = MvAppImages::OpenImage().toImage();
    const QRgb yellow = folder.pixel(5, 8);
    // Pins the sampled colour first. If the picture changed so that (5, 8) fell on another colour,
    // the count below would look for the wrong thing.
    EXPECT_EQ(yellow, qRgb(0xF5, 0xC8, 0x42));
    EXPECT_GE(MvCountPixels(shot, shot.rect(), [&](QRgb p) { return p == yellow; }), 30);
    // Takes the popup down so that it does not stay open beyond this test.
    QWhatsThis::hideText();
}

TEST_F(MainWindow, ReadyForTwoSeconds)
{
    MainPaginorWindow& window = OpenWindow();
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Ready"));
    // Ten seconds is the limit for the wait, not the expected time; it leaves a slow machine ample
    // room.
    EXPECT_TRUE(MvWaitUntil([&] { return window.statusBar()->currentMessage().isEmpty(); }, 10000));
}

TEST_F(MainWindow, F1OpensTheAboutBoxAndCtrlQCloses)
{
    MainPaginorWindow& window = OpenWindow();
    // Set up before the key press, because a modal box runs its own event loop and something must
    // already be waiting to close it.
    MvModalAnswer answer(MvModalAnswer::Key(Qt::Key_Escape));
    Press(Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(answer.Wait());
    EXPECT_EQ(answer.ClassName(), QStringLiteral("MvMervanAbout"));
    EXPECT_TRUE(answer.Caption().startsWith(QStringLiteral("About"))) << answer.Caption().toStdString();
    EXPECT_EQ(answer.ParentWidget(), &window);

    Press(Qt::Key_Q);
    EXPECT_TRUE(MvWaitUntil([&] { return !window.isVisible(); }, 5000));
}

TEST_F(MainWindow, CommandLineNamesTheReportOnlyAsTheOnlyArgument)
{
    MainPaginorWindow& window = OpenWindow();
    // The bytes are UTF-8 with four two-byte letters after "za". The dot ends the last hex escape,
    // which would otherwise run on into any hex digit that followed.
    const QByteArray utf8Path = "/tmp/za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87.mvr";
    const struct
    {
        std::vector<QByteArray> arguments;
        QString report;
    } cases[] = {
        {{"bin/mvview"}, QString()},
        {{"bin/mvview", "one.mvr"}, QStringLiteral("one.mvr")},
        {{"bin/mvview", "one.mvr", "two.mvr"}, QString()},
        {{"bin/mvview", "a", "b", "c"}, QString()},
        {{"bin/mvview", utf8Path}, QString::fromUtf8(utf8Path)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.size());
        // Clears the previous case's result. Without this, "one.mvr" from the second case would
        // still be there in the third, which expects an empty path.
        window.SetReportPath(QString());
        // The argument vector needs writable char pointers, so it points into these copies, which
        // must outlive the call.
        std::vector<QByteArray> copies = c.arguments;
        std::vector<char*> argv;
        for (QByteArray& argument : copies)
            argv.push_back(argument.data());
        window.TakeCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(window.ProgramPath(), QStringLiteral("bin/mvview"));
        EXPECT_EQ(window.ReportPath(), c.report);
        // Nothing is opened from the command line until main loads it.
        EXPECT_TRUE(CanvasEmpty());
    }
    // The base name ends at the first dot, not the last: "my.report.mvr" gives "my", not
    // "my.report".
    window.SetReportPath(QStringLiteral("/r/my.report.mvr"));
    EXPECT_EQ(window.ReportBaseName(), QStringLiteral("my"));
}

TEST_F(MainWindow, EnvironmentFileIsReadAtStartAndNeverWritten)
{
    const QString file = Path("mvedit.mvi");
    const QFont font(QStringLiteral("DejaVu Sans Mono"), 13);
    // QRect's corner points are inclusive, so this is 600 wide (659 - 60 + 1) and 500 high (569 -
    // 70 + 1).
    const QRect rect(QPoint(60, 70), QPoint(659, 569));
    const QByteArray stored = EnvironmentBytes(0xA0A0A012, font, rect);
    // Must be in place before OpenWindow, since the file is read while the window is built.
    ASSERT_TRUE(WriteFile(file, stored));
    OpenWindow();
    EXPECT_EQ(g_ScriptFont.family(), font.family());
    EXPECT_EQ(g_ScriptFont.pointSize(), 13);
    EXPECT_EQ(g_ScriptRect, rect);
    // Moves the global away from the stored rectangle, so that a window saving its settings on
    // closing or destruction would alter the bytes compared below. It also prepares the check that
    // the rejected file leaves the defaults alone.
    g_ScriptRect = DefaultScriptRect();
    EXPECT_TRUE(Window().close());
    m_pWindow.reset();
    EXPECT_EQ(ReadFile(file), stored);

    // A file in the other byte order is reported while the window is built,
    // before it shows, and the defaults stay.
    g_ScriptFont = DefaultScriptFont();
    // 0xA0A0A012 with its bytes reversed is 0x12A0A0A0. The font and rectangle are written as
    // before, so the magic number alone makes the difference.
    ASSERT_TRUE(WriteFile(file, EnvironmentBytes(0x12A0A0A0, font, rect)));
    // Starts as true so that the check below fails if the callback never runs.
    bool shownBefore = true;
    // Notes whether the main window is visible at the moment the box is up, then hands over to the
    // ready-made answer that presses OK. It has to exist before OpenWindow, which does not get
    // past the box until it is answered.
    MvModalAnswer answer([&](QWidget* box) {
        shownBefore = g_MainWindow && g_MainWindow->isVisible();
        return MvModalAnswer::Press(QMessageBox::Ok)(box);
    });
    OpenWindow();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
    EXPECT_EQ(answer.Text(), QStringLiteral("Environment file has incorrect format."));
    EXPECT_EQ(answer.ParentWidget(), &Window());
    EXPECT_FALSE(shownBefore);
    EXPECT_EQ(g_ScriptFont, DefaultScriptFont());
    EXPECT_EQ(g_ScriptRect, DefaultScriptRect());

    // Without an installation directory nothing is read, and closing writes nothing.
    m_pWindow.reset();
    // Removed after the old window is gone, so that a file found at the end could only come from
    // the new one.
    QFile::remove(file);
    WriteRegistry(QString());
    OpenWindow();
    EXPECT_TRUE(Window().close());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(g_ScriptRect, DefaultScriptRect());
}
