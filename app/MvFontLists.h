#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

// The font database's lists as the font combos of the toolbar and of the
// Text page show them: a family once, by its name; the styles of a family
// regular first; the sizes as the database gives them.

// The family alone: Qt names a family that several foundries provide
// "Family [Foundry]"; other machines know it by "Family".
QString FontFamilyName(const QString& listed);
// Every family once, by its family name, in the order it first appears.
QStringList UniqueFontFamilies(const QStringList& listed);
// The styles with the upright normal-weight style first ("Regular",
// "Roman", "Book", "Normal" or "Medium", whichever there is), then its
// italic, bold and bold italic; then the others in their order.
QStringList OrderedFontStyles(const QStringList& styles);

// The same, applied to this machine's font database.
QStringList FontFamilies();
QStringList FontStyles(const QString& family);
QList<int> FontPointSizes(const QString& family);
QList<int> FontPointSizes(const QString& family, const QString& style);
// A point size as the size combos write it, and a list of them.
QString FontSizeText(int points);
QStringList FontSizeTexts(const QList<int>& sizes);

// Makes the item equal to the value current. A family or style the list does
// not hold (a font of a report made elsewhere) is added at the top as it is,
// marked as not installed, so the combo's text stays the stored value; at
// most one such item is kept in a combo.
void ShowFontChoice(QComboBox* combo, const QString& value);
// The same for a size, added without the mark: any size can be drawn.
void ShowFontSizeChoice(QComboBox* combo, int points);
// Whether the item is such an added value.
bool IsUnlistedFontChoice(const QComboBox* combo, int index);
