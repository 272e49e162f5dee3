/*
 * Keeps a text as a list of atoms (words with their blanks, and line breaks), each tied to a font
 * entry and perhaps to a reference. Runs from the binary or member-wise form, and pasted text, are
 * cut into atoms from the end backwards; saving joins the atoms into runs again. Measuring gives
 * the atoms their sizes and must come before lines are composed, since both the height calculation
 * and the drawing walk fill lines from those sizes. Layout uses the height to grow the box and
 * push its neighbours. Drawing walks the lines page by page and, when a page is full, remembers
 * the atom where the next page goes on.
 */
#include "MvText.h"

#include "MvFontAttr.h"
#include "MvFontMetrics.h"
#include "MvHelpers.h"
#include "MvMemberIO.h"
#include "MvObjectStream.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"
#include "MvReportAccess.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

// Smallest binary run: its base part, a string with an empty length and an int.
constexpr qint64 kMinRunBytes = 1 + (1 + 4) + (1 + 4);

// A tab counts as a break while a run is cut, yet InsertLineBreaks makes an atom for '\n' alone. A
// tab between two words therefore stays at the front of the second one: "a\tb" gives "a" and
// "\tb".
bool IsBreakChar(QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; }
bool IsSeparator(QChar c) { return c == u' ' || IsBreakChar(c); }

// Index of the last character at or before from that satisfies the test; -1 when none.
int LastIndexWhere(const QString& text, const std::function<bool(QChar)>& test, int from = -1)
{
    // A start outside the text means its last character, so the default -1 searches the whole
    // text. Callers that pass on an earlier result must rule out -1 first. For an empty text the
    // start becomes -1 and the loop does not run.
    if (from < 0 || from >= text.size())
        from = text.size() - 1;
    for (int i = from; i >= 0; --i)
        if (test(text.at(i)))
            return i;
    return -1;
}

MvFontAttr* EntryAt(MvQtRapObjects* container, int index)
{
    if (!container)
        return nullptr;
    // The result points into the container's font table. Null is a valid answer: Measure and
    // DrawLine keep the font in use for an atom without an entry.
    auto it = container->FontAt(index);
    return it == container->FontsEnd() ? nullptr : &*it;
}

MvFontAttr* FirstFont(MvQtRapObjects* container)
{
    return container && !container->Fonts().empty() ? &container->Fonts().front() : nullptr;
}

// The container whose font table runs refer to: on a read the report's,
// on a write the stream's; each falls back to the other.
MvQtRapObjects* ReadContainer(MvObjectStream& stream)
{
    if (MvReportAccess* report = stream.GetReport(); report && report->GetObjects())
        return report->GetObjects();
    return stream.GetContainer();
}

MvQtRapObjects* WriteContainer(MvObjectStream& stream)
{
    if (MvQtRapObjects* container = stream.GetContainer())
        return container;
    MvReportAccess* report = stream.GetReport();
    return report ? report->GetObjects() : nullptr;
}

// The members stored behind the runs, in the stored order. LineSpacing is
// stored ahead of the runs.
std::array<MvMemberRef, 3> MembersAfterRuns(MvText& text)
{
    return {Member("Aligin", text.Aligin), Member("Rotation", text.Rotation),
            Member("BgdColor", text.BgdColor)};
}

}  // namespace

MvText::MvText()
    : Aligin(0), Rotation(0), BgdColor(QColor(255, 255, 255), true), LineSpacing(0),
      m_ResumeAtom(Atoms.end())
{
    CanSplitPrint.value = true;
    Color = MvColor(QColor(255, 255, 255), false);
}

// As CopyTextFields assigns, member by member.
MvText::MvText(const MvText& other)
    : MvRapObject(other), Atoms(other.Atoms), Aligin(other.Aligin), Rotation(other.Rotation),
      CurrentFont(other.CurrentFont), IsMeasured(other.IsMeasured), BgdColor(other.BgdColor),
      LineSpacing(other.LineSpacing), m_ResumeAtom(Atoms.begin())
{
}

MvText& MvText::operator=(const MvText& other)
{
    if (this != &other) {
        MvRapObject::operator=(other);
        CopyTextFields(other);
    }
    return *this;
}

MvText::~MvText() = default;

void MvText::CopyTextFields(const MvText& other)
{
    Aligin = other.Aligin;
    Rotation = other.Rotation;
    CurrentFont = other.CurrentFont;
    IsMeasured = other.IsMeasured;
    BgdColor = other.BgdColor;
    LineSpacing = other.LineSpacing;
    // The copies still refer to the source container's fonts until bound.
    Atoms = other.Atoms;
    m_ResumeAtFirst = true;
    // The iterator has to belong to this object's own list; one taken over from the source would
    // point at the other text's atoms.
    m_ResumeAtom = Atoms.begin();
    // The finished window top can stay as it is, because Draw reads it only when this flag is set.
    m_DrawnInFull = false;
}

void MvText::Assign(const MvObject& other)
{
    // From an object of another kind only the inherited fields can be taken; the atoms stay.
    if (auto* o = dynamic_cast<const MvText*>(&other))
        *this = *o;
    else
        MvRapObject::Assign(other);
}

void MvText::BindToContainer(MvQtRapObjects* container, int flag)
{
    for (MvTxtAtom& atom : Atoms)
        atom.BindToContainer(container, flag);
    // This may still point into the font table of the former container. Measure and Draw pick a
    // current font anew before they use it.
    CurrentFont = nullptr;
}

MvTxtAtomList::iterator MvText::ResumeAtom()
{
    // The flag stands for whichever atom is first at the time of asking. The stored iterator may
    // be the end of a list that was still empty when it was taken, as after construction.
    return m_ResumeAtFirst ? Atoms.begin() : m_ResumeAtom;
}

void MvText::SetResumeAtom(MvTxtAtomList::iterator atom)
{
    m_ResumeAtom = atom;
    m_ResumeAtFirst = atom == Atoms.begin();
}

MvText::DrawProgress MvText::GetDrawProgress() const
{
    // The progress holds an iterator into this list, so it can be given back only to this object
    // and only while that atom exists. PrintState, CurHeight and the spare height are not part of
    // it.
    return {m_ResumeAtom, m_ResumeAtFirst, m_DrawnInFull, m_FinishedWindowTop};
}

void MvText::SetDrawProgress(const DrawProgress& progress)
{
    m_ResumeAtom = progress.resumeAtom;
    m_ResumeAtFirst = progress.resumeAtFirst;
    m_DrawnInFull = progress.drawnInFull;
    m_FinishedWindowTop = progress.finishedWindowTop;
}

// Member-wise reading

bool MvText::SetMember(MvObject* member, MvReportAccess* report, bool*)
{
    if (!member)
        return false;
    // The result is not looked at: the member goes on to the comparisons by name whether or not
    // the base took it.
    SetRapMember(member);
    const QString& name = member->GetName();
    if (name == QLatin1String("Text")) {
        const MvAddText* run = ExactCast<MvAddText>(member);
        MvQtRapObjects* container = report ? report->GetObjects() : nullptr;
        // A run names its font by index, so without a container there is no table to look it up in
        // and the run is refused.
        if (!run || !container)
            return false;
        MvFontAttr* font = EntryAt(container, run->FontAttrRef.value);
        const int textRef = run->Text.GetRef();
        // An unbound run is cut into atoms, while a bound one stays a single atom here, blanks and
        // breaks included. The binary read differs: it cuts bound runs as well. Either way an
        // empty text adds nothing and gives false.
        if (textRef == -1)
            return AppendRun(run->Text.value, font, container, -1);
        return AppendSingleAtom(run->Text.value, font, textRef, container);
    }
    if (name == QLatin1String("LineSpacing"))
        return CopyExactMember(LineSpacing, member);
    return TakeMember(MembersAfterRuns(*this), member);
}

// Binary and XML forms

std::list<MvAddText> MvText::FormRuns(MvQtRapObjects* container) const
{
    // Reverses the cutting: neighbouring unbound atoms with the same font entry are joined into
    // one run. "Hello", " world" and a line break in one font become "Hello world\n". A change of
    // font or a bound atom ends the run collected so far.
    std::list<MvAddText> runs;
    // Index 0 stands in when there is no container or the atom has no entry.
    auto indexOf = [container](const MvTxtAtom* atom) {
        return container && atom->FontEntry ? container->IndexOfFont(*atom->FontEntry) : 0;
    };
    auto contribution = [](const MvTxtAtom& atom) {
        return atom.IsLineBreak() ? QStringLiteral("\n") : atom.Text.value;
    };
    auto emitRun = [&](const QString& text, const MvTxtAtom* atom, int textRef, int runRef) {
        MvAddText run(text, indexOf(atom), textRef);
        run.SetRef(runRef);
        runs.push_back(run);
    };

    QString text;
    const MvTxtAtom* first = nullptr;
    for (const MvTxtAtom& atom : Atoms) {
        // A bound atom is written as a run of its own, so that its reference covers exactly its
        // text. It is not joined even with a neighbour that has the same reference and font.
        const bool bound = atom.Text.GetRef() != -1;
        // The order of the test matters: first is null until an atom has been collected, and it is
        // read only when the collected text is not empty.
        if (!bound && (text.isEmpty() || atom.FontEntry == first->FontEntry)) {
            if (text.isEmpty())
                first = &atom;
            text += contribution(atom);
            continue;
        }
        if (!text.isEmpty())
            emitRun(text, first, -1, -1);
        if (!bound) {
            first = &atom;
            text = contribution(atom);
        } else {
            // A bound line break keeps its "\n", or it would be lost on the next read.
            emitRun(contribution(atom), &atom, atom.Text.GetRef(), atom.GetRef());
            text.clear();
        }
    }
    if (!text.isEmpty())
        emitRun(text, first, -1, first->GetRef());
    return runs;
}

bool MvText::Write(MvObjectStream& stream)
{
    if (stream.IsBinary())
        return WriteBinary(stream);
    return WriteTextXML(stream, "MvText");
}

bool MvText::WriteTextXML(MvObjectStream& stream, const char* elementName)
{
    stream << MvXMLStart(QLatin1String(elementName));
    const bool ok = WriteXMLMembers(stream);
    stream << MvXMLEnd();
    return ok;
}

bool MvText::WriteXMLMembers(MvObjectStream& stream)
{
    if (!MvRapObject::WriteXMLMembers(stream))
        return false;
    WriteMemberXML(stream, "LineSpacing", LineSpacing);
    if (stream.GetMode() == MvObjectStream::XmlListing) {
        // A listing shows one atom: the one where drawing resumes, which the
        // object attributes dialog points at the atom being edited.
        stream << MvXMLStart(QStringLiteral("Text"));
        auto resume = ResumeAtom();
        if (resume != Atoms.end())
            stream << static_cast<MvObject*>(&*resume);
        stream << MvXMLEnd();
    } else if (stream.IsScanMode()) {
        // Reference scans must see every atom that may carry a parameter.
        stream << MvXMLStart(QStringLiteral("Text"));
        for (MvTxtAtom& atom : Atoms)
            stream << static_cast<MvObject*>(&atom);
        stream << MvXMLEnd();
    } else {
        for (MvAddText& run : FormRuns(stream.GetContainer()))
            WriteMemberXML(stream, "Text", run);
    }
    WriteMembersXML(stream, MembersAfterRuns(*this));
    return true;
}

bool MvText::WriteBinary(MvObjectStream& stream)
{
    if (!MvRapObject::WriteBinary(stream))
        return false;
    // The order is fixed by ReadBinaryKeepingRuns: base part, line spacing, run count, runs, then
    // the members of MembersAfterRuns. A change here needs the same change there.
    LineSpacing.Write(stream);
    std::list<MvAddText> runs = FormRuns(WriteContainer(stream));
    stream << int32_t(runs.size());
    for (MvAddText& run : runs)
        run.Write(stream);
    return WriteMembersBinary(stream, MembersAfterRuns(*this));
}

bool MvText::ReadBinary(MvObjectStream& stream) { return ReadBinaryKeepingRuns(stream, nullptr); }

// If runs is given, it receives each run as it was before cutting, which the atoms alone do not
// tell. New atoms go behind those already in the list, which is not emptied first. After a failure
// the atoms read so far remain.
bool MvText::ReadBinaryKeepingRuns(MvObjectStream& stream, std::vector<ReadRun>* runs)
{
    if (!MvRapObject::ReadBinary(stream))
        return false;
    LineSpacing.ReadBinary(stream);
    int32_t count = 0;
    stream >> count;
    // The count is checked against the bytes left before the loop trusts it. A run takes at least
    // 11 bytes, so a count of 1000 needs 11000 more. The product is formed in 64 bits because a
    // large count times 11 does not fit in 32.
    if (!stream.Ok() || count < 0 || !stream.CanRead(qint64(count) * kMinRunBytes))
        return false;
    MvQtRapObjects* container = ReadContainer(stream);
    for (int32_t i = 0; i < count; ++i) {
        MvAddText run;
        if (!run.ReadBinary(stream))
            return false;
        // A bound run has taken its received value already; it is cut like any other.
        MvFontAttr* font = EntryAt(container, run.FontAttrRef.value);
        AppendRun(run.Text.value, font, container, run.Text.GetRef());
        if (runs)
            runs->push_back({run.Text.value, font, run.Text.GetRef()});
    }
    if (!ReadMembersBinary(stream, MembersAfterRuns(*this)))
        return false;
    ResolveRef(stream);
    return stream.Ok();
}

// Building atoms

bool MvText::InsertLineBreaks(MvTxtAtomList::iterator& position, const MvTxtAtom& piece)
{
    // Makes one atom for each '\n' and drops everything else in the piece, so "\r\n" gives one
    // break and a lone tab gives none. Atoms go in front of position, which then points at the
    // newest one; this is why the callers work from the end of a text to its start.
    const QString& text = piece.Text.value;
    if (text.isEmpty())
        return false;
    // A break atom has no text of its own; FormRuns and GetText put the "\n" back.
    MvTxtAtom lineBreak(AtomKindLineBreak, piece.FontEntry, QStringLiteral(""));
    lineBreak.Text.SetRef(piece.Text.GetRef());
    for (int i = text.size() - 1; i >= 0; --i)
        if (text.at(i) == u'\n')
            position = Atoms.insert(position, lineBreak);
    return true;
}

bool MvText::SplitIntoAtoms(MvTxtAtomList::iterator& position, const MvTxtAtom& piece)
{
    // Expects separators followed by at most one word, as AppendRun and SplitWords cut them. A
    // piece that is empty or holds nothing but tabs and breaks is refused and adds nothing.
    const QString& text = piece.Text.value;
    if (text.isEmpty() || LastIndexWhere(text, [](QChar c) { return !IsBreakChar(c); }) < 0)
        return false;
    auto insert = [&](const QString& part) {
        MvTxtAtom atom(AtomKindText, piece.FontEntry, part);
        atom.Text.SetRef(piece.Text.GetRef());
        position = Atoms.insert(position, atom);
    };
    const int r = LastIndexWhere(text, [](QChar c) { return c == u'\r' || c == u'\n'; });
    // What follows the last break becomes one atom, blanks included. Of the part before it only
    // the '\n' characters survive: " \n  word" gives a line break and "  word", and the blank in
    // front of the break is lost.
    if (r >= 0) {
        const QString tail = text.mid(r + 1);
        if (!tail.isEmpty())
            insert(tail);
        MvTxtAtom head = piece;
        head.Text.value = text.left(r + 1);
        InsertLineBreaks(position, head);
        return true;
    }
    const int d = text.lastIndexOf(u' ');
    // With no blank, or a single one at the very start, the piece is one atom: " word" stays
    // whole. "  word" has its last blank at 1 and becomes " " and " word"; inserting the word
    // first puts them in this order.
    if (d < 1) {
        insert(text);
    } else {
        // The last word keeps one blank; the blanks before it are an atom of their own.
        insert(text.mid(d));
        insert(text.left(d));
    }
    return true;
}

void MvText::SplitWords(MvTxtAtomList::iterator& position, QString text, MvTxtAtom& piece)
{
    // The piece serves as scratch space: its font and reference go to each atom, while its text is
    // overwritten with every cut.
    auto cut = [&](const QString& part, bool lineBreaks) {
        piece.Text.value = part;
        if (lineBreaks)
            InsertLineBreaks(position, piece);
        else
            SplitIntoAtoms(position, piece);
    };
    auto isWordChar = [](QChar c) { return !IsSeparator(c); };
    // Takes one word with the separators before it off the end in each round. "one  two\nthree"
    // gives first "\nthree", which becomes a break and "three", then "  two", which becomes " "
    // and " two", then "one". In the list they stand in reading order: "one", " ", " two", break,
    // "three".
    while (!text.isEmpty()) {
        const int k = LastIndexWhere(text, isWordChar);
        // Separators behind the last word count only for their line breaks; blanks among them are
        // dropped. From the second round on the text ends in a word character, so this cut is
        // empty.
        cut(k >= 0 ? text.mid(k + 1) : text, true);
        if (k < 0)
            break;
        const int m = LastIndexWhere(text, IsSeparator, k);
        // Without the test, an m of -1 would be taken as a search from the end and would find the
        // word itself.
        const int n = m >= 0 ? LastIndexWhere(text, isWordChar, m) : -1;
        if (n < 0) {
            cut(text.left(k + 1), false);
            break;
        }
        // The separators in front of the last word, and the word.
        cut(text.mid(n + 1, k - n), false);
        text.truncate(n + 1);
    }
}

// Adds the run behind the existing atoms and gives each new atom the same font entry and
// reference. True means the run was not empty, not that an atom was made: a lone tab adds none.
bool MvText::AppendRun(const QString& run, MvFontAttr* fontEntry, MvQtRapObjects*, int textRef)
{
    if (run.isEmpty())
        return false;
    // A run with neither blanks nor breaks, as most received values are, is
    // one word: what the cuts below would make of it.
    if (std::none_of(run.cbegin(), run.cend(), IsSeparator)) {
        Atoms.emplace_back(AtomKindText, fontEntry, run).Text.SetRef(textRef);
        return true;
    }
    MvTxtAtom piece(AtomKindText, fontEntry, QString());
    piece.Text.SetRef(textRef);
    // Each cut inserts in front of this position and moves it there, so the steps below go through
    // the run from its end to its start.
    MvTxtAtomList::iterator position = Atoms.end();
    auto cut = [&](const QString& part, bool lineBreaks) {
        piece.Text.value = part;
        if (lineBreaks)
            InsertLineBreaks(position, piece);
        else
            SplitIntoAtoms(position, piece);
    };

    // A single character that gets here is a blank, a tab or a break, as anything else took the
    // short way above.
    if (run.size() == 1) {
        cut(run, IsBreakChar(run.at(0)));
        return true;
    }
    QString text = run;
    // Line breaks at the end.
    const int i = LastIndexWhere(text, [](QChar c) { return !IsBreakChar(c); });
    // A run of nothing but breaks and tabs is left whole and reaches SplitWords, which turns it
    // into line breaks.
    if (i >= 0) {
        cut(text.mid(i + 1), true);
        text.truncate(i + 1);
    }
    // Blanks at the end.
    const int j = LastIndexWhere(text, [](QChar c) { return c != u' '; });
    if (j < 0) {
        cut(text, false);
        return true;
    }
    // Blanks at the end of a run are kept, since another run may follow on the same line. "ab  \n"
    // becomes "ab", " ", " " and a line break.
    cut(text.mid(j + 1), false);
    text.truncate(j + 1);
    SplitWords(position, text, piece);
    return true;
}

bool MvText::AppendSingleAtom(const QString& text, MvFontAttr* fontEntry, int textRef,
                              MvQtRapObjects*)
{
    if (text.isEmpty())
        return false;
    Atoms.emplace_back(AtomKindText, fontEntry, text).Text.SetRef(textRef);
    return true;
}

// Inserts in front of position and leaves position at the first inserted atom. The new atoms carry
// no reference, and their font is added to the container's table if it is not there yet.
bool MvText::InsertText(MvTxtAtomList::iterator& position, const QString& pasted,
                        const MvFontAttr& font, MvQtRapObjects* container)
{
    if (pasted.isEmpty() || !container)
        return false;
    MvTxtAtom piece(AtomKindText, &*container->FindOrAddFont(font, nullptr), QString());
    QString text = pasted;
    const int i = LastIndexWhere(text, [](QChar c) { return !IsSeparator(c); });
    // The separators behind the last pasted word go through InsertLineBreaks, so unlike in
    // AppendRun, blanks at the end are dropped: "ab  " adds just "ab".
    piece.Text.value = i >= 0 ? text.mid(i + 1) : text;
    InsertLineBreaks(position, piece);
    if (i < 0)
        return true;
    text.truncate(i + 1);
    SplitWords(position, text, piece);
    return true;
}

QString MvText::GetText() const
{
    QString text;
    for (const MvTxtAtom& atom : Atoms)
        text += atom.IsLineBreak() ? QStringLiteral("\n") : atom.Text.value;
    return text;
}

// Measuring and layout

void MvText::ApplyFont(QPainter* painter, MvFontAttr* font)
{
    if (font)
        font->Apply(painter);
}

bool MvText::Measure(QPainter* painter, MvQtRapObjects* container, MvPageContext* context)
{
    // Sizes are taken once and kept until ResetPrintState clears the flag. A text without atoms
    // counts as measured, so it needs neither painter nor context.
    if (IsMeasured || Atoms.empty())
        return true;
    if (!painter || !context)
        return false;
    MvTextWidths* widths = container ? &container->TextWidths() : nullptr;
    // Printed once, a lone word placed from the left edge stands where it
    // stands whatever its width, and nothing reads its width after drawing:
    // drawing shapes it, measuring need not shape it as well. Its heights
    // are the font's, kept from the first text in that font.
    const bool widthUnused = widths && container->PrintsOnce() && GetType() == TypeCodeText
                             && Aligin.value == 0 && Atoms.size() == 1
                             && !Atoms.front().IsLineBreak();
    if (widthUnused) {
        MvTxtAtom& atom = Atoms.front();
        CurrentFont = atom.FontEntry ? atom.FontEntry : FirstFont(container);
        if (CurrentFont) {
            // When the heights are known the painter is not touched, so CurrentFont may name a
            // font the painter does not have. Draw applies the first font afresh before it draws.
            const MvTextWidths::Heights* heights =
                widths->SelectKnownHeights(CurrentFont->QtFont(), painter->device());
            if (!heights) {
                ApplyFont(painter, CurrentFont);
                heights = &widths->KeepHeights(painter->fontMetrics());
            }
            atom.Ascent = context->ToModelY(heights->ascent);
            atom.Descent = context->ToModelY(heights->descent);
            atom.Box.setCoords(0, 0, 0, context->ToModelY(heights->lineHeight));
            IsMeasured = true;
            return true;
        }
    }
    CurrentFont = FirstFont(container);
    ApplyFont(painter, CurrentFont);
    // Font metrics are a snapshot and do not follow later changes of the painter's font, so they
    // are taken again after each change below.
    QFontMetrics metrics = painter->fontMetrics();
    // Heights in model units, taken once per font.
    int ascent = 0;
    int descent = 0;
    int height = 0;
    auto takeFont = [&] {
        // The width store has to be told of the painter's new font before a width is asked of it,
        // so this must run after ApplyFont.
        if (widths)
            widths->Select(*painter);
        ascent = context->ToModelY(metrics.ascent());
        descent = context->ToModelY(metrics.descent());
        height = context->ToModelY(FontLineHeight(metrics));
    };
    takeFont();
    for (MvTxtAtom& atom : Atoms) {
        // An atom without an entry, or with the one in use, goes on with the font of the atom
        // before it.
        if (atom.FontEntry && atom.FontEntry != CurrentFont) {
            CurrentFont = atom.FontEntry;
            ApplyFont(painter, CurrentFont);
            metrics = painter->fontMetrics();
            takeFont();
        }
        atom.Ascent = ascent;
        atom.Descent = descent;
        if (atom.IsLineBreak()) {
            const int left = atom.Box.left();
            atom.Box.setCoords(left, 0, left, height);
        } else {
            const int width = widths ? widths->Width(metrics, atom.Text.value)
                                     : FontTextWidth(metrics, atom.Text.value);
            // Until the text is drawn on screen the box holds a size and no place: its corner is
            // at 0, 0.
            atom.Box.setCoords(0, 0, context->ToModelX(width), height);
        }
    }
    IsMeasured = true;
    return true;
}

// Composes one line from measured atoms. With a width of 100 and atoms of 60, 30 and 20, the line
// takes two (90) and next is the third, since 110 is too wide. A line break ends the line and adds
// its heights, but is not passed over: next is the break itself, and the caller must step beyond
// it. Starting at the end gives an empty line of no height.
MvTextLine MvText::FillLine(MvTxtAtomList::iterator start)
{
    MvTextLine line;
    line.next = Atoms.end();
    const int capacity = Pos.Width();
    auto include = [&line](const MvTxtAtom& atom) {
        line.descent = std::max(line.descent, atom.Descent);
        line.ascent = std::max(line.ascent, atom.Ascent);
        line.height = std::max(line.height, atom.BoxHeight());
    };
    for (auto it = start; it != Atoms.end(); ++it) {
        if (it->IsLineBreak()) {
            include(*it);
            line.next = it;
            return line;
        }
        const int w = it->Width();
        if (line.width + w > capacity) {
            line.wrapped = true;
            // The atom has to be taken although it is too wide; otherwise next would equal start
            // and the callers' loops would not advance.
            if (it == start) {
                // A word wider than the text stands alone on its line.
                line.width = w;
                include(*it);
                line.next = std::next(it);
            } else {
                line.next = it;
            }
            return line;
        }
        line.width += w;
        include(*it);
    }
    return line;
}

bool MvText::ComputeGrowth(QPainter* painter, MvQtRapObjects* container, MvPageContext* context,
                           int& growth)
{
    growth = 0;
    if (!Measure(painter, container, context))
        return false;
    if (Atoms.empty())
        return true;
    // The height of many lines may exceed an int, so the sum is 64 bits wide and the growth is
    // capped. Lines of 130 in a box of 100 give 30; lines of 80 give 0, as a text does not shrink.
    const long long total = LinesHeight();
    const int designed = Pos.Height();
    if (total > designed)
        growth = int(std::min<long long>(total - designed, INT32_MAX));
    return true;
}

long long MvText::LinesHeight()
{
    if (Atoms.empty())
        return 0;
    const int spacing = LineSpacing.value;
    long long sum = 0;
    // Starts as true so that a break at the very beginning adds no height, just as WalkLines
    // leaves it out of laidOut.
    bool previousHadText = true;
    int lastDescent = 0;
    for (auto it = Atoms.begin(); it != Atoms.end();) {
        const MvTextLine line = FillLine(it);
        // The break that ends a line of text adds nothing here. With no spacing, ascent 10 and
        // descent 3, "A\nB" gives 13 + 13 + 3 = 29, while "A\n\nB" has an empty line more and
        // gives 42.
        if (it->IsLineBreak() && line.next == it) {
            // Only a second line break in a row makes an empty line.
            if (!previousHadText)
                sum += spacing + line.ascent + line.descent;
            previousHadText = false;
            ++it;
        } else {
            sum += spacing + line.ascent + line.descent;
            previousHadText = true;
            it = line.next;
        }
        lastDescent = line.descent;
    }
    // Lines are drawn with the baseline at the foot of their height, so the descenders of the last
    // one need this extra room.
    return sum + lastDescent;
}

bool MvText::ApplyDataLayout(MvObject* container, MvObjectStream* stream, QPainter* painter)
{
    // Taken before any change, because the container is told below where the text stood before it
    // moved and grew.
    const QRect old = Pos.ToQRect();
    if (!PendingPos.IsZero())
        ChangeRectWithinRange(Pos, PendingPos.left, PendingPos.top, PendingPos.right,
                              PendingPos.bottom);
    // The fonts are the report's, also when the text is laid out inside a
    // repeating container, which then pushes its own members.
    MvQtRapObjects* fonts = stream ? ReadContainer(*stream) : nullptr;
    if (!fonts)
        fonts = dynamic_cast<MvQtRapObjects*>(container);
    int growth = 0;
    if (!ComputeGrowth(painter, fonts, stream ? stream->GetPageContext() : nullptr, growth))
        return false;
    // The growth is passed on only if the box really took it; otherwise neighbours would be pushed
    // away from a box that had not grown.
    if (CanResizeHeight.value && growth > 0 && ChangeRectWithinRange(Pos, 0, 0, 0, growth)) {
        PendingPos.top += growth;
        PendingPos.bottom += growth;
    }
    if (container) {
        const bool push = CanMoveMoveableObjects.value;
        const int move[2] = {push ? PendingPos.left : 0, push ? PendingPos.top : 0};
        const int grown[2] = {PendingPos.right, PendingPos.bottom};
        container->MoveMoveableObjects(stream, painter, move, grown, old, this);
    }
    // The pending change is used up here, or the next layout would apply it a second time.
    PendingPos = Pending();
    return true;
}

void MvText::ResetPrintState()
{
    // Unlike ResetDrawProgress alone, this also discards the measured sizes, so the next Measure
    // takes them again.
    ResetDrawProgress();
    IsMeasured = false;
}

void MvText::ResetDrawProgress()
{
    MvRapObject::ResetPrintState();
    // With the flag set the stored iterator is ignored, so it need not be moved.
    m_ResumeAtFirst = true;
    m_DrawnInFull = false;
}

void MvText::SetColor(const MvColor&) {}
void MvText::SetBgdColor(const MvColor& color) { BgdColor = color; }
void MvText::GetBgdColor(MvColor& color) const { color = BgdColor; }

// Drawing

void MvText::SetFramePen(QPainter* painter, MvPageContext* context)
{
    if (context->GetPrinting() == 1)
        painter->setPen(Qt::NoPen);
    else
        painter->setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
}

void MvText::SetBackgroundBrush(QPainter* painter)
{
    if (BgdColor.IsTransparent.value)
        painter->setBrush(Qt::NoBrush);
    else
        painter->setBrush(QBrush(BgdColor.Color.ToQColor(), Qt::SolidPattern));
}

// Draws the atoms from first up to end with the baseline at pen. The pen is moved by the alignment
// and stays moved; WalkLines uses it for the box of a line break and sets x back for each line. In
// a text 100 wide, a line of 60 leaves 40: centred it shifts by 20, to the right by 40, before
// conversion to device units.
void MvText::DrawLine(int lineWidth, QPainter* painter, QPoint& pen, MvPageContext* context,
                      MvTxtAtomList::iterator first, MvTxtAtomList::iterator end)
{
    // A line wider than the text starts at its left edge and runs over to
    // the right, as a left-aligned one does, never into the margin.
    const int room = std::max(0, Pos.Width() - lineWidth);
    int offset = 0;
    if (Aligin.value == 1)
        offset = context->ToDeviceX(int(room * 0.5));
    else if (Aligin.value == 2)
        offset = context->ToDeviceX(room);
    pen.rx() += offset;
    // This is the case behind a final line break: there is nothing to draw, but the pen has
    // already taken the aligned position.
    if (first == end)
        return;
    const bool onScreen = context->GetPrinting() != 1;
    int height = context->ToDeviceY(first->BoxHeight());
    int x = pen.x();
    for (auto it = first; it != end; ++it) {
        if (it->FontEntry && it->FontEntry != CurrentFont) {
            CurrentFont = it->FontEntry;
            ApplyFont(painter, CurrentFont);
            height = context->ToDeviceY(it->BoxHeight());
        }
        painter->drawText(x, pen.y(), it->Text.value);
        const int w = it->Width();
        QPoint model;
        int band = 0;
        // On screen each box is given the place where its atom was drawn, which FindAtomAt and the
        // line searches rely on. In print the boxes keep their measured sizes.
        if (onScreen && context->DevicePointToModel(QPoint(x, pen.y()), model, band)) {
            it->Box.setCoords(model.x(), model.y(), model.x() + w,
                              model.y() + context->ToModelY(height));
        }
        x += context->ToDeviceX(w);
    }
}

// Lays out lines from the given atom until the text ends or, if mayStop, the page is full. Draw
// uses it both as a trial, with draw off, and for real, so both break pages at the same place. On
// a stop, at is the first atom not laid out. atPageTop exempts the first line from the test for
// room.
MvText::LineWalk MvText::WalkLines(QPainter* painter, MvPageContext* context, const QRect& r,
                                   MvTxtAtomList::iterator it, bool mayStop, bool atPageTop,
                                   bool draw)
{
    LineWalk walk;
    // Continues the count of earlier pages; on a stop Draw stores the result in CurHeight for the
    // next one.
    walk.consumed = CurHeight.value;
    QPoint pen(r.left(), r.top());
    const int spacing = LineSpacing.value;
    auto stop = [&](MvTxtAtomList::iterator at) {
        walk.at = at;
        walk.stopped = true;
        return walk;
    };

    while (it != Atoms.end()) {
        pen.setX(r.left());
        bool afterBreak = false;
        int advance = 0;
        int advanceDevice = 0;
        MvTxtAtomList::iterator lineBreak;
        if (it->IsLineBreak()) {
            // The break moves the pen by its own height at once, and the line behind it adds only
            // what it needs beyond that.
            advance = it->BoxHeight() + spacing;
            advanceDevice = context->ToDeviceY(advance);
            if (mayStop && !atPageTop && !FitsOnPage(pen.y() + advanceDevice, *context))
                return stop(it);
            atPageTop = false;
            pen.ry() += advanceDevice;
            walk.consumed += advance;
            // Only a line break right after another makes a line of its own.
            if (it != Atoms.begin() && std::prev(it)->IsLineBreak())
                walk.laidOut += spacing + it->Ascent + it->Descent;
            lineBreak = it;
            ++it;
            afterBreak = true;
        }
        const MvTextLine line = FillLine(it);
        const bool emptyLine = it != Atoms.end() && it->IsLineBreak();
        if (!emptyLine) {
            const int lineHeight = spacing + line.descent + line.ascent;
            const int lineDevice = context->ToDeviceY(lineHeight);
            int baseline = pen.y() + lineDevice;
            // If the break moved the pen by 12 and the line is 20 high, the baseline goes down by
            // the missing 8, so both together take 20. If the line is only 10 high, it stays where
            // the break put it.
            if (afterBreak)
                baseline = advanceDevice < lineDevice ? pen.y() + lineDevice - advanceDevice : pen.y();
            // The whole line, descenders included, must lie above the footer.
            const int lineBottom = baseline + context->ToDeviceY(line.descent);
            // After a break the iterator has already passed it, so the next page starts with the
            // words and not with an empty line.
            if (mayStop && !atPageTop && !FitsOnPage(lineBottom, *context))
                return stop(it);
            atPageTop = false;
            if (!afterBreak)
                walk.consumed += lineHeight;
            else if (advanceDevice < lineDevice)
                walk.consumed += lineHeight - advance;
            // Behind a break that ends the text there is no line, and LinesHeight counts none
            // there either.
            if (it != Atoms.end())
                walk.laidOut += lineHeight;
            pen.setY(baseline);
            if (draw)
                DrawLine(line.width, painter, pen, context, it, line.next);
        }
        if (afterBreak && draw) {
            QPoint model;
            int band = 0;
            if (context->DevicePointToModel(pen, model, band)) {
                const int width = lineBreak->Width();
                lineBreak->Box.setCoords(model.x(), model.y(), model.x() + width,
                                         model.y() + lineBreak->Ascent + lineBreak->Descent);
            }
        }
        it = line.next;
    }
    walk.at = Atoms.end();
    return walk;
}

// Makes up for room lost at the end of a page, so that the remaining lines still fit in the box.
// Suppose a box of 500 holds lines of 480, which leaves 20 spare. If 35 of the page stay unused,
// the spare height falls to -15; the box grows by 15 and the spare height is 0 again.
void MvText::GrowAtPageEnd(MvQtRapObjects* container, MvPageContext* context, int laidOut,
                           bool firstStop)
{
    // Only the print pass lays pages out; a replay of its pages moves nothing.
    if (!container || !container->InPrintPass())
        return;
    const QRect& window = context->GetBodyWindow();
    const long long pageStart = std::max(Pos.t.value, window.top());
    // A QRect's bottom is its last row, hence the 1. The text starts on this page at its own top
    // or, if it began earlier, at the top of the window.
    const long long unused = (long long)window.bottom() + 1 - (pageStart + laidOut);
    // The lines are added up at the first stop only; later stops go on from the balance kept in
    // the member.
    if (firstStop)
        m_SpareHeight = Pos.Height() - LinesHeight();
    m_SpareHeight -= unused;
    if (m_SpareHeight >= 0 || !CanResizeHeight.value)
        return;
    const long long growth = std::min<long long>(-m_SpareHeight, INT32_MAX);
    if (ChangeRectWithinRange(Pos, 0, 0, 0, int(growth)))
        m_SpareHeight += growth;
}

void MvText::Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context)
{
    if (!painter || !context)
        return;
    const bool paginating = context->GetPrinting() == 1;
    // Clipping to the body, going on at a stored atom and noting where the words ended apply only
    // to body texts in print. Elsewhere drawing starts at the first atom.
    const bool pageCut = paginating && Localization.value == BandBody;

    QRect r;
    context->ModelRectToDevice(Pos.ToQRect(), r, Localization.value);
    const int designedTop = r.top();
    int bandTop = 0;
    if (pageCut) {
        const int offsetY = context->GetPageOffset().y();
        bandTop = context->GetBodyRect().top() + offsetY;
        const int bandBottom = context->GetBodyRect().bottom() + offsetY;
        // The part on a later page begins at the top of the body, wherever the box was designed to
        // be.
        if (PrintState == PrintStateSplit || r.top() < bandTop)
            r.setTop(bandTop);
        if (r.bottom() > bandBottom)
            r.setBottom(bandBottom);
    }
    // Its words ended on an earlier page; its box may still reach this one.
    const bool wordsDone =
        pageCut && m_DrawnInFull && context->GetBodyWindow().top() > m_FinishedWindowTop;
    const bool hasFonts = container && !container->Fonts().empty();
    const bool continuing = pageCut && PrintState == PrintStateSplit;
    auto start = continuing ? ResumeAtom() : Atoms.begin();

    bool mayStop = CanSplitPrint.value;
    if (pageCut && !mayStop && !wordsDone && hasFonts) {
        // A text that may not split and does not fit on the rest of the page
        // goes whole to the next one, where it starts at the body's top.
        const int state = PrintState;
        const bool fits = !WalkLines(painter, context, r, start, true, continuing, false).stopped;
        // The trial makes the same FitsOnPage calls as the real walk, so the state is put back
        // before anything is decided.
        PrintState = state;
        // Moving to the next page helps only if the text starts below the top of the body; from
        // the top it would find no more room there.
        if (!fits && !continuing && designedTop > bandTop) {
            PrintState = PrintStateSplit;
            SetResumeAtom(Atoms.begin());
            // Nothing was laid out, so the whole rest of the page from the text's top counts as
            // unused.
            GrowAtPageEnd(container, context, 0, true);
            return;
        }
        // Taller than a whole body: rather than lose lines under the footer
        // it splits, as a last resort.
        mayStop = !fits;
    }

    // Printed without a background, the box shows nothing; leaving the pen
    // alone keeps the printer from writing its state out twice per text.
    const bool showsBox = !paginating || !BgdColor.IsTransparent.value;
    if (showsBox) {
        SetFramePen(painter, context);
        SetBackgroundBrush(painter);
    }
    const int w = r.right() - r.left();
    const int h = r.bottom() - r.top();
    if (showsBox && w > 0 && h > 0) {
        // Qt 6 outlines one pixel beyond the rectangle that it fills.
        const QRect box(r.left(), r.top(), w, h);
        painter->drawRect(paginating ? box : box.adjusted(0, 0, -1, -1));
    }
    if (wordsDone) {
        PrintState = PrintStateFinished;
        return;
    }

    if (!hasFonts)
        return;
    CurrentFont = FirstFont(container);
    ApplyFont(painter, CurrentFont);

    // At the top of a fresh page a line that does not fit never will: it is
    // drawn anyway, so that every page takes the text further.
    const LineWalk walk = WalkLines(painter, context, r, start, mayStop, continuing, true);
    // The resume atom and the consumed height are what the next page needs to continue. The spare
    // height is worked out anew only if the text was not already continuing from an earlier page.
    if (walk.stopped) {
        SetResumeAtom(walk.at);
        CurHeight.value = walk.consumed;
        GrowAtPageEnd(container, context, walk.laidOut, !continuing);
        return;
    }
    PrintState = PrintStateFinished;
    if (pageCut) {
        m_DrawnInFull = true;
        m_FinishedWindowTop = context->GetBodyWindow().top();
    }
}

// Queries of in-place editing

bool MvText::FindAtomAt(const QPoint& point, MvTxtAtomList::iterator& atom, bool& nearest)
{
    // Relies on the boxes set by drawing on screen. Edges count as inside and the first match in
    // list order wins. If no box holds the point, the atom with the smallest side-midpoint
    // distance is given and nearest is true; on a tie the earlier atom stays. False is returned
    // only for a text without atoms.
    if (Atoms.empty())
        return false;
    auto contains = [&point](const QRect& box) {
        return point.x() >= box.left() && point.x() <= box.right() && point.y() >= box.top()
               && point.y() <= box.bottom();
    };
    for (auto it = Atoms.begin(); it != Atoms.end(); ++it) {
        if (contains(it->Box)) {
            atom = it;
            nearest = false;
            return true;
        }
    }
    auto best = Atoms.begin();
    long long bestDistance = DistanceToSideMidpoints(best->Box, point);
    for (auto it = std::next(Atoms.begin()); it != Atoms.end(); ++it) {
        const long long d = DistanceToSideMidpoints(it->Box, point);
        if (d < bestDistance) {
            bestDistance = d;
            best = it;
        }
    }
    atom = best;
    nearest = true;
    return true;
}

namespace {
// Both edges are excluded here, unlike in FindAtomAt, so a height on the border of two lines
// belongs to neither.
bool HoldsY(const QRect& box, int y) { return box.top() < y && y < box.bottom(); }
}  // namespace

MvTxtAtomList::iterator MvText::FindLineStart(int y, MvTxtAtomList::iterator atom)
{
    if (Atoms.empty())
        return atom;
    MvTxtAtomList::iterator result = atom;
    // Goes back from atom while the boxes hold y. If the box of atom itself does not, atom is
    // returned, unless the first atom's box holds y.
    for (auto it = atom; it != Atoms.begin() && it != Atoms.end() && HoldsY(it->Box, y); --it)
        result = it;
    // The loop stops on reaching the first atom without looking at its box, so that one is tested
    // here.
    if (HoldsY(Atoms.begin()->Box, y))
        result = Atoms.begin();
    return result;
}

MvTxtAtomList::iterator MvText::FindLineEnd(int y, MvTxtAtomList::iterator atom)
{
    // Gives the last atom on the line, not the one behind it, and atom itself if its box does not
    // hold y.
    MvTxtAtomList::iterator result = atom;
    for (auto it = atom; it != Atoms.end() && HoldsY(it->Box, y); ++it)
        result = it;
    return result;
}
