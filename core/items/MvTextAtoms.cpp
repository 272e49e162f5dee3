/*
 * Holds the behaviour of a text's atoms and of the runs in which texts are stored. An atom
 * measures prefixes of its text in its own font and converts each width to model units through the
 * page context, so measuring fails without one. A run names its stored members in one list that
 * both its readers and its writers use. An atom points at its font entry, whereas a run carries a
 * table index.
 */
#include "MvTextAtoms.h"

#include "MvFontAttr.h"
#include "MvFontMetrics.h"
#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"

#include <array>
#include <cstdlib>

namespace {

QFontMetrics AtomMetrics(const MvFontAttr* font, const QPaintDevice* device)
{
    // A null font is measured as a default-constructed MvFontAttr.
    return FontMetricsOn(font ? *font : MvFontAttr(), device);
}

// The stored members of a run, in the stored order.
std::array<MvMemberRef, 2> StoredMembers(MvAddText& run)
{
    // Binary reading and writing both follow this order, so changing it would make existing binary
    // data unreadable.
    return {Member("Text", run.Text), Member("FontAttrRef", run.FontAttrRef)};
}

}  // namespace

// MvTxtAtom

MvTxtAtom::MvTxtAtom() : AtomKind(AtomKindText), Text(QStringLiteral("")) {}

MvTxtAtom::MvTxtAtom(int kind, MvFontAttr* fontEntry, const QString& text)
    : AtomKind(kind), FontEntry(fontEntry), Text(text)
{
}

// A copy shares the font entry of its source; BindToContainer has to move it to the table of
// another container.
MvTxtAtom::MvTxtAtom(const MvTxtAtom& other) = default;
MvTxtAtom& MvTxtAtom::operator=(const MvTxtAtom& other) = default;
MvTxtAtom::~MvTxtAtom() = default;

bool MvTxtAtom::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return MvObject::WriteBinary(stream);
    return WriteClassXML(stream, "MvTxtAtom", *this, [&] {
        WriteMemberXML(stream, "Text", Text);
        MvQtRapObjects* container = stream.GetContainer();
        // The index is written as 0 when there is no container or no font.
        WriteTemporaryMemberXML(stream, "FontAttrRef",
                                MvInt(container && FontEntry ? container->IndexOfFont(*FontEntry) : 0));
    });
}

bool MvTxtAtom::ReadBinary(MvObjectStream&) { return true; }

void MvTxtAtom::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvTxtAtom*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}

void MvTxtAtom::BindToContainer(MvQtRapObjects* container, int flag)
{
    if (!container || flag == 0 || !FontEntry)
        return;
    // The copy keeps the value being looked up independent of the table, which may grow during the
    // call.
    const MvFontAttr copy = *FontEntry;
    FontEntry = &*container->FindOrAddFont(copy, nullptr);
}

bool MvTxtAtom::PrefixWidth(const QPaintDevice* device, const MvPageContext* context, int n,
                            int& width) const
{
    if (!context)
        return false;
    const QFontMetrics metrics = AtomMetrics(FontEntry, device);
    // An n beyond the end of the text gives the full width.
    width = context->ToModelX(FontTextWidth(metrics, Text.value.left(n)));
    return true;
}

bool MvTxtAtom::FindCharIndex(const QPaintDevice* device, int x, const MvPageContext* context,
                              int& index) const
{
    if (!context || Text.value.isEmpty())
        return false;
    const QFontMetrics metrics = AtomMetrics(FontEntry, device);
    // Negative means that no candidate has been seen yet, so index 0 is always taken first. With
    // Box.left() 100 and prefix widths 0, 10 and 22, x = 117 gives distances 17, 7 and 5 and so
    // index 2; x = 116 gives 16, 6 and 6, and the tie stays at index 1.
    long long best = -1;
    for (int i = 0; i < Text.value.size(); ++i) {
        const int left = context->ToModelX(FontTextWidth(metrics, Text.value.left(i)));
        const long long d = std::llabs((long long)left + Box.left() - x);
        // A later index must be strictly nearer.
        if (best < 0 || d < best) {
            best = d;
            index = i;
        }
    }
    return true;
}

// MvAddText

MvAddText::MvAddText() : Text(QStringLiteral("")), FontAttrRef(0) {}

MvAddText::MvAddText(const QString& text, int fontIndex, int textRef)
    : Text(text), FontAttrRef(fontIndex)
{
    // The reference id belongs to the text member, not to the run itself.
    Text.SetRef(textRef);
}

MvAddText::MvAddText(const MvAddText& other) = default;
MvAddText& MvAddText::operator=(const MvAddText& other) = default;
MvAddText::~MvAddText() = default;

bool MvAddText::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    if (!member || !MvObject::SetMember(member, report, deleteMember))
        return false;
    // "Ref" is not in the stored list, so it has to be accepted before TakeMember searches there.
    if (member->GetName() == QLatin1String("Ref"))
        return true;
    return TakeMember(StoredMembers(*this), member);
}

bool MvAddText::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteClassXML(stream, "MvAddText", *this, StoredMembers(*this));
}

bool MvAddText::WriteBinary(MvObjectStream& stream)
{
    if (!MvObject::WriteBinary(stream))
        return false;
    return WriteMembersBinary(stream, StoredMembers(*this));
}

bool MvAddText::ReadBinary(MvObjectStream& stream)
{
    if (!MvObject::ReadBinary(stream) || !ReadMembersBinary(stream, StoredMembers(*this)))
        return false;
    // Reached only once the base part and both members have been read; the stream's state then
    // decides the result.
    ResolveRef(stream);
    return stream.Ok();
}

void MvAddText::Assign(const MvObject& other)
{
    if (auto* o = dynamic_cast<const MvAddText*>(&other))
        *this = *o;
    else
        MvObject::Assign(other);
}
