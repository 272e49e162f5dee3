/*
 * Helpers for text conversion, rectangle geometry and name checks that keep no state between
 * calls.
 */
#include "MvHelpers.h"

#include <algorithm>
#include <cstdlib>

std::u16string QStringToWString(const QString& text)
{
    // The length is passed along, so NUL characters inside the text survive.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

QString LocalToQString(const char* text)
{
    return QString::fromLocal8Bit(text);
}

long long DistanceToSideMidpoints(const QRect& rect, const QPoint& point)
{
    // 64-bit arithmetic: model coordinates squared overflow an int.
    const long long middle = rect.top() + (static_cast<long long>(rect.bottom()) - rect.top()) / 2;
    const long long dy = middle - point.y();
    const long long vertical = dy * dy;
    // With edges 0 and 100, middle 20 and point (90, 17), vertical is 9; the left side gives 99,
    // the right 19, and 19 is returned.
    const long long toLeft = std::llabs(static_cast<long long>(rect.left()) - point.x()) + vertical;
    const long long toRight = std::llabs(static_cast<long long>(rect.right()) - point.x()) + vertical;
    return std::min(toLeft, toRight);
}

QRect NormalizeRect(const QRect& rect)
{
    int left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect NormalizeAndGrowRect(const QRect& rect)
{
    const QRect r = NormalizeRect(rect);
    return QRect(QPoint(r.left() - 14, r.top() - 14), QPoint(r.right() + 14, r.bottom() + 14));
}

void WidenThinRect(QRect& rect)
{
    int left = rect.left(), right = rect.right(), top = rect.top(), bottom = rect.bottom();
    // Edges are inclusive, hence the + 1: 10 to 20 is 11 wide and becomes -20 to 50, while a width
    // of exactly 30 stays. Reversed edges count as thin and stay reversed if far apart, so
    // normalise first.
    if (static_cast<long long>(right) - left + 1 < 30) {
        left -= 30;
        right += 30;
    }
    if (static_cast<long long>(bottom) - top + 1 < 30) {
        top -= 30;
        bottom += 30;
    }
    rect = QRect(QPoint(left, top), QPoint(right, bottom));
}

// Zero and negative values come back unchanged.
int DecrementIfPositive(int value)
{
    return value > 0 ? value - 1 : value;
}

// A NUL would end the name early in system calls that take C strings. An empty part passes.
bool IsPlainNamePart(const QString& part)
{
    return !part.contains(QLatin1Char('/')) && !part.contains(QLatin1Char('\\')) && !part.contains(QChar(0));
}
