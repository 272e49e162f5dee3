// The viewer's report file commands: load for execution, save, save as,
// new, open and print, with their questions and failures.
#include "WindowTestSupport.h"

#include <QFileInfo>
#include <QPrintDialog>

#include "MvViewerPagePainter.h"

namespace {

class FileCommands : public WindowTest
{
protected:
    // value.mvr in data-file mode, its data file beside it.
    QString ValueReport(const QString& value = QStringLiteral("From the data file"))
    {
        // The data file is found by the report's name, value.xml for value.mvr; the tests below
        // that copy or rename a report rely on this pairing.
        const QString path = Path("value.mvr");
        // EXPECT and not ASSERT, because the fatal macros return without a value and so cannot
        // stand in a function that returns the path.
        EXPECT_TRUE(WriteValueReport(path, TransferModeFile));
        EXPECT_TRUE(WriteFile(Path("value.xml"), ValueDocument(value)));
        return path;
    }

    // Print through the menu key, the print dialog answered with its Print
    // button (the dialog holds the hidden button boxes of its sub-dialogs too).
    void PrintToPdf(const QString& pdf)
    {
        // The target and the answer must both be in place before the key press that opens the
        // modal dialog.
        qputenv("PAGINOR_PRINT_TO_PDF", pdf.toUtf8());
        MvModalAnswer answer(MvModalAnswer::Press(QStringLiteral("Print")));
        Press(Qt::Key_P);
        EXPECT_TRUE(answer.Wait());
        EXPECT_EQ(answer.ClassName(), QStringLiteral("QPrintDialog"));
    }

    // Grabbing renders the viewport at once, so a test can also call this just to make the painter
    // run and count its pages.
    QImage CanvasPicture() { return View().viewport()->grab().toImage(); }
};

}  // namespace

TEST_F(FileCommands, LoadRunsTheReportAndShowsItsValues)
{
    OpenWindow();
    ASSERT_TRUE(Open(ValueReport()));
    EXPECT_TRUE(CanvasText().contains(QStringLiteral("From the data file"))) << CanvasText().toStdString();
    EXPECT_FALSE(CanvasText().contains(QStringLiteral("(value)")));
    EXPECT_EQ(Window().ReportPath(), Path("value.mvr"));
    EXPECT_EQ(g_CurrentExeAttr.FromFile.value, int(TransferModeFile));
    EXPECT_TRUE(g_CurrentExeAttr.IsExecuted.value);
    EXPECT_EQ(View().PageGeometry().GetRunFlag(), 1);
    // The first paint paginates: one page of the run report.
    CanvasPicture();
    // Valid only after the picture above was painted, and only because this window's canvas uses
    // the viewer's page painter.
    EXPECT_EQ(static_cast<MvViewerPagePainter&>(View().PagePainter()).PageCount(), 1);
}

TEST_F(FileCommands, RefusedFilesLeaveAnEmptyCanvasAndNoPath)
{
    OpenWindow();
    const QByteArray whole = ReadFile(ValueReport());
    // The four signature bytes in reverse order. The space after the last one also ends its hex
    // escape, which would otherwise take in further hex digits.
    ASSERT_TRUE(WriteFile(Path("wrong.mvr"), "\x12\xa0\xa0\xa0 not a report"));
    // Cut inside its objects, after the data exchange, which finds its data file.
    ASSERT_TRUE(WriteFile(Path("cut.mvr"), whole.left(whole.size() - 40)));
    ASSERT_TRUE(QFile::copy(Path("value.xml"), Path("cut.xml")));
    for (const char* name : {"missing.mvr", "wrong.mvr", "cut.mvr"}) {
        SCOPED_TRACE(name);
        // A good report first, in each round: the empty canvas afterwards then comes from the
        // refused file and not from a fresh window.
        ASSERT_TRUE(Open(Path("value.mvr")));
        const QByteArray before = ReadFile(Path(name));
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok));
        EXPECT_FALSE(Open(Path(name)));
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
        EXPECT_EQ(answer.Text(), QStringLiteral("File has incorrect format."));
        EXPECT_TRUE(CanvasEmpty());
        EXPECT_TRUE(Window().ReportPath().isEmpty());

        // Save has no file to write over: it asks for a name.
        MvModalAnswer asked(MvModalAnswer::Key(Qt::Key_Escape));
        EXPECT_FALSE(Window().Save());
        EXPECT_EQ(asked.ClassName(), QStringLiteral("QFileDialog"));
        EXPECT_EQ(before, ReadFile(Path(name)));
    }
}

TEST_F(FileCommands, SaveAsNamesTheReport)
{
    OpenWindow();
    ASSERT_TRUE(Open(ValueReport()));
    ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("out")));
    const QString out = Path("out");
    // As the cases show, a name is cut at its first dot and gets .mvr, so my.report.mvr becomes
    // my.mvr. The ending .xml is kept, but only in small letters: data.xml stays and DATA.XML
    // becomes DATA.mvr. The stored names all differ, so no round runs into the question about
    // writing over a file.
    const struct
    {
        const char* chosen;
        const char* stored;
    } cases[] = {
        {"my.report.mvr", "my.mvr"},
        {"data.xml", "data.xml"},
        {"report", "report.mvr"},
        {"a.b.txt", "a.mvr"},
        {"DATA.XML", "DATA.mvr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        MvModalAnswer answer(TypeFileName(out + QLatin1Char('/') + QLatin1String(c.chosen)));
        Press(Qt::Key_A);
        EXPECT_TRUE(answer.Wait());
        const QString stored = out + QLatin1Char('/') + QLatin1String(c.stored);
        EXPECT_EQ(ReadFile(stored).left(4), QByteArray::fromHex("A0A0A012"));
        if (QLatin1String(c.chosen) != QLatin1String(c.stored))
            EXPECT_FALSE(QFileInfo::exists(out + QLatin1Char('/') + QLatin1String(c.chosen)));
        // Canonical paths, since the window may spell the same file another way, for example
        // through a link. They are empty for a file that does not exist, but the read above has
        // shown that it does.
        EXPECT_EQ(QFileInfo(Window().ReportPath()).canonicalFilePath(), QFileInfo(stored).canonicalFilePath());
    }
    // The report saved as .xml is a report file all the same.
    MvModalAnswer refused(MvModalAnswer::Press(QMessageBox::Ok), {}, 1000);
    // The folder holds no value.xml, so the value can only come from the saved report itself.
    ASSERT_TRUE(Open(out + QStringLiteral("/data.xml")));
    EXPECT_TRUE(CanvasText().contains(QStringLiteral("From the data file")));
}

TEST_F(FileCommands, SaveAsAsksBeforeWritingOverAReportOrBesideItsFolder)
{
    OpenWindow();
    ASSERT_TRUE(Open(ValueReport()));
    const QString target = Path("my.mvr");
    // The folder that counts is the report's path without its ending: my beside my.mvr. The
    // message quotes it as an absolute path.
    const QString folder = QFileInfo(Path("my")).absoluteFilePath();
    // Compared letter for letter with the message box, so the spelling must stay that of the
    // program.
    const QString folderText = QStringLiteral(
        "In some options report\ncomponents are wiritten in subfolder.\nThis subfolder exist:\n") + folder
        + QStringLiteral("\n\n");
    const QString fileText = QStringLiteral("Report with this name exist.\n");
    const QString question = QStringLiteral("Are you going to overide?\n\n");
    // The refused cases must stay ahead of the written ones: they expect the report path to be
    // value.mvr still, and a successful Save as changes it.
    const struct
    {
        const char* name;
        bool file;
        bool folder;
        MvModalAnswer::Action answer;
        bool written;
    } cases[] = {
        {"file and folder, Quit", true, true, MvModalAnswer::Press(QStringLiteral("Quit")), false},
        {"file and folder, Escape", true, true, MvModalAnswer::Key(Qt::Key_Escape), false},
        {"file, Yes", true, false, MvModalAnswer::Press(QStringLiteral("Yes")), true},
        {"folder, Return takes Yes", false, true, MvModalAnswer::Key(Qt::Key_Return), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from nothing, as a written round leaves a new my.mvr that would bring
        // up the file question in the next.
        QFile::remove(target);
        QDir(folder).removeRecursively();
        if (c.file)
            ASSERT_TRUE(WriteFile(target, "old"));
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(folder));
        // Holds the answer to the second box, which is set up only once the name dialog is being
        // answered. Declared before name, it outlives it.
        std::unique_ptr<MvModalAnswer> box;
        MvModalAnswer name(TypeFileNameThen(Path("my.mvr"), c.answer, box));
        Press(Qt::Key_A);
        ASSERT_TRUE(name.Wait());
        ASSERT_TRUE(box && box->Wait());
        EXPECT_EQ(box->Caption(), QStringLiteral("Paginor"));
        EXPECT_EQ(box->Text(), (c.folder ? folderText : QString()) + (c.file ? fileText : QString()) + question);
        if (c.written) {
            EXPECT_EQ(ReadFile(target).left(4), QByteArray::fromHex("A0A0A012"));
        } else {
            EXPECT_EQ(ReadFile(target), "old");
            EXPECT_EQ(Window().ReportPath(), Path("value.mvr"));
        }
    }
}

TEST_F(FileCommands, SaveThatFailsSaysSoAndWritesNothing)
{
    OpenWindow();
    ASSERT_TRUE(Open(ValueReport()));
    const QByteArray report = ReadFile(Path("value.mvr"));

    // The folder is gone: the file cannot be opened.
    Window().SetReportPath(Path("gone/value.mvr"));
    EXPECT_FALSE(Window().Save());
    EXPECT_EQ(Window().statusBar()->currentMessage(), QStringLiteral("Could not write to ") + Path("gone/value.mvr"));
    EXPECT_TRUE(MvWaitUntil([&] { return Window().statusBar()->currentMessage().isEmpty(); }, 10000));

    // The disk fills while writing: the old file stays as it was.
    Window().SetReportPath(Path("value.mvr"));
    {
        // Smaller than the report, so the write breaks off partway. The limit ends with the block,
        // and the last Save of this test depends on that.
        MvFileSizeLimit limit(100);
        EXPECT_FALSE(Window().Save());
    }
    EXPECT_EQ(Window().statusBar()->currentMessage(), QStringLiteral("Could not write to ") + Path("value.mvr"));
    EXPECT_EQ(ReadFile(Path("value.mvr")), report);
    // No temporary file left beside the report, its data and the registry.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files).size(), 3);

    EXPECT_TRUE(Window().Save());
}

TEST_F(FileCommands, NewAndOpenKeepChangesThatCouldNotBeSaved)
{
    OpenWindow();
    ASSERT_TRUE(Open(ValueReport()));
    // The flag makes New and Open ask; at the end of the test, with it off, Open goes straight to
    // its file dialog.
    g_Modified = true;
    Window().SetReportPath(QString());  // Save turns into Save as
    const QString saved = CanvasText();

    // Yes, then the name dialog cancelled: neither command goes on.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "Open" : "New");
        std::unique_ptr<MvModalAnswer> name;
        MvModalAnswer question([&](QWidget* box) {
            // The answer for the name dialog is set up before Yes is pressed, because pressing Yes
            // lets the command go on and open that dialog. It is kept in name, outside the
            // callback, to live beyond it.
            name = std::make_unique<MvModalAnswer>(MvModalAnswer::Key(Qt::Key_Escape), std::vector<QWidget*>{box});
            return MvModalAnswer::Press(QMessageBox::Yes)(box);
        });
        if (open)
            Press(Qt::Key_O);
        else
            Window().NewReport();
        ASSERT_TRUE(question.Wait());
        EXPECT_EQ(question.Caption(), QStringLiteral("Paginor"));
        EXPECT_EQ(question.Text(), QStringLiteral("Do you want to save the changes you made?"));
        ASSERT_TRUE(name && name->Wait());
        EXPECT_EQ(name->ClassName(), QStringLiteral("QFileDialog"));
        // No second file dialog for opening: the command stopped.
        MvModalAnswer none(MvModalAnswer::Key(Qt::Key_Escape), {}, 300);
        // A dialog that opens late would be caught here: the wait gives it 300 ms and succeeds
        // only if one came.
        EXPECT_FALSE(none.Wait(300));
        EXPECT_EQ(CanvasText(), saved);
        EXPECT_TRUE(g_Modified);
    }

    // No: the report goes, the flag stays, and the next New asks again.
    for (int round = 0; round < 2; ++round) {
        MvModalAnswer question(MvModalAnswer::Press(QMessageBox::No));
        Window().NewReport();
        EXPECT_TRUE(question.Answered()) << round;
        EXPECT_TRUE(CanvasEmpty());
        EXPECT_TRUE(Window().ReportPath().isEmpty());
        EXPECT_TRUE(g_Modified);
    }
    EXPECT_EQ(g_Zoom, 1.0f);

    // Without changes nothing is asked, and Open loads the file chosen.
    g_Modified = false;
    MvModalAnswer file(TypeFileName(Path("value.mvr")));
    Press(Qt::Key_O);
    EXPECT_TRUE(file.Wait());
    EXPECT_EQ(file.ClassName(), QStringLiteral("QFileDialog"));
    EXPECT_EQ(Window().ReportPath(), Path("value.mvr"));
    EXPECT_EQ(CanvasText(), saved);
}

TEST_F(FileCommands, SnapshotSavedAfterARunOpensWithoutRunningAgain)
{
    OpenWindow();
    ASSERT_TRUE(Open(ValueReport()));
    // Taken before saving, to be compared pixel for pixel with the reopened snapshot.
    const QImage run = CanvasPicture();
    MvModalAnswer name(TypeFileName(Path("snap.mvr")));
    Press(Qt::Key_A);
    ASSERT_TRUE(name.Wait());

    // New data for both names: a second run would show it.
    ASSERT_TRUE(WriteFile(Path("value.xml"), ValueDocument(QStringLiteral("Changed"))));
    // Changing value.xml alone would not do: a report called snap.mvr looks for its data in
    // snap.xml.
    ASSERT_TRUE(WriteFile(Path("snap.xml"), ValueDocument(QStringLiteral("Changed"))));
    // The window goes and the attributes are cleared so that nothing of the first run is left in
    // memory; IsExecuted and the value must then come from snap.mvr.
    m_pWindow.reset();
    g_CurrentExeAttr = MvExeAttr();
    OpenWindow();
    ASSERT_TRUE(Open(Path("snap.mvr")));
    EXPECT_TRUE(g_CurrentExeAttr.IsExecuted.value);
    EXPECT_TRUE(CanvasText().contains(QStringLiteral("From the data file"))) << CanvasText().toStdString();
    EXPECT_FALSE(CanvasText().contains(QStringLiteral("Changed")));
    EXPECT_EQ(CanvasPicture(), run);
}

TEST_F(FileCommands, PrintGivesMvexesPages)
{
    const QString invoice = BuildPath("examples/applications/invoice/reports/invoice.mvr");
    OpenWindow();
    ASSERT_TRUE(Open(invoice));
    CanvasPicture();  // as on screen: the pages were shown before they are printed
    PrintToPdf(Path("viewer.pdf"));
    EXPECT_EQ(Window().statusBar()->currentMessage(), QStringLiteral("Printing..."));

    QProcess mvexe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the child process gets this target. The test's own variable still names viewer.pdf, so
    // the two programs print to different files.
    environment.insert("PAGINOR_PRINT_TO_PDF", Path("mvexe.pdf"));
    mvexe.setProcessEnvironment(environment);
    mvexe.start(BuildPath("bin/mvexe"), {invoice});
    ASSERT_TRUE(mvexe.waitForFinished(60000));
    ASSERT_EQ(mvexe.exitCode(), 0);

    const std::vector<QStringList> viewer = MvPdfWords(Path("viewer.pdf"));
    const std::vector<QStringList> exe = MvPdfWords(Path("mvexe.pdf"));
    // At least three pages, so that the comparison covers page breaks as well.
    ASSERT_GE(exe.size(), 3u);
    // Fatal, because the loop counts by exe and indexes viewer with the same number.
    ASSERT_EQ(viewer.size(), exe.size());
    for (size_t page = 0; page < exe.size(); ++page)
        EXPECT_EQ(viewer[page], exe[page]) << "page " << page + 1;
    EXPECT_EQ(MvPdfPageSize(Path("viewer.pdf")), MvPdfPageSize(Path("mvexe.pdf")));
}

TEST_F(FileCommands, TurnedPaperPrintsTurned)
{
    MvReportBuilder builder;
    MvPaper& paper = builder.Report().Paper;
    paper.Size = MvPaperSize(0, 216, 279, QStringLiteral("Letter"));
    paper.IsPortrait.value = false;
    builder.AddText(2, QRect(QPoint(0, 0), QPoint(15000, 800)), QStringLiteral("Turned letter"),
                    MakeFont(QStringLiteral("Helvetica"), 12));
    ASSERT_TRUE(builder.Save(Path("letter.mvr")));
    OpenWindow();
    ASSERT_TRUE(Open(Path("letter.mvr")));
    PrintToPdf(Path("letter.pdf"));
    // Turned, the long side comes first. 279 mm would give 279 / 25.4 * 72 = 790.9 points, so 792
    // shows that the standard letter size is used and not the rounded millimetres.
    EXPECT_EQ(MvPdfPageSize(Path("letter.pdf")), QStringLiteral("792 x 612 pts (letter)"));
    ASSERT_EQ(MvPdfWords(Path("letter.pdf")).size(), 1u);
    EXPECT_EQ(MvPdfWords(Path("letter.pdf"))[0], (QStringList{"Turned", "letter"}));
}

TEST_F(FileCommands, PrintThatFailsSaysSo)
{
    OpenWindow();
    ASSERT_TRUE(Open(ValueReport()));

    // Cancelled in the dialog: nothing printed, nothing said.
    qputenv("PAGINOR_PRINT_TO_PDF", Path("cancelled.pdf").toUtf8());
    MvModalAnswer cancel(MvModalAnswer::Press(QStringLiteral("Cancel")));
    Press(Qt::Key_P);
    ASSERT_TRUE(cancel.Wait());
    MvModalAnswer nothing(MvModalAnswer::Press(QMessageBox::Ok), {}, 300);
    EXPECT_FALSE(nothing.Wait(300));
    EXPECT_FALSE(QFileInfo::exists(Path("cancelled.pdf")));

    // The printer's folder goes once the dialog has checked the file, so no
    // painter opens on it; or the disk fills while the PDF is written.
    for (const bool painterOpens : {false, true}) {
        SCOPED_TRACE(painterOpens ? "the disk fills" : "no painter");
        ASSERT_TRUE(QDir(m_Dir.path()).mkpath(QStringLiteral("vanishing")));
        const QString pdf = Path(painterOpens ? "full.pdf" : "vanishing/out.pdf");
        qputenv("PAGINOR_PRINT_TO_PDF", pdf.toUtf8());
        std::unique_ptr<MvModalAnswer> box;
        MvModalAnswer dialog([&](QWidget* shown) {
            // Set up before Print is pressed, as the failure message may open as soon as the
            // dialog has closed.
            box = std::make_unique<MvModalAnswer>(MvModalAnswer::Press(QMessageBox::Ok), std::vector<QWidget*>{shown});
            // The order matters: the press makes the dialog check and accept the target, and only
            // then may the folder go. Removed before the press, it would fail that check and the
            // printing itself would not be tested.
            const bool pressed = MvModalAnswer::Press(QStringLiteral("Print"))(shown);
            if (!painterOpens)
                QDir(Path("vanishing")).removeRecursively();
            return pressed;
        });
        {
            // A pointer, because the limit is needed in one round only; the block ends it before
            // the checks.
            std::unique_ptr<MvFileSizeLimit> limit;
            if (painterOpens)
                limit = std::make_unique<MvFileSizeLimit>(2000);
            Press(Qt::Key_P);
            ASSERT_TRUE(dialog.Wait());
            ASSERT_TRUE(box && box->Wait());
        }
        // Nothing cut is left behind, neither at the target nor beside it.
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_TRUE(QDir(m_Dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
        EXPECT_EQ(box->Caption(), QStringLiteral("Paginor"));
        EXPECT_EQ(box->Text(), QStringLiteral("Could not print the report."));
        EXPECT_TRUE(Window().statusBar()->currentMessage().isEmpty());
    }
}
