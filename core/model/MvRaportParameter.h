#pragma once

#include "MvObject.h"

#include <QString>

// Which key parameters compare by: true by Name, false by Id. Each look-up of
// the executable attributes sets it, and it keeps its last value.
extern bool g_CompareParametersByName;

// One value a report expects to receive, matched by name against received
// items; objects that carry its Id take the received value.
class MvRaportParameter : public MvObject
{
public:
    MvRaportParameter() = default;
    // Copies the six attributes; the copy's own name and Ref id stay default.
    MvRaportParameter(const MvRaportParameter& other);
    MvRaportParameter& operator=(const MvRaportParameter& other);
    ~MvRaportParameter() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeReportParameter; }

    bool operator==(const MvRaportParameter& other) const;
    bool operator<(const MvRaportParameter& other) const;

    QString Name = QStringLiteral("");
    int Id = 0;
    QString Type = QStringLiteral("");
    bool Mandatory = false;
    bool IsIn = true;
    QString Description = QStringLiteral("");

private:
    bool WriteXMLForm(MvObjectStream& stream);
};
