#include "MvPrintTarget.h"

#include "MvSystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

const QString PrintingEventText =
    QStringLiteral("Error occurred during printing. Please check report log file for details.");
const QString PrintFileEventText =
    QStringLiteral("Error occurred during writing print file. Please check report log file for details.");

// The temporary file of the print under way. A failed run ends the process
// with exit() from wherever it fails, past the destructors of main's
// objects; the exit handler removes the file then. A signal that ends the
// process removes it in its handler, which may only use what is already
// there: the path lies in a buffer of its own, set only while no handler
// can read it half written.
char g_PendingPrintFile[PATH_MAX];
volatile sig_atomic_t g_bPrintFilePending = 0;

// The signals that end a print from outside, and what they did before.
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_PreviousActions[std::size(kEndingSignals)];
bool g_bSignalsCaught = false;

// Removes the file, then lets the signal do what it did before the print
// (for most, end the process) by raising it again once the handler returns.
void RemovePrintFileOnSignal(int signal)
{
    const int savedErrno = errno;
    RemovePendingPrintFile();
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
        if (kEndingSignals[i] == signal)
            ::sigaction(signal, &g_PreviousActions[i], nullptr);
    ::raise(signal);
    errno = savedErrno;
}

void CatchEndingSignals(bool on)
{
    if (on == g_bSignalsCaught)
        return;
    g_bSignalsCaught = on;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (!on) {
            ::sigaction(kEndingSignals[i], &g_PreviousActions[i], nullptr);
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = RemovePrintFileOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(kEndingSignals[i], &action, &g_PreviousActions[i]);
        // A signal the process was told to ignore stays ignored.
        if (g_PreviousActions[i].sa_handler == SIG_IGN)
            ::sigaction(kEndingSignals[i], &g_PreviousActions[i], nullptr);
    }
}

void ClearPendingPrintFile()
{
    g_bPrintFilePending = 0;
    CatchEndingSignals(false);
}

void SetPendingPrintFile(const QString& path)
{
    static const bool registered = std::atexit(RemovePendingPrintFile) == 0;
    (void)registered;
    ClearPendingPrintFile();
    const QByteArray name = QFile::encodeName(path);
    // A longer path than the system takes could not have been created.
    if (name.size() >= qsizetype(sizeof g_PendingPrintFile))
        return;
    std::memcpy(g_PendingPrintFile, name.constData(), std::size_t(name.size()) + 1);
    g_bPrintFilePending = 1;
    CatchEndingSignals(true);
}

// A new empty file named stem + a part of its own, with the mode that a new
// file gets (0666 less the umask). Its path, or empty with errno set.
QString CreateUnique(const QString& stem)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            stem + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return QString();
    }
    errno = EEXIST;
    return QString();
}

// Puts the file's bytes on the disk, so that a disk that fills up late says
// so here. 0, or the error.
int SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

// Copies the file into a target that is no regular file. 0, or the error.
int CopyInto(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return EIO;
    // Unbuffered, so that every failing write shows at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return errno ? errno : EIO;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty())
            return EIO;
        errno = 0;
        if (out.write(chunk) != chunk.size())
            return errno ? errno : EIO;
    }
    return 0;
}

} // namespace

void RemovePendingPrintFile()
{
    if (g_bPrintFilePending)
        ::unlink(g_PendingPrintFile);
    g_bPrintFilePending = 0;
}

MvRunError PrinterMissingError()
{
    return {QStringLiteral("There is no default printer to print the report on."), PrintingEventText};
}

MvRunError PrinterError(const QString& printer)
{
    return {QStringLiteral("Could not print the report on printer %1").arg(printer), PrintingEventText};
}

MvRunError PrintFileError(const QString& path, const QString& reason)
{
    // One arg call: a path holding "%2" is not filled in again.
    return {QStringLiteral("Could not write to %1 \n%2").arg(path, reason), PrintFileEventText};
}

bool IsWholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (file.read(5) != "%PDF-")
        return false;
    const qint64 tailSize = std::min<qint64>(size, 1024);
    if (!file.seek(size - tailSize))
        return false;
    static const QRegularExpression end(QStringLiteral("startxref\\s+(\\d{1,15})\\s+%%EOF\\s*\\z"));
    const QRegularExpressionMatch match = end.match(QString::fromLatin1(file.read(tailSize)));
    if (!match.hasMatch())
        return false;
    const qint64 table = match.captured(1).toLongLong();
    return table < size && file.seek(table) && file.read(4) == "xref";
}

MvPrintTarget::MvPrintTarget(QPrinter* printer)
    : m_pPrinter(printer)
{
    if (printer->outputFormat() == QPrinter::PdfFormat)
        m_oTarget = printer->outputFileName();
}

MvPrintTarget::~MvPrintTarget()
{
    Discard();
    // A printer that prints again (the viewer's) goes to the file asked for,
    // not to the temporary one.
    if (!m_oTarget.isEmpty())
        m_pPrinter->setOutputFileName(m_oTarget);
}

bool MvPrintTarget::Fail(const MvRunError& error)
{
    Discard();
    m_oError = error;
    return false;
}

bool MvPrintTarget::FailFile(int error)
{
    return Fail(PrintFileError(m_oTarget, SystemErrorText(error)));
}

void MvPrintTarget::Discard()
{
    if (!m_oTemporary.isEmpty())
        QFile::remove(m_oTemporary);
    m_oTemporary.clear();
    ClearPendingPrintFile();
}

bool MvPrintTarget::Prepare()
{
    if (m_oTarget.isEmpty()) {
        // Without a printer Qt would fall back to a PDF file of no name.
        if (m_pPrinter->printerName().isEmpty())
            return Fail(PrinterMissingError());
        return true;
    }
    const QFileInfo info(m_oTarget);
    if (info.isDir())
        return FailFile(EISDIR);
    // A link is followed as the printer would: the file it names is replaced.
    m_oReplaced = info.exists() ? info.canonicalFilePath() : m_oTarget;
    m_bCopyInto = info.exists() && !info.isFile();
    const QString stem = m_bCopyInto ? QDir(QDir::tempPath()).filePath(QStringLiteral("paginor-print")) : m_oReplaced;
    const QString temporary = CreateUnique(stem);
    if (temporary.isEmpty())
        return FailFile(errno);
    m_oTemporary = temporary;
    SetPendingPrintFile(m_oTemporary);
    // The new file keeps the mode of the one it replaces.
    if (!m_bCopyInto && info.exists())
        QFile::setPermissions(m_oTemporary, QFile::permissions(m_oReplaced));
    m_pPrinter->setOutputFileName(m_oTemporary);
    return true;
}

void MvPrintTarget::PaintingFailed()
{
    if (m_oTarget.isEmpty())
        Fail(PrinterError(m_pPrinter->printerName()));
    else
        Fail(PrintFileError(m_oTarget, QStringLiteral("The printer could not start on the file.")));
}

bool MvPrintTarget::Finish(bool painted)
{
    if (m_oTarget.isEmpty())
        return painted || Fail(PrinterError(m_pPrinter->printerName()));
    if (!painted || !IsWholePdf(m_oTemporary))
        return Fail(PrintFileError(m_oTarget, QStringLiteral("The file could not be written whole.")));
    if (const int error = SyncFile(m_oTemporary))
        return FailFile(error);
    if (m_bCopyInto) {
        const int error = CopyInto(m_oTemporary, m_oTarget);
        Discard();
        return error == 0 || FailFile(error);
    }
    if (::rename(QFile::encodeName(m_oTemporary).constData(), QFile::encodeName(m_oReplaced).constData()) != 0)
        return FailFile(errno);
    m_oTemporary.clear();
    ClearPendingPrintFile();
    return true;
}
