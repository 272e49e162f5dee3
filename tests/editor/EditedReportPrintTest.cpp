// A report made with the creation tools, objects created in every band in
// mixed order, saved and printed by mvexe into a PDF file that poppler's
// pdftotext reads back with word boxes.

#include "DesignerTestSupport.h"

#include "MvPageNumber.h"
#include "MvPdfText.h"
#include "MvText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace {

const QString Mvexe = QStringLiteral(PAGINOR_BUILD_DIR "/bin/mvexe");

struct Word
{
    double top;     // millimetres from the top of the page
    double bottom;
};

// The words of page 1 by text, their boxes in millimetres.
std::multimap<QString, Word> PageWords(const QString& pdf)
{
    std::multimap<QString, Word> words;
    constexpr double mmPerPoint = 25.4 / 72.0;
    for (const MvPdfWord& w : MvPdfWordBoxes(pdf)) {
        if (w.page == 1)
            words.emplace(w.text, Word{w.box.top() * mmPerPoint, w.box.bottom() * mmPerPoint});
    }
    return words;
}

class EditedReportPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view = MakeDesignerCanvas();
        TakeFont();
    }

    void TakeFont()
    {
        MvFontAttr font;
        font.FontName.value = QStringLiteral("DejaVu Sans");
        font.FontSize.value = 10;
        fontEntry = &*view->Objects()->FindOrAddFont(font, nullptr);
    }

    bool Save(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && WriteCanvasReport(*view, file, path, "mvedit");
    }

    // Drags a text of the tool's kind over a band's model rectangle and
    // gives it its words.
    void CreateText(int mode, int band, const QRect& model, const QString& words)
    {
        view->SetToolMode(mode);
        const size_t before = view->Objects()->Objects().size();
        Drag(*view, CanvasPoint(*view, band, model.left(), model.left() + 30, model.top(), model.top() + 30),
             CanvasPoint(*view, band, model.right(), model.right() + 30, model.bottom(), model.bottom() + 30));
        ASSERT_EQ(view->Objects()->Objects().size(), before + 1) << words.toStdString();
        for (const auto& o : view->Objects()->Objects()) {
            auto* text = dynamic_cast<MvText*>(o.get());
            if (text && text->Atoms.empty()) {
                EXPECT_EQ(text->Localization.value, band);
                text->AppendRun(words, fontEntry, view->Objects(), -1);
                return;
            }
        }
        ADD_FAILURE() << "no new text for " << words.toStdString();
    }

    bool PrintSaved(const QString& pdf)
    {
        const QString path = dir.filePath("edited.mvr");
        if (!Save(path))
            return false;
        QFile registry(dir.filePath("registry.reg"));
        registry.open(QIODevice::WriteOnly);
        registry.write("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MERVAN Computer Systems\\Paginor\\1.22.0000]\n"
                       "\"logfile\"=\"" + dir.path().toUtf8() + "\"\n");
        registry.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PAGINOR_REGISTRY", registry.fileName());
        env.insert("PAGINOR_EVENTLOG_FILE", dir.filePath("events.log"));
        env.insert("PAGINOR_EVENT_NAME",
                   QStringLiteral("paginor-edited-print-%1").arg(QCoreApplication::applicationPid()));
        env.insert("PAGINOR_PRINT_TO_PDF", pdf);
        QProcess mvexe;
        mvexe.setProcessEnvironment(env);
        mvexe.start(Mvexe, {path});
        mvexe.closeWriteChannel();
        return mvexe.waitForFinished(60000) && mvexe.exitCode() == 0;
    }

    // The canvas's own list printed as it stands, as mvexe prints a report:
    // the print pass takes each band's objects from the band's group.
    bool PrintList(const QString& pdf)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        MvPageContext context;
        context.SetNewPageCallback([&printer](MvPageContext*, void*) { printer.newPage(); });
        context.SetDevice(&printer);
        const MvPaper& paper = g_CurrentPaper;
        context.SetPaper(paper.Size.SizeX.value, paper.Size.SizeY.value, paper.LeftMargin.value,
                         paper.RightMargin.value, paper.TopMargin.value, paper.BottomMargin.value,
                         paper.HeaderSize.value, paper.FooterSize.value);
        context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        // Measured for the printer, as a report read for printing is.
        view->Objects()->MeasureObjects(&painter, &context);
        view->Objects()->ResetPrintState();
        const bool printed = view->Objects()->PrintPages(&painter, &context);
        painter.end();
        return printed;
    }

    GlobalsGuard globals;
    QTemporaryDir dir;
    std::unique_ptr<MvPaginorView> view;
    MvFontAttr* fontEntry = nullptr;
};

}  // namespace

TEST_F(EditedReportPrintTest, EveryObjectCreatedPrintsOnItsBand)
{
    // A4 upright, margins 25 mm, header and footer 12 mm each.
    struct Created
    {
        int mode;
        int band;
        QRect model;
        const char* words;
    };
    const Created created[] = {
        {ToolCreateText, BandBody, ModelRect(1000, 2000, 9000, 3000), "BodyFirst"},
        {ToolCreateText, BandHeader, ModelRect(1000, 100, 9000, 900), "HeaderFirst"},
        {ToolCreateText, BandFooter, ModelRect(1000, 100, 9000, 900), "FooterFirst"},
        {ToolCreateText, BandBody, ModelRect(1000, 500, 9000, 1500), "BodySecond"},
        {ToolPageNumber, BandFooter, ModelRect(10000, 100, 15000, 900), "Page %i"},
        {ToolCreateText, BandHeader, ModelRect(10000, 100, 15000, 900), "HeaderSecond"},
        {ToolCreateText, BandBody, ModelRect(1000, 10000, 9000, 11000), "BodyThird"},
        {ToolCreateText, BandFooter, ModelRect(1000, 500, 5000, 1100), "FooterSecond"},
    };
    // The first three make a report that is saved and opened again, so that
    // the list holds its band groups when the others are created.
    for (size_t i = 0; i < std::size(created); ++i) {
        const Created& c = created[i];
        CreateText(c.mode, c.band, c.model, c.words);
        if (i == 2) {
            const QString first = dir.filePath("first.mvr");
            ASSERT_TRUE(Save(first));
            ASSERT_EQ(LoadReportForEditor(*view, first, "mvedit"), MvLoadOutcome::Loaded);
            ASSERT_EQ(view->Objects()->Objects().size(), 3u);
            view->viewport()->grab();
            TakeFont();
        }
    }
    const QString saved = dir.filePath("saved.pdf");
    const QString list = dir.filePath("list.pdf");
    ASSERT_TRUE(PrintSaved(saved));
    ASSERT_TRUE(PrintList(list));

    struct Band
    {
        double top;
        double bottom;
    };
    const Band bands[] = {{25, 37}, {260, 272}, {37, 260}};
    for (const QString& pdf : {saved, list}) {
        const std::multimap<QString, Word> words = PageWords(pdf);
        for (const Created& c : created) {
            const QString first = QString::fromLatin1(c.words).section(' ', 0, 0);
            ASSERT_EQ(words.count(first), 1u) << c.words << " in " << pdf.toStdString();
            const Word& w = words.find(first)->second;
            const Band& b = bands[c.band];
            EXPECT_GE(w.top, b.top - 0.5) << c.words << " in " << pdf.toStdString();
            EXPECT_LE(w.bottom, b.bottom + 0.5) << c.words << " in " << pdf.toStdString();
            // And at its own place within the band.
            EXPECT_NEAR(w.top, b.top + c.model.top() / 100.0, 2.0) << c.words << " in " << pdf.toStdString();
        }
        EXPECT_EQ(words.count("1"), 1u) << pdf.toStdString();  // the page number's value
    }
}
