#include "MvXMLDataHandler.h"

#include "MvData.h"
#include "MvRaport.h"
#include "MvRunDiagnostics.h"
#include "MvScript.h"
#include "MvTypeRegistry.h"

#include <QXmlStreamReader>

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
    QXmlStreamReader reader(document);
    // A document names few kinds of elements many times: each value takes
    // its member's name, so the names are shared instead of copied per element.
    std::vector<QString> names;
    auto nameOf = [&names](QStringView name) {
        for (const QString& known : names)
            if (known == name)
                return known;
        QString text = name.toString();
        if (names.size() < 64)
            names.push_back(text);
        return text;
    };
    while (!reader.atEnd()) {
        bool goOn = true;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument: goOn = startDocument(); break;
        case QXmlStreamReader::StartElement: goOn = startElement(nameOf(reader.qualifiedName())); break;
        case QXmlStreamReader::EndElement: goOn = endElement(nameOf(reader.qualifiedName())); break;
        case QXmlStreamReader::Characters: goOn = characters(reader.text().toString()); break;
        case QXmlStreamReader::Invalid:
            fatalError(reader.errorString(), reader.lineNumber(), reader.columnNumber());
            return false;
        default: break;
        }
        if (!goOn) {
            fatalError(QString::fromLatin1(StoppedByHandlerText), reader.lineNumber(), reader.columnNumber());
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
    return true;
}

bool MvXMLDataHandler::startElement(const QString& qName)
{
    g_LastStartElement = qName;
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
                    .arg(message, QString::number(line), QString::number(column), g_LastStartElement,
                         g_LastEndElement, g_LastValue);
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
