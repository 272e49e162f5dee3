#pragma once

#include <QFontMetrics>
#include <QString>

class MvFontAttr;
class QPaintDevice;

// The one place that says how big a font is on a device. Measuring, drawing
// and the caret all take a font's line height from here.

// Height of one line of the font in device pixels: ascent + descent. Qt 2
// added one pixel; without it a line break advances exactly as far as a line
// of text, so drawn texts stay within the height their growth reserves.
int FontLineHeight(const QFontMetrics& metrics);

// Advance width of a text in device pixels.
int FontTextWidth(const QFontMetrics& metrics, const QString& text);

// Metrics of a font attribute on a device, without painting on it (a widget
// may only be painted on inside its paint event). A null device gives the
// screen's metrics.
QFontMetrics FontMetricsOn(const MvFontAttr& font, const QPaintDevice* device);
