#include "MvOutOfMemory.h"

#include "MvEventLog.h"
#include "MvPipe.h"
#include "MvPrintTarget.h"
#include "MvRegistry.h"
#include "MvRunDiagnostics.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <unistd.h>

const char OutOfMemoryLogText[] =
    "Out of memory: the report needed more memory than the system gave it, and the run stopped.";
const char OutOfMemoryEventText[] = "Out of memory. Please check report log file for details.";

namespace {

// What the failure writes, made while memory was still there.
struct MvOutOfMemoryRun
{
    // Empty when the registry names no log file.
    QByteArray logPath;
    QByteArray recordStart;
    QByteArray recordRest;
    // Room for the whole record with its time.
    QByteArray record;
    MvPreparedEvent event;
    MvPreparedEvent logFailedEvent;
    bool writeEvents = true;
};

// The handlers take no argument, so the prepared run and the memory held
// back for the failure live here, one per process.
std::unique_ptr<MvOutOfMemoryRun> g_pOutOfMemoryRun;
void* g_pReserve = nullptr;
std::terminate_handler g_PreviousTerminate = nullptr;
std::atomic_flag g_bFailing = ATOMIC_FLAG_INIT;

// Memory given back before the record is written: enough for what syslog
// and the C library take on the way.
constexpr std::size_t ReserveBytes = 1 << 20;

// The time as a log record shows it (Qt's text date, with C names).
int FormatRecordTime(char* out, std::size_t size)
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm t = {};
    if (!localtime_r(&now, &t))
        return 0;
    const int n = std::snprintf(out, size, "%s %s %d %02d:%02d:%02d %d", days[t.tm_wday % 7], months[t.tm_mon % 12],
                                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return n < 0 ? 0 : std::min(n, int(size) - 1);
}

// The record appended to the log file; true when it is there whole.
bool WritePreparedRecord(MvOutOfMemoryRun& run)
{
    char* out = run.record.data();
    const std::size_t room = std::size_t(run.record.size());
    std::size_t length = std::size_t(run.recordStart.size());
    std::memcpy(out, run.recordStart.constData(), length);
    length += std::size_t(FormatRecordTime(out + length, room - length - std::size_t(run.recordRest.size())));
    std::memcpy(out + length, run.recordRest.constData(), std::size_t(run.recordRest.size()));
    length += std::size_t(run.recordRest.size());
    const int fd = ::open(run.logPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = MvPipe::WriteAll(fd, out, length) == 0;
    return ::close(fd) == 0 && written;
}

void OnAllocationFailure()
{
    if (!g_pOutOfMemoryRun) {
        // Outside a run the allocation throws as it would have.
        std::set_new_handler(nullptr);
        return;
    }
    FailRunOutOfMemory();
}

void OnTerminate()
{
    if (g_pOutOfMemoryRun) {
        if (const std::exception_ptr thrown = std::current_exception()) {
            try {
                std::rethrow_exception(thrown);
            } catch (const std::bad_alloc&) {
                FailRunOutOfMemory();
            } catch (...) {
            }
        }
    }
    if (g_PreviousTerminate)
        g_PreviousTerminate();
    std::abort();
}

}  // namespace

void PrepareOutOfMemoryRun(const QString& reportPath, const QString& programPath)
{
    auto run = std::make_unique<MvOutOfMemoryRun>();
    QString logPath;
    if (LogFilePath(logPath)) {
        run->logPath = QFile::encodeName(logPath);
        run->logFailedEvent = PrepareSystemEvent(RunEventSource, MvEventType::Error, RunEventId, LogWriteError(logPath));
    }
    run->recordStart = LogRecordStart().toUtf8();
    run->recordRest = LogRecordRest(reportPath, programPath, QString::fromLatin1(OutOfMemoryLogText)).toUtf8();
    // A time takes some 30 bytes.
    run->record = QByteArray(run->recordStart.size() + run->recordRest.size() + 64, '\0');
    run->event = PrepareSystemEvent(RunEventSource, MvEventType::Error, RunEventId,
                                    QString::fromLatin1(OutOfMemoryEventText));
    run->writeEvents = !g_IsWin9x;
    // The time zone is read now, not when memory has run out.
    tzset();
    g_pOutOfMemoryRun = std::move(run);
    if (!g_pReserve)
        g_pReserve = std::malloc(ReserveBytes);
}

void InstallOutOfMemoryHandler()
{
    std::set_new_handler(OnAllocationFailure);
    g_PreviousTerminate = std::set_terminate(OnTerminate);
}

bool OutOfMemoryRunPrepared()
{
    return g_pOutOfMemoryRun != nullptr;
}

void FailRunOutOfMemory()
{
    // A second thread that runs out meanwhile waits for the first to end the process.
    if (g_bFailing.test_and_set()) {
        for (;;)
            ::pause();
    }
    std::free(g_pReserve);
    g_pReserve = nullptr;
    MvOutOfMemoryRun& run = *g_pOutOfMemoryRun;
    const bool logged = run.logPath.isEmpty() || WritePreparedRecord(run);
    if (run.writeEvents)
        WritePreparedEvent(logged ? run.event : run.logFailedEvent);
    RemovePendingPrintFile();
    // Nothing of the run's state can be trusted to unwind or flush any more.
    ::_exit(1);
}
