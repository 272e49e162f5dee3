// How the viewer's canvas copes with a long report: the time to open it
// (data exchange and layout), of the first paint (keeping repetitions
// together and paginating every object once), and of later paints of the
// first and of the last page, which replay what the first paint recorded.
// Usage: paginor_bench_canvas REPORT.mvr [REPEATS]
// Prints one Markdown table row: pages, open, first paint, page 1, last page.
#include "MvPaginorView.h"
#include "MvReportLoading.h"
#include "MvTypeRegistry.h"
#include "MvViewerPagePainter.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double Seconds(F&& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("Usage: paginor_bench_canvas REPORT.mvr [REPEATS]\n", stderr);
        return 2;
    }
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    QApplication application(argc, argv);
    InitTypeRegistry();

    MvPaginorView view(nullptr, std::make_unique<MvViewerPagePainter>());
    view.resize(1000, 900);
    const QString path = QString::fromLocal8Bit(argv[1]);
    MvLoadOutcome outcome = MvLoadOutcome::WrongFormat;
    const double open = Seconds([&] { outcome = LoadReportForViewer(view, path, QStringLiteral("bench")); });
    if (outcome != MvLoadOutcome::Loaded) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const double first = Seconds([&] { view.viewport()->grab(); });
    const auto& pages = static_cast<MvViewerPagePainter&>(view.PagePainter());
    const int count = pages.PageCount();
    const MvPageContext& g = view.PageGeometry();
    auto paintPage = [&](int page) {
        view.verticalScrollBar()->setValue(g.GetPageRect().top() + (page - 1) * (g.GetPaperHeight() + 30));
        std::vector<double> times;
        for (int i = 0; i < repeats; ++i)
            times.push_back(Seconds([&] { view.viewport()->grab(); }));
        return Median(times);
    };
    const double pageOne = paintPage(1);
    const double lastPage = paintPage(count);
    std::printf("| %d | %.3f s | %.3f s | %.2f ms | %.2f ms | %.2f |\n", count, open, first,
                pageOne * 1e3, lastPage * 1e3, lastPage / pageOne);
    return 0;
}
