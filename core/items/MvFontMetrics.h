#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <vector>

class MvFontAttr;
class QPaintDevice;
class QPainter;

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

// Advance widths of words as measuring found them, so that a word met again
// in the same font on the same kind of device is not shaped again: reports
// repeat their words over many rows. Keyed by the font the painter resolved
// and the device's resolution, not by font table entries, so that a changed
// font or zoom never meets an old width. Bounded: each font has Slots places,
// a word taking the place its hash picks from the word there before, and the
// cache holds at most MaxFonts fonts; past that it starts afresh.
class MvTextWidths
{
public:
    static constexpr int Slots = 1024;
    static constexpr int MaxFonts = 16;

    // Chooses the painter's current font and device for the widths that
    // follow; call it again after every change of the painter's font.
    void Select(const QPainter& painter);
    // Width in device pixels of the text in the selected font, the same as
    // FontTextWidth(metrics, text) with the painter's metrics.
    int Width(const QFontMetrics& metrics, const QString& text);

    // Ascent, descent and line height in device pixels of a font on a
    // device, as a painter there measured them.
    struct Heights
    {
        int ascent = 0;
        int descent = 0;
        int lineHeight = 0;
    };
    // Selects the font set on a painter on the device, as Select does after
    // the painter took it, and gives its heights when they were kept.
    const Heights* SelectKnownHeights(const QFont& font, const QPaintDevice* device);
    // Keeps the heights of the selected font from the painter's metrics.
    const Heights& KeepHeights(const QFontMetrics& metrics);

private:
    struct Slot
    {
        QString text;
        int width = -1;
    };
    struct FontWidths
    {
        QFont font;
        int dpiX = 0;
        int dpiY = 0;
        std::vector<Slot> places;
        bool hasHeights = false;
        Heights heights;
    };
    void SelectFont(const QFont& font, const QPaintDevice* device);
    std::vector<FontWidths> m_oFonts;
    // Index into m_oFonts; -1 before the first Select.
    int m_nSelected = -1;
};
