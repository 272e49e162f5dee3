// The widths measuring keeps for words met again: a width found for one font
// or device never stands in for another, and the bound keeps it correct.
#include "MvFontMetrics.h"
#include "TextSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

int FreshWidth(QPainter& painter, const QString& word)
{
    return FontTextWidth(painter.fontMetrics(), word);
}

int CachedWidth(MvTextWidths& widths, QPainter& painter, const QString& word)
{
    widths.Select(painter);
    return widths.Width(painter.fontMetrics(), word);
}

}  // namespace

// The same words in turn in two sizes, a bold face and on an image of twice
// the resolution: each width is what the painter itself measures there.
TEST(TextWidthsTest, AWordIsMeasuredAgainForAnotherFontOrDevice)
{
    QImage coarse(200, 100, QImage::Format_ARGB32);
    coarse.setDotsPerMeterX(3937);
    coarse.setDotsPerMeterY(3937);
    QImage fine(200, 100, QImage::Format_ARGB32);
    fine.setDotsPerMeterX(7874);
    fine.setDotsPerMeterY(7874);
    const MvFontAttr fonts[] = {FontNamed("DejaVu Sans", 9), FontNamed("DejaVu Sans", 20),
                                FontNamed("DejaVu Sans", 9, "Bold")};
    const QString words[] = {QStringLiteral("Width"), QStringLiteral("1234.56"), QStringLiteral("AVAV")};

    MvTextWidths widths;
    for (int round = 0; round < 2; ++round) {
        for (QImage* image : {&coarse, &fine}) {
            QPainter painter(image);
            for (const MvFontAttr& font : fonts) {
                font.Apply(&painter);
                for (const QString& word : words) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 pt %3, %4 dpm")
                                     .arg(word, font.FontStyle.value)
                                     .arg(font.FontSize.value)
                                     .arg(image->dotsPerMeterX())
                                     .toStdString());
                    EXPECT_EQ(CachedWidth(widths, painter, word), FreshWidth(painter, word));
                }
            }
        }
    }
    // The sizes really differ, so the table above tells the fonts apart.
    QPainter painter(&coarse);
    fonts[0].Apply(&painter);
    const int small = FreshWidth(painter, words[0]);
    fonts[1].Apply(&painter);
    EXPECT_GT(FreshWidth(painter, words[0]), small);
}

// More words and fonts than the cache holds: every width stays right, also
// for the first ones after the cache started afresh.
TEST(TextWidthsTest, PastItsBoundsTheWidthsStayRight)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    QPainter painter(&image);
    MvTextWidths widths;
    FontNamed("DejaVu Sans", 9).Apply(&painter);
    for (int i = 0; i < 4 * MvTextWidths::Slots; ++i) {
        const QString word = QString::number(i * 7919);
        ASSERT_EQ(CachedWidth(widths, painter, word), FreshWidth(painter, word)) << i;
    }
    for (int size = 6; size < 6 + MvTextWidths::MaxFonts + 2; ++size) {
        FontNamed("DejaVu Sans", size).Apply(&painter);
        EXPECT_EQ(CachedWidth(widths, painter, QStringLiteral("0")), FreshWidth(painter, QStringLiteral("0")));
    }
    FontNamed("DejaVu Sans", 9).Apply(&painter);
    EXPECT_EQ(CachedWidth(widths, painter, QStringLiteral("0")), FreshWidth(painter, QStringLiteral("0")));
}

// A text measured again after its font entry changed (as the editor does)
// takes the new font's widths.
TEST(TextWidthsTest, MeasuringAfterAFontChangeTakesTheNewWidths)
{
    ImagePage page;
    MvQtRapObjects container;
    MvFontAttr* font = AddFont(container, FontNamed("DejaVu Sans", 9));
    MvText text;
    text.AppendRun(QStringLiteral("Widths"), font, &container, -1);
    QPainter painter(&page.image);
    ASSERT_TRUE(text.Measure(&painter, &container, &page.context));
    const int before = text.Atoms.front().Width();

    font->FontSize.value = 30;
    text.IsMeasured = false;
    ASSERT_TRUE(text.Measure(&painter, &container, &page.context));
    const QFontMetrics metrics = FontMetricsOn(*font, &page.image);
    EXPECT_EQ(text.Atoms.front().Box.right(),
              page.context.ToModelX(metrics.horizontalAdvance(QStringLiteral("Widths"))));
    EXPECT_GT(text.Atoms.front().Width(), before);
}

// Printed once, only a lone word placed from the left edge skips its width:
// its place does not depend on it. Every other text measures as always, and
// the heights that the layout needs are there in every case.
TEST(TextWidthsTest, PrintedOnceOnlyALoneLeftWordSkipsItsWidth)
{
    struct Case
    {
        const char* text;
        int aligin;
        bool widthSkipped;
    };
    const Case cases[] = {
        {"Lone", 0, true},
        {"Lone", 1, false},
        {"Lone", 2, false},
        {"Two words", 0, false},
        {"Line\nbreak", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " aligned " + std::to_string(c.aligin));
        ImagePage page;
        QPainter painter(&page.image);
        auto measured = [&](bool once) {
            MvQtRapObjects container;
            container.SetPrintsOnce(once);
            MvFontAttr* font = AddFont(container, FontNamed("DejaVu Sans", 9));
            // A text before in the same font: the second finds the font's heights kept.
            MvText before;
            before.AppendRun(QStringLiteral("Before"), font, &container, -1);
            EXPECT_TRUE(before.Measure(&painter, &container, &page.context));
            MvText text;
            text.Aligin.value = c.aligin;
            text.AppendRun(QString::fromUtf8(c.text), font, &container, -1);
            EXPECT_TRUE(text.Measure(&painter, &container, &page.context));
            std::vector<MvTxtAtom> atoms(text.Atoms.begin(), text.Atoms.end());
            return atoms;
        };
        const std::vector<MvTxtAtom> always = measured(false);
        const std::vector<MvTxtAtom> once = measured(true);
        ASSERT_EQ(always.size(), once.size());
        for (size_t i = 0; i < always.size(); ++i) {
            EXPECT_EQ(once[i].Box.bottom(), always[i].Box.bottom());
            EXPECT_EQ(once[i].Ascent, always[i].Ascent);
            EXPECT_EQ(once[i].Descent, always[i].Descent);
            if (c.widthSkipped)
                EXPECT_EQ(once[i].Width(), 1);
            else
                EXPECT_EQ(once[i].Box, always[i].Box);
        }
        EXPECT_GT(always.front().Width(), 1);
    }
}
