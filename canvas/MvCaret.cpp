/*
 * Keeps a blinking caret's place and state and asks the widget to repaint it. Placing, moving,
 * showing and hiding go through Invalidate, which records the mapped rectangle; the timer flips
 * the blink phase and repaints that recorded rectangle. Drawing happens in Paint alone, which the
 * widget has to call itself.
 */
#include "MvCaret.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int kCaretWidth = 2;

}  // namespace

MvCaret::MvCaret()
{
    connect(&m_oBlink, &QTimer::timeout, this, &MvCaret::Blink);
}

MvCaret::~MvCaret() = default;

void MvCaret::SetWidget(QWidget* widget)
{
    if (m_pWidget == widget)
        return;
    // Must run while m_pWidget is still the old widget, so that it repaints where the caret stood.
    Invalidate();
    m_pWidget = widget;
}

QRect MvCaret::ViewportRect() const
{
    if (!m_bShown || m_iHeight <= 0)
        return QRect();
    int vx = m_iX;
    int vy = m_iY;
    if (m_pMapper && m_iX != -1 && m_iY != -1)
        m_pMapper(m_iX, m_iY, vx, vy);
    return QRect(vx, vy, kCaretWidth, m_iHeight);
}

void MvCaret::Invalidate()
{
    if (m_pWidget && !m_oShownRect.isEmpty())
        m_pWidget->update(m_oShownRect);
    m_oShownRect = ViewportRect();
    if (m_pWidget && !m_oShownRect.isEmpty())
        m_pWidget->update(m_oShownRect);
}

void MvCaret::Place(int height, int x, int y)
{
    m_iHeight = height;
    m_iX = x;
    m_iY = y;
    SetVisible(true);
}

void MvCaret::Move(int x, int y)
{
    if (!m_pMapper)
        return;
    m_iX = x;
    m_iY = y;
    m_bBlinkOn = true;
    Invalidate();
}

void MvCaret::SetVisible(bool visible)
{
    m_bShown = visible;
    m_bBlinkOn = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a full on-off cycle: 1000 ms gives a tick every 500 ms. At 0 the caret
    // stays on without blinking.
    if (visible && flash > 0)
        m_oBlink.start(flash / 2);
    else
        m_oBlink.stop();
    Invalidate();
}

void MvCaret::Blink()
{
    m_bBlinkOn = !m_bBlinkOn;
    if (m_pWidget && !m_oShownRect.isEmpty())
        m_pWidget->update(m_oShownRect);
}

void MvCaret::Paint(QPainter& painter) const
{
    if (!m_bShown || !m_bBlinkOn)
        return;
    const QRect r = ViewportRect();
    if (r.isEmpty())
        return;
    // An inverted bar, as a system caret shows on any background.
    painter.save();
    // XOR with white turns black into white and back, so painting twice in one pass would erase
    // the caret.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(r, Qt::white);
    painter.restore();
}
