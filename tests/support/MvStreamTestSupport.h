#pragma once

#include "MvObject.h"
#include "MvObjectStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <initializer_list>

// Small helpers for tests of the object forms.

// The binary form of an object, as a report file would hold it.
inline QByteArray ToBinary(MvObject& object, MvReportAccess* report = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, nullptr, report, nullptr);
        object.Write(stream);
    }
    return bytes;
}

// Reads an object back from its binary form; false when the read failed.
inline bool FromBinary(MvObject& object, const QByteArray& bytes, MvReportAccess* report = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    MvObjectStream stream(&buffer, nullptr, report, nullptr);
    return object.ReadBinary(stream);
}

// The XML text of an object written on a stream of the given mode.
inline QString ToListing(MvObject& object, int mode = MvObjectStream::XmlListing, int searchedId = -1,
                     bool* result = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        MvObjectStream stream(&buffer, nullptr);
        stream.SetMode(mode);
        stream.SetSearchedId(searchedId);
        object.Write(stream);
        if (result)
            *result = stream.GetResult();
    }
    return QString::fromUtf8(bytes);
}

// Bytes from a list of byte values, for exact comparisons.
inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// "0x..." pointer texts in listings differ per run; replace them by "@".
inline QString WithoutAddresses(QString xml)
{
    static const QRegularExpression pointer(QStringLiteral("<MvPointer>0x[0-9a-f]+</MvPointer>"));
    return xml.replace(pointer, QStringLiteral("<MvPointer>@</MvPointer>"));
}
