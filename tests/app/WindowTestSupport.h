#pragma once

#include "MainPaginorWindow.h"
#include "MvExampleReportBuilder.h"
#include "MvFileSizeLimit.h"
#include "MvGuiGlobals.h"
#include "MvModalAnswer.h"
#include "MvPdfText.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvText.h"
#include "MvRaport.h"
#include "MvRunDriver.h"
#include "MvTypeTable.h"
#include "MvWait.h"
#include "MvViewerVariant.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <ostream>
#include <vector>

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline QString BuildPath(const QString& relative) { return QStringLiteral(PAGINOR_BUILD_DIR "/") + relative; }

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A data document that gives the parameter "Value" a string.
inline QByteArray ValueDocument(const QString& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><Value><string>" + value.toUtf8()
           + "</string></Value></MvData></o>";
}

// The script of the refreshable test reports: answers an empty data document.
inline const QString kEmptyAnswerScript = QStringLiteral(
    "binmode STDIN; local $/; my $in = <STDIN>;\n"
    "print '<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData></MvData></o><;>';\n");

// A report with one text in the body bound to the parameter "Value", taking
// its data as the mode says, with or without a script.
inline bool WriteValueReport(const QString& path, int mode, bool script = false,
                             const QString& scriptText = kEmptyAnswerScript)
{
    MvReportBuilder builder;
    MvExeAttr& exe = builder.Report().ExeAttr;
    exe.FromFile.value = mode;
    exe.Script.value = script;
    exe.ScriptBefore.value = scriptText;
    const int value = builder.AddParameter(QStringLiteral("Value"), QStringLiteral("string"));
    builder.AddText(0, QRect(QPoint(0, 0), QPoint(12000, 700)), QStringLiteral("Value report"),
                    MakeFont(QStringLiteral("Helvetica"), 12));
    builder.AddText(2, QRect(QPoint(0, 0), QPoint(15000, 800)), QStringLiteral("(value)"),
                    MakeFont(QStringLiteral("Helvetica"), 12), value);
    return builder.Save(path);
}

// The viewer, counting its loads.
class CountingViewer : public MvViewerVariant
{
public:
    bool LoadReport(MainPaginorWindow& window) override
    {
        ++loads;
        return MvViewerVariant::LoadReport(window);
    }
    int loads = 0;
};

// Presses the menu bar item and then the item of its menu with the mouse.
inline bool ChooseMenuItem(MainPaginorWindow& window, const QString& menuText, const QString& itemText)
{
    QMenuBar* bar = window.menuBar();
    for (QAction* top : bar->actions()) {
        if (top->text() != menuText || !top->menu())
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        if (!QTest::qWaitForWindowExposed(menu))
            return false;
        for (QAction* item : menu->actions()) {
            if (item->text() == itemText) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
                return true;
            }
        }
        menu->close();
    }
    return false;
}

// Answers a file dialog by typing a name into its name field and pressing
// Return. The field must have the focus: without it the dialog writes what
// its file list selects over the name being typed. While the name is typed
// the list selects what the name leads to (for a path it does not show, the
// folders on the way), and the selection would be taken instead of the name:
// it is cleared before Return. The Save or Open button waits for the folder,
// which the dialog reads in the background; when Return finds it still
// disabled, the dialog is accepted with the typed name as the button would.
inline MvModalAnswer::Action TypeFileName(const QString& name)
{
    return [name](QWidget* box) {
        auto* dialog = qobject_cast<QFileDialog*>(box);
        auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!field)
            return false;
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            return false;
        // The name completer's list pops up whenever its file search ends
        // and would take the Return for itself.
        field->setCompleter(nullptr);
        field->setFocus();
        if (!MvWaitUntil([&] { return field->hasFocus(); }, 5000))
            return false;
        field->selectAll();
        QTest::keyClicks(field, name);
        for (QAbstractItemView* list : dialog->findChildren<QAbstractItemView*>())
            list->clearSelection();
        QTest::keyClick(field, Qt::Key_Return);
        if (dialog->isVisible() && field->text() == name)
            QMetaObject::invokeMethod(dialog, "accept");
        return !dialog->isVisible() && field->text() == name;
    };
}

// Answers a file dialog as TypeFileName does, and readies the next answer
// for the box that the command shows after it.
inline MvModalAnswer::Action TypeFileNameThen(const QString& name, MvModalAnswer::Action next,
                                              std::unique_ptr<MvModalAnswer>& nextAnswer)
{
    return [name, next, &nextAnswer](QWidget* box) {
        nextAnswer = std::make_unique<MvModalAnswer>(next, std::vector<QWidget*>{box});
        return TypeFileName(name)(box);
    };
}

// The menus' rows as a test expects them, and the texts they share.
struct MenuRow
{
    const char* text;  // nullptr: a separator
    QKeySequence key;
    bool icon;
    QString whatsThis;
};

inline void ExpectMenu(QMenu* menu, const std::vector<MenuRow>& rows)
{
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), qsizetype(rows.size())) << menu->title().toStdString();
    for (size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        QAction* action = actions[qsizetype(i)];
        SCOPED_TRACE(row.text ? row.text : "separator");
        if (!row.text) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_EQ(action->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(action->shortcut(), row.key);
        EXPECT_EQ(!action->icon().isNull(), row.icon);
        EXPECT_EQ(action->whatsThis(), row.whatsThis);
    }
}

inline QMenu* MenuNamed(MainPaginorWindow& window, const QString& title)
{
    for (QAction* action : window.menuBar()->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

inline const QString kOpenText = QStringLiteral(
    "<img source=\"fileopen\"> Click this button to open an existing raport <em>open file</em>. <br><br>You can "
    "also select the <b>Open command</b> from the File menu.");
inline const QString kSaveText = QStringLiteral(
    "Click this button to save the report you are editing. If file not exist you will be prompted for file name. "
    "\n\nYou can also select the Save command from the File menu.");
inline const QString kPrintText = QStringLiteral(
    "Click this button to print the report you are editing.\n\nYou can also select the Print command from the File "
    "menu.");

// The installation of a test: a registry naming a folder of its own as the
// installation and log directory, a ready event of its own, the event log in
// a file, the run driver's exchange, and the report globals put back after.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        InitTypeRegistry();
        MvRaport::SetDataExchange(RunReportDataExchange);
        QDir(m_Dir.path()).mkpath(QStringLiteral("log"));
        WriteRegistry(m_Dir.path() + QLatin1Char('/'));
        qputenv("PAGINOR_REGISTRY", Path("registry.reg").toUtf8());
        qputenv("PAGINOR_EVENTLOG_FILE", Path("events.log").toUtf8());
        qputenv("PAGINOR_EVENT_NAME",
                QStringLiteral("paginor-window-test-%1").arg(QCoreApplication::applicationPid()).toUtf8());
        m_Paper = g_CurrentPaper;
        m_Attributes = g_CurrentExeAttr;
    }
    void TearDown() override
    {
        m_pWindow.reset();
        for (const char* name : {"PAGINOR_REGISTRY", "PAGINOR_EVENTLOG_FILE", "PAGINOR_EVENT_NAME",
                                 "PAGINOR_PRINT_TO_PDF"})
            qunsetenv(name);
        g_CurrentPaper = m_Paper;
        g_CurrentExeAttr = m_Attributes;
        g_Modified = false;
        g_Zoom = 1.0f;
        g_ScriptFont = DefaultScriptFont();
        g_ScriptRect = DefaultScriptRect();
    }

    // The product key with installdir (none when null) and the log directory.
    void WriteRegistry(const QString& installDir)
    {
        QByteArray text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n";
        if (!installDir.isNull())
            text += "\"installdir\"=\"" + installDir.toUtf8() + "\"\n";
        text += "\"logfile\"=\"" + Path("log").toUtf8() + "\"\n";
        ASSERT_TRUE(WriteFile(Path("registry.reg"), text));
    }

    QString Path(const QString& name) const { return m_Dir.filePath(name); }
    QByteArray LogFile() const { return ReadFile(Path("log/logfile.txt")); }

    // The viewer's window as main builds it, shown at a known size.
    MainPaginorWindow& OpenWindow(MvProgramVariant* variant = nullptr)
    {
        m_pWindow = std::make_unique<MainPaginorWindow>(variant ? *variant : m_Viewer);
        m_pWindow->resize(1000, 800);
        m_pWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
        m_pWindow->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
        return *m_pWindow;
    }
    MainPaginorWindow& Window() { return *m_pWindow; }
    // A key on the canvas, as the user presses it; the window is made active
    // first, as a box that closed leaves no window active here.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        m_pWindow->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
        QTest::keyClick(m_pWindow->View()->viewport(), key, modifiers);
    }
    MvPaginorView& View() { return *m_pWindow->View(); }
    bool CanvasEmpty() { return View().Objects()->IsEmpty(); }

    // Opens the report in the window as main does.
    bool Open(const QString& path)
    {
        Window().SetReportPath(path);
        return Window().LoadReport();
    }

    // The texts of the canvas's objects, one per line, in list order.
    QString CanvasText()
    {
        QString all;
        for (const auto& object : View().Objects()->Objects()) {
            if (const auto* text = dynamic_cast<const MvText*>(object.get()))
                all += text->GetText() + QLatin1Char('\n');
        }
        return all;
    }

    QTemporaryDir m_Dir;
    MvViewerVariant m_Viewer;
    std::unique_ptr<MainPaginorWindow> m_pWindow;
    MvPaper m_Paper;
    MvExeAttr m_Attributes;
};
