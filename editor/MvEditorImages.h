#pragma once

#include <QPixmap>

// The pictures of the designer's toolbars and menus. Each has its background
// cut away, so it sits on any toolbar.
class MvEditorImages
{
public:
    // The drawing tools, 22 x 22.
    static QPixmap SelectObjectImage();
    static QPixmap SelectObjectsImage();
    static QPixmap ComplexImage();
    static QPixmap TextImage();
    static QPixmap EditTextImage();
    static QPixmap PictureImage();
    static QPixmap LineImage();
    static QPixmap RectangleImage();
    static QPixmap CircleImage();
    static QPixmap BarcodeImage();
    static QPixmap PageNumberImage();

    // The font colour button, 22 x 22.
    static QPixmap FontColorImage();

    // Text alignment, 16 x 14, black and white.
    static QPixmap AlignLeftImage();
    static QPixmap AlignCenterImage();
    static QPixmap AlignRightImage();
    static QPixmap AlignJustifyImage();

    // The line bar: colours 18 x 18, transparency toggles 16 x 18.
    static QPixmap BorderColorImage();
    static QPixmap BorderTransparentImage();
    static QPixmap BgdColorImage();
    static QPixmap BgdTransparentImage();
};
