#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringDecoder>

#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

class MvObject;
class MvRaport;
class MvXMLFastScanner;
class QIODevice;
class QXmlStreamReader;

// Turns a data document into objects: every type element becomes an object
// made by the factory, named after the member element around it and handed
// to the object around that; finished top-level data sets become the
// report's received data. Script elements are forwarded instead of read.
// The operations are the callbacks of a SAX-style reader; Parse drives them
// from Qt's stream reader. One handler serves one parse.
//
// Outside input is bounded: a document nested deeper than MaxDepth elements
// or longer than MaxDocumentBytes bytes, or a value longer than
// MaxValueLength characters, stops with a fatal error, and fed in
// pieces, a document stops at the first piece that cannot continue it.
class MvXMLDataHandler
{
public:
    // Elements open at once; the data nests four per table level.
    static constexpr int MaxDepth = 1000;
    // Bytes of one document: four times the largest documents met in use.
    static constexpr qint64 MaxDocumentBytes = qint64(1) << 30;
    // Characters of one value: a bound text takes some 55 bytes of memory
    // for each, so this one costs about 1 GB.
    static constexpr qsizetype MaxValueLength = qsizetype(1) << 24;
    // The pieces in which ParseDevice reads.
    static constexpr qint64 PieceBytes = 64 * 1024;

    // source: one of MvScript::Source; it decides where script parts go.
    MvXMLDataHandler(MvRaport* report, bool append, int source);
    ~MvXMLDataHandler();
    MvXMLDataHandler(const MvXMLDataHandler&) = delete;
    MvXMLDataHandler& operator=(const MvXMLDataHandler&) = delete;

    // Reads the whole document; the result only says whether it reached the
    // end. Callers test GetError.
    bool Parse(const QString& document);
    // The same for UTF-8 bytes that arrive in pieces: Feed each piece, then
    // Finish at the end of the input. Feed gives false once no further byte
    // can make a well-formed document (the error text is set then), so the
    // caller stops reading. Invalid UTF-8 is replaced, not refused.
    bool Feed(QByteArrayView bytes);
    bool Finish();
    // Feeds what the device gives, piece by piece, and finishes.
    bool ParseDevice(QIODevice& device);
    // A whole text, and a device that can go back to where it stood, are
    // read by a scanner of the plain form first, which hands over to Qt's
    // reader at anything else. For tests: Qt's reader alone reads them.
    void ReadWithQtAlone() { m_bFastReading = false; }

    // Each gives false to stop the parse.
    bool startDocument();
    bool startElement(const QString& qName);
    bool endElement(const QString& qName);
    bool characters(const QString& text);
    // A malformed document, or a callback that stopped the parse.
    bool fatalError(const QString& message, qint64 line, qint64 column);

    // Empty while the document is sound.
    const QString& GetError() const { return m_oError; }

    // Qt's text for a parse stopped by the handler.
    static const char* const StoppedByHandlerText;

private:
    // What an element on the stack is: its object's class decides how the
    // handler treats the elements inside it.
    enum class Kind : unsigned char { Member, Script, Table, Row, Type };

    // One element name of the document, with what the type registry says of
    // it, looked up once: a document names few kinds of elements many times.
    struct ElementName
    {
        QString text;
        // Code of the first registered type of this name, or -1.
        int code = -1;
        bool isType = false;
        // The class the code's factory made last time, and its kind.
        const std::type_info* madeClass = nullptr;
        Kind madeKind = Kind::Type;
        // The name of the element that started after this one's start tag
        // and after its end tag last time: most likely the next again.
        int nextAfterStart = -1;
        int nextAfterEnd = -1;
    };

    // One open element. A member element the handler made itself keeps no
    // object until one is asked for: its name is all it holds.
    struct Level
    {
        std::unique_ptr<MvObject> object;
        int name = -1;
        Kind kind = Kind::Type;
    };

    // Hands the reader's tokens to the callbacks until it needs more input
    // (true) or the parse stops (false).
    bool Drive(bool wholeInput);
    enum class FastEnd { Finished, Stopped, HandedOver };
    // Hands the scanner's tokens to the callbacks. more gives the scanner the
    // next bytes (false at the end of the input); placeOf gives the line and
    // column where Qt's reader stands after the given number of element and
    // text tokens, read again from the first of the given number of bytes.
    FastEnd DriveFast(MvXMLFastScanner& scanner, const std::function<bool(MvXMLFastScanner&)>& more,
                      const std::function<std::pair<qint64, qint64>(qint64 tokens, qint64 bytes)>& placeOf);
    // Ends the parse that a callback stopped at the given place.
    void StopByHandler(qint64 line, qint64 column);
    // Index of the name in m_oNames; -1 for a name past the table's limit,
    // which is then described by m_oOtherName.
    int LookUpName(QStringView text);
    // The names of the reader's start and end tags.
    int StartTagName(QStringView text);
    int EndTagName(QStringView text);
    const ElementName& NameAt(int index) const { return index >= 0 ? m_oNames[std::size_t(index)] : m_oOtherName; }
    // A new object of the element's type.
    std::unique_ptr<MvObject> MakeObject(const ElementName& element);
    // Keeps a string value that its receiver did not take (a row keeps its
    // strings' texts, not their objects) for the next string element: a
    // table's values then make no object each.
    void KeepSpare(std::unique_ptr<MvObject> object);
    bool OnStart(int name);
    bool OnEnd(int name);
    bool OnText(QString&& text);
    Kind KindOf(const MvObject& object, int name);
    const QString& NameOf(const Level& level) const;
    // The level's object, made now for a member element that had none.
    MvObject& ObjectOf(Level& level);
    void CheckNesting(const QString& tag, Kind kind) const;
    Level* Top() { return m_oStack.empty() ? nullptr : &m_oStack.back(); }
    const Level* Top() const { return m_oStack.empty() ? nullptr : &m_oStack.back(); }

    std::vector<Level> m_oStack;
    std::unique_ptr<MvObject> m_pSpareString;
    MvRaport* m_pReport;
    QString m_oError;
    bool m_bAppend;
    int m_nSource;
    std::unique_ptr<QXmlStreamReader> m_pReader;
    // Whole UTF-8 sequences go to the reader as bytes; a sequence cut at the
    // end of a piece waits in m_oPending (as the pieces brought it) for the
    // next. From the first byte that is no sound UTF-8 on, the rest goes
    // through m_oDecoder piece by piece, which replaces what it cannot read.
    QStringDecoder m_oDecoder{QStringDecoder::Utf8};
    std::vector<QByteArray> m_oPending;
    bool m_bDecoding = false;
    qint64 m_nBytes = 0;
    int m_nDepth = 0;
    // Why a callback stopped the parse, when it says more than Qt's text.
    QString m_oStopReason;
    bool m_bStopped = false;
    bool m_bComplete = false;
    bool m_bFastReading = true;
    // The tags the scanner gave before it handed over, which Qt's reader,
    // reading from the start again, passes over.
    qint64 m_nPassOver = 0;
    // The text of the type element on top of the stack while it is open and
    // holds no element: the pieces the reader gave it, joined from the second
    // piece on (a single piece is the last character data).
    QString m_oValue;
    int m_nValuePieces = 0;
    bool m_bValueOpen = false;
    // The names met so far, and where each stands among them.
    std::vector<ElementName> m_oNames;
    QHash<QString, int> m_oNameIndex;
    ElementName m_oOtherName;
    // The names of the elements the reader has open, innermost last, and
    // the name of the last tag.
    std::vector<int> m_oOpenNames;
    int m_nLastTag = -1;
    bool m_bLastTagStarted = false;
    // The last start and end tag, for the text of a fatal error: an index
    // into m_oNames, NoTag, or -1 for the name kept beside it.
    static constexpr int NoTag = -2;
    int m_nLastStart = NoTag;
    int m_nLastEnd = NoTag;
    QString m_oLastStartOther;
    QString m_oLastEndOther;
};
