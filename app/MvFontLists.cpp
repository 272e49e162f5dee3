#include "MvFontLists.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

// Names of a family's upright normal-weight style, the most usual first.
const std::array<QLatin1String, 5> kRegularWords = {QLatin1String("Regular"), QLatin1String("Roman"),
                                                    QLatin1String("Book"), QLatin1String("Normal"),
                                                    QLatin1String("Medium")};

// A style of the four plain faces: bold or not, italic or not, and the
// regular word it carries (-1 for none, as in "Bold Italic").
struct PlainFace
{
    bool bold = false;
    bool italic = false;
    int regularWord = -1;
};

// Whether the style is one of the plain faces; "Condensed", "Light" or a
// doubled word make it another style.
bool ReadPlainFace(const QString& style, PlainFace& face)
{
    const QStringList words = style.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    face = PlainFace();
    for (const QString& word : words) {
        if (word.compare(QLatin1String("Italic"), Qt::CaseInsensitive) == 0
            || word.compare(QLatin1String("Oblique"), Qt::CaseInsensitive) == 0) {
            if (face.italic)
                return false;
            face.italic = true;
            continue;
        }
        if (word.compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0) {
            if (face.bold)
                return false;
            face.bold = true;
            continue;
        }
        int found = -1;
        for (int i = 0; i < int(kRegularWords.size()) && found < 0; ++i) {
            if (word.compare(kRegularWords[i], Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0 || face.regularWord >= 0)
            return false;
        face.regularWord = found;
    }
    // "Bold Medium" and the like name no plain bold.
    return !(face.bold && face.regularWord >= 0);
}

const int kUnlistedRole = Qt::UserRole + 1;

}  // namespace

QString FontFamilyName(const QString& listed)
{
    if (!listed.endsWith(QLatin1Char(']')))
        return listed;
    const qsizetype open = listed.lastIndexOf(QLatin1String(" ["));
    return open > 0 ? listed.left(open) : listed;
}

QStringList UniqueFontFamilies(const QStringList& listed)
{
    QStringList families;
    families.reserve(listed.size());
    for (const QString& entry : listed) {
        const QString family = FontFamilyName(entry);
        if (!families.contains(family))
            families.append(family);
    }
    return families;
}

QStringList OrderedFontStyles(const QStringList& styles)
{
    // The best candidate for each plain face: regular, italic, bold, bold
    // italic. A lower regular word wins; the first in the list on a tie.
    std::array<qsizetype, 4> chosen = {-1, -1, -1, -1};
    std::array<int, 4> chosenWord = {};
    for (qsizetype i = 0; i < styles.size(); ++i) {
        PlainFace face;
        if (!ReadPlainFace(styles[i], face))
            continue;
        const int slot = (face.bold ? 2 : 0) + (face.italic ? 1 : 0);
        if (chosen[slot] < 0 || face.regularWord < chosenWord[slot]) {
            chosen[slot] = i;
            chosenWord[slot] = face.regularWord;
        }
    }
    QStringList ordered;
    ordered.reserve(styles.size());
    for (qsizetype index : chosen) {
        if (index >= 0)
            ordered.append(styles[index]);
    }
    for (qsizetype i = 0; i < styles.size(); ++i) {
        if (std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            ordered.append(styles[i]);
    }
    return ordered;
}

QStringList FontFamilies() { return UniqueFontFamilies(QFontDatabase::families()); }

QStringList FontStyles(const QString& family) { return OrderedFontStyles(QFontDatabase::styles(family)); }

QList<int> FontPointSizes(const QString& family) { return QFontDatabase::pointSizes(family); }

QList<int> FontPointSizes(const QString& family, const QString& style)
{
    return QFontDatabase::pointSizes(family, style);
}

QString FontSizeText(int points) { return QString::asprintf("%i", points); }

QStringList FontSizeTexts(const QList<int>& sizes)
{
    QStringList texts;
    texts.reserve(sizes.size());
    for (const int points : sizes)
        texts.append(FontSizeText(points));
    return texts;
}

namespace {

void ShowChoice(QComboBox* combo, const QString& value, bool marked)
{
    int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // One added value at a time: the one shown before goes.
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (i != index && IsUnlistedFontChoice(combo, i)) {
            combo->removeItem(i);
            if (index > i)
                --index;
        }
    }
    if (index < 0) {
        index = 0;
        combo->insertItem(index, value);
        combo->setItemData(index, true, kUnlistedRole);
        if (marked) {
            combo->setItemIcon(index, QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
            combo->setItemData(index, QStringLiteral("Not installed here: drawn with a substitute font"),
                               Qt::ToolTipRole);
        }
    }
    combo->setCurrentIndex(index);
}

}  // namespace

void ShowFontChoice(QComboBox* combo, const QString& value) { ShowChoice(combo, value, true); }

void ShowFontSizeChoice(QComboBox* combo, int points) { ShowChoice(combo, FontSizeText(points), false); }

bool IsUnlistedFontChoice(const QComboBox* combo, int index)
{
    return combo->itemData(index, kUnlistedRole).toBool();
}
