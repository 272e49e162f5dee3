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
float ScaleForDpi(int dpi)
{
    return static_cast<float>(dpi / 2540.0);
}

constexpr double kModuleInches = 0.012;
constexpr double kWideRatio = 3.0;

QString Latin1(const char* text)
{
    return QString::fromLatin1(text);
}

// --- Round trip through a real decoder -----------------------------------------

struct DecodeCase
{
    const char* name;
    Symbology symbology;
    QString value;
    QString decoded; // what zbarimg reports for it
    double widthFactor = 1.0;
    QStringList zbarOptions = {}; // zbar skips short symbols unless told
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Prints the symbol at 300 dpi with a white quiet zone of 40 narrow modules
// around it, as a printer page would carry it.
QImage PrintAt300Dpi(MvBarcode& encoder, const QString& value, double widthFactor)
{
    constexpr int dpi = 300;
    encoder.Layout(value, QRect(0, 0, 1, 1), ScaleForDpi(dpi), kModuleInches * widthFactor,
                   kWideRatio);
    const int quiet = 40 * encoder.Narrow();
    const int height = dpi / 2;
    encoder.Layout(value, QRect(quiet, quiet, 100, height), ScaleForDpi(dpi),
                   kModuleInches * widthFactor, kWideRatio);
    QImage image(encoder.SymbolWidth() + 2 * quiet, height + 2 * quiet, QImage::Format_RGB32);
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
    zbar.start(QStringLiteral("zbarimg"),
               QStringList{QStringLiteral("--raw"), QStringLiteral("-q")} + options + QStringList{file});
    if (!zbar.waitForFinished(30000)) {
        *error = zbar.errorString();
        return QString();
    }
    *error = QString::fromLocal8Bit(zbar.readAllStandardError());
    QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// Every printable character of a symbology's own set, to catch a wrong entry
// in any pattern table.
QString AllCode128SetB()
{
    QString text(QChar(200)); // CODE B
    for (int c = 32; c <= 126; ++c)
        text += QChar(c);
    return text;
}

QString AllAscii(int from, int to)
{
    QString text;
    for (int c = from; c <= to; ++c)
        text += QChar(c);
    return text;
}

// "000102...9899": every digit pair once.
QString AllPairs()
{
    QString digits;
    for (int v = 0; v < 100; ++v)
        digits += QString::asprintf("%02d", v);
    return digits;
}

const std::vector<DecodeCase>& DecodeCases()
{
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
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("barcode.png"));
    auto encoder = MakeEncoder(c.symbology);
    ASSERT_TRUE(PrintAt300Dpi(*encoder, c.value, c.widthFactor).save(file));
    QString error;
    EXPECT_EQ(Zbarimg(file, c.zbarOptions, &error).toStdString(), c.decoded.toStdString()) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Symbologies, BarcodeDecodeTest, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
