#pragma once

// Helpers for the object-form tests: an object's binary bytes, a read back
// from bytes, and its XML listing with the address elements taken out.

#include "MvObject.h"
#include "MvObjectStream.h"
#include "MvRaport.h"

#include <QBuffer>
#include <QRegularExpression>

inline QByteArray ToBytes(MvObject& object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    MvObjectStream stream(&buffer, nullptr, nullptr, nullptr);
    object.Write(stream);
    return buffer.data();
}

inline bool FromBytes(const QByteArray& bytes, MvObject& object, MvRaport* report = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    MvObjectStream stream(&buffer, nullptr, report, nullptr);
    return object.ReadBinary(stream);
}

// The listing without the XML declaration and without the MvPointer elements.
inline QString ToXml(MvObject& object, int mode = MvObjectStream::XmlListing, int searchedId = -1,
                     bool* result = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, nullptr);
        stream.SetMode(mode);
        stream.SetSearchedId(searchedId);
        object.Write(stream);
        if (result)
            *result = stream.GetResult();
    }
    QString text = QString::fromUtf8(buffer.data());
    text.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    text.remove(QRegularExpression(QStringLiteral("<MvPointer>0x[0-9a-f]+</MvPointer>")));
    return text;
}

// A report read for execution that has received the given item.
inline void Receive(MvRaport& report, MvObject* item)
{
    report.SetExecuteOnLoad(1);
    report.GetReceivedData().Add(item);
}

// Readable failure output for byte comparisons.
#include <ostream>
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << bytes.constData(); }
