// Draws the picture that a new picture object shows until the user chooses
// one: a landscape under a sun, in a frame. Usage: mvmakepicture <file.png>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>

int main(int argc, char** argv)
{
    // A wrong argument count ends with 2 and a failed write with 1, so a calling script can tell
    // the two apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvmakepicture <file.png>\n");
        return 2;
    }
    QImage picture(160, 120, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(150, 190, 235));
    sky.setColorAt(1, QColor(220, 235, 250));
    // The sky covers all 160 by 120 pixels, which a new QImage leaves uninitialised.
    painter.fillRect(picture.rect(), sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 200, 66));
    painter.drawEllipse(QPointF(118, 34), 16, 16);

    painter.setBrush(QColor(78, 154, 6));
    painter.drawPolygon(QPolygonF({{0, 120}, {0, 90}, {50, 45}, {85, 80}, {105, 62}, {160, 104}, {160, 120}}));
    painter.setBrush(QColor(47, 107, 4));
    painter.drawPolygon(QPolygonF({{0, 120}, {0, 108}, {60, 92}, {120, 102}, {160, 96}, {160, 120}}));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(30, 42, 58), 4));
    // Half of the 4-pixel pen falls on each side of the line: 2 - 2 = 0 and 2 + 156 + 2 = 160, so
    // the frame ends flush with the picture's edges.
    painter.drawRect(QRectF(2, 2, 156, 116));
    // The painter must let go of the image before it is saved.
    painter.end();

    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "mvmakepicture: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
