// Writes the seed inputs of the fuzz targets: fuzz_seeds <dir> makes
// <dir>/<target>/<name> for every target. The reports are built with the
// object model, so every kind of page object that the factory knows is in
// them; the documents hold every element kind the data reader takes.
#include "MvData.h"
#include "MvExeAttr.h"
#include "MvFontAttr.h"
#include "MvFuzzTargets.h"
#include "MvImage.h"
#include "MvNamedObject.h"
#include "MvObjectStream.h"
#include "MvQtRapObjects.h"
#include "MvRapBarcode.h"
#include "MvRapObject.h"
#include "MvRaport.h"
#include "MvTypeRegistry.h"
#include "MvTypeTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

// Root of the seed tree. main sets it once, before any seed is written, and Save resolves every
// target directory and file name against it.
QDir g_Out;

// Writes one seed below g_Out and replaces a file of the same name, so a second run refreshes the
// tree. False when the directory cannot be made, the file cannot be opened or fewer bytes are
// taken than given.
bool Save(const QString& target, const QString& name, const QByteArray& bytes)
{
    // mkpath also succeeds for a directory that is already there, so it can run again for each
    // seed.
    if (!g_Out.mkpath(target))
        return false;
    QFile file(g_Out.filePath(target + QLatin1Char('/') + name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Serialises the report in memory with the same writer the display target uses for its
// save-and-reread check.
QByteArray ReportFile(MvRaport& report)
{
    QByteArray bytes;
    // The buffer writes straight into bytes and does not own it, so bytes has to be declared first
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteReportFile(report, &buffer);
    return bytes;
}

// Every page-object kind the factory makes, freshly created.
std::vector<int> PageObjectCodes()
{
    std::vector<int> codes;
    for (int code = 1; code < 256; ++code) {
        std::unique_ptr<MvObject> object(CreateObject(code));
        // The cast rejects objects that are not page objects, and a null pointer stays null
        // through it. The probe object is freed at the end of each turn; only its code is kept.
        if (dynamic_cast<MvRapObject*>(object.get()))
            codes.push_back(code);
    }
    return codes;
}

// A report with fonts, parameters, a named resource and the given objects.
QByteArray Report(const std::vector<int>& codes, const std::function<void(MvRaport&)>& adjust)
{
    MvRaport report(QStringLiteral("seed.mvr"), QStringLiteral("fuzz_seeds"));
    // The container has to be attached before GetObjects is used, since the fonts and page objects
    // below go into it.
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    MvQtRapObjects* objects = report.GetObjects();
    AddFuzzParameters(report.GetExeAttr());
    MvFontAttr font;
    objects->Fonts().push_back(font);
    // The first font entry keeps its default attributes; the same local is then changed and
    // appended again as the second.
    font.FontName.value = QStringLiteral("DejaVu Sans");
    font.FontSize.value = 14;
    objects->Fonts().push_back(font);
    // Each kind in every band; the file holds the bands in order.
    for (int band = 0; band < 3; ++band) {
        for (int code : codes) {
            // The codes must come from PageObjectCodes: for any other kind the cast gives null,
            // and the next line would dereference it.
            std::unique_ptr<MvRapObject> object(dynamic_cast<MvRapObject*>(CreateObject(code)));
            object->Localization.value = band;
            // All objects get the same rectangle, so those in one band lie on top of each other.
            object->Pos.SetCoords(100, 200, 2100, 700);
            objects->AppendObject(std::move(object));
        }
    }
    // An empty function would throw when called, so nullptr means no adjustment. It runs after the
    // objects are appended, so it can change them, and before the report is serialised.
    if (adjust)
        adjust(report);
    return ReportFile(report);
}

void ReportSeeds()
{
    const std::vector<int> codes = PageObjectCodes();
    // Keyed by file name: a repeated name would replace the earlier seed. Nothing is written until
    // the loop at the end.
    std::map<QString, QByteArray> seeds;
    {
        // Bypasses Report, so none of the fonts, parameters or objects added there are in it.
        MvRaport empty;
        seeds[QStringLiteral("empty.mvr")] = ReportFile(empty);
    }
    seeds[QStringLiteral("fonts-and-parameters.mvr")] = Report({}, nullptr);
    seeds[QStringLiteral("all-kinds.mvr")] = Report(codes, nullptr);
    seeds[QStringLiteral("executed.mvr")] = Report(codes, [](MvRaport& r) { r.GetExeAttr().IsExecuted.value = true; });
    seeds[QStringLiteral("with-script.mvr")] = Report({}, [](MvRaport& r) {
        MvExeAttr& a = r.GetExeAttr();
        a.Script.value = true;
        // The script prints an empty data set followed by the end mark that the script answers
        // below also use.
        a.ScriptBefore.value = QStringLiteral("print '<o><MvData/></o><;>';\n");
        a.FromFile.value = TransferModeFile;
        a.DataFile.value = QStringLiteral("orders");
    });
    seeds[QStringLiteral("named-resources.mvr")] = Report({}, [](MvRaport& r) {
        r.NamedObj.push_back(MvNamedObject(QStringLiteral("logo.png"), 35));
        r.NamedObj.push_back(MvNamedObject(QStringLiteral("Items"), 35));
        r.SetRef(7);
    });
    // A picture carried as a named resource, and a barcode of every symbology.
    QTemporaryDir pictures;
    // The directory goes away when this function returns; the picture only has to exist while the
    // report below is built and serialised.
    const QString picture = pictures.filePath(QStringLiteral("logo.png"));
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    image.save(picture);
    // Capturing by reference is fine because Report calls the function before it returns.
    seeds[QStringLiteral("picture-and-barcodes.mvr")] = Report({}, [&](MvRaport& r) {
        auto shown = std::make_unique<MvImage>(picture);
        shown->Localization.value = 2;
        shown->Pos.SetCoords(0, 0, 600, 400);
        r.GetObjects()->AppendObject(std::move(shown));
        // Indexed by the symbology's enum value, so a symbology added to the range below needs a
        // text at its own index here.
        const char* values[] = {"Paginor-128", "CODE39", "CODE 93", "0123456789", "A1234B"};
        for (int type = MvRapBarcode::Code128; type <= MvRapBarcode::Codabar; ++type) {
            auto barcode = std::make_unique<MvRapBarcode>();
            barcode->Localization.value = 2;
            barcode->BarcodeType.value = type;
            barcode->BarcodeValue.value = QString::fromLatin1(values[type]);
            // Barcodes are stacked 500 units apart and are 400 high: type 2 spans 1000 to 1400,
            // and the next one starts at 1500.
            barcode->Pos.SetCoords(0, 500 * type, 3000, 500 * type + 400);
            r.GetObjects()->AppendObject(std::move(barcode));
        }
    });
    for (int code : codes) {
        seeds[QStringLiteral("kind-%1.mvr").arg(code)] = Report({code}, nullptr);
        // Bound to received values: positions, colours, texts.
        seeds[QStringLiteral("kind-%1-bound.mvr").arg(code)] = Report({code}, [](MvRaport& r) {
            // The references point at the parameter ids 1 to 6 that AddFuzzParameters assigns. The
            // modulo keeps the colour's id in that range and off the position's: position 1 goes
            // with colour 2, position 6 with colour 1. Types need not match, so a colour can be
            // bound to a text. The band is bound to id 3, the integer Count.
            int id = 1;
            for (MvRapObject* object : ObjectPointers(r.GetObjects()->Objects())) {
                object->Pos.SetRef(id);
                object->Color.SetRef(id % 6 + 1);
                object->Localization.SetRef(3);
                ++id;
            }
        });
    }
    // Both report targets start by reading a report file, so each gets the same bytes.
    for (const auto& [name, bytes] : seeds) {
        Save(QStringLiteral("report_display"), name, bytes);
        Save(QStringLiteral("report_execution"), name, bytes);
    }
}

// Fills the two text targets from tables of file name and content: whole XML documents for
// data_document, and script output for script_answer.
void DocumentSeeds()
{
    // Element names such as Title and Count match the parameters of AddFuzzParameters, so values
    // can reach typed items. The values document sits on limits: the lowest 32-bit integer, 1e39
    // beyond a float, 99999999999 beyond 32 unsigned bits, and the highest Unicode code point. The
    // cdata document splits values across tokens: a processing instruction cuts 42 in two, and 1.5
    // begins inside a CDATA section.
    const char* const documents[][2] = {
        {"received.xml", FuzzReceivedDocument},
        {"colour.xml", "<o><MvData><AppColor><MvQColor><b><int>255</int></b><g><int>0</int></g><r><int>0</int></r>"
                       "</MvQColor></AppColor></MvData></o>"},
        {"script-part.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<o>\n <MvData>\n  <Title><string>x</string>"
                            "</Title>\n  <sc><MvScript><o><string a=\"1\">Hello &amp; &lt;bye&gt;</string></o>"
                            "</MvScript></sc>\n </MvData>\n</o>\n"},
        {"type-in-type.xml", "<o><MvData><MvQColor><b><int>1</int></b></MvQColor></MvData></o>"},
        {"member-in-member.xml", "<o><Title><string>x</string></Title></o>"},
        {"root-type.xml", "<MvData><Title><string>x</string></Title></MvData>"},
        {"text-in-type.xml", "<o><MvData><Title>loose</Title></MvData></o>"},
        {"values.xml", "<o><MvData><Count><int>-2147483648</int></Count><Amount><float>1e39</float></Amount>"
                       "<Total><unsignedLong>99999999999</unsignedLong></Total><Shown><boolean>yes</boolean></Shown>"
                       "<Title><string><![CDATA[a<b]]>&#x10FFFF;\xc3\xa9\xe2\x82\xac</string></Title></MvData></o>"},
        {"two-sets.xml", "<o><MvData><Count><int>1</int></Count></MvData></o><o><MvData/></o>"},
        {"unknown-type.xml", "<o><MvData><Count><MvReport><Paper><MvPaper/></Paper></MvReport></Count>"
                             "<Items><MvNamedObject><x><MvByteArray>AAEC</MvByteArray></x></MvNamedObject>"
                             "</Items></MvData></o>"},
        {"indented.xml", "<?xml version=\"1.0\"?>\n<o>\n\t<MvData>\n\t\t<Title>\n\t\t\t<string>x</string>\n\t\t</Title>\r\n"
                         "\t\t<AppColor>\n\t\t\t<MvQColor>\n\t\t\t\t<b>\n\t\t\t\t\t<int>255</int>\n\t\t\t\t</b>\n"
                         "\t\t\t</MvQColor>\n\t\t</AppColor>\n\t\t<Items>\n\t\t\t<MvTable>\n\t\t\t\t<row>\n"
                         "\t\t\t\t\t<MvDataRow>\n\t\t\t\t\t\t<Count>\n\t\t\t\t\t\t\t<int>3</int>\n"
                         "\t\t\t\t\t\t</Count>\n\t\t\t\t\t</MvDataRow>\n\t\t\t\t</row>\n\t\t\t</MvTable>\n"
                         "\t\t</Items>\n\t</MvData>\n</o>\n"},
        {"cdata.xml", "\xEF\xBB\xBF<o><MvData><Title><string>Total <![CDATA[<net>]]><!-- c --> &amp; <![CDATA[]]]]>"
                      "<![CDATA[>]]></string></Title><Count><int>4<?pi x?>2</int></Count><Amount><float><![CDATA[1]]>.5"
                      "</float></Amount></MvData></o>"},
        {"table.xml", "<o><MvData><Items><MvTable><row><MvDataRow><Count><int>3</int></Count>"
                      "<Sub><MvTable><row><MvDataRow/></row></MvTable></Sub></MvDataRow></row></MvTable></Items>"
                      "</MvData></o>"},
    };
    // The content becomes a byte array up to its first zero byte, so a table entry cannot carry
    // one.
    for (const auto& document : documents)
        Save(QStringLiteral("data_document"), QString::fromLatin1(document[0]), document[1]);

    // These cover answers with and without the end mark, text after it, script parts nested in the
    // data, blanks alone, and an int element that is never closed.
    const char* const answers[][2] = {
        {"empty.txt", "   "},
        {"data.txt", "<o><MvData><Count><int>7</int></Count></MvData></o><;>"},
        {"script-part.txt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData><back><MvScript><o><string>done"
                            " &amp; dusted</string><int>1</int></o></MvScript></back><Title><string>t</string>"
                            "</Title></MvData></o><;>ignored after the end"},
        {"two-parts.txt", "<o><MvData><a><MvScript><x/></MvScript></a><b><MvScript><y>1</y></MvScript></b>"
                          "</MvData></o><;>"},
        {"indented.txt", "<?xml version=\"1.0\"?>\n<o>\n  <MvData>\n    <back>\n      <MvScript>\n        <o>\n"
                         "          <string>done</string>\n        </o>\n      </MvScript>\n    </back>\n    <Title>\n"
                         "      <string><![CDATA[a<b]]>c</string>\n    </Title>\n  </MvData>\n</o>\n<;>"},
        {"no-terminator.txt", "<o><MvData><Shown><boolean>true</boolean></Shown></MvData></o>"},
        {"broken.txt", "<o><MvData><Count><int>7</Count></MvData></o><;>"},
    };
    for (const auto& answer : answers)
        Save(QStringLiteral("script_answer"), QString::fromLatin1(answer[0]), answer[1]);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before the application object is built, which picks its platform then. A
    // platform chosen by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options out of argc and argv here, so the count checked next covers only
    // what is left.
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed dir>\n", argv[0]);
        return 2;
    }
    InitTypeRegistry();
    g_Out = QDir(QString::fromLocal8Bit(argv[1]));
    // Creates the root with any missing parents; a relative path is taken from the working
    // directory.
    if (!g_Out.mkpath(QStringLiteral(".")))
        return 1;
    ReportSeeds();
    DocumentSeeds();
    return 0;
}
