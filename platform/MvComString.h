#pragma once

#include "MvComBase.h"

#include <QString>

// BSTR: a length-prefixed, zero-terminated char16_t buffer; the pointer
// points at the first character, the 32-bit byte count sits just before it.
// A null BSTR reads as the empty string everywhere.

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length);
void SysFreeString(BSTR text);
std::uint32_t SysStringLen(BSTR text);

// Conversions with QString; a null BSTR gives an empty QString. A new BSTR is
// null only when memory ran out.
QString BstrToQString(BSTR text);
BSTR QStringToBstr(const QString& text);
