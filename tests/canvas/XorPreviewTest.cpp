#include "MvXorPreview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// A white widget that shows the feedback at the end of its paint.
class FeedbackWidget : public QWidget
{
public:
    FeedbackWidget() { resize(200, 200); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        PaintXorFeedback(this, painter);
    }
};

// Grey (192, 192, 192) drawn by exclusive-or over white.
const QColor kOnWhite(63, 63, 63);

int CountNotWhite(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) != QColor(Qt::white);
    return n;
}

class XorPreviewTest : public ::testing::Test
{
protected:
    void TearDown() override { ClearXorFeedback(&widget); }
    QImage Shot() { return widget.grab().toImage(); }
    FeedbackWidget widget;
};

}  // namespace

TEST_F(XorPreviewTest, RubberBandRedrawnAndRemoved)
{
    const QRect band(QPoint(20, 30), QPoint(120, 90));
    DrawXorRect(&widget, band);
    QImage shown = Shot();
    EXPECT_TRUE(HasXorFeedback(&widget));
    // Dotted outline inside left..right - 1 and top..bottom - 1.
    EXPECT_EQ(shown.pixelColor(20, 30), kOnWhite);
    EXPECT_EQ(shown.pixelColor(60, 60), QColor(Qt::white));
    int onRight = 0, beyond = 0;
    for (int y = 30; y <= 90; ++y) {
        onRight += shown.pixelColor(119, y) == kOnWhite;
        beyond += shown.pixelColor(120, y) != QColor(Qt::white);
    }
    EXPECT_GT(onRight, 10);
    EXPECT_EQ(beyond, 0);

    // The same rectangle again: erased and drawn, so still shown.
    DrawXorRect(&widget, band);
    EXPECT_EQ(Shot(), shown);
    // A new one replaces it; the null rectangle removes the band.
    DrawXorRect(&widget, QRect(QPoint(50, 50), QPoint(150, 150)));
    EXPECT_EQ(Shot().pixelColor(20, 30), QColor(Qt::white));
    DrawXorRect(&widget, QRect());
    EXPECT_EQ(CountNotWhite(Shot()), 0);
    EXPECT_FALSE(HasXorFeedback(&widget));
}

TEST_F(XorPreviewTest, MoveFeedbackCarriesTheNewRectangle)
{
    QRect old;
    const QRect first(QPoint(10, 10), QPoint(60, 60));
    const QRect second(QPoint(100, 100), QPoint(150, 150));
    DrawXorRects(&widget, old, first);
    EXPECT_EQ(old, first);
    DrawXorRects(&widget, old, second);
    EXPECT_EQ(old, second);
    const QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(100, 100), kOnWhite);
    DrawXorRects(&widget, old, QRect());
    EXPECT_EQ(CountNotWhite(Shot()), 0);
}

TEST_F(XorPreviewTest, LineAndEllipse)
{
    // The line runs from the first corner to the second, as given.
    QRect backwards;
    backwards.setCoords(150, 20, 50, 120);
    DrawXorLine(&widget, backwards);
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(150, 20), kOnWhite);
    EXPECT_EQ(shot.pixelColor(100, 70), kOnWhite);
    EXPECT_EQ(shot.pixelColor(60, 30), QColor(Qt::white));
    DrawXorLine(&widget, QRect());
    EXPECT_EQ(CountNotWhite(Shot()), 0);

    // The ellipse touches all four sides of its rectangle, left..right inclusive.
    DrawXorEllipse(&widget, QRect(QPoint(20, 20), QPoint(120, 80)));
    shot = Shot();
    EXPECT_EQ(shot.pixelColor(20, 50), kOnWhite);
    EXPECT_EQ(shot.pixelColor(120, 50), kOnWhite);
    EXPECT_EQ(shot.pixelColor(70, 20), kOnWhite);
    EXPECT_EQ(shot.pixelColor(21, 21), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(121, 50), QColor(Qt::white));

    // Two shapes where they cross cancel out, as drawing twice does.
    DrawXorLine(&widget, QRect(QPoint(0, 50), QPoint(199, 50)));
    shot = Shot();
    EXPECT_EQ(shot.pixelColor(20, 50), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(70, 50), kOnWhite);
    DrawXorLine(&widget, QRect());
    DrawXorEllipse(&widget, QRect());
    EXPECT_EQ(CountNotWhite(Shot()), 0);
}
