/*
 * Checks a text object that shows the current page number in place of %i, from the designed text
 * to the drawn page. The fixture makes one from a single run, which is split into atoms at the
 * spaces. SetPageNumber fills the atom that holds the placeholder and keeps its template; writing
 * the object puts the template back, so a report saved after printing is stored as designed.
 */
#include "MvPageNumber.h"
#include "MvPageNumberUpdate.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"
#include "ObjectBytes.h"
#include "TextSupport.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <memory>

namespace {

struct PageNumberFixture
{
    explicit PageNumberFixture(const char* text)
    {
        font = AddFont(container, FontNamed("DejaVu Sans", 10));
        number.AppendRun(QString::fromUtf8(text), font, &container, -1);
    }
    // Writing changes the object too: its atom returns to the template, so a number has to be set
    // again before it shows.
    QByteArray Bytes()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        MvObjectStream stream(&buffer, &container, nullptr, nullptr);
        number.Write(stream);
        return bytes;
    }
    MvQtRapObjects container;
    MvFontAttr* font = nullptr;
    MvPageNumber number;
};

}  // namespace

TEST(PageNumberTest, OnlyThePlaceholderOfTheFirstAtomHoldingItIsReplaced)
{
    struct Case
    {
        const char* text;
        int page;
        QStringList shown;
    };
    // A space begins a new atom, so "%i of %i" makes three; filling stops at the first one with a
    // placeholder and the last keeps its %i.
    const Case cases[] = {
        {"Page %i", 3, {"Page", " 3"}},
        {"Page", 3, {"Page"}},
        {"%i of %i", 2, {"2", " of", " %i"}},
        {"p%i.", 12, {"p12."}},
        // Read as printf reads it, "%%" is one "%"; other conversions stay
        // as written and no value beyond the page number is ever read.
        {"%s%n%x%5i%i%%i", 7, {"%s%n%x%5i7%i"}},
        {"%i/100%%", 3, {"3/100%"}},
        {"%%i", 4, {"%i"}},
        {"%%%i%", 5, {"%5%"}},
    };
    for (const Case& c : cases) {
        PageNumberFixture f(c.text);
        // True means that there was an atom to work on, not that a number went in: "Page" returns
        // true as well, while the object without atoms below returns false.
        EXPECT_TRUE(f.number.SetPageNumber(c.page)) << c.text;
        EXPECT_EQ(AtomTexts(f.number), c.shown) << c.text;
    }
    MvPageNumber empty;
    EXPECT_FALSE(empty.SetPageNumber(1));
}

TEST(PageNumberTest, TheTemplateIsFoundOnceAndFilesKeepIt)
{
    PageNumberFixture f("Page %i");
    PageNumberFixture designed("Page %i");
    const QByteArray design = designed.Bytes();
    EXPECT_EQ(design.left(1), Hex("65"));

    // After the first round the atom reads " 1" and has no %i left, so the later rounds depend on
    // the kept template.
    for (int page = 1; page <= 3; ++page)
        f.number.SetPageNumber(page);
    EXPECT_EQ(AtomTexts(f.number), (QStringList{"Page", " 3"}));
    EXPECT_FALSE(f.number.IsMeasured);
    EXPECT_EQ(f.number.Template(), QStringLiteral(" %i"));
    // A save after printing three pages writes the placeholder, not "3".
    EXPECT_EQ(f.Bytes(), design);
    EXPECT_EQ(AtomTexts(f.number), (QStringList{"Page", " %i"}));
    f.number.SetPageNumber(4);
    const QString xml = ToXml(f.number);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<MvPageNumber>")));
    EXPECT_EQ(AtomTexts(f.number), (QStringList{"Page", " %i"}));

    // Its binary form is the text's.
    MvText plain;
    plain.AppendRun(QStringLiteral("Page %i"), f.font, &f.container, -1);
    QByteArray textBytes;
    QBuffer buffer(&textBytes);
    buffer.open(QIODevice::WriteOnly);
    MvObjectStream stream(&buffer, &f.container, nullptr, nullptr);
    plain.Write(stream);
    EXPECT_EQ(textBytes, design);

    InitTypeRegistry();
    std::unique_ptr<MvObject> created(CreateObject(29));
    EXPECT_TRUE(ExactCast<MvPageNumber>(created.get()));
    EXPECT_EQ(TypeNameOf(created.get()), QStringLiteral("MvPageNumber"));
}

TEST(PageNumberTest, CopiesUseTheirOwnAtomAndEditingForgetsARemovedOne)
{
    PageNumberFixture f("No %i here");
    f.number.SetPageNumber(5);
    // Copied while the atom reads " 5", so the template has to come along, and the copy's iterator
    // must point into its own atoms. One into the original's list would make std::distance
    // undefined and send the copy's numbers to the original.
    MvPageNumber copy(f.number);
    ASSERT_TRUE(copy.HasTemplateAtom());
    EXPECT_EQ(std::distance(copy.Atoms.begin(), copy.TemplateAtom()), 1);
    copy.SetPageNumber(9);
    EXPECT_EQ(AtomTexts(copy), (QStringList{"No", " 9", " here"}));
    EXPECT_EQ(AtomTexts(f.number), (QStringList{"No", " 5", " here"}));

    MvPageNumber assigned;
    assigned.Assign(f.number);
    assigned.SetPageNumber(2);
    EXPECT_EQ(AtomTexts(assigned), (QStringList{"No", " 2", " here"}));

    // Through the passes' helper; other objects take no number.
    MvRapObject other;
    EXPECT_TRUE(UpdatePageNumber(&f.number, 6));
    EXPECT_EQ(AtomTexts(f.number)[1], QStringLiteral(" 6"));
    EXPECT_FALSE(UpdatePageNumber(&other, 6));

    // This is the template atom, so its iterator and the template text are dropped together; a
    // kept iterator would dangle once the atom is removed.
    f.number.ForgetAtom(std::next(f.number.Atoms.begin(), 1));
    EXPECT_FALSE(f.number.HasTemplateAtom());
    EXPECT_TRUE(f.number.Template().isEmpty());
}

TEST(PageNumberTest, MarkerOnlyInTheDesigner)
{
    struct Case
    {
        int printing;
        int runFlag;
        bool marker;
    };
    for (const Case c : {Case{0, 0, true}, Case{0, 1, false}, Case{1, 0, false}}) {
        ImagePage page;
        page.context.SetPrinting(c.printing);
        page.context.SetRunFlag(c.runFlag);
        // Without atoms, so that only the marker can reach above the text.
        PageNumberFixture f("");
        f.number.Localization.value = BandHeader;
        f.number.Pos.SetCoords(2000, 500, 6000, 1000);
        QRect device;
        page.context.ModelRectToDevice(f.number.Pos.ToQRect(), device, BandHeader);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&page.image);
            f.number.Draw(&painter, &f.container, &page.context);
        }
        // The marker's ground is masked; its digits lie in the 15 x 10 box.
        bool painted = false;
        // The search covers only the rows from top - 5 to top - 1, the half of the box above the
        // object's rectangle.
        const QPoint corner(device.left() + 2, device.top() - 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 15; ++x)
                painted = painted || page.image.pixel(corner + QPoint(x, y)) != qRgb(255, 255, 255);
        EXPECT_EQ(painted, c.marker) << c.printing << c.runFlag;
    }
}

TEST(PageNumberTest, ANewNumberIsMeasuredBeforeItIsDrawn)
{
    ImagePage page;
    page.context.SetRunFlag(1);
    PageNumberFixture f("%i");
    f.number.Localization.value = BandFooter;
    f.number.Pos.SetCoords(2000, 100, 9000, 800);
    QPainter painter(&page.image);
    ASSERT_TRUE(f.number.Measure(&painter, &f.container, &page.context));
    // This reference is used again after SetPageNumber and Draw, so both have to change the atom
    // in place.
    const MvTxtAtom& atom = f.number.Atoms.front();
    const int placeholderWidth = atom.Width();
    // Seven digits need more room than the %i measured above. Setting the number marks the text as
    // unmeasured, and Draw has to measure it again, or the atom would keep the placeholder's
    // width.
    f.number.SetPageNumber(1234567);
    f.number.Draw(&painter, &f.container, &page.context);
    EXPECT_TRUE(f.number.IsMeasured);
    EXPECT_GT(atom.Width(), placeholderWidth);
}
