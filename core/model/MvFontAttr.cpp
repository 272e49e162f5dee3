/*
 * Stores one font's colours, name, style, size and two further numbers, and puts it onto a
 * painter. Drawing goes from Apply or ApplyZoomed through ApplyWithSize to BuiltFontOfSize, which
 * keeps one finished Qt font per object. The members are public and can change at any time, so the
 * font, pen and brush kept from the last use are checked against the current values on every use
 * instead of being reset. Both stored forms write the members in the same fixed order.
 */
#include "MvFontAttr.h"

#include "MvMemberIO.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPair>
#include <QPainter>
#include <QPen>

MvFontAttr::MvFontAttr()
    : Color(0, 0, 0),
      FontName(QStringLiteral("Helvetica")),
      FontStyle(QStringLiteral("")),
      FontSize(8),
      Aligin(1),
      Rotation(0)
{
}

MvFontAttr::MvFontAttr(const MvFontAttr& other) = default;
MvFontAttr& MvFontAttr::operator=(const MvFontAttr& other) = default;
MvFontAttr::~MvFontAttr() = default;

bool MvFontAttr::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    // The base part sees the member first. An unknown name or a member of another class gives
    // false and changes none of the seven.
    if (!MvObject::SetMember(member, report, deleteMember) || !member)
        return false;
    const QString& name = member->GetName();
    if (name == QLatin1String("Color"))
        return CopyExactMember(Color, member);
    if (name == QLatin1String("BgColor"))
        return CopyExactMember(BgColor, member);
    if (name == QLatin1String("FontName"))
        return CopyExactMember(FontName, member);
    if (name == QLatin1String("FontStyle"))
        return CopyExactMember(FontStyle, member);
    if (name == QLatin1String("FontSize"))
        return CopyExactMember(FontSize, member);
    if (name == QLatin1String("Aligin"))
        return CopyExactMember(Aligin, member);
    if (name == QLatin1String("Rotation"))
        return CopyExactMember(Rotation, member);
    return false;
}

bool MvFontAttr::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteClassXML(stream, "MvFontAttr", *this, [&] {
        WriteMemberXML(stream, "Color", Color);
        WriteMemberXML(stream, "BgColor", BgColor);
        WriteMemberXML(stream, "FontName", FontName);
        WriteMemberXML(stream, "FontStyle", FontStyle);
        WriteMemberXML(stream, "FontSize", FontSize);
        WriteMemberXML(stream, "Aligin", Aligin);
        WriteMemberXML(stream, "Rotation", Rotation);
    });
}

bool MvFontAttr::WriteBinary(MvObjectStream& stream)
{
    MvObject::WriteBinary(stream);
    // No names are written here, so ReadBinary has to take the members in exactly this order.
    Color.Write(stream);
    BgColor.Write(stream);
    FontName.Write(stream);
    FontStyle.Write(stream);
    FontSize.Write(stream);
    Aligin.Write(stream);
    Rotation.Write(stream);
    return stream.Ok();
}

bool MvFontAttr::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream) || !Color.ReadBinary(stream) || !BgColor.ReadBinary(stream)
        || !FontName.ReadBinary(stream) || !FontStyle.ReadBinary(stream)
        || !FontSize.ReadBinary(stream) || !Aligin.ReadBinary(stream)
        || !Rotation.ReadBinary(stream))
        return false;
    // Reached only when everything was read. The chain above stops at the first failure, and
    // members read before it keep their new values.
    ResolveRef(stream);
    return true;
}

void MvFontAttr::Assign(const MvObject& other)
{
    // Another font is copied whole; from any other object only the base class takes what it can.
    if (auto* o = dynamic_cast<const MvFontAttr*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

bool MvFontAttr::operator==(const MvFontAttr& other) const
{
    // Colours count by red, green and blue. The base part and the cached Qt objects are left out,
    // so a font that has already drawn still equals a fresh one with the same values.
    auto sameColor = [](const MvQColor& a, const MvQColor& b) {
        return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue();
    };
    return sameColor(Color, other.Color) && sameColor(BgColor, other.BgColor)
           && FontName.value == other.FontName.value && FontStyle.value == other.FontStyle.value
           && FontSize.value == other.FontSize.value && Aligin.value == other.Aligin.value
           && Rotation.value == other.Rotation.value;
}

namespace {

// The font database's weight for a family and style, -1 when it knows none.
// Texts apply their fonts for every measure and every drawing, so each pair
// is looked up once; the programs add no fonts while they run.
int KnownWeight(const QString& family, const QString& style)
{
    // Shared by all fonts. A -1 is kept as well, so an unknown pair is also looked up just once.
    // The table has no lock, so calls must not overlap between threads.
    static QHash<QPair<QString, QString>, int> known;
    const QPair<QString, QString> key(family, style);
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, QFontDatabase::weight(family, style));
    return it.value();
}

}  // namespace

const QFont& MvFontAttr::BuiltFontOfSize(int pointSize) const
{
    const QString& style = FontStyle.value;
    // There is one entry per object: switching back and forth between two sizes rebuilds every
    // time, and a reference returned earlier then shows the newly built font.
    if (m_oBuilt.pointSize != pointSize || m_oBuilt.name != FontName.value || m_oBuilt.style != style) {
        QFont font(FontName.value, pointSize, QFont::Normal, false);
        if (style.contains(QLatin1String("Italic"), Qt::CaseSensitive))
            font.setItalic(true);
        // A substring test: DemiBold matches too and gets Bold, until the database's weight, when
        // it knows one, replaces it.
        if (style.contains(QLatin1String("Bold"), Qt::CaseSensitive))
            font.setWeight(QFont::Bold);
        // A weight the font database knows for this family and style wins.
        const int known = KnownWeight(FontName.value, style);
        if (known != -1)
            font.setWeight(QFont::Weight(known));
        m_oBuilt = BuiltFont{FontName.value, style, pointSize, font};
    }
    return m_oBuilt.font;
}

void MvFontAttr::ApplyWithSize(QPainter* painter, int pointSize) const
{
    const QFont& font = BuiltFontOfSize(pointSize);
    // Setting an equal font again would make the painter find its glyphs
    // anew for every text.
    if (painter->font() != font)
        painter->setFont(font);
    const QColor color = Color.ToQColor();
    const QColor background = BgColor.ToQColor();
    // The made flag keeps the default colours of an unused cache from passing for a match while
    // its pen and brush are still unset.
    if (!m_oColors.made || m_oColors.color != color || m_oColors.background != background)
        m_oColors = BuiltColors{color, background, QPen(color, 1, Qt::SolidLine), QBrush(background), true};
    // QPainter fills behind text with this brush only in opaque background mode, which is not
    // switched on here.
    if (painter->background() != m_oColors.brush)
        painter->setBackground(m_oColors.brush);
    if (painter->pen() != m_oColors.pen)
        painter->setPen(m_oColors.pen);
}

bool MvFontAttr::Apply(QPainter* painter) const
{
    ApplyWithSize(painter, FontSize.value);
    return true;
}

bool MvFontAttr::ApplyZoomed(QPainter* painter, float zoom) const
{
    // Size 8 at zoom 1.2 gives 9.6 and is applied as 9.
    ApplyWithSize(painter, int(float(FontSize.value) * zoom));
    return true;
}
