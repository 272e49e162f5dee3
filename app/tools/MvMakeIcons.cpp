// Draws the window's icon for the desktop's icon theme: the same picture at
// the theme's sizes and as a scalable drawing of its pixels.
// Usage: mvmakeicons <icons dir>; writes <dir>/hicolor/<n>x<n>/apps/paginor.png
// and <dir>/hicolor/scalable/apps/paginor.svg.
#include "MvAppImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMap>

#include <cstdio>
#include <numeric>

namespace {

const QString IconName = QStringLiteral("paginor");

// The picture at size x size: each of its pixels a square of the new size,
// the squares cut by the new pixels' edges blended by the share they cover.
QImage Scaled(const QImage& picture, int size)
{
    // Whole pixels first (a multiple of the size), then an exact reduction.
    const int whole = picture.width() * (size / std::gcd(size, picture.width()));
    const QImage sharp = picture.scaled(whole, whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (whole == size)
        return sharp;
    return sharp.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The pixels as squares, one path per colour. The commonest colour fills
// every pixel first, so that where two colours meet no background shows.
QByteArray Svg(const QImage& picture)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                ++counts[picture.pixel(x, y)];
    QRgb base = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(base))
            base = it.key();

    // Runs of pixels along each row, of one colour or (for the base) of any.
    const auto runs = [&](const auto& takes) {
        QByteArray path;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width();) {
                if (!takes(picture.pixel(x, y))) {
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end < picture.width() && takes(picture.pixel(end, y)))
                    ++end;
                path += QStringLiteral("M%1 %2h%3v1h-%3z").arg(x).arg(y).arg(end - x).toLatin1();
                x = end;
            }
        }
        return path;
    };
    const auto fill = [](QRgb colour) {
        return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLatin1();
    };

    QByteArray svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                    "viewBox=\"0 0 %1 %2\">\n")
                         .arg(picture.width())
                         .arg(picture.height())
                         .toLatin1();
    svg += "<path fill=\"" + fill(base) + "\" d=\"" + runs([](QRgb p) { return qAlpha(p) != 0; }) + "\"/>\n";
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == base)
            continue;
        const QRgb colour = it.key();
        svg += "<path fill=\"" + fill(colour) + "\" d=\"" + runs([colour](QRgb p) { return p == colour; }) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvmakeicons <icons dir>\n");
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    const QImage picture = MvAppImages::AppIcon().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = theme + QStringLiteral("%1x%1/apps/").arg(size) + IconName + QStringLiteral(".png");
        const QImage icon = Scaled(picture, size).convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !icon.save(path, "PNG")) {
            std::fprintf(stderr, "mvmakeicons: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    if (!Write(theme + QStringLiteral("scalable/apps/") + IconName + QStringLiteral(".svg"),
               Svg(picture.convertToFormat(QImage::Format_ARGB32)))) {
        std::fprintf(stderr, "mvmakeicons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
