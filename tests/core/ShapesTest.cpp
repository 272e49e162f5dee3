/*
 * Checks the rectangle, ellipse and line objects first as data and then as drawings. The data
 * tests create them through the type factory, write and read their binary form, clone and assign
 * them, export XML and set members by name. The drawing tests paint a shape on an image of 1000 x
 * 1000 pixels, where 10 model units make one pixel, and then look at single pixels or count the
 * white ones. Expected y positions include the 100 pixels of the band above the body.
 */
#include "MvQtRapObjects.h"
#include "MvShapes.h"
#include "MvTypeRegistry.h"
#include "ObjectBytes.h"
#include "PageImage.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>
#include <memory>

namespace {

// The MvRapObject part of a default object, then the shape's own members.
const char kBaseHex[] = "65"
                        "6501" "6500000001" "6500000002" "6500"
                        "65" "6500000000" "6500000000" "6500000000" "6500000000"
                        "65" "65" "6500000000" "6500000000" "6500000000" "6500"
                        "6500000000" "6500" "6500" "6500000000" "6500000000";

// One row per class, so that a single test body can run the same checks on them. The code in type
// and the function in make are two ways to get the same class, and the test compares their
// results.
struct ShapeKind
{
    int type;
    const char* name;
    std::function<MvRapObject*()> make;
    const char* ownHex;      // default members after the base part
    const char* lastMember;  // "BgdColor" or "LinePos"
};

const ShapeKind kKinds[] = {
    {20, "MvFillRect", [] { return new MvFillRect; },
     "6500000001" "6500000001" "65" "65" "65000000ff" "65000000ff" "65000000ff" "6500",
     "BgdColor"},
    {7, "MvFillCircle", [] { return new MvFillCircle; },
     "6500000001" "6500000001" "65" "65" "65000000ff" "65000000ff" "65000000ff" "6500",
     "BgdColor"},
    {11, "MvLine", [] { return new MvLine; }, "6500000001" "6500000001" "6500000000",
     "LinePos"},
};

}  // namespace

TEST(ShapesFormTest, FactoryBinaryAndXmlForms)
{
    for (const ShapeKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<MvObject> made(CreateObject(kind.type));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetType(), kind.type);
        std::unique_ptr<MvRapObject> shape(kind.make());
        EXPECT_TRUE(IsSameClass(*made, *shape));
        // The default bytes are the shared base part followed by the class's own members, so a
        // changed default value or member order shows up here.
        EXPECT_EQ(ToBytes(*shape).toHex(), QByteArray(kBaseHex) + kind.ownHex);

        // Every member survives the round trip; cut data is a failed read.
        shape->SetRef(7);
        shape->Pos.SetCoords(1, 2, 3, 4);
        shape->SetThickness(25);
        shape->SetPenStyle(3);
        shape->SetBgdColor(MvColor(QColor(1, 2, 3), true));
        if (auto* line = dynamic_cast<MvLine*>(shape.get()))
            line->LinePos.value = 2;
        const QByteArray bytes = ToBytes(*shape);
        std::unique_ptr<MvRapObject> back(kind.make());
        ASSERT_TRUE(FromBytes(bytes, *back));
        EXPECT_EQ(ToBytes(*back), bytes);
        EXPECT_EQ(back->GetRef(), 7);
        // Starts one byte short and goes down in steps of five: a 20-byte stream would be tried at
        // 19, 14, 9 and 4 bytes. Each try reads into a fresh object, so none builds on an earlier
        // one.
        for (int n = bytes.size() - 1; n >= 0; n -= 5) {
            std::unique_ptr<MvRapObject> cut(kind.make());
            EXPECT_FALSE(FromBytes(bytes.left(n), *cut)) << n;
        }

        // Clone and Assign copy the shape's own members too.
        std::unique_ptr<MvObject> clone(shape->Clone());
        EXPECT_TRUE(IsSameClass(*clone, *shape));
        EXPECT_EQ(ToBytes(*clone), bytes);
        std::unique_ptr<MvRapObject> assigned(kind.make());
        assigned->Assign(*shape);
        EXPECT_EQ(ToBytes(*assigned), bytes);

        const QString xml = ToXml(*shape);
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<%1>").arg(kind.name))) << xml.toStdString();
        const qsizetype base = xml.indexOf(QStringLiteral("<ComplexParent>"));
        const qsizetype thickness = xml.indexOf(QStringLiteral("<Thickness><int>25</int>"));
        const qsizetype style = xml.indexOf(QStringLiteral("<PenStyle><int>3</int>"));
        const qsizetype last = xml.indexOf(QStringLiteral("<%1>").arg(kind.lastMember));
        // indexOf gives -1 for a missing tag, which breaks the rising chain, so this checks
        // presence as well as order. The parent tag must lie past 0 because the shape's own tag
        // comes first.
        EXPECT_TRUE(base > 0 && base < thickness && thickness < style && style < last)
            << xml.toStdString();
        EXPECT_TRUE(xml.endsWith(QStringLiteral("</%1>").arg(kind.name)));
    }
    // The circle is not a rectangle for anyone who asks.
    MvFillCircle circle;
    EXPECT_EQ(dynamic_cast<MvFillRect*>(static_cast<MvRapObject*>(&circle)), nullptr);
}

TEST(ShapesFormTest, BoundAsAWholeTakesTheReceivedObject)
{
    MvFillRect received;
    received.SetRef(40);
    received.Thickness.value = 99;
    received.BgdColor = MvColor(QColor(10, 20, 30), false);
    MvRaport report;
    Receive(report, new MvFillRect(received));

    MvFillRect stored;
    stored.SetRef(40);
    MvFillRect back;
    // The stored object has only its Ref set, so the 99 and the colour can only come from the
    // received object with the same Ref 40.
    ASSERT_TRUE(FromBytes(ToBytes(stored), back, &report));
    EXPECT_EQ(back.Thickness.value, 99);
    EXPECT_EQ(back.BgdColor.Color.ToQColor(), QColor(10, 20, 30));
}

TEST(ShapesFormTest, SetMemberTakesOwnNamesOfTheRightType)
{
    struct Case
    {
        std::function<MvRapObject*()> make;
        const char* name;
        std::function<MvObject*()> member;
        bool accepted;
    };
    const Case cases[] = {
        {[] { return new MvFillRect; }, "Thickness", [] { return new MvInt(5); }, true},
        {[] { return new MvFillRect; }, "PenStyle", [] { return new MvInt(2); }, true},
        {[] { return new MvFillCircle; }, "BgdColor",
         [] { return new MvColor(QColor(1, 1, 1), false); }, true},
        {[] { return new MvFillRect; }, "BgdColor", [] { return new MvQColor(1, 1, 1); }, false},
        {[] { return new MvFillRect; }, "LinePos", [] { return new MvInt(1); }, false},
        {[] { return new MvLine; }, "LinePos", [] { return new MvInt(1); }, true},
        {[] { return new MvLine; }, "LinePos", [] { return new MvBool(true); }, false},
        {[] { return new MvLine; }, "BgdColor",
         [] { return new MvColor(QColor(1, 1, 1), false); }, false},
        // Inherited members are taken, but do not count as the shape's own.
        {[] { return new MvLine; }, "Mount", [] { return new MvInt(0); }, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MvRapObject> shape(c.make());
        std::unique_ptr<MvObject> member(c.member());
        member->SetName(QLatin1String(c.name));
        // Both the name given by SetName and the class of the value must fit: an MvInt is accepted
        // as LinePos of a line, an MvBool is not. The test keeps ownership of the member, which is
        // deleted at the end of each pass.
        EXPECT_EQ(shape->SetMember(member.get(), nullptr, nullptr), c.accepted) << c.name;
        if (QLatin1String(c.name) == QLatin1String("Mount"))
            EXPECT_EQ(shape->Mount.value, 0);
    }
    MvFillRect rect;
    MvInt thickness(5);
    thickness.SetName(QStringLiteral("Thickness"));
    rect.SetMember(&thickness, nullptr, nullptr);
    EXPECT_EQ(rect.Thickness.value, 5);
}

namespace {

// Draws one shape on a 100 mm page without margins, bands 10 mm high, in the
// design view (printing flag 0) so that body y is not cut into pages.
struct DrawnShape
{
    explicit DrawnShape(MvRapObject& shape) : page(100, 100, 0, 10, 10, false)
    {
        // The members are built before this body runs, so Draw gets a complete page and container.
        // The painter is local and ends with the constructor, before a test reads the image.
        QPainter painter(&page.image);
        shape.Draw(&painter, &container, &page.context);
    }
    PageImage page;
    MvQtRapObjects container;
};

int CountPixels(const QImage& image, const QColor& color)
{
    // Adds 1 for each exact match. On the 1000 x 1000 page a white count of 1000000 therefore
    // means that nothing visible was drawn.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

}  // namespace

TEST(ShapesDrawTest, RectangleAndEllipsePenAndFill)
{
    // Body band starts at device y 100; Pos 1000..5000 model units is 100..500 px.
    MvFillRect rect;
    rect.Pos.SetCoords(1000, 1000, 5000, 5000);
    rect.Color = MvColor(QColor(255, 0, 0), false);
    rect.BgdColor = MvColor(QColor(0, 0, 255), false);
    rect.Thickness.value = 50;  // 5 px
    rect.PrintState = PrintStateOpen;
    DrawnShape drawn(rect);
    EXPECT_EQ(rect.PrintState, PrintStateFinished);
    EXPECT_EQ(drawn.page.At(300, 400), QColor(0, 0, 255));  // fill
    EXPECT_EQ(drawn.page.At(100, 400), QColor(255, 0, 0));  // left edge
    EXPECT_EQ(drawn.page.At(300, 200), QColor(255, 0, 0));  // top edge at band y 100
    // y 150 is inside the body band but above the rectangle's top edge at 200; x 520 in the next
    // check lies beyond the right edge at 500 and its 5 pixel pen.
    EXPECT_EQ(drawn.page.At(300, 150), QColor(Qt::white));
    EXPECT_EQ(drawn.page.At(520, 400), QColor(Qt::white));

    MvFillCircle circle;
    circle.Pos.SetCoords(1000, 1000, 5000, 5000);
    circle.BgdColor = MvColor(QColor(0, 255, 0), false);
    DrawnShape round(circle);
    EXPECT_EQ(round.page.At(300, 400), QColor(0, 255, 0));  // centre
    // Seen from the centre (300, 400) with radii of 200, this point is 195 away on both axes: 2 x
    // 195² / 200² is about 1.9, and anything above 1 is outside.
    EXPECT_EQ(round.page.At(105, 205), QColor(Qt::white));  // corner outside the ellipse
    EXPECT_EQ(circle.PrintState, PrintStateFinished);

    // Both colours transparent: nothing visible, still printed.
    MvFillRect invisible;
    invisible.Pos.SetCoords(1000, 1000, 5000, 5000);
    invisible.Color = MvColor(QColor(0, 0, 0), true);
    invisible.BgdColor = MvColor(QColor(0, 0, 0), true);
    DrawnShape none(invisible);
    EXPECT_EQ(CountPixels(none.page.image, Qt::white), 1000 * 1000);
    EXPECT_EQ(invisible.PrintState, PrintStateFinished);

    // A reversed rectangle draws the same shape as the normalised one.
    MvFillRect reversed(rect);
    reversed.Pos.SetCoords(5000, 5000, 1000, 1000);
    DrawnShape same(reversed);
    EXPECT_EQ(same.page.image, drawn.page.image);
}

TEST(ShapesDrawTest, LineFollowsItsDiagonal)
{
    // Pos 1000..3000 x 1000..5000: device x 100..300, y 200..600 (body starts at 100).
    struct Case
    {
        int linePos;
        QPoint onLine;   // a quarter of the way from the start
        QPoint offLine;  // the same place on the other diagonal
    };
    // Codes 0 and 2 share the diagonal from top left to bottom right, y = 200 + 2 (x - 100): x 150
    // gives 300 and x 250 gives 500. Codes 1 and 3 share the other one, y = 200 + 2 (300 - x): x
    // 250 gives 300 and x 150 gives 500.
    const Case cases[] = {
        {0, {150, 300}, {250, 300}},
        {1, {250, 300}, {150, 300}},
        {2, {250, 500}, {150, 500}},
        {3, {150, 500}, {250, 500}},
    };
    for (const Case& c : cases) {
        MvLine line;
        line.Pos.SetCoords(1000, 1000, 3000, 5000);
        line.LinePos.value = c.linePos;
        line.Thickness.value = 30;
        DrawnShape drawn(line);
        EXPECT_EQ(drawn.page.At(c.onLine.x(), c.onLine.y()), QColor(Qt::black)) << c.linePos;
        EXPECT_EQ(drawn.page.At(c.offLine.x(), c.offLine.y()), QColor(Qt::white)) << c.linePos;
        EXPECT_EQ(line.PrintState, PrintStateFinished);
    }

    // Another code draws nothing but counts as printed.
    MvLine none;
    none.Pos.SetCoords(1000, 1000, 3000, 5000);
    none.LinePos.value = 7;
    DrawnShape blank(none);
    EXPECT_EQ(CountPixels(blank.page.image, Qt::white), 1000 * 1000);
    EXPECT_EQ(none.PrintState, PrintStateFinished);

    // The pen ignores a transparent colour.
    MvLine transparent;
    transparent.Pos.SetCoords(1000, 1000, 3000, 5000);
    transparent.Color = MvColor(QColor(0, 128, 0), true);
    transparent.Thickness.value = 30;
    DrawnShape drawn(transparent);
    // LinePos keeps its default 0, so (150, 300) is on the line as in the first case above.
    EXPECT_EQ(drawn.page.At(150, 300), QColor(0, 128, 0));
}

TEST(ShapesDrawTest, PenStyleAndWidth)
{
    MvPageContext context;
    QImage image(1000, 1000, QImage::Format_RGB32);
    // 10000 dots per metre are 10 pixels per millimetre, the scale of the other drawing tests, so
    // ten thickness units make one pixel.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    context.SetDevice(&image);
    struct Case
    {
        int thickness, style;
        int width;
        Qt::PenStyle penStyle;
    };
    // Widths round to the nearest pixel: 44 gives 4 and 45 gives 5. Zero and negative thicknesses
    // give width 0, which Qt draws as a one pixel line. Style 0 means no pen, and the unlisted 9
    // falls back to a solid one.
    const Case cases[] = {
        {0, 1, 0, Qt::SolidLine},   {44, 2, 4, Qt::DashLine},  {45, 3, 5, Qt::DotLine},
        {10, 4, 1, Qt::DashDotLine}, {10, 5, 1, Qt::DashDotDotLine}, {10, 0, 1, Qt::NoPen},
        {10, 9, 1, Qt::SolidLine},  {-30, 1, 0, Qt::SolidLine},
    };
    for (const Case& c : cases) {
        const QPen pen = ShapePen(Qt::red, c.thickness, c.style, context);
        EXPECT_EQ(pen.width(), c.width) << c.thickness;
        EXPECT_EQ(pen.style(), c.penStyle) << c.style;
    }
}
