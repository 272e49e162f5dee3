// The font lists behind the font combos, on the lists that Qt's font
// database gives on Linux machines: families per foundry, styles in the
// order of the font files.
#include "MvFontLists.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

QStringList Split(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

TEST(FontLists, StylesStartWithTheRegularThenItalicBoldAndBoldItalic)
{
    const struct
    {
        const char* family;
        const char* listed;
        const char* ordered;
    } cases[] = {
        {"C059", "Bold Italic,Bold,Roman,Italic", "Roman,Italic,Bold,Bold Italic"},
        {"Liberation Sans", "Bold Italic,Italic,Bold,Regular", "Regular,Italic,Bold,Bold Italic"},
        {"DejaVu Sans",
         "Oblique,Condensed Bold Oblique,Bold,Condensed Bold,ExtraLight,Condensed,Condensed Oblique,Bold Oblique,Book",
         "Book,Oblique,Bold,Bold Oblique,Condensed Bold Oblique,Condensed Bold,ExtraLight,Condensed,Condensed Oblique"},
        {"URW Gothic", "Demi Oblique,Book Oblique,Book,Demi", "Book,Book Oblique,Demi Oblique,Demi"},
        {"Sans Serif", "Normal,Italic,Oblique", "Normal,Italic,Oblique"},
        // Medium is the regular face only where nothing more regular is there.
        {"Roboto", "Black,Medium Italic,Bold,Medium,Thin,Italic,Regular,Light,Bold Italic",
         "Regular,Italic,Bold,Bold Italic,Black,Medium Italic,Medium,Thin,Light"},
        {"Z003", "Medium Italic", "Medium Italic"},
        {"lower case", "bold,regular", "regular,bold"},
        // Without an upright normal-weight face the order stays.
        {"URW Bookman", "Demi Italic,Demi,Light,Light Italic", "Demi Italic,Demi,Light,Light Italic"},
        {"no styles", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(OrderedFontStyles(Split(c.listed)), Split(c.ordered));
    }
}

TEST(FontLists, FamiliesOnceByTheirNameWithoutTheFoundry)
{
    EXPECT_EQ(FontFamilyName(QStringLiteral("C059 [UKWN]")), QStringLiteral("C059"));
    EXPECT_EQ(FontFamilyName(QStringLiteral("Standard Symbols PS [URW ]")), QStringLiteral("Standard Symbols PS"));
    EXPECT_EQ(FontFamilyName(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(FontFamilyName(QStringLiteral("[odd]")), QStringLiteral("[odd]"));
    EXPECT_EQ(UniqueFontFamilies(Split("C059 [UKWN],C059 [urw],DejaVu Sans,Nimbus Sans [urw],Nimbus Sans [URW ],"
                                       "Nimbus Sans [UKWN],Nimbus Sans Narrow [urw]")),
              Split("C059,DejaVu Sans,Nimbus Sans,Nimbus Sans Narrow"));
}

// A value the list lacks is added at the top as it is, once; a listed one
// is only selected and takes the added one away.
TEST(FontLists, ChoiceNotListedIsShownAsStored)
{
    QComboBox combo;
    combo.addItems(Split("C059,DejaVu Sans"));
    ShowFontChoice(&combo, QStringLiteral("Helvetica"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Helvetica"));
    EXPECT_TRUE(IsUnlistedFontChoice(&combo, 0));
    EXPECT_FALSE(combo.itemIcon(0).isNull());
    EXPECT_FALSE(combo.itemData(0, Qt::ToolTipRole).toString().isEmpty());

    ShowFontChoice(&combo, QStringLiteral("Arial"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Arial"));
    ShowFontChoice(&combo, QStringLiteral("Arial"));
    EXPECT_EQ(combo.count(), 3);

    ShowFontChoice(&combo, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(IsUnlistedFontChoice(&combo, combo.currentIndex()));

    // An empty style is a stored value too; a size goes in without the mark.
    QComboBox styles;
    styles.addItems(Split("Regular,Bold"));
    ShowFontChoice(&styles, QStringLiteral(""));
    EXPECT_EQ(styles.count(), 3);
    EXPECT_EQ(styles.currentText(), QString());
    QComboBox sizes;
    sizes.addItems(FontSizeTexts({6, 8, 12}));
    ShowFontSizeChoice(&sizes, 8);
    EXPECT_EQ(sizes.count(), 3);
    EXPECT_EQ(sizes.currentIndex(), 1);
    ShowFontSizeChoice(&sizes, 13);
    EXPECT_EQ(sizes.currentText(), QStringLiteral("13"));
    EXPECT_TRUE(sizes.itemIcon(0).isNull());
}

}  // namespace
