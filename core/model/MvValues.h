/*
 * Declares the leaf objects, each a public value wrapped in the common MvObject calls, so that
 * readers, writers and binding can treat them alike. Write looks at the stream and passes binary
 * ones on to WriteBinary, whose layout ReadBinary must match. Assign accepts any MvObject but
 * takes the value only from its own class. MvByteArray stands apart: it has no text or XML form,
 * and adds a second way to store its bytes as a named resource.
 */
#pragma once

#include "MvObject.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The value classes: one value each, the leaves of both object forms.

class MvBool : public MvObject
{
public:
    MvBool() = default;
    // Explicit, so a plain bool never turns into a temporary object unnoticed; the other classes
    // guard their values the same way.
    explicit MvBool(bool v) : value(v) {}
    MvBool(const MvBool& other) = default;
    MvBool& operator=(const MvBool& other) = default;

    bool FromString(const QString& text) override;
    bool ToString(QString& text) const override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodeBool; }
    // Returns a new heap object, which the caller has to delete or hand on.
    MvObject* Clone() const override { return new MvBool(*this); }

    bool value = false;
};

// A signed 32-bit number. MvRect uses four of them as edges and changes value directly, so no
// setter can be relied on to see each change.
class MvInt : public MvObject
{
public:
    MvInt() = default;
    explicit MvInt(int v) : value(v) {}
    MvInt(const MvInt& other) = default;
    MvInt& operator=(const MvInt& other) = default;

    bool FromString(const QString& text) override;
    bool ToString(QString& text) const override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodeInt; }
    MvObject* Clone() const override { return new MvInt(*this); }

    // The last value any MvInt read from a binary stream, before binding.
    static int LastRead();

    // After a read this may already be the bound value; LastRead() has the stored one, until
    // another MvInt is read.
    int32_t value = 0;
};

// A text value, written to XML as a "string" element.
class MvString : public MvObject
{
public:
    MvString() = default;
    explicit MvString(const QString& v) : value(v) {}
    MvString(const MvString& other) = default;
    // Written by hand because the text goes through AssignText; the copy constructor, and with it
    // Clone, copies the QString directly.
    MvString& operator=(const MvString& other)
    {
        MvObject::operator=(other);
        AssignText(value, other.value);
        return *this;
    }

    bool FromString(const QString& text) override;
    bool ToString(QString& text) const override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodeString; }
    MvObject* Clone() const override { return new MvString(*this); }

    QString value;  // null until set
};

// An unsigned number of 32 bits, 0 to 4294967295, though its XML element is called "unsignedLong".
class MvULong : public MvObject
{
public:
    MvULong() = default;
    explicit MvULong(uint32_t v) : value(v) {}
    MvULong(const MvULong& other) = default;
    MvULong& operator=(const MvULong& other) = default;

    bool FromString(const QString& text) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodeULong; }
    MvObject* Clone() const override { return new MvULong(*this); }

    uint32_t value = 0;
};

// A single-precision number. Its text form keeps six significant digits, so going through text can
// change it: 0.1234567 comes back as 0.123457.
class MvFloat : public MvObject
{
public:
    MvFloat() = default;
    explicit MvFloat(float v) : value(v) {}
    MvFloat(const MvFloat& other) = default;
    MvFloat& operator=(const MvFloat& other) = default;

    bool FromString(const QString& text) override;
    bool ToString(QString& text) const override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodeFloat; }
    MvObject* Clone() const override { return new MvFloat(*this); }

    float value = 0.0f;
};

// Bytes of an embedded resource, with the resource flag and name used by
// named resources.
class MvByteArray : public MvObject
{
public:
    MvByteArray() = default;
    // Sets the bytes only; to make the object a resource, isResource has to be set as well.
    explicit MvByteArray(const QByteArray& bytes) : value(bytes) {}
    // A copy carries the bytes but is no resource of its own.
    MvByteArray(const MvByteArray& other);
    MvByteArray& operator=(const MvByteArray& other);

    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodeByteArray; }
    MvObject* Clone() const override { return new MvByteArray(*this); }

    // Tells the flag, not whether there are bytes: an empty array can be a resource.
    bool HasResource() const override { return isResource; }
    bool GetResourceName(QString& name) const override;
    bool SetResourceName(const QString& name) override;
    bool WriteResource(MvObjectStream& stream) override;
    // Reads what WriteResource wrote, not the WriteBinary form, which starts with the base part.
    bool ReadResource(MvObjectStream& stream) override;

    QByteArray value;
    // Set from outside: neither SetResourceName nor ReadResource turns it on.
    bool isResource = false;
    QString resourceName = QStringLiteral("");
};
