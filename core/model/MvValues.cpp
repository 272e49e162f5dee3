/*
 * Turns the value leaves into their stored forms and back. A write on a binary stream puts down
 * the base part and then the value; on any other stream it makes one XML element around the text,
 * which a byte array refuses. A binary read takes the parts in the same order and, except for byte
 * arrays, ends with ResolveRef, so binding can replace what the file held. An MvInt read also
 * leaves its stored number in a variable shared by all MvInt objects, which must be fetched before
 * the next MvInt is read.
 */
#include "MvValues.h"

#include "MvObjectStream.h"

namespace {

// The value the last MvInt read held in the file, before binding replaced it.
// Each edge of a rectangle is an MvInt that binds on its own while it is
// read; the rectangle takes the stored edges from here, because the edge's
// read is the one slot it reads them through (MvRect::ReadBinary).
int g_LastIntRead = 0;

// The shared shape of a value's read: base part, value, binding.
template <typename Value>
bool ReadValue(MvObject& object, MvObjectStream& stream, Value& value)
{
    // The qualified name calls the base read directly. A virtual call would land in the derived
    // ReadBinary, which calls this function again without end.
    if (!object.MvObject::ReadBinary(stream))
        return false;
    stream >> value;
    return stream.Ok();
}

// "<type>" + base part + text + "</type>"
bool WriteValueXML(MvObject& object, MvObjectStream& stream, const char* type, const QString& text)
{
    stream << MvXMLStart(QLatin1String(type));
    const bool ok = object.WriteXML(stream);
    if (ok)
        stream.WriteText(text);
    // The end tag is written even when the base part failed, so the element opened above is closed
    // either way.
    stream << MvXMLEnd();
    return ok;
}

}  // namespace

// MvBool

bool MvBool::FromString(const QString& text)
{
    // Only the exact lower-case word counts: "True" and "1" both give false. The result is true
    // for any text, so a caller cannot tell bad input from "false".
    value = text == QLatin1String("true");
    return true;
}

bool MvBool::ToString(QString& text) const
{
    text = value ? QStringLiteral("true") : QStringLiteral("false");
    return true;
}

bool MvBool::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    QString text;
    ToString(text);
    return WriteValueXML(*this, stream, "boolean", text);
}

bool MvBool::WriteBinary(MvObjectStream& stream)
{
    // The base part must come before the value, because ReadValue takes them back in that order.
    MvObject::WriteBinary(stream);
    stream << value;
    return stream.Ok();
}

bool MvBool::ReadBinary(MvObjectStream& stream)
{
    if (!ReadValue(*this, stream, value))
        return false;
    // Binding comes after the value has been read; the other way round, the stored value would
    // overwrite the received one.
    ResolveRef(stream);
    return true;
}

// Accepts any object: the base part is handed on in each case, but an MvInt, say, leaves the value
// as it was.
void MvBool::Assign(const MvObject& other)
{
    MvObject::Assign(other);
    if (auto* o = dynamic_cast<const MvBool*>(&other))
        value = o->value;
}

// MvInt

int MvInt::LastRead() { return g_LastIntRead; }

bool MvInt::FromString(const QString& text)
{
    // Text that is no decimal int gives 0 and still returns true: "12" gives 12, while "abc" and
    // "3000000000" give 0.
    value = text.toInt();
    return true;
}

// Write formats its number by itself, so a change of the text form here has to be made there too.
bool MvInt::ToString(QString& text) const
{
    text = QString::number(value);
    return true;
}

bool MvInt::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteValueXML(*this, stream, "int", QString::asprintf("%i", value));
}

bool MvInt::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    stream << value;
    return stream.Ok();
}

bool MvInt::ReadBinary(MvObjectStream& stream)
{
    if (!ReadValue(*this, stream, value))
        return false;
    // Must be noted before ResolveRef, which may change value. If the file holds 100 and binding
    // puts in 250, LastRead() gives 100 and value is 250. A failed read returns above and leaves
    // the number of an earlier read in place.
    g_LastIntRead = value;
    ResolveRef(stream);
    return true;
}

void MvInt::Assign(const MvObject& other)
{
    MvObject::Assign(other);
    if (auto* o = dynamic_cast<const MvInt*>(&other))
        value = o->value;
}

// MvString

bool MvString::FromString(const QString& text)
{
    value = text;
    return true;
}

bool MvString::ToString(QString& text) const
{
    text = value;
    return true;
}

bool MvString::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteValueXML(*this, stream, "string", value);
}

bool MvString::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    stream << value;
    return stream.Ok();
}

bool MvString::ReadBinary(MvObjectStream& stream)
{
    if (!ReadValue(*this, stream, value))
        return false;
    ResolveRef(stream);
    return true;
}

// Copies the text by plain QString assignment, not through AssignText as operator= does.
void MvString::Assign(const MvObject& other)
{
    MvObject::Assign(other);
    if (auto* o = dynamic_cast<const MvString*>(&other))
        value = o->value;
}

// MvULong

bool MvULong::FromString(const QString& text)
{
    // Unreadable or too large text becomes 0, as with "abc" or "5000000000", and the result is
    // still true.
    value = text.toUInt();
    return true;
}

bool MvULong::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteValueXML(*this, stream, "unsignedLong", QString::number(value));
}

bool MvULong::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    stream << value;
    return stream.Ok();
}

bool MvULong::ReadBinary(MvObjectStream& stream)
{
    if (!ReadValue(*this, stream, value))
        return false;
    ResolveRef(stream);
    return true;
}

void MvULong::Assign(const MvObject& other)
{
    MvObject::Assign(other);
    if (auto* o = dynamic_cast<const MvULong*>(&other))
        value = o->value;
}

// MvFloat

bool MvFloat::FromString(const QString& text)
{
    // Expects a point as decimal sign whatever the locale: "1.5" gives 1.5, "1,5" gives 0.
    value = text.toFloat();
    return true;
}

bool MvFloat::ToString(QString& text) const
{
    // Six significant digits, so the text may be coarser than the value: 1234.5678 becomes
    // "1234.57" and 1234567 becomes "1.23457e+06".
    text = QString::number(value, 'g', 6);
    return true;
}

bool MvFloat::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    QString text;
    ToString(text);
    return WriteValueXML(*this, stream, "float", text);
}

bool MvFloat::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    stream << value;
    return stream.Ok();
}

bool MvFloat::ReadBinary(MvObjectStream& stream)
{
    if (!ReadValue(*this, stream, value))
        return false;
    ResolveRef(stream);
    return true;
}

void MvFloat::Assign(const MvObject& other)
{
    MvObject::Assign(other);
    if (auto* o = dynamic_cast<const MvFloat*>(&other))
        value = o->value;
}

// MvByteArray

MvByteArray::MvByteArray(const MvByteArray& other) : MvObject(other), value(other.value) {}

MvByteArray& MvByteArray::operator=(const MvByteArray& other)
{
    // Going through Assign leaves isResource and resourceName of the target alone; a memberwise
    // assignment would overwrite both.
    Assign(other);
    return *this;
}

bool MvByteArray::Write(MvObjectStream& stream)
{
    // A byte array has no XML form.
    return stream.IsBinary() ? WriteBinary(stream) : false;
}

bool MvByteArray::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    stream << value;
    return stream.Ok();
}

bool MvByteArray::ReadBinary(MvObjectStream& stream)
{
    // No ResolveRef follows, so the bytes stay as the file held them.
    return ReadValue(*this, stream, value);
}

void MvByteArray::Assign(const MvObject& other)
{
    MvObject::Assign(other);
    if (auto* o = dynamic_cast<const MvByteArray*>(&other))
        value = o->value;
}

bool MvByteArray::GetResourceName(QString& name) const
{
    name = resourceName;
    return true;
}

bool MvByteArray::SetResourceName(const QString& name)
{
    resourceName = name;
    return true;
}

bool MvByteArray::WriteResource(MvObjectStream& stream)
{
    // Only the bytes go out, without the base part that WriteBinary puts before them.
    stream << value;
    return stream.Ok();
}

bool MvByteArray::ReadResource(MvObjectStream& stream)
{
    // The length is read by hand so that it can be checked before memory is set aside for it.
    uint32_t length = 0;
    stream >> length;
    if (!stream.Ok())
        return false;
    // QDataStream marks a null byte array with this length. It has to be caught before the check
    // below, which would take it for a size of about 4 GB.
    if (length == 0xFFFFFFFFu) {
        value = QByteArray();
        return true;
    }
    // A length beyond the data left is a corrupt file, not a short resource.
    if (!stream.CanRead(length)) {
        stream.GetDataStream()->setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // The bytes are gathered in a local array, so a read that breaks off leaves value unchanged.
    // Zero-filling is skipped since the read overwrites it all.
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (length > 0 && stream.GetDataStream()->readRawData(bytes.data(), int(length)) != int(length)) {
        stream.GetDataStream()->setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    value = bytes;
    return stream.Ok();
}
