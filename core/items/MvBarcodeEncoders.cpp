/*
 * Turns text into bar code patterns for five symbologies and paints them as filled rectangles.
 * Layout must come first: it stores the text and derives the narrow and wide widths in pixels.
 * Draw then asks the subclass for its patterns and paints them one after another, with m_X as the
 * running position, while SymbolWidth adds up the same patterns without painting. Characters that
 * a symbology cannot express are mostly left out instead of failing the whole symbol.
 */
#include "MvBarcodeEncoders.h"

#include <QPainter>

#include <array>
#include <climits>
#include <cmath>

namespace {

// Beyond this an element is no longer a barcode but an overflow waiting to
// happen; a width factor read from a file must not get there.
constexpr int kMaxElementPixels = 1 << 16;
// Caps the resolution before it is multiplied by the module size, so a huge scale cannot grow
// without limit.
constexpr double kMaxDpi = 1e6;

// Brings a width into the range 1 to kMaxElementPixels before the cast, because converting an
// out-of-range double to int is undefined. Fractions are cut off: 7.5 becomes 7.
int ClampToPixels(double value)
{
    if (!(value >= 1.0)) // also catches NaN
        return 1;
    if (value > kMaxElementPixels)
        return kMaxElementPixels;
    return static_cast<int>(value);
}

// Expands bar/space widths in modules ("2122") into a module pattern ("bbsbss").
QString ModulesFromWidths(const char* widths)
{
    QString pattern;
    bool bar = true;
    // The colour flips after every digit, so the widths must start with a bar. The digit's value
    // is the repeat count.
    for (const char* w = widths; *w; ++w, bar = !bar)
        pattern += QString(*w - '0', bar ? QLatin1Char('b') : QLatin1Char('s'));
    return pattern;
}

int Latin1Code(QChar c)
{
    return c.unicode() <= 255 ? c.unicode() : 0;
}

bool IsAsciiDigit(int code)
{
    return code >= '0' && code <= '9';
}

// --- Code 128 --------------------------------------------------------------

// Bar and space widths of the values 0 to 106; the stop has 7 elements.
constexpr std::array<const char*, 107> kCode128Widths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",
    "132212", "221213", "221312", "231212", "112232", "122132", "122231", "113222",
    "123122", "123221", "223211", "221132", "221231", "213212", "223112", "312131",
    "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321",
    "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121",
    "313121", "211331", "231131", "213113", "213311", "213131", "311123", "311321",
    "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224",
    "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",
    "114311", "411113", "411311", "113141", "114131", "311141", "411131", "211412",
    "211214", "211232", "2331112",
};

// Value of a character code in set A (0) or B (1); -1 when it has none.
int Code128Value(int code, int set)
{
    if (code < 0)
        return -1;
    // Control codes exist in set A only, where 10 becomes 74.
    if (code <= 31)
        return set == 0 ? code + 64 : -1;
    // Both sets share this range: 'A' (65) is 33 in either.
    if (code <= 95)
        return code - 32;
    // Lower case exists in set B only, where 'a' (97) becomes 65.
    if (code <= 126)
        return set == 1 ? code - 32 : -1;
    // Codes 195 to 206 stand for the values 95 to 106 directly, which is how a text names function
    // and set-change symbols; 199 gives 99. Codes 127 to 194 have no value.
    if (code >= 195 && code <= 206)
        return code - 100;
    return -1;
}

// --- Code 39 ---------------------------------------------------------------

constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";
// Nine elements each, in the order of kCode39Chars.
constexpr std::array<const char*, 44> kCode39Elements = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", // 0-4
    "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", // 5-9
    "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", // A-E
    "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", // F-J
    "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", // K-O
    "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", // P-T
    "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", // U-Y
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnnwnwnn", // Z - . space *
    "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn",              // $ / + %
};

// --- Code 93 ---------------------------------------------------------------

// Bar and space widths of the values 0 to 47 (47 is start and stop).
constexpr std::array<const char*, 48> kCode93Widths = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211", "111141",
};

// Full-ASCII spelling of the codes 0 to 127: one symbol character, or a shift
// ('$', '%', '/', '+') followed by a letter.
constexpr std::array<const char*, 128> kFullAscii = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M",
    "$N", "$O", "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A",
    "%B", "%C", "%D", "%E", " ", "/A", "/B", "/C", "$", "%", "/F", "/G", "/H", "/I",
    "/J", "+", "/L", "-", ".", "/", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "/Z", "%F", "%G", "%H", "%I", "%J", "%V", "A", "B", "C", "D", "E", "F", "G", "H",
    "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",
    "Y", "Z", "%K", "%L", "%M", "%N", "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F",
    "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P", "+Q", "+R", "+S", "+T",
    "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

// Value of a one-symbol character, or the shift value in a two-symbol spelling.
int Code93Value(char c, bool shift)
{
    // The same character has two values: '$' is 43 as a shift but 39 as a symbol of its own, so
    // the caller must say which is meant.
    if (shift) {
        switch (c) {
        case '$': return 43;
        case '%': return 44;
        case '/': return 45;
        case '+': return 46;
        }
        return -1;
    }
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    switch (c) {
    case '-': return 36;
    case '.': return 37;
    case ' ': return 38;
    case '$': return 39;
    case '/': return 40;
    case '+': return 41;
    case '%': return 42;
    }
    return -1;
}

// Weighted sum modulo 47. Weights start at 1 on the last symbol, rise towards the front and return
// to 1 after maxWeight. For 10, 11 the sum is 11 * 1 + 10 * 2 = 31. An empty list gives 0.
int Code93Check(const std::vector<int>& symbols, int maxWeight)
{
    int sum = 0;
    int weight = 1;
    for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
        sum += *it * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 47;
}

// --- Interleaved 2 of 5 ----------------------------------------------------

// Five elements per digit, two of them wide.
constexpr std::array<const char*, 10> kI2of5Digits = {
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
    "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn",
};

// --- Codabar ---------------------------------------------------------------

constexpr char kCodabarChars[] = "0123456789-$:/.+ABCD";
// Seven elements each, in the order of kCodabarChars.
constexpr std::array<const char*, 20> kCodabarElements = {
    "nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn",
    "wnnnnwn", "nwnnnnw", "nwnnwnn", "nwwnnnn", "wnnwnnn",
    "nnnwwnn", "nnwwnnn", "wnnnwnw", "wnwnnnw", "wnwnwnn",
    "nnwnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn",
};

QString CharElements(QChar c, const char* chars, const char* const* elements)
{
    if (c.unicode() == 0 || c.unicode() > 127)
        return QString();
    // Both arrays must have the same order and length. The comparison is case-sensitive. The added
    // narrow element is the gap between characters; it makes the odd element count even, so that
    // the next pattern starts with a bar again.
    for (int i = 0; chars[i]; ++i)
        if (chars[i] == c.toLatin1())
            return QLatin1String(elements[i]) + QLatin1Char('n');
    return QString();
}

} // namespace

// --- MvBarcode ---------------------------------------------------------------

void MvBarcode::Layout(const QString& text, const QRect& deviceRect, float scaleX,
                       double moduleInches, double wideRatio)
{
    m_Text = text;
    // m_Left keeps the start position, because painting moves m_X.
    m_Left = m_X = deviceRect.left();
    m_Y = deviceRect.top();
    m_Height = deviceRect.bottom() - deviceRect.top() + 1;

    // The scale is pixels per model unit, and 2540 units make an inch. A scale of 0.125 gives
    // 317.5, cut to 317; modules of 0.01 inch then become 3 pixels, and a ratio of 2.5 makes wide
    // elements 7.
    double dpi = std::trunc(static_cast<double>(scaleX) * 2540.0);
    // Written as a negation so that NaN also ends up as 0, which later yields one-pixel modules.
    if (!(dpi >= 0.0))
        dpi = 0.0;
    else if (dpi > kMaxDpi)
        dpi = kMaxDpi;
    // A module thinner than a pixel would vanish: draw it one pixel wide.
    m_Narrow = ClampToPixels(std::floor(dpi * moduleInches + 0.5));
    // Derived from the rounded narrow width, so m_Narrow must be set first.
    m_Wide = ClampToPixels(std::trunc(m_Narrow * wideRatio));
}

void MvBarcode::Draw(QPainter* painter)
{
    // Without this reset a second Draw would continue to the right of the first symbol.
    m_X = m_Left;
    for (const QString& pattern : Patterns())
        DrawPattern(painter, pattern);
}

int MvBarcode::SymbolWidth() const
{
    // Summed in a wider type, so a very long text cannot overflow before the result is limited to
    // INT_MAX.
    long long width = 0;
    for (const QString& pattern : Patterns())
        width += PatternWidth(pattern);
    return width > INT_MAX ? INT_MAX : static_cast<int>(width);
}

void MvBarcode::PaintRect(QPainter* painter, int width, bool bar)
{
    // Tested by subtraction because m_X + width could itself overflow. Once m_X is INT_MAX, later
    // elements are skipped too, since widths are at least 1.
    if (m_X > INT_MAX - width) {
        m_X = INT_MAX;
        return;
    }
    // Spaces are painted white, so the page background does not show between the bars.
    painter->fillRect(QRect(m_X, m_Y, width, m_Height), bar ? Qt::black : Qt::white);
    m_X += width;
}

void MvBarcode::DrawModules(QPainter* painter, const QString& pattern)
{
    for (QChar c : pattern)
        PaintRect(painter, m_Narrow, c == QLatin1Char('b'));
}

void MvBarcode::DrawElements(QPainter* painter, const QString& pattern)
{
    // Colour comes from the position and width from the letter: "nwn" is a narrow bar, a wide
    // space and a narrow bar. Only the last pattern of a symbol may have an odd length, or two
    // bars would touch.
    for (qsizetype k = 0; k < pattern.size(); ++k)
        PaintRect(painter, pattern[k] == QLatin1Char('n') ? m_Narrow : m_Wide, k % 2 == 0);
}

int MvBarcode::ModuleWidth(const QString& pattern) const
{
    return static_cast<int>(pattern.size()) * m_Narrow;
}

int MvBarcode::ElementWidth(const QString& pattern) const
{
    // Must use the same width rule as DrawElements, or SymbolWidth would disagree with what is
    // painted.
    int width = 0;
    for (QChar c : pattern)
        width += c == QLatin1Char('n') ? m_Narrow : m_Wide;
    return width;
}

// --- MvCode128 ---------------------------------------------------------------

QString MvCode128::ValuePattern(int value)
{
    if (value < 0 || value > Stop)
        return QString();
    return ModulesFromWidths(kCode128Widths[value]);
}

std::vector<int> MvCode128::Symbols() const
{
    // The start symbol is stored first, so each later symbol's index is also its weight in the
    // check sum.
    std::vector<int> symbols{StartA};
    int set = 0; // 0 A, 1 B, 2 C; every symbol starts in set A
    const qsizetype n = m_Text.size();
    qsizetype i = 0;
    while (i < n) {
        const int code = Latin1Code(m_Text[i]);
        if (set != 2) {
            ++i;
            const int value = Code128Value(code, set);
            if (value < 0)
                continue; // no symbol in this set: leave the character out
            // A set-change symbol is itself part of the bar code, so it is stored before the set
            // changes for the following characters.
            symbols.push_back(value);
            // Value 100 changes the set only from A, and 101 only from B; in the other set they
            // are stored as plain function symbols. Value 99 leads to set C from both.
            if (set == 0 && value == 100)
                set = 1;
            else if (set == 1 && value == 101)
                set = 0;
            else if (value == 99)
                set = 2;
            continue;
        }
        ++i;
        if (code == 201) {
            symbols.push_back(101);
            set = 0;
        } else if (code == 200) {
            symbols.push_back(100);
            set = 1;
        } else if (code == 202) {
            symbols.push_back(102);
        } else if (IsAsciiDigit(code)) {
            // Set C holds digit pairs only: other characters are ignored,
            // never read as a number.
            int value = code - '0';
            // Looks ahead for the second digit of the pair, passing over ignored characters: "1-2"
            // gives 12. It stops at codes 200 to 202, so a pair never reaches across a set change
            // or function symbol.
            qsizetype j = i;
            while (j < n) {
                const int next = Latin1Code(m_Text[j]);
                if (IsAsciiDigit(next) || (next >= 200 && next <= 202))
                    break;
                ++j;
            }
            if (j < n && IsAsciiDigit(Latin1Code(m_Text[j]))) {
                value = value * 10 + (Latin1Code(m_Text[j]) - '0');
                ++j;
            }
            // Continues after the consumed digit, or at the control code that ended the search. A
            // digit without a partner keeps its own value, so "7" is stored as 7.
            i = j;
            symbols.push_back(value);
        }
    }
    // The start value counts once and each other symbol is multiplied by its index. Code 200
    // followed by 'a' gives 103 + 100 * 1 + 65 * 2 = 333, and 333 % 103 = 24 is the check value.
    long long sum = StartA;
    for (std::size_t k = 1; k < symbols.size(); ++k)
        sum += static_cast<long long>(symbols[k]) * static_cast<long long>(k);
    symbols.push_back(static_cast<int>(sum % 103));
    symbols.push_back(Stop);
    return symbols;
}

QStringList MvCode128::Patterns() const
{
    QStringList patterns;
    for (int value : Symbols())
        patterns << ValuePattern(value);
    return patterns;
}

// The patterns consist of 'b' and 's', so painting and PatternWidth must both use the module
// functions; the element functions would treat every letter as a wide element.
void MvCode128::DrawPattern(QPainter* painter, const QString& pattern)
{
    DrawModules(painter, pattern);
}

int MvCode128::PatternWidth(const QString& pattern) const
{
    return ModuleWidth(pattern);
}

// --- MvCode39 ----------------------------------------------------------------

QString MvCode39::CharPattern(QChar c)
{
    return CharElements(c, kCode39Chars, kCode39Elements.data());
}

QStringList MvCode39::Patterns() const
{
    // The '*' pattern frames the text as start and stop, so even an empty text yields two
    // patterns.
    QStringList patterns{CharPattern(QLatin1Char('*'))};
    for (QChar c : m_Text) {
        const QString pattern = CharPattern(c);
        if (!pattern.isEmpty())
            patterns << pattern;
    }
    patterns << CharPattern(QLatin1Char('*'));
    return patterns;
}

void MvCode39::DrawPattern(QPainter* painter, const QString& pattern)
{
    DrawElements(painter, pattern);
}

int MvCode39::PatternWidth(const QString& pattern) const
{
    return ElementWidth(pattern);
}

// --- MvCode93 ----------------------------------------------------------------

QString MvCode93::ValuePattern(int value)
{
    if (value < 0 || value > StopAndBar)
        return QString();
    // The stop has no table entry of its own. The start pattern ends in a space, and the extra bar
    // module closes it, making 10 modules instead of 9.
    if (value == StopAndBar)
        return ModulesFromWidths(kCode93Widths[StartStop]) + QLatin1Char('b');
    return ModulesFromWidths(kCode93Widths[value]);
}

std::vector<int> MvCode93::Symbols() const
{
    // Kept apart from the final list because the check characters are computed without the start
    // symbol.
    std::vector<int> data;
    for (QChar c : m_Text) {
        // Must precede the lookup, as the table has only 128 entries.
        if (c.unicode() > 127)
            continue; // no full-ASCII spelling
        const char* spelling = kFullAscii[c.unicode()];
        if (spelling[1] == '\0') {
            data.push_back(Code93Value(spelling[0], false));
        } else {
            // A two-character spelling becomes two symbols: 'a' is spelled "+A" and gives 46, then
            // 10.
            data.push_back(Code93Value(spelling[0], true));
            data.push_back(Code93Value(spelling[1], false));
        }
    }
    std::vector<int> symbols{StartStop};
    symbols.insert(symbols.end(), data.begin(), data.end());
    // The order matters, because K also covers C. For "AB" the data are 10 and 11, so C is 31; K
    // is then 31 * 1 + 11 * 2 + 10 * 3 = 83, and 83 % 47 = 36.
    const int c = Code93Check(data, 20);
    data.push_back(c);
    const int k = Code93Check(data, 15);
    symbols.push_back(c);
    symbols.push_back(k);
    symbols.push_back(StopAndBar);
    return symbols;
}

QStringList MvCode93::Patterns() const
{
    QStringList patterns;
    for (int value : Symbols())
        patterns << ValuePattern(value);
    return patterns;
}

void MvCode93::DrawPattern(QPainter* painter, const QString& pattern)
{
    DrawModules(painter, pattern);
}

int MvCode93::PatternWidth(const QString& pattern) const
{
    return ModuleWidth(pattern);
}

// --- MvI2of5 -----------------------------------------------------------------

QString MvI2of5::PairPattern(int value)
{
    if (value < 0 || value > 99)
        return QString();
    // The tens digit sets the bars and the ones digit the spaces between them. For 12, "wnnnw" and
    // "nwnnw" interleave to "wnnwnnnnww".
    const char* bars = kI2of5Digits[value / 10];
    const char* spaces = kI2of5Digits[value % 10];
    QString pattern;
    for (int k = 0; k < 5; ++k) {
        pattern += QLatin1Char(bars[k]);
        pattern += QLatin1Char(spaces[k]);
    }
    return pattern;
}

std::vector<int> MvI2of5::Pairs() const
{
    // A digits-only symbology: anything else in the text is ignored.
    QString digits;
    for (QChar c : m_Text)
        if (IsAsciiDigit(c.unicode()))
            digits += c;
    // Padding comes after filtering, since only the remaining digits decide whether the count is
    // odd: "1-23" becomes "0123" and gives the pairs 1 and 23.
    if (digits.size() % 2 != 0)
        digits.prepend(QLatin1Char('0'));
    std::vector<int> pairs;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        pairs.push_back((digits[i].unicode() - '0') * 10 + (digits[i + 1].unicode() - '0'));
    return pairs;
}

QStringList MvI2of5::Patterns() const
{
    QStringList patterns{QStringLiteral("nnnn")};
    for (int value : Pairs())
        patterns << PairPattern(value);
    // Three elements, bar to bar; the odd length is possible because nothing follows the stop.
    patterns << QStringLiteral("wnn");
    return patterns;
}

void MvI2of5::DrawPattern(QPainter* painter, const QString& pattern)
{
    DrawElements(painter, pattern);
}

int MvI2of5::PatternWidth(const QString& pattern) const
{
    return ElementWidth(pattern);
}

// --- MvRationalCodabar -------------------------------------------------------

QString MvRationalCodabar::CharPattern(QChar c)
{
    return CharElements(c, kCodabarChars, kCodabarElements.data());
}

QStringList MvRationalCodabar::Patterns() const
{
    // No start or stop is added here, so an empty text gives no patterns and a width of 0.
    QStringList patterns;
    for (QChar c : m_Text) {
        const QString pattern = CharPattern(c);
        if (!pattern.isEmpty())
            patterns << pattern;
    }
    return patterns;
}

// Each pattern has eight elements with its gap. The gap after the last character is painted too
// and counts in the symbol width.
void MvRationalCodabar::DrawPattern(QPainter* painter, const QString& pattern)
{
    DrawElements(painter, pattern);
}

int MvRationalCodabar::PatternWidth(const QString& pattern) const
{
    return ElementWidth(pattern);
}
