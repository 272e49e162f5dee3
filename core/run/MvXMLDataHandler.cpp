#include "MvXMLDataHandler.h"

#include "MvData.h"
#include "MvRaport.h"
#include "MvRunDiagnostics.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

// The last start tag, end tag and character data seen by any handler: they
// go into the text of a fatal error. A handler clears the tags when it starts
// but not the character data, so an error can name the last value of an
// earlier document, as the log records always have; hence one set for the
// process.
QString g_LastStartElement;
QString g_LastEndElement;
QString g_LastValue;

// Length of the longest start of the bytes made of whole, sound UTF-8
// sequences. invalid tells whether it ends at a byte that no later byte can
// make sound; otherwise the rest is the start of a sequence cut short. Sound
// is stricter than Qt's decoder (noncharacters count as unsound), so that
// the reader never refuses what passes here.
qsizetype SoundUtf8Prefix(QByteArrayView bytes, bool& invalid)
{
    invalid = false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            invalid = true;
            return i;
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= size)
                return i;
            if ((b[i + k] & 0xC0) != 0x80) {
                invalid = true;
                return i;
            }
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
        if (code < least || code > 0x10FFFF || surrogate || nonCharacter) {
            invalid = true;
            return i;
        }
        i += length;
    }
    return i;
}

bool IsMemberElement(const MvObject* object)
{
    return ExactCast<MvObject>(object) != nullptr;
}

} // namespace

const char* const MvXMLDataHandler::StoppedByHandlerText = "error triggered by consumer";

MvXMLDataHandler::MvXMLDataHandler(MvRaport* report, bool append, int source)
    : m_pReport(report), m_bAppend(append), m_nSource(source)
{
    g_LastStartElement.clear();
    g_LastEndElement.clear();
}

MvXMLDataHandler::~MvXMLDataHandler() = default;

bool MvXMLDataHandler::Parse(const QString& document)
{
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

QString MvXMLDataHandler::SharedName(QStringView name)
{
    for (const QString& known : m_oNames)
        if (known == name)
            return known;
    QString text = name.toString();
    if (m_oNames.size() < 64)
        m_oNames.push_back(text);
    return text;
}

bool MvXMLDataHandler::Drive(bool wholeInput)
{
    QXmlStreamReader& reader = *m_pReader;
    while (!reader.atEnd()) {
        bool goOn = true;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument: goOn = startDocument(); break;
        case QXmlStreamReader::EndDocument: m_bComplete = true; break;
        case QXmlStreamReader::StartElement: goOn = startElement(SharedName(reader.qualifiedName())); break;
        case QXmlStreamReader::EndElement: goOn = endElement(SharedName(reader.qualifiedName())); break;
        case QXmlStreamReader::Characters: goOn = characters(reader.text().toString()); break;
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
            fatalError(m_oStopReason.isEmpty() ? QString::fromLatin1(StoppedByHandlerText) : m_oStopReason,
                       reader.lineNumber(), reader.columnNumber());
            m_bStopped = true;
            return false;
        }
    }
    return true;
}

bool MvXMLDataHandler::startDocument()
{
    m_oError.clear();
    if (!m_bAppend && m_pReport)
        m_pReport->GetReceivedData().Clear();
    m_oStack.clear();
    m_nDepth = 0;
    return true;
}

bool MvXMLDataHandler::startElement(const QString& qName)
{
    g_LastStartElement = qName;
    // Deeper data would only be a way to exhaust the stack and the memory.
    if (m_nDepth >= MaxDepth) {
        m_oStopReason = QStringLiteral("Elements nested deeper than %1 levels.").arg(MaxDepth);
        return false;
    }
    ++m_nDepth;
    MvObject* top = Top();
    if (MvScript* script = ExactCast<MvScript>(top)) {
        script->ForwardStartElement(qName);
        return true;
    }

    std::unique_ptr<MvObject> object(CreateObjectByName(qName));
    if (MvScript* script = ExactCast<MvScript>(object.get())) {
        if (!top)
            return false;
        script->SetName(top->GetName());
        script->BeginForward(m_pReport, m_nSource);
    } else if (ExactCast<MvTable>(object.get())) {
        if (!top)
            return false;
        object->SetName(top->GetName());
    } else if (!object) {
        object = std::make_unique<MvObject>();
        object->SetName(qName);
    }
    CheckNesting(qName, *object);
    Push(object.release());
    return true;
}

void MvXMLDataHandler::CheckNesting(const QString& tag, const MvObject& element) const
{
    const MvObject* top = Top();
    if (!top)
        return;
    if (!IsMemberElement(&element) && !IsMemberElement(top))
        FailRun(ReportRunContext(m_pReport), TypeWhereMemberExpectedError(tag, TypeNameOf(top)));
    if (IsMemberElement(&element) && IsMemberElement(top))
        FailRun(ReportRunContext(m_pReport), MemberWhereTypeExpectedError(tag, top->GetName()));
}

bool MvXMLDataHandler::endElement(const QString& qName)
{
    g_LastEndElement = qName;
    if (m_nDepth > 0)
        --m_nDepth;
    if (m_oStack.empty())
        return false;

    if (MvScript* script = ExactCast<MvScript>(Top())) {
        if (script->GetDepth() == 0 && qName == script->GetName()) {
            // The member element around the script part ends: nothing is
            // handed to anybody.
            Pop();
            if (m_oStack.empty())
                return false;
            Pop();
        } else {
            script->ForwardEndElement();
        }
        return true;
    }

    // A type element stays until its member element ends.
    if (IsTypeName(qName))
        return true;

    std::unique_ptr<MvObject> value = Pop();
    if (m_oStack.empty())
        return false;
    if (!IsMemberElement(Top())) {
        Pop();
        return false;
    }
    value->SetName(Top()->GetName());
    Pop();

    if (MvObject* parent = Top()) {
        bool deleteMember = true;
        // A member the parent refuses is dropped without an error.
        parent->SetMember(value.get(), m_pReport, &deleteMember);
        if (!deleteMember)
            value.release();
        return true;
    }
    if (dynamic_cast<MvData*>(value.get()) && m_pReport)
        m_pReport->GetReceivedData().Add(static_cast<MvData*>(value.release()));
    return true;
}

bool MvXMLDataHandler::characters(const QString& text)
{
    g_LastValue = text;
    MvObject* top = Top();
    if (!top)
        return true;
    if (MvScript* script = ExactCast<MvScript>(top)) {
        script->ForwardText(text);
        return true;
    }
    // Whitespace between elements reaches member and container objects,
    // which ignore it.
    top->FromString(text);
    return true;
}

bool MvXMLDataHandler::fatalError(const QString& message, qint64 line, qint64 column)
{
    m_oError += QStringLiteral("fatal parsing error: %1 in line %2, column %3\n Last start element =%4\n Last end "
                               "element =%5\n Last value =%6\n")
                    .arg(message, QString::number(line), QString::number(column), LogValue(g_LastStartElement),
                         LogValue(g_LastEndElement), LogValue(g_LastValue));
    return false;
}

void MvXMLDataHandler::Push(MvObject* object)
{
    m_oStack.emplace_back(object);
}

std::unique_ptr<MvObject> MvXMLDataHandler::Pop()
{
    std::unique_ptr<MvObject> top = std::move(m_oStack.back());
    m_oStack.pop_back();
    return top;
}

MvObject* MvXMLDataHandler::Top() const
{
    return m_oStack.empty() ? nullptr : m_oStack.back().get();
}
