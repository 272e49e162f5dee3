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
    std::vector<MvRapObject*> pointers;
    for (MvRapObject* object : ObjectPointers(list))
        pointers.push_back(object);
    return pointers;
}
