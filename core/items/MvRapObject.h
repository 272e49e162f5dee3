#pragma once

#include "MvColor.h"
#include "MvObject.h"
#include "MvPageContext.h"  // band codes
#include "MvRect.h"
#include "MvValues.h"

#include <QPoint>
#include <QRect>

#include <cstddef>
#include <iterator>
#include <span>

struct MvMemberRef;
class MvPageContext;
class MvQtRapObjects;
class QPainter;

// Print state of a page object within one print or pagination pass.
enum MvPrintState { PrintStateOpen = 0, PrintStateFinished = 1, PrintStateSplit = 2 };

// Base of every object placed on a report page. It carries what all kinds
// share and the virtual operations through which the container, its passes
// and the canvas drive an object without knowing its kind. The order of the
// virtual operations is part of the design; keep it.
class MvRapObject : public MvObject
{
public:
    MvRapObject();
    MvRapObject(const MvRapObject& other);
    MvRapObject& operator=(const MvRapObject& other);
    ~MvRapObject() override;

    // Slots of the root.
    bool Write(MvObjectStream& stream) override;
    bool ReadBinary(MvObjectStream& stream) override;
    void Assign(const MvObject& other) override;
    bool WriteBinary(MvObjectStream& stream) override;
    int GetType() const override { return TypeCodeRapObject; }
    MvObject* Clone() const override { return new MvRapObject(*this); }
    bool AddObjects(MvRapObjectList& objects) override;

    // Slots of page objects.
    virtual void Draw(QPainter* painter, MvQtRapObjects* container, MvPageContext* context);
    virtual void DrawFrame(QPainter* painter, MvPageContext* context);
    virtual void PositionChanged(const QRect& oldRect, const QRect& newRect,
                                 MvQtRapObjects* container);
    virtual void RemovedFrom(MvQtRapObjects* container);
    virtual void InsertedInto(MvQtRapObjects* container);
    virtual bool Measure(QPainter* painter, MvQtRapObjects* container, MvPageContext* context);
    virtual void ResetPrintState();
    virtual bool FitsOnPage(int deviceY, const MvPageContext& context);
    virtual void SetColor(const MvColor& color);
    virtual void SetBgdColor(const MvColor& color);
    virtual void GetBgdColor(MvColor& color) const;
    virtual void SetThickness(int thickness);
    virtual void SetPenStyle(int style);
    virtual bool GrowHeight(int h);
    virtual void Reserved();
    // The object container is the report's, or the repeating container whose
    // members are being laid out; both push their movable objects alike.
    virtual bool ApplyDataLayout(MvObject* container, MvObjectStream* stream, QPainter* painter);
    virtual void MoveBy(int dx, int dy, bool withMembers);
    virtual void ResizeBy(int dw, int dh);
    virtual bool WriteXMLMembers(MvObjectStream& stream);
    virtual bool SetRapMember(MvObject* member);

    // Keeps the designed rectangle in Pos and records, per coordinate, the
    // received value where binding changed it; ApplyDataLayout applies them.
    void SetPosTrackingChanges(const QRect& stored);

    // Received changes waiting for the layout pass.
    struct Pending
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool IsZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    };
    bool IsMember() const { return !ComplexParent.value.isEmpty(); }
    bool IsComplex() const { return !ComplexName.value.isEmpty(); }

    // The plain fields stand where they fill the room the root object and
    // the last member leave at their ends: a long run copies page objects by
    // the hundred thousand.
    int PrintState = PrintStateOpen;
    MvBool IsVisible;
    MvInt Mount;
    MvInt Localization;
    MvBool CanSplitPrint;
    MvRect Pos;
    Pending PendingPos;  // not stored, not copied
    MvColor Color;
    MvInt CurHeight;
    MvBool CanResizeHeight;
    MvBool CanMoveMoveableObjects;
    MvString ComplexName;
    MvString ComplexParent;
    bool CanResizeWidth = true;

protected:
    // The forms of a kind whose own stored members follow the shared ones.
    bool SetItemMember(MvObject* member, std::span<const MvMemberRef> members);
    bool WriteItem(MvObjectStream& stream, const char* typeName,
                   std::span<const MvMemberRef> members);
    // The class element: the type name, the shared members, then the kind's own.
    bool WriteItemXML(MvObjectStream& stream, const char* typeName,
                      std::span<const MvMemberRef> members);
    bool WriteItemBinary(MvObjectStream& stream, std::span<const MvMemberRef> members);
    // Reads the shared members and the kind's own; binding is left to the kind.
    bool ReadItemBinary(MvObjectStream& stream, std::span<const MvMemberRef> members);

private:
    void CopyFields(const MvRapObject& other);
};

// The objects of a list, as plain pointers: for walks that neither take nor
// give. (A hand-made view: clang's concepts refuse libstdc++ 12's ranges.)
class MvObjectPointers
{
public:
    class iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MvRapObject*;
        using difference_type = std::ptrdiff_t;
        using pointer = MvRapObject**;
        using reference = MvRapObject*;

        iterator() = default;
        explicit iterator(MvRapObjectList::const_iterator it) : m_It(it) {}
        MvRapObject* operator*() const { return m_It->get(); }
        iterator& operator++()
        {
            ++m_It;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++m_It;
            return old;
        }
        bool operator==(const iterator& other) const { return m_It == other.m_It; }
        bool operator!=(const iterator& other) const { return m_It != other.m_It; }

    private:
        MvRapObjectList::const_iterator m_It;
    };

    explicit MvObjectPointers(const MvRapObjectList& list) : m_List(list) {}
    iterator begin() const { return iterator(m_List.begin()); }
    iterator end() const { return iterator(m_List.end()); }

private:
    const MvRapObjectList& m_List;
};

inline MvObjectPointers ObjectPointers(const MvRapObjectList& list) { return MvObjectPointers(list); }

// How far MoveMoveableObjects moves an object with these edges for the move
// of the area changed: across by its x beside the area, down or up by its y
// below or above it.
QPoint MovableShift(int left, int top, int right, int bottom, const int move[2],
                    const QRect& area);

// Moves and grows a rectangle unless one of its edges would leave the 32-bit
// range; such a change is refused whole (false) rather than wrapped.
bool ChangeRectWithinRange(MvRect& rect, int dx, int dy, int dw, int dh);
// The same for edges kept apart from a rectangle.
bool ChangeEdgesWithinRange(int& left, int& top, int& right, int& bottom, int dx, int dy, int dw,
                            int dh);
