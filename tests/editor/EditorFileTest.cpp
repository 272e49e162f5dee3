// mvedit's load, save and close, its refresh, and the dialogs its menus and
// the object popup open: reports read to be edited and written back, the
// script file beside them, the environment file on closing.
#include "DesignerTestSupport.h"
#include "EditorWindowSupport.h"
#include "../app/DialogTestSupport.h"

#include "MvComplex.h"
#include "MvEnvironmentFile.h"
#include "MvListView.h"
#include "MvObjectStream.h"
#include "MvTestUser.h"

#include <QFileInfo>
#include <QStatusBar>

namespace {

// The example is read from the build tree; the test that uses it copies it into its own folder
// first, because it saves over the report it opened.
const QString kInvoice = BuildPath(QStringLiteral("examples/applications/invoice/reports/invoice.mvr"));

// Answers a box with one action and readies the answer to the box after it.
MvModalAnswer::Action Then(MvModalAnswer::Action first, MvModalAnswer::Action next,
                           std::unique_ptr<MvModalAnswer>& nextAnswer)
{
    // The next answer is set up before the first one is given, since pressing a button may open
    // the following dialog before the press returns. The lambda keeps a reference to nextAnswer,
    // so the caller's pointer must outlive the box.
    return [first, next, &nextAnswer](QWidget* box) {
        nextAnswer = std::make_unique<MvModalAnswer>(next, std::vector<QWidget*>{box});
        return first(box);
    };
}

// Each test starts with an editor window open and no report loaded. Helpers draw one undoable
// change or write a report for the test to open, so the tests can tell the state in the window
// from the state on disk.
class EditorFile : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        OpenEditor();
    }

    // One rectangle drawn with the rectangle tool: a change the undo history holds.
    void DrawRectangle()
    {
        // The page is placed by a paint.
        Settle();
        // A tool that is already chosen is not clicked again, so the helper can be called while
        // the rectangle tool is active.
        if (!Window().m_pBtnRectangle->isChecked())
            ClickButton(Window().m_pBtnRectangle);
        // Model units are hundredths of a millimetre, so this drags from 10 mm, 90 mm to 50 mm,
        // 110 mm in the body. That is well below the text of SmallReport, which ends at 7 mm.
        DragModel(BandBody, QPoint(1000, 9000), QPoint(5000, 11000));
        // A failed ASSERT here leaves this helper but not the test that called it.
        ASSERT_TRUE(View().HasUndo());
    }

    // A small report with a text in the body, its script as given.
    QString SmallReport(const QString& name, const QString& scrExt = QStringLiteral("pl"), bool inSub = false)
    {
        // The report holds exactly one object, so a count of 1 after loading means untouched and 2
        // means the drawn rectangle is there as well.
        MvReportBuilder builder;
        MvExeAttr& exe = builder.Report().ExeAttr;
        exe.Script.value = true;
        exe.ScrExt.value = scrExt;
        exe.ScrInSub.value = inSub;
        // The letters outside ASCII make the encoding visible: in UTF-8 the u umlaut takes two
        // bytes and the euro sign three, so a script file written in another encoding would not
        // match.
        exe.ScriptBefore.value = QStringLiteral("print \"gr\u00fc\u00df \u20ac\";\n");
        builder.AddText(BandBody, QRect(QPoint(0, 0), QPoint(8000, 700)), QStringLiteral("Small report"),
                        MakeFont(QStringLiteral("DejaVu Sans"), 12));
        // An EXPECT is used on the save below because ASSERT needs a function that returns void.
        const QString path = Path(name);
        EXPECT_TRUE(builder.Save(path));
        return path;
    }

    // Closing the editor is expected to write this file when the registry names the test folder as
    // the installation folder.
    QString EnvironmentFile() { return Path("mvedit.mvi"); }
};

}  // namespace

// Opening for editing must leave the report as it is. The list on the canvas is compared object by
// object with one read separately from the same file, then a save without changes must give back
// the same bytes.
TEST_F(EditorFile, ExampleInvoiceLoadsAsStoredAndSavesToTheSameBytes)
{
    const QString path = Path("invoice.mvr");
    ASSERT_TRUE(QFile::copy(kInvoice, path));
    // Both the bytes and the separate object list are taken before the editor opens the file, so
    // they cannot reflect anything the editor does.
    const QByteArray original = ReadFile(path);
    StoredReport stored(path);
    ASSERT_TRUE(stored.read);

    ASSERT_TRUE(Open(path));
    Settle();
    // Read to be edited: no data exchange ran (its data file is not here),
    // nothing is marked executed, every object is shown.
    EXPECT_FALSE(g_CurrentExeAttr.IsExecuted.value);
    EXPECT_EQ(View().PageGeometry().GetRunFlag(), 0);
    EXPECT_TRUE(LogFile().isEmpty());
    const MvRapObjectList& shown = View().Objects()->Objects();
    // This has to be an ASSERT: the loop below tests only the stored list for its end, and a
    // shorter list on the canvas would be read past its last object.
    ASSERT_EQ(shown.size(), stored.Objects().size());
    int complexes = 0;
    int members = 0;
    auto a = shown.begin();
    for (auto b = stored.Objects().begin(); b != stored.Objects().end(); ++a, ++b) {
        SCOPED_TRACE(std::distance(stored.Objects().begin(), b));
        EXPECT_EQ((*a)->GetType(), (*b)->GetType());
        EXPECT_EQ((*a)->Localization.value, (*b)->Localization.value);
        // At its stored place and size: texts did not grow, containers did not repeat.
        EXPECT_EQ((*a)->Pos.ToQRect(), (*b)->Pos.ToQRect());
        EXPECT_EQ((*a)->ComplexParent.value, (*b)->ComplexParent.value);
        if (const auto* text = dynamic_cast<const MvText*>(a->get()))
            EXPECT_EQ(text->GetText(), static_cast<const MvText*>(b->get())->GetText());
        complexes += dynamic_cast<const MvComplex*>(a->get()) != nullptr;
        members += !(*a)->ComplexParent.value.isEmpty();
    }
    // The counts show that the invoice really has a container with members. Without them the
    // ComplexParent comparison could pass on empty strings alone.
    EXPECT_EQ(complexes, 1);
    EXPECT_GT(members, 0);
    EXPECT_TRUE(View().viewport()->grab().save(ScreenshotPath(QStringLiteral("editor-invoice.png"))));

    // Saved unchanged with the key: the same bytes, and no script file made.
    Press(Qt::Key_S);
    EXPECT_EQ(ReadFile(path), original);
    // QDir sorts by name by default, so the expected names stand in that order. A script file or a
    // leftover temporary file would make the list longer.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"invoice.mvr", "log", "registry.reg"}));
}

// The report itself is saved in every case; what varies is its script. A script beside the report
// is rewritten if it exists, none is created, the one in the sub-folder is never touched, and an
// ending with a separator or a NUL brings up a box.
TEST_F(EditorFile, SaveWritesTheReportEndsTheUndoHistoryAndRewritesAnExistingScript)
{
    const QString utf8 = QStringLiteral("print \"gr\u00fc\u00df \u20ac\";\n");
    const struct
    {
        const char* name;
        QString scrExt;
        bool inSub;
        bool beside;      // a script file beside the report before the save
        bool inSubFolder; // one in the report's sub-folder
        // The box text has a doubled slash between folder and file name, so the expected paths
        // carry it too: the report r/r.mvr with the ending x/y gives r//r.x/y.
        QString boxPath;  // the script path the box names; empty: no box
    } cases[] = {
        {"no script file makes none", "pl", false, false, false, {}},
        {"the script beside the report is rewritten", "pl", false, true, false, {}},
        {"ScrInSub: the sub-folder's script is left alone", "pl", true, true, true, {}},
        {"ScrInSub with only the sub-folder's script", "pl", true, false, true, {}},
        {"an ending with a slash is refused", "x/y", false, false, false, "r//r.x/y"},
        {"an ending with a backslash is refused", "x\\y", false, false, false, "r//r.x\\y"},
        {"an ending with a NUL is refused", QStringLiteral("x") + QChar(0) + QStringLiteral("y"), false, false,
         false, QStringLiteral("r//r.x") + QChar(0) + QStringLiteral("y")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. A script left by the case before would count as
        // an existing one and be rewritten.
        QDir(Path("r")).removeRecursively();
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("r/r")));
        const QString path = SmallReport(QStringLiteral("r/r.mvr"), c.scrExt, c.inSub);
        const QString beside = Path("r/r.pl");
        const QString sub = Path("r/r/r.pl");
        if (c.beside)
            ASSERT_TRUE(WriteFile(beside, "old beside"));
        if (c.inSubFolder)
            ASSERT_TRUE(WriteFile(sub, "old in the sub-folder"));
        // Where a refused ending would lead.
        ASSERT_TRUE(QDir(Path("r")).mkpath(QStringLiteral("r.x")));
        // Joined without a check, the name r and the ending x/y lead to this real file. Its
        // contents are compared at the end of the case, so a script written through the ending
        // would show.
        ASSERT_TRUE(WriteFile(Path("r/r.x/y"), "not a script"));

        ASSERT_TRUE(Open(path));
        DrawRectangle();
        // The flag is set by hand so that finding it false after the save proves that the save
        // cleared it.
        g_Modified = true;
        // The answer must be waiting before the key is pressed, as a modal box holds up the code
        // that opened it. Where no box is expected the wait runs its full length, hence half a
        // second instead of ten.
        MvModalAnswer box(MvModalAnswer::Press(QMessageBox::Ok), {}, c.boxPath.isEmpty() ? 500 : 10000);
        Press(Qt::Key_S);
        box.Wait(c.boxPath.isEmpty() ? 500 : 10000);
        EXPECT_EQ(box.Seen(), !c.boxPath.isEmpty());
        if (!c.boxPath.isEmpty()) {
            EXPECT_EQ(box.Caption(), QStringLiteral("Paginor"));
            EXPECT_EQ(box.Text(), QStringLiteral("Could not write to ") + QFileInfo(m_Dir.path()).absoluteFilePath()
                                      + QLatin1Char('/') + c.boxPath);
        }
        // The report is saved and clean, whatever happened to its script.
        EXPECT_FALSE(View().HasUndo());
        EXPECT_FALSE(g_Modified);
        // Two objects are the text from SmallReport and the rectangle drawn above, so the change
        // reached the disk even where the script was refused.
        StoredReport saved(path);
        ASSERT_TRUE(saved.read);
        EXPECT_EQ(saved.Objects().size(), 2u);
        // A missing file reads as empty here, so the next check asks separately whether the script
        // exists. With ScrInSub and only the sub-folder's script, for example, nothing may appear
        // beside the report.
        EXPECT_EQ(ReadFile(beside), c.beside ? utf8.toUtf8() : QByteArray());
        EXPECT_EQ(QFileInfo::exists(beside), c.beside);
        EXPECT_EQ(ReadFile(sub), c.inSubFolder ? QByteArray("old in the sub-folder") : QByteArray());
        EXPECT_EQ(ReadFile(Path("r/r.x/y")), "not a script");
        // Nothing more to undo or to ask about.
        MvModalAnswer question(MvModalAnswer::Press(QMessageBox::No), {}, 300);
        Press(Qt::Key_N);
        EXPECT_FALSE(question.Wait(300));
    }
}

// Here the ending is good but a folder already has the script's name. The outcome must be the same
// as for a refused ending: a box names the path, and the report is still saved and clean.
TEST_F(EditorFile, ScriptThatCannotBeWrittenIsReportedAndTheReportSavedAllTheSame)
{
    const QString path = SmallReport(QStringLiteral("r.mvr"));
    // Something is there that is no file: it cannot be replaced.
    ASSERT_TRUE(QDir(m_Dir.path()).mkdir(QStringLiteral("r.pl")));
    ASSERT_TRUE(Open(path));
    DrawRectangle();
    MvModalAnswer box(MvModalAnswer::Press(QMessageBox::Ok));
    ClickButton(Window().findChild<QToolButton*>(QStringLiteral("Save file")));
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text(), QStringLiteral("Could not write to ") + QFileInfo(m_Dir.path()).absoluteFilePath()
                              + QStringLiteral("//r.pl"));
    EXPECT_EQ(box.ParentWidget(), &Window());
    EXPECT_FALSE(View().HasUndo());
    EXPECT_FALSE(g_Modified);
    EXPECT_EQ(StoredReport(path).Objects().size(), 2u);
    EXPECT_TRUE(QFileInfo(Path("r.pl")).isDir());
}

// When the report itself cannot be written, the save must count as not done: undo history and
// modified flag stay, and both old files keep their contents. The failure shows in the status bar,
// not in a box.
TEST_F(EditorFile, ReportThatCannotBeWrittenKeepsTheChangesAndTheOldFile)
{
    const QString path = SmallReport(QStringLiteral("r.mvr"));
    const QByteArray old = ReadFile(path);
    ASSERT_TRUE(WriteFile(Path("r.pl"), "old script"));
    ASSERT_TRUE(Open(path));
    DrawRectangle();
    g_Modified = true;

    // The folder is gone, then the disk fills while writing.
    Window().SetReportPath(Path("gone/r.mvr"));
    Press(Qt::Key_S);
    // The folder was never created, so the file cannot even be opened for writing.
    EXPECT_EQ(Window().statusBar()->currentMessage(), QStringLiteral("Could not write to ") + Path("gone/r.mvr"));
    EXPECT_TRUE(View().HasUndo());
    EXPECT_TRUE(g_Modified);

    Window().SetReportPath(path);
    {
        // The limit applies inside these braces only, so it is lifted before the files are read
        // back. This write starts and then fails part way, a different path from the missing
        // folder above.
        MvFileSizeLimit limit(100);
        Press(Qt::Key_S);
    }
    EXPECT_EQ(Window().statusBar()->currentMessage(), QStringLiteral("Could not write to ") + path);
    EXPECT_TRUE(View().HasUndo());
    EXPECT_TRUE(g_Modified);
    // The old bytes must survive a write that broke off, so a partly written report may not take
    // the place of the old one. The script check that follows shows that a failed report save does
    // not go on to the script.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ReadFile(Path("r.pl")), "old script");
    // Undo still takes the rectangle back.
    Press(Qt::Key_Z);
    EXPECT_EQ(View().Objects()->Objects().size(), 1u);
}

// Saved by a user who may write the report but not its folder, or whose
// report belongs to another user or has a second name: the report is saved
// and stays the file it was, with its owner, group, mode and links.
TEST_F(EditorFile, SavesWhereTheReportLivesAsAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other owners need root here (chown, acting as a test user)";
    // The test user reads the registry and the log folder on the way.
    ASSERT_TRUE(QFile::setPermissions(m_Dir.path(), QFile::permissions(m_Dir.path()) | QFile::ReadOther
                                                        | QFile::ExeOther));
    const struct
    {
        const char* name;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t fileOwner;
        gid_t fileGroup;
        mode_t fileMode;
        bool secondName;
        bool quit;      // Quit and Yes instead of Save, the environment file beside the report
        bool diskFull;  // the write into the file fails
    } cases[] = {
        {"Save, a folder the user may not write", 0, 0755, kTestUser, kTestUsersGroup, 0644, false, false, false},
        {"Save, another user's report shared with a group", kOtherUser, 0775, kOtherUser, kSharedGroup, 0664, false,
         false, false},
        {"Save, a report with a second name", kTestUser, 0755, kTestUser, kTestUsersGroup, 0644, true, false, false},
        {"Quit and Yes, an installation folder the user may not write", 0, 0755, kTestUser, kTestUsersGroup, 0644,
         false, true, false},
        {"Save, the disk fills while writing into the report", 0, 0755, kTestUser, kTestUsersGroup, 0644, false,
         false, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Path(QStringLiteral("folder-%1").arg(++round));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = SmallReport(QStringLiteral("folder-%1/r.mvr").arg(round));
        const QByteArray old = ReadFile(path);
        // The installation folder is the report's, with an environment file of the user's.
        WriteRegistry(folder + QLatin1Char('/'));
        const QString environment = folder + QStringLiteral("/mvedit.mvi");
        ASSERT_TRUE(WriteEnvironment());
        if (c.secondName)
            ASSERT_TRUE(::link(path.toLocal8Bit().constData(), (folder + QStringLiteral("/second.mvr")).toLocal8Bit())
                        == 0);
        if (!MvTestUser::Give(path, c.fileOwner, c.fileGroup, c.fileMode)
            || !MvTestUser::Give(environment, kTestUser, kTestUsersGroup, 0644)
            || !MvTestUser::Give(folder, c.folderOwner, c.fileGroup, c.folderMode))
            GTEST_SKIP() << "cannot give files to test users here";
        struct stat before{};
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &before), 0);
        OpenEditor();
        ASSERT_TRUE(Open(path));
        DrawRectangle();
        g_ScriptRect = QRect(QPoint(70, 80), QPoint(769, 579));
        {
            MvTestUser user(kTestUser, kTestUsersGroup, {kSharedGroup});
            if (!user.Active())
                GTEST_SKIP() << user.Reason().toStdString();
            if (::faccessat(AT_FDCWD, m_Dir.path().toLocal8Bit().constData(), X_OK, AT_EACCESS) != 0)
                GTEST_SKIP() << "the test user cannot reach " << m_Dir.path().toStdString();
            std::unique_ptr<MvFileSizeLimit> limit;
            if (c.diskFull)
                limit = std::make_unique<MvFileSizeLimit>(100);
            if (c.quit) {
                MvModalAnswer question(MvModalAnswer::Press(QMessageBox::Yes));
                Press(Qt::Key_Q);
                EXPECT_TRUE(question.Wait());
                QApplication::processEvents();
                EXPECT_FALSE(Window().isVisible());
            } else {
                Press(Qt::Key_S);
            }
        }
        struct stat after{};
        ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (c.diskFull) {
            // Said, the changes kept to be saved again, the old report back in the file.
            EXPECT_EQ(Window().statusBar()->currentMessage(), QStringLiteral("Could not write to ") + path);
            EXPECT_TRUE(View().HasUndo());
            EXPECT_EQ(ReadFile(path), old);
            View().ClearUndo();
            continue;
        }
        EXPECT_FALSE(Window().statusBar()->currentMessage().startsWith(QStringLiteral("Could not write")));
        EXPECT_EQ(StoredReport(path).Objects().size(), 2u);
        if (!c.quit)
            EXPECT_FALSE(View().HasUndo());
        if (c.secondName)
            EXPECT_EQ(ReadFile(folder + QStringLiteral("/second.mvr")), ReadFile(path));
        if (c.quit) {
            g_ScriptRect = DefaultScriptRect();
            ReadEnvironment(nullptr);
            EXPECT_EQ(g_ScriptRect, QRect(QPoint(70, 80), QPoint(769, 579)));
            EXPECT_EQ(QFileInfo(environment).ownerId(), kTestUser);
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.secondName ? 3 : 2);
    }
}

TEST_F(EditorFile, SaveWithoutANameAsksForOne)
{
    DrawRectangle();
    MvModalAnswer name(TypeFileName(Path("named")));
    Press(Qt::Key_S);
    ASSERT_TRUE(name.Wait());
    // The name typed has no ending and the saved file has .mvr. Canonical paths are compared
    // because the dialog may spell the same folder differently; they are empty for a missing file,
    // so the next check reads the file itself.
    EXPECT_EQ(QFileInfo(Window().ReportPath()).canonicalFilePath(), QFileInfo(Path("named.mvr")).canonicalFilePath());
    EXPECT_EQ(StoredReport(Path("named.mvr")).Objects().size(), 1u);
    EXPECT_FALSE(View().HasUndo());
}

// Closing goes through only when nothing is left unsaved or the user says No. A cancelled name
// dialog or a failed write keeps the window open with its changes, and then no environment file is
// written either.
TEST_F(EditorFile, ClosingAsksToSaveChangesAndThenKeepsTheScriptEditorsPlace)
{
    const QString missingDir = Path("missing") + QLatin1Char('/');
    const struct
    {
        const char* name;
        bool change;
        // Yes, No, or no question at all.
        std::optional<QMessageBox::StandardButton> answer;
        // The report's path; empty: none, so Save asks for a name, which is cancelled.
        QString path;
        bool closed;
        bool saved;
        bool environment;
        QString installDir;
    } cases[] = {
        {"no changes", false, {}, QStringLiteral("r.mvr"), true, false, true, {}},
        {"changes, No", true, QMessageBox::No, QStringLiteral("r.mvr"), true, false, true, {}},
        {"changes, Yes", true, QMessageBox::Yes, QStringLiteral("r.mvr"), true, true, true, {}},
        {"changes, Yes, name dialog cancelled", true, QMessageBox::Yes, {}, false, false, false, {}},
        {"changes, Yes, the write fails", true, QMessageBox::Yes, QStringLiteral("gone/r.mvr"), false, false, false,
         {}},
        {"installation folder not writable", false, {}, QStringLiteral("r.mvr"), true, false, false, missingDir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the case before would pass for one written by this case.
        QFile::remove(EnvironmentFile());
        // The registry is written before the new window is opened, and every case opens its own,
        // since the previous one may have been closed.
        WriteRegistry(c.installDir.isEmpty() ? m_Dir.path() + QLatin1Char('/') : c.installDir);
        const QString path = SmallReport(QStringLiteral("r.mvr"));
        const QByteArray old = ReadFile(path);
        OpenEditor();
        ASSERT_TRUE(Open(path));
        // The path is changed after loading, so the report opens normally and only the save goes
        // elsewhere: to a missing folder, or with no path to the name dialog.
        Window().SetReportPath(c.path.isEmpty() ? QString() : Path(c.path));
        if (c.change)
            DrawRectangle();
        g_ScriptRect = QRect(QPoint(70, 80), QPoint(769, 579));

        std::unique_ptr<MvModalAnswer> nameDialog;
        // An action is needed even where no question is expected; the check on Answered then fails
        // if one turns up.
        const MvModalAnswer::Action press = MvModalAnswer::Press(c.answer.value_or(QMessageBox::Yes));
        MvModalAnswer question(c.path.isEmpty() ? Then(press, MvModalAnswer::Key(Qt::Key_Escape), nameDialog)
                                                : press,
                               {}, c.answer ? 10000 : 500);
        Press(Qt::Key_Q);
        question.Wait(c.answer ? 10000 : 500);
        EXPECT_EQ(question.Answered(), c.answer.has_value());
        if (c.answer)
            EXPECT_EQ(question.Text(), QStringLiteral("Do you want to save the changes you made?"));
        if (nameDialog) {
            EXPECT_TRUE(nameDialog->Wait());
            EXPECT_EQ(nameDialog->ClassName(), QStringLiteral("QFileDialog"));
        }
        QApplication::processEvents();
        EXPECT_EQ(!Window().isVisible(), c.closed);
        // The original file is compared, so a save that was cancelled or failed must also have
        // left it alone.
        EXPECT_EQ(ReadFile(path) != old, c.saved);
        EXPECT_EQ(QFileInfo::exists(EnvironmentFile()), c.environment);
        if (c.environment) {
            // The script editor opens where it was left.
            g_ScriptRect = DefaultScriptRect();
            // The rectangle was put back to its default just before, so the value checked next can
            // come only from the file. Its corners are inclusive: 70 to 769 by 80 to 579 is 700 by
            // 500.
            ReadEnvironment(nullptr);
            EXPECT_EQ(g_ScriptRect, QRect(QPoint(70, 80), QPoint(769, 579)));
        }
        EXPECT_FALSE(QFileInfo::exists(missingDir));
        if (!c.closed) {
            // The changes are still there to be saved.
            EXPECT_TRUE(View().HasUndo());
            // The window that stayed open would otherwise carry its unsaved change into the next
            // case.
            View().ClearUndo();
        }
    }
}

TEST_F(EditorFile, RefreshAsksBeforeDroppingChangesAndReadsAnUnchangedReportAtOnce)
{
    const QString path = SmallReport(QStringLiteral("r.mvr"));
    const QByteArray stored = ReadFile(path);
    const QString question = QStringLiteral("Do you want to drop the changes you made and read the report again?");
    const struct
    {
        const char* name;
        bool drawn;     // a change in the undo history
        bool modified;  // a change without an undo record (typing, a dialog)
        std::optional<QMessageBox::StandardButton> answer;
        bool reloaded;
    } cases[] = {
        {"no changes: read at once", false, false, {}, true},
        {"a drawn rectangle, No: editing goes on", true, false, QMessageBox::No, false},
        {"a drawn rectangle, Yes: dropped", true, false, QMessageBox::Yes, true},
        {"a change without undo, No", false, true, QMessageBox::No, false},
        {"a change without undo, Yes", false, true, QMessageBox::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_Modified = false;
        ASSERT_TRUE(Open(path));
        if (c.drawn)
            DrawRectangle();
        g_Modified = c.modified;
        const size_t objects = View().Objects()->Objects().size();
        MvModalAnswer box(MvModalAnswer::Press(c.answer.value_or(QMessageBox::Yes)), {}, c.answer ? 10000 : 500);
        Press(Qt::Key_F5, Qt::NoModifier);
        EXPECT_EQ(box.Wait(c.answer ? 10000 : 500), c.answer.has_value());
        if (c.answer) {
            EXPECT_EQ(box.Caption(), QStringLiteral("Paginor"));
            EXPECT_EQ(box.Text(), question);
        }
        if (c.reloaded) {
            EXPECT_EQ(View().Objects()->Objects().size(), 1u);
            EXPECT_FALSE(View().HasUndo());
            EXPECT_FALSE(g_Modified);
        } else {
            // Nothing dropped: the change is still there and can be undone.
            EXPECT_EQ(View().Objects()->Objects().size(), objects);
            EXPECT_EQ(View().HasUndo(), c.drawn);
            EXPECT_TRUE(g_Modified || c.drawn);
        }
        EXPECT_EQ(Window().ReportPath(), path);
        // The file is read, never written.
        EXPECT_EQ(ReadFile(path), stored);
        View().ClearUndo();
    }
}

TEST_F(EditorFile, RefusedFileLeavesNoPathToSaveOver)
{
    ASSERT_TRUE(WriteFile(Path("wrong.mvr"), "not a report at all"));
    MvModalAnswer refused(MvModalAnswer::Press(QMessageBox::Ok));
    EXPECT_FALSE(Open(Path("wrong.mvr")));
    // No wait is needed: the box is opened and answered while Open is still running.
    EXPECT_TRUE(refused.Answered());
    EXPECT_EQ(refused.Text(), QStringLiteral("File has incorrect format."));
    EXPECT_TRUE(Window().ReportPath().isEmpty());
    MvModalAnswer asked(MvModalAnswer::Key(Qt::Key_Escape));
    // With the path empty, saving asks for a name instead of writing over the refused file. Escape
    // cancels, and the file must still hold its old contents.
    Press(Qt::Key_S);
    EXPECT_TRUE(asked.Wait());
    EXPECT_EQ(asked.ClassName(), QStringLiteral("QFileDialog"));
    EXPECT_EQ(ReadFile(Path("wrong.mvr")), "not a report at all");
}

TEST_F(EditorFile, ObjectInABandThatDoesNotExistRefusesTheReport)
{
    // The invoice with its logo in band 16777215: shown nowhere, it and its
    // picture would be dropped by the next save.
    const QString path = Path("band.mvr");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PAGINOR_SOURCE_DIR
                                           "/tests/fuzz-regressions/report_display/invoice-image-in-band-16777215"),
                            path));
    const QByteArray original = ReadFile(path);
    MvModalAnswer refused(MvModalAnswer::Press(QMessageBox::Ok));
    EXPECT_FALSE(Open(path));
    EXPECT_TRUE(refused.Answered());
    EXPECT_EQ(refused.Text(), QStringLiteral("File has incorrect format."));
    EXPECT_TRUE(View().Objects()->Objects().empty());
    EXPECT_TRUE(Window().ReportPath().isEmpty());
    MvModalAnswer asked(MvModalAnswer::Key(Qt::Key_Escape));
    Press(Qt::Key_S);
    EXPECT_TRUE(asked.Wait());
    EXPECT_EQ(ReadFile(path), original);

    // The same file with the logo back in the body opens with every object.
    QByteArray mended = original;
    const qsizetype band = mended.indexOf(QByteArray::fromHex("6500ffffff"));
    ASSERT_GT(band, 0);
    mended.replace(band, 5, QByteArray::fromHex("6500000002"));
    ASSERT_TRUE(WriteFile(path, mended));
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(View().Objects()->Objects().size(), StoredReport(kInvoice).Objects().size());
}

// A report made elsewhere, with CR LF and paragraph separators in its
// script and descriptions, opened, its dialogs opened and left untouched,
// a used parameter removed and the removal cancelled, and saved: the same bytes.
TEST_F(EditorFile, UntouchedDialogsAndCancelledChangesSaveTheSameBytes)
{
    MvReportBuilder builder;
    MvExeAttr& exe = builder.Report().ExeAttr;
    exe.ScriptBefore.value = QStringLiteral("print 1;\r\nprint 2;\r\n");
    exe.ReportName.value = QStringLiteral("Made elsewhere");
    exe.ReportDesc.value = QStringLiteral("First line\r\nsecond\u2029third");
    const int colour = builder.AddParameter(QStringLiteral("Colour"), QStringLiteral("MvQColor"),
                                            QStringLiteral("bound to\r\nthe box"));
    builder.AddParameter(QStringLiteral("Other"), QStringLiteral("string"), QStringLiteral("one\r\ntwo"));
    builder.AddRect(BandBody, QRect(QPoint(0, 2000), QPoint(6000, 4000)), QColor(255, 0, 0), colour);
    builder.AddText(BandBody, QRect(QPoint(0, 0), QPoint(8000, 700)), QStringLiteral("Dear customer"),
                    MakeFont(QStringLiteral("DejaVu Sans"), 12, QString(), QColor(0, 0, 200)));
    const QString path = Path("elsewhere.mvr");
    ASSERT_TRUE(builder.Save(path));
    const QByteArray stored = ReadFile(path);
    g_FontColor = QColor(10, 20, 30);
    ASSERT_TRUE(Open(path));
    Settle();

    // The script editor: Save without a change, then closed.
    MvModalAnswer script([](QWidget* box) {
        QTest::mouseClick(box->findChild<QToolButton*>(QStringLiteral("m_pCtrlSave")), Qt::LeftButton);
        return MvModalAnswer::Key(Qt::Key_Escape)(box);
    });
    MenuItem(MenuNamed("&Report"), QStringLiteral("&Edit script"))->trigger();
    ASSERT_TRUE(script.Wait());

    // The report attributes: the used parameter removed with Yes, then Cancel.
    auto parameterRow = [](QWidget* box, const char* name) {
        ShowTab(box->findChild<QTabWidget*>(QStringLiteral("m_pCtrlTab")), QStringLiteral("Parameters"));
        auto* list = box->findChild<MvListView*>(QStringLiteral("m_pCtrlTableParameters"));
        QTreeWidgetItem* row = list->findItems(QLatin1String(name), Qt::MatchExactly, 0).value(0);
        ClickRow(list, row);
        return std::make_pair(list, list->visualItemRect(row).center());
    };
    QString question;
    MvModalAnswer removal([&](QWidget* box) {
        const auto [list, at] = parameterRow(box, "Colour");
        MvModalAnswer yes(MvModalAnswer::Press(QMessageBox::Yes), {box});
        ChooseFromPopup(list, at, QStringLiteral("Remove parameter"));
        question = yes.Text();
        return MvModalAnswer::Press(QStringLiteral("Cancel"))(box);
    });
    Press(Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(removal.Wait());
    EXPECT_EQ(question, QStringLiteral("Parameter is used in some objects.\n Are you sure?"));

    // Again, a parameter edited with OK and the dialog closed with OK, both untouched.
    bool edited = false;
    MvModalAnswer attributes([&](QWidget* box) {
        const auto [list, at] = parameterRow(box, "Other");
        MvModalAnswer parameter(MvModalAnswer::Press(QStringLiteral("OK")), {box});
        ChooseFromPopup(list, at, QStringLiteral("Edit parameter"));
        edited = parameter.Answered();
        return MvModalAnswer::Press(QStringLiteral("Ok"))(box);
    });
    Press(Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(attributes.Wait());
    EXPECT_TRUE(edited);

    // The text's object dialog, opened on its font colour (the right click
    // put the text cursor into it) and cancelled.
    QString shownBlue;
    MvModalAnswer textDialog([&](QWidget* box) {
        shownBlue = box->findChild<QLineEdit*>(QStringLiteral("m_pCtrlColorBlue_MvRapObject"))->text();
        return MvModalAnswer::Press(QStringLiteral("Cancel"))(box);
    });
    Window().activateWindow();
    Settle();
    PopupAnswer popup(QStringLiteral("Edit attr"));
    ClickModel(BandBody, QPoint(300, 300), Qt::RightButton);
    ASSERT_TRUE(MvWaitUntil([&] { return popup.Seen(); }, 5000));
    ASSERT_TRUE(textDialog.Wait());
    EXPECT_EQ(shownBlue, QStringLiteral("200"));

    Press(Qt::Key_S);
    EXPECT_FALSE(g_Modified);
    EXPECT_EQ(ReadFile(path), stored);
}

TEST_F(EditorFile, ReportMenuReachesTheScriptEditorTheTestRunAndTheAttributes)
{
    // Edit script has no key: chosen from the open menu.
    {
        MvModalAnswer editor(MvModalAnswer::Key(Qt::Key_Escape));
        MenuItem(MenuNamed("&Report"), QStringLiteral("&Edit script"))->trigger();
        ASSERT_TRUE(editor.Wait());
        EXPECT_EQ(editor.ClassName(), QStringLiteral("MvFunctions"));
        EXPECT_EQ(editor.ParentWidget(), &Window());
    }
    // A test run needs a saved report.
    {
        MvModalAnswer box(MvModalAnswer::Press(QMessageBox::Ok));
        // No report has been opened yet in this test, so there is no saved file to run.
        Press(Qt::Key_F5);
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text(), QStringLiteral("Please save report before execute."));
    }
    // The report attributes: the paper turned on its side places the page anew.
    const QString path = SmallReport(QStringLiteral("turned.mvr"));
    ASSERT_TRUE(Open(path));
    Settle();
    const QRect upright = View().PageGeometry().GetPageRect();
    ASSERT_GT(upright.height(), upright.width());
    QString name;
    QString shownBaseName;
    // The name and the file field are copied while the dialog is open, as its widgets may be gone
    // once it closes. Ok is pressed only if the landscape button could be clicked.
    MvModalAnswer attributes([&](QWidget* box) {
        name = box->objectName();
        if (auto* file = box->findChild<QLineEdit*>(QStringLiteral("m_pCtrlRepFileName")))
            shownBaseName = file->text();
        return ClickRadioOnItsPage(box, "m_oLandscape") && MvModalAnswer::Press(QStringLiteral("Ok"))(box);
    });
    Press(Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(attributes.Wait());
    EXPECT_EQ(attributes.ClassName(), QStringLiteral("MvAttribute"));
    EXPECT_EQ(attributes.ParentWidget(), &Window());
    EXPECT_EQ(name, QStringLiteral("Atrybuty raportu"));
    EXPECT_EQ(shownBaseName, QStringLiteral("turned"));
    EXPECT_FALSE(g_CurrentPaper.IsPortrait.value);
    EXPECT_TRUE(g_Modified);
    Settle();
    const QRect turned = View().PageGeometry().GetPageRect();
    EXPECT_GT(turned.width(), turned.height());
}

TEST_F(EditorFile, PopupEditAttrOpensTheObjectAttributesOnTheCanvas)
{
    ASSERT_TRUE(Open(SmallReport(QStringLiteral("r.mvr"))));
    Settle();
    QString name;
    // The answer to the dialog is set up before the popup's, since choosing the entry opens the
    // dialog at once.
    MvModalAnswer dialog([&](QWidget* box) {
        name = box->objectName();
        return MvModalAnswer::Key(Qt::Key_Escape)(box);
    });
    PopupAnswer popup(QStringLiteral("Edit attr"));
    // The point is 3 mm right and down in the body, inside the report's text, which covers 80 by 7
    // mm.
    ClickModel(BandBody, QPoint(300, 300), Qt::RightButton);
    ASSERT_TRUE(MvWaitUntil([&] { return popup.Seen(); }, 5000));
    EXPECT_TRUE(popup.Chosen());
    ASSERT_TRUE(dialog.Wait());
    EXPECT_EQ(dialog.ClassName(), QStringLiteral("MvObjectAttr"));
    EXPECT_EQ(name, QStringLiteral("Atrybuty raportu"));
    // This dialog belongs to the canvas, while the report attributes opened from the key belong to
    // the window.
    EXPECT_EQ(dialog.ParentWidget(), &View());
}
