// The passes of the object container over its page objects: reset, measure,
// layout, print with pagination, and the viewer's pre-pass for repeating
// containers.

#include "MvQtRapObjects.h"

#include "MvComplex.h"
#include "MvPageContext.h"
#include "MvPageNumberUpdate.h"
#include "MvRepetitionRecords.h"
#include "MvTypeCodes.h"

#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

const char kNoBodyError[] =
    "The paper leaves no room for the body of the report: its margins, header and footer "
    "take the whole height of the page.";
const char kStalledError[] =
    "A part of an object is taller than the body of a page and cannot be printed on any "
    "page; it was left out from page %1 on.";
const char kEmptyPagesError[] =
    "More than %1 pages in a row, from page %2 on, show no object of the body: its objects lie "
    "too far apart, and printing stopped.";
const char kContinuedPagesError[] =
    "More than %1 pages in a row, from page %2 on, only continue objects begun on an earlier page: an "
    "object reaches too far down, and printing stopped.";
const char kEndOfBodyError[] =
    "The body of the report reaches beyond the last page that can be printed.";

// The largest of the values added from a given one on: the values that no
// later one reaches are kept with their places.
class LargestFrom
{
public:
    void Add(int64_t value)
    {
        while (!m_Kept.empty() && m_Kept.back().second <= value)
            m_Kept.pop_back();
        m_Kept.emplace_back(m_Added++, value);
    }
    // The place must be one of the values added.
    int64_t From(size_t place) const
    {
        return std::lower_bound(m_Kept.begin(), m_Kept.end(), place,
                                [](const auto& kept, size_t p) { return kept.first < p; })
            ->second;
    }

private:
    std::vector<std::pair<size_t, int64_t>> m_Kept;
    size_t m_Added = 0;
};

// Values by place, with the first place from a given one whose value is at
// most a limit: a tree of the least value of each half, quarter and so on.
class LeastByPlace
{
public:
    template <typename ValueAt>
    LeastByPlace(size_t count, ValueAt valueAt) : m_Count(count)
    {
        while (m_Leaves < count)
            m_Leaves *= 2;
        m_Least.assign(2 * m_Leaves, INT64_MAX);
        for (size_t i = 0; i < count; ++i)
            m_Least[m_Leaves + i] = valueAt(i);
        for (size_t node = m_Leaves; node-- > 1;)
            m_Least[node] = std::min(m_Least[2 * node], m_Least[2 * node + 1]);
    }
    void Set(size_t place, int64_t value)
    {
        size_t node = m_Leaves + place;
        m_Least[node] = value;
        for (node /= 2; node >= 1; node /= 2)
            m_Least[node] = std::min(m_Least[2 * node], m_Least[2 * node + 1]);
    }
    int64_t Least() const { return m_Least[1]; }
    // The count of places when there is none.
    size_t FirstAtMost(size_t from, int64_t limit) const
    {
        const size_t found = Find(1, 0, m_Leaves, from, limit);
        return std::min(found, m_Count);
    }

private:
    size_t Find(size_t node, size_t begin, size_t end, size_t from, int64_t limit) const
    {
        if (end <= from || m_Least[node] > limit)
            return SIZE_MAX;
        if (end - begin == 1)
            return begin;
        const size_t middle = begin + (end - begin) / 2;
        const size_t left = Find(2 * node, begin, middle, from, limit);
        return left != SIZE_MAX ? left : Find(2 * node + 1, middle, end, from, limit);
    }

    size_t m_Count;
    size_t m_Leaves = 1;
    std::vector<int64_t> m_Least;
};

// A body object as the passes take it: a page object of the list, or one of
// the repetitions that a container printed once keeps as records. A record
// is made a page object only to be drawn.
class BodyEntry
{
public:
    explicit BodyEntry(MvRapObject* object) : m_pObject(object) {}
    BodyEntry(MvRepetitionRecords* records, size_t index) : m_pObject(records), m_Index(index) {}

    int Top() const { return Records() ? Records()->Top(m_Index) : m_pObject->Pos.t.value; }
    int Bottom() const { return Records() ? Records()->Bottom(m_Index) : m_pObject->Pos.b.value; }
    int Left() const { return Records() ? Records()->Left(m_Index) : m_pObject->Pos.l.value; }
    int Right() const { return Records() ? Records()->Right(m_Index) : m_pObject->Pos.r.value; }
    QRect Rect() const { return Records() ? Records()->Rect(m_Index) : m_pObject->Pos.ToQRect(); }
    int State() const { return Records() ? Records()->State(m_Index) : m_pObject->PrintState; }
    void SetState(int state)
    {
        if (Records())
            Records()->SetState(m_Index, state);
        else
            m_pObject->PrintState = state;
    }
    bool IsVisible() const
    {
        return Records() ? Records()->IsVisibleAt(m_Index) : m_pObject->IsVisible.value;
    }
    int Mount() const { return Records() ? Records()->MountAt(m_Index) : m_pObject->Mount.value; }
    // A record holder stands in its repetitions' band.
    int Band() const { return m_pObject->Localization.value; }
    // Records stand only for repetitions.
    bool IsComplex() const { return Records() || m_pObject->GetType() == TypeCodeComplex; }
    void MoveBy(int dx, int dy, bool withMembers)
    {
        if (Records())
            Records()->MoveBy(m_Index, dx, dy, withMembers);
        else
            m_pObject->MoveBy(dx, dy, withMembers);
    }
    bool MovesWithinRange(int64_t down) const
    {
        return Records() ? Records()->MovesWithinRange(m_Index, down)
                         : MvQtRapObjects::MovesWithinRange(*m_pObject, down);
    }
    // Whether PushObjectsBelow moves it for that rectangle, were it already
    // moved down by the distance given.
    bool IsPushedBelow(const QRect& rect, int64_t down = 0) const
    {
        if (Mount() != 1 || State() == PrintStateFinished)
            return false;
        return Top() + down >= rect.bottom() && rect.left() < Right() && Left() < rect.right();
    }
    // The page object; a record becomes one.
    MvRapObject* Object() const { return Records() ? Records()->Object(m_Index) : m_pObject; }
    // A record drawn becomes a record again once its members are released.
    void Settle() const
    {
        if (Records())
            Records()->Settle(m_Index);
    }

private:
    static constexpr size_t kObject = SIZE_MAX;
    MvRepetitionRecords* Records() const
    {
        return m_Index == kObject ? nullptr : static_cast<MvRepetitionRecords*>(m_pObject);
    }

    MvRapObject* m_pObject;
    size_t m_Index = kObject;
};

// Every body object from a place of the list on, each repetition of a record
// holder as one of its own.
template <typename Take>
void ForEachBodyEntry(MvRapObjectList::iterator from, MvRapObjectList::iterator end, Take take)
{
    for (auto it = from; it != end; ++it) {
        if (auto* records = ExactCast<MvRepetitionRecords>(it->get())) {
            for (size_t i = 0; i < records->Count(); ++i)
                take(BodyEntry(records, i));
        } else {
            take(BodyEntry(it->get()));
        }
    }
}

}  // namespace

void MvQtRapObjects::ResetPrintState()
{
    for (m_Cursor = m_Objects.begin(); m_Cursor != m_Objects.end(); ++m_Cursor)
        (*m_Cursor)->ResetPrintState();
}

bool MvQtRapObjects::MeasureObjects(QPainter* painter, MvPageContext* context)
{
    for (m_Cursor = m_Objects.begin(); m_Cursor != m_Objects.end(); ++m_Cursor)
        if (!(*m_Cursor)->Measure(painter, this, context))
            return false;
    return true;
}

void MvQtRapObjects::PaintDesign(QPainter* painter, MvPageContext* context)
{
    ResetPrintState();
    // The design view shows every object, also past one that failed to measure.
    MeasureObjects(painter, context);
    for (m_Cursor = m_Objects.begin(); m_Cursor != m_Objects.end(); ++m_Cursor)
        (*m_Cursor)->Draw(painter, this, context);
}

bool MvQtRapObjects::LayoutObjects(MvObjectStream* stream, QPainter* painter)
{
    // The successor is taken after each call, so copies that a repeating
    // container inserts behind the current object are laid out in turn.
    for (m_Cursor = m_Objects.begin(); m_Cursor != m_Objects.end(); ++m_Cursor)
        if (!(*m_Cursor)->ApplyDataLayout(this, stream, painter))
            return false;
    return true;
}

bool MvQtRapObjects::HasVisibleBodyObjects()
{
    bool found = false;
    ForEachBodyEntry(m_BodyStart, m_Objects.end(), [&](const BodyEntry& entry) {
        found = found || (entry.Band() == BandBody && entry.IsVisible());
    });
    return found;
}

bool MvQtRapObjects::StopsAfter(int pagesInRow, int limit, const char* error, int page)
{
    if (pagesInRow <= limit)
        return false;
    m_PassError = QString::fromLatin1(error).arg(limit).arg(page - limit);
    m_bStoppedOnEmptyPages = true;
    return true;
}

bool MvQtRapObjects::AdvancePage(QPainter* painter, MvPageContext* context, bool notify)
{
    const QRect& window = context->GetBodyWindow();
    const int height = window.bottom() - window.top() + 1;
    // A window that cannot move down, or would leave the coordinate range,
    // would show the same objects again and again.
    if (height <= 0) {
        m_PassError = QString::fromLatin1(kNoBodyError);
        return false;
    }
    if (window.bottom() > INT_MAX - height) {
        m_PassError = QString::fromLatin1(kEndOfBodyError);
        return false;
    }
    if (!context->NewPage(painter, notify)) {
        m_PassError = QString::fromLatin1(kNoBodyError);
        return false;
    }
    return true;
}

void MvQtRapObjects::DrawHeaderAndFooter(QPainter* painter, MvPageContext* context, int page)
{
    for (m_Cursor = m_Objects.begin(); m_Cursor != m_FooterStart; ++m_Cursor) {
        MvRapObject* o = m_Cursor->get();
        if (!o->IsVisible.value)
            continue;
        UpdatePageNumber(o, page);
        o->Draw(painter, this, context);
    }
    for (m_Cursor = m_FooterStart; m_Cursor != m_BodyStart; ++m_Cursor) {
        MvRapObject* o = m_Cursor->get();
        if (!o->IsVisible.value || o->Localization.value != BandFooter)
            continue;
        UpdatePageNumber(o, page);
        o->Draw(painter, this, context);
    }
}

void MvQtRapObjects::FinishPage(QPainter* painter, MvPageContext* context, int page)
{
    // The body band keeps its border rows.
    const QRect& sheet = context->GetPageRect();
    const QPoint offset = context->GetPageOffset();
    QRect top, bottom;
    top.setCoords(sheet.left() + 1, sheet.top() + 1, sheet.right() - 1,
                  context->GetHeaderRect().bottom() - 1);
    bottom.setCoords(sheet.left() + 1, context->GetFooterRect().top() + 1, sheet.right() - 1,
                     sheet.bottom() - 1);
    painter->fillRect(top.translated(offset), Qt::white);
    painter->fillRect(bottom.translated(offset), Qt::white);
    DrawHeaderAndFooter(painter, context, page);
}

bool MvQtRapObjects::PrintPages(QPainter* painter, MvPageContext* context,
                                const BodyDrawHook& beforeDraw)
{
    m_PassError.clear();
    m_bStoppedOnEmptyPages = false;
    if (!painter || !context)
        return false;
    ResetPrintState();
    context->ResetPageWindow();
    if (m_Objects.empty())
        return true;
    m_bInPrintPass = true;
    const auto passEnds = qScopeGuard([this] { m_bInPrintPass = false; });
    // Body objects need a body to be cut into pages.
    if (!context->HasBody() && HasVisibleBodyObjects()) {
        m_PassError = QString::fromLatin1(kNoBodyError);
        return false;
    }

    // The visible body objects in list order, and from each of them on the
    // lowest top. A page's walks start at the first object not finished and
    // end where every top from there on lies at or below the window's
    // bottom: none of those can be drawn on this page, each waits for a later
    // one. So a report of many objects does not cost objects times pages.
    std::vector<BodyEntry> body;
    ForEachBodyEntry(m_BodyStart, m_Objects.end(), [&](const BodyEntry& entry) {
        if (entry.Band() == BandBody && entry.IsVisible())
            body.push_back(entry);
    });
    std::vector<int> lowestTop(body.size() + 1, INT_MAX);
    auto findLowestTops = [&] {
        for (size_t i = body.size(); i-- > 0;)
            lowestTop[i] = std::min(body[i].Top(), lowestTop[i + 1]);
    };
    findLowestTops();
    // Pages on which no body object was drawn, in a row.
    int emptyPages = 0;
    bool drewBody = false;
    // Pages in a row on which no body object began: one object that reaches
    // far down would otherwise print a page for every body height of it.
    int pagesWithoutStart = 0;
    bool begunBody = false;
    // An object that moves its own top while it draws gets the tops found
    // again. One that grew, a text that left the end of the page unused or
    // a repeating container with such a text, pushes what its growth pushes.
    auto draw = [&](MvRapObject* o) {
        drewBody = true;
        if (beforeDraw)
            beforeDraw(*o, context->GetPageNumber());
        const int top = o->Pos.t.value;
        const int bottom = o->Pos.b.value;
        o->Draw(painter, this, context);
        if (o->Pos.t.value != top) {
            findLowestTops();
        } else if (o->Pos.b.value > bottom && MvComplex::PushesWhenGrown(*o)) {
            QRect before = o->Pos.ToQRect();
            before.setBottom(bottom);
            PushObjectsBelow(o->Pos.b.value - bottom, before);
        }
    };
    // The walks step over finished objects at once: each one found finished
    // links on to the next object, and the links are followed and shortened.
    // An object waiting for a late page ahead of many others in the list (a
    // text below a long table) thus does not make every page walk the
    // finished ones again. Objects never go back from finished.
    std::vector<size_t> onward(body.size() + 1);
    std::iota(onward.begin(), onward.end(), size_t(0));
    auto unfinishedFrom = [&](size_t i) {
        size_t found = i;
        for (;;) {
            while (onward[found] != found)
                found = onward[found];
            if (found == body.size() || body[found].State() != PrintStateFinished)
                break;
            onward[found] = found + 1;
        }
        while (i != found) {
            const size_t next = onward[i];
            onward[i] = found;
            i = next;
        }
        return found;
    };
    // The last of the finished objects from i on, i itself when it is not
    // finished. The lowest tops only grow along the list: the last one
    // stepped over ends a walk when any of them would.
    auto stepOverFinished = [&](size_t i) {
        const size_t found = unfinishedFrom(i);
        return found > i ? found - 1 : i;
    };
    size_t first = 0;

    bool ok = true;
    for (;;) {
        bool anotherPage = false;
        first = unfinishedFrom(first);
        const int windowBottom = context->GetBodyWindow().bottom();

        // Objects split on an earlier page continue at the top of this one.
        // One that makes no progress on a fresh page never will: it is given
        // up, so that the pass ends.
        for (size_t i = first; i < body.size(); ++i) {
            i = stepOverFinished(i);
            if (lowestTop[i] >= windowBottom)
                break;
            if (body[i].State() != PrintStateSplit)
                continue;
            MvRapObject* o = body[i].Object();
            const int printedHeight = o->CurHeight.value;
            draw(o);
            if (o->PrintState == PrintStateFinished)
                continue;
            if (o->PrintState == PrintStateSplit && o->CurHeight.value == printedHeight) {
                o->PrintState = PrintStateFinished;
                m_PassError =
                    QString::fromLatin1(kStalledError).arg(context->GetPageNumber());
                ok = false;
                continue;
            }
            anotherPage = true;
        }

        // Objects not drawn yet.
        for (size_t i = first; i < body.size(); ++i) {
            i = stepOverFinished(i);
            if (lowestTop[i] >= windowBottom) {
                anotherPage = true;
                break;
            }
            const BodyEntry& entry = body[i];
            if (entry.State() != PrintStateOpen)
                continue;
            if (context->TopOnPage(entry.Top())) {
                MvRapObject* o = entry.Object();
                // An object that is not split is drawn on every page it
                // reaches; it begins on the one its top lies on.
                if (o->Pos.t.value >= context->GetBodyWindow().top())
                    begunBody = true;
                draw(o);
                // One that stopped at the page end goes on, wherever its box
                // ends; so does a container with a member that stopped there.
                if (o->PrintState != PrintStateSplit) {
                    const auto* complex = dynamic_cast<const MvComplex*>(o);
                    const bool goesOn = complex && complex->HasSplitMember();
                    o->PrintState =
                        context->BottomOnPage(o->Pos) && !goesOn ? PrintStateFinished : PrintStateOpen;
                }
                if (m_PrintsOnce && o->PrintState == PrintStateFinished)
                    if (auto* complex = dynamic_cast<MvComplex*>(o)) {
                        complex->ReleaseMembers();
                        entry.Settle();
                    }
            }
            if (entry.State() != PrintStateFinished)
                anotherPage = true;
        }

        FinishPage(painter, context, context->GetPageNumber());

        emptyPages = drewBody ? 0 : emptyPages + 1;
        drewBody = false;
        pagesWithoutStart = begunBody ? 0 : pagesWithoutStart + 1;
        begunBody = false;
        if (StopsAfter(emptyPages, MaxEmptyPagesInRow, kEmptyPagesError, context->GetPageNumber())
            || StopsAfter(pagesWithoutStart, MaxContinuedPagesInRow, kContinuedPagesError, context->GetPageNumber()))
            return false;
        if (!anotherPage)
            break;
        if (!AdvancePage(painter, context, true))
            return false;
    }
    return ok;
}

void MvQtRapObjects::KeepComplexesTogether(QPainter* painter, MvPageContext* context)
{
    if (!context || m_Objects.empty())
        return;
    ResetPrintState();
    context->ResetPageWindow();
    if (m_BodyStart == m_Objects.end() || !context->HasBody())
        return;

    // Pushing every object below a moved container at once would cost
    // objects times pages in a long report. Each push is recorded instead and
    // caught up on by an object before the pass looks at it (and by all at the
    // end), in the order the pushes were made, each against the object's place
    // and state of that moment: the same moves as pushing at once. A visible
    // object takes the pushes that reach it as one move when that stays in
    // range, which is what the single moves add up to.
    struct Push
    {
        int distance;
        QRect rect;
    };
    std::vector<Push> pushes;
    // What the pushes from any one on have in common, so that an object
    // below all of their rectangles and across all of them, as most are,
    // takes their sum without a walk over every page's push.
    std::vector<int64_t> distanceBefore(1, 0);
    LargestFrom lowestBottom, rightmostLeft, leftmostRightNegated;
    auto record = [&](int distance, const QRect& rect) {
        pushes.push_back({distance, rect});
        distanceBefore.push_back(distanceBefore.back() + distance);
        lowestBottom.Add(rect.bottom());
        rightmostLeft.Add(rect.left());
        leftmostRightNegated.Add(-int64_t(rect.right()));
    };
    std::vector<BodyEntry> body;
    ForEachBodyEntry(m_BodyStart, m_Objects.end(),
                     [&](const BodyEntry& entry) { body.push_back(entry); });
    std::vector<size_t> caughtUp(body.size(), 0);
    auto catchUp = [&](size_t i) {
        BodyEntry& o = body[i];
        const size_t from = caughtUp[i];
        caughtUp[i] = pushes.size();
        if (o.IsVisible()) {
            // IsPushedBelow, with what does not change from push to push taken out.
            if (o.Mount() != 1 || o.State() == PrintStateFinished)
                return;
            const int64_t top = o.Top();
            const int left = o.Left();
            const int right = o.Right();
            if (from == pushes.size())
                return;
            int64_t total = 0;
            if (top >= lowestBottom.From(from) && rightmostLeft.From(from) < right
                && left < -leftmostRightNegated.From(from)) {
                total = distanceBefore.back() - distanceBefore[from];
            } else {
                for (size_t k = from; k < pushes.size(); ++k) {
                    const QRect& rect = pushes[k].rect;
                    if (top + total >= rect.bottom() && rect.left() < right && left < rect.right())
                        total += pushes[k].distance;
                }
            }
            if (total == 0)
                return;
            if (total <= INT_MAX && o.MovesWithinRange(total)) {
                o.MoveBy(0, int(total), true);
                return;
            }
        }
        for (size_t k = from; k < pushes.size(); ++k)
            if (o.IsPushedBelow(pushes[k].rect))
                o.MoveBy(0, pushes[k].distance, true);
    };
    // The lowest edge of each open visible repeating container where it was
    // last seen. Pushes only move down, so one whose edges lie below a
    // window's bottom lies there still: a walk goes only to containers seen
    // at or above the window's bottom, and the others wait, however many
    // pages they have been pushed down since.
    constexpr int64_t kNone = INT64_MAX;
    auto isOpenComplex = [](const BodyEntry& o) {
        return o.IsVisible() && o.State() == PrintStateOpen && o.IsComplex();
    };
    auto lowestEdge = [&](const BodyEntry& o) {
        return isOpenComplex(o) ? std::min<int64_t>(o.Top(), o.Bottom()) : kNone;
    };
    LeastByPlace seen(body.size(), [&](size_t i) { return lowestEdge(body[i]); });

    for (;;) {
        const QRect window = context->GetBodyWindow();
        const int windowHeight = window.bottom() - window.top() + 1;
        for (size_t i = seen.FirstAtMost(0, window.bottom()); i < body.size();
             i = seen.FirstAtMost(i + 1, window.bottom())) {
            BodyEntry& o = body[i];
            catchUp(i);
            const int top = o.Top();
            const int bottom = o.Bottom();
            if (window.top() <= top && bottom <= window.bottom()) {
                // Wholly on this page, its edges on the window's included.
                o.SetState(PrintStateFinished);
            } else if (top < window.top() && window.top() <= bottom) {
                // Cut by the page break above this window.
                const qint64 distance = qint64(window.top()) - top + 1;
                if (qint64(bottom) - top + 1 < windowHeight && distance <= INT_MAX) {
                    const QRect before = o.Rect();
                    const int d = int(distance);
                    o.MoveBy(0, d, true);
                    o.SetState(PrintStateFinished);
                    record(d, before);
                } else {
                    o.SetState(PrintStateFinished);
                }
            } else if (top < window.top() && bottom < window.top()) {
                // Above every window still to come: nothing left to keep together.
                o.SetState(PrintStateFinished);
            }
            seen.Set(i, lowestEdge(o));
        }
        // Containers still open wait for a later page.
        if (seen.Least() == kNone || !AdvancePage(painter, context, false))
            break;
    }
    for (size_t i = 0; i < body.size(); ++i)
        catchUp(i);
}

bool MvQtRapObjects::MovesWithinRange(const MvRapObject& o, int64_t down)
{
    if (o.Pos.t.value + down > INT_MAX || o.Pos.b.value + down > INT_MAX)
        return false;
    // Asked for every member of every repetition: the type code spares the
    // cast for all that are no container.
    if (o.GetType() != TypeCodeComplex)
        return true;
    const auto* complex = dynamic_cast<const MvComplex*>(&o);
    if (complex && complex->HasReleasedMembers())
        return complex->ReleasedMembersMoveWithinRange(down);
    if (complex && complex->Members())
        for (const auto& member : *complex->Members())
            if (!MovesWithinRange(*member, down))
                return false;
    return true;
}

void MvQtRapObjects::PushObjectsBelow(int distance, const QRect& rect)
{
    // Its own walk: the caller's cursor stays where it is.
    ForEachBodyEntry(m_BodyStart, m_Objects.end(), [&](BodyEntry entry) {
        if (entry.IsPushedBelow(rect))
            entry.MoveBy(0, distance, true);
    });
}
