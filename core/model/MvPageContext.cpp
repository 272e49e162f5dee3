/*
 * Converts between model units and device pixels and derives the page's bands and the current body
 * slice from the paper. The set-up builds on itself: the device gives the scale, SetPaper turns
 * millimetres into pixels with that scale, and SetPageRect places the bands with those pixels and
 * resets the body window. A later change of scale or paper does not refresh what was derived
 * before, so the following steps must be run again. While paginating, NewPage and SetPageWindow
 * slide the window down the body strip, and ModelPointToDevice subtracts its top.
 */
#include "MvPageContext.h"

#include "MvHelpers.h"
#include "MvPaper.h"
#include "MvRect.h"

#include <QBitmap>
#include <QPaintDevice>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The first string gives width, height, colour count and characters per pixel; the rows below must
// match it.
const char* const kHorizontalMarkerXpm[] = {
    "11 8 2 1",
    "# c #0000dd",
    ". c #ffffff",
    "...........",
    "........#..",
    "........#..",
    ".#########.",
    ".#########.",
    "........#..",
    "........#..",
    "...........",
};

const char* const kVerticalMarkerXpm[] = {
    "8 12 2 1",
    "# c #0000dd",
    ". c #ffffff",
    "........",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    ".######.",
    "..####..",
    "...##...",
    "........",
};

// The heuristic mask takes its background from the corner pixels and works inwards from the edges,
// so the white around the drawing becomes transparent.
std::unique_ptr<QPixmap> MakeMarker(const char* const xpm[])
{
    auto pixmap = std::make_unique<QPixmap>(xpm);
    pixmap->setMask(pixmap->createHeuristicMask());
    return pixmap;
}

// Add 0.5, truncate toward zero: half up for results >= 0, toward zero below.
// A result beyond int stops at its end.
int Round(double value)
{
    // 2.5 gives 3, but -2.5 and -2.7 both give -2. The clamp comes before the cast because
    // converting a double outside int's range is undefined.
    return int(std::clamp(std::trunc(value + 0.5), double(INT_MIN), double(INT_MAX)));
}

int PaperValue(int mm) { return std::clamp(mm, -MvPageContext::MaxPaperMm, MvPageContext::MaxPaperMm); }

// Device pixels per model unit. A device that reports no physical size
// (0 mm) is measured by its logical resolution instead.
double Scale(int pixels, int millimetres, int logicalDpi)
{
    // 2480 pixels over 210 mm give 2480 / 21000, about 0.118 pixels a unit.
    if (millimetres > 0)
        return pixels / (millimetres * 100.0);
    // An inch is 2540 units, so 96 dpi gives about 0.038 pixels a unit.
    return logicalDpi > 0 ? logicalDpi / 2540.0 : 0.0;
}

int ToModel(int px, float scale)
{
    // No device yet: nothing sensible to divide by.
    if (scale == 0.0f)
        return 0;
    return Round(px / scale);
}

bool InRect(const QRect& rect, const QPoint& p)
{
    return p.x() >= rect.left() && p.x() <= rect.right() && p.y() >= rect.top()
           && p.y() <= rect.bottom();
}

// Its right and bottom are -1, left of and above its own origin, so InRect finds no point in it.
QRect EmptyRect() { return QRect(0, 0, 0, 0); }

}  // namespace

MvPageContext::MvPageContext() = default;
MvPageContext::~MvPageContext() = default;

void MvPageContext::SetDevice(QPaintDevice* device) { SetDeviceZoomed(1.0f, device); }

// Without a device the previous scale stays. The zoom is part of the scale, so it also enlarges
// margins and bands computed afterwards.
void MvPageContext::SetDeviceZoomed(float zoom, QPaintDevice* device)
{
    if (!device)
        return;
    m_ScaleX = float(Scale(device->width(), device->widthMM(), device->logicalDpiX()) * zoom);
    m_ScaleY = float(Scale(device->height(), device->heightMM(), device->logicalDpiY()) * zoom);
}

void MvPageContext::SetPaper(int width, int height, int left, int right, int top, int bottom,
                             int header, int footer)
{
    width = PaperValue(width);
    height = PaperValue(height);
    left = PaperValue(left);
    right = PaperValue(right);
    top = PaperValue(top);
    bottom = PaperValue(bottom);
    header = PaperValue(header);
    footer = PaperValue(footer);
    m_PaperWidth = MmToDeviceX(width);
    m_PaperHeight = MmToDeviceY(height);
    m_LeftMargin = MmToDeviceX(left);
    m_RightMargin = MmToDeviceX(right);
    m_HeaderHeight = MmToDeviceY(header);
    m_FooterHeight = MmToDeviceY(footer);
    m_TopMargin = MmToDeviceY(top);
    m_BottomMargin = MmToDeviceY(bottom);
    // Kept in millimetres, free of pixel rounding, for HasBody; zero or negative when margins and
    // bands use up the sheet.
    m_BodyMm = height - top - bottom - header - footer;
}

void MvPageContext::SetPaper(const MvPaper& paper)
{
    const bool upright = paper.IsPortrait.value;
    const int width = upright ? paper.Size.SizeX.value : paper.Size.SizeY.value;
    const int height = upright ? paper.Size.SizeY.value : paper.Size.SizeX.value;
    SetPaper(width, height, paper.LeftMargin.value, paper.RightMargin.value, paper.TopMargin.value,
             paper.BottomMargin.value, paper.HeaderSize.value, paper.FooterSize.value);
}

void MvPageContext::SetPageRect(int x, int y, int w, int h)
{
    m_PageRect = QRect(x, y, w, h);
    const QRect& p = m_PageRect;
    // Right and bottom are inclusive here. A 200-pixel-high sheet at 0 with margins of 10 and
    // bands of 20 gets its header on rows 10 to 30, body on 30 to 169 and footer on 169 to 189.
    const int left = p.left() + m_LeftMargin;
    const int right = p.right() - m_RightMargin;
    const int headerTop = p.top() + m_TopMargin;
    const int bodyTop = headerTop + m_HeaderHeight;
    const int footerBottom = p.bottom() - m_BottomMargin;
    const int footerTop = footerBottom - m_FooterHeight;
    m_HeaderRect.setCoords(left, headerTop, right, bodyTop);
    m_BodyRect.setCoords(left, bodyTop, right, footerTop);
    m_FooterRect.setCoords(left, footerTop, right, footerBottom);
    // Must come last, since the window is measured from the new body rectangle.
    ResetPageWindow();
}

void MvPageContext::ClearRects()
{
    m_PageRect = EmptyRect();
    m_BodyRect = EmptyRect();
    m_HeaderRect = EmptyRect();
    m_FooterRect = EmptyRect();
}

// The markers are built on the first switch to 0 and kept from then on. The body window is not
// touched here.
void MvPageContext::SetPrinting(int flag)
{
    m_Printing = flag;
    if (flag == 0) {
        if (!m_HorizontalMarker)
            m_HorizontalMarker = MakeMarker(kHorizontalMarkerXpm);
        if (!m_VerticalMarker)
            m_VerticalMarker = MakeMarker(kVerticalMarkerXpm);
    }
}

void MvPageContext::SetNewPageCallback(NewPageCallback callback)
{
    m_NewPageCallback = std::move(callback);
    m_PageNumber = 1;
    SetPrinting(1);
}

void MvPageContext::SetPageOffset(int x, int y)
{
    m_OffsetX = x;
    m_OffsetY = y;
}

void MvPageContext::ResetPageWindow()
{
    // In the design view, page number and window stay as they are.
    if (m_Printing != 1)
        return;
    m_PageNumber = 1;
    // The + 1 counts both inclusive edges: 140 rows at 0.1 pixels a unit give a window from 0 to
    // 1399.
    const int w = ToModelX(m_BodyRect.right() - m_BodyRect.left() + 1);
    const int h = ToModelY(m_BodyRect.bottom() - m_BodyRect.top() + 1);
    m_BodyWindow = QRect(0, 0, w, h);
}

bool MvPageContext::NewPage(void* argument, bool notify)
{
    ++m_PageNumber;
    // Measured before the edges move, because setTop alone changes the height. A window of 0 to
    // 1399 becomes 1400 to 2799.
    const int h = m_BodyWindow.bottom() - m_BodyWindow.top() + 1;
    m_BodyWindow.setTop(m_BodyWindow.top() + h);
    m_BodyWindow.setBottom(m_BodyWindow.bottom() + h);
    // Called after number and window have advanced, so the callback already sees the new page.
    if (m_NewPageCallback && notify)
        m_NewPageCallback(this, argument);
    return h > 0;
}

void MvPageContext::SetPageWindow(int n)
{
    // A window past the coordinate range stops at its end.
    const auto moved = [](int edge, int64_t by) {
        return int(std::clamp<int64_t>(edge + by, INT_MIN, INT_MAX));
    };
    // In 64 bits, as height times page count can exceed int. From 0 to 1399, n = 3 moves by 2800
    // to 2800 to 4199; n = 1 moves nothing. The page number does not change.
    const int64_t d = (int64_t(m_BodyWindow.bottom()) - m_BodyWindow.top() + 1) * (int64_t(n) - 1);
    m_BodyWindow.setCoords(m_BodyWindow.left(), moved(m_BodyWindow.top(), d), m_BodyWindow.right(),
                           moved(m_BodyWindow.bottom(), d));
}

// Tested against the window's lower edge alone, so a position above the window passes too; with a
// bottom of 1399, 1398 passes and 1399 does not.
bool MvPageContext::TopOnPage(const MvRect& pos) const
{
    return TopOnPage(pos.t.value);
}

bool MvPageContext::BottomOnPage(const MvRect& pos) const
{
    return BottomOnPage(pos.b.value);
}

// Both tests count: the page rectangle has a size of its own and may show rows although the paper
// leaves no body, while a missing scale or tiny body gives zero model height.
bool MvPageContext::HasBody() const
{
    return m_BodyMm > 0 && ToModelY(m_BodyRect.bottom() - m_BodyRect.top() + 1) > 0;
}

int MvPageContext::ToDeviceX(int model) const { return Round(model * m_ScaleX); }
int MvPageContext::ToDeviceY(int model) const { return Round(model * m_ScaleY); }
int MvPageContext::MmToDeviceX(int mm) const { return Round(m_ScaleX * mm * 100); }
int MvPageContext::MmToDeviceY(int mm) const { return Round(m_ScaleY * mm * 100); }
// Going to pixels and back loses detail: at 0.1 pixels a unit, 1234 becomes 123 and returns as
// 1230.
int MvPageContext::ToModelX(int px) const { return ToModel(px, m_ScaleX); }
int MvPageContext::ToModelY(int px) const { return ToModel(px, m_ScaleY); }

// Null for an unknown code; callers that dereference the result directly have established a valid
// band first.
const QRect* MvPageContext::BandRect(int band) const
{
    switch (band) {
    case BandHeader: return &m_HeaderRect;
    case BandFooter: return &m_FooterRect;
    case BandBody: return &m_BodyRect;
    default: return nullptr;
    }
}

QRect MvPageContext::GetBandRect(int band) const
{
    const QRect* rect = BandRect(band);
    return rect ? *rect : QRect();
}

// For an unknown band, x is scaled without a band origin and y is 0, and the result is still true.
bool MvPageContext::ModelPointToDevice(const QPoint& model, QPoint& device, int band) const
{
    int x = ToDeviceX(model.x());
    int y = 0;
    if (band == BandHeader || band == BandFooter) {
        const QRect& rect = *BandRect(band);
        x += rect.left();
        y = ToDeviceY(model.y()) + rect.top();
    } else if (band == BandBody) {
        // Body coordinates run on through all pages while paginating: with a window top of 1400, y
        // = 1500 lands 100 units below the body's top edge.
        const int inWindow = m_Printing == 1 ? model.y() - m_BodyWindow.top() : model.y();
        x += m_BodyRect.left();
        y = ToDeviceY(inWindow) + m_BodyRect.top();
    }
    device = QPoint(x + m_OffsetX, y + m_OffsetY);
    return true;
}

bool MvPageContext::ModelRectToDevice(const QRect& model, QRect& device, int band) const
{
    QPoint topLeft, bottomRight;
    ModelPointToDevice(QPoint(model.left(), model.top()), topLeft, band);
    // Both corners are converted as points rather than as a size, so objects sharing a model edge
    // in a band also share its pixel.
    ModelPointToDevice(QPoint(model.right(), model.bottom()), bottomRight, band);
    device = NormalizeRect(QRect(topLeft, bottomRight));
    return true;
}

void MvPageContext::DeviceDeltaToModel(int dx, int dy, QPoint& model) const
{
    // By magnitude, so that a move converts the same in both directions.
    const int x = ToModelX(std::abs(dx));
    const int y = ToModelY(std::abs(dy));
    // At 2 pixels a unit, a move of 3 gives 2 and one of -3 gives -2; rounding -1.5 directly would
    // give -1.
    model = QPoint(dx < 0 ? -x : x, dy < 0 ? -y : y);
}

bool MvPageContext::IsInBand(const QPoint& device) const
{
    return InRect(m_BodyRect, device) || InRect(m_HeaderRect, device)
           || InRect(m_FooterRect, device);
}

bool MvPageContext::BandAt(const QPoint& device, int& band) const
{
    // Shared border rows belong to the header or the footer.
    if (InRect(m_HeaderRect, device))
        band = BandHeader;
    else if (InRect(m_FooterRect, device))
        band = BandFooter;
    else if (InRect(m_BodyRect, device))
        band = BandBody;
    else
        return false;
    return true;
}

// The result counts from the band's corner, with neither window top nor page offset added. On
// failure model and band keep their values.
bool MvPageContext::DevicePointToModel(const QPoint& device, QPoint& model, int& band) const
{
    if (!BandAt(device, band))
        return false;
    const QRect& rect = *BandRect(band);
    model = QPoint(ToModelX(device.x() - rect.left()), ToModelY(device.y() - rect.top()));
    return true;
}

bool MvPageContext::DeviceRectToModel(const QRect& device, QRect& model, int& band) const
{
    int first = 0;
    if (!BandAt(device.topLeft(), first))
        return false;
    // Stays -1 when the second corner lies in no band.
    int second = -1;
    const bool secondFound = BandAt(device.bottomRight(), second);
    const QRect& rect = *BandRect(first);
    const int left = ToModelX(device.left() - rect.left());
    const int top = ToModelY(device.top() - rect.top());
    int right = 0;
    int bottom = 0;
    if (secondFound && second == first) {
        right = ToModelX(device.right() - rect.left());
        bottom = ToModelY(device.bottom() - rect.top());
    } else {
        // Across bands only the size carries over.
        auto less1 = [](int v) { return v > 0 ? v - 1 : v; };
        // Pixels 10 to 20 are 11 wide, less one is 10, which at 0.1 pixels a unit puts right 100
        // units after left.
        right = left + ToModelX(less1(device.right() - device.left() + 1));
        bottom = top + ToModelY(less1(device.bottom() - device.top() + 1));
    }
    model.setCoords(left, top, right, bottom);
    band = first;
    return true;
}

// Unlike DevicePointToModel, takes the band from the caller and accepts an x outside it, giving a
// negative value left of the band. An unknown band gives 0.
bool MvPageContext::DeviceXToModel(int x, int& model, int band) const
{
    const QRect* rect = BandRect(band);
    model = rect ? ToModelX(x - rect->left()) : 0;
    return true;
}

bool MvPageContext::DeviceYToModel(int y, int& model, int band) const
{
    const QRect* rect = BandRect(band);
    model = rect ? ToModelY(y - rect->top()) : 0;
    return true;
}
