/*
 * Shows the report as page sheets stacked downwards. The first paint places the page and runs the
 * print pass over the whole report, noting for each body object the page it falls on and its state
 * before drawing. Later paints turn the area into a range of pages and replay those notes, putting
 * the state back into each object before its Draw. The notes hold bare pointers to objects of the
 * view's container, so Reset has to run before the next paint once those objects are replaced.
 */
#include "MvViewerPagePainter.h"

#include "MvComplex.h"
#include "MvGuiGlobals.h"
#include "MvPageContext.h"
#include "MvPaginorView.h"
#include "MvQtRapObjects.h"
#include "MvRunDiagnostics.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kPageGap = 30;

int Trunc(double v) { return int(std::trunc(v)); }

// The texts among a repeating container's members, those of nested ones too.
template <typename Visit>
void ForEachMemberText(const MvComplex& container, Visit visit)
{
    // A container may have no member list at all, which counts as having no texts.
    if (!container.Members())
        return;
    for (MvRapObject* member : ObjectPointers(*container.Members())) {
        if (auto* text = dynamic_cast<MvText*>(member))
            visit(*text);
        else if (auto* inner = dynamic_cast<MvComplex*>(member))
            ForEachMemberText(*inner, visit);
    }
}

// What a container's member texts had drawn, kept only when some had begun.
std::vector<MvTextPlacement> MemberTextsOf(MvRapObject& object)
{
    std::vector<MvTextPlacement> texts;
    auto* container = dynamic_cast<MvComplex*>(&object);
    if (!container)
        return texts;
    // One started text is enough to keep the state of them all, unstarted ones included. An empty
    // list therefore tells PutBackMemberTexts to start the texts afresh.
    bool begun = false;
    ForEachMemberText(*container, [&](MvText& text) { begun = begun || text.PrintState != PrintStateOpen; });
    if (!begun)
        return texts;
    ForEachMemberText(*container, [&](MvText& text) {
        texts.push_back({&text, text.PrintState, text.CurHeight.value, text.GetDrawProgress()});
    });
    return texts;
}

void PutBackMemberTexts(MvRapObject& object, const std::vector<MvTextPlacement>& texts)
{
    if (!texts.empty()) {
        for (const MvTextPlacement& t : texts) {
            t.text->PrintState = t.printState;
            t.text->CurHeight.value = t.curHeight;
            t.text->SetDrawProgress(t.progress);
        }
    } else if (auto* container = dynamic_cast<MvComplex*>(&object)) {
        // The texts still hold the progress of whatever was painted last, so without this reset a
        // container's first page would continue from there.
        ForEachMemberText(*container, [](MvText& text) { text.ResetDrawProgress(); });
    }
}

}  // namespace

void DrawPageSheet(QPainter& painter, const QRect& page)
{
    painter.save();
    painter.fillRect(page, Qt::white);
    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // A Qt outline reaches one pixel beyond the rectangle it frames.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    // The shadow lies outside the page rectangle, so the callers set their clip to that rectangle
    // after the sheet is drawn.
    painter.setPen(QPen(QColor(85, 85, 85), 2, Qt::SolidLine));
    painter.drawLine(page.right() + 2, page.top() + 2, page.right() + 2, page.bottom() + 2);
    painter.drawLine(page.left() + 2, page.bottom() + 2, page.right() + 2, page.bottom() + 2);
    painter.restore();
}

void MvViewerPagePainter::Paint(MvPaginorView& view, QPainter& painter, const QRect& area)
{
    DrawReportPages(view, painter, area);
}

// Forgets the pagination, so that the next paint runs the print pass again. Until then PageCount
// is 0.
void MvViewerPagePainter::Reset()
{
    m_bLaidOut = false;
    m_oPagePlacements.clear();
    m_PageStarts.clear();
}

void MvViewerPagePainter::LayoutPageFrame(MvPaginorView& view)
{
    MvPageContext& g = view.PageGeometry();
    const int H = g.GetPaperHeight();
    if (g.GetPageRect().width() == 0)
        view.PlacePage(H);
    const int p = g.GetPageNumber();
    // With a paper height of 1000, three pages need 1000 + 2 * 1030 + 60 = 3120 pixels. The
    // contents only grow here, and the 64-bit result is capped at INT_MAX.
    const long long needed = H + (long long)(p - 1) * (H + kPageGap) + 60;
    if (p >= 2 && view.ContentsSize().height() < needed)
        view.ResizeContents(view.ContentsSize().width(), int(std::min<long long>(needed, INT_MAX)));
}

int MvViewerPagePainter::PageAtY(const MvPageContext& geometry, int y)
{
    const int H = geometry.GetPaperHeight();
    const long long d = (long long)y - geometry.GetPageRect().top();
    if (d <= H)
        return 1;
    // With a paper height of 1000 a page and its gap take 1030 pixels. A distance of 1015 gives
    // 0.985 + 0.99999, cut to 1, which is the gap below page 1; 1500 gives 1.456 + 0.99999, cut to
    // 2. The result can exceed the number of pages, so DrawReportPages limits it to PageCount.
    return Trunc(double(d) / (H + double(kPageGap)) + 0.99999);
}

void MvViewerPagePainter::DrawReportPages(MvPaginorView& view, QPainter& painter, const QRect& area)
{
    MvPageContext& g = view.PageGeometry();
    // Pagination happens by drawing, so the first paint goes through the whole report whatever the
    // area is.
    if (!m_bLaidOut) {
        g.SetPageOffset(0, 0);
        LayoutPageFrame(view);
        g.ResetPageWindow();
        painter.setPen(QPen(Qt::black, 0));
        DrawPageSheet(painter, g.GetPageRect());
        view.Objects()->KeepComplexesTogether(&painter, &g);
        // Each page clips to its own sheet, here the first (later pages as
        // they start), so that an object over a page end draws on no other.
        painter.setClipRect(g.GetPageRect());
        Paginate(view, painter);
        painter.setClipping(false);
        if (!view.Objects()->IsEmpty()) {
            // The number of pages is known only after the print pass, so the contents are sized
            // again. An empty report stays not laid out and takes this branch again at the next
            // paint.
            LayoutPageFrame(view);
            m_bLaidOut = true;
        }
        return;
    }
    // Every page that the area touches, not only the first and the last.
    const int first = std::max(1, PageAtY(g, area.top()));
    const int last = std::min(PageCount(), PageAtY(g, area.bottom()));
    for (int n = first; n <= last; ++n)
        DrawPage(n, view, painter);
}

void MvViewerPagePainter::Paginate(MvPaginorView& view, QPainter& painter)
{
    MvQtRapObjects* objects = view.Objects();
    if (objects->IsEmpty())
        return;
    MvPageContext& g = view.PageGeometry();
    objects->ResetPrintState();
    m_oPagePlacements.clear();
    m_PageStarts.assign(1, 0);
    g.ResetPageWindow();
    // The print pass is the pagination: its guards end every report.
    objects->PrintPages(&painter, &g, [this](MvRapObject& object, int page) {
        // Pages without a body object need a start too. If five placements lie on page 1 and the
        // next object falls on page 3, the starts become 0, 5, 5, and page 2 is the empty range
        // from 5 to 5.
        while (int(m_PageStarts.size()) < page)
            m_PageStarts.push_back(m_oPagePlacements.size());
        MvPagePlacement placement;
        placement.object = &object;
        placement.page = page;
        placement.printState = object.PrintState;
        placement.curHeight = object.CurHeight.value;
        if (auto* text = dynamic_cast<MvText*>(&object)) {
            placement.isText = true;
            placement.textProgress = text->GetDrawProgress();
        } else {
            placement.memberTexts = MemberTextsOf(object);
        }
        m_oPagePlacements.push_back(std::move(placement));
    });
    // Such a report fails as it does in mvexe: a run error ends the program.
    if (objects->StoppedOnEmptyPages())
        FailRun({m_oReportPath, m_oProgramPath, {}}, EmptyPagesError(objects->GetPassError()));
    // Pages after the last body object have no placement but still count, so they get an empty
    // range at the end of the list.
    while (int(m_PageStarts.size()) < g.GetPageNumber())
        m_PageStarts.push_back(m_oPagePlacements.size());
}

void MvViewerPagePainter::SetRun(const QString& reportPath, const QString& programPath)
{
    m_oReportPath = reportPath;
    m_oProgramPath = programPath;
}

// Replays one page from its placements. The stored state overwrites what the objects hold, so a
// page does not depend on which page was drawn before it; afterwards the objects keep the state
// this page left.
void MvViewerPagePainter::DrawPage(int n, MvPaginorView& view, QPainter& painter)
{
    if (n < 1 || n > PageCount())
        return;
    MvPageContext& g = view.PageGeometry();
    MvQtRapObjects* objects = view.Objects();
    // A page placed near the end of the coordinate range cannot be shown:
    // its sheet and objects would reach past it.
    const long long place = (long long)(g.GetPaperHeight() + kPageGap) * (n - 1);
    if (place < INT_MIN / 2 || place > INT_MAX / 2)
        return;
    const int off = int(place);
    g.ResetPageWindow();
    g.SetPageOffset(0, off);
    g.SetPageWindow(n);
    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter.setBrush(Qt::white);
    DrawPageSheet(painter, g.GetPageRect().translated(0, off));
    painter.setClipRect(g.GetPageRect().translated(0, off));

    const size_t begin = m_PageStarts[size_t(n - 1)];
    // The last page has no following start and runs to the end of the list. With starts 0, 5, 5
    // and eight placements, page 3 draws placements 5 to 7.
    const size_t end = size_t(n) < m_PageStarts.size() ? m_PageStarts[size_t(n)] : m_oPagePlacements.size();
    for (size_t i = begin; i < end; ++i) {
        const MvPagePlacement& placement = m_oPagePlacements[i];
        MvRapObject* object = placement.object;
        object->PrintState = placement.printState;
        object->CurHeight.value = placement.curHeight;
        // The static cast holds because Paginate set isText from a dynamic_cast of the same
        // object.
        if (placement.isText)
            static_cast<MvText*>(object)->SetDrawProgress(placement.textProgress);
        else
            PutBackMemberTexts(*object, placement.memberTexts);
        object->Draw(&painter, objects, &g);
    }
    objects->FinishPage(&painter, &g, n);
    painter.setClipping(false);
}
