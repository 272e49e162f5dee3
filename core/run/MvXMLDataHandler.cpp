#include "MvXMLDataHandler.h"

#include "MvData.h"
#include "MvRaport.h"
#include "MvRunDiagnostics.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"
#include "MvXMLFastScanner.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The last character data seen by any handler: it goes into the text of a
// fatal error. Each handler starts with no tags of its own but keeps the
// character data, so an error can name the last value of an earlier
// document, as the log records always have; hence one for the process.
QString g_LastValue;

// Distinct element names a handler keeps, and the slots of their index (a
// power of two, at most half of them used). Names past the limit are looked
// up again each time they occur.
constexpr std::size_t MaxNames = 1024;
// Items a new table row makes room for at most before they arrive: a row
// after a long one may hold far fewer.
constexpr int RowRoomLimit = 8;

// Length of the longest start of the bytes made of whole, sound UTF-8
// sequences. invalid tells whether it ends at a byte that no later byte can
// make sound; otherwise the rest is the start of a sequence cut short.
qsizetype SoundUtf8Prefix(QByteArrayView bytes, bool& invalid)
{
    invalid = false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Mostly ASCII: eight bytes at a time while no high bit is set.
        while (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, b + i, sizeof word);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i == size)
            break;
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int length = MvXMLFastScanner::SoundSequenceLength(bytes.sliced(i));
        if (length == 0)
            return i;
        if (length < 0) {
            invalid = true;
            return i;
        }
        i += length;
    }
    return i;
}

// Where the reader stands after the given number of its element and text
// tokens.
std::pair<qint64, qint64> PlaceAfter(QXmlStreamReader& reader, qint64 tokens)
{
    while (tokens > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::Characters: --tokens; break;
        case QXmlStreamReader::Invalid: tokens = 0; break;
        default: break;
        }
    }
    return {reader.lineNumber(), reader.columnNumber()};
}

} // namespace

const char* const MvXMLDataHandler::StoppedByHandlerText = "error triggered by consumer";

MvXMLDataHandler::MvXMLDataHandler(MvRaport* report, bool append, int source)
    : m_pReport(report), m_bAppend(append), m_nSource(source)
{
}

MvXMLDataHandler::~MvXMLDataHandler() = default;

bool MvXMLDataHandler::Parse(const QString& document)
{
    if (m_bFastReading) {
        // Qt's reader reads the text as UTF-8; the scanner gets it so a piece
        // at a time, a surrogate pair never cut.
        MvXMLFastScanner scanner;
        qsizetype at = 0;
        const auto more = [&](MvXMLFastScanner& to) {
            if (at == document.size())
                return false;
            qsizetype length = std::min<qsizetype>(document.size() - at, PieceBytes);
            if (at + length < document.size() && document.at(at + length - 1).isHighSurrogate())
                ++length;
            to.AddData(QStringView(document).sliced(at, length).toUtf8());
            at += length;
            return true;
        };
        const auto placeOf = [&](qint64 tokens, qint64) {
            QXmlStreamReader reader(document);
            return PlaceAfter(reader, tokens);
        };
        const FastEnd end = DriveFast(scanner, more, placeOf);
        if (end != FastEnd::HandedOver)
            return end == FastEnd::Finished;
    }
    m_pReader = std::make_unique<QXmlStreamReader>(document);
    return Drive(true);
}

bool MvXMLDataHandler::Feed(QByteArrayView bytes)
{
    if (m_bStopped)
        return false;
    if (!m_pReader) {
        m_pReader = std::make_unique<QXmlStreamReader>();
        // Text, even empty, makes the reader read UTF-8 whatever encoding the
        // document declares: data documents are UTF-8.
        m_pReader->addData(QString());
    }
    if (bytes.size() > MaxDocumentBytes - m_nBytes) {
        fatalError(QStringLiteral("Document longer than %1 bytes.").arg(MaxDocumentBytes),
                   m_pReader->lineNumber(), m_pReader->columnNumber());
        m_bStopped = true;
        return false;
    }
    m_nBytes += bytes.size();
    if (m_bDecoding) {
        m_pReader->addData(QString(m_oDecoder.decode(bytes)));
        return Drive(false);
    }
    qsizetype pending = 0;
    QByteArray piece;
    for (const QByteArray& part : m_oPending) {
        piece += part;
        pending += part.size();
    }
    piece.append(bytes);
    bool invalid = false;
    const qsizetype sound = SoundUtf8Prefix(piece, invalid);
    m_pReader->addData(piece.left(sound));
    if (invalid) {
        // The decoder takes the bytes in the pieces they came in, so that
        // what it replaces is what it always replaced.
        m_bDecoding = true;
        QString text;
        if (sound == 0)
            for (const QByteArray& part : m_oPending)
                text += m_oDecoder.decode(part);
        text += m_oDecoder.decode(QByteArrayView(piece).sliced(std::max(sound, pending)));
        m_oPending.clear();
        m_pReader->addData(text);
    } else if (sound >= pending) {
        m_oPending.clear();
        if (sound < piece.size())
            m_oPending.push_back(piece.mid(sound));
    } else {
        m_oPending.push_back(bytes.toByteArray());
    }
    return Drive(false);
}

bool MvXMLDataHandler::Finish()
{
    if (m_bStopped)
        return false;
    if (!m_pReader)
        m_pReader = std::make_unique<QXmlStreamReader>();
    if (m_bComplete)
        return true;
    // The input ended inside the document.
    if (!m_pReader->hasError())
        m_pReader->readNext();
    fatalError(m_pReader->errorString(), m_pReader->lineNumber(), m_pReader->columnNumber());
    m_bStopped = true;
    return false;
}

bool MvXMLDataHandler::ParseDevice(QIODevice& device)
{
    QByteArray piece;
    // The scanner reads first where the device can go back to the start for
    // Qt's reader.
    const qint64 start = device.pos();
    if (m_bFastReading && !device.isSequential()) {
        MvXMLFastScanner scanner;
        qint64 bytes = 0;
        const auto more = [&](MvXMLFastScanner& to) {
            piece.resize(PieceBytes);
            const qint64 got = device.read(piece.data(), PieceBytes);
            if (got <= 0)
                return false;
            // Qt's reader, fed, tells where an overlong document stops.
            if (got > MaxDocumentBytes - bytes) {
                to.HandOver();
                return true;
            }
            bytes += got;
            to.AddData(QByteArrayView(piece.constData(), got));
            return true;
        };
        // Qt's reader is fed the sound bytes the scanner read, no more.
        const auto placeOf = [&](qint64 tokens, qint64 length) {
            QXmlStreamReader reader;
            reader.addData(QString());
            piece.resize(PieceBytes);
            if (device.seek(start)) {
                while (length > 0) {
                    const qint64 got = device.read(piece.data(), std::min(length, PieceBytes));
                    if (got <= 0)
                        break;
                    reader.addData(QByteArray(piece.constData(), got));
                    length -= got;
                }
            }
            return PlaceAfter(reader, tokens);
        };
        const FastEnd end = DriveFast(scanner, more, placeOf);
        if (end != FastEnd::HandedOver)
            return end == FastEnd::Finished;
        if (!device.seek(start)) {
            // What was given cannot be read again by Qt's reader.
            fatalError(device.errorString(), 0, 0);
            m_bStopped = true;
            return false;
        }
    }
    for (;;) {
        piece.resize(PieceBytes);
        const qint64 got = device.read(piece.data(), PieceBytes);
        if (got <= 0)
            break;
        if (!Feed(QByteArrayView(piece.constData(), got)))
            return false;
    }
    return Finish();
}

int MvXMLDataHandler::LookUpName(QStringView text)
{
    // The key refers to the reader's text for the look-up alone.
    const auto known = m_oNameIndex.constFind(QString::fromRawData(text.data(), text.size()));
    if (known != m_oNameIndex.cend())
        return known.value();

    ElementName name;
    name.text = text.toString();
    // The first registered type of the name is the one made for it.
    for (const MvTypeEntry& entry : TypeRegistry()) {
        if (entry.name == name.text) {
            name.code = entry.code;
            name.isType = true;
            break;
        }
    }
    if (m_oNames.size() >= MaxNames) {
        m_oOtherName = std::move(name);
        return -1;
    }
    const int index = int(m_oNames.size());
    m_oNameIndex.insert(name.text, index);
    m_oNames.push_back(std::move(name));
    return index;
}

int MvXMLDataHandler::StartTagName(QStringView text)
{
    const auto guess = [this]() -> int* {
        if (m_nLastTag < 0)
            return nullptr;
        ElementName& last = m_oNames[std::size_t(m_nLastTag)];
        return m_bLastTagStarted ? &last.nextAfterStart : &last.nextAfterEnd;
    };
    int name = guess() ? *guess() : -1;
    if (name < 0 || m_oNames[std::size_t(name)].text != text) {
        name = LookUpName(text);
        // The look-up may have moved the names.
        if (int* next = guess())
            *next = name;
    }
    m_nLastTag = name;
    m_bLastTagStarted = true;
    m_oOpenNames.push_back(name);
    return name;
}

int MvXMLDataHandler::EndTagName(QStringView text)
{
    // The reader has matched the end tag with its start tag.
    int name = -1;
    if (!m_oOpenNames.empty()) {
        name = m_oOpenNames.back();
        m_oOpenNames.pop_back();
    }
    if (name < 0)
        name = LookUpName(text);
    m_nLastTag = name;
    m_bLastTagStarted = false;
    return name;
}

bool MvXMLDataHandler::Drive(bool wholeInput)
{
    QXmlStreamReader& reader = *m_pReader;
    while (!reader.atEnd()) {
        bool goOn = true;
        // What the scanner gave before it handed over is passed over.
        const bool passOver = m_nPassOver > 0;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument: goOn = passOver || startDocument(); break;
        case QXmlStreamReader::EndDocument: m_bComplete = true; break;
        case QXmlStreamReader::StartElement:
            if (passOver)
                --m_nPassOver;
            else
                goOn = OnStart(StartTagName(reader.qualifiedName()));
            break;
        case QXmlStreamReader::EndElement:
            if (passOver)
                --m_nPassOver;
            else
                goOn = OnEnd(EndTagName(reader.qualifiedName()));
            break;
        case QXmlStreamReader::Characters: goOn = passOver || OnText(reader.text().toString()); break;
        case QXmlStreamReader::Invalid:
            // Well-formed so far: the next piece goes on from here.
            if (!wholeInput && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                return true;
            fatalError(reader.errorString(), reader.lineNumber(), reader.columnNumber());
            m_bStopped = true;
            return false;
        default: break;
        }
        if (!goOn) {
            StopByHandler(reader.lineNumber(), reader.columnNumber());
            return false;
        }
    }
    return true;
}

MvXMLDataHandler::FastEnd MvXMLDataHandler::DriveFast(
    MvXMLFastScanner& scanner, const std::function<bool(MvXMLFastScanner&)>& more,
    const std::function<std::pair<qint64, qint64>(qint64 tokens, qint64 bytes)>& placeOf)
{
    using Token = MvXMLFastScanner::Token;
    qint64 tokens = 0;
    for (;;) {
        bool goOn = true;
        switch (scanner.ReadNext()) {
        case Token::NeedMore:
            if (!more(scanner))
                scanner.SetEnd();
            continue;
        case Token::HandOver: m_nPassOver = scanner.TagCount(); return FastEnd::HandedOver;
        case Token::EndDocument: m_bComplete = true; return FastEnd::Finished;
        case Token::StartElement:
            // Qt's reader starts the document just before its first element;
            // starting goes on always.
            if (scanner.TagCount() == 1)
                startDocument();
            goOn = OnStart(StartTagName(scanner.Name()));
            break;
        case Token::EndElement: goOn = OnEnd(EndTagName(scanner.Name())); break;
        case Token::Characters: goOn = OnText(scanner.TakeText()); break;
        }
        ++tokens;
        if (!goOn) {
            const auto [line, column] = placeOf(tokens, scanner.BytesRead());
            StopByHandler(line, column);
            return FastEnd::Stopped;
        }
    }
}

void MvXMLDataHandler::StopByHandler(qint64 line, qint64 column)
{
    fatalError(m_oStopReason.isEmpty() ? QString::fromLatin1(StoppedByHandlerText) : m_oStopReason, line, column);
    m_bStopped = true;
}

bool MvXMLDataHandler::startDocument()
{
    m_oError.clear();
    if (!m_bAppend && m_pReport)
        m_pReport->GetReceivedData().Clear();
    m_oStack.clear();
    m_nDepth = 0;
    m_bValueOpen = false;
    return true;
}

bool MvXMLDataHandler::startElement(const QString& qName)
{
    return OnStart(LookUpName(qName));
}

bool MvXMLDataHandler::endElement(const QString& qName)
{
    return OnEnd(LookUpName(qName));
}

bool MvXMLDataHandler::characters(const QString& text)
{
    return OnText(QString(text));
}

MvXMLDataHandler::Kind MvXMLDataHandler::KindOf(const MvObject& object, int name)
{
    ElementName& entry = name >= 0 ? m_oNames[std::size_t(name)] : m_oOtherName;
    const std::type_info& made = typeid(object);
    if (entry.madeClass && *entry.madeClass == made)
        return entry.madeKind;
    Kind kind = Kind::Type;
    if (ExactCast<MvScript>(&object))
        kind = Kind::Script;
    else if (ExactCast<MvTable>(&object))
        kind = Kind::Table;
    else if (ExactCast<MvDataRow>(&object))
        kind = Kind::Row;
    else if (ExactCast<MvObject>(&object))
        kind = Kind::Member;
    entry.madeClass = &made;
    entry.madeKind = kind;
    return kind;
}

const QString& MvXMLDataHandler::NameOf(const Level& level) const
{
    return level.object ? level.object->GetName() : m_oNames[std::size_t(level.name)].text;
}

MvObject& MvXMLDataHandler::ObjectOf(Level& level)
{
    if (!level.object) {
        level.object = std::make_unique<MvObject>();
        level.object->SetName(m_oNames[std::size_t(level.name)].text);
    }
    return *level.object;
}

std::unique_ptr<MvObject> MvXMLDataHandler::MakeObject(const ElementName& element)
{
    // The name's factory made a string before: the spare one is what it makes.
    if (m_pSpareString && element.madeClass && *element.madeClass == typeid(MvString))
        return std::move(m_pSpareString);
    return std::unique_ptr<MvObject>(CreateObject(element.code));
}

void MvXMLDataHandler::KeepSpare(std::unique_ptr<MvObject> object)
{
    if (m_pSpareString)
        return;
    if (auto* text = ExactCast<MvString>(object.get())) {
        // As the factory makes it.
        *text = MvString();
        m_pSpareString = std::move(object);
    }
}

bool MvXMLDataHandler::OnStart(int name)
{
    const ElementName& element = NameAt(name);
    m_nLastStart = name;
    if (name < 0)
        m_oLastStartOther = element.text;
    // Deeper data would only be a way to exhaust the stack and the memory.
    if (m_nDepth >= MaxDepth) {
        m_oStopReason = QStringLiteral("Elements nested deeper than %1 levels.").arg(MaxDepth);
        return false;
    }
    ++m_nDepth;
    // An element inside a type element makes it a container: the text
    // around its elements is no value.
    m_bValueOpen = false;
    const Level* top = Top();
    if (top && top->kind == Kind::Script) {
        static_cast<MvScript&>(*top->object).ForwardStartElement(element.text);
        return true;
    }

    Level level;
    level.name = name;
    level.object = element.code >= 0 ? MakeObject(element) : nullptr;
    if (level.object) {
        level.kind = KindOf(*level.object, name);
        if (level.kind == Kind::Script) {
            if (!top)
                return false;
            auto& script = static_cast<MvScript&>(*level.object);
            script.SetName(NameOf(*top));
            script.BeginForward(m_pReport, m_nSource);
        } else if (level.kind == Kind::Table) {
            if (!top)
                return false;
            level.object->SetName(NameOf(*top));
        } else if (level.kind == Kind::Row && m_oStack.size() >= 2) {
            // The rows of a table mostly hold the same items: room for as
            // many as the row before, up to a few, saves moving them.
            const Level& around = m_oStack[m_oStack.size() - 2];
            if (around.kind == Kind::Table) {
                const auto& table = static_cast<const MvTable&>(*around.object);
                if (table.RowCount() > 0)
                    static_cast<MvDataRow&>(*level.object)
                        .ReserveChildren(std::min(table.Row(table.RowCount() - 1)->ChildCount(), RowRoomLimit));
            }
        }
    } else {
        // A member element: its name is kept in the table of names, unless
        // the table is full.
        level.kind = Kind::Member;
        if (name < 0) {
            level.object = std::make_unique<MvObject>();
            level.object->SetName(element.text);
        }
    }
    CheckNesting(element.text, level.kind);
    if (level.kind == Kind::Type) {
        m_bValueOpen = true;
        m_nValuePieces = 0;
    }
    m_oStack.push_back(std::move(level));
    return true;
}

void MvXMLDataHandler::CheckNesting(const QString& tag, Kind kind) const
{
    const Level* top = Top();
    if (!top)
        return;
    const bool member = kind == Kind::Member;
    const bool inMember = top->kind == Kind::Member;
    if (!member && !inMember)
        FailRun(ReportRunContext(m_pReport), TypeWhereMemberExpectedError(tag, TypeNameOf(top->object.get())));
    if (member && inMember)
        FailRun(ReportRunContext(m_pReport), MemberWhereTypeExpectedError(tag, NameOf(*top)));
}

bool MvXMLDataHandler::OnEnd(int name)
{
    const ElementName& element = NameAt(name);
    m_nLastEnd = name;
    if (name < 0)
        m_oLastEndOther = element.text;
    if (m_nDepth > 0)
        --m_nDepth;
    if (m_oStack.empty())
        return false;

    if (m_oStack.back().kind == Kind::Script) {
        auto& script = static_cast<MvScript&>(*m_oStack.back().object);
        if (script.GetDepth() == 0 && element.text == script.GetName()) {
            // The member element around the script part ends: nothing is
            // handed to anybody.
            m_oStack.pop_back();
            if (m_oStack.empty())
                return false;
            m_oStack.pop_back();
        } else {
            script.ForwardEndElement();
        }
        return true;
    }

    // A type element stays until its member element ends; its value is all
    // the text it held, handed over now that no more can come.
    if (element.isType) {
        if (m_bValueOpen) {
            m_bValueOpen = false;
            if (m_nValuePieces == 1)
                m_oStack.back().object->FromString(g_LastValue);
            else if (m_nValuePieces > 1)
                m_oStack.back().object->FromString(std::exchange(m_oValue, QString()));
        }
        return true;
    }

    Level value = std::move(m_oStack.back());
    m_oStack.pop_back();
    if (m_oStack.empty())
        return false;
    if (m_oStack.back().kind != Kind::Member) {
        m_oStack.pop_back();
        return false;
    }
    ObjectOf(value).SetName(NameOf(m_oStack.back()));
    m_oStack.pop_back();

    if (Level* parent = Top()) {
        bool deleteMember = true;
        // A member the parent refuses is dropped without an error.
        ObjectOf(*parent).SetMember(value.object.get(), m_pReport, &deleteMember);
        if (!deleteMember)
            value.object.release();
        else
            KeepSpare(std::move(value.object));
        return true;
    }
    if (dynamic_cast<MvData*>(value.object.get()) && m_pReport)
        m_pReport->GetReceivedData().Add(static_cast<MvData*>(value.object.release()));
    return true;
}

bool MvXMLDataHandler::OnText(QString&& text)
{
    // A text bound to a page object costs far more than its characters.
    if (m_bValueOpen) {
        const qsizetype held = m_nValuePieces == 0 ? 0 : m_nValuePieces == 1 ? g_LastValue.size() : m_oValue.size();
        if (held + text.size() > MaxValueLength) {
            m_oStopReason = QStringLiteral("Value longer than %1 characters.").arg(MaxValueLength);
            return false;
        }
    }
    // A value mostly comes in one piece, which stays the last character data
    // until the value ends; CDATA sections, comments and processing
    // instructions cut it in more, which are joined from the second on.
    if (m_bValueOpen && m_nValuePieces > 0) {
        if (m_nValuePieces == 1)
            m_oValue = std::move(g_LastValue);
        m_oValue += text;
    }
    g_LastValue = std::move(text);
    if (m_bValueOpen) {
        ++m_nValuePieces;
        return true;
    }
    Level* top = Top();
    if (!top)
        return true;
    if (top->kind == Kind::Script) {
        // Text behind the script element's end is no part of it.
        auto& script = static_cast<MvScript&>(*top->object);
        if (script.GetDepth() > 0)
            script.ForwardText(g_LastValue);
        return true;
    }
    // Text between elements: a member element's own object is given it (and
    // ignores it); a member element without an object has nothing to give it
    // to, and a value that has ended or a container takes none.
    if (top->kind == Kind::Member && top->object)
        top->object->FromString(g_LastValue);
    return true;
}

bool MvXMLDataHandler::fatalError(const QString& message, qint64 line, qint64 column)
{
    const auto tag = [this](int name, const QString& other) {
        return name == NoTag ? QString() : name < 0 ? other : m_oNames[std::size_t(name)].text;
    };
    m_oError += QStringLiteral("fatal parsing error: %1 in line %2, column %3\n Last start element =%4\n Last end "
                               "element =%5\n Last value =%6\n")
                    .arg(message, QString::number(line), QString::number(column),
                         LogValue(tag(m_nLastStart, m_oLastStartOther)), LogValue(tag(m_nLastEnd, m_oLastEndOther)),
                         LogValue(g_LastValue));
    return false;
}
