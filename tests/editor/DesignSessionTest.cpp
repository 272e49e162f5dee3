// A whole design session in mvedit's window, driven by real mouse and key
// events: a new report, a text typed in the body, a rectangle in the
// header, a page number in the footer, a repeating container over a table,
// the data taken from a file, zoom 200 %, undo and redo, save. The saved
// file then runs in mvexe, and the PDF it prints is read back.
#include "DesignerTestSupport.h"
#include "EditorWindowSupport.h"

#include "MvComplex.h"
#include "MvPageNumber.h"
#include "MvPdfText.h"
#include "MvReportProgramRun.h"

#include <QImage>

namespace {

const QString kMvexe = BuildPath(QStringLiteral("bin/mvexe"));

constexpr double kMmPerPoint = 25.4 / 72.0;

class DesignSession : public EditorWindowTest
{
protected:
    // The text tool's drag, then the text-editing tool's click into the new
    // text and the words typed.
    void TypedText(int tool, int band, const QRect& model, const QString& words)
    {
        QToolButton* button = tool == ToolPageNumber ? Window().m_pBtnPageNumber : Window().m_pBtnText;
        ClickButton(button);
        const size_t before = View().Objects()->Objects().size();
        DragModel(band, model.topLeft(), model.bottomRight());
        ASSERT_EQ(View().Objects()->Objects().size(), before + 1) << words.toStdString();
        ClickButton(Window().m_pBtnEditText);
        // An empty text takes the cursor with the first key typed.
        ClickModel(band, model.topLeft() + QPoint(200, 200));
        TypeOnCanvas(words);
        EXPECT_TRUE(View().Caret().IsVisible()) << words.toStdString();
    }

    const MvRapObject* Find(const std::function<bool(const MvRapObject&)>& match)
    {
        for (const auto& object : View().Objects()->Objects()) {
            if (match(*object))
                return object.get();
        }
        return nullptr;
    }
    const MvText* TextNamed(const QString& words)
    {
        return static_cast<const MvText*>(Find([&](const MvRapObject& o) {
            const auto* text = dynamic_cast<const MvText*>(&o);
            return text && text->GetText() == words;
        }));
    }
};

}  // namespace

TEST_F(DesignSession, DesignedWithTheMouseAndKeysAndPrintedByMvexe)
{
    MainPaginorWindow& window = OpenEditor();
    Press(Qt::Key_N);
    ASSERT_TRUE(CanvasEmpty());

    // The font of the words to come.
    const int family = window.m_oFontName->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(family, 0);
    ChooseItem(window.m_oFontName, family);
    const int size = window.m_oFontSize->findText(QStringLiteral("12"));
    ASSERT_GE(size, 0);
    ChooseItem(window.m_oFontSize, size);

    TypedText(ToolCreateText, BandBody, QRect(QPoint(1000, 1000), QPoint(9000, 1800)), QStringLiteral("Hello body"));
    ClickButton(window.m_pBtnRectangle);
    DragModel(BandHeader, QPoint(1000, 100), QPoint(6000, 900));
    TypedText(ToolPageNumber, BandFooter, QRect(QPoint(1000, 100), QPoint(6000, 900)), QStringLiteral("Page %i"));
    TypedText(ToolCreateText, BandBody, QRect(QPoint(1000, 3000), QPoint(6000, 3500)), QStringLiteral("Row"));
    {
        ModalSequence name({ModalSequence::Type(QStringLiteral("Items"))});
        ClickButton(window.m_pBtnComplex);
        DragModel(BandBody, QPoint(500, 2800), QPoint(9500, 3800));
        ASSERT_TRUE(name.WaitFor(1));
        EXPECT_EQ(name.Texts()[0], QStringLiteral("Name of the object"));
    }
    const auto* complex = dynamic_cast<const MvComplex*>(
        Find([](const MvRapObject& o) { return dynamic_cast<const MvComplex*>(&o) != nullptr; }));
    ASSERT_NE(complex, nullptr);
    EXPECT_EQ(complex->ComplexName.value, QStringLiteral("Items"));
    ASSERT_NE(TextNamed(QStringLiteral("Row")), nullptr);
    EXPECT_EQ(TextNamed(QStringLiteral("Row"))->ComplexParent.value, QStringLiteral("Items"));
    EXPECT_EQ(View().Objects()->Objects().size(), 5u);

    // The data come from a file: the report attributes, reached by their key.
    MvModalAnswer attributes([](QWidget* box) {
        return ClickRadioOnItsPage(box, "m_pCtrlRadioButtonFile") && MvModalAnswer::Press(QStringLiteral("Ok"))(box);
    });
    Press(Qt::Key_F9, Qt::ShiftModifier);
    ASSERT_TRUE(attributes.Wait());
    EXPECT_EQ(g_CurrentExeAttr.FromFile.value, int(TransferModeFile));

    // 200 %, from the open menu (its items have no keys).
    window.m_aZoomItemIds[2]->trigger();
    Settle();
    EXPECT_EQ(g_Zoom, 2.0f);
    // The container's creation undone and done again: its member goes and comes back.
    Press(Qt::Key_Z);
    EXPECT_EQ(View().Objects()->Objects().size(), 4u);
    EXPECT_TRUE(TextNamed(QStringLiteral("Row"))->ComplexParent.value.isEmpty());
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(View().Objects()->Objects().size(), 5u);
    EXPECT_EQ(TextNamed(QStringLiteral("Row"))->ComplexParent.value, QStringLiteral("Items"));
    Settle();
    EXPECT_TRUE(View().viewport()->grab().save(ScreenshotPath(QStringLiteral("editor-session-200.png"))));

    // Saved under a name asked for.
    MvModalAnswer named(TypeFileName(Path("session")));
    Press(Qt::Key_S);
    ASSERT_TRUE(named.Wait());
    const QString report = Path("session.mvr");
    ASSERT_TRUE(QFileInfo::exists(report));
    EXPECT_FALSE(View().HasUndo());
    EXPECT_FALSE(g_Modified);

    // Three rows for the container, in the data file beside the report.
    QString rows;
    for (int i = 0; i < 3; ++i)
        rows += QStringLiteral("<row><MvDataRow><N><string>%1</string></N></MvDataRow></row>").arg(i);
    ASSERT_TRUE(WriteFile(Path("session.xml"),
                          ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><Items><MvTable>" + rows
                           + "</MvTable></Items></MvData></o>")
                              .toUtf8()));
    const QString pdf = Path("session.pdf");
    bool ok = false;
    QProcess mvexe;
    mvexe.setProcessEnvironment(ReportProgramEnvironment(Path("run"), pdf, &ok));
    ASSERT_TRUE(ok);
    mvexe.start(kMvexe, {report});
    mvexe.closeWriteChannel();
    ASSERT_TRUE(mvexe.waitForFinished(60000));
    ASSERT_EQ(mvexe.exitCode(), 0) << ReadFile(Path("run/log/logfile.txt")).toStdString();
    ASSERT_EQ(MvPdfPages(pdf), 1);

    // A4 upright, margins 25 mm, header and footer 12 mm: each word in its band, at its place.
    const std::vector<MvPdfWord> words = MvPdfWordBoxes(pdf);
    auto topsOf = [&](const QString& text) {
        std::vector<double> tops;
        for (const MvPdfWord& w : words) {
            if (w.text == text)
                tops.push_back(w.box.top() * kMmPerPoint);
        }
        return tops;
    };
    const struct
    {
        const char* word;
        size_t count;
        double bandTop;
        double bandBottom;
        double modelTop;  // 0.01 mm in the band
    } expected[] = {
        {"Hello", 1, 37, 260, 1000},
        {"body", 1, 37, 260, 1000},
        {"Page", 1, 260, 272, 100},
        {"1", 1, 260, 272, 100},
        {"Row", 3, 37, 260, 3000},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.word);
        const std::vector<double> tops = topsOf(QString::fromLatin1(e.word));
        ASSERT_EQ(tops.size(), e.count);
        for (size_t i = 0; i < tops.size(); ++i) {
            EXPECT_GE(tops[i], e.bandTop - 0.5);
            EXPECT_LE(tops[i], e.bandBottom);
            // Each repetition one container height (10 mm) below the one before.
            EXPECT_NEAR(tops[i], e.bandTop + e.modelTop / 100.0 + 10.0 * double(i), 2.0) << i;
        }
    }

    // The rectangle's outline in the header: (10, 1) to (60, 9) mm of the band.
    ASSERT_EQ(ToolOutput("pdftoppm", {"-r", "144", "-png", "-f", "1", "-l", "1", "-singlefile", pdf,
                                      Path("session")}),
              QString());
    const QImage page(Path("session.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page.save(ScreenshotPath(QStringLiteral("editor-session-printed.png"))));
    const double pxPerMm = 144 / 25.4;
    auto darkIn = [&](double left, double top, double right, double bottom) {
        int dark = 0;
        for (int y = int(top * pxPerMm); y <= int(bottom * pxPerMm); ++y)
            for (int x = int(left * pxPerMm); x <= int(right * pxPerMm); ++x)
                dark += qGray(page.pixel(x, y)) < 160;
        return dark;
    };
    // Its top and bottom edges, its left and right edges; nothing inside it.
    EXPECT_GT(darkIn(40, 25.5, 80, 26.5), 150);
    EXPECT_GT(darkIn(40, 33.5, 80, 34.5), 150);
    EXPECT_GT(darkIn(34.5, 28, 35.5, 32), 15);
    EXPECT_GT(darkIn(84.5, 28, 85.5, 32), 15);
    EXPECT_EQ(darkIn(37, 27.5, 83, 32.5), 0);
}
