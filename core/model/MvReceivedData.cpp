#include "MvReceivedData.h"

#include "MvData.h"

MvReceivedData::MvReceivedData() = default;
MvReceivedData::~MvReceivedData() = default;

void MvReceivedData::Add(MvData* set)
{
    if (!set)
        return;
    if (!m_Data) {
        m_Data.reset(set);
        m_Scope = set;
        return;
    }
    if (set == m_Data.get())
        return;
    // Later sets add their items behind the first one, so the first item
    // received with an id wins.
    set->MoveChildrenTo(*m_Data);
    delete set;
}

void MvReceivedData::Clear()
{
    m_Scope = nullptr;
    m_Data.reset();
}

bool MvReceivedData::FindById(int id, MvObject** out)
{
    if (out)
        *out = nullptr;
    MvBaseData* scope = out ? Scope() : nullptr;
    return scope && scope->FindById(id, out);
}

bool MvReceivedData::FindStringById(int id, QString& out)
{
    MvBaseData* scope = Scope();
    return scope && scope->FindStringById(id, out);
}

MvBaseData* MvReceivedData::Scope()
{
    if (!m_Data)
        return nullptr;
    if (!m_Scope)
        m_Scope = m_Data.get();
    return m_Scope;
}

MvObject* MvReceivedData::FindByName(const QString& name)
{
    return m_Scope ? m_Scope->FindByName(name) : nullptr;
}
