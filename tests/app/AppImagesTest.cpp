#include "MvAppImages.h"
#include "MvScreenshots.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QSet>
#include <QWidget>

namespace {

QImage Pixels(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

// Distinct colours, all fully transparent pixels counting as one.
int ColourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Pixels with alpha 0 may still differ in their hidden red, green and blue: 0x00FFFFFF
            // and 0x00000000 both become 0 here and count once.
            colours.insert(qAlpha(pixel) == 0 ? 0u : pixel);
        }
    }
    return int(colours.size());
}

int TransparentCount(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
    }
    return count;
}

struct ImageCase
{
    const char* name;
    // A function, not a pixmap: the table is set up before main, when no QGuiApplication exists
    // yet, and a QPixmap needs one.
    QPixmap (*make)();
    QSize size;
    int colours;  // with the transparent one; 0 where only the size is given
    bool masked;  // the background is cut away: the corners are transparent
};

const ImageCase kImages[] = {
    {"window icon", &MvAppImages::AppIcon, {32, 32}, 7, false},
    {"open", &MvAppImages::OpenImage, {16, 13}, 5, false},
    {"save", &MvAppImages::SaveImage, {14, 14}, 4, false},
    {"print", &MvAppImages::PrintImage, {16, 14}, 6, false},
    {"script save", &MvAppImages::ScriptSaveImage, {14, 14}, 0, false},
    {"script font", &MvAppImages::ScriptFontImage, {16, 14}, 0, true},
    {"closed row", &MvAppImages::ReferenceClosedImage, {18, 18}, 0, true},
    {"open row", &MvAppImages::ReferenceOpenImage, {18, 18}, 0, true},
    {"value row", &MvAppImages::ReferenceValueImage, {18, 18}, 0, true},
};

TEST(AppImages, SizesColoursAndTransparency)
{
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        const QPixmap pixmap = c.make();
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), c.size);
        const QImage image = Pixels(pixmap);
        if (c.colours > 0) {
            EXPECT_EQ(ColourCount(image), c.colours);
        }
        // Every picture has see-through pixels around it, and a drawing.
        EXPECT_GT(TransparentCount(image), 0);
        // About a tenth at least must be drawn. For the 16 x 13 picture the bound is 208 * 9 / 10
        // = 187 in whole numbers, so 186 see-through pixels still pass.
        EXPECT_LT(TransparentCount(image), image.width() * image.height() * 9 / 10);
        if (c.masked) {
            const int r = image.width() - 1;
            const int b = image.height() - 1;
            for (const QPoint corner : {QPoint(0, 0), QPoint(r, 0), QPoint(0, b), QPoint(r, b)})
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        }
    }
}

TEST(AppImages, WindowIcon)
{
    QWidget widget;
    MvAppImages::SetAppIcon(&widget);
    ASSERT_FALSE(widget.windowIcon().isNull());
    const QImage icon = Pixels(widget.windowIcon().pixmap(32, 32));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(ColourCount(icon), 7);
    MvAppImages::SetAppIcon(nullptr);  // nothing to do, no crash
}

TEST(AppImages, LogoShowsTheProductWordOnTheBoxColour)
{
    const QImage logo = Pixels(MvAppImages::LogoImage());
    ASSERT_EQ(logo.size(), QSize(595, 142));
    // Two pixels in from the top left and bottom right corners: 595 - 3 = 592 and 142 - 3 = 139.
    EXPECT_EQ(logo.pixelColor(2, 2), QColor(231, 241, 238));
    EXPECT_EQ(logo.pixelColor(592, 139), QColor(231, 241, 238));
    // The word sits right of the sheets: dark ink in the upper right part.
    int ink = 0;
    for (int y = 14; y < 102; ++y) {
        for (int x = 176; x < 566; ++x)
            ink += qGray(logo.pixel(x, y)) < 80 ? 1 : 0;
    }
    // The searched area is 390 x 88 = 34320 pixels, so the ink must cover about 6 percent of it.
    EXPECT_GT(ink, 2000);
}

const QString DesktopIcons = QStringLiteral(PAGINOR_BUILD_DIR "/share/icons/hicolor/");

// The scalable icon painted at its own size, path by path: its paths hold
// only squares drawn as "M x y h w v 1 h -w z".
QImage PaintedSvg(const QString& file)
{
    QFile svg(file);
    if (!svg.open(QIODevice::ReadOnly))
        return QImage();
    QXmlStreamReader reader(&svg);
    QImage image;
    QPainter painter;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == QLatin1String("svg")) {
            image = QImage(attributes.value("width").toInt(), attributes.value("height").toInt(),
                           QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            painter.begin(&image);
        } else if (reader.name() == QLatin1String("path") && painter.isActive()) {
            QPainterPath path;
            static const QRegularExpression square(QStringLiteral("M(\\d+) (\\d+)h(\\d+)v1h-\\3z"));
            const QString d = attributes.value("d").toString();
            int matched = 0;
            for (const auto& m : square.globalMatch(d)) {
                path.addRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), 1);
                matched += int(m.capturedLength());
            }
            if (matched != d.size())
                return QImage();
            painter.fillPath(path, QColor(attributes.value("fill").toString()));
        }
    }
    return image;
}

// The desktop's icons of the build tree are the window's icon: at 32 pixels
// the same, at 256 each pixel a square of 8, at every size in its place, and
// drawn as squares in the scalable form.
TEST(AppImages, DesktopIconsAreTheWindowIcon)
{
    const QImage window = Pixels(MvAppImages::AppIcon());
    EXPECT_EQ(QImage(DesktopIcons + "32x32/apps/paginor.png").convertToFormat(QImage::Format_ARGB32), window);
    const QImage large = QImage(DesktopIcons + "256x256/apps/paginor.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(large.size(), QSize(256, 256));
    int differing = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            differing += large.pixel(x, y) != window.pixel(x / 8, y / 8) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    for (int size : {16, 24, 48, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage icon =
            QImage(DesktopIcons + QStringLiteral("%1x%1/apps/paginor.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size));
        // Smoothed down from the large one, it is that icon at its size.
        const QImage expected = large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int far = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = icon.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                far += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                               + std::abs(qAlpha(a) - qAlpha(b)) > 24 ? 1 : 0;
            }
        EXPECT_EQ(far, 0);
    }
    EXPECT_EQ(PaintedSvg(DesktopIcons + "scalable/apps/paginor.svg"), window);
}

TEST(AppImages, PictureSheet)
{
    std::vector<std::pair<QString, QPixmap>> pictures;
    for (const ImageCase& c : kImages)
        pictures.emplace_back(QString::fromLatin1(c.name), c.make());
    pictures.emplace_back(QStringLiteral("logo"), MvAppImages::LogoImage());
    EXPECT_TRUE(SavePictureSheet(QStringLiteral("app_images.png"), pictures, 8, 5));
}

}  // namespace
