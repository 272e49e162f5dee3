#pragma once

#include "MvObject.h"
#include "MvTextAtoms.h"

#include <QString>

class MvCaret;
class MvPageContext;
class MvPaginorView;

// The cursor of in-place text editing: a character position inside one atom
// of a text or page number. Index 0 of an atom and the end of the atom before
// it are different positions.
class MvTextCursor
{
public:
    void Init(MvPaginorView* view, MvCaret* caret, MvPageContext* geometry);
    void Reset();

    // Editing a text that has atoms.
    bool IsActive() const;
    bool IsTextEmpty() const;
    // The edited object; the container's end when none.
    MvRapObjectList::iterator Object() const { return m_itObject; }
    MvTxtAtomList::iterator Atom() const { return m_itAtom; }
    int Index() const { return m_iIndex; }
    int Band() const { return m_iBand; }
    // Starts on an object: no atom yet, index 0.
    void Start(MvRapObjectList::iterator object, int band);
    void SetAtom(MvTxtAtomList::iterator atom, int index);

    bool PlaceCaret();
    void SyncToolbar();
    void Relayout();
    bool InsertAtomAfter(const MvTxtAtom& atom);
    bool InsertAtomBefore(const MvTxtAtom& atom);
    bool SplitAtom(const MvTxtAtom& atom);
    void InsertLineBreak();
    void InsertText(const QString& text);
    void Backspace();
    void DeleteChar();
    void Left();
    void Right();
    void Home();
    void End();
    void Up();
    void Down();
    void PasteClipboardText();

private:
    MvRapObjectList::iterator m_itObject;
    MvTxtAtomList::iterator m_itAtom;
    int m_iIndex = 0;
    int m_iBand = 0;
    MvPaginorView* m_pView = nullptr;
    MvCaret* m_pCaret = nullptr;
    MvPageContext* m_pGeometry = nullptr;
    bool m_bHasObject = false;
};
