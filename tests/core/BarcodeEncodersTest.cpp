/*
 * Checks the barcode encoders from three sides: whether the external reader zbarimg gets the text
 * back from a printed image, whether a text leads to the expected symbols and patterns, and
 * whether the painted pixels follow those patterns. An encoder object needs Layout first, with
 * text, rectangle, device scale and module width; its getters and Draw then work from that result,
 * while the static pattern tables can be asked directly. Most checks are tables of cases, run
 * either as parameterised tests or in a loop. Only the round trip needs an outside program and is
 * skipped where that is not installed.
 */
#include "MvBarcodeEncoders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

enum class Symbology { Code128, Code39, Code93, I2of5, Codabar };

// A new Symbology value needs its case here; the null pointer at the end is reached only by a
// value without one.
std::unique_ptr<MvBarcode> MakeEncoder(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Code128: return std::make_unique<MvCode128>();
    case Symbology::Code39: return std::make_unique<MvCode39>();
    case Symbology::Code93: return std::make_unique<MvCode93>();
    case Symbology::I2of5: return std::make_unique<MvI2of5>();
    case Symbology::Codabar: return std::make_unique<MvRationalCodabar>();
    }
    return nullptr;
}

// Device pixels per model unit (0.01 mm) of a device with this resolution.
// The encoders truncate the resolution; a quarter dot keeps the float scale
// clear of the integer below.
float ScaleForDpi(double dpi)
{
    // For 300 dpi this is 300.25 / 2540; multiplied by 2540 again and truncated it gives 300, even
    // if the float comes out slightly low. Without the quarter, a scale rounded down could end up
    // as 299.
    return static_cast<float>((dpi + 0.25) / 2540.0);
}

// The narrow module at width factor 1. At 300 dpi it makes 3.6 pixels, which the encoders round to
// 4.
constexpr double kModuleInches = 0.012;
constexpr double kWideRatio = 3.0;

QString Latin1(const char* text)
{
    // Maps each byte to the code point of the same number, so "\xC8" arrives as the single
    // character 200. The plain QString conversion reads UTF-8, where such a lone byte is invalid.
    return QString::fromLatin1(text);
}

// --- Round trip through a real decoder -----------------------------------------

struct DecodeCase
{
    const char* name;
    Symbology symbology;
    QString value;
    QString decoded; // what zbarimg reports for it
    // Multiplies kModuleInches: at 300 dpi 0.5 gives 1.8, so 2 pixels, and 2.0 gives 7.2, so 7
    // pixels.
    double widthFactor = 1.0;
    QStringList zbarOptions = {}; // zbar skips short symbols unless told
};

// gtest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Prints the symbol at 300 dpi with a white quiet zone of 40 narrow modules
// around it, as a printer page would carry it.
QImage PrintAt300Dpi(MvBarcode& encoder, const QString& value, double widthFactor)
{
    constexpr int dpi = 300;
    // This first layout serves only to learn the narrow width, from which the quiet zone and so
    // the real position follow. With a 4 pixel module the zone is 160 pixels on each side.
    encoder.Layout(value, QRect(0, 0, 1, 1), ScaleForDpi(dpi), kModuleInches * widthFactor,
                   kWideRatio);
    const int quiet = 40 * encoder.Narrow();
    const int height = dpi / 2;
    encoder.Layout(value, QRect(quiet, quiet, 100, height), ScaleForDpi(dpi),
                   kModuleInches * widthFactor, kWideRatio);
    // The width comes from the laid out symbol, not from the rectangle's 100 pixels, which do not
    // limit it. The image therefore has to be created after the second layout.
    QImage image(encoder.SymbolWidth() + 2 * quiet, height + 2 * quiet, QImage::Format_RGB32);
    // QImage wants dots per metre: 300 / 0.0254 is about 11811. The saved PNG carries this
    // resolution.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    encoder.Draw(&painter);
    painter.end();
    return image;
}

QString Zbarimg(const QString& file, const QStringList& options, QString* error)
{
    QProcess zbar;
    // With --raw the output is the bare data without the symbology's name in front, and -q leaves
    // out the statistics, so it can be compared with the expected text directly.
    zbar.start(QStringLiteral("zbarimg"),
               QStringList{QStringLiteral("--raw"), QStringLiteral("-q")} + options + QStringList{file});
    // Also false when the program could not be started. After 30 seconds without an end the case
    // fails with the process error as its message instead of hanging the test run.
    if (!zbar.waitForFinished(30000)) {
        *error = zbar.errorString();
        return QString();
    }
    *error = QString::fromLocal8Bit(zbar.readAllStandardError());
    QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    // Removes just the line end that zbarimg puts after a symbol. Should it report a second
    // symbol, the line break between the two stays and the comparison fails.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// Every printable character of a symbology's own set, to catch a wrong entry
// in any pattern table.
QString AllCode128SetB()
{
    // The encoder starts in set A, which has no lower case letters, so the switch has to come
    // first. It is no data and is missing from the decoded text.
    QString text(QChar(200)); // CODE B
    for (int c = 32; c <= 126; ++c)
        text += QChar(c);
    return text;
}

QString AllAscii(int from, int to)
{
    QString text;
    // Both ends are included: 32 to 126 gives 95 characters.
    for (int c = from; c <= to; ++c)
        text += QChar(c);
    return text;
}

// "000102...9899": every digit pair once.
QString AllPairs()
{
    QString digits;
    // The leading zero matters: without it 0 to 9 would add one digit each and shift the pairs
    // that follow. The result has 200 digits.
    for (int v = 0; v < 100; ++v)
        digits += QString::asprintf("%02d", v);
    return digits;
}

const std::vector<DecodeCase>& DecodeCases()
{
    // In the Code 128 values \xC7, \xC8 and \xC9 switch to sets C, B and A and do not appear in
    // the decoded text. A literal is split after such an escape where a hex digit follows, because
    // the escape would otherwise swallow it: "\xC7" "12" is three characters. Cases that drop
    // characters expect what is left, so "Ax12E3yB" reads as "A123B", and an odd I2of5 text gains
    // a zero in front.
    static const std::vector<DecodeCase> cases = {
        {"Code128Digits", Symbology::Code128, "0123456789", "0123456789"},
        {"Code128Letters", Symbology::Code128, "PAGINOR REPORT", "PAGINOR REPORT"},
        {"Code128SetB", Symbology::Code128, Latin1("\xC8Hello, world"), "Hello, world"},
        {"Code128SetC", Symbology::Code128, Latin1("\xC7" "12345678"), "12345678"},
        {"Code128SetsABC", Symbology::Code128, Latin1("AB\xC7" "1234\xC8xy\xC9Z"), "AB1234xyZ"},
        {"Code128SetBToC", Symbology::Code128, Latin1("\xC8kg\xC7" "0042\xC8m"), "kg0042m"},
        {"Code128AllSetB", Symbology::Code128, AllCode128SetB(), AllAscii(32, 126)},
        {"Code128AllSetC", Symbology::Code128, Latin1("\xC7") + AllPairs(), AllPairs()},
        {"Code39Digits", Symbology::Code39, "0123456789", "0123456789"},
        {"Code39Letters", Symbology::Code39, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"Code39Signs", Symbology::Code39, "A-B.C D$E/F+G%H", "A-B.C D$E/F+G%H"},
        {"Code93Digits", Symbology::Code93, "0123456789", "0123456789"},
        {"Code93Letters", Symbology::Code93, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"Code93Signs", Symbology::Code93, "A-B.C D$E/F+G%H", "A-B.C D$E/F+G%H"},
        {"Code93FullAscii", Symbology::Code93, AllAscii(32, 126), AllAscii(32, 126)},
        {"I2of5Digits", Symbology::I2of5, "0123456789", "0123456789"},
        {"I2of5AllPairs", Symbology::I2of5, AllPairs(), AllPairs()},
        {"CodabarDigits", Symbology::Codabar, "A0123456789B", "A0123456789B"},
        {"CodabarSigns", Symbology::Codabar, "C-$:/.+D", "C-$:/.+D"},
        {"CodabarStartStop", Symbology::Codabar, "D1234A", "D1234A"},
        {"CodabarShort", Symbology::Codabar, "A1B", "A1B", 1.0, {"-Scodabar.min-length=1"}},
        {"CodabarSkipsOthers", Symbology::Codabar, "Ax12E3yB", "A123B"},
        {"I2of5Short", Symbology::I2of5, "1234", "1234", 1.0, {"-Si25.min-length=4"}},
        {"I2of5OddGetsLeadingZero", Symbology::I2of5, "12345", "012345"},
        {"I2of5IgnoresNonDigits", Symbology::I2of5, "12-34 56x", "123456"},
        {"Code39SkipsLowerCase", Symbology::Code39, "Ab1", "A1"},
        {"Code128SetCIgnoresNonDigits", Symbology::Code128, Latin1("\xC7" "12-34 5x6"), "123456"},
        {"Code128NarrowModule", Symbology::Code128, "NARROW 2", "NARROW 2", 0.5},
        {"Code39WideModule", Symbology::Code39, "WIDE", "WIDE", 2.0},
        {"Code93NarrowModule", Symbology::Code93, "NARROW", "NARROW", 0.5},
        {"I2of5WideModule", Symbology::I2of5, "987654", "987654", 2.0},
        {"CodabarNarrowModule", Symbology::Codabar, "B98765C", "B98765C", 0.5},
    };
    return cases;
}

class BarcodeDecodeTest : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(BarcodeDecodeTest, ZbarReadsWhatWasPrinted)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    const DecodeCase& c = GetParam();
    // The directory and the image in it are removed when the test ends, also after a failed
    // assertion.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("barcode.png"));
    auto encoder = MakeEncoder(c.symbology);
    ASSERT_TRUE(PrintAt300Dpi(*encoder, c.value, c.widthFactor).save(file));
    QString error;
    // Whatever zbarimg wrote to its error stream, or the reason it did not finish, is added to the
    // failure message.
    EXPECT_EQ(Zbarimg(file, c.zbarOptions, &error).toStdString(), c.decoded.toStdString()) << error.toStdString();
}

// The case name becomes part of the test name, so it must be unique in the table and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Symbologies, BarcodeDecodeTest, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Symbols chosen for a text ---------------------------------------------------

struct SymbolCase
{
    const char* name;
    QString text;
    // The whole sequence as encoded: start, set switches and data, check symbols, stop.
    std::vector<int> symbols;
};

void PrintTo(const SymbolCase& c, std::ostream* os)
{
    *os << c.name;
}

class Code128SymbolsTest : public ::testing::TestWithParam<SymbolCase>
{
};

TEST_P(Code128SymbolsTest, WalksSetsAndChecks)
{
    MvCode128 encoder;
    encoder.Layout(GetParam().text, QRect(0, 0, 10, 10), ScaleForDpi(300), kModuleInches, kWideRatio);
    EXPECT_EQ(encoder.Symbols(), GetParam().symbols);
}

// The check is the start value plus each following symbol times its position, modulo 103. For "12"
// in set A that is 103 + 1 * 17 + 2 * 18 = 156, which leaves 53. Set switches take a position too:
// for set C with "1234" it is 103 + 99 + 2 * 12 + 3 * 34 = 328, which leaves 19. Characters left
// out take none.
INSTANTIATE_TEST_SUITE_P(
    Texts, Code128SymbolsTest,
    ::testing::Values(
        SymbolCase{"Empty", "", {103, 0, 106}},
        SymbolCase{"DigitsInSetA", "12", {103, 17, 18, 53, 106}},
        SymbolCase{"SetC", Latin1("\xC7" "1234"), {103, 99, 12, 34, 19, 106}},
        // 'a' has no value in set A and is left out, also of the check.
        SymbolCase{"LowerCaseOutsideSetA", "AaB", {103, 33, 34, (103 + 33 + 2 * 34) % 103, 106}},
        SymbolCase{"ControlCodeInSetA", Latin1("\x09"), {103, 73, (103 + 73) % 103, 106}},
        SymbolCase{"SetB", Latin1("\xC8" "a\x09" "b"),
                   {103, 100, 65, 66, (103 + 100 + 2 * 65 + 3 * 66) % 103, 106}},
        SymbolCase{"SetBBackToA", Latin1("\xC8" "a\xC9\x09"),
                   {103, 100, 65, 101, 73, (103 + 100 + 2 * 65 + 3 * 101 + 4 * 73) % 103, 106}},
        SymbolCase{"FNC4InSetA", Latin1("\xC9" "A"), {103, 101, 33, (103 + 101 + 2 * 33) % 103, 106}},
        SymbolCase{"SetCToAAndB", Latin1("\xC7" "12\xC9" "A\xC7\xCA" "34\xC8" "a"),
                   {103, 99, 12, 101, 33, 99, 102, 34, 100, 65,
                    (103 + 99 + 2 * 12 + 3 * 101 + 4 * 33 + 5 * 99 + 6 * 102 + 7 * 34 + 8 * 100
                     + 9 * 65) % 103,
                    106}},
        SymbolCase{"SetCLastDigitAlone", Latin1("\xC7" "123"),
                   {103, 99, 12, 3, (103 + 99 + 2 * 12 + 3 * 3) % 103, 106}},
        SymbolCase{"SetCSkipsNonDigits", Latin1("\xC7" " -1x2"),
                   {103, 99, 12, (103 + 99 + 2 * 12) % 103, 106}},
        SymbolCase{"SetCNonDigitsOnly", Latin1("\xC7" "+-"), {103, 99, (103 + 99) % 103, 106}},
        SymbolCase{"OutsideLatin1CountsAsNul", QString(QChar(0x20AC)), {103, 64, (103 + 64) % 103, 106}},
        SymbolCase{"AboveSpecialCodes", Latin1("\xCF\xFF"), {103, 0, 106}}),
    [](const auto& test) { return std::string(test.param.name); });

class Code93SymbolsTest : public ::testing::TestWithParam<SymbolCase>
{
};

TEST_P(Code93SymbolsTest, SpellsFullAsciiAndChecks)
{
    MvCode93 encoder;
    encoder.Layout(GetParam().text, QRect(0, 0, 10, 10), ScaleForDpi(300), kModuleInches, kWideRatio);
    EXPECT_EQ(encoder.Symbols(), GetParam().symbols);
}

// C weighs 1..20 from the right, K 1..15 from C; 25 symbols wrap both.
std::vector<int> Code93Expected(const std::vector<int>& data)
{
    int c = 0;
    // The index i counts from the right end of the data. The symbol with i = 19 weighs 20 and the
    // next one 1 again.
    for (std::size_t i = 0; i < data.size(); ++i)
        c += data[data.size() - 1 - i] * static_cast<int>(i % 20 + 1);
    c %= 47;
    // K starts from C, already reduced modulo 47, with weight 1. The data therefore begins at
    // weight 2, and the symbol with i = 14 is the first to fall back to 1.
    int k = c;
    for (std::size_t i = 0; i < data.size(); ++i)
        k += data[data.size() - 1 - i] * static_cast<int>((i + 1) % 15 + 1);
    k %= 47;
    std::vector<int> symbols{47};
    symbols.insert(symbols.end(), data.begin(), data.end());
    symbols.insert(symbols.end(), {c, k, 48});
    return symbols;
}

// For "A", symbol 10, C is 10 and K is 10 + 2 * 10 = 30. A character outside the basic set becomes
// two symbols, each with a weight of its own: "a" is 46, 10, so C is (10 + 2 * 46) % 47 = 8 and K
// is (8 + 2 * 10 + 3 * 46) % 47 = 25.
INSTANTIATE_TEST_SUITE_P(
    Texts, Code93SymbolsTest,
    ::testing::Values(
        SymbolCase{"Empty", "", {47, 0, 0, 48}},
        SymbolCase{"A", "A", {47, 10, 10, 30, 48}},
        SymbolCase{"LowerCaseShift", "a", Code93Expected({46, 10})},
        SymbolCase{"OwnSymbols", "-. $/+%", Code93Expected({36, 37, 38, 39, 40, 41, 42})},
        SymbolCase{"Shifts", Latin1("\x01!;\x7F"), Code93Expected({43, 10, 45, 10, 44, 15, 44, 29})},
        SymbolCase{"OutsideAsciiLeftOut", Latin1("A\xE9" "B"), Code93Expected({10, 11})},
        SymbolCase{"WeightsWrap", "0123456789ABCDEFGHIJKLMNO",
                   Code93Expected({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                   18, 19, 20, 21, 22, 23, 24})}),
    [](const auto& test) { return std::string(test.param.name); });

struct I2of5Case
{
    const char* name;
    QString text;
    std::vector<int> pairs;
};

void PrintTo(const I2of5Case& c, std::ostream* os)
{
    *os << c.name;
}

class I2of5PairsTest : public ::testing::TestWithParam<I2of5Case>
{
};

TEST_P(I2of5PairsTest, PairsDigitsOnly)
{
    MvI2of5 encoder;
    encoder.Layout(GetParam().text, QRect(0, 0, 10, 10), ScaleForDpi(300), kModuleInches, kWideRatio);
    EXPECT_EQ(encoder.Pairs(), GetParam().pairs);
    const QStringList patterns = encoder.Patterns();
    // Start and stop pattern frame the pairs, so even a text without digits gives two patterns.
    ASSERT_EQ(patterns.size(), static_cast<qsizetype>(GetParam().pairs.size() + 2));
    EXPECT_EQ(patterns.front(), "nnnn");
    EXPECT_EQ(patterns.back(), "wnn");
}

// An odd count is filled up in front, which changes the pairing of every digit: "123" becomes 01
// and 23, not 12 and 3. U+0663 is a digit to Unicode, and to QChar::isDigit, but has no pattern
// here and must be dropped.
INSTANTIATE_TEST_SUITE_P(Texts, I2of5PairsTest,
                         ::testing::Values(I2of5Case{"Empty", "", {}},
                                           I2of5Case{"Pairs", "1234", {12, 34}},
                                           I2of5Case{"OddGetsLeadingZero", "123", {1, 23}},
                                           I2of5Case{"NonDigitsIgnored", "1/2a3-4", {12, 34}},
                                           I2of5Case{"NoDigits", "ab", {}},
                                           I2of5Case{"NonAsciiDigitsIgnored",
                                                     QString::fromUtf8("1\u0663" "2"), {12}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CharacterEncodersTest, Code39FramesTextInStartStopAndSkipsOthers)
{
    // The frame is the pattern of '*', added by the encoder and not part of the text. A text with
    // nothing encodable, such as "ab", leaves just the two stars.
    const QString star = MvCode39::CharPattern(QLatin1Char('*'));
    struct Case
    {
        QString text;
        QStringList patterns;
    } cases[] = {
        {"", {star, star}},
        {"ab", {star, star}},
        {"A1", {star, MvCode39::CharPattern(QLatin1Char('A')), MvCode39::CharPattern(QLatin1Char('1')), star}},
        {QString::fromUtf8("\u00c4A"), {star, MvCode39::CharPattern(QLatin1Char('A')), star}},
    };
    for (const Case& c : cases) {
        MvCode39 encoder;
        encoder.Layout(c.text, QRect(0, 0, 10, 10), ScaleForDpi(300), kModuleInches, kWideRatio);
        EXPECT_EQ(encoder.Patterns(), c.patterns) << c.text.toStdString();
    }
}

TEST(CharacterEncodersTest, CodabarPaintsTheTextOnly)
{
    struct Case
    {
        // The encoder adds no start or stop character: "123" gives three patterns, and a caller
        // who wants a complete symbol has to write them, as in "A123B". In "a1*B" only 1 and B
        // count, since the lower case a is no start character.
        QString text;
        qsizetype characters;
    } cases[] = {{"A123B", 5}, {"123", 3}, {"", 0}, {"a1*B", 2}};
    for (const Case& c : cases) {
        MvRationalCodabar encoder;
        encoder.Layout(c.text, QRect(0, 0, 10, 10), ScaleForDpi(300), kModuleInches, kWideRatio);
        EXPECT_EQ(encoder.Patterns().size(), c.characters) << c.text.toStdString();
    }
}

// --- Pattern tables ------------------------------------------------------------

int Count(const QString& pattern, char c)
{
    return static_cast<int>(pattern.count(QLatin1Char(c)));
}

// Run lengths of a module pattern: bar, space, bar, ...
std::vector<int> Runs(const QString& pattern)
{
    std::vector<int> runs;
    // A new run opens at the first character and at each change, then the current character is
    // counted into it: "bbsb" gives 2, 1, 1.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (i == 0 || pattern[i] != pattern[i - 1])
            runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

TEST(PatternTableTest, Code128ValuesFollowTheSymbolRules)
{
    QSet<QString> seen;
    for (int value = 0; value <= 106; ++value) {
        const QString pattern = MvCode128::ValuePattern(value);
        const bool stop = value == 106;
        // Stop has one more bar than the others. Six runs beginning with a bar end in a space,
        // which keeps the next pattern's first bar apart; the seventh run lets the symbol end in a
        // bar.
        EXPECT_EQ(pattern.size(), stop ? 13 : 11) << value;
        EXPECT_EQ(Runs(pattern).size(), stop ? 7u : 6u) << value;
        EXPECT_TRUE(pattern.startsWith(QLatin1Char('b'))) << value;
        EXPECT_EQ(Count(pattern, 'b') % 2, 0) << value; // bar modules are even
        EXPECT_FALSE(seen.contains(pattern)) << value;
        seen.insert(pattern);
    }
    EXPECT_TRUE(MvCode128::ValuePattern(-1).isEmpty());
    EXPECT_TRUE(MvCode128::ValuePattern(107).isEmpty());
}

TEST(PatternTableTest, Code93ValuesFollowTheSymbolRules)
{
    QSet<QString> seen;
    for (int value = 0; value <= 47; ++value) {
        const QString pattern = MvCode93::ValuePattern(value);
        EXPECT_EQ(pattern.size(), 9) << value;
        const std::vector<int> runs = Runs(pattern);
        EXPECT_EQ(runs.size(), 6u) << value;
        for (int run : runs)
            EXPECT_LE(run, 4) << value;
        EXPECT_FALSE(seen.contains(pattern)) << value;
        seen.insert(pattern);
    }
    // Stop is the start pattern with a closing bar. At ten modules it would not pass the length
    // check above, so the loop ends at 47.
    EXPECT_EQ(MvCode93::ValuePattern(48), MvCode93::ValuePattern(47) + "b");
    EXPECT_TRUE(MvCode93::ValuePattern(49).isEmpty());
}

TEST(PatternTableTest, ElementSymbologiesUseTheirWideCounts)
{
    struct Case
    {
        const char* chars;
        QString (*pattern)(QChar);
        int elements; // with the gap after the character
    } cases[] = {
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%", &MvCode39::CharPattern, 10},
        {"0123456789-$:/.+ABCD", &MvRationalCodabar::CharPattern, 8},
    };
    for (const Case& c : cases) {
        QSet<QString> seen;
        for (const char* p = c.chars; *p; ++p) {
            const QString pattern = c.pattern(QLatin1Char(*p));
            EXPECT_EQ(pattern.size(), c.elements) << *p;
            EXPECT_TRUE(pattern.endsWith(QLatin1Char('n'))) << *p;
            const int wide = Count(pattern, 'w');
            // The conditional binds weaker than ||, so both comparisons after the colon belong to
            // the second symbology: exactly three wide elements for Code 39, two or three for
            // Codabar.
            EXPECT_TRUE(c.elements == 10 ? wide == 3 : wide == 2 || wide == 3) << *p;
            EXPECT_FALSE(seen.contains(pattern)) << *p;
            seen.insert(pattern);
        }
        EXPECT_TRUE(c.pattern(QLatin1Char('a')).isEmpty());
        EXPECT_TRUE(c.pattern(QChar(0)).isEmpty());
    }
    for (int value = 0; value <= 99; ++value) {
        const QString pattern = MvI2of5::PairPattern(value);
        EXPECT_EQ(pattern.size(), 10) << value;
        // A pair interleaves two digits, one in the bars and one in the spaces, with two wide
        // elements each.
        EXPECT_EQ(Count(pattern, 'w'), 4) << value;
    }
    EXPECT_TRUE(MvI2of5::PairPattern(100).isEmpty());
    EXPECT_TRUE(MvI2of5::PairPattern(-1).isEmpty());
}

// --- Module widths ---------------------------------------------------------------

TEST(BarcodeLayoutTest, ModuleWidthsFromResolutionAndFactor)
{
    // The narrow width is the truncated resolution times the module width, rounded half up and at
    // least 1; the wide one is three times that. So 600 * 0.024 = 14.4 gives 14 and 42. Zero,
    // negative and NaN widths fall back to 1 pixel. The upper limit of 65536 holds for both, so
    // with the huge factor wide equals narrow.
    struct Case
    {
        const char* name;
        float scaleX;
        double moduleInches;
        int narrow;
        int wide;
    } cases[] = {
        {"Factor2At600Dpi", ScaleForDpi(600), 0.024, 14, 42},
        {"Factor1At300Dpi", ScaleForDpi(300), 0.012, 4, 12},
        {"HalfUpAt125Dpi", ScaleForDpi(125), 0.012, 2, 6}, // 1.5 rounds up
        {"DpiTruncated", ScaleForDpi(124.7), 0.012, 1, 3},  // 124 dpi: 1.488
        {"BelowOnePixel", ScaleForDpi(72), 0.006, 1, 3},
        {"ZeroFactor", ScaleForDpi(600), 0.0, 1, 3},
        {"NegativeFactor", ScaleForDpi(600), -0.012, 1, 3},
        {"NaNFactor", ScaleForDpi(600), std::numeric_limits<double>::quiet_NaN(), 1, 3},
        {"NoDevice", 0.0f, 0.012, 1, 3},
        {"HugeFactor", ScaleForDpi(600), 1e300, 1 << 16, 1 << 16},
    };
    for (const Case& c : cases) {
        MvCode128 encoder;
        encoder.Layout("1", QRect(10, 20, 300, 50), c.scaleX, c.moduleInches, kWideRatio);
        EXPECT_EQ(encoder.Narrow(), c.narrow) << c.name;
        EXPECT_EQ(encoder.Wide(), c.wide) << c.name;
        EXPECT_EQ(encoder.X(), 10) << c.name;
        EXPECT_EQ(encoder.Y(), 20) << c.name;
        EXPECT_EQ(encoder.Height(), 50) << c.name;
    }
}

// --- Painting --------------------------------------------------------------------

// The row of pixels a symbol should paint, from its patterns.
QString ExpectedRow(const QStringList& patterns, bool modules, int narrow, int wide)
{
    QString row;
    for (const QString& pattern : patterns) {
        for (qsizetype k = 0; k < pattern.size(); ++k) {
            // In a module pattern each character is one narrow module and the letter tells bar
            // from space. In an element pattern the letter gives the width, and bar and space
            // alternate by position: "wnn" at 2 and 6 pixels is six X, two dots, two X.
            if (modules)
                row += QString(narrow, pattern[k] == QLatin1Char('b') ? 'X' : '.');
            else
                row += QString(pattern[k] == QLatin1Char('n') ? narrow : wide, k % 2 == 0 ? 'X' : '.');
        }
    }
    return row;
}

QString RowAt(const QImage& image, int y)
{
    QString row;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // Any third colour becomes '-'. On a grey background this tells a space painted white from
        // a pixel that was not painted at all.
        row += p == qRgb(0, 0, 0) ? 'X' : p == qRgb(255, 255, 255) ? '.' : '-';
    }
    return row;
}

TEST(BarcodeDrawTest, PaintsPatternsFromTheLeftEdgeWithinTheRectHeight)
{
    struct Case
    {
        Symbology symbology;
        QString text;
        // Tells ExpectedRow how to read the patterns: modules marked as bar or space, or elements
        // marked narrow or wide.
        bool modules;
    } cases[] = {
        {Symbology::Code128, "A1", true},
        {Symbology::Code93, "A1", true},
        {Symbology::Code39, "A1", false},
        {Symbology::I2of5, "1234", false},
        {Symbology::Codabar, "A12B", false},
    };
    for (const Case& c : cases) {
        auto encoder = MakeEncoder(c.symbology);
        // 150 dpi and factor 1: 2 pixel modules, 6 pixel wide elements.
        const QRect rect(5, 3, 40, 4);
        encoder->Layout(c.text, rect, ScaleForDpi(150), kModuleInches, kWideRatio);
        ASSERT_EQ(encoder->Narrow(), 2);
        const QString expected =
            ExpectedRow(encoder->Patterns(), c.modules, encoder->Narrow(), encoder->Wide());
        // The rectangle is only 40 pixels wide, but the symbol keeps its full width: "A1" in Code
        // 128 has four patterns of 11 modules and one of 13, so 57 modules or 114 pixels.
        ASSERT_EQ(encoder->SymbolWidth(), expected.size());

        // Five grey pixels remain on either side of the symbol, as it starts at x = 5. They show
        // as "-----" in the rows compared below.
        QImage image(expected.size() + 10, 10, QImage::Format_RGB32);
        image.fill(qRgb(128, 128, 128));
        QPainter painter(&image);
        painter.setPen(Qt::red); // the pattern paints without outline
        encoder->Draw(&painter);
        encoder->Draw(&painter); // every drawing starts again at the left edge
        painter.end();

        const QString untouched(image.width(), '-');
        // The rectangle covers rows 3 to 6, so its neighbours 2 and 7 must still be grey.
        EXPECT_EQ(RowAt(image, 2), untouched);
        EXPECT_EQ(RowAt(image, 7), untouched);
        for (int y = 3; y <= 6; ++y)
            EXPECT_EQ(RowAt(image, y), "-----" + expected + "-----") << c.text.toStdString() << " row " << y;
    }
}

} // namespace
