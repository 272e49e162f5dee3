/*
 * The cast decides: only an object it accepts is handed the number.
 */
#include "MvPageNumberUpdate.h"

#include "MvPageNumber.h"

bool UpdatePageNumber(MvRapObject* object, int pageNumber)
{
    auto* pageNumberObject = ExactCast<MvPageNumber>(object);
    return pageNumberObject && pageNumberObject->SetPageNumber(pageNumber);
}
