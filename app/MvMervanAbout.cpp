/*
 * Lays out a fixed about box: a logo above five centred text lines, placed by pixel coordinates
 * with no layout manager. The dialog sets its own palette, which its child labels inherit, so the
 * colours do not follow the desktop theme. AddLabel places each text line and gives it Arial, and
 * event() applies Arial again after the application font changes.
 */
#include "MvMervanAbout.h"

#include "MvAppImages.h"
#include "MvHelpers.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>

namespace {

const char* const kMakerName = "Example Reporting Company";

// The three colour groups are filled separately because a palette keeps its own set for each. They
// differ in two places only: disabled window and button texts are grey, and Midlight has its own
// shade in the active group.
QPalette AboutPalette()
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor grey(128, 128, 128);
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::WindowText, disabled ? grey : black);
        palette.setColor(group, QPalette::Button, QColor(236, 233, 216));
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight,
                         group == QPalette::Active ? QColor(245, 244, 235) : QColor(255, 254, 249));
        palette.setColor(group, QPalette::Dark, QColor(118, 116, 108));
        palette.setColor(group, QPalette::Mid, QColor(157, 155, 143));
        palette.setColor(group, QPalette::Text, black);
        palette.setColor(group, QPalette::BrightText, white);
        palette.setColor(group, QPalette::ButtonText, disabled ? grey : black);
        palette.setColor(group, QPalette::Base, QColor(255, 251, 240));
        palette.setColor(group, QPalette::Window, QColor(231, 241, 238));
        palette.setColor(group, QPalette::Shadow, black);
        palette.setColor(group, QPalette::Highlight, QColor(49, 106, 197));
        palette.setColor(group, QPalette::HighlightedText, white);
    }
    return palette;
}

// The label's font, at the size it has by default, in Arial.
void UseArial(QLabel* label)
{
    // Starting from the label's own font and changing just the family keeps size and weight as
    // they are.
    QFont font = label->font();
    font.setFamily(QStringLiteral("Arial"));
    label->setFont(font);
}

// Rectangles given by their inclusive corners.
QRect Corners(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right, bottom)); }

}  // namespace

MvMervanAbout::MvMervanAbout(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    // The label rectangles below are written for this size: they run from x 0 to 469, the full 470
    // pixels. A change here means changing them too.
    resize(470, 281);
    setPalette(AboutPalette());
    setWindowTitle(LocalToQString("About ") + LocalToQString(kMakerName));
    MvAppImages::SetAppIcon(this);

    m_pCtrlLogo = new QLabel(this);
    m_pCtrlLogo->setObjectName(QStringLiteral("logo"));
    // With inclusive corners the width is 469 - 0 + 1 = 470 and the height 119 - 10 + 1 = 110.
    m_pCtrlLogo->setGeometry(Corners(0, 10, 469, 119));
    m_pCtrlLogo->setPixmap(MvAppImages::LogoImage());
    // The pixmap is stretched to that rectangle whatever its own size, without keeping its
    // proportions.
    m_pCtrlLogo->setScaledContents(true);

    // Each text line is 20 pixels high, 150 to 169 for the first. The step from 189 to 210 leaves
    // one empty line between the version and the contact lines.
    m_pCtrlProduct = AddLabel(LocalToQString("Paginor"), Corners(0, 150, 469, 169));
    m_pCtrlVersion = AddLabel(LocalToQString("Version 1.22"), Corners(0, 170, 469, 189));
    m_pCtrlEmail = AddLabel(LocalToQString("e-mail: paginor@example.com"), Corners(0, 210, 469, 229));
    m_pCtrlWeb = AddLabel(LocalToQString("www.example.com/paginor"), Corners(0, 230, 469, 249));
    m_pCtrlOwnership = AddLabel(QString::fromUtf8("Copyright \xc2\xa9 ") + LocalToQString(kMakerName),
                                Corners(0, 250, 469, 269));
    m_pCtrlProduct->setObjectName(QStringLiteral("product"));
    m_pCtrlVersion->setObjectName(QStringLiteral("version"));
    m_pCtrlEmail->setObjectName(QStringLiteral("email"));
    m_pCtrlWeb->setObjectName(QStringLiteral("web"));
    m_pCtrlOwnership->setObjectName(QStringLiteral("ownership"));
}

QLabel* MvMervanAbout::AddLabel(const QString& text, const QRect& rect)
{
    // The dialog is the parent and deletes the label; the member pointers do not own it.
    auto* label = new QLabel(text, this);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignCenter);
    UseArial(label);
    return label;
}

bool MvMervanAbout::event(QEvent* event)
{
    // The base class runs first so that the dialog has dealt with the new font before Arial is set
    // again. The logo is left out below because it shows only a pixmap.
    const bool result = QDialog::event(event);
    if (event->type() == QEvent::ApplicationFontChange) {
        // A new application font must not take the labels' Arial away.
        for (QLabel* label : {m_pCtrlProduct, m_pCtrlVersion, m_pCtrlEmail, m_pCtrlWeb, m_pCtrlOwnership})
            UseArial(label);
    }
    return result;
}
