#pragma once

#include "MvBarcodeEncoders.h"
#include "MvRapObject.h"
#include "MvValues.h"

// Draws its text as a barcode in one of five symbologies. The bars start at
// the left edge of the rectangle and are as high as the rectangle; their
// width comes from the module width, not from the rectangle.
class MvRapBarcode : public MvRapObject
{
public:
    enum Symbology { Code128 = 0, Code39 = 1, Code93 = 2, I2of5 = 3, Codabar = 4 };
    // Narrow module width at a width factor of 1, and wide-to-narrow ratio.
    static constexpr double kModuleInches = 0.012;
    static constexpr double kWideRatio = 3.0;

    MvRapBarcode();
    MvRapBarcode(const MvRapBarcode& other);
    MvRapBarcode& operator=(const MvRapBarcode& other);
    ~MvRapBarcode() override;

    // Slots of the root.
    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeRepBarcode; }
    MvObject* Clone() const override { return new MvRapBarcode(*this); }

    // Slots of page objects.
    void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;

    // The encoder BarcodeType selects; null for an unknown type.
    MvBarcode* Encoder();

    MvInt BarcodeType;
    MvString BarcodeValue;
    MvFloat BarcodeWidthFactor;

private:
    MvCode128 m_Code128;
    MvCode39 m_Code39;
    MvCode93 m_Code93;
    MvI2of5 m_I2of5;
    MvRationalCodabar m_Codabar;
};
