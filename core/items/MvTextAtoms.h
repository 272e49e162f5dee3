#pragma once

#include "MvObject.h"
#include "MvValues.h"

#include <QRect>
#include <QString>

#include <list>

class MvFontAttr;
class MvPageContext;
class MvQtRapObjects;
class QPaintDevice;

// Kinds of text atoms.
enum MvAtomKind { AtomKindText = 0, AtomKindLineBreak = 1 };

// One piece of a text as it is measured, laid out and edited: a word with the
// blank in front of it, a run of blanks, or a line break. It refers to an
// entry of its container's font table; the entries never move, so the pointer
// stays valid while the table grows and is re-sorted. Files hold runs
// (MvAddText), never atoms.
class MvTxtAtom : public MvObject
{
public:
    MvTxtAtom();
    MvTxtAtom(int kind, MvFontAttr* fontEntry, const QString& text);
    MvTxtAtom(const MvTxtAtom& other);
    MvTxtAtom& operator=(const MvTxtAtom& other);
    ~MvTxtAtom() override;

    // XML listings only: the text and the index of the font in the stream's
    // container. The binary form is the base part alone and is never used.
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    int GetType() const override { return TypeCodeTxtAtom; }
    MvObject* Clone() const override { return new MvTxtAtom(*this); }
    // With a container and a non-zero flag, refers to the equal entry of that
    // container's font table, adding one when it has none.
    void BindToContainer(MvQtRapObjects* container, int flag) override;

    bool IsLineBreak() const { return AtomKind.value == AtomKindLineBreak; }
    // Width in model units as layout counts it: the measured width + 1.
    int Width() const { return Box.right() - Box.left() + 1; }
    int BoxHeight() const { return Box.bottom() - Box.top() + 1; }

    // Width in model units of the first n characters in the atom's font on
    // the device (the screen's metrics when it is null).
    bool PrefixWidth(const QPaintDevice* device, const MvPageContext* context, int n,
                     int& width) const;
    // The character index whose left edge lies nearest to model x; the place
    // after the last character is never chosen. False for an empty text.
    bool FindCharIndex(const QPaintDevice* device, int x, const MvPageContext* context,
                       int& index) const;

    MvInt AtomKind;
    MvFontAttr* FontEntry = nullptr;
    MvString Text;
    // Model units: measured (0, 0, width, font height), or the place on the
    // page after a drawing on screen.
    QRect Box;
    int Descent = 0;
    int Ascent = 0;
};

using MvTxtAtomList = std::list<MvTxtAtom>;

// A stretch of text in one font, the form in which texts are stored; a line
// break inside it is "\n". FontAttrRef is the font's index in the table.
class MvAddText : public MvObject
{
public:
    MvAddText();
    MvAddText(const QString& text, int fontIndex, int textRef);
    MvAddText(const MvAddText& other);
    MvAddText& operator=(const MvAddText& other);
    ~MvAddText() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeAddText; }
    MvObject* Clone() const override { return new MvAddText(*this); }
    // The font index is resolved by the reader; nothing to rebind.
    void BindToContainer(MvQtRapObjects*, int) override {}

    MvString Text;
    MvInt FontAttrRef;
};
