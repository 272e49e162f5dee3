#pragma once

#include "MvColor.h"
#include "MvRapObject.h"
#include "MvTextAtoms.h"
#include "MvValues.h"

#include <QPoint>
#include <QString>

#include <vector>

class MvFontAttr;
class QPainter;

// One line as FillLine lays it out: its extent in model units and where the
// next line starts (the end of the list, or the line break that ended it).
struct MvTextLine
{
    int width = 0;
    int descent = 0;
    int ascent = 0;
    int height = 0;
    MvTxtAtomList::iterator next;
    bool wrapped = false;
};

// A rectangle of text made of atoms in their own fonts. It wraps its atoms
// into lines within its width, grows downwards with received data and pushes
// the objects below it, and continues on the next page when it may split.
class MvText : public MvRapObject
{
public:
    MvText();
    MvText(const MvText& other);
    MvText& operator=(const MvText& other);
    ~MvText() override;

    // Slots of the root.
    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeText; }
    MvObject* Clone() const override { return new MvText(*this); }
    void BindToContainer(MvQtRapObjects* container, int flag) override;

    // Slots of page objects.
    void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;
    bool Measure(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;
    void ResetPrintState() override;
    void SetColor(const MvColor& color) override;
    void SetBgdColor(const MvColor& color) override;
    void GetBgdColor(MvColor& color) const override;
    bool ApplyDataLayout(MvObject* container, MvObjectStream* stream, QPainter* painter) override;
    bool WriteXMLMembers(MvObjectStream& stream) override;

    // One run as it was read: its text (the received value when bound), its
    // font entry and the Ref id of its text (-1 when not bound).
    struct ReadRun
    {
        QString text;
        MvFontAttr* font = nullptr;
        int textRef = -1;
    };
    // ReadBinary that also hands out the runs it cut into atoms.
    bool ReadBinaryKeepingRuns(MvObjectStream& stream, std::vector<ReadRun>* runs);

    // Layout.
    MvTextLine FillLine(MvTxtAtomList::iterator start);
    // How much taller than Pos the text needs to be (0 when it fits).
    bool ComputeGrowth(QPainter* painter, MvQtRapObjects* container, MvPageContext* context,
                       int& growth);

    // Building atoms. Insertions go in front of the position, which then
    // designates the atom inserted, so pieces cut from the end of a text come
    // out in text order.
    bool AppendRun(const QString& text, MvFontAttr* fontEntry, MvQtRapObjects* container,
                   int textRef);
    bool AppendSingleAtom(const QString& text, MvFontAttr* fontEntry, int textRef,
                          MvQtRapObjects* container);
    bool SplitIntoAtoms(MvTxtAtomList::iterator& position, const MvTxtAtom& piece);
    bool InsertLineBreaks(MvTxtAtomList::iterator& position, const MvTxtAtom& piece);
    // The editor's paste: the font joins the container's table when new. On
    // return the position designates the first atom inserted.
    bool InsertText(MvTxtAtomList::iterator& position, const QString& text,
                    const MvFontAttr& font, MvQtRapObjects* container);
    // All atoms' texts, a line break giving "\n".
    QString GetText() const;

    // Queries of in-place editing, on the boxes that drawing on screen left.
    bool FindAtomAt(const QPoint& point, MvTxtAtomList::iterator& atom, bool& nearest);
    MvTxtAtomList::iterator FindLineStart(int y, MvTxtAtomList::iterator atom);
    MvTxtAtomList::iterator FindLineEnd(int y, MvTxtAtomList::iterator atom);

    // Where drawing continues after a split at a page end; the first atom
    // unless the text stopped at a page end since the last ResetPrintState.
    // Code that removes atoms must call ResetPrintState.
    MvTxtAtomList::iterator ResumeAtom();
    // Puts the resume point back, as a replay of a recorded page does.
    void SetResumeAtom(MvTxtAtomList::iterator atom);
    // How far the current pass has drawn the text. A replay of a recorded
    // page puts back what the text had before it was drawn there, so that the
    // page shows the same part again.
    struct DrawProgress
    {
        MvTxtAtomList::iterator resumeAtom;
        bool resumeAtFirst = true;
        bool drawnInFull = false;
        int finishedWindowTop = 0;
    };
    DrawProgress GetDrawProgress() const;
    void SetDrawProgress(const DrawProgress& progress);
    // Back to the start of a pass, measures kept: a replay of a page the
    // text was first drawn on.
    void ResetDrawProgress();

    MvTxtAtomList Atoms;
    MvInt Aligin;
    MvInt Rotation;
    MvFontAttr* CurrentFont = nullptr;
    bool IsMeasured = false;
    MvColor BgdColor;
    MvInt LineSpacing;

protected:
    // The XML form under an element name (a page number writes its own).
    bool WriteTextXML(MvObjectStream& stream, const char* elementName);
    void DrawLine(int lineWidth, QPainter* painter, QPoint& pen, MvPageContext* context,
                  MvTxtAtomList::iterator first, MvTxtAtomList::iterator end);
    void SetFramePen(QPainter* painter, MvPageContext* context);
    void SetBackgroundBrush(QPainter* painter);

private:
    // How far one run of the line loop came.
    struct LineWalk
    {
        MvTxtAtomList::iterator at;  // where it stopped; the end when it did not
        bool stopped = false;
        int consumed = 0;  // CurHeight's count
        int laidOut = 0;   // the lines passed, counted as the growth counts them
    };
    // The line loop from the pen at the rectangle's top-left corner. Without
    // drawing it only finds out whether the lines fit on the page.
    LineWalk WalkLines(QPainter* painter, MvPageContext* context, const QRect& r,
                       MvTxtAtomList::iterator it, bool mayStop, bool atPageTop, bool draw);
    // The height of all lines, as the growth counts it; the text is measured.
    long long LinesHeight();
    // The text stopped at the end of the page after lines of that height.
    void GrowAtPageEnd(MvQtRapObjects* container, MvPageContext* context, int laidOut,
                       bool firstStop);
    void CopyTextFields(const MvText& other);
    void ApplyFont(QPainter* painter, MvFontAttr* font);
    // Cuts the words of a text (blanks and line breaks already taken off its
    // end) into atoms in front of the position.
    void SplitWords(MvTxtAtomList::iterator& position, QString text, MvTxtAtom& piece);
    // The runs in which the atoms are stored.
    std::list<MvAddText> FormRuns(MvQtRapObjects* container) const;

    MvTxtAtomList::iterator m_ResumeAtom;
    bool m_ResumeAtFirst = true;
    // Where in the body strip the current pass drew the text's end: a later
    // page has nothing more of it to show, even when its designed box reaches
    // that page.
    bool m_DrawnInFull = false;
    int m_FinishedWindowTop = 0;
    // In a print pass, how much of the box is left below the lines once the
    // space they leave unused at page ends is added to them; below 0 the
    // text needs that much more height.
    long long m_SpareHeight = 0;
};
