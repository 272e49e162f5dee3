#pragma once

#include "MvRapObject.h"
#include "MvValues.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class MvDataRow;
class MvReceivedData;
class MvRepeatTemplate;

// A named group of page objects repeated once per row of the received table
// of the same name. In the designer its members are ordinary objects of the
// report that name it in their ComplexParent; in a saved report they travel
// as a byte-array resource under the container's name. A run makes them per
// row (copies of the members read once, or a read of their bytes), and from
// then on the container owns them.
class MvComplex : public MvRapObject
{
public:
    MvComplex();
    explicit MvComplex(const QString& name);
    // Copies carry no members and start with zero accumulators.
    MvComplex(const MvComplex& other);
    MvComplex& operator=(const MvComplex& other);
    ~MvComplex() override;

    // Slots of the root.
    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    bool HasResource() const override;
    bool GetResourceName(QString& name) const override;
    bool WriteResource(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeComplex; }
    MvObject* Clone() const override { return new MvComplex(*this); }
    void MoveMoveableObjects(MvObjectStream* run, QPainter* painter, const int move[2],
                             const int growth[2], const QRect& area,
                             MvRapObject* except) override;
    bool AddObjects(MvRapObjectList& objects) override;
    bool AddObject(std::unique_ptr<MvRapObject>&& object) override;

    // Slots of page objects.
    void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context) override;
    void PositionChanged(const QRect& oldRect, const QRect& newRect,
                         MvQtRapObjects* container) override;
    void RemovedFrom(MvQtRapObjects* container) override;
    bool ApplyDataLayout(MvObject* container, MvObjectStream* stream, QPainter* painter) override;
    void MoveBy(int dx, int dy, bool withMembers) override;
    void ResizeBy(int dw, int dh) override;

    // Reads the members from the report's resource into the stream's object
    // container (a designed report or a snapshot).
    bool LoadMembers(MvObjectStream& stream);
    // Reads one repetition's members with the row as scope, placed by offset
    // and grown by growth, into Members.
    bool LoadRepeatMembers(MvObjectStream& stream, MvDataRow* row, const int offset[2],
                           const int growth[2]);
    // A new, empty member list.
    void ResetMembers();
    bool ApplyMembersLayout(MvObjectStream* stream, QPainter* painter);
    // Makes the name unique to this instance and renames the members' parent.
    void RenameInstance();
    // Editor: adopts the objects inside it, leaves an enclosing container it left.
    bool UpdateMembers(MvQtRapObjects* container);

    // Whether an object that grows while it is printed pushes the movable
    // objects below it: a text or shape as its growth in the layout does, a
    // repeating container always, as its repetitions push each other.
    static bool PushesWhenGrown(const MvRapObject& object);

    // Null until the repeat (or ResetMembers) made the list, and while the
    // members are released.
    MvRapObjectList* Members() const { return m_pMembers.get(); }

    // A report printed once (mvexe) does not keep every repetition's members:
    // a repetition made from copies releases them after its layout and after
    // it was printed, and makes them again when it is drawn. False when the
    // repetition cannot make them again, which then keeps them.
    bool ReleaseMembers();
    bool HasReleasedMembers() const;
    // A member that stopped at the page end, such as a text whose lines run
    // below its box, goes on on the next page, and the container with it.
    bool HasSplitMember() const;
    // Whether moving the released members down by the distance keeps them in
    // range; it may say no when they would be.
    bool ReleasedMembersMoveWithinRange(int64_t down) const;

    // The flags and accumulators first: they fill the room the page object
    // leaves at its end, and every repetition of a long report is a copy.
    bool IsExpanded = false;

private:
    // Reading the members met a container holding an enclosing one.
    bool m_bLoopFound = false;

public:
    int MoveAccum[2] = {0, 0};
    int GrowAccum[2] = {0, 0};
    MvInt Space;
    MvBool RepeatY;

private:
    void CopyComplexFields(const MvComplex& other);
    // The bytes of this container's resource in the report being read; empty
    // when there is none.
    QByteArray ResourceBytes(MvObjectStream& stream) const;
    // Reads members from resource bytes; each one read goes to take().
    template <typename Take>
    bool ReadMembers(MvObjectStream& stream, const QByteArray& bytes, Take take);
    bool LoadRepeatMembersFrom(MvObjectStream& stream, const QByteArray& bytes, MvDataRow* row,
                               const int offset[2], const int growth[2]);
    // The members read once from the bytes, when every row can have copies
    // of them instead of a read of its own.
    std::shared_ptr<MvRepeatTemplate> ReadRepeatTemplate(MvObjectStream& stream,
                                                         const QByteArray& bytes);

    // A member grew while it was printed: the row makes room for it as the
    // layout does for a member's growth, the frame growing with it.
    void FollowMemberGrowth(MvRapObject* member, int bottomBefore);

    // Makes released members again, as the layout left them and moved since.
    void MakeReleasedMembers(QPainter* painter, MvQtRapObjects* container,
                             MvPageContext* context);

    // True when an enclosing container whose members are being read or laid
    // out has this one's name: its resource is being read already, and
    // reading it again would never end.
    bool NamesAnEnclosingContainer() const;

    std::unique_ptr<MvRapObjectList> m_pMembers;
    // The container reading or laying out this one as its member, while it
    // does so; never copied.
    const MvComplex* m_pEnclosing = nullptr;
    // How a repetition made from copies makes its members again; null for
    // every other container.
    struct Remake;
    std::unique_ptr<Remake> m_pRemake;

    // Holds released repetitions as their place, print state and Remake.
    friend class MvRepetitionRecords;
};
