#pragma once

#include "MvRapObject.h"

#include <memory>
#include <vector>

// A new page object, handed over the way the owning insertions take it.
inline std::unique_ptr<MvRapObject> Owned(MvRapObject* object)
{
    return std::unique_ptr<MvRapObject>(object);
}

// The objects of a list as plain pointers, in order.
inline std::vector<MvRapObject*> Pointers(const MvRapObjectList& list)
{
    const auto pointers = ObjectPointers(list);
    return std::vector<MvRapObject*>(pointers.begin(), pointers.end());
}
