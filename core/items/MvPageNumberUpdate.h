#pragma once

class MvRapObject;

// Gives a page-number object the number of the page it is about to be drawn
// on. Any other object is left alone. True when the object took the number.
bool UpdatePageNumber(MvRapObject* object, int pageNumber);
