/*
 * Draws a barcode item into an in-memory image and checks the pixels, the bar widths its encoder
 * reports, and the item's binary and XML forms. A drawing test builds a Page, fills an item
 * through Barcode and SetPos, calls Page::Draw, and then compares the image with the rectangle
 * that DeviceRect computes through the same context the item was drawn with. One test saves the
 * image and has the external program zbarimg decode it. The last two tests need no page: they
 * write the item, read it back, copy it and set its members by name.
 */
#include "MvPageContext.h"
#include "MvQtRapObjects.h"
#include "MvRapBarcode.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"
#include "ObjectBytes.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A page of width x height mm at the given resolution, white, its body at the
// top-left corner.
struct Page
{
    // The image size is millimetres times dpi over 25.4, rounded: 120 x 40 mm at 300 dpi gives
    // 1417 x 472 pixels.
    Page(int dpi, int widthMm, int heightMm, bool printing = true, int runFlag = 0)
        : image(qRound(widthMm * dpi / 25.4), qRound(heightMm * dpi / 25.4), QImage::Format_RGB32)
    {
        // QImage counts its resolution in dots per metre, so 300 dpi becomes 300 / 0.0254 = 11811.
        // Without these two calls the image would keep Qt's default resolution, whatever its pixel
        // size.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        // SetPrinting is called just to turn printing off; a page that prints relies on the state
        // a new context starts in.
        if (!printing)
            context.SetPrinting(0);
        context.SetRunFlag(runFlag);
        context.SetDevice(&image);
        // The paper is given in millimetres, the page rectangle below in pixels of the image, so
        // both describe the same area.
        context.SetPaper(widthMm, heightMm, 0, 0, 0, 0, 0, 0);
        context.SetPageRect(0, 0, image.width(), image.height());
    }
    void Draw(MvRapObject& object)
    {
        // The painter lives for this one call. It has let go of the image by the time a test reads
        // pixels or saves the file.
        QPainter painter(&image);
        object.Draw(&painter, nullptr, &context);
    }
    QRect DeviceRect(const MvRapObject& object) const
    {
        QRect device;
        // The item's own Localization picks the band, so the rectangle follows the item if a test
        // moves it to another one.
        context.ModelRectToDevice(object.Pos.ToQRect(), device, object.Localization.value);
        return device;
    }
    // The match is exact: a dark grey pixel, as smoothing at an edge would leave, does not count
    // as black.
    bool Black(int x, int y) const { return image.pixelColor(x, y) == QColor(Qt::black); }
    int Count(QColor colour) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }

    // Declared before the context, which is handed its address, so the image is built first and
    // destroyed last.
    QImage image;
    MvPageContext context;
};

// In model units (0.01 mm).
void SetPos(MvRapObject& object, int left, int top, int right, int bottom)
{
    object.Pos.l.value = left;
    object.Pos.t.value = top;
    object.Pos.r.value = right;
    object.Pos.b.value = bottom;
}

// The position stays at its default; a test that draws the item has to call SetPos first.
MvRapBarcode Barcode(int type, const QString& value, float widthFactor = 1.0f)
{
    MvRapBarcode barcode;
    barcode.BarcodeType.value = type;
    barcode.BarcodeValue.value = value;
    barcode.BarcodeWidthFactor.value = widthFactor;
    return barcode;
}

// What zbarimg reads in the file, as "SYMBOLOGY:value".
QString Zbarimg(const QString& file, QString* error)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
    // False means that the program could not be started or did not end within 30 seconds. The
    // caller then gets an empty result, which differs from each expected text, and the reason in
    // error.
    if (!zbar.waitForFinished(30000)) {
        *error = zbar.errorString();
        return QString();
    }
    *error = QString::fromLocal8Bit(zbar.readAllStandardError());
    QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    // zbarimg ends each symbol with a line break. Just the last one goes, so a second symbol found
    // in the image would still make the comparison fail.
    if (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

const QColor kFrameGrey(192, 192, 192);

// --- Drawn through the item and read back by a real decoder ------------------------

TEST(BarcodeItemTest, EachSymbologyDrawnAt300DpiDecodesToItsValue)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    struct Case
    {
        const char* name;
        int type;
        const char* value;
        // Codabar's start and stop letters are part of the value, so A123456B comes back with
        // both. Interleaved 2 of 5 codes digits in pairs, hence a value with an even number of
        // them.
        const char* decoded;  // zbar's name of the symbology, then the value
    } cases[] = {
        {"Code 128", MvRapBarcode::Code128, "PAGINOR 128", "CODE-128:PAGINOR 128"},
        {"Code 39", MvRapBarcode::Code39, "CODE-39", "CODE-39:CODE-39"},
        {"Code 93", MvRapBarcode::Code93, "CODE-93", "CODE-93:CODE-93"},
        {"Interleaved 2 of 5", MvRapBarcode::I2of5, "12345678", "I2/5:12345678"},
        {"Codabar", MvRapBarcode::Codabar, "A123456B", "Codabar:A123456B"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        // A 120 x 40 mm label; the symbol starts 10 mm in, so white space surrounds it.
        Page page(300, 120, 40);
        MvRapBarcode barcode = Barcode(c.type, QLatin1String(c.value));
        SetPos(barcode, 1000, 1000, 3000, 2500);
        page.Draw(barcode);
        EXPECT_EQ(barcode.PrintState, PrintStateFinished) << c.name;
        EXPECT_EQ(barcode.Encoder()->Narrow(), 4) << c.name;  // 0.012 in at 300 dpi
        const QString file = dir.filePath(QStringLiteral("label.png"));
        // Each case writes to the same file name. Going on after a failed save would decode the
        // picture of the case before.
        ASSERT_TRUE(page.image.save(file));
        QString error;
        EXPECT_EQ(Zbarimg(file, &error).toStdString(), c.decoded) << c.name << ": " << error.toStdString();
    }
}

// --- Geometry --------------------------------------------------------------------

TEST(BarcodeItemTest, BarsStartAtTheLeftEdgeAndFillTheHeight)
{
    struct Case
    {
        const char* name;
        int type;
        const char* value;
        int dpi;
        float widthFactor;
        // The narrow bar is 0.012 in x dpi x factor, rounded, but at least 1 pixel; the wide one
        // is three times that. At 600 dpi and factor 2: 0.012 x 600 x 2 = 14.4, so 14 and 42. At
        // 300 dpi and factor 1.5: 5.4, so 5 and 15. Wide follows from the rounded narrow width,
        // since 3 x 5.4 would round to 16.
        int narrow;
        int wide;
    } cases[] = {
        {"600 dpi, factor 2", MvRapBarcode::Code39, "AB", 600, 2.0f, 14, 42},
        {"300 dpi", MvRapBarcode::Code128, "12", 300, 1.0f, 4, 12},
        {"300 dpi, factor 0.5", MvRapBarcode::Code93, "A", 300, 0.5f, 2, 6},
        {"150 dpi", MvRapBarcode::I2of5, "1234", 150, 1.0f, 2, 6},
        {"300 dpi, factor 1.5", MvRapBarcode::Codabar, "A1B", 300, 1.5f, 5, 15},
        // A module thinner than a pixel is drawn one pixel wide.
        {"factor 0.01", MvRapBarcode::Code128, "12", 300, 0.01f, 1, 3},
        {"factor 0", MvRapBarcode::Code39, "AB", 300, 0.0f, 1, 3},
        {"negative factor", MvRapBarcode::Code93, "A", 300, -2.0f, 1, 3},
        {"factor NaN", MvRapBarcode::Codabar, "A1B", 300, std::numeric_limits<float>::quiet_NaN(), 1, 3},
    };
    for (const Case& c : cases) {
        Page page(c.dpi, 60, 20);
        MvRapBarcode barcode = Barcode(c.type, QLatin1String(c.value), c.widthFactor);
        // The rectangle is 2 mm wide, about 24 pixels at 300 dpi. It sets where the bars start and
        // how high they are, not how wide the symbol gets.
        SetPos(barcode, 500, 300, 700, 1200);  // narrower than the symbol: it is not scaled
        page.Draw(barcode);
        const MvBarcode* encoder = barcode.Encoder();
        ASSERT_NE(encoder, nullptr) << c.name;
        EXPECT_EQ(encoder->Narrow(), c.narrow) << c.name;
        EXPECT_EQ(encoder->Wide(), c.wide) << c.name;
        const QRect rect = page.DeviceRect(barcode);
        const int mid = (rect.top() + rect.bottom()) / 2;
        EXPECT_TRUE(page.Black(rect.left(), mid)) << c.name;
        // Each edge is checked from both sides: the pixel on it is black, its neighbour outside is
        // not. A shift by a single pixel in either direction therefore fails.
        EXPECT_FALSE(page.Black(rect.left() - 1, mid)) << c.name;
        EXPECT_TRUE(page.Black(rect.left(), rect.top())) << c.name;
        // Bars cover the bottom row itself, unlike the design frame, which stops one row above it.
        EXPECT_TRUE(page.Black(rect.left(), rect.bottom())) << c.name;
        EXPECT_FALSE(page.Black(rect.left(), rect.top() - 1)) << c.name;
        EXPECT_FALSE(page.Black(rect.left(), rect.bottom() + 1)) << c.name;
        // Nothing black beyond the symbol's own width.
        const int end = rect.left() + encoder->SymbolWidth();
        bool blackBeyond = false;
        for (int x = end; x < page.image.width(); ++x)
            blackBeyond = blackBeyond || page.Black(x, mid);
        EXPECT_FALSE(blackBeyond) << c.name;
        // Proves that the symbol really overran its rectangle; otherwise the case would say
        // nothing about scaling.
        EXPECT_GT(end, rect.right()) << c.name;
    }
}

TEST(BarcodeItemTest, WhatIsDrawnForTypeAndValue)
{
    struct Case
    {
        const char* name;
        int type;
        const char* value;
        // Whether any black pixel is expected. Codabar differs from the others for an empty value
        // because its start and stop letters come from the value.
        bool bars;
    } cases[] = {
        {"Code 128 without text: start, check and stop", MvRapBarcode::Code128, "", true},
        {"Code 93 without text: start, checks and stop", MvRapBarcode::Code93, "", true},
        {"Code 39 without text: the two stars", MvRapBarcode::Code39, "", true},
        {"Codabar without text: nothing", MvRapBarcode::Codabar, "", false},
        {"unknown type", 5, "12", false},
        {"negative type", -1, "12", false},
    };
    for (const Case& c : cases) {
        Page page(300, 60, 20);
        MvRapBarcode barcode = Barcode(c.type, QLatin1String(c.value));
        SetPos(barcode, 500, 300, 1500, 1200);
        page.Draw(barcode);
        EXPECT_EQ(page.Count(Qt::black) > 0, c.bars) << c.name;
        // An item that draws nothing still has to report itself finished, also for a type it does
        // not know.
        EXPECT_EQ(barcode.PrintState, PrintStateFinished) << c.name;
        EXPECT_EQ(page.Count(kFrameGrey), 0) << c.name;  // printing: no frame
    }
}

// The frame needs both conditions: not printing, and a run flag of 0. Each of the other two cases
// changes one of them.
TEST(BarcodeItemTest, DesignFrameOnlyInTheDesigner)
{
    struct Case
    {
        const char* name;
        bool printing;
        int runFlag;
        bool frame;
    } cases[] = {
        {"designer", false, 0, true},
        {"report run on screen", false, 1, false},
        {"printing", true, 0, false},
    };
    for (const Case& c : cases) {
        Page page(300, 60, 20, c.printing, c.runFlag);
        MvRapBarcode barcode = Barcode(5, QStringLiteral("12"));  // no bars: the frame alone
        SetPos(barcode, 500, 300, 1500, 1200);
        page.Draw(barcode);
        EXPECT_EQ(barcode.PrintState, PrintStateFinished) << c.name;
        const QRect rect = page.DeviceRect(barcode);
        // An outline right - left by bottom - top pixels: on the column before
        // the right edge and the row above the bottom edge, never on the edges.
        int greyRight = 0, greyBottom = 0, greyOutside = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            // One grey pixel along the line is enough, so the test leaves the line's style open.
            // The edge column itself must hold none.
            greyRight += page.image.pixelColor(rect.right() - 1, y) == kFrameGrey;
            greyOutside += page.image.pixelColor(rect.right(), y) == kFrameGrey;
        }
        for (int x = rect.left(); x <= rect.right(); ++x) {
            greyBottom += page.image.pixelColor(x, rect.bottom() - 1) == kFrameGrey;
            greyOutside += page.image.pixelColor(x, rect.bottom()) == kFrameGrey;
        }
        EXPECT_EQ(greyRight > 0, c.frame) << c.name;
        EXPECT_EQ(greyBottom > 0, c.frame) << c.name;
        EXPECT_EQ(greyOutside, 0) << c.name;
        // The loops above look at the right and bottom edges; without a frame there must be no
        // grey anywhere on the page.
        if (!c.frame) {
            EXPECT_EQ(page.Count(kFrameGrey), 0) << c.name;
        }
    }
}

// --- Object forms ----------------------------------------------------------------

TEST(BarcodeItemTest, BinaryFormAndCopies)
{
    MvRapBarcode barcode = Barcode(MvRapBarcode::I2of5, QStringLiteral("0042"), 1.5f);
    SetPos(barcode, 10, 20, 30, 40);
    // A reference that is set lets the checks below notice a copy or a read that drops it.
    barcode.SetRef(3);
    // Copying into the base type keeps just the base part, whose bytes must come first in the
    // barcode's binary form.
    MvRapObject base(barcode);
    QByteArray expected = BinaryOf(base);
    // The three members follow the base in exactly this order. Reordering them, or writing another
    // one, changes the form and fails the comparison below.
    for (MvObject* member : std::initializer_list<MvObject*>{&barcode.BarcodeType, &barcode.BarcodeValue,
                                                             &barcode.BarcodeWidthFactor})
        expected += BinaryOf(*member);
    const QByteArray bytes = BinaryOf(barcode);
    EXPECT_EQ(bytes, expected);

    MvRapBarcode read;
    qint64 consumed = 0;
    ASSERT_TRUE(ReadFrom(bytes, read, nullptr, &consumed));
    // The reader must use up every byte, since an object that stops short would leave the next one
    // in a stream starting at the wrong place.
    EXPECT_EQ(consumed, bytes.size());
    MvRapBarcode copy(read);
    std::unique_ptr<MvObject> clone(read.Clone());
    MvRapBarcode assigned;
    assigned.Assign(read);
    // The object read back and its three kinds of copy must agree in base and own members alike.
    // The clone comes as an MvObject pointer, so the cast is tested for null before use.
    for (const MvRapBarcode* b : {&read, &copy, ExactCast<MvRapBarcode>(clone.get()), &assigned}) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->BarcodeType.value, MvRapBarcode::I2of5);
        EXPECT_EQ(b->BarcodeValue.value, QStringLiteral("0042"));
        EXPECT_EQ(b->BarcodeWidthFactor.value, 1.5f);
        EXPECT_EQ(b->GetRef(), 3);
        EXPECT_EQ(b->Pos.ToQRect(), barcode.Pos.ToQRect());
    }
    // A truncated form must be reported as a failed read, whether the end is missing or little
    // more than the first bytes are there.
    for (qsizetype cut : {bytes.size() - 1, bytes.size() - 6, qsizetype(30)}) {
        MvRapBarcode partial;
        EXPECT_FALSE(ReadFrom(bytes.left(cut), partial)) << cut;
    }

    // Through a container, by the factory's type code.
    MvQtRapObjects objects;
    objects.AddObject(Owned(new MvRapBarcode(barcode)));
    MvQtRapObjects readObjects;
    ASSERT_TRUE(ReadFrom(BinaryOf(objects), readObjects));
    ASSERT_EQ(readObjects.Objects().size(), 1u);
    const auto* back = ExactCast<MvRapBarcode>(readObjects.Objects().front().get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->BarcodeValue.value, QStringLiteral("0042"));
    // CreateObject hands back a plain pointer, which the unique_ptr takes over. Code 27 has to
    // yield exactly this class.
    std::unique_ptr<MvObject> created(CreateObject(27));
    EXPECT_NE(ExactCast<MvRapBarcode>(created.get()), nullptr);
}

TEST(BarcodeItemTest, XmlFormAndMemberWiseReading)
{
    MvRapBarcode barcode = Barcode(MvRapBarcode::Code39, QStringLiteral("AB"));
    const QString xml = ToXml(barcode);
    // The element is spelled MvRepBarcode, not like the class, so renaming the class must not
    // change it.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<MvRepBarcode><IsVisible>"))) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</BarcodeWidthFactor></MvRepBarcode>"))) << xml.toStdString();
    qsizetype last = xml.indexOf(QStringLiteral("<ComplexParent>"));
    for (const char* member : {"<BarcodeType>", "<BarcodeValue><string>AB</string>", "<BarcodeWidthFactor>"}) {
        // A missing member gives -1, which is never greater than last, so one comparison checks
        // both presence and order.
        const qsizetype at = xml.indexOf(QLatin1String(member));
        EXPECT_GT(at, last) << member;
        last = at;
    }

    MvRapBarcode target;
    // SetMember finds the member by the object's name and also looks at its type: MvInt, MvString
    // and MvFloat fit here. These objects are on the stack, so the call must not delete them.
    MvInt type(MvRapBarcode::Codabar);
    type.SetName(QStringLiteral("BarcodeType"));
    MvString value(QStringLiteral("A1B"));
    value.SetName(QStringLiteral("BarcodeValue"));
    MvFloat factor(2.5f);
    factor.SetName(QStringLiteral("BarcodeWidthFactor"));
    for (MvObject* taken : std::initializer_list<MvObject*>{&type, &value, &factor})
        EXPECT_TRUE(target.SetMember(taken, nullptr, nullptr)) << taken->GetName().toStdString();
    EXPECT_EQ(target.BarcodeType.value, MvRapBarcode::Codabar);
    EXPECT_EQ(target.BarcodeValue.value, QStringLiteral("A1B"));
    EXPECT_EQ(target.BarcodeWidthFactor.value, 2.5f);

    MvString wrongType(QStringLiteral("1"));
    wrongType.SetName(QStringLiteral("BarcodeType"));
    // An integer is not converted for the float member, and a string holding a number is not
    // parsed for the integer one.
    MvInt wrongFactor(2);
    wrongFactor.SetName(QStringLiteral("BarcodeWidthFactor"));
    // Mount belongs to the base class. SetMember returns false for it although the value is
    // stored, so false does not mean that nothing changed.
    MvInt inherited(0);
    inherited.SetName(QStringLiteral("Mount"));
    MvInt unknown(1);
    unknown.SetName(QStringLiteral("BarcodeKind"));
    for (MvObject* refused : std::initializer_list<MvObject*>{&wrongType, &wrongFactor, &inherited, &unknown})
        EXPECT_FALSE(target.SetMember(refused, nullptr, nullptr)) << refused->GetName().toStdString();
    // The refused objects left the values set before in place: Codabar and 2.5, not 1 and 2.
    EXPECT_EQ(target.BarcodeType.value, MvRapBarcode::Codabar);
    EXPECT_EQ(target.BarcodeWidthFactor.value, 2.5f);
    EXPECT_EQ(target.Mount.value, 0);  // the base took its member all the same
}

}  // namespace
