#pragma once

#include "MvObjectStream.h"

#include <QByteArray>
#include <QString>

#include <vector>

class MvMemberItem;
class MvReferenceView;

// Builds the rows of the object tree from the XML listing of one object: a
// row per type element (under the row of the element around it, the first
// one at the top as "obj") and a "Value" row per value text. An "MvPointer"
// element names the row's object by the address text the listing recorded
// for it; a text the listing did not record names nothing.
// The operations are the callbacks of a SAX-style reader; Parse drives them
// from Qt's stream reader. One handler serves one parse.
class MvXMLObjHandler
{
public:
    MvXMLObjHandler(MvReferenceView* view, const MvListedObjects& listed);

    // Reads the listing; false when it stopped early. Rows built before
    // the stop stay in the view.
    bool Parse(const QByteArray& listing);

    // Each gives false to stop the parse.
    bool startDocument();
    bool endDocument();
    bool startElement(const QString& qName);
    bool endElement(const QString& qName);
    bool characters(const QString& text);

private:
    MvReferenceView* m_pView;
    const MvListedObjects& m_Listed;
    std::vector<MvMemberItem*> m_Stack;  // rows owned by the view
    QString m_oMemberName;
    QString m_oTypeName;
};
