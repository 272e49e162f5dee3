#include "MvToolColorButton.h"

#include <QPainter>
#include <QToolBar>

MvToolColorButton::MvToolColorButton(const QString& textLabel, const QString& groupText, QObject* receiver,
                                     const char* slot, QToolBar* parent, const char* name)
    : QToolButton(parent)
{
    // The label is shown as the tool tip only: a button without an icon
    // would show it in place of the bar.
    setToolTip(textLabel);
    if (!groupText.isEmpty())
        setStatusTip(groupText);
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (receiver && slot)
        connect(this, SIGNAL(clicked()), receiver, slot);
    // A tool button made on a toolbar takes its place at the toolbar's end.
    if (parent)
        parent->addWidget(this);
}

MvToolColorButton::~MvToolColorButton() = default;

void MvToolColorButton::SetColor(const QColor& color, bool transparent)
{
    m_oColor = color;
    m_bTransparent = transparent;
    update();
}

void MvToolColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Two pixels in from the top and left, three from the right and bottom.
    const QRect bar(2, 2, width() - 5, height() - 5);
    painter.fillRect(bar, QBrush(painter.background().color()));
    if (m_bTransparent) {
        painter.setPen(QPen(QColor(0, 0, 0), 0, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        // An outline covers one pixel more than the rectangle it is drawn for.
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(m_oColor));
        painter.drawRect(bar);
    }
}
