#pragma once

#include <QPixmap>

class QWidget;

// The pictures built into the window and its dialogs.
class MvAppImages
{
public:
    // The program's icon, 32 x 32; SetAppIcon gives it to a window or dialog.
    static QPixmap AppIcon();
    static void SetAppIcon(QWidget* widget);

    // The file toolbar and menu.
    static QPixmap OpenImage();
    static QPixmap SaveImage();
    static QPixmap PrintImage();
    // Gives every rich text, What's This texts included, the open image
    // under the name "fileopen".
    static void RegisterOpenImage();

    // The script editor's two buttons.
    static QPixmap ScriptSaveImage();
    static QPixmap ScriptFontImage();

    // The reference tree's rows.
    static QPixmap ReferenceClosedImage();
    static QPixmap ReferenceOpenImage();
    static QPixmap ReferenceValueImage();

    // The about box's logo, 595 x 142.
    static QPixmap LogoImage();

    // An XPM picture whose background, the colour of its corners, is cut
    // away from the edges inwards.
    static QPixmap WithHeuristicMask(const char* const* xpm);
};
