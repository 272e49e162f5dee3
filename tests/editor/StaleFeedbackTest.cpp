// What the designer's canvas shows after the selection or the tool changed
// under a drag: no outline of a selection that is gone, no preview of a tool
// that is no longer on. Worked with real drags on the canvas and the keys of
// the window's commands.
#include "DesignerCanvasSupport.h"
#include "EditorWindowSupport.h"

#include "MvPixels.h"
#include "MvShapes.h"
#include "MvText.h"

#include <functional>
#include <string>

namespace {

// The colour of a feedback outline over the white page: its grey put over
// white by exclusive or.
constexpr QRgb kOutlineOnWhite = qRgb(255 ^ 192, 255 ^ 192, 255 ^ 192);

class StaleFeedback : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        OpenEditor();
        a = Add(QRect(QPoint(2000, 2000), QPoint(4000, 3000)));
        b = Add(QRect(QPoint(5000, 2000), QPoint(7000, 3000)));
    }

    MvFillRect* Add(const QRect& model)
    {
        auto rect = std::make_unique<MvFillRect>();
        rect->Localization.value = BandBody;
        rect->Pos.SetCoords(model.left(), model.top(), model.right(), model.bottom());
        MvFillRect* raw = rect.get();
        View().Objects()->AddToBand(std::move(rect));
        Settle();
        return raw;
    }

    // Both rectangles selected by a rubber band of the multi-selection tool.
    void SelectBoth()
    {
        if (!Window().m_pBtnSelectObjects->isChecked())
            ClickButton(Window().m_pBtnSelectObjects);
        DragModel(BandBody, QPoint(1000, 1000), QPoint(8000, 4000));
        ASSERT_EQ(View().Selection().MultiSelection().size(), 2u);
    }

    // The left button pressed at a viewport point and the mouse moved away
    // from it in steps, still held.
    void PressAndDrag(const QPoint& from, const QPoint& by)
    {
        QWidget* viewport = View().viewport();
        QTest::mouseMove(viewport, from);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport, from + by * step / 4);
    }
    void ReleaseAt(const QPoint& at)
    {
        QTest::mouseRelease(View().viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Settle();
    }

    // Outline pixels the canvas shows now.
    int OutlinePixels()
    {
        Settle();
        const QImage shot = View().viewport()->grab().toImage();
        return MvCountPixels(shot, shot.rect(), [](QRgb p) { return (p & 0xFFFFFF) == (kOutlineOnWhite & 0xFFFFFF); });
    }

    MvFillRect* a = nullptr;
    MvFillRect* b = nullptr;
};

struct Interruption
{
    const char* name;
    // Leaves a multi-selection to drag, in the multi-selection tool.
    std::function<void()> select;
    // Empties or replaces that selection while the drag goes on.
    std::function<void()> interrupt;
};

}  // namespace

TEST_F(StaleFeedback, OutlinesOfADraggedMultiSelectionGoWithTheSelection)
{
    auto selectBoth = [this] { SelectBoth(); };
    const Interruption rows[] = {
        {"Delete", selectBoth, [this] { Press(Qt::Key_Delete, Qt::NoModifier); }},
        {"Undo of the paste that made the selection",
         [this] {
             SelectBoth();
             Press(Qt::Key_Insert);
             Press(Qt::Key_Insert, Qt::ShiftModifier);
         },
         [this] { Press(Qt::Key_Z); }},
        {"Redo of a deletion of the selection",
         [this] {
             SelectBoth();
             Press(Qt::Key_Delete, Qt::NoModifier);
             Press(Qt::Key_Z);
             SelectBoth();
         },
         [this] { Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Paste",
         [this] {
             SelectBoth();
             Press(Qt::Key_Insert);
         },
         [this] { Press(Qt::Key_Insert, Qt::ShiftModifier); }},
        {"Another tool", selectBoth, [this] { Press(Qt::Key_R); }},
    };
    for (const Interruption& row : rows) {
        SCOPED_TRACE(row.name);
        View().ClearObjects();
        a = Add(QRect(QPoint(2000, 2000), QPoint(4000, 3000)));
        b = Add(QRect(QPoint(5000, 2000), QPoint(7000, 3000)));
        // One that stays out of the selection, and so on the page.
        Add(QRect(QPoint(2000, 6000), QPoint(4000, 7000)));
        row.select();
        ASSERT_EQ(OutlinePixels(), 0);

        // Grabbed inside the first selected object, dragged 60 pixels right.
        MvSelectionList& selection = View().Selection().MultiSelection();
        const MvRapObject& grabbed = **selection.front().object;
        const QRect r = grabbed.Pos.ToQRect();
        const QPoint from = ViewportPoint(BandBody, QPoint(r.left() + 300, r.top() + 300));
        PressAndDrag(from, QPoint(60, 0));
        ASSERT_GT(OutlinePixels(), 40);
        const bool shots = std::string(row.name) == "Delete";
        if (shots)
            View().viewport()->grab().save(ScreenshotPath(QStringLiteral("drag-before-delete.png")));

        row.interrupt();
        EXPECT_FALSE(HasXorFeedback(View().viewport()));
        EXPECT_EQ(OutlinePixels(), 0);
        if (shots) {
            EXPECT_TRUE(
                View().viewport()->grab().save(ScreenshotPath(QStringLiteral("drag-interrupted-by-delete.png"))));
        }
        ReleaseAt(from + QPoint(60, 0));
        EXPECT_FALSE(HasXorFeedback(View().viewport()));
        EXPECT_EQ(OutlinePixels(), 0);
    }
}

TEST_F(StaleFeedback, OutlinesOfAResizedMultiSelectionGoWhenItIsDeleted)
{
    SelectBoth();
    // Hovered first: the handle under the mouse decides the drag.
    const QPoint grab = View().CanvasToViewport(HandlePoint(View(), 8));
    PressAndDrag(grab, QPoint(40, 0));
    ASSERT_GT(OutlinePixels(), 40);
    Press(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_TRUE(View().Objects()->IsEmpty());
    EXPECT_EQ(OutlinePixels(), 0);
    ReleaseAt(grab + QPoint(40, 0));
    EXPECT_FALSE(HasXorFeedback(View().viewport()));
    EXPECT_TRUE(View().Objects()->IsEmpty());
}

TEST_F(StaleFeedback, ALineOrEllipsePreviewGoesWithItsTool)
{
    const struct
    {
        const char* name;
        QToolButton* tool;
    } rows[] = {{"line", Window().m_pBtnLine}, {"ellipse", Window().m_pBtnCircle}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClickButton(row.tool);
        const QPoint from = ViewportPoint(BandBody, QPoint(1000, 5000));
        PressAndDrag(from, QPoint(120, 80));
        ASSERT_TRUE(HasXorFeedback(View().viewport()));
        // The rectangle tool by its key, the button still held.
        Press(Qt::Key_R);
        EXPECT_FALSE(HasXorFeedback(View().viewport()));
        EXPECT_EQ(OutlinePixels(), 0);
        ReleaseAt(from + QPoint(120, 80));
        EXPECT_FALSE(HasXorFeedback(View().viewport()));
        // The tool of the preview, taken again, starts from a clean canvas.
        ClickButton(row.tool);
        EXPECT_EQ(OutlinePixels(), 0);
        Press(Qt::Key_Z);
    }
}

TEST_F(StaleFeedback, ChangesOfAClickedObjectShowBesideAPastedSelection)
{
    MainPaginorWindow& w = Window();
    auto text = std::make_unique<MvText>();
    text->Localization.value = BandBody;
    text->Pos.SetCoords(2000, 8000, 8000, 9000);
    MvText* words = text.get();
    View().Objects()->AddToBand(std::move(text));
    Settle();

    // A pasted multi-selection, then a click on another object: both stay.
    ClickButton(w.m_pBtnSelectObject);
    ClickModel(BandBody, QPoint(2300, 2300));
    Press(Qt::Key_Insert);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    ClickModel(BandBody, QPoint(5300, 2300));
    ASSERT_TRUE(View().Selection().HasMultiSelection());
    ASSERT_EQ(Current(View()), b);

    PaintSpy spy(View().viewport());
    auto expectRepainted = [&](const MvRapObject& object) {
        QRect shown;
        View().CanvasRectToViewport(CanvasRect(View(), object), shown);
        const QRegion painted = spy.Take();
        EXPECT_TRUE((QRegion(shown) - painted).isEmpty());
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
    } rows[] = {
        {"line colour",
         [&] {
             MvModalAnswer answer(ChooseColor(QColor(200, 30, 40)));
             ClickButton(w.m_pBtnBorderColor);
             EXPECT_TRUE(answer.Answered());
         }},
        {"fill colour",
         [&] {
             MvModalAnswer answer(ChooseColor(QColor(30, 200, 40)));
             ClickButton(w.m_pBtnBgdColor);
             EXPECT_TRUE(answer.Answered());
         }},
        {"line transparency", [&] { ClickButton(w.m_pBtnBorderTransparent); }},
        {"fill transparency", [&] { ClickButton(w.m_pBtnBgdTransparent); }},
        {"line width", [&] { ChooseItem(w.m_oLineSize, 3); }},
        {"line style", [&] { ChooseItem(w.m_oLineStyle, 2); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        spy.Take();
        row.change();
        expectRepainted(*b);
    }
    EXPECT_EQ(b->Color.Color.ToQColor(), QColor(200, 30, 40));
    EXPECT_EQ(b->PenStyle.value, 3);

    // The text's background, with the pasted selection still kept.
    ClickModel(BandBody, QPoint(2300, 8300));
    ASSERT_EQ(Current(View()), words);
    ASSERT_TRUE(View().Selection().HasMultiSelection());
    spy.Take();
    g_FontBgdColor = MvColor(QColor(250, 250, 0), false);
    w.FontBgdColorTr();
    expectRepainted(*words);
}
