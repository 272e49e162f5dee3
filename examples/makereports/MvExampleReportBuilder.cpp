/*
 * Builds reports as object models in memory and writes them out as report files, together with the
 * XML data that the invoice reads. Parameters come first, because the id that each one returns is
 * then passed as the reference of a text or colour. The Add methods create an object, set its band
 * and place, hand it to the container and return a plain pointer through which the caller can go
 * on adjusting it until Save. Each Write function uses a builder of its own, so parameter ids
 * start again at 1 in every report.
 */
#include "MvExampleReportBuilder.h"

#include "MvComplex.h"
#include "MvExeAttr.h"
#include "MvImage.h"
#include "MvObjectStream.h"
#include "MvPageNumber.h"
#include "MvRapBarcode.h"
#include "MvRaportParameter.h"
#include "MvShapes.h"
#include "MvText.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

namespace {

// Band numbers of page objects.
constexpr int Header = 0;
constexpr int Footer = 1;
constexpr int Body = 2;

// The body of an A4 page with the default paper: 160 x 223 mm.
constexpr int BodyWidth = 16000;

// QRect counts its bottom right corner as inside, so building from two corners makes right()
// exactly left + width, while width() reads one more. Box(0, 0, 9000, 900) has right() 9000 and
// width() 9001; the constructor taking a width and height would give right() 8999.
QRect Box(int left, int top, int width, int height)
{
    return QRect(QPoint(left, top), QPoint(left + width, top + height));
}

// Data from the starting program's pipe, and a Perl script of the report's own.
void UsePipeAndScript(MvExeAttr& exe, const QString& reportName, const QString& script)
{
    exe.FromFile.value = TransferModePipe;
    exe.ReportName.value = reportName;
    exe.Script.value = true;
    exe.ExeSrcFile.value = QStringLiteral("perl");
    exe.ScrExt.value = QStringLiteral("pl");
    // The report stores the script's source text itself, not the name of a file, so callers pass
    // text they have already read.
    exe.ScriptBefore.value = script;
}

// The invoice's picture, drawn here so that the example needs no image file
// in the sources; returns its path.
QString LogoPicture(const QString& folder)
{
    QImage logo(400, 300, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the background is filled before anything is
    // drawn. The 400 x 300 size has the same 4:3 shape as the 4000 x 3000 box the invoice gives
    // the picture.
    logo.fill(QColor(240, 244, 250));
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(31, 78, 154));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(30, 30, 340, 240), 30, 30);
    painter.setBrush(QColor(210, 60, 44));
    painter.drawEllipse(QRect(250, 150, 90, 90));
    // Ends the drawing before the image is saved, so that no painter is still active on it.
    painter.end();
    const QString path = folder + QStringLiteral("/logo.png");
    logo.save(path, "PNG");
    return path;
}

// Hands a new object to the container; the builder goes on working on it.
template <typename T>
T* Append(MvQtRapObjects& objects, std::unique_ptr<T> object)
{
    // The pointer is read before the move, which leaves the unique_ptr empty. From then on the
    // container decides how long the object lives, so callers must not delete what they get back.
    T* added = object.get();
    objects.AppendObject(std::move(object));
    return added;
}

}  // namespace

// The report is given a pointer to the container, so the container must exist first. Members are
// initialised in the order the class declares them, not the order written here; m_Objects has to
// stay declared above m_Report.
MvReportBuilder::MvReportBuilder()
    : m_Objects(std::make_unique<MvQtRapObjects>()),
      m_Report(std::make_unique<MvRaport>(m_Objects.get(), QString(), QString()))
{
}

MvReportBuilder::~MvReportBuilder()
{
    m_Report.reset();  // it works on the container, which goes after it
}

// Ids follow the order of the calls: in the invoice CustomerName gets 1, AppColor 2 and Price, the
// last, 6. They never meet the -1 that stands for no reference. A name that was already added is
// not detected.
int MvReportBuilder::AddParameter(const QString& name, const QString& type, const QString& description)
{
    MvRaportParameter parameter;
    parameter.Name = name;
    parameter.Id = m_NextParameterId++;
    parameter.Type = type;
    // The default argument is a null QString; it is stored as an empty, non-null one.
    parameter.Description = description.isNull() ? QStringLiteral("") : description;
    m_Report->ExeAttr.Parameters().push_back(parameter);
    return parameter.Id;
}

MvText* MvReportBuilder::AddText(int band, const QRect& rect, const QString& text, const MvFontAttr& font,
                                 int textRef)
{
    auto item = std::make_unique<MvText>();
    item->Localization.value = band;
    item->Pos.FromQRect(rect);
    // The run is given the container's own font entry, not the caller's font, so a temporary
    // straight from MakeFont can be passed. The &* turns the returned iterator into a plain
    // pointer.
    MvFontAttr* entry = &*m_Objects->FindOrAddFont(font, nullptr);
    item->AppendRun(text, entry, m_Objects.get(), textRef);
    return Append(*m_Objects, std::move(item));
}

// Both the colour and the background start with the given colour, but only the first is bound to
// the parameter. A caller that wants the fill to follow the parameter too must set the reference
// on BgdColor, as WritePushScriptDemoReport does.
MvFillRect* MvReportBuilder::AddRect(int band, const QRect& rect, const QColor& color, int colorRef)
{
    auto item = std::make_unique<MvFillRect>();
    item->Localization.value = band;
    item->Pos.FromQRect(rect);
    item->Color = MvColor(color, false);
    item->SetBgdColor(MvColor(color, false));
    // The reference is set after the assignment to Color, which would otherwise replace it.
    item->Color.Color.SetRef(colorRef);
    return Append(*m_Objects, std::move(item));
}

MvPageNumber* MvReportBuilder::AddPageNumber(int band, const QRect& rect, const QString& pattern,
                                             const MvFontAttr& font)
{
    auto item = std::make_unique<MvPageNumber>();
    item->Localization.value = band;
    item->Pos.FromQRect(rect);
    // The pattern is fixed text, so its run gets -1 and is bound to no parameter.
    item->AppendRun(pattern, &*m_Objects->FindOrAddFont(font, nullptr), m_Objects.get(), -1);
    return Append(*m_Objects, std::move(item));
}

MvImage* MvReportBuilder::AddImage(int band, const QRect& rect, const QString& fileName)
{
    auto item = std::make_unique<MvImage>(fileName);
    item->Localization.value = band;
    item->Pos.FromQRect(rect);
    return Append(*m_Objects, std::move(item));
}

// Neither the type nor the value is checked here; the caller must choose a value that the
// symbology can encode.
MvRapBarcode* MvReportBuilder::AddBarcode(int band, const QRect& rect, int type, const QString& value)
{
    auto item = std::make_unique<MvRapBarcode>();
    item->Localization.value = band;
    item->Pos.FromQRect(rect);
    item->BarcodeType.value = type;
    item->BarcodeValue.value = value;
    return Append(*m_Objects, std::move(item));
}

MvComplex* MvReportBuilder::AddComplex(int band, const QRect& rect, const QString& name)
{
    auto item = std::make_unique<MvComplex>(name);
    item->Localization.value = band;
    item->Pos.FromQRect(rect);
    item->CanResizeHeight.value = true;
    return Append(*m_Objects, std::move(item));
}

// Membership is a copied name, not a pointer: the member stays an object of its own in the
// container, and its rectangle is not changed. Give the complex its final name before adding
// members, since a later change would not reach them.
void MvReportBuilder::AddMember(MvComplex* complex, MvRapObject* member)
{
    member->ComplexParent.value = complex->ComplexName.value;
}

bool MvReportBuilder::Save(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit. If writing the
    // report fails, commit is skipped and a file already at that path stays as it was.
    return WriteReportFile(*m_Report, &file) && file.commit();
}

MvFontAttr MakeFont(const QString& family, int size, const QString& style, const QColor& color)
{
    MvFontAttr font;
    font.FontName.value = family;
    font.FontSize.value = size;
    font.FontStyle.value = style.isNull() ? QStringLiteral("") : style;
    font.Color = MvQColor(color);
    return font;
}

// The invoice: values from a data file beside it, texts in every band, a
// colour and strings bound to parameters, a table of items repeated once per
// row, a page number, a picture, one barcode of each kind, and notes long
// enough for several pages.
bool WriteInvoiceReport(const QString& path, const QString& usedFolder)
{
    MvReportBuilder builder;
    MvExeAttr& exe = builder.Report().ExeAttr;
    exe.FromFile.value = TransferModeFile;
    exe.ReportName.value = QStringLiteral("Invoice");
    exe.ReportDesc.value = QStringLiteral("Example report with its data in invoice.xml");
    // These names and types must match the elements in InvoiceData: CustomerName, AppColor and
    // Notes stand directly under MvData, while Article, Quantity and Price are repeated in each
    // row of Items.
    const int customer = builder.AddParameter(QStringLiteral("CustomerName"), QStringLiteral("string"));
    const int colour = builder.AddParameter(QStringLiteral("AppColor"), QStringLiteral("MvQColor"));
    const int notes = builder.AddParameter(QStringLiteral("Notes"), QStringLiteral("string"));
    const int article = builder.AddParameter(QStringLiteral("Article"), QStringLiteral("string"));
    const int quantity = builder.AddParameter(QStringLiteral("Quantity"), QStringLiteral("string"));
    const int price = builder.AddParameter(QStringLiteral("Price"), QStringLiteral("string"));

    const MvFontAttr title = MakeFont(QStringLiteral("Helvetica"), 14, QStringLiteral("Bold"));
    const MvFontAttr plain = MakeFont(QStringLiteral("Times"), 11);
    const MvFontAttr small = MakeFont(QStringLiteral("Helvetica"), 8);

    builder.AddText(Header, Box(0, 0, 9000, 900), QStringLiteral("Paginor example invoice"), title);
    builder.AddText(Header, Box(9500, 100, 6500, 700), QStringLiteral("(customer)"), small, customer);
    builder.AddText(Footer, Box(0, 300, 9000, 600), QStringLiteral("Thank you for your order."), small);
    builder.AddPageNumber(Footer, Box(12000, 300, 4000, 600), QStringLiteral("Page %i"), small);

    builder.AddRect(Body, Box(0, 0, BodyWidth, 400), QColor(128, 128, 128), colour);
    builder.AddText(Body, Box(0, 600, 11000, 700), QStringLiteral("Items of this order"), title);
    // The picture is drawn while the arguments are evaluated, so before the image object is made.
    // It goes into the folder of the report file; the name kept in the object is then switched to
    // usedFolder when one is given.
    MvImage* logo = builder.AddImage(Body, Box(12000, 600, 4000, 3000), LogoPicture(QFileInfo(path).absolutePath()));
    // The name is also the name of the resource that carries the picture.
    if (!usedFolder.isEmpty())
        logo->FileName.value = usedFolder + QStringLiteral("/logo.png");

    struct Code { MvRapBarcode::Symbology type; const char* value; const char* label; };
    // The values suit their symbologies: Interleaved 2 of 5 encodes digits in pairs and so needs
    // an even number of them, here eight, and Codabar starts and ends with one of the letters A to
    // D.
    const Code codes[] = {{MvRapBarcode::Code128, "PAGINOR-128", "Code 128"},
                          {MvRapBarcode::Code39, "PAGINOR39", "Code 39"},
                          {MvRapBarcode::Code93, "PAGINOR93", "Code 93"},
                          {MvRapBarcode::I2of5, "12345678", "Interleaved 2 of 5"},
                          {MvRapBarcode::Codabar, "A40156B", "Codabar"}};
    // y is the top of the next item in the body. Five barcodes at steps of 1200 take it from 1600
    // to 7600, the gap below puts the items row at 8000, and the notes heading follows at 9000.
    int y = 1600;
    for (const Code& code : codes) {
        builder.AddBarcode(Body, Box(0, y, 5500, 900), code.type, QString::fromLatin1(code.value));
        builder.AddText(Body, Box(6000, y + 200, 5500, 600), QString::fromLatin1(code.label), small);
        y += 1200;
    }

    // One row of the items table; the container repeats it for every row.
    y += 400;
    MvComplex* items = builder.AddComplex(Body, Box(0, y, BodyWidth, 600), QStringLiteral("Items"));
    items->CanMoveMoveableObjects.value = true;
    // Members are placed relative to the body, not to the container, hence the y in their boxes.
    // At 8050 to 8550 they lie within the container's 8000 to 8600, and the price column ends at
    // 16000, the body's right edge.
    builder.AddMember(items, builder.AddText(Body, Box(0, y + 50, 8000, 500), QStringLiteral("(article)"), plain, article));
    builder.AddMember(items, builder.AddText(Body, Box(8500, y + 50, 3000, 500), QStringLiteral("(quantity)"), plain, quantity));
    builder.AddMember(items, builder.AddText(Body, Box(12000, y + 50, 4000, 500), QStringLiteral("(price)"), plain, price));

    y += 1000;
    builder.AddText(Body, Box(0, y, BodyWidth, 700), QStringLiteral("Notes on this order"), title);
    MvText* text = builder.AddText(Body, Box(0, y + 1000, BodyWidth, 1000), QStringLiteral("(notes)"), plain, notes);
    // The box is only 10 mm high, far too little for the sixty sentences of InvoiceData, so its
    // height must be free to change.
    text->CanResizeHeight.value = true;
    return builder.Save(path);
}

// Quantities cycle through 1 to 7 and prices rise by one: row 1 has 2 and 11.50 EUR, row 7 has 1
// and 17.50 EUR, row 40 has 6 and 50.50 EUR. In the price only %3 is replaced; the .50 is literal.
// With zero items the table is empty.
QString InvoiceData(int items)
{
    QString rows;
    for (int i = 1; i <= items; ++i)
        rows += QStringLiteral("<row><MvDataRow><Article><string>Article %1: brass gear wheel</string></Article>"
                               "<Quantity><string>%2</string></Quantity>"
                               "<Price><string>%3.50 EUR</string></Price></MvDataRow></row>")
                    .arg(i)
                    .arg(i % 7 + 1)
                    .arg(10 + i);
    QString notes;
    for (int i = 1; i <= 60; ++i)
        notes += QStringLiteral("Paragraph %1 of the order notes: the goods were packed with care and "
                                "sent by road; every parcel carries its own number and weight. ")
                     .arg(i);
    // The two-argument arg() fills both places in one pass, so a percent sign inside the rows is
    // not taken for a place marker. Texts go in unescaped and must already be valid XML content.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<o><MvData>"
                          "<CustomerName><string>Ada Lovelace Engines Ltd.</string></CustomerName>"
                          "<AppColor><MvQColor><b><int>200</int></b><g><int>120</int></g>"
                          "<r><int>40</int></r></MvQColor></AppColor>"
                          "<Items><MvTable>%1</MvTable></Items>"
                          "<Notes><string>%2</string></Notes>"
                          "</MvData></o>\n")
        .arg(rows, notes.trimmed());
}

bool WritePushDemoReport(const QString& path)
{
    MvReportBuilder builder;
    MvExeAttr& exe = builder.Report().ExeAttr;
    exe.FromFile.value = TransferModePipe;
    exe.ReportName.value = QStringLiteral("PushDemo");
    const int text = builder.AddParameter(QStringLiteral("text"), QStringLiteral("string"));
    builder.AddText(Header, Box(0, 0, BodyWidth, 900), QStringLiteral("Push demo: a long text from the application"),
                    MakeFont(QStringLiteral("Helvetica"), 12, QStringLiteral("Bold")));
    // The bound text may be of any length, so the box height given here is only a starting size.
    MvText* body = builder.AddText(Body, Box(0, 0, BodyWidth, 1000), QStringLiteral("(text)"),
                                   MakeFont(QStringLiteral("Times"), 11), text);
    body->CanResizeHeight.value = true;
    return builder.Save(path);
}

bool WritePushScriptDemoReport(const QString& path, const QString& script)
{
    MvReportBuilder builder;
    UsePipeAndScript(builder.Report().ExeAttr, QStringLiteral("PushScriptDemo"), script);
    // One parameter id serves both the border and the fill below, so a single received colour
    // changes the whole box; the red is just the colour it is designed with.
    const int colour = builder.AddParameter(QStringLiteral("AppColor"), QStringLiteral("MvQColor"));
    const int caption = builder.AddParameter(QStringLiteral("ScriptTxt"), QStringLiteral("string"));
    MvFillRect* box = builder.AddRect(Body, Box(0, 0, BodyWidth, 3000), QColor(255, 0, 0), colour);
    // The fill is what shows of the box: it takes the application's colour as the border does.
    box->BgdColor.Color.SetRef(colour);
    builder.AddText(Body, Box(0, 3500, BodyWidth, 900), QStringLiteral("(caption)"),
                    MakeFont(QStringLiteral("Helvetica"), 14), caption);
    return builder.Save(path);
}

bool WriteRoundTripDemoReport(const QString& path, const QString& script)
{
    MvReportBuilder builder;
    UsePipeAndScript(builder.Report().ExeAttr, QStringLiteral("RoundTripDemo"), script);
    const int text = builder.AddParameter(QStringLiteral("AppTxt"), QStringLiteral("string"));
    builder.AddText(Body, Box(0, 0, BodyWidth, 900), QStringLiteral("(text)"),
                    MakeFont(QStringLiteral("Helvetica"), 12), text);
    return builder.Save(path);
}
