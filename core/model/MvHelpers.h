#pragma once

#include <QRect>
#include <QString>

#include <string>

// The UTF-16 code units of a string, unchanged, for wide-string interfaces.
std::u16string QStringToWString(const QString& text);
// A built-in 8-bit text in the system locale's encoding.
QString LocalToQString(const char* text);
// Nearness of a point to the nearer midpoint of the rectangle's left and right
// edges; the vertical difference counts squared.
long long DistanceToSideMidpoints(const QRect& rect, const QPoint& point);
// Swaps the edges of a rectangle whose right or bottom lies before its left or top.
QRect NormalizeRect(const QRect& rect);
// The normalised rectangle grown by 14 on every side.
QRect NormalizeAndGrowRect(const QRect& rect);
// Widens a rectangle thinner than 30 units by 30 on both sides of that direction.
void WidenThinRect(QRect& rect);
int DecrementIfPositive(int value);
// A part of a file name taken from a report (an ending, a data file name)
// that names no other folder: no slash, backslash or NUL in it.
bool IsPlainNamePart(const QString& part);
