/*
 * Checks the about box from outside: child labels are looked up by object name, and their texts,
 * places and fonts, like the box's palette, are compared with fixed values. The last test renders
 * the box, looks for dark pixels where text should be and saves the picture. Each test builds its
 * own box, but the application font is shared between them, so the test that changes it has to put
 * it back.
 */
#include "MvMervanAbout.h"
#include "MvScreenshots.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Null when there is no such label. Only the first test asserts that the labels exist; the others
// use the pointer directly, so a renamed label would crash them.
QLabel* Label(const MvMervanAbout& box, const char* name)
{
    return box.findChild<QLabel*>(QString::fromLatin1(name));
}

// The logo is left out because it shows a pixmap and is checked separately.
const char* const kTextLabels[] = {"product", "version", "email", "web", "ownership"};

TEST(AboutBox, SizeCaptionAndTexts)
{
    MvMervanAbout box(nullptr, nullptr, true);
    EXPECT_EQ(box.size(), QSize(470, 281));
    EXPECT_TRUE(box.isModal());
    EXPECT_TRUE(box.windowTitle().startsWith(QStringLiteral("About ")));
    // "About " has 6 characters, so a longer title means that a name follows it.
    EXPECT_GT(box.windowTitle().size(), 6);
    EXPECT_FALSE(box.windowIcon().isNull());
    EXPECT_TRUE(box.findChildren<QAbstractButton*>().isEmpty());

    ASSERT_NE(Label(box, "logo"), nullptr);
    EXPECT_FALSE(Label(box, "logo")->pixmap().isNull());
    EXPECT_TRUE(Label(box, "logo")->hasScaledContents());
    // An assertion rather than an expectation, since the lines below dereference these labels.
    for (const char* name : kTextLabels)
        ASSERT_NE(Label(box, name), nullptr) << name;
    EXPECT_EQ(Label(box, "product")->text(), QStringLiteral("Paginor"));
    EXPECT_EQ(Label(box, "version")->text(), QStringLiteral("Version 1.22"));
    EXPECT_TRUE(Label(box, "email")->text().startsWith(QStringLiteral("e-mail: ")));
    // The prefix alone is 8 characters, so an address must follow it.
    EXPECT_GT(Label(box, "email")->text().size(), 8);
    EXPECT_FALSE(Label(box, "web")->text().isEmpty());
    EXPECT_TRUE(Label(box, "ownership")->text().contains(QChar(0x00A9)));
}

TEST(AboutBox, LabelPlacesAndFont)
{
    MvMervanAbout box;
    // A QRect built from two points includes both corners: (0, 10) to (469, 119) is 470 wide and
    // 110 high, the full width of the box.
    const struct
    {
        const char* name;
        QRect rect;
    } places[] = {
        {"logo", QRect(QPoint(0, 10), QPoint(469, 119))},
        {"product", QRect(QPoint(0, 150), QPoint(469, 169))},
        {"version", QRect(QPoint(0, 170), QPoint(469, 189))},
        {"email", QRect(QPoint(0, 210), QPoint(469, 229))},
        {"web", QRect(QPoint(0, 230), QPoint(469, 249))},
    };
    for (const auto& place : places)
        EXPECT_EQ(Label(box, place.name)->geometry(), place.rect) << place.name;
    for (const char* name : kTextLabels) {
        EXPECT_EQ(Label(box, name)->font().family(), QStringLiteral("Arial")) << name;
        // The family is fixed, but the point size is expected to match the application font.
        EXPECT_EQ(Label(box, name)->font().pointSizeF(), QApplication::font().pointSizeF()) << name;
        EXPECT_EQ(Label(box, name)->alignment(), Qt::AlignCenter) << name;
    }
}

TEST(AboutBox, FixedPalette)
{
    MvMervanAbout box;
    const QPalette palette = box.palette();
    const QColor black(0, 0, 0), white(255, 255, 255), grey(128, 128, 128);
    // The three colour groups are listed apart because some roles differ between them: Midlight is
    // (245, 244, 235) when active and (255, 254, 249) otherwise.
    const struct
    {
        QPalette::ColorRole role;
        QColor active, inactive, disabled;
    } rows[] = {
        {QPalette::WindowText, black, black, grey},
        {QPalette::Button, {236, 233, 216}, {236, 233, 216}, {236, 233, 216}},
        {QPalette::Light, white, white, white},
        {QPalette::Midlight, {245, 244, 235}, {255, 254, 249}, {255, 254, 249}},
        {QPalette::Dark, {118, 116, 108}, {118, 116, 108}, {118, 116, 108}},
        {QPalette::Mid, {157, 155, 143}, {157, 155, 143}, {157, 155, 143}},
        {QPalette::Text, black, black, black},
        {QPalette::BrightText, white, white, white},
        {QPalette::ButtonText, black, black, grey},
        {QPalette::Base, {255, 251, 240}, {255, 251, 240}, {255, 251, 240}},
        {QPalette::Window, {231, 241, 238}, {231, 241, 238}, {231, 241, 238}},
        {QPalette::Shadow, black, black, black},
        {QPalette::Highlight, {49, 106, 197}, {49, 106, 197}, {49, 106, 197}},
        {QPalette::HighlightedText, white, white, white},
    };
    for (const auto& row : rows) {
        // Adds the role's number to a failure message, as the same three checks run for each row.
        SCOPED_TRACE(int(row.role));
        EXPECT_EQ(palette.color(QPalette::Active, row.role), row.active);
        EXPECT_EQ(palette.color(QPalette::Inactive, row.role), row.inactive);
        EXPECT_EQ(palette.color(QPalette::Disabled, row.role), row.disabled);
    }
}

TEST(AboutBox, LabelsStayArialWhenTheApplicationFontChanges)
{
    const QFont before = QApplication::font();
    MvMervanAbout box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPointSize(before.pointSize() + 5);
    // The font changes while the box is already on screen, and processEvents delivers the pending
    // events before the labels are looked at.
    QApplication::setFont(other);
    QCoreApplication::processEvents();
    for (const char* name : kTextLabels)
        EXPECT_EQ(Label(box, name)->font().family(), QStringLiteral("Arial")) << name;
    QApplication::setFont(before);
}

TEST(AboutBox, Screenshot)
{
    MvMervanAbout box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QImage shot = box.grab().toImage();
    // A grab is measured in device pixels, so this holds at a scale factor of 1, which the pixel
    // positions below rely on too. Point (3, 140) lies in the gap between the logo, ending at 119,
    // and the product line, starting at 150.
    ASSERT_EQ(shot.size(), QSize(470, 281));
    // The box's own background, whatever the desktop's colours.
    EXPECT_EQ(shot.pixelColor(3, 140), QColor(231, 241, 238));
    // Each text line has dark ink around the middle of its label.
    for (const char* name : kTextLabels) {
        const QRect r = Label(box, name)->geometry();
        int ink = 0;
        // bottom() and right() are the last pixels inside the rectangle, hence <=: 150 to 169 is
        // 20 rows.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        }
        // The background has a grey value of 237, far above the limit of 100, so a label that
        // draws nothing counts 0.
        EXPECT_GT(ink, 20) << name;
    }
    EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("about_box.png"))));
}

}  // namespace
