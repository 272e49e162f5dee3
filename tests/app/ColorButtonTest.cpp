// The colour bar of the designer's line bar: the pixels it paints for a
// colour and for a transparent one, and its click.
#include "MvModalAnswer.h"
#include "MvScreenshots.h"
#include "MvToolColorButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>

namespace {

// Q_OBJECT in a .cpp file needs the generated .moc included at the end of that file; without it
// the class does not link.
class Receiver : public QObject
{
    Q_OBJECT

public slots:
    void Clicked() { ++clicks; }

public:
    int clicks = 0;
};

class ColorButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pBar = m_Window.addToolBar(QStringLiteral("Line bar"));
        m_pButton = new MvToolColorButton(QStringLiteral("Change border color of selected object"), QString(),
                                          &m_Receiver, SLOT(Clicked()), m_pBar, "Bar");
        // A fixed size keeps the toolbar's layout out of the pixel tests. In a picture of 24 x 22
        // the bar spans columns 2 to 20 and rows 2 to 18.
        m_pButton->setFixedSize(24, 22);
        m_Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Window));
    }

    // RGB32 sets the alpha of each pixel to 255, so pixels compare equal to values from qRgb and
    // QColor::rgb.
    QImage Picture() { return m_pButton->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRgb Background() { return m_pButton->palette().color(m_pButton->backgroundRole()).rgb(); }

    // What the bar's rectangle (2, 2) to (W - 4, H - 4) holds: every pixel
    // of the inside, the outline and the pixels just outside it.
    void ExpectBar(const QImage& picture, QRgb outline, QRgb inside)
    {
        const int right = picture.width() - 4;
        const int bottom = picture.height() - 4;
        for (int y = 2; y <= bottom; ++y) {
            for (int x = 2; x <= right; ++x) {
                const bool edge = x == 2 || y == 2 || x == right || y == bottom;
                // Stops at the first wrong pixel, so a failed bar gives one message instead of up
                // to 19 x 17 = 323.
                ASSERT_EQ(picture.pixel(x, y), edge ? outline : inside) << x << ", " << y;
            }
        }
        // Nothing of the bar beyond it.
        for (int y = 0; y < picture.height(); ++y) {
            // Works only while the outline differs from what surrounds the bar: even the white bar
            // needs a button background that is not white.
            EXPECT_NE(picture.pixel(right + 1, y), outline) << y;
            EXPECT_NE(picture.pixel(1, y), outline) << y;
        }
    }

    QMainWindow m_Window;
    QToolBar* m_pBar = nullptr;
    Receiver m_Receiver;
    MvToolColorButton* m_pButton = nullptr;
};

}  // namespace

TEST_F(ColorButton, WhiteBarBeforeAnyColour)
{
    EXPECT_EQ(m_pButton->Color(), QColor(255, 255, 255));
    EXPECT_FALSE(m_pButton->IsTransparent());
    EXPECT_EQ(m_pButton->toolTip(), QStringLiteral("Change border color of selected object"));
    EXPECT_EQ(m_pButton->objectName(), QStringLiteral("Bar"));
    EXPECT_EQ(m_pBar->widgetForAction(m_pBar->actions().value(0)), m_pButton);
    ExpectBar(Picture(), qRgb(255, 255, 255), qRgb(255, 255, 255));
}

TEST_F(ColorButton, TransparentShowsOnlyABlackFrameAndKeepsTheColour)
{
    const QColor red(220, 20, 30);
    m_pButton->SetColor(red, false);
    const QImage filled = Picture();
    ExpectBar(filled, red.rgb(), red.rgb());

    m_pButton->SetColor(red, true);
    const QImage framed = Picture();
    ExpectBar(framed, qRgb(0, 0, 0), Background());
    EXPECT_EQ(m_pButton->Color(), red);
    EXPECT_TRUE(m_pButton->IsTransparent());

    // The colour is given back from the button itself: making it transparent must not have lost
    // it, and the picture must match pixel for pixel.
    m_pButton->SetColor(m_pButton->Color(), false);
    EXPECT_EQ(Picture(), filled);

    // Both states side by side with a gap of 4 white pixels: with pictures 24 wide the sheet is 52
    // wide and the second starts at x = 28.
    QImage sheet(filled.width() * 2 + 4, filled.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x) {
            sheet.setPixel(x, y, filled.pixel(x, y));
            sheet.setPixel(filled.width() + 4 + x, y, framed.pixel(x, y));
        }
    EXPECT_TRUE(SavePictureSheet(QStringLiteral("colour-bars.png"),
                                 {{QStringLiteral("filled, transparent"), QPixmap::fromImage(sheet)}}));
}

TEST_F(ColorButton, ClickCallsTheSlot)
{
    QTest::mouseClick(m_pButton, Qt::LeftButton);
    EXPECT_EQ(m_Receiver.clicks, 1);
}

#include "ColorButtonTest.moc"
