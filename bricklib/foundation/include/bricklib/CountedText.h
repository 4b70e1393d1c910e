/*
 * Stores text in a heap block whose header sits just before the characters, and lets equal copies
 * point to the same block. Assigning a whole text only raises the share count; a member that
 * writes first makes sure the block is private and large enough, then moves the units and sets the
 * new length, which also writes the terminator. Appending works in two halves, making room and
 * finishing, with the copy in between. Empty text usually has no block at all, so the reading
 * members treat a null pointer as length 0.
 */
#pragma once

#include "bricklib/RangeException.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace BRIK
{

// Copy-on-write text in one counted block (share count, capacity, length, then the units), shared by the wide
// and the narrow string; copies share the block until one side changes it.
template <class CharT> class CountedText
{
public:
    // As a count it means the rest of the text. It is also the limit that a length must stay
    // below, so it can never be a real length.
    static constexpr uint32_t kToEnd = 0xFFFFFFFFu;
    static constexpr int32_t kNotFound = -1;

    CountedText() = default;
    // Shares the block of the other text, so copying takes constant time whatever the length.
    CountedText(const CountedText& other) { Assign(other, 0, kToEnd); }
    // The block changes hands without its share count changing; the source is left as empty text.
    CountedText(CountedText&& other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    ~CountedText() { ReleaseBlock(std::exchange(m_text, nullptr)); }
    CountedText& operator=(const CountedText& other) { return Assign(other, 0, kToEnd); }
    CountedText& operator=(CountedText&& other) noexcept
    {
        // Without this test a self-move would release the block and then go on using it.
        if (this != &other)
        {
            ReleaseBlock(m_text);
            m_text = std::exchange(other.m_text, nullptr);
        }
        return *this;
    }

    uint32_t GetLength() const { return m_text ? HeaderOf(m_text)->length : 0; }
    bool IsEmpty() const { return GetLength() == 0; }
    uint32_t GetCapacity() const { return m_text ? HeaderOf(m_text)->capacity : 0; }
    // Owners of the block beyond the first (0 for a private block or no block).
    uint32_t GetSharedCount() const { return m_text ? HeaderOf(m_text)->shared : 0; }
    // Never returns null: text without a block yields a static terminator, so callers can read up
    // to the 0 unit.
    const CharT* GetBuffer() const
    {
        static const CharT empty[1] = {0};
        return m_text ? m_text : empty;
    }
    // Does no range check; the text must have a block and the index must not exceed the length.
    CharT CharAt(uint32_t index) const { return m_text[index]; }
    // Index kToEnd means the last character.
    bool CharEquals(uint32_t index, CharT ch) const
    {
        const uint32_t length = GetLength();
        if (length == 0)
            return false;
        if (index == kToEnd)
            index = length - 1;
        return index < length && m_text[index] == ch;
    }

    CountedText& Assign(const CountedText& other, uint32_t pos, uint32_t count)
    {
        const uint32_t otherLength = other.GetLength();
        if (pos > otherLength)
        {
            Clear();
            return *this;
        }
        count = std::min(count, otherLength - pos);
        if (&other == this)
        {
            // The tail goes first so that pos still counts from the old start. With abcdef, pos 2
            // and count 3, the first call leaves abcde and the second cde.
            Erase(pos + count, kToEnd);
            Erase(0, pos);
        }
        else if (count != 0 && count == otherLength)
        {
            // If both texts already share this block, its count is at least 1, so the release only
            // lowers it and the increment below restores it.
            ReleaseBlock(m_text);
            m_text = other.m_text;
            ++HeaderOf(m_text)->shared;
        }
        else
        {
            // Part of a text cannot share the block, because the length is stored there; the units
            // are copied instead.
            Assign(other.GetBuffer() + pos, count);
        }
        return *this;
    }

    CountedText& Assign(const CharT* text, uint32_t count)
    {
        if (!text || count == 0)
        {
            Clear();
            return *this;
        }
        // A private block that is large enough is reused; a shared one is left to its other
        // owners.
        if (!m_text || HeaderOf(m_text)->shared != 0 || HeaderOf(m_text)->capacity < count)
        {
            ReleaseBlock(m_text);
            m_text = Allocate(count);
        }
        // The source may lie inside the reused block and overlap the target, which memcpy does not
        // allow.
        std::memmove(m_text, text, count * sizeof(CharT));
        SetLength(count);
        return *this;
    }

    CountedText& Assign(const CharT* text) { return Assign(text, text ? TextLength(text) : 0); }

    void Clear() { ReleaseBlock(std::exchange(m_text, nullptr)); }

    // Appends count units of text; throws (nothing changed) when the length would reach 2^32 - 1.
    CountedText& Append(const CharT* text, uint32_t count)
    {
        CharT* old = nullptr;
        CharT* target = MakeRoomAtEnd(count, old);
        if (target)
            std::memcpy(target, text, count * sizeof(CharT));
        // Comes after the copy because it releases the old block, which the source may point into.
        FinishAppend(target, count, old);
        return *this;
    }

    CountedText& Append(uint32_t copies, CharT ch)
    {
        // A 0 unit would look like the terminator, so nothing is appended, whatever the number of
        // copies.
        if (ch == 0)
            return *this;
        CharT* old = nullptr;
        CharT* target = MakeRoomAtEnd(copies, old);
        if (target)
            std::fill(target, target + copies, ch);
        FinishAppend(target, copies, old);
        return *this;
    }

    CountedText& Append(CharT ch) { return Append(1u, ch); }

    CountedText& Append(const CountedText& other, uint32_t pos, uint32_t count)
    {
        const uint32_t otherLength = other.GetLength();
        // A start past the end appends nothing and keeps the text, whereas Assign clears it.
        if (pos > otherLength)
            return *this;
        count = std::min(count, otherLength - pos);
        if (&other == this)
        {
            // The source lives in the block that may move; copy it out first.
            CountedText copy;
            copy.Assign(other.GetBuffer() + pos, count);
            return Append(copy.GetBuffer(), count);
        }
        return Append(other.GetBuffer() + pos, count);
    }

    CountedText& operator+=(const CountedText& other) { return Append(other, 0, kToEnd); }

    void Insert(uint32_t pos, uint32_t count, CharT ch)
    {
        const uint32_t length = GetLength();
        // Tested before the shortcut for empty input, so a position past the end throws even when
        // count is 0. Comparing against the remaining room avoids an overflow of length + count.
        if (pos > length || count >= kToEnd - length)
            throw RangeError();
        if (ch == 0 || count == 0)
            return;
        // Keeps the text and makes the block private, so the shift below does not show in other
        // copies.
        Reserve(length + count, false);
        std::memmove(m_text + pos + count, m_text + pos, (length - pos) * sizeof(CharT));
        std::fill(m_text + pos, m_text + pos + count, ch);
        SetLength(length + count);
    }

    void Erase(uint32_t pos, uint32_t count)
    {
        const uint32_t length = GetLength();
        if (pos > length)
            return;
        count = std::min(count, length - pos);
        if (count == 0)
            return;
        // Other owners must keep the old text, so the units are moved in a private copy. Erasing
        // everything leaves a block with length 0.
        if (HeaderOf(m_text)->shared != 0)
            Reallocate(length);
        std::memmove(m_text + pos, m_text + pos + count, (length - pos - count) * sizeof(CharT));
        SetLength(length - count);
    }

    // True when the text now has a private block with room for n; n = 0 releases the block.
    bool Reserve(uint32_t n, bool discard)
    {
        if (n == 0)
        {
            Clear();
            return false;
        }
        // The present text stays in place here even when discard is true; discarding happens only
        // when a new block is needed.
        if (m_text && HeaderOf(m_text)->shared == 0 && HeaderOf(m_text)->capacity >= n)
            return true;
        uint32_t request = n;
        // Only a private block doubles. With capacity 42 and n = 50 the request is 84; a shared
        // block asks for just n.
        if (m_text && HeaderOf(m_text)->shared == 0)
            request = std::max(GrowCapacity(HeaderOf(m_text)->capacity), n);
        if (discard)
        {
            Clear();
            m_text = Allocate(request);
        }
        else
        {
            Reallocate(request);
        }
        return true;
    }

    // Sets the length inside the present block (right after Reserve) and terminates the text there.
    void SetLength(uint32_t n)
    {
        HeaderOf(m_text)->length = n;
        m_text[n] = 0;
    }

    // Null without a block, and possibly shared with other texts; call Reserve before writing
    // through it.
    CharT* GetWritableBuffer() { return m_text; }

    int32_t Compare(uint32_t pos, uint32_t n, const CharT* text, uint32_t len) const
    {
        const uint32_t length = GetLength();
        // Nothing to compare on this side counts as equal to empty text or text that starts with a
        // 0 unit, and as smaller than anything else.
        if (length == 0 || pos >= length)
            return (len == 0 || !text || text[0] == 0) ? 0 : -1;
        n = std::min(n, length - pos);
        const uint32_t common = std::min(n, len);
        for (uint32_t i = 0; i < common; ++i)
        {
            // Compares units as unsigned, so the byte C3 (195) sorts after z (122) even where char
            // is signed.
            const auto a = static_cast<std::make_unsigned_t<CharT>>(m_text[pos + i]);
            const auto b = static_cast<std::make_unsigned_t<CharT>>(text[i]);
            if (a != b)
                return static_cast<int32_t>(a) - static_cast<int32_t>(b);
            // The bounded comparison stops at a 0 unit; the lengths still decide.
            if (a == 0)
                break;
        }
        // The common part is equal, so the shorter text comes first: ab against abc gives -1.
        if (n < len)
            return -1;
        return n > len ? 1 : 0;
    }

    bool operator==(const CountedText& other) const
    {
        return Compare(0, GetLength(), other.GetBuffer(), other.GetLength()) == 0;
    }
    bool operator!=(const CountedText& other) const { return !(*this == other); }
    bool operator<(const CountedText& other) const
    {
        return Compare(0, GetLength(), other.GetBuffer(), other.GetLength()) < 0;
    }

    int32_t Find(const CharT* text, uint32_t from, uint32_t count) const
    {
        return FindWith(text, from, count, [](CharT a) { return a; });
    }
    int32_t Find(const CountedText& text, uint32_t from = 0) const
    {
        return Find(text.GetBuffer(), from, text.GetLength());
    }
    int32_t Find(CharT ch, uint32_t from) const
    {
        const uint32_t length = GetLength();
        for (uint32_t i = from; i < length; ++i)
            if (m_text[i] == ch)
                return static_cast<int32_t>(i);
        return kNotFound;
    }

    int32_t FindLastOf(const CharT* set, uint32_t from, uint32_t setSize) const
    {
        const uint32_t length = GetLength();
        if (setSize == 0 || length == 0)
            return kNotFound;
        // The signed 64-bit index can pass below 0 and end the loop. A start of kToEnd is cut down
        // to the last character.
        for (int64_t i = std::min(from, length - 1); i >= 0; --i)
            if (std::find(set, set + setSize, m_text[i]) != set + setSize)
                return static_cast<int32_t>(i);
        return kNotFound;
    }
    int32_t FindLastOf(const CountedText& set, uint32_t from) const
    {
        return FindLastOf(set.GetBuffer(), from, set.GetLength());
    }

    static uint32_t TextLength(const CharT* text)
    {
        uint32_t n = 0;
        while (text[n])
            ++n;
        return n;
    }

protected:
    // Search shared by the case-sensitive and the case-insensitive forms: map is applied to both sides.
    template <class Map> int32_t FindWith(const CharT* text, uint32_t from, uint32_t count, Map map) const
    {
        const uint32_t length = GetLength();
        // The start is tested before it is subtracted, so length - from cannot wrap around.
        if (count == 0 || from >= length || length - from < count)
            return kNotFound;
        const CharT first = map(text[0]);
        // Number of possible starts: length 10, from 2 and count 3 give 6, the positions 2 to 7,
        // so m_text[i + k] stays inside the text.
        const uint32_t candidates = length - from - count + 1;
        for (uint32_t i = from; i < from + candidates; ++i)
        {
            if (map(m_text[i]) != first)
                continue;
            uint32_t k = 1;
            while (k < count && map(m_text[i + k]) == map(text[k]))
                ++k;
            if (k == count)
                return static_cast<int32_t>(i);
        }
        return kNotFound;
    }

    // Room for n more units at the end; null when n is 0. The old block stays alive until FinishAppend so
    // that a source inside it can still be read.
    CharT* MakeRoomAtEnd(uint32_t n, CharT*& old)
    {
        const uint32_t length = GetLength();
        if (n >= kToEnd - length)
            throw RangeError();
        if (n == 0)
            return nullptr;
        const uint32_t total = length + n;
        if (!m_text || HeaderOf(m_text)->shared != 0 || HeaderOf(m_text)->capacity < total)
        {
            uint32_t request = total;
            // Doubling a private block keeps repeated appends cheap; text leaving a shared block
            // asks only for the length it needs now.
            if (m_text && HeaderOf(m_text)->shared == 0)
            {
                const uint32_t doubled = GrowCapacity(HeaderOf(m_text)->capacity);
                if (total < doubled)
                    request = doubled;
            }
            CharT* fresh = Allocate(request);
            if (length)
                std::memcpy(fresh, m_text, length * sizeof(CharT));
            // The length is still the old one here; FinishAppend adds n to it once the new units
            // are written.
            HeaderOf(fresh)->length = length;
            old = m_text;
            m_text = fresh;
        }
        return m_text + length;
    }

    void FinishAppend(CharT* target, uint32_t n, CharT* old)
    {
        // A null target means that no units were to be added, so neither block nor length has
        // changed.
        if (!target)
            return;
        ReleaseBlock(old);
        SetLength(GetLength() + n);
    }

    // The exception is thrown as a pointer to one static object: catch it as a RangeException
    // pointer and do not delete it.
    static RangeException* RangeError()
    {
        static RangeException shared;
        return &shared;
    }

    // Lies directly before the units, and m_text points just past it. The shared field counts the
    // additional owners, so 0 means a single one.
    struct Header
    {
        uint32_t shared;
        uint32_t capacity;
        uint32_t length;
    };
    static_assert(sizeof(Header) == 12);

    static Header* HeaderOf(CharT* text)
    {
        return reinterpret_cast<Header*>(reinterpret_cast<char*>(text) - sizeof(Header));
    }
    static const Header* HeaderOf(const CharT* text)
    {
        return reinterpret_cast<const Header*>(reinterpret_cast<const char*>(text) - sizeof(Header));
    }

    // Doubling beyond half the range would wrap around, so the capacity then jumps to the largest
    // allowed, 2^32 - 2.
    static uint32_t GrowCapacity(uint32_t capacity)
    {
        return capacity > kToEnd / 2 ? kToEnd - 1 : 2 * capacity;
    }

    // A block for n characters holds ((n + 1) | 0x20) units, the last one for the terminator.
    static CharT* Allocate(uint32_t n)
    {
        // For n = 10 this is 11 | 32 = 43 units, a capacity of 42; for n = 40 it is 41 units, a
        // capacity of 40. The 64-bit sum cannot wrap.
        const uint64_t units = (static_cast<uint64_t>(n) + 1) | 0x20;
        void* raw = std::malloc(sizeof(Header) + units * sizeof(CharT));
        if (!raw)
            throw std::bad_alloc();
        auto* header = static_cast<Header*>(raw);
        header->shared = 0;
        header->capacity = static_cast<uint32_t>(units - 1);
        header->length = 0;
        CharT* text = reinterpret_cast<CharT*>(static_cast<char*>(raw) + sizeof(Header));
        text[0] = 0;
        return text;
    }

    // Frees the block for its last owner and otherwise just lowers the count. The count is a plain
    // integer, so texts sharing a block need outside locking when several threads copy or change
    // them.
    static void ReleaseBlock(CharT* text)
    {
        if (!text)
            return;
        Header* header = HeaderOf(text);
        if (header->shared != 0)
            --header->shared;
        else
            std::free(header);
    }

    void Reallocate(uint32_t request)
    {
        const uint32_t keep = std::min(GetLength(), request);
        CharT* fresh = Allocate(request);
        if (keep)
            std::memcpy(fresh, m_text, keep * sizeof(CharT));
        // Released only after the units were copied out; if the block was shared, its other owners
        // keep it unchanged.
        ReleaseBlock(m_text);
        m_text = fresh;
        SetLength(keep);
    }

    // Null stands for empty text. Otherwise this is one ownership of the block, matched by one
    // ReleaseBlock call.
    CharT* m_text = nullptr;
};

} // namespace BRIK
