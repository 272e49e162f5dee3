/*
 * Turns the XML listing of one object into rows of the reference view. Parse pulls tokens from the
 * reader and hands them to the callbacks, which tell type elements from member elements by
 * IsTypeName. A member element only leaves its name behind; the type element inside it makes the
 * row that carries it. m_Stack holds the rows whose elements are still open, so its back is the
 * parent of what comes next.
 */
#include "MvXMLObjHandler.h"

#include "MvReferenceView.h"
#include "MvTypeRegistry.h"

#include <QXmlStreamReader>

namespace {

const QString kPointer = QStringLiteral("MvPointer");

}  // namespace

MvXMLObjHandler::MvXMLObjHandler(MvReferenceView* view, const MvListedObjects& listed)
    : m_pView(view), m_Listed(listed)
{
}

bool MvXMLObjHandler::Parse(const QByteArray& listing)
{
    QXmlStreamReader reader(listing);
    // A text may come in pieces (around an escaped character); it is one text.
    QString text;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters) {
            text += reader.text();
            continue;
        }
        // The joined text is handed over before the token that ended it, while the stack and
        // m_oTypeName still describe the element around it.
        if (!text.isEmpty() && !characters(text))
            return false;
        text.clear();
        bool goOn = true;
        switch (token) {
        case QXmlStreamReader::StartDocument: goOn = startDocument(); break;
        case QXmlStreamReader::EndDocument: goOn = endDocument(); break;
        case QXmlStreamReader::StartElement: goOn = startElement(reader.qualifiedName().toString()); break;
        case QXmlStreamReader::EndElement: goOn = endElement(reader.qualifiedName().toString()); break;
        case QXmlStreamReader::Invalid: return false;
        default: break;
        }
        if (!goOn)
            return false;
    }
    return true;
}

bool MvXMLObjHandler::startDocument() { return true; }
bool MvXMLObjHandler::endDocument() { return true; }

bool MvXMLObjHandler::startElement(const QString& qName)
{
    if (!IsTypeName(qName)) {
        m_oMemberName = qName;
        return true;
    }
    m_oTypeName = qName;
    // A pointer gets no row and no stack entry; its text goes to the row around it, and endElement
    // must skip the pop to match.
    if (qName == kPointer)
        return true;
    MvMemberItem* row = nullptr;
    if (m_Stack.empty()) {
        row = new MvMemberItem(QStringLiteral("obj"), qName, true);
        m_pView->addTopLevelItem(row);
    } else {
        row = new MvMemberItem(m_oMemberName, qName, true);
        m_Stack.back()->addChild(row);
    }
    m_Stack.push_back(row);
    return true;
}

bool MvXMLObjHandler::endElement(const QString& qName)
{
    if (!IsTypeName(qName)) {
        m_oMemberName.clear();
        return true;
    }
    m_oTypeName.clear();
    if (qName != kPointer && !m_Stack.empty())
        m_Stack.pop_back();
    return true;
}

bool MvXMLObjHandler::characters(const QString& text)
{
    // Text needs an open row to hang on; without one the parse stops.
    if (m_Stack.empty())
        return false;
    if (m_oTypeName == kPointer) {
        m_Stack.back()->SetMemberObject(m_Listed.value(text, nullptr));
        return true;
    }
    m_Stack.back()->addChild(new MvMemberItem(QStringLiteral("Value"), text, false));
    return true;
}
