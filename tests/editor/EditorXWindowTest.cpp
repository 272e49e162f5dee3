// The real bin/mvedit on a real X server: the example invoice on its design
// page under the designer's toolbars, and Ctrl+Q ending it.
#include "../app/XWindowTestSupport.h"
#include "MvPixels.h"

#include <QFileInfo>
#include <QImage>

namespace {

const QString kMvedit = BuildPath(QStringLiteral("bin/mvedit"));
const QString kInvoice = BuildPath(QStringLiteral("examples/applications/invoice/reports/invoice.mvr"));
const QSize kWindowSize(1500, 1100);

using EditorXWindow = XWindowTest;

}  // namespace

TEST_F(EditorXWindow, OpensTheExampleInvoiceUnderItsToolbars)
{
    MvXProgram editor;
    MvXWindow window = StartWindow(editor, {kMvedit, kInvoice}, "mvedit", kWindowSize);
    ASSERT_TRUE(window.IsValid());

    const QRect bars(0, 20, kWindowSize.width(), 50);
    const QRect below(0, 80, kWindowSize.width(), kWindowSize.height() - 110);
    QImage shot;
    int icons = 0, dotted = 0, white = 0, dark = 0;
    const bool shown = MvWaitUntil(
        [&] {
            shot = window.Screenshot(QStringLiteral("invoice"));
            if (shot.size() != kWindowSize)
                return false;
            // The tool images' blue, the design page's white with its grey
            // dotted lines and the invoice's black texts and bar codes.
            icons = MvCountPixels(shot, bars,
                                  [](QRgb p) { return qBlue(p) > 140 && qRed(p) < 90 && qGreen(p) < 130; });
            dotted = MvCountPixels(shot, below, [](QRgb p) { return p == qRgb(192, 192, 192); });
            white = MvCountPixels(shot, below, [](QRgb p) { return p == qRgb(255, 255, 255); });
            dark = MvCountPixels(shot, below, [](QRgb p) { return qGray(p) < 60; });
            return icons > 100 && dotted > 1000 && white > below.width() * below.height() / 3 && dark > 5000;
        },
        30000, 300);
    EXPECT_TRUE(shown) << "icons " << icons << ", dotted " << dotted << ", white " << white << ", dark " << dark;

    // Nothing changed: Ctrl+Q closes without a question and keeps the
    // script editor's place in the installation folder.
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+q"))) << window.Error().toStdString();
    ASSERT_TRUE(MvWaitUntil([&] { return !editor.IsRunning(); }, 20000)) << editor.Report().toStdString();
    EXPECT_EQ(editor.ExitCode(), 0) << editor.Report().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("mvedit.mvi")));
    // It was read as a report to edit: nothing ran, nothing was logged.
    EXPECT_TRUE(LogFile().isEmpty());
}
