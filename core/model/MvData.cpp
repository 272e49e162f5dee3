#include "MvData.h"

#include "MvExeAttr.h"
#include "MvReportAccess.h"
#include "MvValues.h"

#include <algorithm>
#include <array>
#include <limits>
#include <typeinfo>
#include <utility>

MvBaseData::~MvBaseData()
{
    if (m_pChildren)
        DeleteNested(std::move(*m_pChildren));
}

void MvBaseData::DeleteNested(OwnedObjects objects)
{
    // Classes seen to hold nothing nested: most items are of one or two
    // value classes, and the same class object spares the cast.
    std::array<const std::type_info*, 4> leaves{};
    std::size_t nextLeaf = 0;
    while (!objects.empty()) {
        std::unique_ptr<MvObject> last = std::move(objects.back());
        objects.pop_back();
        if (!last)
            continue;
        const std::type_info* type = &typeid(*last);
        if (std::find(leaves.begin(), leaves.end(), type) != leaves.end())
            continue;
        auto* data = dynamic_cast<MvBaseData*>(last.get());
        if (!data) {
            leaves[nextLeaf] = type;
            nextLeaf = (nextLeaf + 1) % leaves.size();
        } else {
            if (data->m_pChildren) {
                for (auto& child : *data->m_pChildren)
                    objects.push_back(std::move(child));
                data->m_pChildren.reset();
            }
            if (auto* table = dynamic_cast<MvTable*>(data)) {
                for (auto& row : table->m_Rows)
                    objects.emplace_back(row.release());
                table->m_Rows.clear();
            }
        }
        // Holds nothing nested any more.
        last.reset();
    }
}

bool MvBaseData::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    if (!member)
        return false;
    // Only tables take rows; a stray row is dropped by the caller.
    if (ExactCast<MvDataRow>(member))
        return true;
    if (!ExactCast<MvTable>(member)) {
        int id = 0;
        if (!report || !report->GetExeAttr().ParameterIdByName(member->GetName(), id)) {
            // Nothing in the report asks for this value.
            if (deleteMember)
                *deleteMember = true;
            return true;
        }
        // The packed text is what the caller's object would have held; the
        // caller deletes the object.
        const auto* text = ExactCast<MvString>(member);
        if (text && deleteMember && m_PacksStrings && !HasObjects() && m_Packed.Append(id, text->value)) {
            *deleteMember = true;
            return true;
        }
        member->SetName(QString());
        member->SetRef(id);
    }
    AppendChild(member);
    if (deleteMember)
        *deleteMember = false;
    return true;
}

MvBaseData::OwnedObjects& MvBaseData::Children() const
{
    if (!m_pChildren)
        m_pChildren = std::make_unique<OwnedObjects>();
    return *m_pChildren;
}

const MvBaseData::OwnedObjects& MvBaseData::Objects() const
{
    static const OwnedObjects none;
    return m_pChildren ? *m_pChildren : none;
}

MvDataRow* MvBaseData::FirstRow() { return nullptr; }
MvDataRow* MvBaseData::NextRow() { return nullptr; }

MvObject* MvBaseData::FindByName(const QString& name)
{
    // Packed strings are bound and so have no name.
    if (name.isEmpty())
        UnpackStrings();
    for (const auto& child : Objects())
        if (child->GetName() == name)
            return child.get();
    return nullptr;
}

bool MvBaseData::FindById(int id, MvObject** out)
{
    UnpackStrings();
    for (const auto& child : Objects()) {
        if (child->GetRef() == id) {
            *out = child.get();
            return true;
        }
    }
    *out = nullptr;
    return false;
}

bool MvBaseData::FindStringById(int id, QString& out) const
{
    if (!m_Packed.IsEmpty())
        return m_Packed.Find(id, out);
    for (const auto& child : Objects()) {
        if (child->GetRef() == id) {
            const auto* text = ExactCast<MvString>(child.get());
            if (text)
                out = text->value;
            return text != nullptr;
        }
    }
    return false;
}

MvObject* MvBaseData::Child(int index) const
{
    UnpackStrings();
    return index >= 0 && index < ChildCount() ? Objects()[std::size_t(index)].get() : nullptr;
}

void MvBaseData::AppendChild(MvObject* child)
{
    if (!child)
        return;
    UnpackStrings();
    OwnedObjects& children = Children();
    if (children.empty() && m_Room > 0)
        children.reserve(m_Room);
    children.emplace_back(child);
}

void MvBaseData::ReserveChildren(int count)
{
    if (count <= 0)
        return;
    // A row that may pack its strings makes no room for objects it may never hold.
    if (m_PacksStrings && !HasObjects())
        m_Room = std::uint16_t(std::min(count, int(std::numeric_limits<std::uint16_t>::max())));
    else
        Children().reserve(std::size_t(count));
}

void MvBaseData::UnpackStrings() const
{
    if (m_Packed.IsEmpty())
        return;
    OwnedObjects& children = Children();
    children.reserve(std::max<std::size_t>(std::size_t(m_Packed.Count()), m_Room));
    m_Packed.ForEach([&children](int id, QString&& text) {
        auto& child = children.emplace_back(std::make_unique<MvString>(std::move(text)));
        child->SetRef(id);
    });
    m_Packed.Clear();
}

void MvBaseData::MoveChildrenTo(MvBaseData& target)
{
    if (&target == this)
        return;
    UnpackStrings();
    if (!HasObjects())
        return;
    target.UnpackStrings();
    OwnedObjects& to = target.Children();
    for (auto& child : *m_pChildren)
        to.push_back(std::move(child));
    m_pChildren.reset();
}

MvTable::~MvTable()
{
    // The base destructor handles only m_Children. Left to the vector, each row would start its
    // own nested deletion, one level deeper per table.
    OwnedObjects rows;
    for (auto& row : m_Rows)
        rows.emplace_back(row.release());
    m_Rows.clear();
    DeleteNested(std::move(rows));
}

bool MvTable::SetMember(MvObject* member, MvReportAccess* report, bool* deleteMember)
{
    if (!member)
        return false;
    if (!MvBaseData::SetMember(member, report, deleteMember))
        return false;
    if (auto* row = ExactCast<MvDataRow>(member)) {
        row->SqueezePacked();
        m_Rows.emplace_back(row);
        if (deleteMember)
            *deleteMember = false;
    }
    return true;
}

MvDataRow* MvTable::FirstRow()
{
    if (m_Rows.empty())
        return nullptr;
    m_Cursor = 0;
    return m_Rows.front().get();
}

MvDataRow* MvTable::NextRow()
{
    if (m_Rows.empty() || m_Cursor >= m_Rows.size())
        return nullptr;
    // With two rows, the calls after FirstRow give row 1, then null with the cursor at 2, where
    // the check above holds it.
    ++m_Cursor;
    return m_Cursor < m_Rows.size() ? m_Rows[m_Cursor].get() : nullptr;
}

MvDataRow* MvTable::Row(int index) const
{
    return index >= 0 && index < RowCount() ? m_Rows[std::size_t(index)].get() : nullptr;
}
