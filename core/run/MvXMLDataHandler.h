#pragma once

#include <QString>

#include <memory>
#include <vector>

class MvObject;
class MvRaport;

// Turns a data document into objects: every type element becomes an object
// made by the factory, named after the member element around it and handed
// to the object around that; finished top-level data sets become the
// report's received data. Script elements are forwarded instead of read.
// The operations are the callbacks of a SAX-style reader; Parse drives them
// from Qt's stream reader. One handler serves one parse.
class MvXMLDataHandler
{
public:
    // source: one of MvScript::Source; it decides where script parts go.
    MvXMLDataHandler(MvRaport* report, bool append, int source);
    ~MvXMLDataHandler();
    MvXMLDataHandler(const MvXMLDataHandler&) = delete;
    MvXMLDataHandler& operator=(const MvXMLDataHandler&) = delete;

    // Reads the whole document; the result only says whether it reached the
    // end. Callers test GetError.
    bool Parse(const QString& document);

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
    void CheckNesting(const QString& tag, const MvObject& element) const;
    void Push(MvObject* object);
    std::unique_ptr<MvObject> Pop();
    MvObject* Top() const;

    std::vector<std::unique_ptr<MvObject>> m_oStack;
    MvRaport* m_pReport;
    QString m_oError;
    bool m_bAppend;
    int m_nSource;
};
