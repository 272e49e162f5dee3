#pragma once

#include <QColor>
#include <QString>
#include <QToolButton>

class QPaintEvent;
class QToolBar;

// A colour bar of the designer's line bar: a tool button that shows nothing
// but a bar of its colour, or only the bar's black outline when the colour
// is transparent. A click calls the slot it was made with.
class MvToolColorButton : public QToolButton
{
    Q_OBJECT

public:
    // The text label is the tool tip; the group text goes to the status bar.
    // The button is added at the end of the toolbar.
    MvToolColorButton(const QString& textLabel, const QString& groupText, QObject* receiver, const char* slot,
                      QToolBar* parent, const char* name);
    ~MvToolColorButton() override;

    void SetColor(const QColor& color, bool transparent);
    const QColor& Color() const { return m_oColor; }
    bool IsTransparent() const { return m_bTransparent; }

protected:
    // The whole button: no frame and no label of the base class.
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_oColor{255, 255, 255};
    bool m_bTransparent = false;
};
