#pragma once

#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// A document as XML writers lay it out with their indent option: one
// element a line, indent spaces a level (tabs when indent is -1), each line
// ended by lineEnd. Empty when the document is no well-formed XML.
inline QString IndentedXml(const QString& document, int indent, const QString& lineEnd = QStringLiteral("\n"))
{
    QString out;
    QXmlStreamReader reader(document);
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(indent);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            return QString();
        writer.writeCurrentToken(reader);
    }
    if (lineEnd != QLatin1String("\n"))
        out.replace(QLatin1Char('\n'), lineEnd);
    return out;
}
