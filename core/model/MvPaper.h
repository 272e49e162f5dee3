#pragma once

#include "MvObject.h"
#include "MvValues.h"

#include <array>

class QPrinter;

// One paper format: a row of the built-in table, or a copy of one.
// SizeX and SizeY always describe the upright sheet, in millimetres.
class MvPaperSize : public MvObject
{
public:
    MvPaperSize();
    MvPaperSize(int index, int sizeX, int sizeY, const QString& name);
    MvPaperSize(const MvPaperSize& other);
    MvPaperSize& operator=(const MvPaperSize& other);
    ~MvPaperSize() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodePaperSize; }
    MvObject* Clone() const override { return new MvPaperSize(*this); }

    MvInt Index;
    MvInt SizeX;
    MvInt SizeY;
    MvString Name;
};

// The page set-up of a report: format, margins, orientation and the heights
// of header and footer, all in millimetres. Margins do not turn with the sheet.
class MvPaper : public MvObject
{
public:
    MvPaper();
    MvPaper(const MvPaper& other);
    MvPaper& operator=(const MvPaper& other);
    ~MvPaper() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodePaper; }
    MvObject* Clone() const override { return new MvPaper(*this); }

    // Orientation and the page size of Size's Index onto the printer, output
    // to file off. An index outside the table leaves the page size alone.
    bool ApplyToPrinter(QPrinter* printer) const;

    MvPaperSize Size;
    MvInt LeftMargin;
    MvInt RightMargin;
    MvInt TopMargin;
    MvInt BottomMargin;
    MvBool IsPortrait;
    MvInt HeaderSize;
    MvInt FooterSize;
};

// The built-in paper sizes, by Index.
extern const std::array<MvPaperSize, 11> g_PaperSizes;

// The paper of the report open in the GUI programs.
extern MvPaper g_CurrentPaper;
