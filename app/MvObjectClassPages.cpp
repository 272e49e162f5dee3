/*
 * Provides the attribute pages that differ by class, and MakeClassPage, which picks one by the
 * object's exact class. A page builds its fields in the constructor, Fill copies the object's
 * values into them and Apply writes them back. Both cast the object to the class the page was made
 * for, so a page must be given objects of that class only. The pages keep no pointer to the object
 * between calls. Apply returns false only from the container page, when its name is already taken.
 * The text page also depends on the text cursor of the canvas, which EditedAtom reads to find the
 * atom whose font is shown and changed.
 */
#include "MvObjectClassPages.h"

#include "MvColorGroup.h"
#include "MvComplex.h"
#include "MvDialogFields.h"
#include "MvFontAttr.h"
#include "MvFontLists.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvImage.h"
#include "MvPageNumber.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvRapBarcode.h"
#include "MvShapes.h"
#include "MvText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The entries stand for the stored styles 1 to 4: the pages subtract 1 when they show a style and
// add 1 when they write it. "Dash line" has index 1 and is stored as 2, so a new entry can only go
// at the end without changing the meaning of stored values.
QComboBox* AddPenStyles(QFormLayout* form, const char* name, QWidget* parent)
{
    return AddCombo(form, "Pen style:", name, parent,
                    {"Solid line", "Dash line", "Dash dot line", "Dash dot dot line"});
}

QString Number(int value) { return QString::number(value); }

// Compares the three colour values and the transparency; bindings of the members play no part.
bool SameColor(const MvColor& a, const MvColor& b)
{
    return a.Color.r.value == b.Color.r.value && a.Color.g.value == b.Color.g.value
           && a.Color.b.value == b.Color.b.value && a.IsTransparent.value == b.IsTransparent.value;
}

}  // namespace

// Gives a new page, or null for a class without one. With a null parent the page belongs to the
// caller until it is put into a widget. A new class needs its branch here and a page whose casts
// fit it.
MvClassPage* MakeClassPage(MvRapObject& object, MvPaginorView* view, QWidget* parent)
{
    if (ExactCast<MvFillCircle>(&object))
        return new MvFillCirclePage(false, parent);
    if (ExactCast<MvFillRect>(&object))
        return new MvFillCirclePage(true, parent);
    if (ExactCast<MvLine>(&object))
        return new MvLinePage(parent);
    if (ExactCast<MvImage>(&object))
        return new MvImagePage(parent);
    // A page number shares the text's page, whose methods treat the object as an MvText.
    if (ExactCast<MvText>(&object) || ExactCast<MvPageNumber>(&object))
        return new MvTextPage(view, parent);
    if (ExactCast<MvComplex>(&object))
        return new MvComplexPage(view, parent);
    if (ExactCast<MvRapBarcode>(&object))
        return new MvBarcodePage(parent);
    return nullptr;
}

// Finds the atom the canvas cursor is in, provided the cursor is active in this very text. The end
// of text.Atoms means that no atom is being edited: there is no view, no single selection, no
// active cursor, or the cursor belongs to another object. Callers have to compare with the end
// before they use the iterator.
MvTxtAtomList::iterator EditedAtom(MvPaginorView* view, MvText& text)
{
    if (!view || !view->Selection().HasSingleSelection())
        return text.Atoms.end();
    MvTextCursor& cursor = view->Selection().TextCursor();
    // Compared by address, so a cursor in another text with the same content does not count. Its
    // iterator would belong to another list and could not be compared with this one's end.
    if (!cursor.IsActive() || cursor.Object()->get() != &text)
        return text.Atoms.end();
    // A cursor started on the text points at no atom until one is set.
    return cursor.Atom();
}

// Rectangle and ellipse

MvFillCirclePage::MvFillCirclePage(bool rectangle, QWidget* parent)
    : MvClassPage(parent), m_bRectangle(rectangle)
{
    QFormLayout* form = nullptr;
    // With the page itself as the last argument the form is laid out on it, so the returned widget
    // is not needed.
    NewFormPage("m_pCtrl_MvFillCircle", form, this);
    m_pCtrlPenStyleCircle_MvFillCircle = AddPenStyles(form, "m_pCtrlPenStyleCircle_MvFillCircle", this);
    m_pCtrlThickness_MvFillCircle = AddLineEdit(form, "Thickness:", "m_pCtrlThickness_MvFillCircle", this);
    m_pBackground = new MvColorGroup("Background color",
                                     {"m_pCtrBgdlColorRedCircle_MvFillCircle", "m_pCtrBgdlColorGreen_MvFillCircle",
                                      "m_pCtrBgdlColorBlue_MvFillCircle", "m_pCtrlBgdColorTransparent_MvFillCircle",
                                      "m_pCtrBgdlColorSet_MvFillCircle"},
                                     this);
    form->addRow(m_pBackground);
    connect(m_pBackground->Chooser(), &QPushButton::clicked, this, &MvFillCirclePage::ColorSet_MvFillCircle);
}

QString MvFillCirclePage::Caption() const { return LocalToQString(m_bRectangle ? "Rect" : "Circle"); }

void MvFillCirclePage::Fill(MvRapObject& object)
{
    // Rectangles and ellipses are both handled through MvFilledShape, which has all the members
    // shown here.
    auto& shape = static_cast<MvFilledShape&>(object);
    m_bRectangle ? FillFillRectPage(shape) : FillFillCirclePage(shape);
}

bool MvFillCirclePage::Apply(MvRapObject& object)
{
    auto& shape = static_cast<MvFilledShape&>(object);
    return m_bRectangle ? ApplyFillRect(shape) : ApplyFillCircle(shape);
}

void MvFillCirclePage::FillFillCirclePage(MvFilledShape& shape)
{
    m_pBackground->Show(shape.BgdColor);
    // Stored styles start at 1, the entries at 0: style 3 selects index 2, "Dash dot line".
    SetCurrent(m_pCtrlPenStyleCircle_MvFillCircle, shape.PenStyle.value - 1);
    m_pCtrlThickness_MvFillCircle->setText(Number(shape.Thickness.value));
}

// The rectangle's page is the ellipse's; only its caption differs.
void MvFillCirclePage::FillFillRectPage(MvFilledShape& shape) { FillFillCirclePage(shape); }

bool MvFillCirclePage::ApplyFillCircle(MvFilledShape& shape)
{
    // The object changes only here: what ColorSet_MvFillCircle lets the user choose waits in the
    // colour group until Apply.
    m_pBackground->Write(shape.BgdColor);
    WriteIfChanged(shape.PenStyle, m_pCtrlPenStyleCircle_MvFillCircle->currentIndex() + 1);
    WriteIfChanged(shape.Thickness, WholeTextInt(m_pCtrlThickness_MvFillCircle->text()));
    return true;
}

bool MvFillCirclePage::ApplyFillRect(MvFilledShape& shape) { return ApplyFillCircle(shape); }

void MvFillCirclePage::ColorSet_MvFillCircle() { m_pBackground->ChooseColor(); }

// Line

MvLinePage::MvLinePage(QWidget* parent) : MvClassPage(parent)
{
    QFormLayout* form = nullptr;
    NewFormPage("m_pCtrl_MvLine", form, this);
    m_pCtrlPenStyle_MvLine = AddPenStyles(form, "m_pCtrlPenStyle_MvLine", this);
    m_pCtrlThickness_MvLine = AddLineEdit(form, "Thickness:", "m_pCtrlThickness_MvLine", this);
}

QString MvLinePage::Caption() const { return LocalToQString("Line"); }
// The cast holds because MakeClassPage makes this page for MvLine objects only.
void MvLinePage::Fill(MvRapObject& object) { FillLinePage(static_cast<MvLine&>(object)); }
bool MvLinePage::Apply(MvRapObject& object) { return ApplyLine(static_cast<MvLine&>(object)); }

void MvLinePage::FillLinePage(MvLine& line)
{
    // Shifted by one as on the shapes' page: style 1 is index 0, "Solid line". ApplyLine adds the
    // 1 again.
    SetCurrent(m_pCtrlPenStyle_MvLine, line.PenStyle.value - 1);
    m_pCtrlThickness_MvLine->setText(Number(line.Thickness.value));
}

bool MvLinePage::ApplyLine(MvLine& line)
{
    WriteIfChanged(line.PenStyle, m_pCtrlPenStyle_MvLine->currentIndex() + 1);
    WriteIfChanged(line.Thickness, WholeTextInt(m_pCtrlThickness_MvLine->text()));
    return true;
}

// Image

MvImagePage::MvImagePage(QWidget* parent) : MvClassPage(parent)
{
    QFormLayout* form = nullptr;
    NewFormPage("m_pCtrl_MvImage", form, this);
    auto* fileRow = new QHBoxLayout;
    m_pCtrlFileName_MvImage = new QLineEdit(this);
    m_pCtrlFileName_MvImage->setObjectName(QStringLiteral("m_pCtrlFileName_MvImage"));
    fileRow->addWidget(m_pCtrlFileName_MvImage, 1);
    auto* chooser = new QPushButton(LocalToQString("..."), this);
    chooser->setObjectName(QStringLiteral("m_pCtrlFileNameSet_MvImage"));
    fileRow->addWidget(chooser);
    form->addRow(LocalToQString("File name:"), fileRow);
    m_pCtrlIsOriginalSize_MvImage = new QCheckBox(LocalToQString("Original size"), this);
    m_pCtrlIsOriginalSize_MvImage->setObjectName(QStringLiteral("m_pCtrlIsOriginalSize_MvImage"));
    form->addRow(m_pCtrlIsOriginalSize_MvImage);
    // The buttons come back in the order of the entries, which is not the stored number: the first
    // one, "report folder", is stored as 1 and the last, "physical", as 0. SetImageLocation and
    // ImageLocation do the mapping.
    const auto location = AddRadioGroup(form, "Image location:",
                                        {{"report folder", "m_pCtrlFolder_MvImage"},
                                         {"report subfolder", "m_pCtrlSubfolder_MvImage"},
                                         {"physical", "m_pCtrlPhysical_MvImage"}},
                                        this);
    m_pCtrlFolder_MvImage = location[0];
    m_pCtrlSubfolder_MvImage = location[1];
    m_pCtrlPhysical_MvImage = location[2];

    connect(chooser, &QPushButton::clicked, this, &MvImagePage::FileNameSet_MvImage);
    connect(m_pCtrlFolder_MvImage, &QRadioButton::clicked, this, &MvImagePage::FolderImageLocation);
    connect(m_pCtrlSubfolder_MvImage, &QRadioButton::clicked, this, &MvImagePage::SubfolderImageLocation);
    connect(m_pCtrlPhysical_MvImage, &QRadioButton::clicked, this, &MvImagePage::PhysicalImageLocation);
}

QString MvImagePage::Caption() const { return LocalToQString("Image"); }
void MvImagePage::Fill(MvRapObject& object) { FillImagePage(static_cast<MvImage&>(object)); }
bool MvImagePage::Apply(MvRapObject& object) { return ApplyImage(static_cast<MvImage&>(object)); }

void MvImagePage::FillImagePage(MvImage& image)
{
    m_pCtrlFileName_MvImage->setText(image.FileName.value);
    m_pCtrlIsOriginalSize_MvImage->setChecked(image.IsOriginalSize.value);
    SetImageLocation(image.ImgLoc.value);
}

// Writes the fields and loads the picture again, so that the object shows the file now named.
bool MvImagePage::ApplyImage(MvImage& image)
{
    WriteIfChanged(image.FileName, m_pCtrlFileName_MvImage->text());
    WriteIfChanged(image.IsOriginalSize, m_pCtrlIsOriginalSize_MvImage->isChecked());
    WriteIfChanged(image.ImgLoc, ImageLocation());
    // The load comes after the three members are written, so it works with their new values. It
    // runs on each Apply, even when no field has changed.
    image.ForgetLoad();
    image.LoadImage();
    return true;
}

// Stored locations are 0 for physical, 1 for the report folder and 2 for the subfolder. This
// mapping and the one in ImageLocation have to stay each other's reverse. Another number, such as
// 5, matches none of the three and checks no button.
void MvImagePage::SetImageLocation(int location)
{
    m_pCtrlFolder_MvImage->setChecked(location == 1);
    m_pCtrlSubfolder_MvImage->setChecked(location == 2);
    m_pCtrlPhysical_MvImage->setChecked(location == 0);
}

int MvImagePage::ImageLocation() const
{
    if (m_pCtrlPhysical_MvImage->isChecked())
        return 0;
    if (m_pCtrlFolder_MvImage->isChecked())
        return 1;
    if (m_pCtrlSubfolder_MvImage->isChecked())
        return 2;
    // Reached when no button is checked; the image then counts as physical.
    return 0;
}

void MvImagePage::FileNameSet_MvImage()
{
    // A cancelled dialog returns an empty string, and the name in the field is kept. A chosen file
    // comes with its full path; it goes into the field only and reaches the image with the next
    // Apply.
    const QString file = QFileDialog::getOpenFileName(window(), QString(), QString(), QStringLiteral("*.*"));
    if (!file.isEmpty())
        m_pCtrlFileName_MvImage->setText(file);
}

// A click sets the state of all three buttons from one number; the image's own location changes in
// ApplyImage.
void MvImagePage::FolderImageLocation() { SetImageLocation(1); }
void MvImagePage::SubfolderImageLocation() { SetImageLocation(2); }
void MvImagePage::PhysicalImageLocation() { SetImageLocation(0); }

// Text and page number

MvTextPage::MvTextPage(MvPaginorView* view, QWidget* parent) : MvClassPage(parent), m_pView(view)
{
    QFormLayout* form = nullptr;
    NewFormPage("m_pCtrl_MvText", form, this);
    // The index of the entry is the stored Aligin, from 0 for "Left" to 3 for "Justify", so the
    // order of the entries is part of the stored format.
    m_pCtrlAlign_MvText = AddCombo(form, "Aligin:", "m_pCtrlAlign_MvText", this, {"Left", "Center", "Right", "Justify"});
    m_pCtrlRotation_MvText = AddLineEdit(form, "Rotation:", "m_pCtrlRotation_MvText", this);
    m_pCtrlLineSpacing_MvText = AddLineEdit(form, "Line spacing:", "m_pCtrlLineSpacing_MvText", this);
    auto* font = new QGroupBox(LocalToQString("Font"), this);
    auto* fontForm = new QFormLayout(font);
    // The three font lists stay empty here. FillTextPage fills them, because the styles and sizes
    // depend on the family of the text shown.
    m_pCtrlFontName_MvText = AddCombo(fontForm, "Name:", "m_pCtrlFontName_MvText", font);
    m_pCtrlFontStyle_MvText = AddCombo(fontForm, "Style:", "m_pCtrlFontStyle_MvText", font);
    m_pCtrlFontSize_MvText = AddCombo(fontForm, "Size:", "m_pCtrlFontSize_MvText", font);
    m_pBackground = new MvColorGroup("Background color",
                                     {"m_pCtrFontlColorRed_MvText", "m_pCtrFontlColorGreen_MvText",
                                      "m_pCtrFontlColorBlue_MvText", "m_pCtrlBgdColorTransparent_MvText",
                                      "m_pCtrFontlColorSet_MvText"},
                                     font);
    fontForm->addRow(m_pBackground);
    form->addRow(font);
    connect(m_pBackground->Chooser(), &QPushButton::clicked, this, &MvTextPage::ColorSet_MvText);
}

QString MvTextPage::Caption() const { return LocalToQString("Text"); }
// Page numbers arrive here as well as texts, so only members of MvText may be used on this page.
void MvTextPage::Fill(MvRapObject& object) { FillTextPage(static_cast<MvText&>(object)); }
bool MvTextPage::Apply(MvRapObject& object) { return ApplyText(static_cast<MvText&>(object)); }

// Shows the text's own members, then the font, and at last prepares the colour that the "Report
// object" page displays. That page therefore has to be filled after this one.
void MvTextPage::FillTextPage(MvText& text)
{
    SetCurrent(m_pCtrlAlign_MvText, text.Aligin.value);
    m_pCtrlLineSpacing_MvText->setText(Number(text.LineSpacing.value));
    m_pCtrlRotation_MvText->setText(Number(text.Rotation.value));
    m_pBackground->Show(text.BgdColor);

    // The font of the atom being edited, exactly as stored, else the toolbar's.
    const auto atom = EditedAtom(m_pView, text);
    // The entry may be null even for an edited atom; the toolbar's font is then shown as well.
    const MvFontAttr* edited = atom != text.Atoms.end() ? atom->FontEntry : nullptr;
    const QString family = edited ? edited->FontName.value : g_FontName;
    const QString style = edited ? edited->FontStyle.value : g_FontStyle;
    const int size = edited ? edited->FontSize.value : g_FontSize;

    m_pCtrlFontName_MvText->addItems(FontFamilies());
    ShowFontChoice(m_pCtrlFontName_MvText, family);
    // Styles and sizes of the family shown now; another choice of family
    // does not change them.
    m_pCtrlFontStyle_MvText->addItems(FontStyles(family));
    ShowFontChoice(m_pCtrlFontStyle_MvText, style);
    m_pCtrlFontSize_MvText->addItems(FontSizeTexts(FontPointSizes(family)));
    ShowFontSizeChoice(m_pCtrlFontSize_MvText, size);

    // The "Report object" page shows and writes the font colour in place of
    // the text's Color; opening the page changes nothing.
    m_oFontColor = text.Color;
    // The copy keeps the text's transparency, and only red, green and blue are replaced: first by
    // the toolbar's font colour, then by that of the edited atom's font if there is one. With a
    // black text, a blue toolbar colour and a red atom, the page shows red.
    m_oFontColor.Color.SetRgb(g_FontColor.red(), g_FontColor.green(), g_FontColor.blue());
    if (edited)
        m_oFontColor.Color.SetRgb(edited->Color.r.value, edited->Color.g.value, edited->Color.b.value);
    // The colour as first shown. ApplyText compares with it to tell a colour changed by the user
    // from the font colour put in here, which may differ from the text's Color from the start.
    m_oFontColorShown = m_oFontColor;
}

// Writes the text's members, then its Color if the user changed it, and last the font of the
// edited atom. The "Report object" page must have written its colour into m_oFontColor before this
// runs, or the old colour would be applied.
bool MvTextPage::ApplyText(MvText& text)
{
    WriteIfChanged(text.Aligin, m_pCtrlAlign_MvText->currentIndex());
    WriteIfChanged(text.Rotation, WholeTextInt(m_pCtrlRotation_MvText->text()));
    WriteIfChanged(text.LineSpacing, WholeTextInt(m_pCtrlLineSpacing_MvText->text()));
    m_pBackground->Write(text.BgdColor);

    // A colour the user changed is the text's Color too; only the colour is
    // set, so a binding of it stays.
    if (!SameColor(m_oFontColor, m_oFontColorShown)) {
        text.Color.Color.SetRgb(m_oFontColor.Color.r.value, m_oFontColor.Color.g.value, m_oFontColor.Color.b.value);
        text.Color.IsTransparent.value = m_oFontColor.IsTransparent.value;
        // The applied colour becomes the new starting point, so a second Apply without a further
        // change leaves the text's Color alone.
        m_oFontColorShown = m_oFontColor;
    }

    // Only the atom being edited takes the font; without one the fields
    // change nothing, not even the font table that the file stores.
    const auto atom = EditedAtom(m_pView, text);
    MvQtRapObjects* objects = m_pView ? m_pView->Objects() : nullptr;
    if (objects && atom != text.Atoms.end()) {
        // The atom's font with the fields' values: its background and the
        // rest stay as they are.
        MvFontAttr font = atom->FontEntry ? *atom->FontEntry : MvFontAttr();
        // Set on a local copy: the atom refers to its font by pointer, and writing through it
        // would also change any other atom that uses the same entry.
        font.FontName.value = m_pCtrlFontName_MvText->currentText();
        font.FontStyle.value = m_pCtrlFontStyle_MvText->currentText();
        font.FontSize.value = WholeTextInt(m_pCtrlFontSize_MvText->currentText());
        font.Color.SetRgb(m_oFontColor.Color.r.value, m_oFontColor.Color.g.value, m_oFontColor.Color.b.value);
        // Looks for an entry equal to the copy and adds one if there is none; the atom is then
        // pointed at that entry of the font table. When it is the entry the atom already has, the
        // report is not marked modified.
        MvFontAttr* entry = &*objects->FindOrAddFont(font, nullptr);
        if (atom->FontEntry != entry) {
            atom->FontEntry = entry;
            g_Modified = true;
        }
    }
    // Alignment, spacing or font may be different now, so an earlier measurement no longer counts.
    // The flag is cleared on each Apply, changed or not.
    text.IsMeasured = false;
    return true;
}

void MvTextPage::ColorSet_MvText() { m_pBackground->ChooseColor(); }

// Repeating container

MvComplexPage::MvComplexPage(MvPaginorView* view, QWidget* parent) : MvClassPage(parent), m_pView(view)
{
    QFormLayout* form = nullptr;
    NewFormPage("m_pCtrlTabComplex", form, this);
    m_pCtrlComplexName = AddLineEdit(form, "Name:", "m_pCtrlComplexName", this);
    const auto repeat = AddRadioGroup(form, "Repeat",
                                      {{"Vertically", "m_pCtrlRadioButtonVerticaly"},
                                       {"Horizontaly", "m_pCtrlRadioButtonHorizontal"}},
                                      this);
    // The buttons come in the order of the entries above: 0 is vertical, 1 horizontal. Swapping
    // the entries without these lines would turn the direction round.
    m_pCtrlRadioButtonVerticaly = repeat[0];
    m_pCtrlRadioButtonHorizontal = repeat[1];
    m_pCtrlLineEditDistance = AddLineEdit(form, "Distance [0.01mm]:", "m_pCtrlLineEditDistance", this);
    connect(m_pCtrlRadioButtonVerticaly, &QRadioButton::clicked, this, &MvComplexPage::RepeatComplexVerticaly);
    connect(m_pCtrlRadioButtonHorizontal, &QRadioButton::clicked, this, &MvComplexPage::RepeatComplexHorizontaly);
}

QString MvComplexPage::Caption() const { return LocalToQString("Container"); }
void MvComplexPage::Fill(MvRapObject& object) { FillComplexPage(static_cast<MvComplex&>(object)); }
bool MvComplexPage::Apply(MvRapObject& object) { return ApplyComplex(static_cast<MvComplex&>(object)); }

void MvComplexPage::FillComplexPage(MvComplex& complex)
{
    m_pCtrlLineEditDistance->setText(Number(complex.Space.value));
    // RepeatY is true for vertical repetition and false for horizontal.
    SetRepeatDirection(complex.RepeatY.value);
    m_pCtrlComplexName->setText(complex.ComplexName.value);
}

// Writes distance and direction, then the name if no other container has it. On a refused name the
// method returns false with the distance and direction already written; the old name stays, and so
// does the dialog that called it.
bool MvComplexPage::ApplyComplex(MvComplex& complex)
{
    WriteIfChanged(complex.Space, WholeTextInt(m_pCtrlLineEditDistance->text()));
    WriteIfChanged(complex.RepeatY, m_pCtrlRadioButtonVerticaly->isChecked());
    const QString name = m_pCtrlComplexName->text();
    MvQtRapObjects* objects = m_pView ? m_pView->Objects() : nullptr;
    MvRapObjectList::iterator other;
    // A container that keeps its name finds itself, so a hit counts only when it is another
    // object. The iterator is read only after the search has succeeded, hence the order of the
    // tests.
    if (objects && objects->FindByComplexName(name, other) && other->get() != &complex) {
        QMessageBox::information(window(), LocalToQString("Paginor"),
                                 LocalToQString("Object with this name exist.\nPlease change the name."));
        return false;
    }
    // Copied before the name is overwritten, since the loop below looks for members by the old
    // name.
    const QString old = complex.ComplexName.value;
    // An unchanged name ends here, before the report is marked modified.
    if (old == name)
        return true;
    complex.ComplexName.value = name;
    g_Modified = true;
    // The members name their container: they follow it to its new name (to
    // none, when it is cleared, which makes them plain objects), or the next
    // save would drop them with the old name.
    if (objects && !old.isEmpty()) {
        // Renaming "Rows" to "Lines" turns each ComplexParent "Rows" into "Lines" and leaves the
        // others. An empty old name is skipped because plain objects have an empty ComplexParent:
        // the loop would make all of them members of this container.
        for (MvRapObject* object : ObjectPointers(objects->Objects()))
            if (object->ComplexParent.value == old)
                object->ComplexParent.value = name;
    }
    return true;
}

// Sets the two buttons to opposite states, so one of them is chosen whichever way the value goes.
void MvComplexPage::SetRepeatDirection(bool vertical)
{
    m_pCtrlRadioButtonVerticaly->setChecked(vertical);
    m_pCtrlRadioButtonHorizontal->setChecked(!vertical);
}

void MvComplexPage::RepeatComplexVerticaly() { SetRepeatDirection(true); }
void MvComplexPage::RepeatComplexHorizontaly() { SetRepeatDirection(false); }

// Barcode

MvBarcodePage::MvBarcodePage(QWidget* parent) : MvClassPage(parent)
{
    QFormLayout* form = nullptr;
    NewFormPage("m_pCtrlTabBarcode", form, this);
    // The index of the entry is the stored BarcodeType, from 0 for "Barcode 128" to 4 for "Barcode
    // Rational". New types belong at the end, or stored barcodes would change their type.
    m_pCtrlTypeTabBarcode = AddCombo(form, "Type:", "m_pCtrlTypeTabBarcode", this,
                                     {"Barcode 128", "Barcode 39", "Barcode 93", "Barcode I2of5", "Barcode Rational"});
    m_pCtrlValueTabBarcode = AddLineEdit(form, "Value:", "m_pCtrlValueTabBarcode", this);
    m_pCtrlWidthFactorTabBarcode = AddLineEdit(form, "Width factor:", "m_pCtrlWidthFactorTabBarcode", this);
}

QString MvBarcodePage::Caption() const { return LocalToQString("Barcode"); }
void MvBarcodePage::Fill(MvRapObject& object) { FillBarcodePage(static_cast<MvRapBarcode&>(object)); }
bool MvBarcodePage::Apply(MvRapObject& object) { return ApplyBarcode(static_cast<MvRapBarcode&>(object)); }

void MvBarcodePage::FillBarcodePage(MvRapBarcode& barcode)
{
    SetCurrent(m_pCtrlTypeTabBarcode, barcode.BarcodeType.value);
    m_pCtrlValueTabBarcode->setText(barcode.BarcodeValue.value);
    m_pCtrlWidthFactorTabBarcode->setText(ShortNumber(barcode.BarcodeWidthFactor.value));
}

// Takes over the three fields as they stand and always returns true: the value is not checked
// against the chosen type here.
bool MvBarcodePage::ApplyBarcode(MvRapBarcode& barcode)
{
    WriteIfChanged(barcode.BarcodeType, m_pCtrlTypeTabBarcode->currentIndex());
    WriteIfChanged(barcode.BarcodeValue, m_pCtrlValueTabBarcode->text());
    // Converted to float before it is handed over. A double 0.1 is not equal to a float 0.1, so
    // without the conversion a field nobody edited could count as changed.
    WriteIfChanged(barcode.BarcodeWidthFactor, float(DecimalFraction(m_pCtrlWidthFactorTabBarcode->text())));
    return true;
}
