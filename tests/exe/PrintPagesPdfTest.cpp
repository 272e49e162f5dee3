// Whole reports printed through the container's print pass into a PDF file
// with the print run's own printer set-up, read back with poppler's tools.

#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvPrintRun.h"
#include "MvQtRapObjects.h"
#include "MvShapes.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Draws a fixed word at the top-left corner of its rectangle. With a line
// height it asks to fit that line, as a splitting text does.
class LabelObject : public MvRapObject
{
public:
    LabelObject(int band, const QString& text, int top, int lineHeight = 0)
        : m_Text(text), m_LineHeight(lineHeight)
    {
        Localization.value = band;
        Pos.SetCoords(1000, top, 9000, top + std::max(500, lineHeight));
        CanSplitPrint.value = lineHeight > 0;
    }
    void Draw(QPainter* painter, MvQtRapObjects*, MvPageContext* context) override
    {
        QRect device;
        context->ModelRectToDevice(Pos.ToQRect(), device, Localization.value);
        int top = device.top();
        if (PrintState == PrintStateSplit)
            top = context->GetBodyRect().top() + context->GetPageOffset().y();
        if (CanSplitPrint.value && !FitsOnPage(top + context->ToDeviceY(m_LineHeight), *context))
            return;
        painter->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter->setPen(Qt::black);
        painter->drawText(QPoint(device.left(), top + painter->fontMetrics().ascent()), m_Text);
        PrintState = PrintStateFinished;
    }

private:
    QString m_Text;
    int m_LineHeight;
};

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageCount(const QString& pdf)
{
    const auto match =
        QRegularExpression(R"(Pages:\s+(\d+))").match(RunTool("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    return RunTool("pdftotext", {"-f", n, "-l", n, pdf, "-"});
}

// One page rendered at 25.4 dpi, so that one pixel is one millimetre.
QImage PageImage(const QDir& dir, const QString& pdf, int page)
{
    const QString n = QString::number(page);
    const QString base = dir.filePath("page" + n);
    RunTool("pdftoppm", {"-r", "25.4", "-f", n, "-l", n, "-singlefile", "-png", pdf, base});
    return QImage(base + ".png");
}

// A4 upright, margins 25 mm, header and footer 12 mm: a body of 223 mm.
class PrintPagesPdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("report.pdf");
        qputenv("PAGINOR_PRINT_TO_PDF", pdf.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("PAGINOR_PRINT_TO_PDF"); }

    void Add(MvRapObject* object) { container.AppendObject(Owned(object)); }
    // Puts the objects in band order with their starts, as a read report has them.
    void Group()
    {
        container.Objects().sort([](const auto& a, const auto& b) {
            return a->Localization.value < b->Localization.value;
        });
        QByteArray empty = QByteArray::fromHex("65" "00000000" "00000000" "00000000" "00000000");
        QBuffer buffer(&empty);
        buffer.open(QIODevice::ReadOnly);
        MvObjectStream stream(&buffer, nullptr, nullptr, nullptr);
        ASSERT_TRUE(container.ReadBinary(stream));
    }
    bool Print(const MvPaper& paper)
    {
        Group();
        QPrinter printer(QPrinter::HighResolution);
        g_Printer = &printer;
        MvPageContext context;
        SetupPrinterAndPage(&printer, paper, 1, 1, &context);
        QPainter painter(&printer);
        const bool ok = container.PrintPages(&painter, &context);
        painter.end();
        g_Printer = nullptr;
        return ok;
    }

    QTemporaryDir dir;
    QString pdf;
    MvQtRapObjects container;
    MvPaper paper;  // A4 upright, 25 mm margins, header and footer 12 mm
};

}  // namespace

TEST_F(PrintPagesPdfTest, BandsOnEveryPageAndBodyInOrder)
{
    ASSERT_EQ(paper.Size.SizeY.value, 297);
    const int body = (297 - 25 - 25 - 12 - 12) * 100;  // model units per page, about
    Add(new LabelObject(BandHeader, QStringLiteral("HeadLine"), 0));
    Add(new LabelObject(BandFooter, QStringLiteral("FootLine"), 0));
    Add(new LabelObject(BandBody, QStringLiteral("BodyOne"), 1000));
    Add(new LabelObject(BandBody, QStringLiteral("BodyTwo"), 5000));
    Add(new LabelObject(BandBody, QStringLiteral("BodyThree"), body + 2000));
    Add(new LabelObject(BandBody, QStringLiteral("BodyFour"), 2 * body + 3000));
    // A blue box on page 2, 60..100 mm from the body's left and top edges;
    // a red header bar on every page.
    auto* box = new MvFillRect;
    box->Pos.SetCoords(6000, body + 6000, 10000, body + 10000);
    box->BgdColor = MvColor(QColor(0, 0, 255), false);
    Add(box);
    auto* bar = new MvFillRect;
    bar->Localization.value = BandHeader;
    bar->Pos.SetCoords(10000, 100, 15000, 1100);
    bar->BgdColor = MvColor(QColor(255, 0, 0), false);
    Add(bar);

    ASSERT_TRUE(Print(paper));
    ASSERT_EQ(PageCount(pdf), 3);
    const QStringList bodies[] = {{"BodyOne", "BodyTwo"}, {"BodyThree"}, {"BodyFour"}};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString text = PageText(pdf, page);
        qsizetype at = text.indexOf(QStringLiteral("HeadLine"));
        EXPECT_GE(at, 0) << text.toStdString();
        for (const QString& word : bodies[page - 1]) {
            const qsizetype found = text.indexOf(word);
            EXPECT_GT(found, at) << word.toStdString() << " in " << text.toStdString();
            at = found;
        }
        EXPECT_GT(text.indexOf(QStringLiteral("FootLine")), at) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Body")), bodies[page - 1].size());

        const QImage image = PageImage(QDir(dir.path()), pdf, page);
        ASSERT_FALSE(image.isNull());
        // Centres, well inside the shapes. Header bar: 125 mm from the left
        // margin, 6 mm below the top margin.
        EXPECT_EQ(image.pixelColor(25 + 125, 25 + 6), QColor(255, 0, 0));
        // Box centre: 25 + 80 mm across, 25 + 12 + 80 mm down.
        const QColor centre = image.pixelColor(25 + 80, 25 + 12 + 80);
        EXPECT_EQ(centre, page == 2 ? QColor(0, 0, 255) : QColor(Qt::white));
    }
}

TEST_F(PrintPagesPdfTest, TallObjectsAndMissingBodyEndPromptly)
{
    // A rectangle two and a half pages high is drawn on three pages; a line
    // taller than the body is given up after the page it did not fit on.
    const int body = (297 - 25 - 25 - 12 - 12) * 100;
    auto* tall = new MvFillRect;
    tall->Pos.SetCoords(1000, 0, 2000, body * 5 / 2);
    Add(tall);
    Add(new LabelObject(BandBody, QStringLiteral("TooTall"), 100, body + 500));
    EXPECT_FALSE(Print(paper));
    EXPECT_FALSE(container.GetPassError().isEmpty());
    EXPECT_EQ(PageCount(pdf), 3);
    EXPECT_FALSE(RunTool("pdftotext", {pdf, "-"}).contains(QStringLiteral("TooTall")));

    // Margins, header and footer that fill the sheet leave no body.
    MvPaper full = paper;
    full.HeaderSize.value = 120;
    full.FooterSize.value = 150;
    container.Clear();
    Add(new LabelObject(BandHeader, QStringLiteral("HeadLine"), 0));
    Add(new LabelObject(BandBody, QStringLiteral("BodyOne"), 0));
    EXPECT_FALSE(Print(full));
    EXPECT_TRUE(container.GetPassError().contains(QStringLiteral("no room for the body")));
    EXPECT_LE(PageCount(pdf), 1);
}
