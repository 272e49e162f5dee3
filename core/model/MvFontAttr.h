#pragma once

#include "MvColor.h"
#include "MvObject.h"
#include "MvValues.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QString>

class QPainter;

// One font as the report uses it. Aligin and Rotation are only stored and
// compared: they keep fonts that differ in them apart in the font table.
class MvFontAttr : public MvObject
{
public:
    MvFontAttr();
    MvFontAttr(const MvFontAttr& other);
    MvFontAttr& operator=(const MvFontAttr& other);
    ~MvFontAttr() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeFontAttr; }
    MvObject* Clone() const override { return new MvFontAttr(*this); }

    // Font, background colour and pen onto the painter; always true.
    bool Apply(QPainter* painter) const;
    // The same with the point size scaled by zoom (truncated).
    bool ApplyZoomed(QPainter* painter, float zoom) const;
    // The Qt font that Apply sets on a painter.
    const QFont& QtFont() const { return BuiltFontOfSize(FontSize.value); }

    // All seven members equal.
    bool operator==(const MvFontAttr& other) const;
    bool operator!=(const MvFontAttr& other) const { return !(*this == other); }

    MvQColor Color;
    MvQColor BgColor;
    MvString FontName;
    MvString FontStyle;
    MvInt FontSize;
    MvInt Aligin;
    MvInt Rotation;

private:
    void ApplyWithSize(QPainter* painter, int pointSize) const;
    const QFont& BuiltFontOfSize(int pointSize) const;

    // The Qt font last built and what it was built from: texts apply their
    // font for every measure and every drawing.
    struct BuiltFont
    {
        QString name;
        QString style;
        int pointSize = -1;
        QFont font;
    };
    mutable BuiltFont m_oBuilt;
    // The pen and background last made from the colours: handing the painter
    // the very same ones lets it see at once that nothing changed.
    struct BuiltColors
    {
        QColor color;
        QColor background;
        QPen pen;
        QBrush brush;
        bool made = false;
    };
    mutable BuiltColors m_oColors;
};
