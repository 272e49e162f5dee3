#pragma once

#include "MvComplex.h"
#include "MvRapObject.h"

#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The repetitions after the first of one repeating container in a report
// printed once (mvexe). A repetition whose members were released is kept as
// a record of its frame's place and print state and of how to make its
// members again, not as a copy of the container: a long report holds a
// million of them. The passes of the object container take each repetition
// as a body object of its own, in order, and it becomes a page object again
// only to be drawn, until its members are released again. A repetition that
// keeps its members stays a page object here.
//
// In the object list this stands where the copies would stand: invisible,
// so that whatever does not know it leaves it alone.
class MvRepeatTemplate;

class MvRepetitionRecords : public MvRapObject
{
public:
    // The copy of the container that every repetition here was made from.
    explicit MvRepetitionRecords(std::unique_ptr<MvComplex> prototype);
    ~MvRepetitionRecords() override;
    MvRepetitionRecords(const MvRepetitionRecords&) = delete;
    MvRepetitionRecords& operator=(const MvRepetitionRecords&) = delete;

    void Reserve(size_t count);
    // Takes a repetition after its layout, as the next one.
    void Add(std::unique_ptr<MvComplex> repetition);
    size_t Count() const;
    const MvComplex& Prototype() const { return *m_pPrototype; }

    // What the passes ask of repetition i, as its page object would answer.
    int Top(size_t i) const;
    int Bottom(size_t i) const;
    int Left(size_t i) const;
    int Right(size_t i) const;
    QRect Rect(size_t i) const;
    int State(size_t i) const;
    void SetState(size_t i, int state);
    bool IsVisibleAt(size_t i) const;
    int MountAt(size_t i) const;
    void MoveBy(size_t i, int dx, int dy, bool withMembers);
    // As MvQtRapObjects::MovesWithinRange for the page object.
    bool MovesWithinRange(size_t i, int64_t down) const;
    // The page object, made from the record if it is one; it stays until
    // Settle.
    MvComplex* Object(size_t i);
    // The page object held, null while the repetition is a record.
    MvComplex* HeldObject(size_t i) const;
    // Makes the page object a record again once its members are released.
    void Settle(size_t i);

    // Slots of page objects: its repetitions are drawn one by one.
    void ResetPrintState() override;
    void Draw(QPainter*, MvQtRapObjects*, MvPageContext*) override {}

private:
    struct Record;
    // An edge of the record, or of its page object while it is one.
    int Edge(size_t i, int Record::*edge, MvInt MvRect::*objectEdge) const;

    std::unique_ptr<MvComplex> m_pPrototype;
    // What every repetition here makes its members from.
    std::shared_ptr<MvRepeatTemplate> m_pMembers;
    std::vector<Record> m_Records;
};
