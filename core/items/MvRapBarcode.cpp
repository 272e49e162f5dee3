#include "MvRapBarcode.h"

#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"

#include <QPainter>
#include <QPen>

MvRapBarcode::MvRapBarcode()
    : BarcodeType(Code128), BarcodeValue(QStringLiteral("")), BarcodeWidthFactor(1.0f)
{
}

MvRapBarcode::MvRapBarcode(const MvRapBarcode& other) : MvRapObject(other)
{
    CopyFields(other);
}

MvRapBarcode& MvRapBarcode::operator=(const MvRapBarcode& other)
{
    if (this != &other) {
        MvRapObject::operator=(other);
        CopyFields(other);
    }
    return *this;
}

MvRapBarcode::~MvRapBarcode() = default;

void MvRapBarcode::CopyFields(const MvRapBarcode& other)
{
    BarcodeType = other.BarcodeType;
    BarcodeValue = other.BarcodeValue;
    BarcodeWidthFactor = other.BarcodeWidthFactor;
    m_Code128 = other.m_Code128;
    m_Code39 = other.m_Code39;
    m_Code93 = other.m_Code93;
    m_I2of5 = other.m_I2of5;
    m_Codabar = other.m_Codabar;
}

void MvRapBarcode::Assign(const MvObject& other)
{
    if (auto* barcode = ExactCast<MvRapBarcode>(&other))
        *this = *barcode;
    else
        MvRapObject::Assign(other);
}

MvBarcode* MvRapBarcode::Encoder()
{
    switch (BarcodeType.value) {
    case Code128: return &m_Code128;
    case Code39: return &m_Code39;
    case Code93: return &m_Code93;
    case I2of5: return &m_I2of5;
    case Codabar: return &m_Codabar;
    default: return nullptr;
    }
}

void MvRapBarcode::Draw(QPainter* painter, MvQtRapObjects*, MvPageContext* context)
{
    if (!painter || !context)
        return;
    QRect device;
    context->ModelRectToDevice(Pos.ToQRect(), device, Localization.value);
    if (context->ShowsDesignMarks()) {
        painter->save();
        QPen pen(QColor(192, 192, 192));
        pen.setWidth(1);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // right - left by bottom - top, as an outline inside those pixels.
        painter->drawRect(QRect(device.left(), device.top(), device.right() - device.left(),
                                device.bottom() - device.top())
                              .adjusted(0, 0, -1, -1));
        painter->restore();
    }
    if (MvBarcode* encoder = Encoder()) {
        // The encoder draws a module that would be thinner than a pixel one
        // pixel wide, whatever factor the file holds.
        const double moduleInches = double(BarcodeWidthFactor.value) * kModuleInches;
        encoder->Layout(BarcodeValue.value, device, context->GetScaleX(), moduleInches, kWideRatio);
        painter->save();
        painter->setPen(Qt::NoPen);
        encoder->Draw(painter);
        painter->restore();
    }
    PrintState = PrintStateFinished;
}

bool MvRapBarcode::SetMember(MvObject* member, MvRaport*, bool*)
{
    if (!member)
        return false;
    SetRapMember(member);
    const QString& name = member->GetName();
    if (name == QLatin1String("BarcodeType"))
        return CopyExactMember(BarcodeType, member);
    if (name == QLatin1String("BarcodeValue"))
        return CopyExactMember(BarcodeValue, member);
    if (name == QLatin1String("BarcodeWidthFactor"))
        return CopyExactMember(BarcodeWidthFactor, member);
    return false;
}

bool MvRapBarcode::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    // The stored type name differs from the class name.
    stream << MvXMLStart(QStringLiteral("MvRepBarcode"));
    const bool ok = WriteXMLMembers(stream);
    if (ok) {
        WriteMemberXML(stream, "BarcodeType", BarcodeType);
        WriteMemberXML(stream, "BarcodeValue", BarcodeValue);
        WriteMemberXML(stream, "BarcodeWidthFactor", BarcodeWidthFactor);
    }
    stream << MvXMLEnd();
    return ok;
}

bool MvRapBarcode::WriteBinary(MvObjectStream& stream)
{
    if (!MvRapObject::WriteBinary(stream))
        return false;
    BarcodeType.Write(stream);
    BarcodeValue.Write(stream);
    BarcodeWidthFactor.Write(stream);
    return stream.Ok();
}

bool MvRapBarcode::ReadBinary(MvObjectStream& stream)
{
    if (!MvRapObject::ReadBinary(stream))
        return false;
    BarcodeType.ReadBinary(stream);
    BarcodeValue.ReadBinary(stream);
    BarcodeWidthFactor.ReadBinary(stream);
    if (!stream.Ok())
        return false;
    ResolveRef(stream);
    return true;
}
