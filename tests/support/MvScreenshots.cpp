/*
 * Lays named pictures out in a grid on one white image and saves it as a PNG under the build tree.
 * A first pass over the pictures finds the largest scaled width and height, which fix one cell
 * size for the whole sheet; a second pass paints each picture and its caption into the cell its
 * index gives. Both passes take their factor from ScaleFor, as a different one would let pictures
 * run out of the measured cells.
 */
#include "MvScreenshots.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>

QString ScreenshotPath(const QString& fileName)
{
    const QString dir = QStringLiteral(PAGINOR_BUILD_DIR) + QStringLiteral("/tests/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + fileName;
}

namespace {

// Icons are enlarged; larger pictures are shown as they are.
int ScaleFor(const QPixmap& pixmap, int scale) { return pixmap.width() > 64 ? 1 : scale; }

}  // namespace

bool SavePictureSheet(const QString& fileName, const std::vector<std::pair<QString, QPixmap>>& pictures,
                      int scale, int columns)
{
    if (pictures.empty())
        return false;
    int cellWidth = 160;
    int pictureHeight = 0;
    for (const auto& [name, pixmap] : pictures) {
        cellWidth = std::max(cellWidth, pixmap.width() * ScaleFor(pixmap, scale) + 16);
        pictureHeight = std::max(pictureHeight, pixmap.height() * ScaleFor(pixmap, scale));
    }
    // The 44 pixels hold the 8 above the picture and the 30-pixel caption that starts just below
    // it.
    const int cellHeight = pictureHeight + 44;
    // Fewer pictures than columns narrow the sheet. columns must be at least 1, since it divides
    // below, where rows round up: 7 pictures in 6 columns give (7 + 5) / 6 = 2.
    columns = std::min<int>(columns, int(pictures.size()));
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < int(pictures.size()); ++i) {
        const auto& [name, pixmap] = pictures[i];
        const int left = (i % columns) * cellWidth + 8;
        const int top = (i / columns) * cellHeight + 8;
        const int factor = ScaleFor(pixmap, scale);
        const QRect area(left, top, pixmap.width() * factor, pixmap.height() * factor);
        for (int y = 0; y < area.height(); y += 6) {
            for (int x = 0; x < area.width(); x += 6) {
                // x and y are multiples of 6, so neighbouring squares alternate: (6, 0) gives 1
                // and is dark, (6, 6) gives 2 and is light.
                const bool dark = ((x + y) / 6) % 2 != 0;
                painter.fillRect(QRect(area.left() + x, area.top() + y, 6, 6).intersected(area),
                                 dark ? QColor(190, 190, 190) : QColor(235, 235, 235));
            }
        }
        painter.drawImage(area, pixmap.toImage().scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, area.bottom() + 4, cellWidth - 12, 30), Qt::AlignLeft | Qt::TextWordWrap,
                         QStringLiteral("%1 %2x%3").arg(name).arg(pixmap.width()).arg(pixmap.height()));
    }
    painter.end();
    return sheet.save(ScreenshotPath(fileName), "PNG");
}
