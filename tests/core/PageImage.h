#pragma once

// A white page image with a page context on it for drawing tests: 10 pixels
// per millimetre, so one pixel is ten model units.

#include "MvPageContext.h"

#include <QImage>

#include <memory>

struct PageImage
{
    // Paper in millimetres: width, height, then the margins, header and footer.
    PageImage(int widthMm, int heightMm, int margin, int header, int footer, bool printing = true)
        : image(widthMm * 10, heightMm * 10, QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        image.fill(Qt::white);
        if (printing)
            context.SetNewPageCallback([this](MvPageContext*, void*) { ++newPages; });
        else
            context.SetPrinting(0);
        context.SetDevice(&image);
        context.SetPaper(widthMm, heightMm, margin, margin, margin, margin, header, footer);
        context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
    }
    QColor At(int x, int y) const { return image.pixelColor(x, y); }

    QImage image;
    MvPageContext context;
    int newPages = 0;
};
