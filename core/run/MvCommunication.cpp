#include "MvCommunication.h"

#include "MvChildProcess.h"
#include "MvCommandWords.h"
#include "MvNamedEvent.h"
#include "MvPipe.h"
#include "MvStandardDescriptors.h"
#include "MvSystemError.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

const char* const MvCommunication::ScriptReplyTerminator = "<;>";
const char* const MvCommunication::XmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char* const MvCommunication::EmptyDocument = "   ";

namespace {

constexpr std::size_t ReadChunkSize = 128;

} // namespace

MvCommunication::MvCommunication(bool useEvent)
    : m_bUseEvent(useEvent)
    , m_bChildSide(true)
    , m_pReadBuffer(new char[ReadChunkSize])
{
    // A stream closed at start holds only the /dev/null put in its place: no
    // starting program is there.
    const auto given = [](int fd) { return MvPipe::IsOpen(fd) && !StandardDescriptorWasClosed(fd); };
    m_hWrite = given(STDOUT_FILENO) ? STDOUT_FILENO : -1;
    // A terminal on standard input is a user, not a starting program: waiting
    // for its document would never end.
    m_hRead = given(STDIN_FILENO) && !isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
    if (m_hWrite < 0 || m_hRead < 0)
        SetError(QStringLiteral("\nError during retrieving handles for the standard input and output\n"), EBADF);
    if (m_bUseEvent) {
        m_oEventName = EventName();
        CreateEvent();
    }
}

MvCommunication::MvCommunication(int readMode, const QString& program, const QString& argument)
    : MvCommunication(readMode, QStringList{program}, QFile::encodeName(argument))
{
}

MvCommunication::MvCommunication(int readMode, const QStringList& command, const QByteArray& argument)
{
    Connect(readMode, command, argument, false, false);
}

MvCommunication::MvCommunication(const QString& program, const QString& argument, bool showWindow,
                                 bool useEvent)
{
    Connect(0, QStringList{program}, QFile::encodeName(argument), showWindow, useEvent);
}

MvCommunication::~MvCommunication()
{
    m_hEvent.reset();
    RemoveEventName();
    if (m_hRead >= 0)
        CloseHandle(m_hRead);
    if (m_hWrite >= 0)
        CloseHandle(m_hWrite);
    // Gives up the child without ending it; it is reaped once it ends.
    m_hProcess.reset();
}

void MvCommunication::Connect(int readMode, const QStringList& command, const QByteArray& argument,
                              bool showWindow, bool useEvent)
{
    m_nReadMode = readMode;
    m_bShowWindow = showWindow;
    m_bUseEvent = useEvent;
    m_oOutBuffer.clear();
    m_bHeaderWritten = false;
    m_pReadBuffer.reset(new char[ReadChunkSize]);
    // For log texts only: the child gets a vector, never a line to parse.
    // The program and its options read as a shell would split them again.
    m_oCommandLine =
        MvCommandWords::Join(command) + QStringLiteral(" \"") + QFile::decodeName(argument) + QLatin1Char('"');

    int childOutRead = -1, childOutWrite = -1; // the child's standard output, to us
    int childInRead = -1, childInWrite = -1;   // our data, to the child's standard input
    try {
        if (m_bUseEvent) {
            m_oEventName = PairEventName();
            if (!CreateEvent())
                return;
            // A signal left by an earlier child must not pass for this one's.
            m_hEvent->Drain();
        }
        if (!MvPipe::Create(childOutRead, childOutWrite))
            SetError(QStringLiteral("CreatePipe"), errno);
        if (!MvPipe::Create(childInRead, childInWrite))
            SetError(QStringLiteral("CreatePipe"), errno);
        // Our own ends are close-on-exec from the start, so no child inherits them.
        m_hRead = childOutRead;
        m_hWrite = childInWrite;
        childOutRead = childInWrite = -1;
        // No program at all is started as the empty name, which no system finds.
        QByteArrayList arguments;
        for (const QString& word : command.isEmpty() ? QStringList{QString()} : command)
            arguments << QFile::encodeName(word);
        StartChild(arguments << argument, childInRead, childOutWrite);
    } catch (const std::exception&) {
        SetError(QStringLiteral("Can't establish connection."), errno);
    }
    for (int* end : {&childOutWrite, &childInRead, &childOutRead, &childInWrite}) {
        if (*end >= 0 && !MvPipe::Close(*end))
            SetError(QStringLiteral("CloseHandle"), errno);
        *end = -1;
    }
}

bool MvCommunication::CreateEvent()
{
    m_hEvent = std::make_unique<MvNamedEvent>();
    // A parent makes its pair's event new; a child only opens the one its
    // parent made. Nothing there, or only another user's, means nobody waits
    // for this child's signal (a shell pipe, or a parent that gave up and
    // removed the name): the child then shakes no hands, and never makes a
    // name that no one would remove.
    if (m_bChildSide ? m_hEvent->OpenExisting(m_oEventName) : m_hEvent->Create(m_oEventName))
        return true;
    const int error = errno;
    m_hEvent.reset();
    if (m_bChildSide && (error == ENOENT || error == EACCES)) {
        m_bUseEvent = false;
        return true;
    }
    SetError(QStringLiteral("Can't create event."), error);
    return false;
}

void MvCommunication::StartChild(const QByteArrayList& arguments, int stdinFd, int stdoutFd)
{
    if (!m_oError.isEmpty())
        return;
    try {
        auto process = std::make_unique<MvChildProcess>();
        QStringList environment;
        if (m_bUseEvent)
            environment << QStringLiteral("PAGINOR_EVENT_NAME=") + m_oEventName;
        const int error = process->Start(arguments, stdinFd, stdoutFd,
                                         MvChildProcess::StdErr::Null, environment);
        if (error) {
            SetError(QStringLiteral("CreateProcess"), error);
            return;
        }
        m_hProcess = std::move(process);
    } catch (const std::exception&) {
        SetError(QStringLiteral("Can't lunch the process."), errno);
    }
}

void MvCommunication::SetError(const QString& what, int code)
{
    m_oError = FormatSystemError(what, code);
}

QString MvCommunication::Escape(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QStringLiteral("&amp;"); break;
        case '\'': escaped += QStringLiteral("&apos;"); break;
        case '"': escaped += QStringLiteral("&quot;"); break;
        case '<': escaped += QStringLiteral("&lt;"); break;
        case '>': escaped += QStringLiteral("&gt;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString MvCommunication::EventName()
{
    const QString name = qEnvironmentVariable("PAGINOR_EVENT_NAME");
    return name.isEmpty() ? QStringLiteral("MERVAN_Client") : name;
}

QString MvCommunication::PairEventName()
{
    // The random part keeps apart two copies of this code in one process
    // (the engine's and the bridge's), whose counters both start at zero.
    static std::atomic<unsigned> s_Pairs = 0;
    const QString pair = QStringLiteral("_%1_%2_%3")
                             .arg(getpid())
                             .arg(++s_Pairs)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // A long $PAGINOR_EVENT_NAME is cut so that the pair's name stays a
    // name the system takes.
    QString base = EventName();
    while (!base.isEmpty() && QFile::encodeName(base + pair).size() > MvNamedEvent::MaxNameBytes)
        base.chop(base.size() > 1 && base.at(base.size() - 2).isHighSurrogate() ? 2 : 1);
    return base + pair;
}

void MvCommunication::RemoveEventName()
{
    // Only the parent's own pair name goes; the shared name of a child stays.
    if (!m_bChildSide && !m_oEventName.isEmpty())
        MvNamedEvent::Remove(m_oEventName);
}

bool MvCommunication::StartElement(const QString& name)
{
    if (name.isEmpty())
        return false;
    m_oOpenElements.push_back(name);
    return Write(QLatin1Char('<') + Escape(name) + QLatin1Char('>'));
}

bool MvCommunication::EndElement()
{
    if (m_oOpenElements.empty())
        return false;
    const QString text = QStringLiteral("</") + Escape(m_oOpenElements.back()) + QLatin1Char('>');
    m_oOpenElements.pop_back();
    return Write(text);
}

bool MvCommunication::WriteText(const QString& text)
{
    return Write(Escape(text));
}

bool MvCommunication::Write(const QString& text)
{
    try {
        if (!m_bHeaderWritten) {
            if (!m_bChildSide && m_bUseEvent) {
                const bool ready = m_hEvent && m_hEvent->Wait(ClientReadyTimeout);
                const int error = errno;
                // The child has the event open by now, or never will: the name is done with.
                RemoveEventName();
                if (!ready) {
                    SetError(QStringLiteral("Timeout error occurred during waiting for client initialization"), error);
                    return false;
                }
            }
            m_bHeaderWritten = true;
            m_oOutBuffer += XmlDeclaration;
        }
        m_oOutBuffer += text.toUtf8();
        return true;
    } catch (const std::exception&) {
        SetError(QStringLiteral("Error occurred during writing data over pipe."), errno);
        return false;
    }
}

bool MvCommunication::Flush()
{
    if (m_hWrite < 0 || !m_oError.isEmpty())
        return false;
    while (!m_oOpenElements.empty()) {
        if (!EndElement())
            break;
    }
    const QByteArray& document = m_oOutBuffer.isEmpty() ? QByteArray(EmptyDocument) : m_oOutBuffer;
    // A parent takes in its child's output meanwhile, so a child that answers
    // before reading all of its input never blocks either side.
    const int drainFd = m_bChildSide ? -1 : m_hRead;
    const int error = MvPipe::WriteAll(m_hWrite, document.constData(), static_cast<std::size_t>(document.size()),
                                       drainFd, &m_oDrained, ReadChunkSize);
    // A reader that has closed its end has all it wants: no error.
    if (error && error != EPIPE)
        SetError(QStringLiteral("WriteFile"), error);
    if (!CloseHandle(m_hWrite))
        SetError(QStringLiteral("CloseHandle"), errno);
    return CheckChild();
}

bool MvCommunication::CloseHandle(int& fd)
{
    const int closing = fd;
    fd = -1;
    if (m_bChildSide) {
        // A standard stream is ended by putting /dev/null in its place, so a
        // file opened later never takes over descriptor 0 or 1.
        const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null >= 0) {
            const bool replaced = dup2(null, closing) == closing;
            MvPipe::Close(null);
            if (replaced)
                return true;
        }
    }
    return MvPipe::Close(closing);
}

bool MvCommunication::Read(QByteArray& data)
{
    // A read that cannot begin leaves data as it was.
    if (m_hRead >= 0 && m_oError.isEmpty())
        data.clear();
    return Read([&data](QByteArrayView piece) {
        data.append(piece);
        return true;
    });
}

bool MvCommunication::Read(const PieceSink& accept)
{
    return m_nReadMode == 1 ? ReadToMarker(accept) : ReadToEnd(accept);
}

bool MvCommunication::BeginRead()
{
    if (m_hRead < 0 || !m_oError.isEmpty())
        return false;
    if (m_bChildSide && m_bUseEvent && !(m_hEvent && m_hEvent->Set())) {
        SetError(QStringLiteral("Can't set event - client ready to read"), errno);
        return false;
    }
    return true;
}

bool MvCommunication::ReadChunk(QByteArray& chunk, bool& end)
{
    end = false;
    if (!m_oDrained.isEmpty()) {
        chunk = std::move(m_oDrained);
        m_oDrained = QByteArray();
        return true;
    }
    const ssize_t got = MvPipe::ReadSome(m_hRead, m_pReadBuffer.get(), ReadChunkSize);
    if (got > 0) {
        chunk = QByteArray(m_pReadBuffer.get(), got);
        return true;
    }
    if (got == 0) {
        // The writer has closed its end: the document is complete.
        end = true;
        return true;
    }
    SetError(QStringLiteral("Error occurred during reading data from a pipe."), errno);
    return false;
}

bool MvCommunication::FinishRead()
{
    if (!CloseRead()) {
        SetError(QStringLiteral("Error occurred during reading data from a pipe."), errno);
        return false;
    }
    return CheckChild();
}

bool MvCommunication::ReadToEnd(const PieceSink& accept)
{
    if (!BeginRead())
        return false;
    QByteArray chunk;
    bool end = false;
    while (ReadChunk(chunk, end) && !end)
        if (!accept(chunk))
            break;
    if (end)
        AwaitChildEnd();
    return FinishRead();
}

bool MvCommunication::ReadToMarker(const PieceSink& accept)
{
    if (!BeginRead())
        return false;
    const QByteArray marker(ScriptReplyTerminator);
    // The end of what came while it may be the start of a marker split
    // between two reads.
    QByteArray held;
    QByteArray chunk;
    bool end = false;
    bool stopped = false;
    while (!stopped && ReadChunk(chunk, end) && !end) {
        held += chunk;
        const qsizetype at = held.indexOf(marker);
        if (at >= 0) {
            // What follows the marker is dropped; the read end closes below.
            if (at > 0)
                accept(QByteArrayView(held).first(at));
            held.clear();
            break;
        }
        qsizetype keep = std::min(marker.size() - 1, held.size());
        while (keep > 0 && !held.endsWith(marker.left(keep)))
            --keep;
        if (held.size() > keep)
            stopped = !accept(QByteArrayView(held).first(held.size() - keep));
        held.remove(0, held.size() - keep);
    }
    if (!stopped && !held.isEmpty())
        accept(held);
    // A child may go on after its marker; only the end of its output means it is about to end.
    if (end)
        AwaitChildEnd();
    return FinishRead();
}

bool MvCommunication::CloseRead()
{
    if (m_hRead < 0 || !m_oError.isEmpty())
        return false;
    if (!CloseHandle(m_hRead)) {
        SetError(QStringLiteral("CloseHandle"), errno);
        return false;
    }
    return CheckChild();
}

void MvCommunication::AwaitChildEnd()
{
    // The end of the output comes just before the end of the child, whose
    // exit code tells a failed run from a good one.
    bool running = false;
    int exitCode = 0;
    if (!m_bChildSide && m_hProcess)
        m_hProcess->WaitForExit(ChildEndTimeout, running, exitCode);
}

bool MvCommunication::CheckChild()
{
    if (m_bChildSide)
        return true;
    bool running = false;
    int exitCode = 0;
    if (!m_hProcess || !m_hProcess->QueryExit(running, exitCode)) {
        SetError(QStringLiteral("Error occurred."), m_hProcess ? errno : ECHILD);
        return false;
    }
    if (running || exitCode == 0)
        return true;
    if (m_oError.isEmpty())
        m_oError = QStringLiteral("Error occurred.");
    return false;
}
