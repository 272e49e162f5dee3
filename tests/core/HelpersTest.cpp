/*
 * Pins down what small geometry, counting and text helpers return, boundary values included; the
 * tests share no state.
 */
#include "MvHelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Helpers, DistanceToSideMidpoints)
{
    // The expected values fit |dx| + dy * dy to the nearer of the left and right midpoints: from
    // (5, 8) to (0, 5) that is 5 + 9 = 14.
    struct Case { QRect rect; QPoint point; long long distance; };
    const QRect r(QPoint(0, 0), QPoint(10, 10));
    for (const Case& c : {Case{r, {20, 5}, 10}, Case{r, {5, 8}, 14}, Case{r, {0, 5}, 0},
                          Case{r, {-3, 5}, 3}}) {
        EXPECT_EQ(DistanceToSideMidpoints(c.rect, c.point), c.distance);
    }
    // Far-apart model coordinates do not overflow.
    const QRect far(QPoint(0, 0), QPoint(10, 10));
    EXPECT_EQ(DistanceToSideMidpoints(far, QPoint(0, 2000000005)), 2000000000LL * 2000000000LL);
    const QRect huge(QPoint(INT_MIN + 1, INT_MIN + 1), QPoint(INT_MAX - 1, INT_MAX - 1));
    EXPECT_GE(DistanceToSideMidpoints(huge, QPoint(INT_MAX, INT_MIN)), 0);
}

TEST(Helpers, RectangleHelpers)
{
    // Edges 28 apart count as thin and move out by 30 each, so 100..128 becomes 70..158; edges 29
    // apart stay as they are.
    QRect thin(QPoint(100, 100), QPoint(128, 200));
    WidenThinRect(thin);
    EXPECT_EQ(thin, QRect(QPoint(70, 100), QPoint(158, 200)));
    QRect wide(QPoint(100, 100), QPoint(129, 200));
    WidenThinRect(wide);
    EXPECT_EQ(wide, QRect(QPoint(100, 100), QPoint(129, 200)));
    QRect flat(QPoint(0, 5), QPoint(100, 5));
    WidenThinRect(flat);
    EXPECT_EQ(flat, QRect(QPoint(0, -25), QPoint(100, 35)));

    // The corners are sorted to (0, 0) and (10, 20) first, then each edge moves out by 14.
    EXPECT_EQ(NormalizeAndGrowRect(QRect(QPoint(10, 20), QPoint(0, 0))),
              QRect(QPoint(-14, -14), QPoint(24, 34)));
    EXPECT_EQ(NormalizeRect(QRect(QPoint(10, 20), QPoint(0, 0))), QRect(QPoint(0, 0), QPoint(10, 20)));
    EXPECT_EQ(NormalizeRect(QRect(QPoint(0, 20), QPoint(10, 0))), QRect(QPoint(0, 0), QPoint(10, 20)));
}

TEST(Helpers, DecrementIfPositive)
{
    for (auto [in, out] : {std::pair{5, 4}, {1, 0}, {0, 0}, {-3, -3}})
        EXPECT_EQ(DecrementIfPositive(in), out);
}

TEST(Helpers, TextConversions)
{
    const QString text = QString::fromUtf8("a\xf0\x9f\x98\x80");  // a + U+1F600
    const std::u16string wide = QStringToWString(text);
    // The character lies above U+FFFF and takes two UTF-16 units; the size is asserted before the
    // indexing.
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[1], char16_t(0xd83d));
    EXPECT_EQ(wide[2], char16_t(0xde00));
    EXPECT_EQ(LocalToQString("Paginor"), "Paginor");
}

}  // namespace
