#pragma once

// Short forms for the attribute tests: an object's binary bytes, a read back
// from bytes, and its XML listing without the declaration and the addresses.

#include "MvRaport.h"
#include "MvStreamTestSupport.h"

#include <ostream>

inline QByteArray ToBytes(MvObject& object)
{
    return ToBinary(object);
}

inline bool FromBytes(const QByteArray& bytes, MvObject& object, MvRaport* report = nullptr)
{
    return FromBinary(object, bytes, report);
}

inline QString ToXml(MvObject& object, int mode = MvObjectStream::XmlListing, int searchedId = -1,
                     bool* result = nullptr)
{
    QString text = ToListing(object, mode, searchedId, result);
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
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << bytes.toHex(' ').constData(); }
