/*
 * Defines the standard interface IDs and converts GUIDs to and from their braced text form;
 * reading accepts what writing produces.
 */
#include "MvComBase.h"

#include <QRegularExpression>

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const alone would be local to this file.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IMarshal = {0x00000003, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

QString GuidToString(const GUID& guid)
{
    QString text = QStringLiteral("{%1-%2-%3-").arg(guid.Data1, 8, 16, QLatin1Char('0'))
                       .arg(guid.Data2, 4, 16, QLatin1Char('0'))
                       .arg(guid.Data3, 4, 16, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i) {
        // The dash after two bytes splits Data4 into groups of 4 and 12 digits: IID_IDispatch
        // becomes {00020400-0000-0000-C000-000000000046}.
        if (i == 2)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(guid.Data4[i], 2, 16, QLatin1Char('0'));
    }
    text += QLatin1Char('}');
    return text.toUpper();
}

bool GuidFromString(const QString& text, GUID& guid)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\{([0-9A-Fa-f]{8})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})-([0-9A-Fa-f]{12})\\}$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    GUID read;
    read.Data1 = match.captured(1).toUInt(nullptr, 16);
    read.Data2 = static_cast<std::uint16_t>(match.captured(2).toUInt(nullptr, 16));
    read.Data3 = static_cast<std::uint16_t>(match.captured(3).toUInt(nullptr, 16));
    // Joined, groups four and five are 16 digits, two for each byte of Data4: "C000" and
    // "000000000046" give 0xC0 first and 0x46 last.
    const QString tail = match.captured(4) + match.captured(5);
    for (int i = 0; i < 8; ++i)
        read.Data4[i] = static_cast<std::uint8_t>(tail.mid(i * 2, 2).toUInt(nullptr, 16));
    guid = read;
    return true;
}
