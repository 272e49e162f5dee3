#pragma once

#include "MvColor.h"
#include "MvRapObject.h"
#include "MvValues.h"

class QPainter;
class QPen;

// Plain shapes: a rectangle, the ellipse inscribed in its rectangle, and a
// straight line along one diagonal of its rectangle. The inherited Color is
// the pen colour; the pen's width is in model units.

// What the rectangle and the ellipse share: a pen and a fill. Never made by
// itself; the two shapes are distinct classes below it.
class MvFilledShape : public MvRapObject
{
public:
    MvFilledShape();
    MvFilledShape(const MvFilledShape& other);
    MvFilledShape& operator=(const MvFilledShape& other);
    ~MvFilledShape() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;

    void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;
    void SetBgdColor(const MvColor& color) override;
    void GetBgdColor(MvColor& color) const override;
    void SetThickness(int thickness) override;
    void SetPenStyle(int style) override;

    MvInt Thickness;
    MvInt PenStyle;
    MvColor BgdColor;

protected:
    // The element name of the class in the XML form.
    virtual const char* TypeName() const = 0;
    // Draws the shape into the device rectangle; pen and brush are set.
    virtual void DrawShape(QPainter* painter, const QRect& device) = 0;
};

// Rectangle with a pen and a fill.
class MvFillRect : public MvFilledShape
{
public:
    int GetType() const override { return TypeCodeFillRect; }
    MvObject* Clone() const override { return new MvFillRect(*this); }

protected:
    const char* TypeName() const override { return "MvFillRect"; }
    void DrawShape(QPainter* painter, const QRect& device) override;
};

// Ellipse inscribed in its rectangle, with a pen and a fill.
class MvFillCircle : public MvFilledShape
{
public:
    int GetType() const override { return TypeCodeFillCircle; }
    MvObject* Clone() const override { return new MvFillCircle(*this); }

protected:
    const char* TypeName() const override { return "MvFillCircle"; }
    void DrawShape(QPainter* painter, const QRect& device) override;
};

// Which diagonal of Pos a line follows, and which way.
enum MvLinePos {
    LineTopLeftToBottomRight = 0,
    LineTopRightToBottomLeft = 1,
    LineBottomRightToTopLeft = 2,
    LineBottomLeftToTopRight = 3,
};

// Straight line along one diagonal of its rectangle.
class MvLine : public MvRapObject
{
public:
    MvLine();
    MvLine(const MvLine& other);
    MvLine& operator=(const MvLine& other);
    ~MvLine() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeLine; }
    MvObject* Clone() const override { return new MvLine(*this); }

    void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;
    void SetThickness(int thickness) override;
    void SetPenStyle(int style) override;

    MvInt Thickness;
    MvInt PenStyle;
    MvInt LinePos;
};

// The pen of a shape: the colour, Thickness converted to device pixels along
// x (0 is the thinnest line of the device) and a pen style code
// (0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot).
QPen ShapePen(const QColor& color, int thickness, int penStyle, const MvPageContext& context);
