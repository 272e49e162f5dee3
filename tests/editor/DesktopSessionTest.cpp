// The designer, the viewer and the dialogs together on a real X server, as a
// person uses them: a new report designed in bin/mvedit with real mouse and
// keys, a parameter added and bound, zoom, undo and redo, Save As through the
// file dialog, "Execute report" starting bin/mvview on it, and mvview
// printing it to PDF. Each step is checked where a person would look: the
// windows' pixels (their screenshots stay in the build tree), the saved file
// read back by the object model and the PDF read back with poppler's tools.
#include "../app/XWindowTestSupport.h"
#include "EditorWindowSupport.h"
#include "MvPixels.h"
#include "MvProcessGone.h"

#include "MvPageNumber.h"
#include "MvRaportParameter.h"
#include "MvShapes.h"

#include <QFileInfo>
#include <QImage>

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>

namespace {

const QString kMvedit = BuildPath(QStringLiteral("bin/mvedit"));
const QString kValue = QStringLiteral("Ada Lovelace");
// The two windows side by side on the screen.
const QSize kScreen(2400, 1300);
const QSize kWindow(1200, 1280);
const QPoint kViewerAt(1200, 0);
// Generous: the sanitizer tree under a full parallel suite is slow.
constexpr int kLong = 60000;

bool IsGrey(QRgb p) { return p == qRgb(192, 192, 192); }
bool IsDark(QRgb p) { return qGray(p) < 110; }

// The design page as the canvas paints it: its black frame, and the grey
// dotted lines across it at the top margin, under the header, over the
// footer and at the bottom margin, found in the window's pixels.
struct DesignPage
{
    QRect frame;
    std::vector<int> lines;

    static DesignPage In(const QImage& shot)
    {
        DesignPage page;
        const int row = shot.height() / 2;
        int left = -1, right = -1;
        for (int x = 0; x + 1 < shot.width(); ++x) {
            if (shot.pixel(x, row) == qRgb(0, 0, 0) && shot.pixel(x + 1, row) == qRgb(255, 255, 255)) {
                left = x;
                break;
            }
        }
        for (int x = shot.width() - 1; x > left + 1 && left >= 0; --x) {
            if (shot.pixel(x, row) == qRgb(0, 0, 0) && shot.pixel(x - 1, row) == qRgb(255, 255, 255)) {
                right = x;
                break;
            }
        }
        if (left < 0)
            return page;
        // A zoomed page can reach past the window's right edge.
        if (right < 0)
            right = shot.width() - 1;
        int top = -1;
        for (int y = row; y > 0; --y) {
            if (shot.pixel(left + 4, y) == qRgb(0, 0, 0)) {
                top = y;
                break;
            }
        }
        if (top < 0)
            return page;
        page.frame = QRect(QPoint(left, top), QPoint(right, shot.height() - 1));
        // Between the page's left edge and its left margin line.
        for (int y = top + 1; y < shot.height(); ++y) {
            bool grey = false;
            for (int x = left + 2; x < left + 10; ++x)
                grey = grey || IsGrey(shot.pixel(x, y));
            if (grey && (page.lines.empty() || page.lines.back() < y - 1))
                page.lines.push_back(y);
        }
        return page;
    }

    bool IsWhole() const { return lines.size() == 4 && frame.width() > 300; }
    // Screen pixels per millimetre: the page is A4, 210 mm wide.
    double Scale() const { return frame.width() / 210.0; }
    // A point of a band (0 header, 1 body, 2 footer) in millimetres from the
    // band's top and the page's left margin (25 mm).
    QPoint At(int band, double xMm, double yMm) const
    {
        const int top = band == 0 ? lines[0] : band == 1 ? lines[1] : lines[2];
        return QPoint(frame.left() + int((25 + xMm) * Scale()), top + int(yMm * Scale()));
    }
    QRect Area(int band, double x1, double y1, double x2, double y2) const
    {
        return QRect(At(band, x1, y1), At(band, x2, y2));
    }
};


class DesktopSession : public XWindowTest
{
protected:
    QSize ScreenSize() const override { return kScreen; }

    void SetUp() override
    {
        XWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The installation is this test's folder, with the build tree's
        // programs in its bin/: "Execute report" starts <installdir>bin/mvview.
        ASSERT_TRUE(QFile::link(BuildPath(QStringLiteral("bin")), Path(QStringLiteral("bin"))));
    }

    // Presses keys on no window in particular: for a popup menu, which has
    // the keyboard to itself while it is open.
    bool Keys(const QString& keys)
    {
        return m_X.Run(QStringLiteral("xdotool"),
                       QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")}
                           + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }

    // A dialog of the program with its title, placed where a window manager
    // would put it and given the keyboard.
    MvXWindow Dialog(qint64 pid, const QString& title, QPoint at = QPoint(100, 120))
    {
        MvXWindow dialog = MvXWindow::Find(m_X, pid, title, kLong);
        if (!dialog.IsValid())
            return dialog;
        EXPECT_TRUE(dialog.Move(at) && dialog.Focus()) << dialog.Error().toStdString();
        return dialog;
    }

    // Presses a dialog's OK (Alt+O) and waits until it has gone.
    static bool Accept(MvXWindow& dialog)
    {
        return dialog.Key(QStringLiteral("alt+o")) && MvWaitUntil([&] { return !dialog.IsShown(); }, kLong);
    }

    // Opens a popup menu with a right click on the window and chooses its
    // first entry with the keyboard.
    bool FirstOfPopup(MvXWindow& window, QPoint at)
    {
        const QList<quint64> before = MvXWindow::Visible(m_X, window.Pid());
        if (!window.Click(at, 3))
            return false;
        const MvXWindow popup = MvXWindow::FindNew(m_X, before, window.Pid(), QString(), kLong);
        return popup.IsValid() && Keys(QStringLiteral("Down Return"))
               && MvWaitUntil([&] { return !popup.IsShown(); }, kLong);
    }

    // The selected row of a list in a dialog's pixels: the run of bluish
    // rows near its right edge, where no texts are.
    static QRect SelectedRow(const QImage& shot)
    {
        const int x = shot.width() - 50;
        int top = -1;
        for (int y = 0; y < shot.height(); ++y) {
            const QRgb p = shot.pixel(x, y);
            const bool bluish = qBlue(p) > qRed(p) + 12;
            if (bluish && top < 0)
                top = y;
            if (!bluish && top >= 0) {
                if (y - top >= 10)
                    return QRect(0, top, shot.width(), y - top);
                top = -1;
            }
        }
        return QRect();
    }

    // The window's pixels, once they satisfy the condition (the last ones
    // taken when time runs out).
    QImage ShotWhen(MvXWindow& window, const QString& step, const std::function<bool(const QImage&)>& condition)
    {
        QImage shot;
        MvWaitUntil(
            [&] {
                shot = window.Screenshot(step);
                return !shot.isNull() && condition(shot);
            },
            kLong, 200);
        return shot;
    }
};

}  // namespace

TEST_F(DesktopSession, DesignedSavedExecutedAndPrinted)
{
    const QString report = Path(QStringLiteral("session.mvr"));
    const QString pdf = Path(QStringLiteral("session.pdf"));
    QProcessEnvironment extra;
    // The viewer that "Execute report" starts inherits it.
    extra.insert(QStringLiteral("PAGINOR_PRINT_TO_PDF"), pdf);

    // 1. A new report: the empty design page with its band lines.
    MvXProgram editor;
    MvXWindow window = StartWindow(editor, {kMvedit}, QStringLiteral("mvedit"), kWindow, extra);
    ASSERT_TRUE(window.IsValid());
    ASSERT_TRUE(window.Focus()) << window.Error().toStdString();
    DesignPage page;
    ShotWhen(window, QStringLiteral("01-new"), [&](const QImage& shot) {
        page = DesignPage::In(shot);
        return page.IsWhole() && MvCountPixels(shot, page.Area(1, 0, 0, 160, 200), IsDark) == 0;
    });
    ASSERT_TRUE(page.IsWhole()) << "frame " << page.frame.width() << "x" << page.frame.height() << ", "
                                << page.lines.size() << " band lines";
    // Header 12 mm, top margin 25 mm.
    EXPECT_NEAR((page.lines[1] - page.lines[0]) / page.Scale(), 12.0, 0.6);
    EXPECT_NEAR((page.lines[0] - page.frame.top()) / page.Scale(), 25.0, 0.6);

    // 2. A text dragged in the body with the text tool and typed into with
    // the text-editing tool.
    const QRect textArea = page.Area(1, 10, 10, 110, 20);
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+t")));
    ASSERT_TRUE(window.Drag(textArea.topLeft(), textArea.bottomRight()));
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+e")));
    ASSERT_TRUE(window.Click(textArea.topLeft() + QPoint(8, 8)));
    ASSERT_TRUE(window.Type(QStringLiteral("Customer")));
    QImage shot = ShotWhen(window, QStringLiteral("02-text"),
                           [&](const QImage& s) { return MvCountPixels(s, textArea, IsDark) > 60; });
    EXPECT_GT(MvCountPixels(shot, textArea, IsDark), 60);

    // 3. A rectangle in the header, a page number in the footer.
    const QRect rectangle = page.Area(0, 10, 2, 60, 9);
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+r")));
    ASSERT_TRUE(window.Drag(rectangle.topLeft(), rectangle.bottomRight()));
    const QRect numberArea = page.Area(2, 10, 2, 60, 9);
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+m")));
    ASSERT_TRUE(window.Drag(numberArea.topLeft(), numberArea.bottomRight()));
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+e")));
    ASSERT_TRUE(window.Click(numberArea.topLeft() + QPoint(8, 8)));
    ASSERT_TRUE(window.Type(QStringLiteral("Page %i")));
    shot = ShotWhen(window, QStringLiteral("03-rectangle-and-page-number"), [&](const QImage& s) {
        return MvCountPixels(s, rectangle.adjusted(-2, -2, 2, 2), IsDark) > rectangle.width()
               && MvCountPixels(s, numberArea, IsDark) > 40;
    });
    EXPECT_GT(MvCountPixels(shot, rectangle.adjusted(-2, -2, 2, 2), IsDark), rectangle.width());
    EXPECT_GT(MvCountPixels(shot, numberArea, IsDark), 40);
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+j")));

    // 4. The report attributes (Shift+F9): the data from the report's data
    // file, and a parameter added on the parameters page.
    ASSERT_TRUE(window.Key(QStringLiteral("shift+F9")));
    MvXWindow attributes = Dialog(editor.Pid(), QStringLiteral("^Atrybuty raportu$"));
    ASSERT_TRUE(attributes.IsValid()) << attributes.Error().toStdString();
    // The tab bar has the keyboard: four tabs on, the executable page,
    // where the fifth field is the "File" radio button.
    ASSERT_TRUE(attributes.Key(QStringLiteral("ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab")));
    ASSERT_TRUE(attributes.Key(QStringLiteral("Tab Tab Tab Tab Tab space")));
    attributes.Screenshot(QStringLiteral("04-executable-page"));
    // The parameters page: its list's popup adds one.
    ASSERT_TRUE(attributes.Key(QStringLiteral("ctrl+Tab")));
    const QRect listed = attributes.Geometry();
    ASSERT_TRUE(FirstOfPopup(attributes, QPoint(listed.width() / 2, listed.height() / 2)));
    MvXWindow parameter = Dialog(editor.Pid(), QStringLiteral("^Parameter$"), QPoint(200, 200));
    ASSERT_TRUE(parameter.IsValid()) << parameter.Error().toStdString();
    // Name, then past the id to the type, picked by its first letter.
    ASSERT_TRUE(parameter.Type(QStringLiteral("CustomerName")));
    ASSERT_TRUE(parameter.Key(QStringLiteral("Tab Tab s")));
    parameter.Screenshot(QStringLiteral("05-parameter"));
    ASSERT_TRUE(Accept(parameter));
    ASSERT_TRUE(attributes.Focus());
    attributes.Screenshot(QStringLiteral("06-parameters-page"));
    ASSERT_TRUE(Accept(attributes));

    // 5. The parameter bound to the text in the object attributes' reference
    // tree: the popup's "Edit attr" on the text.
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(FirstOfPopup(window, textArea.topLeft() + QPoint(20, 8)));
    MvXWindow object = Dialog(editor.Pid(), QStringLiteral("^Object attributes$"));
    ASSERT_TRUE(object.IsValid()) << object.Error().toStdString();
    // The references page, its tree given the keyboard and opened whole:
    // the last row is the value of the edited atom's text, one row up its
    // text, the member to bind.
    ASSERT_TRUE(object.Key(QStringLiteral("ctrl+Tab Tab Home asterisk End")));
    QRect last;
    ShotWhen(object, QStringLiteral("07-reference-tree-end"), [&](const QImage& s) {
        last = SelectedRow(s);
        return !last.isEmpty() && last.bottom() > s.height() - 120;
    });
    ASSERT_FALSE(last.isEmpty()) << "no selected row at the reference tree's end";
    ASSERT_TRUE(object.Key(QStringLiteral("Up")));
    QRect row;
    ShotWhen(object, QStringLiteral("07-reference-tree"), [&](const QImage& s) {
        row = SelectedRow(s);
        return !row.isEmpty() && row.bottom() < last.top() + 3;
    });
    ASSERT_FALSE(row.isEmpty() || row.bottom() >= last.top() + 3) << "the text's row is not selected";
    ASSERT_TRUE(FirstOfPopup(object, QPoint(row.left() + 150, row.center().y())));
    MvXWindow select = Dialog(editor.Pid(), QStringLiteral("^References$"), QPoint(150, 250));
    ASSERT_TRUE(select.IsValid()) << select.Error().toStdString();
    // The list has the keyboard on its only row: the space selects it.
    ASSERT_TRUE(select.Key(QStringLiteral("space")));
    ASSERT_FALSE(SelectedRow(ShotWhen(select, QStringLiteral("08-parameter-chosen"), [](const QImage& s) {
                     return !SelectedRow(s).isEmpty();
                 })).isEmpty());
    ASSERT_TRUE(Accept(select));
    ASSERT_TRUE(object.Focus());
    object.Screenshot(QStringLiteral("09-reference-bound"));
    ASSERT_TRUE(Accept(object));
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+j")));

    // 6. Zoom 200 % and back (View, Size): the header twice as high, then as before.
    ASSERT_TRUE(MvWaitUntil([&] { return DesignPage::In(window.Screenshot(QStringLiteral("10-designed"))).IsWhole(); },
                            kLong, 200));
    const int header = page.lines[1] - page.lines[0];
    ASSERT_TRUE(window.Key(QStringLiteral("alt+v s Down Down Return")));
    DesignPage zoomed;
    ShotWhen(window, QStringLiteral("11-zoom-200"), [&](const QImage& s) {
        zoomed = DesignPage::In(s);
        return zoomed.lines.size() >= 2 && std::abs(zoomed.lines[1] - zoomed.lines[0] - 2 * header) <= 2;
    });
    ASSERT_GE(zoomed.lines.size(), 2u);
    EXPECT_NEAR(zoomed.lines[1] - zoomed.lines[0], 2 * header, 2);
    ASSERT_TRUE(window.Key(QStringLiteral("alt+v s Down Return")));
    DesignPage back;
    const QImage designed = ShotWhen(window, QStringLiteral("12-zoom-100"), [&](const QImage& s) {
        back = DesignPage::In(s);
        return back.lines == page.lines && back.frame.width() == page.frame.width();
    });
    ASSERT_EQ(back.lines, page.lines);
    ASSERT_EQ(back.frame.width(), page.frame.width());

    // 7. Undo takes the last change, the page number's words, back; redo
    // does it again: the page as designed.
    const auto pageOf = [&](const QImage& s) { return s.copy(back.frame); };
    const QRect numberNow = numberArea.translated(back.frame.topLeft() - page.frame.topLeft());
    const int numberInk = MvCountPixels(designed, numberNow, IsDark);
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+z")));
    const QImage undone = ShotWhen(window, QStringLiteral("13-undone"), [&](const QImage& s) {
        return MvCountPixels(s, numberNow, IsDark) < numberInk / 2;
    });
    EXPECT_LT(MvCountPixels(undone, numberNow, IsDark), numberInk / 2);
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+shift+z")));
    const QImage redone = ShotWhen(window, QStringLiteral("14-redone"),
                                   [&](const QImage& s) { return pageOf(s) == pageOf(designed); });
    EXPECT_EQ(pageOf(redone), pageOf(designed));

    // 8. Save As: the name typed into the file dialog's name field.
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+a")));
    MvXWindow files = MvXWindow::FindNew(m_X, {window.Id()}, editor.Pid(), QStringLiteral("^Save As$"), kLong);
    ASSERT_TRUE(files.IsValid()) << files.Error().toStdString();
    ASSERT_TRUE(files.Move(QPoint(100, 120)) && files.Focus()) << files.Error().toStdString();
    ASSERT_TRUE(files.Type(Path(QStringLiteral("session"))));
    files.Screenshot(QStringLiteral("15-save-as"));
    // The name completer's list can take the first Return for itself.
    for (int i = 0; i < 5 && files.IsShown(); ++i) {
        ASSERT_TRUE(files.Key(QStringLiteral("Return")) || !files.IsShown());
        MvWaitUntil([&] { return !files.IsShown(); }, 5000);
    }
    ASSERT_TRUE(MvWaitUntil([&] { return QFileInfo::exists(report); }, kLong));
    StoredReport stored(report);
    ASSERT_TRUE(stored.read);
    EXPECT_EQ(stored.report.ExeAttr.FromFile.value, int(TransferModeFile));
    ASSERT_EQ(stored.report.ExeAttr.Parameters().size(), 1u);
    const MvRaportParameter& customer = stored.report.ExeAttr.Parameters().front();
    EXPECT_EQ(customer.Name, QStringLiteral("CustomerName"));
    EXPECT_EQ(customer.Type, QStringLiteral("string"));
    ASSERT_EQ(stored.Objects().size(), 3u);
    const MvText* text = nullptr;
    const MvFillRect* box = nullptr;
    const MvPageNumber* number = nullptr;
    for (const auto& o : stored.Objects()) {
        if (const auto* n = dynamic_cast<const MvPageNumber*>(o.get()))
            number = n;
        else if (const auto* t = dynamic_cast<const MvText*>(o.get()))
            text = t;
        else if (const auto* r = dynamic_cast<const MvFillRect*>(o.get()))
            box = r;
    }
    ASSERT_TRUE(text && box && number);
    EXPECT_EQ(text->Localization.value, int(BandBody));
    EXPECT_EQ(text->GetText(), QStringLiteral("Customer"));
    ASSERT_FALSE(text->Atoms.empty());
    EXPECT_EQ(text->Atoms.front().Text.GetRef(), customer.Id);
    EXPECT_EQ(box->Localization.value, int(BandHeader));
    EXPECT_EQ(number->Localization.value, int(BandFooter));
    EXPECT_EQ(number->GetText(), QStringLiteral("Page %i"));
    // Where they were dragged, in 0.01 mm of their bands, to a screen pixel.
    const double pixel = 2 * 100 / page.Scale();
    EXPECT_NEAR(text->Pos.l.value, 1000, pixel);
    EXPECT_NEAR(text->Pos.t.value, 1000, pixel);
    EXPECT_NEAR(box->Pos.r.value, 6000, pixel);
    EXPECT_NEAR(box->Pos.b.value, 900, pixel);

    // 9. "Execute report": the viewer runs it with the customer from the
    // data file beside it.
    ASSERT_TRUE(WriteFile(Path(QStringLiteral("session.xml")),
                          ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><CustomerName><string>" + kValue
                           + "</string></CustomerName></MvData></o>")
                              .toUtf8()));
    const QImage saved = window.Screenshot(QStringLiteral("15-saved"));
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+F5")));
    MvXWindow viewer = MvXWindow::FindNew(m_X, MvXWindow::Visible(m_X), 0, QStringLiteral("^Paginor$"), kLong);
    ASSERT_TRUE(viewer.IsValid()) << viewer.Error().toStdString() << "\n" << LogFile().toStdString();
    const qint64 viewerPid = viewer.Pid();
    ASSERT_NE(viewerPid, editor.Pid());
    ASSERT_TRUE(viewer.Move(kViewerAt) && viewer.Resize(kWindow)) << viewer.Error().toStdString();
    // The editor shows the report as it was saved, once it has painted
    // where the viewer first showed.
    const QImage editorAfter =
        ShotWhen(window, QStringLiteral("16-executed-editor"), [&](const QImage& s) { return s == saved; });
    EXPECT_EQ(editorAfter, saved);
    // The viewer's page, at the editor's scale: the customer from the data
    // file where the text is, the rectangle, the page number.
    // The texts are in the start-up font, the first family's regular style
    // at its first size: small and thin, a few dozen dark pixels each.
    const int kInkedText = 40;
    const int kInkedNumber = 20;
    DesignPage run;
    QImage ran = ShotWhen(viewer, QStringLiteral("16-executed-viewer"), [&](const QImage& s) {
        run = DesignPage::In(s);
        if (std::abs(run.frame.width() - page.frame.width()) > 2)
            return false;
        const QPoint shift = run.frame.topLeft() - page.frame.topLeft();
        return MvCountPixels(s, textArea.translated(shift), IsDark) > kInkedText
               && MvCountPixels(s, rectangle.translated(shift).adjusted(-2, -2, 2, 2), IsDark) > rectangle.width()
               && MvCountPixels(s, numberArea.translated(shift), IsDark) > kInkedNumber;
    });
    m_X.Screenshot(QStringLiteral("16-executed-screen"));
    ASSERT_NEAR(run.frame.width(), page.frame.width(), 2);
    const QPoint shift = run.frame.topLeft() - page.frame.topLeft();
    EXPECT_GT(MvCountPixels(ran, textArea.translated(shift), IsDark), kInkedText);
    EXPECT_GT(MvCountPixels(ran, rectangle.translated(shift).adjusted(-2, -2, 2, 2), IsDark), rectangle.width());
    EXPECT_GT(MvCountPixels(ran, numberArea.translated(shift), IsDark), kInkedNumber);
    // A page as printed: no band lines.
    EXPECT_TRUE(run.lines.empty()) << run.lines.size();

    // 10. The viewer prints it: its print dialog, into the PDF file the
    // environment names.
    ASSERT_TRUE(viewer.Focus());
    ASSERT_TRUE(viewer.Key(QStringLiteral("ctrl+p")));
    MvXWindow print = MvXWindow::FindNew(m_X, {viewer.Id()}, viewerPid, QStringLiteral("^Print$"), kLong);
    ASSERT_TRUE(print.IsValid()) << print.Error().toStdString();
    ASSERT_TRUE(print.Move(QPoint(1300, 120)) && print.Focus()) << print.Error().toStdString();
    print.Screenshot(QStringLiteral("17-print-dialog"));
    for (int i = 0; i < 5 && print.IsShown(); ++i) {
        ASSERT_TRUE(print.Key(QStringLiteral("Return")) || !print.IsShown());
        MvWaitUntil([&] { return !print.IsShown(); }, 5000);
    }
    ASSERT_TRUE(MvWaitUntil([&] { return MvPdfPages(pdf) == 1; }, kLong)) << LogFile().toStdString();
    // A4 upright, margins 25 mm, header and footer 12 mm: the customer in
    // the body, the page number in the footer, where they were dragged.
    constexpr double kMmPerPoint = 25.4 / 72.0;
    QString printed;
    std::map<QString, QRectF> boxes;
    for (const MvPdfWord& w : MvPdfWordBoxes(pdf)) {
        printed += w.text + QLatin1Char(' ');
        boxes[w.text] = QRectF(w.box.topLeft() * kMmPerPoint, w.box.bottomRight() * kMmPerPoint);
    }
    EXPECT_EQ(printed, QStringLiteral("Ada Lovelace Page 1 "));
    EXPECT_NEAR(boxes[QStringLiteral("Ada")].left(), 25 + 10, 1.5);
    EXPECT_NEAR(boxes[QStringLiteral("Ada")].top(), 25 + 12 + 10, 2.0);
    EXPECT_NEAR(boxes[QStringLiteral("Page")].left(), 25 + 10, 1.5);
    EXPECT_NEAR(boxes[QStringLiteral("Page")].top(), 297 - 25 - 12 + 2, 2.0);

    window.Screenshot(QStringLiteral("18-printed-editor"));
    viewer.Screenshot(QStringLiteral("18-printed-viewer"));

    // Both end as a person ends them; nothing is left to ask about.
    ASSERT_TRUE(viewer.Key(QStringLiteral("ctrl+q")));
    ASSERT_TRUE(window.Key(QStringLiteral("ctrl+q")));
    ASSERT_TRUE(MvWaitUntil([&] { return !editor.IsRunning(); }, kLong)) << editor.Report().toStdString();
    EXPECT_EQ(editor.ExitCode(), 0);
    // The editor collects its test runs; one still there is ended by its pid.
    const bool viewerEnded = MvWaitUntil([&] { return MvProcessGone(viewerPid); }, kLong);
    if (!viewerEnded)
        kill(pid_t(viewerPid), SIGKILL);
    EXPECT_TRUE(viewerEnded);
}
