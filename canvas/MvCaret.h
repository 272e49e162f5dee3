#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QPainter;
class QWidget;

// The text cursor's caret of in-place editing, drawn by the widget it belongs
// to at the end of its paint event and blinking on a timer. Its place is held
// in canvas pixels and shown where the mapping callback puts it.
class MvCaret : public QObject
{
    Q_OBJECT

public:
    // Canvas point to viewport point.
    using Mapper = void (*)(int x, int y, int& vx, int& vy);

    MvCaret();
    ~MvCaret() override;

    void SetWidget(QWidget* widget);
    void SetMapper(Mapper mapper) { m_pMapper = mapper; }
    // Places the caret (height in viewport pixels, point in canvas pixels) and shows it.
    void Place(int height, int x, int y);
    void Move(int x, int y);
    void SetVisible(bool visible);
    bool IsVisible() const { return m_bShown; }
    int X() const { return m_iX; }
    int Y() const { return m_iY; }
    int Height() const { return m_iHeight; }
    // Where the caret shows on the widget; empty while hidden.
    QRect ViewportRect() const;
    // Draws the caret when it is shown and in the visible phase of its blink.
    void Paint(QPainter& painter) const;

private:
    void Blink();
    void Invalidate();

    Mapper m_pMapper = nullptr;
    int m_iX = -1;
    int m_iY = -1;
    int m_iHeight = 0;
    bool m_bShown = false;
    QPointer<QWidget> m_pWidget;
    // Where it is drawn, so that moving or hiding it repaints the old place.
    QRect m_oShownRect;
    bool m_bBlinkOn = true;
    QTimer m_oBlink;
};
