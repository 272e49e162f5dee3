#pragma once

#include "MvObject.h"
#include "MvPackedStrings.h"

#include <cstdint>
#include <memory>
#include <vector>

class MvDataRow;

// Common part of received data sets, table rows and tables: the received
// items in the order they arrived. Items are bound to report parameters by
// member name as they are added.
//
// A table row keeps its bound plain strings (values of exactly MvString)
// packed, without an object each, for as long as it receives nothing else:
// a long report's rows are mostly that. Whatever must hand out one of its
// items as an object, or add another kind of item, first makes the packed
// strings the MvString children they stand for, in their order, once and
// for good; the row then works as any data object.
class MvBaseData : public MvObject
{
public:
    MvBaseData() = default;
    // Received data is never copied.
    MvBaseData(const MvBaseData&) = delete;
    MvBaseData& operator=(const MvBaseData&) = delete;
    ~MvBaseData() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;

    virtual MvDataRow* FirstRow();
    virtual MvDataRow* NextRow();
    // First direct child with exactly this member name, or null.
    virtual MvObject* FindByName(const QString& name);
    // First direct child with this Ref id; false and null when there is none.
    virtual bool FindById(int id, MvObject** out);
    // The value of the first direct child with this Ref id when that is a
    // plain string (exactly MvString); false when there is none or it is of
    // another class. Packed strings stay packed.
    bool FindStringById(int id, QString& out) const;

    int ChildCount() const { return int(Objects().size()) + m_Packed.Count(); }
    MvObject* Child(int index) const;
    // Takes ownership of the object and appends it as it is.
    void AppendChild(MvObject* child);
    // Room for this many children, so that adding them moves none.
    void ReserveChildren(int count);
    // Moves every child, in order, to the end of another data object.
    void MoveChildrenTo(MvBaseData& target);
    // Gives back the room kept for more packed strings: the row is complete.
    void SqueezePacked() { m_Packed.Squeeze(); }

protected:
    // Only rows pack their strings.
    explicit MvBaseData(bool packsStrings) : m_PacksStrings(packsStrings) {}

    using OwnedObjects = std::vector<std::unique_ptr<MvObject>>;
    // Deletes the objects and all they hold one at a time, taking each data
    // object's own children out before it goes: received data may nest as
    // deep as a document does, and a destructor recursing once per level
    // would run out of stack.
    static void DeleteNested(OwnedObjects objects);

private:
    // Makes the packed strings children; logically the same items.
    void UnpackStrings() const;
    bool HasObjects() const { return m_pChildren && !m_pChildren->empty(); }
    // The object children, made on first use; Objects() makes none.
    OwnedObjects& Children() const;
    const OwnedObjects& Objects() const;

    // How many children a packing row was told to make room for (a hint, up
    // to a limit), kept until it holds objects. Small, beside the flag, to
    // fill the room the root leaves at its end.
    std::uint16_t m_Room = 0;
    const bool m_PacksStrings = false;
    // While m_Packed holds strings there are no children: a data object is
    // either packed or made of objects. Behind a pointer, null until the
    // first object: a packed row holds none.
    mutable std::unique_ptr<OwnedObjects> m_pChildren;
    mutable MvPackedStrings m_Packed;
};

// One received data set.
class MvData : public MvBaseData
{
public:
    int GetType() const override { return TypeCodeData; }
};

// One row of a table.
class MvDataRow : public MvBaseData
{
public:
    MvDataRow() : MvBaseData(true) {}
    int GetType() const override { return TypeCodeDataRow; }
};

// A table: named values like a data set, and its rows with a cursor.
class MvTable : public MvBaseData
{
public:
    ~MvTable() override;

    bool SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember) override;
    int GetType() const override { return TypeCodeTable; }

    // The first row, and the cursor back on it; null without rows.
    MvDataRow* FirstRow() override;
    // Advances the cursor; null once it stands past the last row, where it stays.
    MvDataRow* NextRow() override;

    int RowCount() const { return int(m_Rows.size()); }
    MvDataRow* Row(int index) const;

private:
    // Takes the rows out when nested data is deleted.
    friend class MvBaseData;

    std::vector<std::unique_ptr<MvDataRow>> m_Rows;
    std::size_t m_Cursor = 0;
};
