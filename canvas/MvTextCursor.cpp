// In-place text editing: the text cursor, the start of editing from a press
// and the system clipboard while a text is edited.

#include "MvTextCursor.h"

#include "MvCaret.h"
#include "MvFontAttr.h"
#include "MvFontMetrics.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"
#include "MvPageContext.h"
#include "MvPageNumber.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvText.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

int Trunc(double v) { return int(std::trunc(v)); }

int Length(const MvTxtAtom& atom) { return int(atom.Text.value.size()); }

bool HoldsNonBlank(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != u' '; });
}

int FirstNonBlank(const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) != u' ')
            return i;
    return -1;
}

// A height at which every atom of the atom's line lies: boxes drawn on one
// line share their top (the baseline) but reach down by their own font's
// height, so a point near the bottom of a large font misses the small ones.
int LineY(const MvTxtAtom& atom) { return atom.Box.top() + 5; }

// Shortens the caret at its top by half a millimetre (model units).
constexpr int kCaretInset = 50;

}  // namespace

MvFontAttr ToolbarFontAttr()
{
    MvFontAttr font;
    font.FontName.value = g_FontName;
    font.FontStyle.value = g_FontStyle;
    font.FontSize.value = g_FontSize;
    font.Color = MvQColor(g_FontColor);
    font.BgColor = g_FontBgdColor.Color;
    return font;
}

bool IsEditableText(const MvRapObject* object)
{
    return ExactCast<MvText>(object) || ExactCast<MvPageNumber>(object);
}

// State

void MvTextCursor::Init(MvPaginorView* view, MvCaret* caret, MvPageContext* geometry)
{
    m_pView = view;
    m_pCaret = caret;
    m_pGeometry = geometry;
    m_bHasObject = false;
    m_iIndex = 0;
}

void MvTextCursor::Reset()
{
    m_bHasObject = false;
    m_iIndex = 0;
    if (m_pCaret)
        m_pCaret->SetVisible(false);
}

MvText* MvTextCursor::Text() const
{
    if (!m_bHasObject)
        return nullptr;
    MvRapObject* object = m_itObject->get();
    return IsEditableText(object) ? static_cast<MvText*>(object) : nullptr;
}

bool MvTextCursor::IsActive() const
{
    const MvText* text = Text();
    return text && !text->Atoms.empty();
}

bool MvTextCursor::IsTextEmpty() const { return !IsActive(); }

MvText* MvTextCursor::TextAtAtom() const
{
    MvText* text = Text();
    return text && !text->Atoms.empty() && m_itAtom != text->Atoms.end() ? text : nullptr;
}

void MvTextCursor::Start(MvRapObjectList::iterator object, int band)
{
    m_itObject = object;
    m_bHasObject = true;
    m_iBand = band;
    m_iIndex = 0;
    if (auto* text = dynamic_cast<MvText*>(object->get()))
        m_itAtom = text->Atoms.end();
}

void MvTextCursor::SetAtom(MvTxtAtomList::iterator atom, int index)
{
    m_itAtom = atom;
    m_iIndex = index;
}

MvFontAttr* MvTextCursor::ToolbarFont() const
{
    MvQtRapObjects* objects = m_pView ? m_pView->Objects() : nullptr;
    return objects ? &*objects->FindOrAddFont(ToolbarFontAttr(), nullptr) : nullptr;
}

// The caret and the toolbar

bool MvTextCursor::PlaceCaret()
{
    MvText* text = Text();
    if (!IsActive() || !m_pView || !m_pCaret || !m_pGeometry)
        return false;
    if (m_itAtom == text->Atoms.end())
        return true;
    const MvTxtAtom& atom = *m_itAtom;
    const QRect& box = atom.Box;
    const int h = box.bottom() - box.top() + 1;
    QPoint point;
    if (!m_pGeometry->ModelPointToDevice(QPoint(box.left(), box.top() + kCaretInset - h), point,
                                         m_iBand))
        return false;
    // The prefix measured in the font at the zoom, as the screen shows it.
    const float z = g_Zoom;
    MvFontAttr zoomed = atom.FontEntry ? *atom.FontEntry : MvFontAttr();
    zoomed.FontSize.value = int(float(zoomed.FontSize.value) * z);
    const QFontMetrics metrics = FontMetricsOn(zoomed, m_pView->viewport());
    const int w = FontTextWidth(metrics, atom.Text.value.left(m_iIndex));
    const int x = point.x() + Trunc(w / z + 0.5);
    m_pCaret->SetMapper(CaretToViewport);
    // Only a text edited in the text tool shows its caret; in the selection
    // tool the cursor is placed for later but the keys do not edit.
    if (m_pView->Selection().IsEditingText())
        m_pCaret->Place(Trunc(m_pGeometry->ToDeviceY(h - kCaretInset) * z), x, point.y());
    return true;
}

void MvTextCursor::SyncToolbar()
{
    MvText* text = Text();
    if (!text || m_itAtom == text->Atoms.end() || !m_itAtom->FontEntry)
        return;
    const MvFontAttr& font = *m_itAtom->FontEntry;
    bool changed = false;
    auto take = [&changed](auto& global, const auto& value) {
        if (global != value) {
            global = value;
            changed = true;
        }
    };
    take(g_FontName, font.FontName.value);
    take(g_FontStyle, font.FontStyle.value);
    take(g_FontSize, font.FontSize.value);
    take(g_FontColor, font.Color.ToQColor());
    if (g_FontBgdColor.Color.ToQColor() != font.BgColor.ToQColor()) {
        g_FontBgdColor.Color = font.BgColor;
        changed = true;
    }
    if (changed && m_pView && m_pView->Host())
        m_pView->Host()->SyncFontCombos();
}

QRect MvTextCursor::ViewportArea() const
{
    const MvText* text = Text();
    if (!text || !m_pGeometry || !m_pView)
        return QRect();
    // Lines that outgrow the rectangle are drawn below it; an atom's box has
    // its top at the baseline, so its glyphs reach one box height above it.
    QRect area = NormalizeRect(text->Pos.ToQRect());
    for (const MvTxtAtom& atom : text->Atoms)
        area = area.united(NormalizeRect(atom.Box).adjusted(0, -atom.BoxHeight(), 0, 0));
    QRect device;
    if (!m_pGeometry->ModelRectToDevice(area, device, text->Localization.value))
        return QRect();
    QRect mapped;
    m_pView->CanvasRectToViewport(NormalizeRect(device), mapped);
    return NormalizeAndGrowRect(mapped);
}

void MvTextCursor::Relayout()
{
    MvText* text = Text();
    if (!text || !m_pView)
        return;
    text->IsMeasured = false;
    if (m_pCaret)
        m_pCaret->SetVisible(false);
    // At once: the paint measures and draws the text again, and the caret
    // is placed on the boxes it leaves.
    const QRect before = ViewportArea();
    m_pView->viewport()->repaint(before);
    const QRect after = ViewportArea();
    if (!before.contains(after))
        m_pView->viewport()->repaint(after);
    PlaceCaret();
}

void MvTextCursor::Changed()
{
    g_Modified = true;
    Relayout();
}

// Atoms

bool MvTextCursor::InsertAtomAfter(const MvTxtAtom& atom)
{
    if (!IsActive())
        return false;
    MvTxtAtomList& atoms = Text()->Atoms;
    const auto place = m_itAtom == atoms.end() ? atoms.end() : std::next(m_itAtom);
    m_itAtom = atoms.insert(place, atom);
    m_iIndex = Length(*m_itAtom);
    return true;
}

bool MvTextCursor::InsertAtomBefore(const MvTxtAtom& atom)
{
    if (!IsActive())
        return false;
    Text()->Atoms.insert(m_itAtom, atom);
    return true;
}

bool MvTextCursor::SplitAtom(const MvTxtAtom& atom)
{
    if (!TextAtAtom() || m_itAtom->IsLineBreak())
        return false;
    MvTxtAtomList& atoms = Text()->Atoms;
    QString& rest = m_itAtom->Text.value;
    atoms.insert(m_itAtom, MvTxtAtom(m_itAtom->AtomKind.value, m_itAtom->FontEntry,
                                     rest.left(m_iIndex)));
    atoms.insert(m_itAtom, atom);
    rest.remove(0, m_iIndex);
    m_iIndex = 0;
    return true;
}

MvTxtAtomList::iterator MvTextCursor::RemoveAtom(MvTxtAtomList::iterator atom)
{
    MvText* text = Text();
    if (auto* number = ExactCast<MvPageNumber>(text))
        number->ForgetAtom(atom);
    const auto next = text->Atoms.erase(atom);
    // Nothing may go on from an atom that is gone.
    text->ResetPrintState();
    text->SetResumeAtom(text->Atoms.begin());
    return next;
}

void MvTextCursor::InsertLineBreak()
{
    // Return in a text without atoms changes nothing.
    MvText* text = TextAtAtom();
    if (!text)
        return;
    const MvTxtAtom lineBreak(AtomKindLineBreak, ToolbarFont(), QStringLiteral(""));
    if (m_iIndex == Length(*m_itAtom))
        InsertAtomAfter(lineBreak);
    else if (m_iIndex > 0)
        SplitAtom(lineBreak);
    else
        InsertAtomBefore(lineBreak);
    Changed();
}

void MvTextCursor::InsertText(const QString& typed)
{
    MvText* text = Text();
    if (!text || typed.isEmpty())
        return;
    MvFontAttr* font = ToolbarFont();
    // A text of several characters (composed input) goes in as if typed one
    // character after the other, blanks included.
    for (const QChar c : typed)
        InsertChar(c, font);
    Changed();
}

void MvTextCursor::InsertChar(QChar c, MvFontAttr* font)
{
    MvText* text = Text();
    if (text->Atoms.empty()) {
        auto position = text->Atoms.end();
        text->SplitIntoAtoms(position, MvTxtAtom(AtomKindText, font, QString(c)));
        m_itAtom = position;
        m_iIndex = m_itAtom == text->Atoms.end() ? 0 : Length(*m_itAtom);
        return;
    }
    if (m_itAtom == text->Atoms.end())
        return;
    if (m_itAtom->IsLineBreak())
        InsertAtomAfter(MvTxtAtom(AtomKindText, font, QString(c)));
    else if (c == u' ')
        InsertBlank(font);
    else
        InsertNonBlank(c, font);
}

void MvTextCursor::InsertNonBlank(QChar c, MvFontAttr* font)
{
    MvTxtAtom& atom = *m_itAtom;
    QString& s = atom.Text.value;
    const bool sameFont = atom.FontEntry == font;
    const MvTxtAtom typed(AtomKindText, font, QString(c));
    if (m_iIndex == 0) {
        if (sameFont && !s.startsWith(u' ')) {
            s.insert(0, c);
            m_iIndex = 1;
        } else {
            InsertAtomBefore(typed);
        }
    } else if (m_iIndex < s.size()) {
        if (!sameFont) {
            SplitAtom(typed);
        } else if (s.at(m_iIndex) != u' ') {
            s.insert(m_iIndex, c);
            ++m_iIndex;
        } else {
            // In a run of blanks: the blanks before the index and the
            // character become atoms of their own in front of the rest.
            const MvTxtAtom piece(AtomKindText, atom.FontEntry, s.left(m_iIndex) + c);
            s.remove(0, m_iIndex);
            auto position = m_itAtom;
            Text()->SplitIntoAtoms(position, piece);
            // The character ends the last atom inserted, just before the rest.
            m_itAtom = std::prev(m_itAtom);
            m_iIndex = Length(*m_itAtom);
        }
    } else if (sameFont) {
        s.append(c);
        m_iIndex = int(s.size());
    } else {
        InsertAtomAfter(typed);
    }
}

void MvTextCursor::InsertBlank(MvFontAttr* font)
{
    MvTxtAtom& atom = *m_itAtom;
    QString& s = atom.Text.value;
    const bool sameFont = atom.FontEntry == font;
    const MvTxtAtom blank(AtomKindText, font, QStringLiteral(" "));
    if (m_iIndex > 0 && m_iIndex < s.size()) {
        if (!sameFont) {
            SplitAtom(blank);
        } else if (s.at(m_iIndex) != u' ') {
            // The word splits; the part after the index takes the blank in front.
            const QString rest = s.mid(m_iIndex);
            s.truncate(m_iIndex);
            InsertAtomAfter(MvTxtAtom(AtomKindText, font, QStringLiteral(" ") + rest));
            m_iIndex = 1;
        } else {
            InsertBlankSameFont(font);
        }
    } else if (m_iIndex == 0) {
        if (sameFont)
            InsertBlankSameFont(font);
        else
            InsertAtomBefore(blank);
    } else if (HoldsNonBlank(s)) {
        InsertAtomAfter(blank);
    } else {
        s.append(u' ');
        m_iIndex = int(s.size());
    }
}

void MvTextCursor::InsertBlankSameFont(MvFontAttr* font)
{
    MvTxtAtomList& atoms = Text()->Atoms;
    QString& s = m_itAtom->Text.value;
    if (FirstNonBlank(s) <= 0) {
        // A word without its blank, or blanks only.
        s.insert(m_iIndex, u' ');
        ++m_iIndex;
        return;
    }
    // A word with its leading blank: the new blank goes in front of it, into
    // a run of blanks there when there is one.
    if (m_itAtom != atoms.begin()) {
        QString& previous = std::prev(m_itAtom)->Text.value;
        if (previous.lastIndexOf(u' ') > 0 || previous == QLatin1String(" ")) {
            previous.append(u' ');
            return;
        }
    }
    InsertAtomBefore(MvTxtAtom(AtomKindText, font, QStringLiteral(" ")));
}

// Deleting

void MvTextCursor::Backspace()
{
    MvText* text = TextAtAtom();
    if (!text)
        return;
    if (m_iIndex > 0) {
        --m_iIndex;
        DeleteChar();
        return;
    }
    if (m_itAtom == text->Atoms.begin())
        return;
    const auto previous = std::prev(m_itAtom);
    if (m_itAtom->IsLineBreak()) {
        // The cursor stands after its line break: that is what goes, and the
        // cursor stays where it was, at the end of the line before.
        RemoveAtom(m_itAtom);
        m_itAtom = previous;
        m_iIndex = Length(*previous);
        Changed();
        return;
    }
    // The character before the cursor is the last one of the atom before.
    m_itAtom = previous;
    m_iIndex = std::max(0, Length(*previous) - 1);
    DeleteChar();
}

void MvTextCursor::DeleteChar()
{
    for (;;) {
        MvText* text = TextAtAtom();
        if (!text)
            return;
        MvTxtAtomList& atoms = text->Atoms;
        QString& s = m_itAtom->Text.value;
        if (m_itAtom->IsLineBreak() || (s.size() == 1 && m_iIndex == 0)) {
            const auto next = RemoveAtom(m_itAtom);
            if (next == atoms.end() && !atoms.empty()) {
                m_itAtom = std::prev(atoms.end());
                m_iIndex = Length(*m_itAtom);
            } else {
                m_itAtom = next;
                m_iIndex = 0;
            }
            Changed();
            return;
        }
        if (m_iIndex >= s.size()) {
            const auto next = std::next(m_itAtom);
            if (next == atoms.end())
                return;
            m_itAtom = next;
            m_iIndex = 0;
            continue;
        }
        if (s.at(m_iIndex) != u' ' || m_iIndex > 0) {
            s.remove(m_iIndex, 1);
            Changed();
            return;
        }
        // The leading blank of an atom.
        const int otherBlank = s.indexOf(u' ', 1);
        const bool first = m_itAtom == atoms.begin();
        if (otherBlank > 0) {
            s.remove(otherBlank, 1);
        } else if (first || std::prev(m_itAtom)->IsLineBreak()) {
            s.remove(0, 1);
        } else if (const auto previous = std::prev(m_itAtom);
                   previous->Text.value.lastIndexOf(u' ') > 0) {
            previous->Text.value.chop(1);
            m_iIndex = 1;
        } else {
            // The word joins the one before it.
            const int join = Length(*previous);
            previous->Text.value += s.mid(1);
            RemoveAtom(m_itAtom);
            m_itAtom = previous;
            m_iIndex = join;
        }
        Changed();
        return;
    }
}

// Moving

void MvTextCursor::Left()
{
    MvText* text = TextAtAtom();
    if (!text)
        return;
    MvTxtAtomList& atoms = text->Atoms;
    if (m_iIndex > 0) {
        --m_iIndex;
    } else {
        if (m_itAtom == atoms.begin())
            return;
        const auto old = m_itAtom;
        --m_itAtom;
        if (m_itAtom->IsLineBreak() && m_itAtom != atoms.begin()) {
            --m_itAtom;
            m_iIndex = Length(*m_itAtom);
        } else if (m_itAtom->Box.bottom() < old->Box.top() + 3) {
            // It ends an earlier line.
            m_iIndex = Length(*m_itAtom);
        } else {
            m_iIndex = std::max(0, Length(*m_itAtom) - 1);
        }
    }
    SyncToolbar();
    PlaceCaret();
}

void MvTextCursor::Right()
{
    MvText* text = TextAtAtom();
    if (!text)
        return;
    MvTxtAtomList& atoms = text->Atoms;
    if (m_iIndex < Length(*m_itAtom)) {
        ++m_iIndex;
    } else {
        const auto next = std::next(m_itAtom);
        if (next == atoms.end())
            return;
        m_itAtom = next;
        if (next->IsLineBreak() && std::next(next) != atoms.end()) {
            ++m_itAtom;
            m_iIndex = 0;
        } else {
            m_iIndex = next->Text.value.isEmpty() ? 0 : 1;
        }
    }
    PlaceCaret();
    SyncToolbar();
}

void MvTextCursor::Home()
{
    MvText* text = TextAtAtom();
    if (!text)
        return;
    auto start = text->FindLineStart(LineY(*m_itAtom), m_itAtom);
    if (start->IsLineBreak() && std::next(start) != text->Atoms.end())
        ++start;
    m_itAtom = start;
    m_iIndex = 0;
    PlaceCaret();
    SyncToolbar();
}

void MvTextCursor::End()
{
    MvText* text = TextAtAtom();
    if (!text)
        return;
    m_itAtom = text->FindLineEnd(LineY(*m_itAtom), m_itAtom);
    m_iIndex = Length(*m_itAtom);
    PlaceCaret();
    // The toolbar follows the cursor here too: the line may end in another font.
    SyncToolbar();
}

void MvTextCursor::MoveToLine(bool down)
{
    MvText* text = TextAtAtom();
    if (!text || !m_pView)
        return;
    const MvTxtAtom& atom = *m_itAtom;
    int w = 0;
    atom.PrefixWidth(m_pView->viewport(), m_pGeometry, m_iIndex, w);
    const int y = down ? atom.Box.bottom() + atom.Descent : atom.Box.top() - atom.Ascent;
    m_pView->StartTextEdit(QPoint(atom.Box.left() + w, y), m_itObject, m_iBand);
    SyncToolbar();
}

void MvTextCursor::Up() { MoveToLine(false); }
void MvTextCursor::Down() { MoveToLine(true); }

// The system clipboard

void MvTextCursor::PasteClipboardText()
{
    MvText* text = TextAtAtom();
    if (!text || !m_pView)
        return;
    const QString pasted = QGuiApplication::clipboard()->text();
    if (pasted.isEmpty())
        return;
    MvTxtAtomList& atoms = text->Atoms;
    const int length = Length(*m_itAtom);
    if (!m_itAtom->IsLineBreak() && m_iIndex > 0 && m_iIndex < length) {
        // The atom splits at the index; the part after it keeps its own font.
        QString& s = m_itAtom->Text.value;
        const MvTxtAtom rest(AtomKindText, m_itAtom->FontEntry, s.mid(m_iIndex));
        s.truncate(m_iIndex);
        InsertAtomAfter(rest);
    } else if (m_itAtom->IsLineBreak() || (m_iIndex > 0 && m_iIndex == length)) {
        // After a line break, as typing goes, or at the end of a word.
        ++m_itAtom;
    }
    auto position = m_itAtom;
    text->InsertText(position, pasted, ToolbarFontAttr(), m_pView->Objects());
    m_iIndex = 0;
    if (m_itAtom == atoms.end()) {
        // Pasted at the end of the text: the cursor stays behind the paste.
        m_itAtom = std::prev(atoms.end());
        m_iIndex = Length(*m_itAtom);
    }
    Changed();
}

bool MvSelectionManager::CopyText()
{
    if (!IsEditingText())
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(static_cast<const MvText*>(m_itCurrent->get())->GetText());
    return true;
}

// Starting to edit

bool MvPaginorView::StartTextEdit(const QPoint& modelPoint, MvRapObjectList::iterator object,
                                  int band)
{
    if (!IsEditableText(object->get()))
        return false;
    MvTextCursor& cursor = m_oSelection.TextCursor();
    cursor.Start(object, band);
    m_oCaret.SetMapper(CaretToViewport);
    MvText* text = cursor.Text();
    if (text->Atoms.empty())
        return false;
    // Boxes have their tops at the baseline: a point on the glyphs lies above them.
    QPoint p = modelPoint;
    p.ry() += m_oPageGeometry.ToModelY(10);
    MvTxtAtomList::iterator atom;
    bool nearest = false;
    if (!text->FindAtomAt(p, atom, nearest))
        return false;
    int index = 0;
    if (nearest)
        index = int(atom->Text.value.size());
    else if (!atom->FindCharIndex(viewport(), p.x(), &m_oPageGeometry, index))
        index = 0;
    cursor.SetAtom(atom, index);
    m_oCaret.SetWidget(viewport());
    viewport()->setFocus();
    cursor.PlaceCaret();
    if (cursor.IsActive())
        cursor.SyncToolbar();
    return true;
}
