#include "MvFontMetrics.h"

#include "MvFontAttr.h"

#include <QImage>
#include <QPainter>

int FontLineHeight(const QFontMetrics& metrics) { return metrics.ascent() + metrics.descent(); }

int FontTextWidth(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text);
}

QFontMetrics FontMetricsOn(const MvFontAttr& font, const QPaintDevice* device)
{
    // The attribute knows how to set itself on a painter; take the font from
    // a scratch painter so that the result is exactly what drawing uses.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    font.Apply(&painter);
    const QFont qfont = painter.font();
    painter.end();
    return device ? QFontMetrics(qfont, device) : QFontMetrics(qfont);
}
