#pragma once

// Small helpers for the model tests: an object's binary form as bytes, a read
// from bytes, and an object listing without its addresses.

#include "MvObject.h"
#include "MvObjectStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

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

// The object listing of an object, with the declaration and the address
// elements taken out so that it can be compared as text.
inline QString ListingOf(MvObject& object)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        MvObjectStream stream(&buffer, nullptr);
        object.Write(stream);
    }
    QString text = QString::fromUtf8(bytes);
    text.remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    text.remove(QRegularExpression(QStringLiteral("<MvPointer>0x[0-9a-f]+</MvPointer>")));
    return text;
}

inline QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
