#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Texts with an id each, in the order they were added, held in one block:
// a table row's plain string values, which a long report receives by the
// hundred thousand, cost their characters and eight bytes each instead of
// an object and a text of their own. Texts of Latin-1 characters keep one
// byte a character. A null text stays null, an empty one empty.
class MvPackedStrings
{
public:
    int Count() const { return m_Block ? int(m_Block->count) : 0; }
    bool IsEmpty() const { return Count() == 0; }

    // Appends the text; false, with nothing added, for a text too long to
    // be held here.
    bool Append(int id, const QString& text);
    // The text of the first entry with the id; false when there is none.
    bool Find(int id, QString& out) const;
    // Calls visit(id, text) for every entry in order.
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (std::uint32_t at = sizeof(Header); m_Block && at < m_Block->used;) {
            const Entry entry = EntryAt(at);
            visit(entry.id, TextOf(entry));
            at = entry.next;
        }
    }
    // Gives back the room kept for further texts.
    void Squeeze();
    void Clear() { m_Block.reset(); }

    // The longest text held: a longer one goes elsewhere.
    static constexpr qsizetype MaxLength = qsizetype(1) << 28;

private:
    struct Header
    {
        std::uint32_t count;
        std::uint32_t used;  // bytes, the header's included
        std::uint32_t capacity;
    };
    // Each entry is its id, its length with two flags, then its characters.
    struct Entry
    {
        std::int32_t id;
        std::uint32_t length;
        bool isNull;
        bool isWide;
        const char* characters;
        std::uint32_t next;
    };
    struct FreeBlock
    {
        void operator()(Header* block) const { std::free(block); }
    };

    Entry EntryAt(std::uint32_t at) const;
    static QString TextOf(const Entry& entry);
    bool Reserve(std::size_t bytes);

    std::unique_ptr<Header, FreeBlock> m_Block;
};
