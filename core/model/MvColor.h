#pragma once

#include "MvObject.h"
#include "MvValues.h"

#include <QColor>

// A plain RGB colour. The channels keep whatever was stored or received; only
// the conversion to QColor clamps them into 0..255.
class MvQColor : public MvObject
{
public:
    MvQColor();
    explicit MvQColor(const QColor& color);
    MvQColor(int red, int green, int blue);
    MvQColor(const MvQColor& other);
    MvQColor& operator=(const MvQColor& other);
    ~MvQColor() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeQColor; }
    MvObject* Clone() const override { return new MvQColor(*this); }

    QColor ToQColor() const;
    void SetRgb(int red, int green, int blue);
    int Red() const { return r.value; }
    int Green() const { return g.value; }
    int Blue() const { return b.value; }

    MvInt r;
    MvInt g;
    MvInt b;
};

// A colour with a transparency flag: a transparent line colour sets no pen, a
// transparent fill colour no brush; the channels are kept either way.
class MvColor : public MvObject
{
public:
    MvColor();
    MvColor(const QColor& color, bool transparent);
    MvColor(const MvColor& other);
    MvColor& operator=(const MvColor& other);
    ~MvColor() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeColor; }
    MvObject* Clone() const override { return new MvColor(*this); }

    MvQColor Color;
    MvBool IsTransparent;
};
