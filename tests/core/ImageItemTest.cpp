/*
 * Checks the picture object from loading to the report file: small coloured PNGs are written to a
 * temporary directory, put into MvImage objects, and the outcome is read back as page pixels,
 * stored bytes or resources of a report. Much of it turns on the loaded flag, which records that a
 * load was tried, not that it gave a picture, so the order of setting a name, loading and drawing
 * matters. The report tests save through one report and load into a fresh one, whose object list
 * must be handed to it before loading. Colours serve as the evidence: red and blue show placement
 * and scaling, green tells a second picture apart.
 */
#include "MvImage.h"
#include "MvNamedObject.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"
#include "ObjectBytes.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// A picture that shows where it was put: red left half, blue right half.
QImage TwoColourPicture(int width = 40, int height = 20)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter painter(&picture);
    // Subtracting instead of halving twice keeps the last column covered for an odd width: 5 gives
    // red columns 0 to 1 and blue columns 2 to 4.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return picture;
}

// A page of 100 x 100 mm at 254 dpi: one device pixel is ten model units.
struct Page
{
    Page()
    {
        // 10000 dots per metre are 10 per millimetre, or 254 per inch, so the 1000 pixels of the
        // image span exactly the 100 mm paper set below.
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        image.fill(Qt::white);
        context.SetDevice(&image);
        context.SetPaper(100, 100, 0, 0, 0, 0, 0, 0);
        context.SetPageRect(0, 0, 1000, 1000);
    }
    // Paints over what earlier calls left, so several objects can share one page. The painter ends
    // with the call, before a test reads pixels.
    void Draw(MvRapObject& object, MvQtRapObjects* container = nullptr)
    {
        QPainter painter(&image);
        object.Draw(&painter, container, &context);
    }
    // Takes device pixels, not model units: an object edge at 400 is found at pixel 40.
    QColor At(int x, int y) const { return image.pixelColor(x, y); }

    // Declared before the context that is given its address, so it is built first and destroyed
    // last.
    QImage image{1000, 1000, QImage::Format_RGB32};
    MvPageContext context;
};

// Stores the four edges as given, without sorting them, so that inverted rectangles reach the code
// under test unchanged.
void SetPos(MvRapObject& object, int left, int top, int right, int bottom)
{
    object.Pos.l.value = left;
    object.Pos.t.value = top;
    object.Pos.r.value = right;
    object.Pos.b.value = bottom;
}

// Built from two corner points because QRect then gives back exactly these edges, inverted ones
// included. Its width() would be one more than right minus left, so the tests compare corners
// only.
QRect PosOf(const MvRapObject& object)
{
    return QRect(QPoint(object.Pos.l.value, object.Pos.t.value),
                 QPoint(object.Pos.r.value, object.Pos.b.value));
}

// The constructor has already tried the file when this returns, so the file must exist beforehand
// if the picture is wanted. The caller takes over the object; the tests hand it to a list through
// Owned.
MvImage* NewImage(const QString& file, int left, int top, int right, int bottom)
{
    auto* image = new MvImage(file);
    SetPos(*image, left, top, right, bottom);
    return image;
}

// Saving also changes the report: its NamedObj list holds the picture resources afterwards, which
// the tests look at. An existing file of that name is overwritten.
bool SaveReportFile(MvRaport& report, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return WriteReportFile(report, &file);
}

// The header has to be read first and from the same stream, since that leaves the position at the
// start of the body. With an invalid header the body is not touched. The objects read end up in
// the list the report was constructed with.
bool LoadReportFile(const QString& path, MvRaport& report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    MvObjectStream stream(&file, report.GetObjects(), &report, nullptr);
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    return header.IsValid() && report.ReadBinary(stream);
}

// A file that cannot be opened gives the same empty array as an empty file; searches for the PNG
// signature then find nothing, and the checks built on them fail.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure, so a test does not go on with a half-written input. Opening
// truncates, which lets one name be reused for several contents.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Keeps the order of the list, so an index here matches the order in which the images were added
// before saving. The pointers are only borrowed: the list must outlive them.
std::vector<MvImage*> ImagesOf(MvQtRapObjects& objects)
{
    std::vector<MvImage*> images;
    for (MvRapObject* object : ObjectPointers(objects.Objects()))
        if (auto* image = ExactCast<MvImage>(object))
            images.push_back(image);
    return images;
}

// The eight bytes that start a PNG file. Counting them in a saved report counts the pictures it
// carries, and their offset tells where a picture body begins.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Gives each test its own temporary directory with one good picture in it; tests may delete or add
// files there without affecting one another.
class ImageItemTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on pictureFile
    // being present.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pictureFile = dir.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(TwoColourPicture().save(pictureFile, "PNG"));
    }
    // Only builds the path and creates nothing, so the tests also use it to name files that must
    // not exist.
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    QString pictureFile;
};

// --- Loading ---------------------------------------------------------------------

TEST_F(ImageItemTest, LoadsOnceWithTheFormatOfTheContents)
{
    ASSERT_TRUE(QFile::copy(pictureFile, Path("disguised.jpg")));
    ASSERT_TRUE(WriteAll(Path("notes.png"), "no picture here"));
    struct Case
    {
        const char* name;
        const char* file;
        bool loads;
        // The expected type follows the contents: a PNG copied to a .jpg name is still "png".
        const char* fileType;
    } cases[] = {
        {"png", "picture.png", true, "png"},
        {"png named jpg", "disguised.jpg", true, "png"},
        {"missing", "missing.png", false, ""},
        {"text", "notes.png", false, ""},
    };
    // Reading these would wait for a writer, or go on for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.png")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(Path("zero.png")).constData()), 0);
    const Case unreadable[] = {
        {"FIFO", "fifo.png", false, ""},
        {"link to /dev/zero", "zero.png", false, ""},
    };
    for (const Case& c : unreadable) {
        MvImage image;
        image.FileName.value = Path(c.file);
        EXPECT_FALSE(image.LoadImage()) << c.name;
        EXPECT_TRUE(image.Picture().isNull()) << c.name;
        EXPECT_EQ(image.FileType.value, QString()) << c.name;
    }
    for (const Case& c : cases) {
        MvImage image;
        image.FileName.value = Path(c.file);
        EXPECT_EQ(image.LoadImage(), c.loads) << c.name;
        // True in the failed cases as well: the flag means that loading was tried. Whether there
        // is a picture is told by Picture().isNull().
        EXPECT_TRUE(image.IsLoaded()) << c.name;
        EXPECT_EQ(image.Picture().isNull(), !c.loads) << c.name;
        // QString compares null and empty as equal, so this check alone would accept a null type
        // after a failed load; the next one tells the two apart.
        EXPECT_EQ(image.FileType.value, QLatin1String(c.fileType)) << c.name;
        EXPECT_FALSE(image.FileType.value.isNull()) << c.name;  // stored as "", not null
        if (c.loads) {
            EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::red)) << c.name;
        }
    }

    // A failed load is not tried again, even once the file is there.
    MvImage late(Path("late.png"));
    // The constructor has used up the one try while the file did not exist yet.
    EXPECT_TRUE(late.Picture().isNull());
    ASSERT_TRUE(QFile::copy(pictureFile, Path("late.png")));
    // Returns true although there is no picture: once a load was tried, a further call reports
    // just that. Only the first call tells success from failure, as the "missing" case above
    // shows.
    EXPECT_TRUE(late.LoadImage());
    EXPECT_TRUE(late.Picture().isNull());

    // The picture tool's constructor loads at once.
    MvImage made(pictureFile);
    EXPECT_TRUE(made.IsLoaded());
    EXPECT_EQ(made.Picture().size(), QSize(40, 20));
}

// --- Drawing ---------------------------------------------------------------------

TEST_F(ImageItemTest, DrawScalesThePictureIntoItsRectangle)
{
    Page page;
    MvImage image(pictureFile);
    SetPos(image, 100, 200, 900, 600);  // device 10..90 x 20..60
    page.Draw(image);
    EXPECT_EQ(image.PrintState, PrintStateFinished);
    // The picture covers 80 x 40 pixels with the colour change at column 50. The samples stay 5
    // pixels away from it, so blending at the seam cannot disturb them, while (89, 59) is the last
    // pixel inside and column 90 and row 60 are already outside.
    EXPECT_EQ(page.At(12, 22), QColor(Qt::red));
    EXPECT_EQ(page.At(45, 58), QColor(Qt::red));
    EXPECT_EQ(page.At(55, 22), QColor(Qt::blue));
    EXPECT_EQ(page.At(89, 59), QColor(Qt::blue));
    for (QPoint outside : {QPoint(9, 40), QPoint(90, 40), QPoint(50, 19), QPoint(50, 60)})
        EXPECT_EQ(page.At(outside.x(), outside.y()), QColor(Qt::white)) << outside.x() << "," << outside.y();

    // An inverted rectangle draws the same.
    Page inverted;
    MvImage turned(pictureFile);
    SetPos(turned, 900, 600, 100, 200);
    inverted.Draw(turned);
    // Compares whole pages, which is why the inverted picture is drawn on a page of its own.
    EXPECT_EQ(inverted.image, page.image);
}

TEST_F(ImageItemTest, MissingPictureDrawsNothingAndCountsAsPrintedFromTheSecondDraw)
{
    Page page;
    MvImage image(Path("missing.png"));
    // The constructor's failed load already counts: this is the second try.
    MvImage fresh;
    // Setting the member directly does not load, so the first draw makes the first try and leaves
    // the object open; the second draw finds the try already made and finishes it.
    fresh.FileName.value = Path("missing.png");
    SetPos(fresh, 0, 0, 500, 500);
    page.Draw(fresh);
    EXPECT_EQ(fresh.PrintState, PrintStateOpen);
    page.Draw(fresh);
    EXPECT_EQ(fresh.PrintState, PrintStateFinished);
    SetPos(image, 0, 0, 500, 500);
    page.Draw(image);
    EXPECT_EQ(image.PrintState, PrintStateFinished);
    QImage white(page.image.size(), page.image.format());
    white.fill(Qt::white);
    EXPECT_EQ(page.image, white);
}

TEST_F(ImageItemTest, ApplyOriginalSizeTakesThePictureSize)
{
    Page page;  // 40 x 20 px are 400 x 200 model units
    struct Case
    {
        const char* name;
        const char* file;
        bool load;
        bool originalSize;
        // The corner points carry the four edges unsorted. In the inverted case left 900 and top
        // 700 stay, and the size is taken off instead of added: 900 - 400 = 500 and 700 - 200 =
        // 500.
        QRect before;  // left, top, right, bottom
        QRect after;
    } cases[] = {
        {"upright", "picture.png", true, true, QRect(QPoint(100, 50), QPoint(110, 60)),
         QRect(QPoint(100, 50), QPoint(500, 250))},
        {"inverted", "picture.png", true, true, QRect(QPoint(900, 700), QPoint(100, 50)),
         QRect(QPoint(900, 700), QPoint(500, 500))},
        {"own size off", "picture.png", true, false, QRect(QPoint(100, 50), QPoint(110, 60)),
         QRect(QPoint(100, 50), QPoint(110, 60))},
        {"not loaded yet", "picture.png", false, true, QRect(QPoint(100, 50), QPoint(110, 60)),
         QRect(QPoint(100, 50), QPoint(110, 60))},
        {"failed load", "missing.png", true, true, QRect(QPoint(100, 50), QPoint(110, 60)),
         QRect(QPoint(100, 50), QPoint(110, 60))},
    };
    for (const Case& c : cases) {
        MvImage image;
        image.FileName.value = Path(c.file);
        image.IsOriginalSize.value = c.originalSize;
        if (c.load)
            image.LoadImage();
        SetPos(image, c.before.left(), c.before.top(), c.before.right(), c.before.bottom());
        // Does not load by itself: without a picture, whether not tried yet or failed, the
        // rectangle stays as it was.
        image.ApplyOriginalSize(&page.context);
        EXPECT_EQ(PosOf(image), c.after) << c.name;
    }
}

// --- Object forms ----------------------------------------------------------------

TEST_F(ImageItemTest, BinaryFormAppendsTheMembersInStoredOrder)
{
    MvImage image(pictureFile);
    SetPos(image, 1, 2, 3, 4);
    image.IsOriginalSize.value = false;
    image.ImgLoc.value = 2;
    // A value other than a plain default, to show below that the base part survives the round trip
    // too.
    image.SetRef(7);

    // Copies just the base part of the image, so its bytes are the prefix expected before the
    // image's own members.
    MvRapObject base(image);
    QByteArray expected = BinaryOf(base);
    // This order is the file format: reading takes the members in the same sequence, so a swap
    // would make stored reports unreadable.
    for (MvObject* member : std::initializer_list<MvObject*>{&image.FileName, &image.IsOriginalSize,
                                                             &image.ImgLoc, &image.FileType})
        expected += BinaryOf(*member);
    const QByteArray bytes = BinaryOf(image);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.indexOf(kPngSignature), -1);  // the picture goes into the resources

    MvImage read;
    qint64 consumed = 0;
    ASSERT_TRUE(ReadFrom(bytes, read, nullptr, &consumed));
    // Bytes left over or read too far would shift whatever follows the image in a stream.
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(read.FileName.value, pictureFile);
    EXPECT_EQ(read.FileType.value, QStringLiteral("png"));
    EXPECT_FALSE(read.IsOriginalSize.value);
    EXPECT_EQ(read.ImgLoc.value, 2);
    EXPECT_EQ(read.GetRef(), 7);
    EXPECT_EQ(PosOf(read), PosOf(image));
    EXPECT_FALSE(read.IsLoaded());  // no report, no resource: the file is tried when drawn

    // Cuts off the last byte, then the last ten, then leaves only the first 40; a partial object
    // must be reported as a failure, not accepted with some members unset.
    for (qsizetype cut : {bytes.size() - 1, bytes.size() - 10, qsizetype(40)}) {
        MvImage partial;
        EXPECT_FALSE(ReadFrom(bytes.left(cut), partial)) << cut;
    }
}

TEST_F(ImageItemTest, XmlFormListsTheMembersAfterTheBase)
{
    MvImage image;
    image.FileName.value = QStringLiteral("a.png");
    const QString xml = ToXml(image);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<MvImage><IsVisible>"))) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</FileType></MvImage>"))) << xml.toStdString();
    qsizetype last = xml.indexOf(QStringLiteral("<ComplexParent>"));
    for (const char* member : {"<FileName><string>a.png</string>", "<IsOriginalSize>", "<ImgLoc>", "<FileType>"}) {
        // A tag that is absent gives -1, which fails the comparison as well, so this checks
        // presence and order together.
        const qsizetype at = xml.indexOf(QLatin1String(member));
        EXPECT_GT(at, last) << member;
        last = at;
    }
}

TEST_F(ImageItemTest, MemberWiseReading)
{
    // The report carries a green picture under another file name.
    const QString other = Path("other.png");
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(other));
    MvRaport report;
    MvNamedObject named;
    // 10 is the type number for which CreateObject gives an MvImage.
    MvInt type(10);
    type.SetName(QStringLiteral("NamedObjType"));
    named.SetMember(&type, &report, nullptr);
    MvString name(other);
    name.SetName(QStringLiteral("NamedObjName"));
    EXPECT_TRUE(named.SetMember(&name, &report, nullptr));
    // The resource has to be in the report before the image reads its FileType, because that step
    // searches the report's list by the current file name.
    report.NamedObj.push_back(named);

    MvImage image;
    MvString fileName(pictureFile);
    fileName.SetName(QStringLiteral("FileName"));
    // The first name given to an image that has not loaded yet reads the file at once; the report
    // has no resource of this name, so the red comes from disk.
    EXPECT_TRUE(image.SetMember(&fileName, &report, nullptr));
    EXPECT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::red));

    // A new name does not reload; a FileType after it finds the new name's resource.
    MvString otherName(other);
    otherName.SetName(QStringLiteral("FileName"));
    EXPECT_TRUE(image.SetMember(&otherName, &report, nullptr));
    EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::red));
    MvString fileType(QStringLiteral("png"));
    fileType.SetName(QStringLiteral("FileType"));
    // Replaces the picture already held, red by green, although the loaded flag was set long
    // before.
    EXPECT_TRUE(image.SetMember(&fileType, &report, nullptr));
    EXPECT_EQ(image.FileType.value, QStringLiteral("png"));
    EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::green));

    MvString unknownName(QStringLiteral("nowhere.png"));
    unknownName.SetName(QStringLiteral("FileName"));
    image.SetMember(&unknownName, &report, nullptr);
    EXPECT_FALSE(image.SetMember(&fileType, &report, nullptr));  // no such resource
    EXPECT_FALSE(image.SetMember(&fileType, nullptr, nullptr));   // no report

    MvBool own(false);
    own.SetName(QStringLiteral("IsOriginalSize"));
    EXPECT_TRUE(image.SetMember(&own, &report, nullptr));
    EXPECT_FALSE(image.IsOriginalSize.value);
    MvInt location(1);
    location.SetName(QStringLiteral("ImgLoc"));
    EXPECT_TRUE(image.SetMember(&location, &report, nullptr));
    EXPECT_EQ(image.ImgLoc.value, 1);

    MvInt wrongType(3);
    wrongType.SetName(QStringLiteral("FileName"));
    MvString wrongBool(QStringLiteral("yes"));
    wrongBool.SetName(QStringLiteral("IsOriginalSize"));
    MvBool inherited(false);
    inherited.SetName(QStringLiteral("IsVisible"));
    MvInt unknown(1);
    unknown.SetName(QStringLiteral("Width"));
    for (MvObject* refused : std::initializer_list<MvObject*>{&wrongType, &wrongBool, &inherited, &unknown})
        EXPECT_FALSE(image.SetMember(refused, &report, nullptr)) << refused->GetName().toStdString();
    EXPECT_FALSE(image.IsVisible.value);  // the base took its member all the same
    // The MvInt offered as FileName was refused without disturbing the stored value. The name set
    // earlier was kept even though no picture could be found for it.
    EXPECT_EQ(image.FileName.value, QStringLiteral("nowhere.png"));
}

TEST_F(ImageItemTest, CopiesKeepThePictureAndTheLoadedFlag)
{
    MvImage image(pictureFile);
    image.ImgLoc.value = 1;
    MvImage copy(image);
    std::unique_ptr<MvObject> clone(image.Clone());
    MvImage assigned;
    assigned.Assign(image);
    // Covers the three ways to copy: constructor, Clone and Assign. The null check comes first
    // because ExactCast gives null if the clone has another type.
    for (const MvImage* c : {&copy, ExactCast<MvImage>(clone.get()), &assigned}) {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->IsLoaded());
        EXPECT_EQ(c->Picture(), image.Picture());
        EXPECT_EQ(c->FileName.value, pictureFile);
        EXPECT_EQ(c->FileType.value, QStringLiteral("png"));
        EXPECT_EQ(c->ImgLoc.value, 1);
    }
    // Needs the type registry to be filled, which the engine's test environment does before the
    // tests run.
    std::unique_ptr<MvObject> created(CreateObject(10));
    EXPECT_NE(ExactCast<MvImage>(created.get()), nullptr);
}

// --- Pictures inside the report file -------------------------------------------

TEST_F(ImageItemTest, SavedReportShowsItsPicturesWithoutTheFiles)
{
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString greenFile = Path("green.png");
    ASSERT_TRUE(green.save(greenFile));

    const QString reportFile = Path("pictures.mvr");
    {
        // The block ends the first report and its objects before anything is reopened, so nothing
        // but the file can carry the pictures over.
        MvQtRapObjects objects;
        objects.AddObject(Owned(NewImage(pictureFile, 0, 0, 400, 200)));
        objects.AddObject(Owned(NewImage(greenFile, 0, 300, 100, 400)));
        objects.AddObject(Owned(NewImage(pictureFile, 500, 0, 900, 200)));
        MvRaport report(&objects, reportFile, QString());
        ASSERT_TRUE(SaveReportFile(report, reportFile));
        // One resource per file name, sorted by name.
        ASSERT_EQ(report.NamedObj.size(), 2u);
        EXPECT_EQ(report.NamedObj.front().NamedObjName.value, greenFile);
        EXPECT_EQ(report.NamedObj.back().NamedObjName.value, pictureFile);
    }
    // Three images but two signatures: the picture used twice is stored once.
    EXPECT_EQ(ReadAll(reportFile).count(kPngSignature), 2);
    // With both files gone, the pictures drawn below can only come from the report.
    ASSERT_TRUE(QFile::remove(pictureFile));
    ASSERT_TRUE(QFile::remove(greenFile));

    MvQtRapObjects objects;
    // Built with the still empty list, which the loading then fills.
    MvRaport reopened(&objects, reportFile, QString());
    ASSERT_TRUE(LoadReportFile(reportFile, reopened));
    ASSERT_EQ(reopened.NamedObj.size(), 2u);
    const auto* carried = ExactCast<MvImage>(reopened.NamedObj.back().GetObject());
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(reopened.NamedObj.back().OwnsObject());
    EXPECT_EQ(carried->FileName.value, pictureFile);

    const std::vector<MvImage*> images = ImagesOf(objects);
    ASSERT_EQ(images.size(), 3u);
    Page page;
    for (MvImage* image : images) {
        EXPECT_TRUE(image->IsLoaded());
        page.Draw(*image, &objects);
    }
    // Model units divided by ten: the first picture covers columns 0 to 39 with its seam at 20,
    // the green one starts at row 30, and the third covers columns 50 to 89 with its seam at 70.
    // Column 45 lies in the gap between.
    EXPECT_EQ(page.At(5, 10), QColor(Qt::red));
    EXPECT_EQ(page.At(35, 10), QColor(Qt::blue));
    EXPECT_EQ(page.At(5, 35), QColor(Qt::green));
    EXPECT_EQ(page.At(55, 10), QColor(Qt::red));
    EXPECT_EQ(page.At(85, 10), QColor(Qt::blue));
    EXPECT_EQ(page.At(45, 10), QColor(Qt::white));

    // Saved again, the report still carries both pictures once.
    const QString again = Path("again.mvr");
    // The picture files no longer exist, so this save has to write the pictures from memory.
    ASSERT_TRUE(SaveReportFile(reopened, again));
    EXPECT_EQ(reopened.NamedObj.size(), 2u);
    EXPECT_EQ(ReadAll(again).count(kPngSignature), 2);
}

// A picture that never loaded must not leave a body in the file that the
// reader takes for a picture, or everything after it is read from the wrong place.
TEST_F(ImageItemTest, PictureThatFailedToLoadKeepsTheFileReadable)
{
    const QString missing = Path("missing.png");
    const QString reportFile = Path("missing.mvr");
    {
        MvQtRapObjects objects;
        objects.AddObject(Owned(NewImage(missing, 0, 0, 400, 200)));
        objects.AddObject(Owned(NewImage(pictureFile, 0, 300, 400, 500)));
        MvRaport report(&objects, reportFile, QString());
        // A resource read member-wise whose file is gone carries no picture either.
        MvNamedObject named;
        MvInt type(10);
        type.SetName(QStringLiteral("NamedObjType"));
        named.SetMember(&type, &report, nullptr);
        MvString name(Path("gone.png"));
        name.SetName(QStringLiteral("NamedObjName"));
        named.SetMember(&name, &report, nullptr);
        // The resource does have an image object, only one without a picture; a null object would
        // not exercise the case meant here.
        ASSERT_NE(named.GetObject(), nullptr);
        report.NamedObj.push_back(named);
        ASSERT_TRUE(SaveReportFile(report, reportFile));
        // The two are the resource added by hand for gone.png and the one made for picture.png.
        EXPECT_EQ(report.NamedObj.size(), 2u);  // none for the missing file
    }

    MvQtRapObjects objects;
    MvRaport reopened(&objects, reportFile, QString());
    ASSERT_TRUE(LoadReportFile(reportFile, reopened));
    EXPECT_EQ(reopened.NamedObj.size(), 2u);
    const std::vector<MvImage*> images = ImagesOf(objects);
    ASSERT_EQ(images.size(), 2u);
    // The earlier failed try is not carried over by the file. Without a resource the flag stays
    // unset, which leaves the image its one try at the disk.
    EXPECT_FALSE(images[0]->IsLoaded());
    EXPECT_TRUE(images[1]->IsLoaded());
    EXPECT_EQ(images[1]->Picture().pixelColor(0, 0), QColor(Qt::red));

    // The missing file is tried again when the object is first drawn.
    ASSERT_TRUE(QFile::copy(pictureFile, missing));
    Page page;
    page.Draw(*images[0], &objects);
    EXPECT_EQ(page.At(5, 10), QColor(Qt::red));
}

TEST_F(ImageItemTest, DamagedPictureBodyFailsTheRead)
{
    const QString reportFile = Path("one.mvr");
    {
        MvQtRapObjects objects;
        objects.AddObject(Owned(NewImage(pictureFile, 0, 0, 400, 200)));
        MvRaport report(&objects, reportFile, QString());
        ASSERT_TRUE(SaveReportFile(report, reportFile));
    }
    const QByteArray file = ReadAll(reportFile);
    const qsizetype png = file.indexOf(kPngSignature);
    // Rules out both -1 for not found and a picture at the very start; the offsets below are
    // counted from this position.
    ASSERT_GT(png, 0);
    struct Case
    {
        const char* name;
        // The last two cases replace eight bytes by eight, so everything behind them stays in
        // place and only the contents can cause the failure. Offset 16 skips the 8-byte signature
        // and the length and type of the first chunk, 4 bytes each, and so hits the width and
        // height.
        QByteArray bytes;
    } cases[] = {
        {"cut inside the picture", file.left(png + 40)},
        {"damaged header", QByteArray(file).replace(png + 16, 8, QByteArray(8, '\x7f'))},
        {"no picture", QByteArray(file).replace(png, 8, QByteArray("garbage!"))},
    };
    for (const Case& c : cases) {
        const QString damaged = Path("damaged.mvr");
        ASSERT_TRUE(WriteAll(damaged, c.bytes));
        MvQtRapObjects objects;
        MvRaport report(&objects, damaged, QString());
        // The whole load must fail, not just the one picture, since the reader cannot know where
        // the data after a damaged body goes on.
        EXPECT_FALSE(LoadReportFile(damaged, report)) << c.name;
    }
}

}  // namespace
