// The object attributes dialog and its class pages, worked through their
// widgets on the object selected on a designer's canvas.

#include "DialogTestSupport.h"
#include "MvComplex.h"
#include "MvFontLists.h"
#include "MvImage.h"
#include "MvObjectAttr.h"
#include "MvPageNumber.h"
#include "MvRapBarcode.h"
#include "MvShapes.h"
#include "MvText.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace {

// Drives the attributes dialog through its named child widgets, the way a user would, and then
// checks the fields of the object behind it. The usual path is to add an object to the canvas,
// open the dialog on it, change widgets, and press a button: Apply writes and stays open, OK
// writes and closes, Cancel closes without writing. Two kinds of outcome are checked, the values
// stored in the object and the global g_Modified flag, which is to rise only for real changes.
// Text tests also depend on whether in-place editing is active, because that decides which font
// the pages show and change.
class ObjectAttributes : public ::testing::Test
{
protected:
    // The dialog as the popup's "Edit attr" opens it, on the selected object.
    std::unique_ptr<MvObjectAttr> Open(MvRapObject* object)
    {
        // Null leaves the canvas selection alone instead of clearing it, so Open(nullptr) shows
        // the empty dialog only if nothing was selected before.
        if (object)
            m_Canvas.Select(object);
        // The caption passed here is not the one shown: EmptyWithoutASelectedObject expects
        // "Object attributes" as the window title.
        auto dialog = std::make_unique<MvObjectAttr>(&m_Canvas.View(), "Atrybuty raportu", true);
        dialog->show();
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static QLineEdit* Edit(MvObjectAttr& d, const char* name) { return Child<QLineEdit>(&d, name); }
    static QTabWidget* Tabs(MvObjectAttr& d) { return Child<QTabWidget>(&d, "m_pCtrlTabWidget"); }
    // The button names are spelled unevenly (mPCtrl here, m_pCtrl for Apply) and have to be kept
    // exactly as the dialog has them.
    static void Ok(MvObjectAttr& d) { Click(Child<QPushButton>(&d, "mPCtrlbuttonOk")); }
    static void Apply(MvObjectAttr& d) { Click(Child<QPushButton>(&d, "m_pCtrlButtonApply")); }
    static void Cancel(MvObjectAttr& d) { Click(Child<QPushButton>(&d, "mPCtrlButtonCancel")); }
    // Returns a pointer to the entry in the canvas's own font table, not to the local copy. Asking
    // for equal attributes again gives the same entry, so tests can compare fonts by address.
    MvFontAttr* Font(const QString& family, QColor color = Qt::black)
    {
        MvFontAttr font;
        font.FontName.value = family;
        font.FontSize.value = 10;
        font.Color = MvQColor(color);
        return &*m_Canvas.Objects().FindOrAddFont(font, nullptr);
    }
    // The run is split into atoms at the blank: "Dear customer" becomes two atoms, index 0 and 1,
    // which share the one font entry passed in.
    MvText* AddText(const QString& words, MvFontAttr* font)
    {
        auto* text = m_Canvas.Add(new MvText);
        text->Pos.SetCoords(1000, 1000, 6000, 1600);
        text->AppendRun(words, font, &m_Canvas.Objects(), -1);
        return text;
    }
    // In-place editing on the text, the cursor in one of its atoms.
    void EditInPlace(MvText* text, int atom)
    {
        // Select before starting the cursor. Open selects the same text once more afterwards, and
        // the tests rely on the editing surviving that second selection.
        m_Canvas.Select(text);
        // Must stay a reference: the dialog later looks at the selection's own cursor, so starting
        // a copy would leave the text not being edited.
        MvTextCursor& cursor = m_Canvas.View().Selection().TextCursor();
        cursor.Start(m_Canvas.Find(text), BandBody);
        // The atom index has to be below the number of atoms, since std::next does not check for
        // the end.
        cursor.SetAtom(std::next(text->Atoms.begin(), atom), 0);
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on.
        ASSERT_TRUE(cursor.IsActive());
    }

    // Declared before the canvas, so it is constructed first and destroyed last, after the canvas
    // is gone.
    DialogGlobalsGuard m_Globals;
    DesignCanvas m_Canvas;
};

TEST_F(ObjectAttributes, EmptyWithoutASelectedObject)
{
    // Present on the canvas but never selected, which shows that an existing object alone does not
    // fill the dialog.
    auto* rect = m_Canvas.Add(new MvFillRect);
    rect->Pos.SetCoords(100, 100, 900, 900);
    auto dialog = Open(nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Object attributes"));
    EXPECT_EQ(dialog->findChild<QTabWidget*>(), nullptr);
    EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty());
    // Called directly because the empty dialog has no button to click. Accepting without pages has
    // to close it and write nothing.
    dialog->accept();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rect->Pos.ToQRect(), QRect(QPoint(100, 100), QPoint(900, 900)));
    EXPECT_FALSE(g_Modified);
}

struct PageCase
{
    const char* name;
    // A factory instead of a ready object, so each object is created only when its turn in the
    // loop comes.
    std::function<MvRapObject*()> make;
    const char* caption;  // of the class page, empty for none
    const char* page;
};

// Each kind's class page, by the exact class; every tab is saved as a picture.
TEST_F(ObjectAttributes, ClassPagesByExactClass)
{
    // Rect and circle share one page and differ only in the caption, while a page number gets the
    // same page and caption as a text. Both columns are therefore needed to tell the cases apart.
    const PageCase cases[] = {
        {"rect", [] { return new MvFillRect; }, "Rect", "m_pCtrl_MvFillCircle"},
        {"circle", [] { return new MvFillCircle; }, "Circle", "m_pCtrl_MvFillCircle"},
        {"line", [] { return new MvLine; }, "Line", "m_pCtrl_MvLine"},
        {"image", [] { return new MvImage; }, "Image", "m_pCtrl_MvImage"},
        {"text", [] { return new MvText; }, "Text", "m_pCtrl_MvText"},
        {"pagenumber", [] { return new MvPageNumber; }, "Text", "m_pCtrl_MvText"},
        {"container", [] { return new MvComplex(QStringLiteral("rows")); }, "Container", "m_pCtrlTabComplex"},
        {"barcode", [] { return new MvRapBarcode; }, "Barcode", "m_pCtrlTabBarcode"},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        MvRapObject* object = m_Canvas.Add(c.make());
        object->Pos.SetCoords(500, 500, 3000, 1500);
        auto dialog = Open(object);
        EXPECT_EQ(dialog->size(), QSize(669, 470));
        EXPECT_TRUE(dialog->isSizeGripEnabled());
        EXPECT_TRUE(Child<QPushButton>(dialog.get(), "mPCtrlbuttonOk")->isDefault());
        QTabWidget* tabs = Tabs(*dialog);
        // Fatal, because the lines below use the widgets at index 0 to 2 and QTabWidget returns
        // null for an index out of range. It ends the whole test, not just this case.
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Report object"));
        EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("m_pCtrl_MvRapObject"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("References"));
        EXPECT_EQ(tabs->widget(1)->objectName(), QStringLiteral("m_pCtrlTabReferences"));
        EXPECT_EQ(tabs->tabText(2), QLatin1String(c.caption));
        EXPECT_EQ(tabs->widget(2)->objectName(), QLatin1String(c.page));
        for (int i = 0; i < 3; ++i) {
            // Tabs are switched by caption, and the picture number is the index plus one: the last
            // barcode tab goes to object-attributes-barcode-3.png.
            ShowTab(tabs, tabs->tabText(i));
            SaveScreenshot(dialog.get(), QStringLiteral("object-attributes-%1-%2.png").arg(QLatin1String(c.name)).arg(i + 1));
        }
        Cancel(*dialog);
    }
}

TEST_F(ObjectAttributes, ReportObjectPageShowsAndWritesTheSharedMembers)
{
    struct BandCase { int band; const char* shown; };
    for (const BandCase& b : {BandCase{BandHeader, "Header"}, BandCase{BandFooter, "Footer"}, BandCase{BandBody, "Body"}}) {
        auto* line = m_Canvas.Add(new MvLine, b.band);
        auto dialog = Open(line);
        EXPECT_EQ(Edit(*dialog, "m_pCtrlLocalization_MvRapObject")->text(), QLatin1String(b.shown));
        // The band can be read here but not edited.
        EXPECT_FALSE(Edit(*dialog, "m_pCtrlLocalization_MvRapObject")->isEnabled());
        Cancel(*dialog);
    }

    auto* rect = m_Canvas.Add(new MvFillRect);
    // The arguments are left, top, right and bottom. The page shows plain differences, 1100 - 100
    // = 1000 and 700 - 200 = 500, not QRect's width, which would count one more.
    rect->Pos.SetCoords(100, 200, 1100, 700);
    rect->Color = MvColor(QColor(1, 2, 3), false);
    rect->Mount.value = 0;
    auto dialog = Open(rect);
    EXPECT_TRUE(Child<QCheckBox>(dialog.get(), "m_pCtrlIsVisible_MvRapObject")->isChecked());
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "m_pCtrlMount_MvRapObject")->currentText(), QStringLiteral("At position"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlPosX_MvRapObject")->text(), QStringLiteral("100"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlPosY_MvRapObject")->text(), QStringLiteral("200"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlPosWidth_MvRapObject")->text(), QStringLiteral("1000"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlPosHeight_MvRapObject")->text(), QStringLiteral("500"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlColorGreen_MvRapObject")->text(), QStringLiteral("2"));

    Click(Child<QCheckBox>(dialog.get(), "m_pCtrlIsVisible_MvRapObject"));
    // The mount is stored as the combo index itself, so index 1 becomes value 1. Pen styles are
    // stored differently, one above their index.
    Choose(Child<QComboBox>(dialog.get(), "m_pCtrlMount_MvRapObject"), 1);
    TypeInto(Edit(*dialog, "m_pCtrlPosX_MvRapObject"), QStringLiteral("150"));
    // Colour fields are not limited to 255: 300 is stored as 300. Text that is no number, like the
    // "x" for red, is stored as 0, and the untouched green keeps its 2.
    TypeInto(Edit(*dialog, "m_pCtrlColorBlue_MvRapObject"), QStringLiteral("300"));
    TypeInto(Edit(*dialog, "m_pCtrlColorRed_MvRapObject"), QStringLiteral("x"));
    Click(Child<QCheckBox>(dialog.get(), "m_pCtrlColorTransparent_MvRapObject"));
    Click(Child<QCheckBox>(dialog.get(), "m_pCtrlCanResizeHeight_MvRapObject"));
    Click(Child<QCheckBox>(dialog.get(), "m_pCtrlCanMoveMoveableObjects_MvRapObject"));
    Apply(*dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(g_Modified);
    EXPECT_FALSE(rect->IsVisible.value);
    EXPECT_EQ(rect->Mount.value, 1);
    // The width stays: the right edge follows the left one.
    EXPECT_EQ(rect->Pos.ToQRect(), QRect(QPoint(150, 200), QPoint(1150, 700)));
    EXPECT_EQ(rect->Color.Color.r.value, 0);
    EXPECT_EQ(rect->Color.Color.g.value, 2);
    EXPECT_EQ(rect->Color.Color.b.value, 300);
    EXPECT_TRUE(rect->Color.IsTransparent.value);
    EXPECT_TRUE(rect->CanResizeHeight.value);
    EXPECT_TRUE(rect->CanMoveMoveableObjects.value);
    // What Apply wrote stays after Cancel.
    Cancel(*dialog);
    EXPECT_EQ(rect->Pos.l.value, 150);
}

// The right edge is left plus the typed width: -5 gives 1000 - 5 = 995. Text that is no number
// counts as 0, so "abc" puts the right edge on the left one.
struct SizeCase
{
    const char* width;
    int right;  // left is 1000
    const char* shownAgain;
};

// Width and height show the signed distance, so an inverted rectangle keeps
// its direction through an OK.
TEST_F(ObjectAttributes, WidthAndHeightAreSignedDistances)
{
    for (const SizeCase& c : {SizeCase{"0", 1000, "0"}, SizeCase{"-5", 995, "-5"}, SizeCase{"250", 1250, "250"},
                              SizeCase{"abc", 1000, "0"}}) {
        SCOPED_TRACE(c.width);
        auto* rect = m_Canvas.Add(new MvFillRect);
        rect->Pos.SetCoords(1000, 1000, 2000, 2000);
        auto dialog = Open(rect);
        TypeInto(Edit(*dialog, "m_pCtrlPosWidth_MvRapObject"), QString::fromLatin1(c.width));
        Ok(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(rect->Pos.r.value, c.right);
        // A second dialog reads the width back from the stored edges, which proves the round trip:
        // 995 - 1000 shows as -5 again, while "abc" comes back as 0.
        auto again = Open(rect);
        EXPECT_EQ(Edit(*again, "m_pCtrlPosWidth_MvRapObject")->text(), QLatin1String(c.shownAgain));
        Cancel(*again);
    }

    auto* inverted = m_Canvas.Add(new MvFillRect);
    // Right and bottom lie before left and top, so the differences are 2000 - 3000 = -1000 and
    // 2500 - 3000 = -500.
    inverted->Pos.SetCoords(3000, 3000, 2000, 2500);
    // The loop above changed widths and may have raised the flag, so it is lowered before checking
    // that an untouched OK does not raise it.
    g_Modified = false;
    auto dialog = Open(inverted);
    EXPECT_EQ(Edit(*dialog, "m_pCtrlPosWidth_MvRapObject")->text(), QStringLiteral("-1000"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlPosHeight_MvRapObject")->text(), QStringLiteral("-500"));
    Ok(*dialog);
    EXPECT_EQ(inverted->Pos.ToQRect(), QRect(QPoint(3000, 3000), QPoint(2000, 2500)));
    EXPECT_FALSE(g_Modified);
}

TEST_F(ObjectAttributes, OnlyChangedValuesMarkTheReportModified)
{
    auto* rect = m_Canvas.Add(new MvFillRect);
    rect->Pos.SetCoords(1000, 1000, 2000, 2000);
    auto dialog = Open(rect);
    // OK runs the write path even when nothing was edited; the flag has to depend on a difference
    // in value, not on the button.
    Ok(*dialog);
    EXPECT_FALSE(g_Modified);

    auto again = Open(rect);
    // Height moves the bottom edge and leaves the top: 1000 + 400 = 1400.
    TypeInto(Edit(*again, "m_pCtrlPosHeight_MvRapObject"), QStringLiteral("400"));
    Ok(*again);
    EXPECT_TRUE(g_Modified);
    EXPECT_EQ(rect->Pos.b.value, 1400);
}

TEST_F(ObjectAttributes, ColourChooserFillsTheFieldsOnlyWhenAccepted)
{
    auto* rect = m_Canvas.Add(new MvFillRect);
    rect->Color = MvColor(QColor(10, 20, 30), false);
    auto dialog = Open(rect);
    // Reads the widgets anew at each call, so the same lambda serves after the rejected and after
    // the accepted chooser.
    auto fields = [&] {
        return QStringList{Edit(*dialog, "m_pCtrlColorRed_MvRapObject")->text(),
                           Edit(*dialog, "m_pCtrlColorGreen_MvRapObject")->text(),
                           Edit(*dialog, "m_pCtrlColorBlue_MvRapObject")->text()};
    };
    // Starts as an invalid colour, so the comparison below fails if the chooser never came up.
    QColor offered;
    {
        // Has to exist before the click, because the chooser is modal and the click does not
        // return until something closes it. The block ends this answer before the next one is set
        // up.
        MvModalAnswer answer(
            [&](QWidget* box) {
                auto* chooser = qobject_cast<QColorDialog*>(box);
                if (!chooser)
                    return false;
                offered = chooser->currentColor();
                return MvModalAnswer::Press(QDialogButtonBox::RejectRole)(box);
            },
            {dialog.get()});
        Click(Child<QPushButton>(dialog.get(), "m_pCtrlColorSet_MvRapObject"));
        EXPECT_TRUE(answer.Answered());
    }
    // The chooser opens on the colour in the fields, and rejecting it leaves those fields as they
    // were.
    EXPECT_EQ(offered, QColor(10, 20, 30));
    EXPECT_EQ(fields(), (QStringList{"10", "20", "30"}));
    {
        MvModalAnswer answer(
            [](QWidget* box) {
                auto* chooser = qobject_cast<QColorDialog*>(box);
                if (!chooser)
                    return false;
                // The colour is set before the accept button is pressed, since accepting takes
                // whatever is current at that moment.
                chooser->setCurrentColor(QColor(200, 100, 50));
                return MvModalAnswer::Press(QDialogButtonBox::AcceptRole)(box);
            },
            {dialog.get()});
        Click(Child<QPushButton>(dialog.get(), "m_pCtrlColorSet_MvRapObject"));
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(fields(), (QStringList{"200", "100", "50"}));
    // Only Apply writes the model.
    EXPECT_EQ(rect->Color.Color.r.value, 10);
}

TEST_F(ObjectAttributes, ShapePagesPenStylesAndBackground)
{
    auto* line = m_Canvas.Add(new MvLine);
    // Pen styles are stored from 1 while the combo counts from 0: stored 4 shows the fourth entry,
    // and choosing index 0 below stores 1.
    line->PenStyle.value = 4;
    line->Thickness.value = 20;
    auto dialog = Open(line);
    ShowTab(Tabs(*dialog), QStringLiteral("Line"));
    auto* style = Child<QComboBox>(dialog.get(), "m_pCtrlPenStyle_MvLine");
    EXPECT_EQ(style->currentText(), QStringLiteral("Dash dot dot line"));
    EXPECT_EQ(style->count(), 4);
    EXPECT_EQ(Edit(*dialog, "m_pCtrlThickness_MvLine")->text(), QStringLiteral("20"));
    Choose(style, 0);
    TypeInto(Edit(*dialog, "m_pCtrlThickness_MvLine"), QStringLiteral("35"));
    Ok(*dialog);
    EXPECT_EQ(line->PenStyle.value, 1);
    EXPECT_EQ(line->Thickness.value, 35);
    EXPECT_TRUE(g_Modified);

    auto* circle = m_Canvas.Add(new MvFillCircle);
    circle->PenStyle.value = 2;
    circle->BgdColor = MvColor(QColor(7, 8, 9), true);
    auto shape = Open(circle);
    ShowTab(Tabs(*shape), QStringLiteral("Circle"));
    EXPECT_EQ(Child<QComboBox>(shape.get(), "m_pCtrlPenStyleCircle_MvFillCircle")->currentText(), QStringLiteral("Dash line"));
    EXPECT_EQ(Edit(*shape, "m_pCtrBgdlColorRedCircle_MvFillCircle")->text(), QStringLiteral("7"));
    EXPECT_EQ(Edit(*shape, "m_pCtrBgdlColorBlue_MvFillCircle")->text(), QStringLiteral("9"));
    EXPECT_TRUE(Child<QCheckBox>(shape.get(), "m_pCtrlBgdColorTransparent_MvFillCircle")->isChecked());
    // Only green is typed; the later check that red is still 7 shows that the other parts of the
    // background survive the write.
    TypeInto(Edit(*shape, "m_pCtrBgdlColorGreen_MvFillCircle"), QStringLiteral("88"));
    // The box starts checked, so one click makes the background opaque.
    Click(Child<QCheckBox>(shape.get(), "m_pCtrlBgdColorTransparent_MvFillCircle"));
    Choose(Child<QComboBox>(shape.get(), "m_pCtrlPenStyleCircle_MvFillCircle"), 3);
    Ok(*shape);
    EXPECT_EQ(circle->BgdColor.Color.g.value, 88);
    EXPECT_EQ(circle->BgdColor.Color.r.value, 7);
    EXPECT_FALSE(circle->BgdColor.IsTransparent.value);
    EXPECT_EQ(circle->PenStyle.value, 4);
}

TEST_F(ObjectAttributes, ImagePageReloadsTheFileOnEveryApply)
{
    // Deletes the folder when it goes out of scope, so it has to outlive every load of the
    // picture.
    QTemporaryDir dir;
    const QString file = dir.filePath("logo.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    auto* image = m_Canvas.Add(new MvImage);
    image->FileName.value = file;
    // The stored location picks the radio button: 2 is the subfolder one, and the physical one
    // chosen later stores 0.
    image->ImgLoc.value = 2;
    image->IsOriginalSize.value = false;
    ASSERT_TRUE(image->LoadImage());

    // The file is replaced on disk after the object has loaded the 40 by 20 picture. Its path
    // stays the same, so only a fresh load can give 60 by 30.
    picture = QImage(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    auto dialog = Open(image);
    ShowTab(Tabs(*dialog), QStringLiteral("Image"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlFileName_MvImage")->text(), file);
    EXPECT_TRUE(Child<QRadioButton>(dialog.get(), "m_pCtrlSubfolder_MvImage")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), "m_pCtrlFolder_MvImage")->isChecked());
    Apply(*dialog);
    // Reloading the picture is not a change to the report: no stored attribute differs, so the
    // flag stays down.
    EXPECT_FALSE(g_Modified);
    EXPECT_EQ(image->Picture().size(), QSize(60, 30));

    // The location radios keep one another off.
    Click(Child<QRadioButton>(dialog.get(), "m_pCtrlPhysical_MvImage"));
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), "m_pCtrlSubfolder_MvImage")->isChecked());
    Click(Child<QCheckBox>(dialog.get(), "m_pCtrlIsOriginalSize_MvImage"));
    Ok(*dialog);
    EXPECT_EQ(image->ImgLoc.value, 0);
    EXPECT_TRUE(image->IsOriginalSize.value);
    EXPECT_TRUE(g_Modified);
}

TEST_F(ObjectAttributes, ContainerNamesAndMembers)
{
    auto* rows = m_Canvas.Add(new MvComplex(QStringLiteral("rows")));
    rows->Space.value = 40;
    // Exists only to hold a name that the rename below will collide with.
    m_Canvas.Add(new MvComplex(QStringLiteral("totals")));
    auto* member = m_Canvas.Add(new MvText);
    // Members refer to their container by name, not by pointer, so a rename that did not update
    // this field would orphan them.
    member->ComplexParent.value = QStringLiteral("rows");

    auto dialog = Open(rows);
    ShowTab(Tabs(*dialog), QStringLiteral("Container"));
    auto* name = Edit(*dialog, "m_pCtrlComplexName");
    EXPECT_EQ(name->text(), QStringLiteral("rows"));
    EXPECT_EQ(Edit(*dialog, "m_pCtrlLineEditDistance")->text(), QStringLiteral("40"));
    EXPECT_TRUE(Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonVerticaly")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonHorizontal")->isChecked());

    // Its own name passes.
    Apply(*dialog);
    EXPECT_FALSE(g_Modified);

    // Another container's name is refused, after the repeat has been written.
    Click(Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonHorizontal"));
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), "m_pCtrlRadioButtonVerticaly")->isChecked());
    TypeInto(name, QStringLiteral("totals"));
    {
        // The message box is modal, so its answer has to be ready before OK is clicked.
        MvModalAnswer answer(MvModalAnswer::Press(QMessageBox::Ok), {dialog.get()});
        Ok(*dialog);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Caption(), QStringLiteral("Paginor"));
        EXPECT_EQ(answer.Text(), QStringLiteral("Object with this name exist.\nPlease change the name."));
    }
    // A refused name keeps the dialog open for another try. The write is not all or nothing: the
    // repeat direction has already changed in the object while the name has not.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(rows->RepeatY.value);
    EXPECT_EQ(rows->ComplexName.value, QStringLiteral("rows"));

    // A new name takes the members along.
    TypeInto(name, QStringLiteral("lines"));
    // The same dialog instance is used again after the refusal, so a failed OK must leave it in
    // working order.
    Ok(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rows->ComplexName.value, QStringLiteral("lines"));
    EXPECT_EQ(member->ComplexParent.value, QStringLiteral("lines"));

    // An empty name is accepted; the members become plain objects.
    auto again = Open(rows);
    // Clearing the name also clears the members' parent field, so none of them is left pointing to
    // a container that no longer answers to "lines".
    TypeInto(Edit(*again, "m_pCtrlComplexName"), QString());
    Ok(*again);
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(rows->ComplexName.value.isEmpty());
    EXPECT_TRUE(member->ComplexParent.value.isEmpty());
}

struct FactorCase
{
    const char* typed;
    float stored;
};

TEST_F(ObjectAttributes, BarcodePage)
{
    // Surrounding blanks are ignored, so " 2 " gives 2, and text that is no number gives 0. The
    // expected factors are exact in binary, which is why a plain equality check on floats is
    // enough.
    for (const FactorCase& c : {FactorCase{"1.5", 1.5f}, FactorCase{"x", 0.0f}, FactorCase{" 2 ", 2.0f}}) {
        SCOPED_TRACE(c.typed);
        auto* barcode = m_Canvas.Add(new MvRapBarcode);
        barcode->BarcodeType.value = MvRapBarcode::Code93;
        barcode->BarcodeValue.value = QStringLiteral("ABC");
        barcode->BarcodeWidthFactor.value = 1.25f;
        auto dialog = Open(barcode);
        ShowTab(Tabs(*dialog), QStringLiteral("Barcode"));
        EXPECT_EQ(Child<QComboBox>(dialog.get(), "m_pCtrlTypeTabBarcode")->currentText(), QStringLiteral("Barcode 93"));
        EXPECT_EQ(Edit(*dialog, "m_pCtrlValueTabBarcode")->text(), QStringLiteral("ABC"));
        EXPECT_EQ(Edit(*dialog, "m_pCtrlWidthFactorTabBarcode")->text(), QStringLiteral("1.25"));
        TypeInto(Edit(*dialog, "m_pCtrlWidthFactorTabBarcode"), QString::fromLatin1(c.typed));
        // Index 4 of the type list stands for Codabar. The new value "A123B" has the letters at
        // both ends that Codabar uses as start and stop characters.
        Choose(Child<QComboBox>(dialog.get(), "m_pCtrlTypeTabBarcode"), 4);
        TypeInto(Edit(*dialog, "m_pCtrlValueTabBarcode"), QStringLiteral("A123B"));
        Ok(*dialog);
        EXPECT_EQ(barcode->BarcodeWidthFactor.value, c.stored);
        EXPECT_EQ(barcode->BarcodeType.value, MvRapBarcode::Codabar);
        EXPECT_EQ(barcode->BarcodeValue.value, QStringLiteral("A123B"));
    }
}

// The "Report object" page of a text shows its font colour; opening and
// cancelling, or an OK without changes, leave the text's own Color as it is.
TEST_F(ObjectAttributes, TextPageShowsTheFontColourInTheColourGroup)
{
    // Three different colours keep the sources apart: this default with red 10, the atoms' font
    // with red 200, and the text's own Color with its binding. Without in-place editing the page
    // has to show the 10.
    g_FontColor = QColor(10, 20, 30);
    MvText* text = AddText(QStringLiteral("Dear customer"), Font(QStringLiteral("Helvetica"), QColor(200, 0, 0)));
    text->Color.Color.SetRef(8);
    // Taken after SetRef, so that any effect of the binding on the colour is part of the baseline.
    const QColor own = text->Color.Color.ToQColor();
    auto dialog = Open(text);
    EXPECT_EQ(Edit(*dialog, "m_pCtrlColorRed_MvRapObject")->text(), QStringLiteral("10"));
    EXPECT_EQ(text->Color.Color.ToQColor(), own);
    Cancel(*dialog);
    EXPECT_EQ(text->Color.Color.ToQColor(), own);
    auto untouched = Open(text);
    Ok(*untouched);
    EXPECT_EQ(text->Color.Color.ToQColor(), own);
    EXPECT_FALSE(g_Modified);

    // While the text is edited in place, the colour of the atom's font; a
    // colour typed there goes into the atom's font and the text's Color,
    // whose binding stays.
    EditInPlace(text, 1);
    auto editing = Open(text);
    EXPECT_EQ(Edit(*editing, "m_pCtrlColorRed_MvRapObject")->text(), QStringLiteral("200"));
    TypeInto(Edit(*editing, "m_pCtrlColorGreen_MvRapObject"), QStringLiteral("90"));
    Ok(*editing);
    // The whole colour shown is written, not just the typed part: red 200 and blue 0 come from the
    // atom's font, green 90 from the field.
    EXPECT_EQ(text->Color.Color.ToQColor(), QColor(200, 90, 0));
    EXPECT_EQ(text->Color.Color.GetRef(), 8);
    EXPECT_EQ(text->Atoms.back().FontEntry->Color.ToQColor(), QColor(200, 90, 0));
    // Both atoms began with one shared entry. The first one is still red, so the edited atom was
    // moved to another entry and the shared one was not altered.
    EXPECT_EQ(text->Atoms.front().FontEntry->Color.ToQColor(), QColor(200, 0, 0));
    EXPECT_TRUE(g_Modified);
}

TEST_F(ObjectAttributes, TextPageFontChangesTheEditedAtomOnly)
{
    const QStringList families = FontFamilies();
    // Fatal, because the test switches from the first family to the second and would index past
    // the end with fewer.
    ASSERT_GE(families.size(), 2);
    MvFontAttr* font = Font(families[0]);
    MvText* text = AddText(QStringLiteral("Dear customer"), font);
    ASSERT_EQ(text->Atoms.size(), 2u);
    text->Aligin.value = 2;
    // Set by hand so that finding it false at the end proves that the OK discarded the old
    // measurement.
    text->IsMeasured = true;
    EditInPlace(text, 1);

    auto dialog = Open(text);
    ShowTab(Tabs(*dialog), QStringLiteral("Text"));
    auto* name = Child<QComboBox>(dialog.get(), "m_pCtrlFontName_MvText");
    EXPECT_EQ(name->currentText(), families[0]);
    // The current font is a listed one, so the combo holds the families and no extra entry.
    EXPECT_EQ(name->count(), families.size());
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "m_pCtrlAlign_MvText")->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "m_pCtrlFontSize_MvText")->currentText(), QStringLiteral("10"));
    Choose(name, 1);
    TypeInto(Edit(*dialog, "m_pCtrlLineSpacing_MvText"), QStringLiteral("15"));
    Ok(*dialog);

    // Comparing addresses shows that the atom not being edited still uses the original entry.
    EXPECT_EQ(text->Atoms.front().FontEntry, font);
    MvFontAttr* changed = text->Atoms.back().FontEntry;
    ASSERT_NE(changed, font);
    EXPECT_EQ(changed->FontName.value, families[1]);
    EXPECT_TRUE(g_Modified);
    EXPECT_EQ(text->LineSpacing.value, 15);
    EXPECT_FALSE(text->IsMeasured);
}

// A font the lists do not hold (of a report made elsewhere) is shown as it is
// stored, and an OK without changes leaves the atom, the font table and the
// modified flag as they were; choosing it again writes the same names.
TEST_F(ObjectAttributes, TextPageKeepsAFontTheListsDoNotHold)
{
    // value(0) gives an empty string when there are no families, where an index would be out of
    // range.
    const QString installed = FontFamilies().value(0);
    // The last two rows use a listed family, so only their style or size is unusual. The size of
    // -1 has to be shown as "-1" and not replaced by a usable one.
    const struct
    {
        QString family;
        QString style;
        int size;
        bool listedFamily;
    } cases[] = {
        {QStringLiteral("Helvetica"), QStringLiteral("Bold"), 14, false},
        {QStringLiteral("Times New Roman"), QStringLiteral(""), 11, false},
        {QStringLiteral("C059 [UKWN]"), QStringLiteral("Roman"), 10, false},
        {installed, QStringLiteral("No Such Style"), 13, true},
        {installed, QStringLiteral(""), -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString() + " / " + c.style.toStdString());
        MvFontAttr stored;
        stored.FontName.value = c.family;
        stored.FontStyle.value = c.style;
        stored.FontSize.value = c.size;
        // Background and rotation go with the font too: after switching family and back, the atom
        // has to end on this very entry, not on one with default values.
        stored.BgColor = MvQColor(QColor(250, 240, 0));
        stored.Rotation.value = 90;
        MvFontAttr* font = &*m_Canvas.Objects().FindOrAddFont(stored, nullptr);
        MvText* text = AddText(QStringLiteral("Invoice"), font);
        EditInPlace(text, 0);
        // Counted once the case's own font is in the table, so any growth seen later comes from
        // the dialog.
        const size_t fonts = m_Canvas.Objects().Fonts().size();
        // Earlier rounds switch fonts through the dialog, so the flag is lowered for each case.
        g_Modified = false;

        auto dialog = Open(text);
        auto* name = Child<QComboBox>(dialog.get(), "m_pCtrlFontName_MvText");
        auto* style = Child<QComboBox>(dialog.get(), "m_pCtrlFontStyle_MvText");
        auto* size = Child<QComboBox>(dialog.get(), "m_pCtrlFontSize_MvText");
        EXPECT_EQ(name->currentText(), c.family);
        EXPECT_EQ(IsUnlistedFontChoice(name, name->currentIndex()), !c.listedFamily);
        // A family that is not listed adds exactly one entry to the combo, and a listed one adds
        // none.
        EXPECT_EQ(name->count(), FontFamilies().size() + (c.listedFamily ? 0 : 1));
        EXPECT_EQ(style->currentText(), c.style);
        // Qt finds the styles of a family named with its foundry, where it has it.
        EXPECT_EQ(IsUnlistedFontChoice(style, style->currentIndex()),
                  !QFontDatabase::styles(c.family).contains(c.style));
        EXPECT_EQ(size->currentText(), QString::number(c.size));
        if (c.family == QLatin1String("Helvetica")) {
            ShowTab(Tabs(*dialog), QStringLiteral("Text"));
            SaveScreenshot(dialog.get(), QStringLiteral("text-page-helvetica.png"));
        }
        Ok(*dialog);
        EXPECT_EQ(text->Atoms.front().FontEntry, font);
        EXPECT_EQ(m_Canvas.Objects().Fonts().size(), fonts);
        EXPECT_FALSE(g_Modified);

        // Another family and back to the stored one: the same entry again.
        auto again = Open(text);
        auto* names = Child<QComboBox>(again.get(), "m_pCtrlFontName_MvText");
        // Picks any entry other than the stored family: index 1 if that family is at 0, otherwise
        // index 0.
        Choose(names, names->findText(c.family) == 0 ? 1 : 0);
        // Apply and not OK, because the dialog must stay open for the way back.
        Apply(*again);
        EXPECT_NE(text->Atoms.front().FontEntry, font);
        // Looked up again by text, which also requires that a family not in the lists is still
        // offered after another one has been applied.
        Choose(names, names->findText(c.family));
        Ok(*again);
        EXPECT_EQ(text->Atoms.front().FontEntry, font);
    }
}


// Without in-place editing no atom takes the font, and the font table that
// the file stores stays as it was.
TEST_F(ObjectAttributes, TextPageWithoutEditingChangesNoAtom)
{
    // The default font name differs from the text's "NoSuchFamily", so the combo shows which of
    // the two it took: without editing, the default.
    g_FontName = FontFamilies().value(0);
    MvFontAttr* font = Font(QStringLiteral("NoSuchFamily"));
    MvText* text = AddText(QStringLiteral("Dear customer"), font);
    const size_t fonts = m_Canvas.Objects().Fonts().size();
    auto dialog = Open(text);
    EXPECT_EQ(Child<QComboBox>(dialog.get(), "m_pCtrlFontName_MvText")->currentText(), g_FontName);
    Ok(*dialog);
    // Every atom is checked, because the default shown on the page differs from their font and an
    // OK that wrote it would replace their entries.
    for (const MvTxtAtom& atom : text->Atoms)
        EXPECT_EQ(atom.FontEntry, font);
    EXPECT_EQ(m_Canvas.Objects().Fonts().size(), fonts);
    EXPECT_FALSE(g_Modified);
}

}  // namespace
