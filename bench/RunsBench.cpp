// Whole report runs against the floor, each run a child process so that
// both are timed and their peak memory measured the same way: the report run
// is mvexe on a report whose data file holds N rows, the floor is
// paginor_floor drawing the same strings at the same places.
// Usage: paginor_bench_runs --bin=DIR --work=DIR [--max-rows=N] [benchmark flags]
// The reports DIR/WORKLOAD-N.mvr (with their data files) come from
// paginor_bench_report.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string g_Bin;
std::string g_Work;
// The largest workload of rows that is run.
int g_MaxRows = 1000000;

struct ChildResult
{
    bool ok = false;
    double seconds = 0;
    long maxRssKb = 0;
    std::string output;
};

// Runs a program with extra environment entries; its standard output is kept.
ChildResult RunChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    ChildResult result;
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            if (std::strncmp(*e, extra.c_str(), extra.find('=') + 1) == 0)
                replaced = true;
        if (!replaced)
            envStrings.emplace_back(*e);
    }
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.maxRssKb = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

int PdfPages(const std::string& pdf)
{
    const ChildResult info = RunChild({"/usr/bin/pdfinfo", pdf}, {});
    const size_t at = info.output.find("Pages:");
    return info.ok && at != std::string::npos ? std::atoi(info.output.c_str() + at + 6) : 0;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// One child run per iteration; the rows, the pages of the PDF and the
// largest peak memory of the runs become the benchmark's counters.
void MeasureRuns(benchmark::State& state, const std::vector<std::string>& args, const std::string& pdf)
{
    const int rows = int(state.range(0));
    long maxRssKb = 0;
    for (auto _ : state) {
        std::remove(pdf.c_str());
        const ChildResult run = RunChild(args, {"PAGINOR_PRINT_TO_PDF=" + pdf, "QT_QPA_PLATFORM=offscreen"});
        if (!run.ok) {
            state.SkipWithError(("the run failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        maxRssKb = std::max(maxRssKb, run.maxRssKb);
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = PdfPages(pdf);
    state.counters["peak_rss_kb"] = double(maxRssKb);
}

// The floor of a workload: paginor_floor with the workload's name.
void Floor(benchmark::State& state, const std::string& workload)
{
    const std::string rows = std::to_string(state.range(0));
    MeasureRuns(state, {g_Bin + "/paginor_floor", workload, rows},
                g_Work + "/floor-" + workload + "-" + rows + ".pdf");
}

// mvexe on the workload's report of N rows.
void ReportRun(benchmark::State& state, const std::string& workload)
{
    const std::string base = g_Work + "/" + workload + "-" + std::to_string(state.range(0));
    if (!Exists(base + ".mvr")) {
        state.SkipWithError(("no report " + base + ".mvr").c_str());
        return;
    }
    MeasureRuns(state, {g_Bin + "/mvexe", base + ".mvr"}, base + ".pdf");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--bin=", 0) == 0)
            g_Bin = arg.substr(6);
        else if (arg.rfind("--work=", 0) == 0)
            g_Work = arg.substr(7);
        else if (arg.rfind("--max-rows=", 0) == 0)
            g_MaxRows = std::atoi(arg.c_str() + 11);
    }
    if (g_Bin.empty() || g_Work.empty()) {
        std::fputs("Usage: paginor_bench_runs --bin=DIR --work=DIR [--max-rows=N] [benchmark flags]\n", stderr);
        return 2;
    }
    auto add = [](const char* name, void (*run)(benchmark::State&, const std::string&),
                  const std::string& workload, int rows, int iterations) {
        benchmark::RegisterBenchmark(name, run, workload)
            ->Arg(rows)
            ->Iterations(iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    // Side by side: the floor and the report run for each N in turn, for both
    // workloads of rows.
    for (const auto& [rows, iterations] :
         {std::pair{1000, 5}, std::pair{10000, 3}, std::pair{100000, 1}, std::pair{1000000, 1}}) {
        if (rows > g_MaxRows)
            continue;
        add("Floor", Floor, "report", rows, iterations);
        add("ReportRun", ReportRun, "report", rows, iterations);
        add("ValuesFloor", Floor, "values", rows, iterations);
        add("ValuesRun", ReportRun, "values", rows, iterations);
    }
    // The invoice: rows of items with notes below them.
    for (int rows : {50000, 100000, 200000, 400000})
        add("InvoiceRun", ReportRun, "invoice", rows, 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
