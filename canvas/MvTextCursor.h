#pragma once

#include "MvObject.h"
#include "MvTextAtoms.h"

#include <QRect>
#include <QString>

class MvCaret;
class MvFontAttr;
class MvPageContext;
class MvPaginorView;
class MvRapObject;
class MvText;

// The font of the toolbar (the current font globals): what typing inserts.
MvFontAttr ToolbarFontAttr();

// Whether an object is edited in place: exactly a text or a page number.
bool IsEditableText(const MvRapObject* object);

// The cursor of in-place text editing: a character position inside one atom
// of a text or page number. Index 0 of an atom and the end of the atom before
// it are different positions. A cursor on a line break stands after it, at
// the start of the next line, where its caret shows and typing goes.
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
    // The text or page number being edited; null when none.
    MvText* Text() const;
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
    // The text when the cursor stands on one of its atoms; null otherwise.
    MvText* TextAtAtom() const;
    // The toolbar font's entry in the container's font table (added when new).
    MvFontAttr* ToolbarFont() const;
    // One typed character; the caller relays the text out.
    void InsertChar(QChar c, MvFontAttr* font);
    void InsertNonBlank(QChar c, MvFontAttr* font);
    void InsertBlank(MvFontAttr* font);
    // A blank typed at the index of an atom in the toolbar font.
    void InsertBlankSameFont(MvFontAttr* font);
    // Unlinks an atom; returns the atom after it.
    MvTxtAtomList::iterator RemoveAtom(MvTxtAtomList::iterator atom);
    // The atoms changed: an unsaved change (no undo record holds it), laid out again.
    void Changed();
    // Up and Down: the cursor moves to the atom under a point of the next line.
    void MoveToLine(bool down);
    // Where the text and its atoms lie, in viewport pixels.
    QRect ViewportArea() const;

    MvRapObjectList::iterator m_itObject;
    MvTxtAtomList::iterator m_itAtom;
    int m_iIndex = 0;
    int m_iBand = 0;
    MvPaginorView* m_pView = nullptr;
    MvCaret* m_pCaret = nullptr;
    MvPageContext* m_pGeometry = nullptr;
    bool m_bHasObject = false;
};
