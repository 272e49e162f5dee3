/*
 * Keeps the built-in paper formats, stores and restores a report's page set-up, and passes that
 * set-up on to a printer. Both classes build one ordered member list and hand it to shared helpers
 * for setting, writing and reading, so names and binary order are fixed in a single place. A paper
 * holds its size as a nested object, which goes through the same machinery with a list of its own.
 * Printing uses only the orientation and the size's index, which selects a row in a second table
 * of Qt page sizes.
 */
#include "MvPaper.h"

#include "MvMemberIO.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

// The first argument of a row equals its position, so an Index doubles as a subscript: 3 gives A4,
// 210 by 297. The printer table below relies on the same order, so a row added or moved here needs
// the same change there.
const std::array<MvPaperSize, 11> g_PaperSizes = {
    MvPaperSize(0, 216, 279, QStringLiteral("Letter")),
    MvPaperSize(1, 216, 356, QStringLiteral("Legal")),
    MvPaperSize(2, 185, 267, QStringLiteral("Executive")),
    MvPaperSize(3, 210, 297, QStringLiteral("A4")),
    MvPaperSize(4, 148, 210, QStringLiteral("A5")),
    MvPaperSize(5, 182, 257, QStringLiteral("B5")),
    MvPaperSize(6, 76, 127, QStringLiteral("A0")),
    MvPaperSize(7, 102, 152, QStringLiteral("A1")),
    MvPaperSize(8, 127, 203, QStringLiteral("A2")),
    MvPaperSize(9, 100, 150, QStringLiteral("A3")),
    MvPaperSize(10, 105, 148, QStringLiteral("A6")),
};

// The GUI programs keep the open report's paper here between a load and the
// next save, when no report document exists.
MvPaper g_CurrentPaper;

namespace {

// The printer page size of each table row. Rows 6 to 9 print on the ISO sheet
// of their name, whatever their stored size. Executive and B5 take the Qt
// sizes that match the table's millimetres (7.25 x 10.5 in; JIS B5).
const QPageSize::PageSizeId kPrinterPageSizes[] = {
    QPageSize::Letter, QPageSize::Legal, QPageSize::ExecutiveStandard, QPageSize::A4,
    QPageSize::A5,     QPageSize::JisB5, QPageSize::A0,                QPageSize::A1,
    QPageSize::A2,     QPageSize::A3,    QPageSize::A6,
};

// The stored members, in the stored order.
std::array<MvMemberRef, 4> StoredMembers(MvPaperSize& size)
{
    return {Member("Index", size.Index), Member("SizeX", size.SizeX),
            Member("SizeY", size.SizeY), Member("Name", size.Name)};
}

// Size is a complete MvPaperSize with four members of its own, nested as the first entry. Changing
// the order here changes the binary form and makes files written before unreadable.
std::array<MvMemberRef, 8> StoredMembers(MvPaper& paper)
{
    return {Member("Size", paper.Size),
            Member("LeftMargin", paper.LeftMargin),
            Member("RightMargin", paper.RightMargin),
            Member("TopMargin", paper.TopMargin),
            Member("BottomMargin", paper.BottomMargin),
            Member("IsPortrait", paper.IsPortrait),
            Member("HeaderSize", paper.HeaderSize),
            Member("FooterSize", paper.FooterSize)};
}

}  // namespace

// MvPaperSize

MvPaperSize::MvPaperSize() : Name(QStringLiteral("")) {}

MvPaperSize::MvPaperSize(int index, int sizeX, int sizeY, const QString& name)
    : Index(index), SizeX(sizeX), SizeY(sizeY), Name(name)
{
}

MvPaperSize::MvPaperSize(const MvPaperSize& other) = default;
MvPaperSize& MvPaperSize::operator=(const MvPaperSize& other) = default;
MvPaperSize::~MvPaperSize() = default;

// The list is built afresh for this object on every call and covers all four fields, so a new
// field needs only an entry in StoredMembers to be set, written and read.
bool MvPaperSize::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    return SetObjectMember(*this, member, report, deleteMember, StoredMembers(*this));
}

bool MvPaperSize::Write(MvObjectStream& stream)
{
    return WriteObject(*this, stream, "MvPaperSize", StoredMembers(*this));
}

bool MvPaperSize::WriteBinary(MvObjectStream& stream)
{
    return WriteObjectBinary(*this, stream, StoredMembers(*this));
}

bool MvPaperSize::ReadBinary(MvObjectStream& stream)
{
    return ReadObjectBinary(*this, stream, StoredMembers(*this));
}

void MvPaperSize::Assign(const MvObject& other)
{
    // The cast also accepts classes derived from MvPaperSize, of which only this part is copied.
    // An object of an unrelated type is left to the base class.
    if (auto* o = dynamic_cast<const MvPaperSize*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

// MvPaper

MvPaper::MvPaper()
    : Size(3, 210, 297, QStringLiteral("A4")),
      LeftMargin(25),
      RightMargin(25),
      TopMargin(25),
      BottomMargin(25),
      IsPortrait(true),
      HeaderSize(12),
      FooterSize(12)
{
}

MvPaper::MvPaper(const MvPaper& other) = default;
MvPaper& MvPaper::operator=(const MvPaper& other) = default;
MvPaper::~MvPaper() = default;

bool MvPaper::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    return SetObjectMember(*this, member, report, deleteMember, StoredMembers(*this));
}

bool MvPaper::Write(MvObjectStream& stream)
{
    return WriteObject(*this, stream, "MvPaper", StoredMembers(*this));
}

bool MvPaper::WriteBinary(MvObjectStream& stream)
{
    return WriteObjectBinary(*this, stream, StoredMembers(*this));
}

bool MvPaper::ReadBinary(MvObjectStream& stream)
{
    // The members bind themselves; the paper as a whole is not bound.
    return MvObject::ReadBinary(stream) && ReadMembersBinary(stream, StoredMembers(*this));
}

void MvPaper::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvPaper*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

// The printer must not be null, as it is used without a test. Margins, header and footer are not
// passed on, and the result is true even when the index matches no row.
bool MvPaper::ApplyToPrinter(QPrinter* printer) const
{
    printer->setPageOrientation(IsPortrait.value ? QPageLayout::Portrait : QPageLayout::Landscape);
    const int index = Size.Index.value;
    // Index 5 selects JIS B5, while -1 or 11 skips the call. The stored SizeX and SizeY play no
    // part in the choice.
    if (index >= 0 && index < int(std::size(kPrinterPageSizes)))
        printer->setPageSize(QPageSize(kPrinterPageSizes[index]));
    printer->setOutputFileName(QString());
    return true;
}
