#pragma once

// Short forms for the model tests: an object's binary bytes, a read back from
// bytes, and its XML listing without the declaration and the addresses.

#include "MvData.h"
#include "MvRaport.h"
#include "MvStreamTestSupport.h"

#include <ostream>

inline QByteArray ToBytes(MvObject& object)
{
    return ToBinary(object);
}

inline QByteArray BinaryOf(MvObject& object, bool* ok = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MvObjectStream stream(&buffer, nullptr, nullptr, nullptr);
    const bool written = object.Write(stream);
    if (ok)
        *ok = written;
    return bytes;
}

inline bool FromBytes(const QByteArray& bytes, MvObject& object, MvRaport* report = nullptr)
{
    return FromBinary(object, bytes, report);
}

// Reads the object from the bytes; consumed receives how many bytes it took.
inline bool ReadFrom(const QByteArray& bytes, MvObject& object, MvRaport* report = nullptr,
                     qint64* consumed = nullptr)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    MvObjectStream stream(&buffer, nullptr, report, nullptr);
    const bool ok = object.ReadBinary(stream);
    if (consumed)
        *consumed = buffer.pos();
    return ok;
}

inline QString ToXml(MvObject& object, int mode = MvObjectStream::XmlListing, int searchedId = -1,
                     bool* result = nullptr)
{
    QString text = ToListing(object, mode, searchedId, result);
    text.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    text.remove(QRegularExpression(QStringLiteral("<MvPointer>0x[0-9a-f]+</MvPointer>")));
    return text;
}

inline QString ListingOf(MvObject& object)
{
    return ToXml(object);
}

inline QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// A report read for execution that has received the given item.
inline void Receive(MvRaport& report, MvObject* item)
{
    report.SetExecuteOnLoad(1);
    auto* set = new MvData;
    set->AppendChild(item);
    report.GetReceivedData().Add(set);
}

// Readable failure output for byte comparisons.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << bytes.toHex(' ').constData(); }
