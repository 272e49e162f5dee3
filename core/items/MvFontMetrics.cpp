/*
 * Measures fonts and remembers results per resolved font and device resolution. Select and
 * SelectKnownHeights both go through SelectFont, which sets m_nSelected; Width and KeepHeights
 * then work on that entry. Width measures directly while nothing is selected, but KeepHeights
 * indexes unchecked, so a selection must come first.
 */
#include "MvFontMetrics.h"

#include "MvFontAttr.h"

#include <QHashFunctions>
#include <QImage>
#include <QPaintDevice>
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

void MvTextWidths::Select(const QPainter& painter) { SelectFont(painter.font(), painter.device()); }

void MvTextWidths::SelectFont(const QFont& font, const QPaintDevice* device)
{
    // No device is keyed as resolution 0 by 0, which keeps its widths apart from those of real
    // devices.
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    if (m_nSelected >= 0) {
        const FontWidths& current = m_oFonts[size_t(m_nSelected)];
        if (current.dpiX == dpiX && current.dpiY == dpiY && current.font == font)
            return;
    }
    for (size_t i = 0; i < m_oFonts.size(); ++i) {
        const FontWidths& known = m_oFonts[i];
        if (known.dpiX == dpiX && known.dpiY == dpiY && known.font == font) {
            m_nSelected = int(i);
            return;
        }
    }
    // With 16 fonts held, a 17th empties the cache and becomes index 0. Adding an entry can also
    // move the others, so heights handed out earlier last only until another font is selected.
    if (m_oFonts.size() >= size_t(MaxFonts))
        m_oFonts.clear();
    m_oFonts.push_back(FontWidths{font, dpiX, dpiY, std::vector<Slot>(size_t(Slots))});
    m_nSelected = int(m_oFonts.size() - 1);
}

const MvTextWidths::Heights* MvTextWidths::SelectKnownHeights(const QFont& font,
                                                              const QPaintDevice* device)
{
    SelectFont(font, device);
    const FontWidths& selected = m_oFonts[size_t(m_nSelected)];
    return selected.hasHeights ? &selected.heights : nullptr;
}

const MvTextWidths::Heights& MvTextWidths::KeepHeights(const QFontMetrics& metrics)
{
    FontWidths& selected = m_oFonts[size_t(m_nSelected)];
    selected.heights = Heights{metrics.ascent(), metrics.descent(), FontLineHeight(metrics)};
    selected.hasHeights = true;
    return selected.heights;
}

int MvTextWidths::Width(const QFontMetrics& metrics, const QString& text)
{
    if (m_nSelected < 0)
        return FontTextWidth(metrics, text);
    // The mask needs Slots to be a power of two: with 1024 places, hash 1025 picks place 1.
    // Different words can share a place, hence the text comparison; the width test keeps an unused
    // place, whose text is empty, from answering for an empty text.
    Slot& slot = m_oFonts[size_t(m_nSelected)].places[qHash(text) & (Slots - 1)];
    if (slot.width >= 0 && slot.text == text)
        return slot.width;
    slot.width = FontTextWidth(metrics, text);
    slot.text = text;
    return slot.width;
}
