#pragma once

#include <QImage>
#include <QRect>

#include <functional>

// How many pixels of the picture inside area match; the part of area outside
// the picture counts for nothing.
inline int MvCountPixels(const QImage& shot, const QRect& area, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += match(shot.pixel(x, y));
    return n;
}
