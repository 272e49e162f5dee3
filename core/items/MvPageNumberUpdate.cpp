#include "MvPageNumberUpdate.h"

#include "MvRapObject.h"

namespace {
constexpr int kPageNumberType = 29;
}

bool UpdatePageNumber(MvRapObject* object, int /*pageNumber*/)
{
    if (!object || object->GetType() != kPageNumberType)
        return false;
    // Page-number objects take the number here once their class exists.
    return false;
}
