/*
 * Turns XPM tables compiled into the program into pixmaps, and paints the about box's logo at run
 * time. Pictures whose background is the XPM colour None load with transparency, while those drawn
 * on a plain grey go through WithHeuristicMask first. Each call builds a new pixmap, as nothing is
 * cached here. Qt allows a QPixmap only once the application object exists, so call these
 * functions after that. The one lasting effect is the resource provider set by RegisterOpenImage,
 * which Qt keeps for the whole program.
 */
#include "MvAppImages.h"

#include <QBitmap>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace {

// The program's icon: a report page with header band, rows and footer band.
const char* const kAppIconXpm[] = {
    "32 32 7 1",
    "  c None",
    "# c #1E2A3A",
    "w c #FFFFFF",
    "b c #2B5CA8",
    "l c #B4CDEF",
    "g c #8C96A3",
    "o c #E8842C",
    "                                ",
    "    ########################    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #wbbbbbbbbbbbbbbbbbbbbw#    ",
    "    #wbbbbbbbbbbbbbbbbbbbbw#    ",
    "    #wbbwwwwwwwwwwbbbbbbbbw#    ",
    "    #wbbwwwwwwwwwwbbbbbbbbw#    ",
    "    #wbbbbbbbbbbbbbbbbbbbbw#    ",
    "    #wbbbbbbbbbbbbbbbbbbbbw#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #wllllllllllllllllllllw#    ",
    "    #wllggggggggggggggggllw#    ",
    "    #wllllllllllllllllllllw#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #wwwggggggggggwwwgggwww#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #wllllllllllllllllllllw#    ",
    "    #wllggggggggggggggggllw#    ",
    "    #wllllllllllllllllllllw#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #wwwggggggggwwwwwgggwww#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    #woooooooooooooooooooow#    ",
    "    #wooooooooooooowwwwwoow#    ",
    "    #woowwwwwoooooowwwwwoow#    ",
    "    #wooooooooooooowwwwwoow#    ",
    "    #woooooooooooooooooooow#    ",
    "    #wwwwwwwwwwwwwwwwwwwwww#    ",
    "    ########################    ",
    "                                ",
};

// Open: a folder with its front flap open.
const char* const kOpenXpm[] = {
    "16 13 5 1",
    "  c None",
    "# c #1E2A3A",
    "y c #F5C842",
    "d c #C08A1E",
    "w c #FFFFFF",
    "                ",
    "  ####          ",
    " #dddd#         ",
    " #dddd#######   ",
    " #d#wwwwwwww#   ",
    " #d#wddddddw#   ",
    " #d#############",
    " #d#yyyyyyyyyy# ",
    " #d#yyyyyyyyyy# ",
    " ##yyyyyyyyyy#  ",
    " ##yyyyyyyyyy#  ",
    " ############   ",
    "                ",
};

// Save: a diskette.
const char* const kSaveXpm[] = {
    "14 14 4 1",
    "  c None",
    "# c #1E2A3A",
    "b c #3465A4",
    "w c #FFFFFF",
    "############# ",
    "#bbwwwwwwwwbb#",
    "#bbwwwwwwwwbb#",
    "#bbwbbbbbbwbb#",
    "#bbwwwwwwwwbb#",
    "#bbwwwwwwwwbb#",
    "#bbbbbbbbbbbb#",
    "#bbbbbbbbbbbb#",
    "#bb########bb#",
    "#bb#wbbwww#bb#",
    "#bb#wbbwww#bb#",
    "#bb#wbbwww#bb#",
    "#bb########bb#",
    "##############",
};

// Print: a printer with a sheet in and a sheet out.
const char* const kPrintXpm[] = {
    "16 14 6 1",
    "  c None",
    "# c #1E2A3A",
    "w c #FFFFFF",
    "l c #D8D8D8",
    "g c #808080",
    "n c #3CB043",
    "    ########    ",
    "    #wwwwww#    ",
    "    #wggggw#    ",
    "    #wwwwww#    ",
    "    #wgggww#    ",
    "################",
    "#llllllllllllll#",
    "#lggggggggggggl#",
    "#llllllllllllll#",
    "#lllllllllllnnl#",
    "#ll##########ll#",
    "####wwwwwwww####",
    "   #wggggggw#   ",
    "   ##########   ",
};

// The script editor's Save: a grey diskette.
const char* const kScriptSaveXpm[] = {
    "14 14 5 1",
    "  c None",
    "# c #1E2A3A",
    "g c #5F6B78",
    "w c #FFFFFF",
    "l c #C8CDD2",
    "############# ",
    "#ggwwwwwwwwgg#",
    "#ggwwwwwwwwgg#",
    "#ggwllllllwgg#",
    "#ggwwwwwwwwgg#",
    "#ggwllllwwwgg#",
    "#ggwwwwwwwwgg#",
    "#gggggggggggg#",
    "#gggggggggggg#",
    "#gg########gg#",
    "#gg#lgglll#gg#",
    "#gg#lgglll#gg#",
    "#gg#lgglll#gg#",
    "##############",
};

// The script editor's Font: a serif F.
const char* const kScriptFontXpm[] = {
    "16 14 3 1",
    ". c #D6D3CE",
    "# c #1E2A3A",
    "b c #2B5CA8",
    "................",
    "..###########...",
    "...###....##....",
    "...###.....#....",
    "...###...#......",
    "...#######......",
    "...###...#......",
    "...###..........",
    "...###..........",
    "...###..........",
    "..#####.........",
    "................",
    ".........bbbbbb.",
    "................",
};

// Reference tree, closed row: a closed folder.
const char* const kRefClosedXpm[] = {
    "18 18 4 1",
    ". c #D6D3CE",
    "# c #1E2A3A",
    "y c #F5C842",
    "d c #C08A1E",
    "..................",
    "..................",
    "..................",
    ".######...........",
    ".#yyyyy#..........",
    ".#yyyyyy#########.",
    ".#dddddddddddddd#.",
    ".#yyyyyyyyyyyyyy#.",
    ".#yyyyyyyyyyyyyy#.",
    ".#yyyyyyyyyyyyyy#.",
    ".#yyyyyyyyyyyyyy#.",
    ".#yyyyyyyyyyyyyy#.",
    ".#yyyyyyyyyyyyyy#.",
    ".#yyyyyyyyyyyyyy#.",
    ".#yyyyyyyyyyyyyy#.",
    ".################.",
    "..................",
    "..................",
};

// Reference tree, open row: an open folder.
const char* const kRefOpenXpm[] = {
    "18 18 5 1",
    ". c #D6D3CE",
    "# c #1E2A3A",
    "y c #F5C842",
    "d c #C08A1E",
    "w c #FFFFFF",
    "..................",
    "..................",
    "..................",
    "..#####...........",
    ".#ddddd#..........",
    ".#ddddd#########..",
    ".#d#wwwwwwwwwww#..",
    ".#d#wddddddddww#..",
    ".#d#wwwwwwwwwww#..",
    ".#d##############.",
    ".#d#yyyyyyyyyyy#..",
    ".#d#yyyyyyyyyy#...",
    ".##yyyyyyyyyyy#...",
    ".##yyyyyyyyyy#....",
    ".#############....",
    "..................",
    "..................",
    "..................",
};

// Reference tree, value row: a sheet with values.
const char* const kRefValueXpm[] = {
    "18 18 5 1",
    ". c #D6D3CE",
    "# c #1E2A3A",
    "w c #FFFFFF",
    "b c #2B5CA8",
    "l c #B4CDEF",
    "..................",
    "....#######.......",
    "....#wwwww##......",
    "....#wwwww#l#.....",
    "....#wwwww#ll#....",
    "....#wbbbb#####...",
    "....#wwwwwwwww#...",
    "....#wwwwwwwww#...",
    "....#wbbbbbbbw#...",
    "....#wwwwwwwww#...",
    "....#wwwwwwwww#...",
    "....#wbbbbbbbw#...",
    "....#wwwwwwwww#...",
    "....#wwwwwwwww#...",
    "....#wbbbbbbbw#...",
    "....#wwwwwwwww#...",
    "....###########...",
    "..................",
};

// The same colours as in the XPM tables above, in decimal: #1E2A3A is 30, 42, 58 and #2B5CA8 is
// 43, 92, 168. Change both places together, or the logo and the icons drift apart.
const QColor kInk(30, 42, 58);
const QColor kBandBlue(43, 92, 168);
const QColor kBandLight(180, 205, 239);
const QColor kBandOrange(232, 132, 44);
const QColor kRule(140, 150, 163);

// One sheet of the logo's report: header band, detail rows, footer band.
void DrawReportSheet(QPainter& painter, const QRectF& sheet, bool front)
{
    // Half of the 2 pixel pen falls outside the rectangle, so a sheet covers one pixel more on
    // each side than its measures say.
    painter.setPen(QPen(kInk, 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(sheet, 4, 4);
    // The back sheet needs no content, because the front sheet covers all of it but a strip at the
    // top and one at the right.
    if (!front)
        return;
    // The bands keep 8 pixels from both sides: the front sheet, 96 wide from x 32, gets bands 80
    // wide from x 40.
    const qreal left = sheet.left() + 8;
    const qreal width = sheet.width() - 16;
    // From here on shapes are filled without an outline. The pen stays off when the function
    // returns, so the caller must set one before it draws text.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBandBlue);
    painter.drawRect(QRectF(left, sheet.top() + 8, width, 20));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(left + 6, sheet.top() + 15, width * 0.45, 6));
    const qreal rowHeight = 12;
    // The rows fit a sheet 118 high exactly: they start at 34 and end at 34 + 5 * 12 = 94, where
    // the footer band begins (118 - 24). On a lower sheet the footer band would cover the last
    // rows.
    const qreal firstRow = sheet.top() + 34;
    for (int row = 0; row < 5; ++row) {
        const qreal top = firstRow + row * rowHeight;
        // Rows 0, 2 and 4 get the light band, rows 1 and 3 stay white.
        if (row % 2 == 0) {
            painter.setBrush(kBandLight);
            painter.drawRect(QRectF(left, top, width, rowHeight));
        }
        painter.setBrush(kRule);
        // Rows 1 and 4 get the short text bar. At a width of 80 the bars are 30.4 and 44 long; the
        // longer ends at 49, clear of the number bar that starts at 58.
        const qreal textWidth = width * (row % 3 == 1 ? 0.38 : 0.55);
        painter.drawRect(QRectF(left + 5, top + 5, textWidth, 3));
        painter.drawRect(QRectF(left + width - 22, top + 5, 17, 3));
    }
    painter.setBrush(kBandOrange);
    painter.drawRect(QRectF(left, sheet.bottom() - 24, width, 16));
    painter.setBrush(Qt::white);
    // The white box is 8 high in a band of 16, which leaves 4 pixels above and below it.
    painter.drawRect(QRectF(left + width - 30, sheet.bottom() - 20, 24, 8));
}

}  // namespace

QPixmap MvAppImages::AppIcon() { return QPixmap(kAppIconXpm); }

// A null widget is ignored. The icon holds this single 32 x 32 pixmap, so smaller sizes are scaled
// down from it.
void MvAppImages::SetAppIcon(QWidget* widget)
{
    if (widget)
        widget->setWindowIcon(QIcon(AppIcon()));
}

// This table names its background None, so the pixmap is transparent there without a mask.
QPixmap MvAppImages::OpenImage() { return QPixmap(kOpenXpm); }
QPixmap MvAppImages::SaveImage() { return QPixmap(kSaveXpm); }

void MvAppImages::RegisterOpenImage()
{
    // Documents that find no resource of their own ask the default provider.
    QTextDocument::setDefaultResourceProvider([](const QUrl& name) -> QVariant {
        // The whole URL has to match, so a text must name the image as plain "fileopen";
        // "fileopen.png" would not be served. The lambda captures nothing and can therefore be
        // called at any later time.
        if (name == QUrl(QStringLiteral("fileopen")))
            return OpenImage();
        // An invalid variant tells the document that there is no such resource.
        return QVariant();
    });
}
QPixmap MvAppImages::PrintImage() { return QPixmap(kPrintXpm); }
QPixmap MvAppImages::ScriptSaveImage() { return QPixmap(kScriptSaveXpm); }
// The tables from here on paint their background in an opaque grey, which would show as a square
// on any other colour, so they need the mask.
QPixmap MvAppImages::ScriptFontImage() { return WithHeuristicMask(kScriptFontXpm); }
QPixmap MvAppImages::ReferenceClosedImage() { return WithHeuristicMask(kRefClosedXpm); }
QPixmap MvAppImages::ReferenceOpenImage() { return WithHeuristicMask(kRefOpenXpm); }
QPixmap MvAppImages::ReferenceValueImage() { return WithHeuristicMask(kRefValueXpm); }

QPixmap MvAppImages::LogoImage()
{
    // The about box shows it on its own background colour, scaled to its width.
    QImage logo(595, 142, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill has to come before any drawing. It also
    // makes the logo opaque everywhere.
    logo.fill(QColor(231, 241, 238));
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);

    // Two sheets behind each other: a report of several pages.
    DrawReportSheet(painter, QRectF(44, 10, 96, 122), false);
    // Drawn second to lie on top. Of the back sheet, which reaches up to y 10 and right to x 140,
    // this one leaves 8 pixels visible at the top and 12 at the right.
    DrawReportSheet(painter, QRectF(32, 18, 96, 118), true);

    // The product word, as large as fits beside the sheets.
    const QRectF wordBox(176, 14, 390, 88);
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    // Tries 92, 90, 88 and so on, and stops at the first size whose word is at most 390 wide. If
    // none fits, the last size set is 22, and the word is drawn with that.
    int pixels = 92;
    for (; pixels > 20; pixels -= 2) {
        // The size is set in pixels, not points, so the word does not grow with the screen's
        // resolution while the image stays 595 wide.
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("Paginor")) <= wordBox.width())
            break;
    }
    painter.setFont(font);
    // DrawReportSheet left the painter without a pen, and text is drawn with the pen.
    painter.setPen(kInk);
    painter.drawText(wordBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Paginor"));

    // Under the word the three bands of a report, as a rule.
    painter.setPen(Qt::NoPen);
    // Ten pixels below the word box, which ends at 14 + 88 = 102. The three bars leave gaps of 4:
    // 178 to 288, 292 to 462 and 466 to 562.
    const qreal ruleTop = 112;
    painter.setBrush(kBandBlue);
    painter.drawRect(QRectF(178, ruleTop, 110, 8));
    painter.setBrush(kBandLight);
    painter.drawRect(QRectF(292, ruleTop, 170, 8));
    painter.setBrush(kBandOrange);
    painter.drawRect(QRectF(466, ruleTop, 96, 8));
    // The painter would otherwise still be active on the image while it is converted.
    painter.end();
    return QPixmap::fromImage(logo);
}

// Takes a table in XPM form. The picture's corners must show the background colour, and any part
// of that same colour that should stay must be enclosed by another colour, because the cut works
// inwards from the edges until it meets one.
QPixmap MvAppImages::WithHeuristicMask(const char* const* xpm)
{
    QPixmap pixmap(xpm);
    // The argument true keeps the mask tight around the shape; with false, a rim of background
    // would remain.
    pixmap.setMask(pixmap.createHeuristicMask(true));
    return pixmap;
}
