// The creation tools driven by real drags on a designer's canvas.

#include "DesignerTestSupport.h"

#include "MvComplex.h"
#include "MvImage.h"
#include "MvModalAnswer.h"
#include "MvPageNumber.h"
#include "MvRapBarcode.h"
#include "MvScreenshots.h"
#include "MvShapes.h"
#include "MvText.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QInputDialog>

#include <typeinfo>

namespace {

// Every test gets its own canvas from SetUp, while the toolbar style lives in globals that outlast
// it. A test may therefore set those globals freely, as long as TearDown puts back each one it
// touches.
class CreationToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The build's registry: its installation directory holds bin/picture.png.
        qputenv("PAGINOR_REGISTRY", PAGINOR_BUILD_DIR "/etc/paginor/registry.reg");
        // The variable is set before the canvas exists, so whatever is looked up while it is being
        // built already sees the build's registry.
        view = MakeDesignerCanvas();
    }
    void TearDown() override
    {
        // The canvas goes first, while the registry variable and the style it was used with are
        // still in place. The resets below keep one test's style out of the next.
        view.reset();
        qunsetenv("PAGINOR_REGISTRY");
        g_TextAlign = 0;
        g_LineColor = lineColor;
        g_BgdColor = bgdColor;
        g_LineSize = 1;
        g_LineStyle = 1;
    }

    // A new vector of plain pointers in list order. It is a snapshot, so call it again after a
    // drag, undo or redo instead of keeping an old result.
    std::vector<MvRapObject*> Objects() const { return Pointers(view->Objects()->Objects()); }
    // The end of the list, or null when it is empty. That is the newest object only if it joined
    // the last group: a line drawn in the header after a body circle lands before the circle.
    MvRapObject* Last() const { return Objects().empty() ? nullptr : Objects().back(); }

    // Takes ranges of model units because a pixel covers about 25 of them and an exact coordinate
    // may fall between two pixels. Any pixel inside a snap window gives the same snapped value, so
    // the expected rectangles don't depend on which one is found.
    QPoint Body(int xLow, int xHigh, int yLow, int yHigh, bool last = false)
    {
        return CanvasPoint(*view, BandBody, xLow, xHigh, yLow, yHigh, last);
    }
    // Points of the body inside the snap windows of a grid of 50: with about
    // 25 units a pixel no pixel lands on 120 or 130 exactly, but the first
    // pixel of 75..124 snaps to 100 as 120 does, and so on.
    QPoint TopLeft() { return Body(75, 124, 125, 174); }
    // Snaps to (150, 150), below and right of TopLeft (or level with it).
    QPoint SmallBottomRight() { return Body(125, 174, 125, 174, true); }
    // Snaps to (200, 200).
    QPoint BigBottomRight() { return Body(175, 224, 175, 224); }

    GlobalsGuard globals;
    // Both colours are copied when the fixture is constructed, before a test body can change the
    // globals, so TearDown has the original values to restore.
    const MvColor lineColor = g_LineColor;
    const MvColor bgdColor = g_BgdColor;
    std::unique_ptr<MvPaginorView> view;
};

}  // namespace

TEST_F(CreationToolsTest, DragsSnapToTheGridAndSmallOnesAreRefused)
{
    view->SetToolMode(ToolRectangle);
    // (120, 130)-(160, 170) snaps to (100, 150)-(150, 150): no height.
    Drag(*view, TopLeft(), SmallBottomRight());
    // The refused drag must leave no trace at all: an undo step without an object would make the
    // next Undo appear to do nothing.
    EXPECT_TRUE(view->Objects()->IsEmpty());
    EXPECT_FALSE(view->HasUndo());

    // A line may be flat: the same drag makes one, pointing right and down.
    view->SetToolMode(ToolLine);
    Drag(*view, TopLeft(), SmallBottomRight());
    ASSERT_EQ(Objects().size(), 1u);
    auto* line = ExactCast<MvLine>(Last());
    ASSERT_TRUE(line);
    EXPECT_EQ(PosOf(*line), ModelRect(100, 150, 150, 150));
    // Both ends snap to y 150, so the line has no vertical direction. It gets code 0, the same as
    // a drag from top left to bottom right.
    EXPECT_EQ(line->LinePos.value, 0);
    EXPECT_EQ(line->Localization.value, BandBody);

    // (120, 130)-(180, 210) gives (100, 150)-(200, 200), either way dragged.
    view->SetToolMode(ToolRectangle);
    Drag(*view, TopLeft(), BigBottomRight());
    Drag(*view, BigBottomRight(), TopLeft());
    ASSERT_EQ(Objects().size(), 3u);
    // Index 0 is the flat line, so these are the two rectangles. The second was dragged from (200,
    // 200) back to (100, 150), yet its corners are stored in the same order as the first one's.
    for (MvRapObject* o : {Objects()[1], Objects()[2]}) {
        EXPECT_TRUE(ExactCast<MvFillRect>(o));
        EXPECT_EQ(PosOf(*o), ModelRect(100, 150, 200, 200));
    }
    // Nothing is selected and the tool stays.
    EXPECT_FALSE(view->Selection().HasSingleSelection());
    EXPECT_FALSE(view->Selection().HasMultiSelection());
    EXPECT_EQ(view->ToolMode(), ToolRectangle);
}

TEST_F(CreationToolsTest, LineDirectionCodesFollowTheDrag)
{
    const QPoint tl = TopLeft();
    const QPoint br = BigBottomRight();
    // The other two corners mix the coordinates of tl and br, so they fall in the same snap
    // windows: tr snaps to (200, 150) and bl to (100, 200).
    const QPoint tr(br.x(), tl.y());
    const QPoint bl(tl.x(), br.y());
    struct Case
    {
        QPoint from;
        QPoint to;
        int code;
    };
    // All four drags give the same rectangle, so the code is the only record of the direction. For
    // example, tr to bl runs from (200, 150) to (100, 200), leftwards and down, which is code 1.
    const Case cases[] = {{tl, br, 0}, {tr, bl, 1}, {br, tl, 2}, {bl, tr, 3}};
    view->SetToolMode(ToolLine);
    for (const Case& c : cases) {
        Drag(*view, c.from, c.to);
        auto* line = ExactCast<MvLine>(Last());
        ASSERT_TRUE(line) << c.code;
        EXPECT_EQ(line->LinePos.value, c.code);
        EXPECT_EQ(PosOf(*line), ModelRect(100, 150, 200, 200)) << c.code;
    }
}

TEST_F(CreationToolsTest, EveryToolMakesItsObjectWithTheToolbarsStyle)
{
    // These values differ from the 0, 1 and 1 that TearDown restores, so a tool that ignored the
    // toolbar and used those would fail the checks below.
    g_TextAlign = 2;
    g_LineColor = MvColor(QColor(200, 10, 20), false);
    g_BgdColor = MvColor(QColor(10, 200, 30), false);
    g_LineSize = 3;
    g_LineStyle = 2;
    struct Case
    {
        int mode;
        // A type_info can't be copied, but the object typeid refers to lasts until the program
        // ends, so keeping a reference is enough.
        const std::type_info& type;
    };
    const Case cases[] = {
        {ToolCreateText, typeid(MvText)},     {ToolPageNumber, typeid(MvPageNumber)},
        {ToolRectangle, typeid(MvFillRect)},  {ToolCircle, typeid(MvFillCircle)},
        {ToolLine, typeid(MvLine)},           {ToolBarcode, typeid(MvRapBarcode)},
        {ToolPicture, typeid(MvImage)},
    };
    // The toolbar's line size counts pixels while objects store their thickness in model units, so
    // the expected value is 3 pixels put through the page geometry.
    const int thickness = view->PageGeometry().ToModelX(3);
    for (const Case& c : cases) {
        view->SetToolMode(c.mode);
        const size_t before = Objects().size();
        Drag(*view, TopLeft(), BigBottomRight());
        ASSERT_EQ(Objects().size(), before + 1) << c.type.name();
        MvRapObject* o = Last();
        // The object is dereferenced so that typeid gives its dynamic type. The match is exact, so
        // a derived class would fail here, whereas the dynamic_casts below accept one and only
        // select which style checks apply.
        EXPECT_EQ(typeid(*o), c.type);
        EXPECT_EQ(o->Localization.value, BandBody);
        if (auto* text = dynamic_cast<MvText*>(o))
            EXPECT_EQ(text->Aligin.value, 2);
        if (auto* shape = dynamic_cast<MvFilledShape*>(o)) {
            EXPECT_EQ(shape->Color.Color.ToQColor(), QColor(200, 10, 20));
            EXPECT_EQ(shape->BgdColor.Color.ToQColor(), QColor(10, 200, 30));
            EXPECT_EQ(shape->Thickness.value, thickness);
            EXPECT_EQ(shape->PenStyle.value, 2);
        }
        if (auto* line = dynamic_cast<MvLine*>(o)) {
            EXPECT_EQ(line->Color.Color.ToQColor(), QColor(200, 10, 20));
            EXPECT_EQ(line->Thickness.value, thickness);
            EXPECT_EQ(line->PenStyle.value, 2);
        }
        // Each creation is one undo step.
        EXPECT_EQ(view->UndoHistory().UndoList().size(), before + 1);
    }
}

TEST_F(CreationToolsTest, ADragFromTheHeaderIntoTheBodyCreatesInTheHeader)
{
    view->SetToolMode(ToolRectangle);
    const QPoint from = CanvasPoint(*view, BandHeader, 1000, 1030, 300, 330);
    const QPoint to = CanvasPoint(*view, BandBody, 3000, 3030, 500, 530);
    Drag(*view, from, to);
    ASSERT_EQ(Objects().size(), 1u);
    MvRapObject* o = Last();
    EXPECT_EQ(o->Localization.value, BandHeader);
    // The size is the dragged size, from the header's top-left corner.
    const MvPageContext& g = view->PageGeometry();
    // The end point lies in the body, so its own model position (about 3000, 500) is not the
    // expected corner. The pixel distance of the drag, including the part that crosses the band
    // boundary, is converted to model units and added to the object's top-left corner.
    int right = o->Pos.l.value + g.ToModelX(to.x() - from.x());
    int bottom = o->Pos.t.value + g.ToModelY(to.y() - from.y());
    // SnapX and SnapY change their argument in place, so right and bottom hold grid values from
    // here on.
    MvPaginorView::SnapX(right);
    MvPaginorView::SnapY(bottom);
    EXPECT_EQ(PosOf(*o), ModelRect(1000, 300, right, bottom));
    // It joins the header's group, before any body object.
    view->SetToolMode(ToolCircle);
    Drag(*view, TopLeft(), BigBottomRight());
    view->SetToolMode(ToolLine);
    // Drawn after the body circle on purpose: if new objects were simply appended, this line would
    // be at index 2 instead of 1.
    Drag(*view, from, CanvasPoint(*view, BandHeader, 2000, 2030, 300, 330));
    const std::vector<MvRapObject*> all = Objects();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->Localization.value, BandHeader);
    EXPECT_EQ(all[1]->Localization.value, BandHeader);
    EXPECT_TRUE(ExactCast<MvLine>(all[1]));
    EXPECT_EQ(all[2]->Localization.value, BandBody);
}

TEST_F(CreationToolsTest, OneUndoRemovesOnlyTheLastCreation)
{
    view->SetToolMode(ToolRectangle);
    Drag(*view, TopLeft(), BigBottomRight());
    view->SetToolMode(ToolCircle);
    Drag(*view, TopLeft(), BigBottomRight());
    ASSERT_EQ(Objects().size(), 2u);
    // Kept to show that undo leaves the earlier object itself in the list, not a rebuilt copy.
    // After the redo only the type is compared, so the test doesn't rely on getting the same
    // circle back.
    MvRapObject* first = Objects()[0];
    view->Undo();
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0], first);
    view->Redo();
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_TRUE(ExactCast<MvFillCircle>(Objects()[1]));
}

TEST_F(CreationToolsTest, ThePictureToolTakesTheInstalledPictureWithoutAsking)
{
    view->SetToolMode(ToolPicture);
    // Set up before the drag because a modal dialog would block inside it. Should one appear after
    // all, it is rejected and the test fails on Seen() instead of hanging.
    MvModalAnswer nothing(MvModalAnswer::Press(QDialogButtonBox::RejectRole), {}, 1000);
    Drag(*view, TopLeft(), BigBottomRight());
    nothing.Wait(300);
    EXPECT_FALSE(nothing.Seen()) << nothing.ClassName().toStdString();
    auto* image = ExactCast<MvImage>(Last());
    ASSERT_TRUE(image);
    // The path is compared as text, so the doubled slash matters here. The file system treats it
    // as one, which is why the picture can be read below through the plain path.
    EXPECT_EQ(image->FileName.value, QStringLiteral(PAGINOR_BUILD_DIR "/bin//picture.png"));
    ASSERT_TRUE(image->IsLoaded());
    // Sized to the picture, from where the drag started.
    const QImage picture(QStringLiteral(PAGINOR_BUILD_DIR "/bin/picture.png"));
    const MvPageContext& g = view->PageGeometry();
    // The end of the drag, which would snap to (200, 200), plays no part. The far corner is the
    // start plus the picture's pixel size in model units, and it is not snapped to the grid.
    EXPECT_EQ(PosOf(*image),
              ModelRect(100, 150, 100 + g.ToModelX(picture.width()), 150 + g.ToModelY(picture.height())));
}

TEST_F(CreationToolsTest, WithoutAnInstallationDirectoryThePictureToolAsksForAFile)
{
    // Replaces the value from SetUp after the canvas has been made, so the test also needs the
    // directory to be looked up when the tool is used, not remembered from construction.
    qputenv("PAGINOR_REGISTRY", "/nonexistent/registry.reg");
    EXPECT_TRUE(MvPaginorView::DefaultPicturePath().isEmpty());
    view->SetToolMode(ToolPicture);
    MvModalAnswer cancel(MvModalAnswer::Press(QDialogButtonBox::RejectRole));
    Drag(*view, TopLeft(), BigBottomRight());
    EXPECT_TRUE(cancel.Seen());
    EXPECT_EQ(cancel.ClassName(), QStringLiteral("QFileDialog"));
    // No file, no picture.
    EXPECT_TRUE(view->Objects()->IsEmpty());
}

TEST_F(CreationToolsTest, TheContainerToolAsksForANewNameUpToThreeTimes)
{
    // A rectangle, then a container named "Rows" around it.
    view->SetToolMode(ToolRectangle);
    Drag(*view, Body(1000, 1030, 1000, 1030), Body(2000, 2030, 1500, 1530));
    view->SetToolMode(ToolComplex);
    const QPoint from = Body(500, 530, 500, 530);
    const QPoint to = Body(5000, 5030, 3000, 3030);
    {
        // Each sequence has its own block, so it is destroyed before the next one starts answering
        // dialogs.
        ModalSequence answers({ModalSequence::Type("Rows")});
        Drag(*view, from, to);
        answers.WaitFor(1);
        ASSERT_EQ(answers.Count(), 1);
        EXPECT_EQ(answers.Captions()[0], "mvedit");
        EXPECT_EQ(answers.Texts()[0], "Name of the object");
    }
    ASSERT_EQ(Objects().size(), 2u);
    auto* rows = ExactCast<MvComplex>(Last());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->ComplexName.value, "Rows");
    EXPECT_EQ(PosOf(*rows), ModelRect(500, 500, 5000, 3000));
    // Membership is stored as the container's name, not as a pointer, so two containers sharing a
    // name could not be told apart by their members.
    EXPECT_EQ(Objects()[0]->ComplexParent.value, "Rows");

    // A used name is refused with the box, Cancel asks again, and after the
    // third prompt nothing is created.
    const MvModalAnswer::Action ok = MvModalAnswer::Press(QMessageBox::Ok);
    const MvModalAnswer::Action cancel = MvModalAnswer::Press(QDialogButtonBox::RejectRole);
    {
        // Three prompts and two boxes make five answers: "Rows" is refused and its box closed, the
        // second prompt is cancelled, then "Rows" is refused again. A fourth prompt would find no
        // answer left.
        ModalSequence answers({ModalSequence::Type("Rows"), ok, cancel, ModalSequence::Type("Rows"), ok});
        Drag(*view, from, to);
        answers.WaitFor(5);
        ASSERT_EQ(answers.Count(), 5);
        const std::vector<QString> captions = {"mvedit", "Paginor", "mvedit", "mvedit", "Paginor"};
        EXPECT_EQ(answers.Captions(), captions);
        EXPECT_EQ(answers.Texts()[1], "Object with this name exist.\nPlease insert another name.");
    }
    EXPECT_EQ(Objects().size(), 2u);

    // OK with an empty name ends the prompting.
    {
        ModalSequence answers({MvModalAnswer::Press(QDialogButtonBox::AcceptRole), cancel});
        Drag(*view, from, to);
        // The second answer waits for a prompt that does not come.
        EXPECT_FALSE(answers.WaitFor(2, 300));
        EXPECT_EQ(answers.Count(), 1);
    }
    EXPECT_EQ(Objects().size(), 2u);
    // One step for the rectangle and one for the first container; the failed attempts added none.
    // The Undo below therefore reaches the container directly.
    EXPECT_EQ(view->UndoHistory().UndoList().size(), 2u);

    // Undoing the container frees its member; redoing takes it again.
    view->Undo();
    EXPECT_EQ(Objects()[0]->ComplexParent.value, "");
    view->Redo();
    EXPECT_EQ(Objects()[0]->ComplexParent.value, "Rows");
}

TEST_F(CreationToolsTest, ScreenshotOfCreatedObjects)
{
    g_LineColor = MvColor(QColor(0, 0, 160), false);
    g_BgdColor = MvColor(QColor(255, 230, 150), false);
    g_LineSize = 2;
    const struct
    {
        int mode;
        QPoint from;
        QPoint to;
    } drags[] = {
        {ToolRectangle, Body(1000, 1030, 1000, 1030), Body(5000, 5030, 3000, 3030)},
        {ToolCircle, Body(6000, 6030, 1000, 1030), Body(10000, 10030, 3000, 3030)},
        {ToolLine, Body(11000, 11030, 3000, 3030), Body(15000, 15030, 1000, 1030)},
        {ToolBarcode, Body(1000, 1030, 4000, 4030), Body(7000, 7030, 6000, 6030)},
        {ToolPicture, Body(8000, 8030, 4000, 4030), Body(9000, 9030, 5000, 5030)},
    };
    for (const auto& d : drags) {
        view->SetToolMode(d.mode);
        Drag(*view, d.from, d.to);
    }
    // Checked before Objects()[0] is used below. All five are in the body and keep their drawing
    // order, so index 0 is the rectangle.
    ASSERT_EQ(Objects().size(), 5u);
    const QImage shot = view->viewport()->grab().toImage();
    EXPECT_TRUE(shot.save(ScreenshotPath("creation-tools.png")));
    // The rectangle is filled with the toolbar's fill colour.
    QRect device;
    // The rectangle goes from model units to canvas pixels and then to viewport pixels, because
    // the grabbed image starts at the viewport's corner. Its centre is sampled to stay clear of
    // the outline, which has the line colour.
    ASSERT_TRUE(view->PageGeometry().ModelRectToDevice(PosOf(*Objects()[0]), device, BandBody));
    const QPoint centre = view->CanvasToViewport(device.center());
    EXPECT_EQ(shot.pixelColor(centre), QColor(255, 230, 150));
}
