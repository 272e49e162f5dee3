#include "MvTextCursor.h"

#include "MvCaret.h"
#include "MvPaginorView.h"
#include "MvText.h"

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

bool MvTextCursor::IsActive() const
{
    if (!m_bHasObject)
        return false;
    const auto* text = dynamic_cast<const MvText*>(m_itObject->get());
    return text && !text->Atoms.empty();
}

bool MvTextCursor::IsTextEmpty() const { return !IsActive(); }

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

// Not built yet: typing and moving the cursor come with in-place editing.
bool MvTextCursor::PlaceCaret() { return false; }
void MvTextCursor::SyncToolbar() {}
void MvTextCursor::Relayout() {}
bool MvTextCursor::InsertAtomAfter(const MvTxtAtom&) { return false; }
bool MvTextCursor::InsertAtomBefore(const MvTxtAtom&) { return false; }
bool MvTextCursor::SplitAtom(const MvTxtAtom&) { return false; }
void MvTextCursor::InsertLineBreak() {}
void MvTextCursor::InsertText(const QString&) {}
void MvTextCursor::Backspace() {}
void MvTextCursor::DeleteChar() {}
void MvTextCursor::Left() {}
void MvTextCursor::Right() {}
void MvTextCursor::Home() {}
void MvTextCursor::End() {}
void MvTextCursor::Up() {}
void MvTextCursor::Down() {}
void MvTextCursor::PasteClipboardText() {}

bool MvPaginorView::StartTextEdit(const QPoint&, MvRapObjectList::iterator object, int band)
{
    m_oSelection.TextCursor().Start(object, band);
    return false;
}
