// The real bin/mvview on a real X server: its window with the example
// invoice, against the picture the canvas paints of the same report here.
#include "MvProcessGone.h"
#include "XWindowTestSupport.h"

#include <QImage>

namespace {

const QString kMvview = BuildPath(QStringLiteral("bin/mvview"));
const QString kInvoice = BuildPath(QStringLiteral("examples/applications/invoice/reports/invoice.mvr"));
const QString kCanvasGrab = BuildPath(QStringLiteral("tests/bin/app_canvasgrab"));
const QSize kWindowSize(1000, 800);

// The share of pixels of two pictures of one size that differ clearly.
double DifferingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (std::abs(qRed(p[column]) - qRed(q[column])) > 64 || std::abs(qGreen(p[column]) - qGreen(q[column])) > 64
                || std::abs(qBlue(p[column]) - qBlue(q[column])) > 64)
                ++differing;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

using ViewerXWindow = XWindowTest;

}  // namespace

TEST_F(ViewerXWindow, ShowsTheExampleInvoiceAsTheCanvasPaintsIt)
{
    MvXProgram viewer;
    MvXWindow window = StartWindow(viewer, {kMvview, kInvoice}, "mvview", kWindowSize);
    ASSERT_TRUE(window.IsValid());

    // The canvas's own picture of the invoice, painted by the same window on
    // the same display (its screen sets the scale, its fonts the letters).
    const QString grabbed = MvXServer::OutputDir() + QStringLiteral("/canvas.png");
    MvXProgram grab;
    ASSERT_TRUE(grab.Start(m_X,
                           {kCanvasGrab, kInvoice, grabbed, QString::number(kWindowSize.width()),
                            QString::number(kWindowSize.height())},
                           "canvasgrab"))
        << grab.Report().toStdString();
    ASSERT_TRUE(MvWaitUntil([&] { return !grab.IsRunning(); }, 60000)) << grab.Report().toStdString();
    ASSERT_EQ(grab.ExitCode(), 0) << grab.Report().toStdString();
    const QImage expected(grabbed);
    ASSERT_EQ(expected.size(), kWindowSize);
    const auto numbers = [&](const char* what) {
        const auto match = QRegularExpression(QLatin1String(what) + QStringLiteral(" (\\d+) (\\d+) (\\d+) (\\d+)"))
                               .match(grab.Output());
        return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt());
    };
    const QRect viewport = numbers("viewport");
    const QRect page = numbers("page").translated(viewport.topLeft());
    ASSERT_FALSE(page.isEmpty()) << grab.Report().toStdString();
    ASSERT_TRUE(viewport.contains(page.topLeft()));
    // The white page with its black frame and grey shadow, and the invoice's first lines.
    const QRect head = QRect(page.left(), page.top(), page.width() + 4, 240) & viewport;

    QImage shot;
    const bool same = MvWaitUntil(
        [&] {
            shot = window.Screenshot(QStringLiteral("invoice"));
            return shot.size() == kWindowSize && DifferingShare(shot.copy(head), expected.copy(head)) < 0.002;
        },
        30000, 200);
    ASSERT_EQ(shot.size(), kWindowSize) << window.Error().toStdString();
    EXPECT_TRUE(same) << "differing share of the page's head: " << DifferingShare(shot.copy(head), expected.copy(head));
    EXPECT_LT(DifferingShare(shot, expected), 0.01);
    EXPECT_EQ(shot.pixel(page.left() + page.width() / 2, page.top() + 3), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(page.left(), page.top() + 40), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(page.right(), page.top() + 40), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(page.right() + 2, page.top() + 40), qRgb(85, 85, 85));
    // Dark pixels of the title and the bound customer's name in the head.
    int dark = 0;
    for (int y = page.top() + 60; y < head.bottom(); ++y)
        for (int x = page.left() + 20; x < page.right() - 20; ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 500);

    // Both end by their pids.
    const qint64 viewerPid = viewer.Pid();
    const qint64 serverPid = m_X.Pid();
    viewer.Stop();
    m_X.Stop();
    EXPECT_TRUE(MvProcessGone(viewerPid)) << "mvview " << viewerPid << " is left";
    EXPECT_TRUE(MvProcessGone(serverPid)) << "Xvfb " << serverPid << " is left";
}

TEST_F(ViewerXWindow, FailedExchangeShowsNoWindow)
{
    // A pipe-mode report with an empty document on its standard input.
    ASSERT_TRUE(WriteValueReport(Path("pipe.mvr"), TransferModePipe));
    MvXProgram viewer;
    ASSERT_TRUE(viewer.Start(m_X, {kMvview, Path("pipe.mvr")}, "mvview")) << viewer.Report().toStdString();
    const MvXWindow none = MvXWindow::Find(m_X, viewer.Pid(), QString(), 60000);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Error(), QStringLiteral("process %1 ended before it showed a window").arg(viewer.Pid()));
    ASSERT_TRUE(MvWaitUntil([&] { return !viewer.IsRunning(); }, 10000));
    EXPECT_EQ(viewer.ExitCode(), 1) << viewer.Report().toStdString();
    EXPECT_EQ(viewer.Output(), QStringLiteral("   "));
    EXPECT_TRUE(LogFile().contains("Error occurred during reading data from client application using pipe."));
}

TEST_F(ViewerXWindow, TwoArgumentsGiveAnEmptyWindow)
{
    MvXProgram viewer;
    MvXWindow window = StartWindow(viewer, {kMvview, kInvoice, kInvoice}, "mvview", kWindowSize);
    ASSERT_TRUE(window.IsValid());
    // A blank page: nothing dark inside its frame, where the invoice has its title.
    const QRect inside(80, 130, 600, 500);
    int dark = -1;
    const bool blank = MvWaitUntil(
        [&] {
            const QImage shot = window.Screenshot(QStringLiteral("empty"));
            if (shot.size() != kWindowSize || shot.pixel(inside.center()) != qRgb(255, 255, 255))
                return false;
            dark = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 100;
            return dark == 0;
        },
        30000, 200);
    EXPECT_TRUE(blank) << dark << " dark pixels";
    viewer.Stop();
}
