// Data documents parsed into received data, and report files written and
// read, for N rows or page objects.
#include "BenchData.h"
#include "BenchLayout.h"
#include "MvData.h"
#include "MvRaport.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"
#include "MvXMLDataHandler.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace {

void ParseDataDocument(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QByteArray document = BenchDataDocument(rows);
    for (auto _ : state) {
        MvRaport report;
        AddBenchParameters(report.GetExeAttr());
        // As a run reads its data file: decoded, then parsed.
        MvXMLDataHandler handler(&report, false, MvScript::SourceDataFile);
        handler.Parse(QString::fromUtf8(document));
        MvData* data = report.GetReceivedData().GetData();
        auto* table = data ? dynamic_cast<MvTable*>(data->FindByName(QLatin1String(BenchLayout::TableName)))
                           : nullptr;
        if (!handler.GetError().isEmpty() || !table || table->RowCount() != rows) {
            state.SkipWithError("the document did not give its table");
            break;
        }
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * document.size());
    state.counters["document_bytes"] = double(document.size());
}

} // namespace

BENCHMARK(ParseDataDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication application(argc, argv);
    InitTypeRegistry();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
