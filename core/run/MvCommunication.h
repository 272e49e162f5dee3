#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class MvChildProcess;
class MvNamedEvent;

// A channel between two processes over two pipes, one document each way.
// Child side: the process's own standard input and output. Parent side: a
// program started on two new pipes. Everything written is buffered and sent
// with one write by Flush; closing the write end ends the document. Once the
// error text is set, flushing, reading and starting a process do nothing.
class MvCommunication
{
public:
    // Longest time a parent waits for its child's ready signal.
    static constexpr int ClientReadyTimeout = 5000;
    // Longest time a parent waits, once the child's output has ended, for the
    // child to end and give its exit code. A child still running then (a
    // viewer keeps its window open) counts as a success.
    static constexpr int ChildEndTimeout = 500;
    static const char* const ScriptReplyTerminator;
    static const char* const XmlDeclaration;
    static const char* const EmptyDocument;

    // Child side on standard input and output; with the event it opens the
    // handshake event that its parent created. When there is none of this
    // user's, nobody waits for the child's signal and it gives none.
    explicit MvCommunication(bool useEvent);
    // Parent side for a script interpreter: hidden, no event.
    MvCommunication(int readMode, const QString& program, const QString& argument);
    // The same for a program with options before the argument: command is
    // the program and its options, one word each, and the argument is a
    // file name's bytes, which need not be UTF-8.
    MvCommunication(int readMode, const QStringList& command, const QByteArray& argument);
    // Parent side for a report program.
    MvCommunication(const QString& program, const QString& argument, bool showWindow, bool useEvent);
    MvCommunication(const MvCommunication&) = delete;
    MvCommunication& operator=(const MvCommunication&) = delete;
    // Closes what is still open. The child process is never ended.
    virtual ~MvCommunication();

    bool StartElement(const QString& name);
    bool EndElement();
    bool WriteText(const QString& text);
    bool Write(const QString& text);
    bool Flush();
    // Read mode 1: up to the first ScriptReplyTerminator; otherwise to the
    // end of the stream.
    bool Read(QByteArray& data);
    // The same read, handing each piece to accept as it arrives instead of
    // gathering them; when accept gives false the read ends there, as at the
    // end of the stream, so a reader that has seen enough stops taking in.
    using PieceSink = std::function<bool(QByteArrayView piece)>;
    bool Read(const PieceSink& accept);
    bool CloseRead();
    // False when the child has ended with an exit code other than 0.
    bool CheckChild();

    const QString& GetError() const { return m_oError; }
    const QString& GetCommandLine() const { return m_oCommandLine; }
    bool IsChildSide() const { return m_bChildSide; }

    // The five XML special characters as entities; everything else unchanged.
    static QString Escape(const QString& text);
    // The handshake event's name that a child uses: "MERVAN_Client", or
    // $PAGINOR_EVENT_NAME when set. A parent's pair names begin with it.
    static QString EventName();
    // A new event name for one parent and child pair: EventName() with this
    // process's id, a number and a random part. The parent hands it to its
    // child in $PAGINOR_EVENT_NAME, so that pairs running side by side never
    // take each other's signals, and removes it once the child has signalled
    // or the wait has given up. It stays within MvNamedEvent::MaxNameBytes.
    static QString PairEventName();
    // The name of this channel's event; empty without one.
    const QString& GetEventName() const { return m_oEventName; }

private:
    void Connect(int readMode, const QStringList& command, const QByteArray& argument, bool showWindow,
                 bool useEvent);
    bool CreateEvent();
    void StartChild(const QByteArrayList& arguments, int stdinFd, int stdoutFd);
    void SetError(const QString& what, int code);
    bool ReadChunk(QByteArray& chunk, bool& end);
    bool ReadToEnd(const PieceSink& accept);
    bool ReadToMarker(const PieceSink& accept);
    bool BeginRead();
    bool FinishRead();
    bool CloseHandle(int& fd);
    void AwaitChildEnd();
    void RemoveEventName();

    std::vector<QString> m_oOpenElements;
    std::unique_ptr<MvChildProcess> m_hProcess;
    int m_hWrite = -1;
    int m_hRead = -1;
    std::unique_ptr<MvNamedEvent> m_hEvent;
    QString m_oEventName;
    QString m_oCommandLine;
    QString m_oError;
    bool m_bHeaderWritten = false;
    QByteArray m_oOutBuffer;
    bool m_bShowWindow = false;
    bool m_bUseEvent = false;
    bool m_bChildSide = false;
    std::unique_ptr<char[]> m_pReadBuffer;
    int m_nReadMode = 0;
    // The child's output taken in while our document was being written to it;
    // a read returns these bytes first.
    QByteArray m_oDrained;
};
