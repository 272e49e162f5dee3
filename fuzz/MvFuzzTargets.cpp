#include "MvFuzzTargets.h"

#include "MvCommunication.h"
#include "MvData.h"
#include "MvExeAttr.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvPaper.h"
#include "MvQtRapObjects.h"
#include "MvNamedEvent.h"
#include "MvRaport.h"
#include "MvRunDiagnostics.h"
#include "MvRunDriver.h"
#include "MvScript.h"
#include "MvTypeTable.h"
#include "MvXMLDataHandler.h"
#include "MvXMLFastScanner.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

// Its simple members carry the names and types that AddFuzzParameters declares, so each parameter
// finds a value; Items is a table without a parameter there. The total, 4000000000, fits an
// unsigned 32-bit number but not a signed one. ReceiveFixedDocument parses this text, and
// InitFuzzEnvironment writes it to the client file for the script target.
const char* const FuzzReceivedDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><o><MvData>"
    "<AppColor><MvQColor><b><int>255</int></b><g><int>0</int></g><r><int>0</int></r></MvQColor></AppColor>"
    "<Title><string>Stock &amp; orders</string></Title>"
    "<Count><int>42</int></Count>"
    "<Amount><float>3.5</float></Amount>"
    "<Shown><boolean>true</boolean></Shown>"
    "<Total><unsignedLong>4000000000</unsignedLong></Total>"
    "<Items><MvTable>"
    "<row><MvDataRow><Title><string>first</string></Title><Count><int>1</int></Count></MvDataRow></row>"
    "<row><MvDataRow><Title><string>second</string></Title><Count><int>2</int></Count></MvDataRow></row>"
    "</MvTable></Items>"
    "</MvData></o>";

namespace {

QString g_Program;
// Where the script-answer target keeps its report, script and document.
QString g_RunDirectory;
QString g_EventName;

// The path is built on the first call and then kept, so this and the two functions below must not
// be called before InitFuzzEnvironment has set g_RunDirectory.
const QString& ReportPath()
{
    static const QString path = g_RunDirectory + QStringLiteral("/answer.mvr");
    return path;
}

const QString& ScriptPath()
{
    static const QString path = g_RunDirectory + QStringLiteral("//answer.txt");
    return path;
}

const QString& ClientDocumentPath()
{
    static const QString path = g_RunDirectory + QStringLiteral("/client.xml");
    return path;
}

void OnNull(int fd)
{
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // When fd was closed, open may return that very number; it is then already in place, and
    // closing it would undo the work.
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
}

// Qt's warnings about refused input would only slow the fuzzer down; fatal
// messages still end the process after this.
void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

void ForgetRunFiles()
{
    if (!g_EventName.isEmpty())
        MvNamedEvent::Remove(g_EventName);
    if (!g_RunDirectory.isEmpty())
        QDir(g_RunDirectory).removeRecursively();
}

// A run that fails ends the process in the programs; in fuzzing builds it
// unwinds to here instead.
template <typename Read>
void Guarded(Read read)
{
#ifdef PAGINOR_FUZZING
    // Only the end of a run is caught. Any other exception still leaves the target and shows up as
    // a crash.
    try {
        read();
    } catch (const MvRunEnded&) {
    }
#else
    read();
#endif
}

// The page geometry of the report's paper on the device, as the print run
// and the canvas set it up: the sheet, its bands and a second page.
void SetUpPage(const MvPaper& paper, QPaintDevice* device)
{
    MvPageContext page;
    page.SetNewPageCallback([](MvPageContext*, void*) {});
    page.SetDevice(device);
    page.SetPaper(paper);
    page.SetPageRect(0, 0, page.GetPaperWidth(), page.GetPaperHeight());
    if (page.HasBody())
        page.NewPage(nullptr, false);
}

bool ReadReportFile(MvRaport& report, MvObjectStream& stream)
{
    MvFileHeader header;
    header.Read(*stream.GetDataStream());
    // The body is read only after a valid header, which must come first in the stream.
    return header.IsValid() && report.ReadBinary(stream);
}

QByteArray SaveReportFile(MvRaport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteReportFile(report, &buffer);
    return bytes;
}

// Stands in for the data exchange of an executed report: it ignores the outside world, parses the
// fixed document into the report and reports success when the handler has no error text.
bool ReceiveFixedDocument(MvRaport& report)
{
    MvXMLDataHandler handler(&report, false, MvScript::SourceOther);
    handler.Parse(QString::fromUtf8(FuzzReceivedDocument));
    return handler.GetError().isEmpty();
}

// The received items, nested as they came: kind, name, id and text.
QString ReceivedListing(const MvObject& object)
{
    QString text;
    object.ToString(text);
    QString listing =
        QStringLiteral("[%1 %2 %3 '%4'").arg(object.GetType()).arg(object.GetName()).arg(object.GetRef()).arg(text);
    if (const auto* data = dynamic_cast<const MvBaseData*>(&object))
        for (int i = 0; i < data->ChildCount(); ++i)
            listing += ReceivedListing(*data->Child(i));
    if (const auto* table = dynamic_cast<const MvTable*>(&object))
        for (int i = 0; i < table->RowCount(); ++i)
            listing += ReceivedListing(*table->Row(i));
    return listing + QLatin1Char(']');
}

// What one reading of a data document leaves: its result, whether it ended
// the run, the error text, the data received and the last value, which the
// next error text names.
struct DataReading
{
    bool result = false;
    bool endedRun = true;
    QString error;
    QString data;
    QString lastValue;
    bool operator==(const DataReading&) const = default;
};

// How a data document is read: from a device or as a text, with the fast
// reading or with Qt's reader alone, or fed to Qt's reader in small pieces.
enum class DataInput { Device, Text, SmallPieces };

DataReading ReadDataDocument(const QByteArray& bytes, DataInput input, bool fast)
{
    MvRaport report(QStringLiteral("/nowhere/report.mvr"), g_Program);
    AddFuzzParameters(report.GetExeAttr());
    const auto parseAlone = [&report](const QString& text) {
        MvXMLDataHandler handler(&report, false, MvScript::SourceOther);
        handler.ReadWithQtAlone();
        handler.Parse(text);
        return handler.GetError();
    };
    // Every reading starts from the same last value.
    parseAlone(QStringLiteral("<o>prime</o>"));
    DataReading reading;
    Guarded([&] {
        MvXMLDataHandler handler(&report, false, MvScript::SourceDataFile);
        if (!fast)
            handler.ReadWithQtAlone();
        if (input == DataInput::Device) {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            reading.result = handler.ParseDevice(buffer);
        } else if (input == DataInput::Text) {
            reading.result = handler.Parse(QString::fromUtf8(bytes));
        } else {
            const qsizetype piece = 1 + bytes.size() % 61;
            bool fed = true;
            for (qsizetype at = 0; fed && at < bytes.size(); at += piece)
                fed = handler.Feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
            reading.result = fed && handler.Finish();
        }
        reading.error = handler.GetError();
        reading.endedRun = false;
    });
    if (const MvData* data = report.GetReceivedData().GetData())
        reading.data = ReceivedListing(*data);
    reading.lastValue = parseAlone(QString());
    return reading;
}

// Element and text tokens as kind and text: Qt's, or the fast scanner's in
// pieces of the given size. complete tells whether the end was reached.
using DataTokens = std::vector<std::pair<int, QString>>;
DataTokens QtTokens(const QByteArray& bytes, bool& complete)
{
    DataTokens tokens;
    QXmlStreamReader reader(QString::fromUtf8(bytes));
    complete = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: tokens.emplace_back(0, reader.qualifiedName().toString()); break;
        case QXmlStreamReader::EndElement: tokens.emplace_back(1, reader.qualifiedName().toString()); break;
        case QXmlStreamReader::Characters: tokens.emplace_back(2, reader.text().toString()); break;
        case QXmlStreamReader::EndDocument: complete = true; break;
        default: break;
        }
    }
    return tokens;
}

DataTokens ScannerTokens(const QByteArray& bytes, qsizetype piece, bool& complete)
{
    DataTokens tokens;
    MvXMLFastScanner scanner;
    qsizetype at = 0;
    complete = false;
    for (;;) {
        switch (scanner.ReadNext()) {
        case MvXMLFastScanner::Token::NeedMore: {
            const qsizetype length = std::min(piece, bytes.size() - at);
            if (length == 0)
                scanner.SetEnd();
            scanner.AddData(QByteArrayView(bytes).sliced(at, length));
            at += length;
            break;
        }
        case MvXMLFastScanner::Token::HandOver:
            // Never in the middle of a text.
            if (!tokens.empty() && tokens.back().first == 2)
                tokens.emplace_back(-1, QString());
            return tokens;
        case MvXMLFastScanner::Token::EndDocument: complete = true; return tokens;
        case MvXMLFastScanner::Token::StartElement: tokens.emplace_back(0, scanner.Name().toString()); break;
        case MvXMLFastScanner::Token::EndElement: tokens.emplace_back(1, scanner.Name().toString()); break;
        case MvXMLFastScanner::Token::Characters: tokens.emplace_back(2, scanner.TakeText()); break;
        }
    }
}

[[noreturn]] void DifferenceFound(const char* what, const QString& fast, const QString& qt)
{
    std::fprintf(stderr, "%s differs from Qt's reader alone:\n--- fast\n%s\n--- Qt\n%s\n", what,
                 fast.toUtf8().constData(), qt.toUtf8().constData());
    std::abort();
}

QString Describe(const DataReading& reading)
{
    return QStringLiteral("result %1, ended run %2\nerror: %3\ndata: %4\nafter: %5")
        .arg(reading.result)
        .arg(reading.endedRun)
        .arg(reading.error, reading.data, reading.lastValue);
}

QString Describe(const DataTokens& tokens, bool complete)
{
    QString text = complete ? QStringLiteral("complete:") : QStringLiteral("incomplete:");
    for (const auto& [kind, value] : tokens)
        text += QStringLiteral(" %1'%2'").arg(kind).arg(value);
    return text;
}

// The fast reading must leave what Qt's reader alone leaves; the scanner's
// tokens must be the first of Qt's, all of them where it reads to the end.
void CompareReadings(const QByteArray& bytes)
{
    bool qtComplete = false;
    const DataTokens qt = QtTokens(bytes, qtComplete);
    for (const qsizetype piece : {bytes.size() + 1, qsizetype(1 + bytes.size() % 61)}) {
        bool complete = false;
        const DataTokens fast = ScannerTokens(bytes, piece, complete);
        const bool prefix = fast.size() <= qt.size() && std::equal(fast.begin(), fast.end(), qt.begin());
        if (!prefix || (complete && (!qtComplete || fast.size() != qt.size())))
            DifferenceFound("The scanner's tokens", Describe(fast, complete), Describe(qt, qtComplete));
    }
    bool scannerComplete = false;
    ScannerTokens(bytes, bytes.size() + 1, scannerComplete);
    const DataReading fastDevice = ReadDataDocument(bytes, DataInput::Device, true);
    const DataReading device = ReadDataDocument(bytes, DataInput::Device, false);
    if (!(fastDevice == device))
        DifferenceFound("Reading a device", Describe(fastDevice), Describe(device));
    const DataReading fastText = ReadDataDocument(bytes, DataInput::Text, true);
    const DataReading text = ReadDataDocument(bytes, DataInput::Text, false);
    if (!(fastText == text))
        DifferenceFound("Reading a text", Describe(fastText), Describe(text));
    // The fast reading takes a plain document as Qt's reader does in
    // whichever pieces it comes.
    if (scannerComplete) {
        const DataReading pieces = ReadDataDocument(bytes, DataInput::SmallPieces, false);
        if (!(fastDevice == pieces))
            DifferenceFound("Reading a plain document in pieces", Describe(fastDevice), Describe(pieces));
    }
}

} // namespace

void AddFuzzParameters(MvExeAttr& attributes)
{
    static const struct
    {
        const char* name;
        const char* type;
    } parameters[] = {
        {"AppColor", "MvQColor"}, {"Title", "string"}, {"Count", "int"},  {"Amount", "float"},
        {"Shown", "boolean"},     {"Total", "unsignedLong"},
    };
    // Ids follow the table order, from 1 for AppColor to 6 for Total. FuzzDataDocument looks up
    // exactly these, and the seed reports bind to them, so new rows belong at the end and those
    // ranges have to grow with them.
    int id = 1;
    for (const auto& p : parameters) {
        MvRaportParameter parameter;
        parameter.Name = QString::fromLatin1(p.name);
        parameter.Type = QString::fromLatin1(p.type);
        parameter.Id = id++;
        attributes.Parameters().push_back(parameter);
    }
}

void InitFuzzEnvironment(const char* program)
{
    g_Program = QString::fromLocal8Bit(program);
    std::signal(SIGPIPE, SIG_IGN);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No log file and no system log: a failed run only ends.
    qputenv("PAGINOR_REGISTRY", "/dev/null");
    qputenv("PAGINOR_EVENTLOG_FILE", "/dev/null");
    g_EventName = QStringLiteral("paginor-fuzz-%1").arg(getpid());
    qputenv("PAGINOR_EVENT_NAME", g_EventName.toUtf8());
    // The starting program's pipe: read from a file per input, answered into nothing.
    OnNull(STDIN_FILENO);
    OnNull(STDOUT_FILENO);

    qInstallMessageHandler(DropMessage);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    InitTypeRegistry();
    InstallReportRun();

    QByteArray directory = QDir::tempPath().toLocal8Bit() + "/paginor-fuzz-XXXXXX";
    if (mkdtemp(directory.data()))
        g_RunDirectory = QString::fromLocal8Bit(directory);
    std::atexit(ForgetRunFiles);
    QFile client(ClientDocumentPath());
    if (client.open(QIODevice::WriteOnly))
        client.write(FuzzReceivedDocument);
}

int FuzzReportForDisplay(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The editor's load: the canvas's container, no exchange.
    MvQtRapObjects objects;
    MvRaport report(&objects, QStringLiteral("/nowhere/report.mvr"), g_Program);
    MvPageContext context;
    MvObjectStream stream(&buffer, &objects, &report, &context);
    // The designer refuses a report with an object in no band, as it does
    // one that does not read whole.
    if (!ReadReportFile(report, stream) || !objects.AllInBands())
        return 0;
    // A stored snapshot is measured for the screen.
    QImage screen(200, 280, QImage::Format_RGB32);
    report.LayoutOnDevice(stream, &screen);
    SetUpPage(report.Paper, &screen);

    // What was read can be saved and opened again.
    const QByteArray saved = SaveReportFile(report);
    QBuffer again;
    again.setData(saved);
    again.open(QIODevice::ReadOnly);
    MvQtRapObjects reread;
    MvRaport copy(&reread, QString(), g_Program);
    MvObjectStream rereadStream(&again, &reread, &copy, nullptr);
    if (!ReadReportFile(copy, rereadStream)) {
        std::fprintf(stderr, "a report that was read could not be read again after saving\n");
        std::abort();
    }
    if (reread.Objects().size() != objects.Objects().size()) {
        std::fprintf(stderr, "a report that was read lost objects on saving\n");
        std::abort();
    }
    return 0;
}

int FuzzReportForExecution(const uint8_t* data, size_t size)
{
    MvRaport::SetDataExchange(ReceiveFixedDocument);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // mvexe's load: a container of its own, the exchange, then the layout pass.
    MvRaport report(QStringLiteral("/nowhere/report.mvr"), g_Program);
    report.AttachObjects(std::make_unique<MvQtRapObjects>());
    report.SetExecuteOnLoad(1);
    MvPageContext context;
    MvObjectStream stream(&buffer, report.GetObjects(), &report, &context);
    Guarded([&] {
        if (!ReadReportFile(report, stream))
            return;
        QImage page(200, 280, QImage::Format_RGB32);
        report.LayoutOnDevice(stream, &page);
        SetUpPage(report.Paper, &page);
    });
    return 0;
}

int FuzzDataDocument(const uint8_t* data, size_t size)
{
    MvRaport report(QStringLiteral("/nowhere/report.mvr"), g_Program);
    AddFuzzParameters(report.GetExeAttr());
    report.SetExecuteOnLoad(1);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Guarded([&] {
        // Read the way a data file is read.
        MvXMLDataHandler handler(&report, false, MvScript::SourceDataFile);
        handler.ParseDevice(buffer);
        // What was received is looked up the way objects bind to it.
        MvObject* item = nullptr;
        for (int id = 1; id <= 6; ++id)
            report.GetReceivedData().FindById(id, &item);
    });
    CompareReadings(bytes);
    return 0;
}

int FuzzScriptAnswer(const uint8_t* data, size_t size)
{
    if (g_RunDirectory.isEmpty())
        return 0;
    // The script writes the input back as its answer.
    QFile script(ScriptPath());
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    script.write(reinterpret_cast<const char*>(data), qint64(size));
    script.close();
    const QByteArray client = QFile::encodeName(ClientDocumentPath());
    // Opened anew for each input, so the exchange reads the client document from its start on
    // standard input.
    const int fd = ::open(client.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);

    // A report in pipe mode with a script: the whole exchange runs for real.
    MvRaport report(ReportPath(), g_Program);
    MvExeAttr& attributes = report.GetExeAttr();
    AddFuzzParameters(attributes);
    attributes.FromFile.value = TransferModePipe;
    attributes.Script.value = true;
    attributes.ScrExt.value = QStringLiteral("txt");
    // The echo program must lie in the same folder as the running fuzz program.
    attributes.ExeSrcFile.value = QCoreApplication::applicationDirPath() + QStringLiteral("/fuzz_script_echo");
    Guarded([&] { MvRunDriver(report).RunDataExchange(); });
    // Puts both standard descriptors back on /dev/null after the exchange, which also lets go of
    // the client document until the next input opens it again.
    OnNull(STDIN_FILENO);
    OnNull(STDOUT_FILENO);
    return 0;
}

// The names are also the folder names that the seed writer uses, so the two must change together.
// An unknown name gives null, which the caller has to check.
MvFuzzTarget FuzzTargetByName(const QString& name)
{
    if (name == QLatin1String("report_display"))
        return FuzzReportForDisplay;
    if (name == QLatin1String("report_execution"))
        return FuzzReportForExecution;
    if (name == QLatin1String("data_document"))
        return FuzzDataDocument;
    if (name == QLatin1String("script_answer"))
        return FuzzScriptAnswer;
    return nullptr;
}
