#pragma once

#include "MvFontAttr.h"
#include "MvFontMetrics.h"
#include "MvObject.h"
#include "MvRapObject.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

class MvComplex;
class MvPageContext;
class QPainter;

// The font table: entries never move in memory once added, so text atoms may
// keep pointers or iterators to them while the table grows and is re-sorted.
using MvFontList = std::list<MvFontAttr>;

// One object of a selection: its place in the container's list and the last
// outline drawn for it (empty when none is drawn).
struct MvSelectionEntry
{
    MvRapObjectList::iterator object;
    QRect outline;
};
using MvSelectionList = std::list<MvSelectionEntry>;

// The page objects of one report, grouped header, footer, body, with the
// report's font table. Owns its objects and fonts.
class MvQtRapObjects : public MvObject
{
public:
    MvQtRapObjects();
    ~MvQtRapObjects() override;
    MvQtRapObjects(const MvQtRapObjects&) = delete;
    MvQtRapObjects& operator=(const MvQtRapObjects&) = delete;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Clear() override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeQtRapObjects; }
    void MoveMoveableObjects(MvObjectStream* run, QPainter* painter, const int move[2],
                             const int growth[2], const QRect& area,
                             MvRapObject* except) override;
    // Take the objects into the band group of the first one; a refused band
    // leaves them where they were.
    bool AddObjects(MvRapObjectList& objects) override;
    bool AddObject(std::unique_ptr<MvRapObject>&& object) override;

    // The object list and its group boundaries. Starts are the list's end
    // when their group and all later ones are empty.
    MvRapObjectList& Objects() { return m_Objects; }
    const MvRapObjectList& Objects() const { return m_Objects; }
    MvRapObjectList::iterator Begin() { return m_Objects.begin(); }
    MvRapObjectList::iterator End() { return m_Objects.end(); }
    MvRapObjectList::iterator FooterStart() const { return m_FooterStart; }
    MvRapObjectList::iterator BodyStart() const { return m_BodyStart; }
    // The current object of the passes.
    MvRapObjectList::iterator& Cursor() { return m_Cursor; }
    bool IsEmpty() const { return m_Objects.empty(); }

    // Editing. AppendObject ignores the bands; the others keep them grouped.
    void AppendObject(std::unique_ptr<MvRapObject> object);
    // Unlinks the object and hands it back; null when it is not here. The
    // members of a repeating container taken out become plain objects
    // unless they are to keep its name.
    std::unique_ptr<MvRapObject> RemoveObject(MvRapObject* object, bool keepMembers = false);
    void MoveAllBy(int dx, int dy);
    // Editing keeps the list grouped by band, so that printing an edited
    // report finds every object in its band: an object joins the end of its
    // band's group (the top of its band's painting order). A refused object
    // (no band) stays with the caller.
    bool AddToBand(std::unique_ptr<MvRapObject>&& object);
    // Whether every object lies in the header, the footer or the body: one
    // in another band is shown nowhere and not saved.
    bool AllInBands() const;
    // After the object's band changed: it moves into its new band's group,
    // at the index given within that group, or at its end for -1 or an index
    // beyond it.
    void RegroupObject(MvRapObject* object, int place = -1);
    // The object's index within its band's group; -1 when it is not here.
    int PlaceInBand(const MvRapObject* object) const;
    // Relinks an object before another place of the list; iterators stay valid.
    void MoveObjectBefore(MvRapObjectList::iterator object, MvRapObjectList::iterator place);
    // The group of a band: from BandBegin up to BandEnd.
    MvRapObjectList::iterator BandBegin(int band);
    MvRapObjectList::iterator BandEnd(int band);
    bool HasObject(const MvRapObject* object) const;
    // The object a press at a model point of a band hits: the topmost one
    // (latest in the list), an ordinary object before a repeating container.
    bool FindObjectAt(const QPoint& point, int band, MvRapObjectList::iterator& position);

    // Repeating containers by name.
    bool FindByComplexName(const QString& name, MvRapObjectList::iterator& position);
    bool ComplexNameExists(const QString& name) const;
    void ClearComplexParent(const QString& name);
    // The repeating container of the list that a member names; null for a
    // plain object and for a stray, whose container is not in the list.
    const MvComplex* ContainerOf(const MvRapObject& member) const;
    bool IsStray(const MvRapObject& object) const;
    // Whether the object travels in its container's resource rather than
    // among the objects. Everything else is written here, a stray as a
    // plain object, so that saving loses nothing.
    bool IsHeldByContainer(const MvRapObject& object) const;
    // Strays become plain objects.
    void DetachStrays();

    // Hit tests in model units.
    bool IsObjectAt(const QPoint& point, int band) const;
    bool SelectObjectsInRect(const QRect& rect, int band, MvSelectionList& selection);
    // Object positions as hit tests see them: normalised, thin sides widened.
    static QRect HitRect(const MvRapObject& object);

    // Report-parameter references.
    bool IsParameterReferenced(int id);
    void RemoveParameterReferences(int id);

    // Font table.
    MvFontList& Fonts() { return m_Fonts; }
    const MvFontList& Fonts() const { return m_Fonts; }
    MvFontList::iterator FontsEnd() { return m_Fonts.end(); }
    MvFontList::iterator FindFont(const MvFontAttr& font);
    MvFontList::iterator FindOrAddFont(const MvFontAttr& font, bool* added);
    // Zero-based place of the first equal entry; 0 when there is none.
    int IndexOfFont(const MvFontAttr& font) const;
    // The entry at the index, the first one for an index outside the table;
    // FontsEnd() on an empty table, which callers must test for.
    MvFontList::iterator FontAt(int index);
    // Widths of the words its texts measured.
    MvTextWidths& TextWidths() { return m_oTextWidths; }

    // Passes over the objects; they share the cursor, so they never nest.
    void ResetPrintState();
    // Measuring pass over every object, in list order.
    bool MeasureObjects(QPainter* painter, MvPageContext* context);
    // The designer's view: every object reset, measured and drawn in list
    // order, also invisible ones and members of repeating containers.
    void PaintDesign(QPainter* painter, MvPageContext* context);
    // Layout pass of a report read for execution: ApplyDataLayout on every
    // object in list order, reaching objects inserted behind the current one.
    bool LayoutObjects(MvObjectStream* stream, QPainter* painter);
    // Print pass: cuts the body into pages and draws every page with its
    // header and footer, starting a new page through the context. The caller
    // has set the context to the printer and installed its new-page callback.
    // False, with GetPassError() saying why, when the paper leaves no body
    // for the body objects, a part of an object can be placed on no page, or
    // more than MaxEmptyPagesInRow pages in a row showed no body object, or
    // more than MaxContinuedPagesInRow began none (StoppedOnEmptyPages(); the
    // pass ends there, so that far-flung coordinates and extents cannot print
    // pages by the thousand).
    // The viewer records its pages through beforeDraw, called with each body
    // object just before it is drawn and the page it is drawn on.
    using BodyDrawHook = std::function<void(MvRapObject& object, int page)>;
    static constexpr int MaxEmptyPagesInRow = 100;
    static constexpr int MaxContinuedPagesInRow = 1000;
    bool PrintPages(QPainter* painter, MvPageContext* context,
                    const BodyDrawHook& beforeDraw = BodyDrawHook());
    // The end of a page: what the body drew into the margins, the header and
    // the footer is whited out, then the header and footer objects are drawn,
    // page numbers showing the page given.
    void FinishPage(QPainter* painter, MvPageContext* context, int page);
    // The viewer's pre-pass: repeating containers cut by a page break and
    // shorter than a page move to the top of the next page, pushing the
    // movable objects below them.
    void KeepComplexesTogether(QPainter* painter, MvPageContext* context);
    void PushObjectsBelow(int distance, const QRect& rect);
    // Whether moving the object, with its members, down by the distance keeps
    // every edge in range.
    static bool MovesWithinRange(const MvRapObject& object, int64_t down);
    // Why the last print pass failed; empty after one that succeeded.
    const QString& GetPassError() const { return m_PassError; }
    bool StoppedOnEmptyPages() const { return m_bStoppedOnEmptyPages; }
    // While PrintPages runs: the space a text leaves unused at a page end is
    // added to its growth, and what it pushes moves down with it. A replay
    // of a page drawn before changes no place.
    bool InPrintPass() const { return m_bInPrintPass; }
    // A report printed once and never drawn again (mvexe): repetitions of
    // its repeating containers hold their members only while they are laid
    // out and drawn. Set before the layout pass.
    void SetPrintsOnce(bool once) { m_PrintsOnce = once; }
    bool PrintsOnce() const { return m_PrintsOnce; }

private:
    // The first repeating container of each name, for writing many objects.
    using ContainerIndex = QHash<QString, const MvComplex*>;
    ContainerIndex IndexContainers() const;
    static bool IsHeldBy(const MvRapObject& object, const MvComplex* container);
    void RecomputeStarts();
    bool HeaderGroupEmpty() const { return m_FooterStart == m_Objects.begin(); }
    bool FooterGroupEmpty() const { return m_FooterStart == m_BodyStart; }
    // Where an object of the band goes; false when its group does not exist yet.
    bool InsertPlace(int band, MvRapObjectList::iterator& place, bool& unknownBand) const;
    bool HasVisibleBodyObjects();
    // True, with the pass error set from its text (the limit, the first of
    // the pages), once more pages in a row than the limit showed nothing new.
    bool StopsAfter(int pagesInRow, int limit, const char* error, int page);
    // Moves the context to the next page; false, with the pass error set,
    // when the body window cannot advance any further.
    bool AdvancePage(QPainter* painter, MvPageContext* context, bool notify);
    void DrawHeaderAndFooter(QPainter* painter, MvPageContext* context, int page);

    MvRapObjectList m_Objects;
    MvFontList m_Fonts;
    MvTextWidths m_oTextWidths;
    MvRapObjectList::iterator m_Cursor;
    MvRapObjectList::iterator m_FooterStart;
    MvRapObjectList::iterator m_BodyStart;
    QString m_PassError;
    bool m_bStoppedOnEmptyPages = false;
    bool m_bInPrintPass = false;
    bool m_PrintsOnce = false;
};

// Stable merge sort of a list that relinks nodes and copies nothing; before(a, b)
// may be a partial order.
template <typename T, typename Before>
void MergeSortList(std::list<T>& list, Before before)
{
    if (list.size() < 2)
        return;
    std::list<T> right;
    auto middle = list.begin();
    std::advance(middle, list.size() / 2);
    right.splice(right.begin(), list, middle, list.end());
    MergeSortList(list, before);
    MergeSortList(right, before);
    auto it = list.begin();
    while (!right.empty()) {
        if (it == list.end()) {
            list.splice(list.end(), right);
            break;
        }
        // Take from the right half only when it strictly goes first: stable.
        if (before(right.front(), *it))
            list.splice(it, right, right.begin());
        else
            ++it;
    }
}
