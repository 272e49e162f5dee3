/*
 * Moves objects through one of two channels: a QDataStream for binary values or a QTextStream for
 * XML. The constructor decides which channel exists, and operations meant for the other one have
 * no effect or return false. XML elements are kept on a stack of tag names, so start and end calls
 * have to be balanced. Errors of binary operations stay in the data stream's status, which callers
 * check through Ok after a group of reads or writes. The file header works directly on a
 * QDataStream and is checked through its stored value.
 */
#include "MvObjectStream.h"

#include "MvObject.h"

#include <QIODevice>

std::unique_ptr<QDataStream> MakeReportDataStream(QIODevice* device)
{
    auto stream = std::make_unique<QDataStream>(device);
    // Qt 2.1's encodings are the file format: null texts as FF FF FF FF,
    // floats in four bytes.
    stream->setVersion(QDataStream::Qt_2_1);
    stream->setByteOrder(QDataStream::BigEndian);
    stream->setFloatingPointPrecision(QDataStream::SinglePrecision);
    return stream;
}

MvObjectStream::MvObjectStream(QIODevice* device, MvQtRapObjects* container, MvReportAccess* report,
                               MvPageContext* context)
    : m_Container(container), m_Report(report), m_PageContext(context), m_Mode(Binary)
{
    m_OwnDataStream = MakeReportDataStream(device);
    m_DataStream = m_OwnDataStream.get();
}

MvObjectStream::MvObjectStream(QIODevice* device, MvQtRapObjects* container)
    : m_Container(container), m_Mode(XmlListing)
{
    m_TextStream = std::make_unique<QTextStream>(device);
    m_TextStream->setEncoding(QStringConverter::Utf8);
    WriteXMLDeclaration();
}

MvObjectStream::~MvObjectStream()
{
    // The text stream buffers its output, so the device has to outlive this object, and a listing
    // read from the device earlier may lack its end.
    if (m_TextStream)
        m_TextStream->flush();
    m_Elements.clear();
}

QDataStream* MvObjectStream::ReplaceDataStream(QDataStream* stream)
{
    QDataStream* old = m_DataStream;
    m_DataStream = stream;
    return old;
}

// QDataStream keeps its first error until the status is reset, so one check after several reads
// covers them all. A stream without a data stream, such as a listing, reports false.
bool MvObjectStream::Ok() const
{
    return m_DataStream && m_DataStream->status() == QDataStream::Ok;
}

bool MvObjectStream::CanRead(qint64 bytes) const
{
    if (!Ok() || bytes < 0)
        return false;
    QIODevice* device = m_DataStream->device();
    if (!device)
        return false;
    // A sequential device has no usable size or position, so only the bytes that have already
    // arrived count.
    if (device->isSequential())
        return device->bytesAvailable() >= bytes;
    // With size 100 and position 96, a request for 4 bytes passes and one for 5 fails.
    return device->size() - device->pos() >= bytes;
}

bool MvObjectStream::WriteXMLDeclaration()
{
    if (!m_TextStream)
        return false;
    *m_TextStream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    return true;
}

bool MvObjectStream::WriteStartTag(const QString& name, const QString& nameSpace,
                                   const QString& style, const QString& prefix)
{
    if (name.isEmpty() || !m_TextStream)
        return false;
    const QString tag = prefix.isEmpty() ? name : prefix + QLatin1Char(':') + name;
    // The full tag including its prefix is kept, so that the end tag matches: prefix "a" and name
    // "b" open with a:b and close with a:b.
    m_Elements.push_back(tag);
    QTextStream& out = *m_TextStream;
    out << '<' << Escape(tag);
    if (!nameSpace.isEmpty()) {
        if (!prefix.isEmpty())
            out << " xmlns:" << Escape(prefix) << "=\"" << nameSpace << '"';
        else
            out << " xmlns=\"" << Escape(nameSpace) << '"';
    }
    // NONE is the default set by MvXMLStart and stands for no attribute. Any other style uses the
    // SOAP-ENV prefix, which this element or an enclosing one has to declare.
    if (!style.isEmpty() && style != QLatin1String("NONE"))
        out << " SOAP-ENV:encodingStyle=\"" << Escape(style) << '"';
    out << '>';
    return true;
}

bool MvObjectStream::WriteEndTag()
{
    if (m_Elements.empty() || !m_TextStream)
        return false;
    *m_TextStream << "</" << Escape(m_Elements.back()) << '>';
    m_Elements.pop_back();
    return true;
}

bool MvObjectStream::WriteText(const QString& text)
{
    if (!m_TextStream)
        return false;
    *m_TextStream << Escape(text);
    return true;
}

// One pass over the source text, so the ampersands of inserted entities are not escaped again: a<b
// becomes a&lt;b. Characters outside the five cases, surrogate halves included, are copied
// unchanged.
QString MvObjectStream::Escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("&quot;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

// The name must not be empty: nothing would be opened, and the matching MvXMLEnd would close the
// enclosing element instead.
MvObjectStream& MvObjectStream::operator<<(const MvXMLStart& start)
{
    WriteStartTag(start.name, start.nameSpace, start.encodingStyle, start.prefix);
    return *this;
}

MvObjectStream& MvObjectStream::operator<<(const MvXMLEnd&)
{
    WriteEndTag();
    return *this;
}

// The digits are not padded, so address 255 gives 0xff. The same text serves as the key of
// recorded objects, so both uses depend on this one format.
QString MvObjectStream::AddressText(const void* address)
{
    return QStringLiteral("0x") + QString::number(quintptr(address), 16);
}

MvObjectStream& MvObjectStream::operator<<(const void* address)
{
    if (m_TextStream)
        *m_TextStream << AddressText(address);
    return *this;
}

// The cast to a void pointer selects the overload that prints an address. The MvObject overload
// would call Write, which in a scan mode comes back here through WriteXML and would not end.
void MvObjectStream::WritePointer(MvObject* object)
{
    *this << MvXMLStart(QStringLiteral("MvPointer")) << static_cast<const void*>(object) << MvXMLEnd();
    if (m_Listed && m_TemporaryDepth == 0)
        m_Listed->insert(AddressText(object), object);
}

MvObjectStream& MvObjectStream::operator<<(MvObject* object)
{
    if (object)
        object->Write(*this);
    return *this;
}

// Binary forms. A stream that is not binary ignores them.
template <typename T>
MvObjectStream& MvObjectStream::Put(const T& value)
{
    if (m_DataStream)
        *m_DataStream << value;
    return *this;
}

// Without a data stream the value keeps what it held, so callers initialise it before reading.
template <typename T>
MvObjectStream& MvObjectStream::Get(T& value)
{
    if (m_DataStream)
        *m_DataStream >> value;
    return *this;
}

// The casts to Qt's fixed-width types settle the stored size: one byte for a flag, four for a
// 32-bit integer.
MvObjectStream& MvObjectStream::operator<<(bool flag) { return Put(qint8(flag ? 1 : 0)); }
MvObjectStream& MvObjectStream::operator<<(int32_t value) { return Put(qint32(value)); }
MvObjectStream& MvObjectStream::operator<<(uint32_t value) { return Put(quint32(value)); }
MvObjectStream& MvObjectStream::operator<<(uint8_t value) { return Put(quint8(value)); }
MvObjectStream& MvObjectStream::operator<<(float value) { return Put(value); }
MvObjectStream& MvObjectStream::operator<<(const QString& text) { return Put(text); }
MvObjectStream& MvObjectStream::operator<<(const QByteArray& bytes) { return Put(bytes); }

MvObjectStream& MvObjectStream::operator>>(bool& flag)
{
    qint8 byte = 0;
    Get(byte);
    // Any nonzero byte reads as true.
    flag = byte != 0;
    return *this;
}
MvObjectStream& MvObjectStream::operator>>(int32_t& value) { return Get(value); }
MvObjectStream& MvObjectStream::operator>>(uint32_t& value) { return Get(value); }
MvObjectStream& MvObjectStream::operator>>(uint8_t& value) { return Get(value); }
MvObjectStream& MvObjectStream::operator>>(float& value) { return Get(value); }
MvObjectStream& MvObjectStream::operator>>(QString& text) { return Get(text); }
MvObjectStream& MvObjectStream::operator>>(QByteArray& bytes) { return Get(bytes); }

// The result does not reflect write errors; those show in the stream's status.
bool MvFileHeader::Write(QDataStream& stream)
{
    m_Value = kMagic;
    stream << qint32(m_Value);
    return true;
}

bool MvFileHeader::Read(QDataStream& stream)
{
    qint32 value = 0;
    stream >> value;
    // A short read stores 0, which differs from kMagic. The method returns true even then, so
    // callers have to ask IsValid.
    m_Value = stream.status() == QDataStream::Ok ? value : 0;
    return true;
}
