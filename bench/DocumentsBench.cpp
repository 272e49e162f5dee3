// Data documents parsed into received data, and report files written and
// read, for N rows or page objects.
#include "BenchData.h"
#include "BenchLayout.h"
#include "MvData.h"
#include "MvObjectStream.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"
#include "MvRunDriver.h"
#include "MvText.h"
#include "MvScript.h"
#include "MvTypeTable.h"
#include "MvXMLDataHandler.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QXmlStreamReader>

#include <memory>

namespace {

// Whether the parse gave the benchmark's table with all its rows.
bool GaveItsTable(MvRaport& report, const MvXMLDataHandler& handler, int rows)
{
    MvData* data = report.GetReceivedData().GetData();
    // A missing name and an object of another type both end as null here, so the caller sees one
    // kind of failure.
    auto* table = data ? dynamic_cast<MvTable*>(data->FindByName(QLatin1String(BenchLayout::TableName)))
                       : nullptr;
    benchmark::DoNotOptimize(table);
    return handler.GetError().isEmpty() && table && table->RowCount() == rows;
}

void ParseDataDocument(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // Built once before the loop, so the time covers only decoding, parsing and the report around
    // them.
    const QByteArray document = BenchDataDocument(rows);
    for (auto _ : state) {
        // A fresh report per iteration keeps the rows of the last parse out of the count checked
        // below; its setup and destruction are part of the time.
        MvRaport report;
        AddBenchParameters(report.GetExeAttr());
        // As a run reads its data file: decoded, then parsed.
        MvXMLDataHandler handler(&report, false, MvScript::SourceDataFile);
        handler.Parse(QString::fromUtf8(document));
        if (!GaveItsTable(report, handler, rows)) {
            state.SkipWithError("the document did not give its table");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * document.size());
    state.counters["document_bytes"] = double(document.size());
}

// As mvexe reads its data file: the bytes in the handler's pieces.
void ParseDataBytes(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QByteArray document = BenchDataDocument(rows);
    for (auto _ : state) {
        MvRaport report;
        AddBenchParameters(report.GetExeAttr());
        QBuffer buffer(&document);
        buffer.open(QIODevice::ReadOnly);
        MvXMLDataHandler handler(&report, false, MvScript::SourceDataFile);
        handler.ParseDevice(buffer);
        if (!GaveItsTable(report, handler, rows)) {
            state.SkipWithError("the document did not give its table");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * document.size());
}

// What the handler cannot go below: Qt's reader given the same pieces,
// doing nothing with its tokens.
void BareReaderPass(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QByteArray document = BenchDataDocument(rows);
    const qsizetype piece = qsizetype(MvXMLDataHandler::PieceBytes);
    for (auto _ : state) {
        QXmlStreamReader reader;
        reader.addData(QString());
        qint64 tokens = 0;
        for (qsizetype at = 0; at < document.size(); at += piece) {
            // mid stops at the end of the array, so the last piece may be shorter than the others.
            reader.addData(document.mid(at, piece));
            while (!reader.atEnd()) {
                // Running out of data in mid-document also reads as Invalid; it only ends this
                // piece, and the reader goes on once addData brings the next one.
                if (reader.readNext() == QXmlStreamReader::Invalid)
                    break;
                ++tokens;
            }
        }
        // An error that is still set after the last piece is a real one: the document was
        // malformed or did not end.
        if (reader.hasError() || tokens == 0) {
            state.SkipWithError("the reader did not read the document");
            break;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * document.size());
}

// One page object of a report of n, a text laid out down the body.
std::unique_ptr<MvRapObject> MakePageObject(int index, MvQtRapObjects& container, MvFontAttr* font)
{
    auto object = std::make_unique<MvText>();
    object->Localization.value = BandBody;
    // Objects fill the grid row by row. Index 7 is row 1, column 2: its text stands at left 7600
    // and top 500, and ends at 11300 and 980.
    object->AppendRun(BenchLayout::CellText(index / BenchLayout::Columns, index % BenchLayout::Columns),
                      font, &container, -1);
    const int left = (index % BenchLayout::Columns) * BenchLayout::ColumnPitch;
    const int top = (index / BenchLayout::Columns) * BenchLayout::RowHeight;
    object->Pos.SetCoords(left, top, left + BenchLayout::ColumnWidth, top + BenchLayout::TextHeight);
    return object;
}

std::unique_ptr<MvRaport> MakeReport(int objects)
{
    auto report = std::make_unique<MvRaport>(QString(), QString());
    report->AttachObjects(std::make_unique<MvQtRapObjects>());
    // Borrowed from the report, which owns the container from AttachObjects on, so the attach has
    // to come first.
    MvQtRapObjects* container = report->GetObjects();
    MvFontAttr font;
    font.FontName.value = QLatin1String(BenchLayout::FontName);
    font.FontSize.value = BenchLayout::FontSize;
    // One font entry in the container serves all the texts; the pointer leads there and not to the
    // local font, which ends with this function.
    MvFontAttr* entry = &*container->FindOrAddFont(font, nullptr);
    for (int i = 0; i < objects; ++i)
        container->AppendObject(MakePageObject(i, *container, entry));
    return report;
}

// A report file as the programs save it: the header, then the report.
QByteArray SaveReport(MvRaport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteReportFile(report, &buffer);
    return bytes;
}

void WriteReport(benchmark::State& state)
{
    const int objects = int(state.range(0));
    // Built before the loop, so that only the writing is timed.
    std::unique_ptr<MvRaport> report = MakeReport(objects);
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray bytes = SaveReport(*report);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_bytes"] = double(size);
}

void ReadReport(benchmark::State& state)
{
    const int objects = int(state.range(0));
    // The temporary report lives until SaveReport has returned; only its bytes are needed from
    // here on.
    QByteArray bytes = SaveReport(*MakeReport(objects));
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Braces are needed: with parentheses this line would declare a function named report.
        MvRaport report{QString(), QString()};
        report.AttachObjects(std::make_unique<MvQtRapObjects>());
        MvObjectStream stream(&buffer, report.GetObjects(), &report, nullptr);
        MvFileHeader header;
        header.Read(*stream.GetDataStream());
        // The order counts: the header stands before the report in the file, and the body is read
        // only when the header is valid. The object count then shows a report cut short.
        if (!header.IsValid() || !report.ReadBinary(stream)
            || report.GetObjects()->Objects().size() != size_t(objects)) {
            state.SkipWithError("the report did not read back whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * objects);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(ParseDataDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseDataBytes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The same sizes as ParseDataBytes, so the difference between the two is the cost of the handler
// and the report.
BENCHMARK(BareReaderPass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Here the argument counts page objects and not rows: 1000 objects make 200 rows of five texts.
BENCHMARK(WriteReport)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadReport)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so this comes first. A
    // platform that the caller has set is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    InitTypeRegistry();
    InstallReportRun();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
