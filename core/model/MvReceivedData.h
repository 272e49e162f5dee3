#pragma once

#include "MvObject.h"

#include <memory>
#include <vector>

// The data a report received for one run. Only the look-up by id so far.
class MvReceivedData
{
public:
    // Takes ownership of a received item.
    void Add(MvObject* item) { m_Items.emplace_back(item); }
    bool FindById(int id, MvObject** out) const
    {
        for (const auto& item : m_Items) {
            if (item->GetRef() == id) {
                *out = item.get();
                return true;
            }
        }
        *out = nullptr;
        return false;
    }

private:
    std::vector<std::unique_ptr<MvObject>> m_Items;
};
