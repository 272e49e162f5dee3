#pragma once

#include "MvObject.h"
#include "MvValues.h"

#include <QRect>

// A rectangle in model units, stored as left, right, top, bottom. It keeps no
// invariant: right may lie left of left and bottom above top.
class MvRect : public MvObject
{
public:
    MvRect();
    MvRect(const MvRect& other);
    MvRect& operator=(const MvRect& other);
    ~MvRect() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeRect; }
    MvObject* Clone() const override { return new MvRect(*this); }

    // |r - l| and |b - t|, without the QRect "+1".
    int Width() const;
    int Height() const;
    void FromQRect(const QRect& rect);
    QRect ToQRect() const;
    // Arguments in QRect's order.
    void SetCoords(int left, int top, int right, int bottom);
    // Edges may touch.
    bool Contains(const MvRect& other) const;
    // Keep the direction the rectangle already has.
    void SetWidth(int w);
    void SetHeight(int h);
    void MoveX(int dx);
    void MoveY(int dy);
    void MoveBy(int dx, int dy);

    MvInt l;
    MvInt r;
    MvInt t;
    MvInt b;
};

// The edges of the rectangle read last from a binary stream, as they stood in
// the stream before any binding replaced them.
extern QRect g_LastStoredRect;
