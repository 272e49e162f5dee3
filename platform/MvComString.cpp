/*
 * Allocates, measures, converts and frees BSTRs, all on one block layout: a 4-byte count, the
 * characters, then a terminating zero.
 */
#include "MvComString.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t PrefixBytes = sizeof(std::uint32_t);

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length)
{
    const std::uint64_t bytes = std::uint64_t(length) * sizeof(OLECHAR);
    // The count is computed in 64 bits, since a length of 0x80000000 would wrap to 0 in 32, and
    // the limit keeps it within the 32-bit prefix.
    if (bytes > 0xFFFFFFF0u)
        return nullptr;
    // "abc" takes 4 + 6 + 2 = 12 bytes, and its stored count is 6, without the terminator.
    auto* block = static_cast<unsigned char*>(std::malloc(PrefixBytes + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const auto byteCount = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &byteCount, PrefixBytes);
    auto* chars = reinterpret_cast<OLECHAR*>(block + PrefixBytes);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    std::uint32_t length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    // malloc returned the address of the prefix, so free needs that one, not text.
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - PrefixBytes);
}

std::uint32_t SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    std::uint32_t byteCount = 0;
    std::memcpy(&byteCount, reinterpret_cast<unsigned char*>(text) - PrefixBytes, PrefixBytes);
    return byteCount / sizeof(OLECHAR);
}

QString BstrToQString(BSTR text)
{
    if (!text)
        return QString();
    // The stored length, not the terminator, sets the end, so embedded zeros survive.
    return QString::fromUtf16(text, SysStringLen(text));
}

BSTR QStringToBstr(const QString& text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()), static_cast<std::uint32_t>(text.size()));
}
