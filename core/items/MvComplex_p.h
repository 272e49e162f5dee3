#pragma once

// Private to the repeating container and the records that hold its
// repetitions in a report printed once.

#include "MvComplex.h"
#include "MvText.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

class MvRepeatTemplate;

// Kept by every repetition of a long report until it is printed: small. All
// a released repetition keeps to make its members again but the template
// they are made from, which the repetitions of a container share.
struct MvRemakeState
{
    MvDataRow* row = nullptr;
    int offset[2] = {0, 0};
    // The lowest edge of the members as the layout left them.
    int32_t lowestEdge = std::numeric_limits<int32_t>::min();
    // The moves the members took with the container since then. While they
    // all went straight down and none took an edge out of range, which no
    // edge then refused, their sum (at most the whole range); from the first
    // other one on, each in order, in the rare part.
    uint32_t down = 0;
    // What measuring found for the members' atoms, in order, so that making
    // them again does not shape their texts again; and which members the
    // layout measured (as a bit each), when there are few enough. Atoms of
    // one height and place, as a row of one-font words has them, keep only
    // their widths, a few of them here and more on the heap.
    struct AtomMeasure
    {
        QRect box;
        int ascent;
        int descent;
    };
    static constexpr size_t kNearWidths = 6;
    std::array<int, kNearWidths> widths{};
    // The widths of more alike atoms than the few kept in place.
    std::unique_ptr<int[]> farWidths;
    // What few repetitions need.
    struct Rare
    {
        std::vector<std::pair<int, int>> moves;
        std::unique_ptr<AtomMeasure[]> measures;
    };
    std::unique_ptr<Rare> rare;
    uint64_t measured = 0;
    int sharedBottom = 0;
    int sharedAscent = 0;
    int sharedDescent = 0;
    uint32_t atomCount = 0;
    bool released = false;
    bool laidOut = false;
    bool keepsMeasures = false;
    bool listsMoves = false;

    Rare& TheRare()
    {
        if (!rare)
            rare = std::make_unique<Rare>();
        return *rare;
    }
    const AtomMeasure* Measures() const { return rare ? rare->measures.get() : nullptr; }
    const int* Widths() const { return farWidths ? farWidths.get() : widths.data(); }
    int* Widths() { return farWidths ? farWidths.get() : widths.data(); }

    void AddMove(int dx, int dy)
    {
        if (!listsMoves && dx == 0 && dy > 0
            && int64_t(lowestEdge) + down + dy <= std::numeric_limits<int32_t>::max()) {
            down += uint32_t(dy);
            return;
        }
        std::vector<std::pair<int, int>>& moves = TheRare().moves;
        if (!listsMoves) {
            ForEachDownStep([&](int step) { moves.emplace_back(0, step); });
            down = 0;
            listsMoves = true;
        }
        moves.emplace_back(dx, dy);
    }

    // The sum of the moves down as moves that each fit an int.
    template <typename Step>
    void ForEachDownStep(Step step) const
    {
        for (int64_t rest = down; rest > 0;) {
            const int one = int(std::min<int64_t>(rest, std::numeric_limits<int>::max()));
            step(one);
            rest -= one;
        }
    }

    // Whether moving the members down by the distance keeps them in range;
    // it may say no when they would be. The moves so far all went down; one
    // that an edge refused makes this only more careful.
    bool MovesWithinRange(int64_t distance) const
    {
        int64_t lowest = int64_t(lowestEdge) + down;
        if (listsMoves)
            for (const auto& move : rare->moves) {
                if (move.second < 0)
                    return false;
                lowest += move.second;
            }
        return lowest + distance <= std::numeric_limits<int32_t>::max();
    }

    void ApplyMoves(const MvRapObjectList& list) const
    {
        auto move = [&](int dx, int dy) {
            for (MvRapObject* member : ObjectPointers(list))
                member->MoveBy(dx, dy, true);
        };
        if (listsMoves) {
            for (const auto& [dx, dy] : rare->moves)
                move(dx, dy);
            return;
        }
        ForEachDownStep([&](int step) { move(0, step); });
    }

    void KeepMeasures(const MvRapObjectList& list)
    {
        if (list.size() > 64)
            return;
        size_t count = 0;
        bool alike = true;
        const MvTxtAtom* first = nullptr;
        int bit = 0;
        for (MvRapObject* member : ObjectPointers(list)) {
            auto* text = static_cast<MvText*>(member);
            if (text->IsMeasured)
                measured |= uint64_t(1) << bit;
            ++bit;
            for (const MvTxtAtom& atom : text->Atoms) {
                if (!first)
                    first = &atom;
                alike = alike && atom.Box.left() == 0 && atom.Box.top() == 0
                        && atom.Box.bottom() == first->Box.bottom()
                        && atom.Ascent == first->Ascent && atom.Descent == first->Descent;
                ++count;
            }
        }
        if (count > std::numeric_limits<uint32_t>::max())
            return;
        atomCount = uint32_t(count);
        if (alike) {
            if (first) {
                sharedBottom = first->Box.bottom();
                sharedAscent = first->Ascent;
                sharedDescent = first->Descent;
            }
            if (count > kNearWidths)
                farWidths = std::make_unique<int[]>(count);
        } else {
            TheRare().measures = std::make_unique<AtomMeasure[]>(count);
        }
        AtomMeasure* measures = rare ? rare->measures.get() : nullptr;
        int* keptWidths = Widths();
        size_t i = 0;
        for (MvRapObject* member : ObjectPointers(list))
            for (const MvTxtAtom& atom : static_cast<MvText*>(member)->Atoms) {
                if (measures)
                    measures[i] = {atom.Box, atom.Ascent, atom.Descent};
                else
                    keptWidths[i] = atom.Box.right();
                ++i;
            }
        keepsMeasures = true;
    }

    void PutMeasures(MvRapObjectList& list) const
    {
        if (!keepsMeasures)
            return;
        size_t atoms = 0;
        for (MvRapObject* member : ObjectPointers(list))
            atoms += static_cast<MvText*>(member)->Atoms.size();
        if (atoms != atomCount)
            return;
        const AtomMeasure* measures = Measures();
        const int* keptWidths = Widths();
        size_t i = 0;
        int bit = 0;
        for (MvRapObject* member : ObjectPointers(list)) {
            auto* text = static_cast<MvText*>(member);
            text->IsMeasured = (measured >> bit++) & 1;
            for (MvTxtAtom& atom : text->Atoms) {
                if (measures) {
                    atom.Box = measures[i].box;
                    atom.Ascent = measures[i].ascent;
                    atom.Descent = measures[i].descent;
                } else {
                    atom.Box = QRect(QPoint(0, 0), QPoint(keptWidths[i], sharedBottom));
                    atom.Ascent = sharedAscent;
                    atom.Descent = sharedDescent;
                }
                ++i;
            }
        }
    }
};

struct MvComplex::Remake : MvRemakeState
{
    std::shared_ptr<MvRepeatTemplate> members;
};
