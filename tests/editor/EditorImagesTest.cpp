/*
 * Checks the pictures drawn for the editor's buttons and the default picture file. One table pairs
 * each drawing function with its expected size; the size test and the contact sheet both run
 * through it, so a new entry is covered by both. The pixel checks look at transparency first,
 * because a button shows its own background through the parts that were cut away.
 */
#include "MvEditorImages.h"
#include "MvScreenshots.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

namespace {

// One fixed format without premultiplied colours lets alpha and colour be read exactly and makes
// whole images comparable.
QImage Pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

struct ImageCase
{
    const char* name;
    // A function is stored instead of a finished pixmap because the table is built before main
    // runs, and Qt needs its application object before a QPixmap can be made.
    QPixmap (*make)();
    QSize size;
};

const ImageCase kImages[] = {
    {"Select object", &MvEditorImages::SelectObjectImage, {22, 22}},
    {"Select objects", &MvEditorImages::SelectObjectsImage, {22, 22}},
    {"Complex object", &MvEditorImages::ComplexImage, {22, 22}},
    {"Text object", &MvEditorImages::TextImage, {22, 22}},
    {"Edit text", &MvEditorImages::EditTextImage, {22, 22}},
    {"Picture object", &MvEditorImages::PictureImage, {22, 22}},
    {"Line object", &MvEditorImages::LineImage, {22, 22}},
    {"Rectangle object", &MvEditorImages::RectangleImage, {22, 22}},
    {"Circle object", &MvEditorImages::CircleImage, {22, 22}},
    {"Barcode object", &MvEditorImages::BarcodeImage, {22, 22}},
    {"Page number object", &MvEditorImages::PageNumberImage, {22, 22}},
    {"Font colour", &MvEditorImages::FontColorImage, {22, 22}},
    {"Align left", &MvEditorImages::AlignLeftImage, {16, 14}},
    {"Align center", &MvEditorImages::AlignCenterImage, {16, 14}},
    {"Align right", &MvEditorImages::AlignRightImage, {16, 14}},
    {"Align justify", &MvEditorImages::AlignJustifyImage, {16, 14}},
    {"Border color", &MvEditorImages::BorderColorImage, {18, 18}},
    {"Border transparency", &MvEditorImages::BorderTransparentImage, {16, 18}},
    {"Background color", &MvEditorImages::BgdColorImage, {18, 18}},
    {"Background transparency", &MvEditorImages::BgdTransparentImage, {16, 18}},
};

TEST(EditorImages, SizesAndBackgroundCutAway)
{
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        const QImage image = Pixels(c.make());
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        const int r = image.width() - 1;
        const int b = image.height() - 1;
        // The corners stand for the background: a picture whose background colour was not removed
        // would be opaque there.
        for (const QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        // The drawing itself stays: a good part of the picture is opaque.
        int opaque = 0;
        for (int y = 0; y <= b; ++y) {
            for (int x = 0; x <= r; ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
        }
        // This guards against cutting away too much. For 22 by 22 the limit is 484 / 10 = 48, so
        // at least 49 opaque pixels are needed; for 16 by 14 it is 22, so at least 23.
        EXPECT_GT(opaque, image.width() * image.height() / 10);
    }
}

TEST(EditorImages, AlignmentsAreBlackOnTransparent)
{
    for (QPixmap (*make)() : {&MvEditorImages::AlignLeftImage, &MvEditorImages::AlignCenterImage,
                              &MvEditorImages::AlignRightImage, &MvEditorImages::AlignJustifyImage}) {
        const QImage image = Pixels(make());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // qRgb gives full opacity, so a half transparent black pixel fails as well as a
                // coloured one.
                EXPECT_TRUE(qAlpha(pixel) == 0 || pixel == qRgb(0, 0, 0)) << x << "," << y;
            }
        }
    }
    // Left, centre and right differ where the short lines sit.
    const QImage left = Pixels(MvEditorImages::AlignLeftImage());
    const QImage center = Pixels(MvEditorImages::AlignCenterImage());
    const QImage right = Pixels(MvEditorImages::AlignRightImage());
    // All three pairs are compared, so no two functions can return the same picture unnoticed.
    EXPECT_NE(left, center);
    EXPECT_NE(center, right);
    EXPECT_NE(left, right);
}

TEST(EditorImages, DefaultPictureIsInTheBuildTree)
{
    const QString path = QStringLiteral(PAGINOR_BUILD_DIR) + QStringLiteral("/bin/picture.png");
    // Existence is tested apart from loading, so a file missing from the build can be told from
    // one that cannot be decoded.
    ASSERT_TRUE(QFileInfo::exists(path));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 32);
    EXPECT_GE(picture.height(), 32);
}

TEST(EditorImages, PictureSheet)
{
    std::vector<std::pair<QString, QPixmap>> pictures;
    for (const ImageCase& c : kImages)
        pictures.emplace_back(QString::fromLatin1(c.name), c.make());
    // The default picture goes last, after the table's drawings, and the sheet is there to be
    // looked at: the test itself checks only that it could be saved.
    pictures.emplace_back(QStringLiteral("picture.png"),
                          QPixmap(QStringLiteral(PAGINOR_BUILD_DIR) + QStringLiteral("/bin/picture.png")));
    EXPECT_TRUE(SavePictureSheet(QStringLiteral("editor_images.png"), pictures, 8, 6));
}

}  // namespace
