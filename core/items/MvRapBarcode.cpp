/*
 * Draws a stored text as bars through one of five encoders and adds three members to those a page
 * object already stores. Reading and writing go through the shared item helpers of MvRapObject,
 * which handle the common members first and then the table built here. Drawing maps Pos to device
 * pixels, has the selected encoder lay out and paint its bars, and then closes the object for the
 * current pass through PrintState.
 */
#include "MvRapBarcode.h"

#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"

#include <QPainter>
#include <QPen>

#include <array>

namespace {

// The stored members behind the shared ones, in the stored order.
std::array<MvMemberRef, 3> StoredMembers(MvRapBarcode& barcode)
{
    // The entries refer to the given barcode itself, so one table serves reading and writing.
    // Reordering them changes the binary layout.
    return {Member("BarcodeType", barcode.BarcodeType),
            Member("BarcodeValue", barcode.BarcodeValue),
            Member("BarcodeWidthFactor", barcode.BarcodeWidthFactor)};
}

}  // namespace

MvRapBarcode::MvRapBarcode()
    : BarcodeType(Code128), BarcodeValue(QStringLiteral("")), BarcodeWidthFactor(1.0f)
{
}

MvRapBarcode::MvRapBarcode(const MvRapBarcode& other) = default;
MvRapBarcode& MvRapBarcode::operator=(const MvRapBarcode& other) = default;
MvRapBarcode::~MvRapBarcode() = default;

// A page object of another kind hands over only its shared fields; type, value and factor then
// stay as they were.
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
        // A factor of 2 gives 2 * 0.012 = 0.024 inch for a narrow module and, at ratio 3, 0.072
        // inch for a wide one.
        encoder->Layout(BarcodeValue.value, device, context->GetScaleX(), moduleInches, kWideRatio);
        painter->save();
        painter->setPen(Qt::NoPen);
        encoder->Draw(painter);
        painter->restore();
    }
    // Set even when no encoder matched. MoveBy and ResizeBy leave a finished object alone until
    // ResetPrintState reopens it.
    PrintState = PrintStateFinished;
}

bool MvRapBarcode::SetMember(MvObject* member, MvReportAccess*, bool*)
{
    return SetItemMember(member, StoredMembers(*this));
}

bool MvRapBarcode::Write(MvObjectStream& stream)
{
    // The stored type name differs from the class name.
    return WriteItem(stream, "MvRepBarcode", StoredMembers(*this));
}

bool MvRapBarcode::WriteBinary(MvObjectStream& stream)
{
    return WriteItemBinary(stream, StoredMembers(*this));
}

bool MvRapBarcode::ReadBinary(MvObjectStream& stream)
{
    if (!ReadItemBinary(stream, StoredMembers(*this)))
        return false;
    ResolveRef(stream);
    return true;
}
