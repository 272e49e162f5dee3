/*
 * Keeps texts in one realloc-grown block: a header with count, used bytes and capacity, then the
 * entries back to back with no padding. Append has Reserve make room before it writes an entry at
 * the used end, while Find starts behind the header and hops from entry to entry through the next
 * offset that EntryAt computes. Growing or squeezing may move the block, so positions are kept as
 * offsets, and a pointer into the block holds only until the next such change.
 */
#include "MvPackedStrings.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The flags take the two low bits of an entry's info word and the length the rest; MaxLength
// shifted by two is 2^30, which still fits 32 bits.
constexpr std::uint32_t NullFlag = 1;
constexpr std::uint32_t WideFlag = 2;
constexpr int LengthShift = 2;
constexpr std::size_t EntryHead = 2 * sizeof(std::uint32_t);
// Blocks up to this size grow by what each text needs: a row's few short
// values then leave no room behind that later, unrelated objects would take
// apart from their neighbours. Larger ones grow by doubling.
constexpr std::size_t ExactGrowthLimit = 512;

}  // namespace

bool MvPackedStrings::Append(int id, const QString& text)
{
    const qsizetype length = text.size();
    if (length > MaxLength)
        return false;
    // All the characters at once, which the compiler does in wide steps.
    char16_t all = 0;
    // The combined bits exceed 0xFF exactly when at least one character does, so a single wide
    // character makes the whole text wide.
    for (const QChar c : text)
        all |= c.unicode();
    const bool wide = all > 0xFF;
    // Three Latin-1 characters take 8 + 3 = 11 bytes, three wide ones 8 + 6 = 14.
    const std::size_t bytes = EntryHead + std::size_t(length) * (wide ? 2 : 1);
    if (!Reserve(bytes))
        return false;
    // Taken after Reserve, which may have moved the block.
    char* at = reinterpret_cast<char*>(m_Block.get()) + m_Block->used;
    const std::int32_t storedId = id;
    const std::uint32_t info = (std::uint32_t(length) << LengthShift) | (text.isNull() ? NullFlag : 0)
                               | (wide ? WideFlag : 0);
    // An entry can start at an odd address behind a Latin-1 text, so its fields are copied
    // bytewise, not stored through a typed pointer.
    std::memcpy(at, &storedId, sizeof storedId);
    std::memcpy(at + sizeof storedId, &info, sizeof info);
    char* characters = at + EntryHead;
    if (wide)
        std::memcpy(characters, text.constData(), std::size_t(length) * 2);
    else
        std::transform(text.cbegin(), text.cend(), characters, [](QChar c) { return char(c.unicode()); });
    m_Block->used += std::uint32_t(bytes);
    ++m_Block->count;
    return true;
}

bool MvPackedStrings::Find(int id, QString& out) const
{
    // Only the entry found is decoded into a text.
    for (std::uint32_t at = sizeof(Header); m_Block && at < m_Block->used;) {
        const Entry entry = EntryAt(at);
        if (entry.id == id) {
            out = TextOf(entry);
            return true;
        }
        at = entry.next;
    }
    return false;
}

void MvPackedStrings::Squeeze()
{
    if (!m_Block || m_Block->used == m_Block->capacity)
        return;
    // Shrinking keeps the block where it is, or moves it whole.
    if (auto* smaller = static_cast<Header*>(std::realloc(m_Block.get(), m_Block->used))) {
        (void)m_Block.release();
        // A successful realloc has already disposed of the old block, so ownership was released
        // without freeing it; a failed one leaves block and capacity as they were.
        m_Block.reset(smaller);
        m_Block->capacity = m_Block->used;
    }
}

// Expects the offset of an entry's first byte, below used. The characters are not copied: they
// point into the block.
MvPackedStrings::Entry MvPackedStrings::EntryAt(std::uint32_t at) const
{
    const char* head = reinterpret_cast<const char*>(m_Block.get()) + at;
    Entry entry;
    std::uint32_t info;
    std::memcpy(&entry.id, head, sizeof entry.id);
    std::memcpy(&info, head + sizeof entry.id, sizeof info);
    entry.length = info >> LengthShift;
    entry.isNull = info & NullFlag;
    entry.isWide = info & WideFlag;
    entry.characters = head + EntryHead;
    // A wide text of three characters at offset 12 ends at 12 + 8 + 6 = 26, where the next entry
    // starts.
    entry.next = at + std::uint32_t(EntryHead + std::size_t(entry.length) * (entry.isWide ? 2 : 1));
    return entry;
}

QString MvPackedStrings::TextOf(const Entry& entry)
{
    if (entry.isNull)
        return QString();
    if (!entry.isWide)
        // Never null, even when empty.
        return QString::fromLatin1(entry.characters, qsizetype(entry.length));
    // A wide text has at least one character, so this one is neither null nor empty.
    QString text(qsizetype(entry.length), Qt::Uninitialized);
    std::memcpy(text.data(), entry.characters, std::size_t(entry.length) * 2);
    return text;
}

bool MvPackedStrings::Reserve(std::size_t bytes)
{
    const std::size_t used = m_Block ? m_Block->used : sizeof(Header);
    const std::size_t capacity = m_Block ? m_Block->capacity : 0;
    // Compared with the room left, so that the sum below cannot pass 32 bits.
    if (bytes > std::numeric_limits<std::uint32_t>::max() - used)
        return false;
    const std::size_t needed = used + bytes;
    if (needed <= capacity)
        return true;
    // With 400 bytes full, 20 more give exactly 420; with 500 full, they give 1000.
    const std::size_t grown = needed <= ExactGrowthLimit
                                  ? needed
                                  : std::min<std::size_t>(std::max(needed, 2 * capacity),
                                                          std::numeric_limits<std::uint32_t>::max());
    auto* block = static_cast<Header*>(std::realloc(m_Block.get(), grown));
    if (!block)
        return false;
    (void)m_Block.release();
    m_Block.reset(block);
    // No capacity means a first allocation, whose header is still uninitialised.
    if (!capacity) {
        m_Block->count = 0;
        m_Block->used = sizeof(Header);
    }
    m_Block->capacity = std::uint32_t(grown);
    return true;
}
