#pragma once

#include "gamemessages/BitStream.h"
#include "gamemessages/InventoryItem.h"

#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class KynNameValue;
class GFxValue;

// Wire encoding of game-message fields: every value bit-packed in its little-endian bytes, strings and
// containers behind a count that the reader checks against the unread bits before it allocates anything.
class GameMessagePayload
{
public:
    // Fixed-size values: bool as one bit, numbers and enumerations as their bytes.
    static void Write(BitStream& s, bool v) { s.Write(v); }
    static bool Read(BitStream& s, bool& v) { return s.ReadBool(v); }

    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>> Write(BitStream& s, T v)
    {
        s.Write(v);
    }
    template <typename T>
    static std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>, bool> Read(BitStream& s, T& v)
    {
        return s.Read(v);
    }

    static void Write(BitStream& s, const NiPoint2& v);
    static bool Read(BitStream& s, NiPoint2& v);
    static void Write(BitStream& s, const NiPoint3& v);
    static bool Read(BitStream& s, NiPoint3& v);
    static void Write(BitStream& s, const NiQuaternion& v);
    static bool Read(BitStream& s, NiQuaternion& v);

    // Strings: 32-bit count of bytes or UTF-16 units, then the units; a string whose units cannot be read is
    // left empty.
    static void Write(BitStream& s, const std::string& v);
    static bool Read(BitStream& s, std::string& v);
    static void Write(BitStream& s, const std::u16string& v);
    static bool Read(BitStream& s, std::u16string& v);
    // As Read, but a count whose units the stream does not hold empties the string (still without growing
    // it to that count); a stream that ends inside the count leaves it as it was.
    static bool ReadEmptyingCut(BitStream& s, std::string& v);
    static bool ReadEmptyingCut(BitStream& s, std::u16string& v);

    // The text form of the set as wide text with a terminating zero unit (nothing after a count of 0).
    static void Write(BitStream& s, const KynNameValue& v);
    static bool Read(BitStream& s, KynNameValue& v);
    // As Read, but a length whose text the stream does not hold empties the set; a stream that ends inside
    // the length leaves it as it was.
    static bool ReadEmptyingCut(BitStream& s, KynNameValue& v);

    // Written as AMF3 in place, with no count before it.
    static void Write(BitStream& s, const GFxValue& v);
    static bool Read(BitStream& s, GFxValue& v);

    // Item map: 32-bit count, then per entry in ascending key order the key and the 72 record bytes; an entry
    // whose key is already there leaves the one that is.
    static void Write(BitStream& s, const TMapItem& v);
    static bool Read(BitStream& s, TMapItem& v);

    // Vectors of fixed-size elements behind a 32-bit count (CountT = uint32_t) or an 8-bit one (uint8_t).
    template <typename CountT, typename T> static void WriteVector(BitStream& s, const std::vector<T>& v)
    {
        const CountT count = static_cast<CountT>(v.size());
        s.Write(count);
        for (CountT i = 0; i < count; ++i)
            WriteElement(s, static_cast<const T&>(v[i]));
    }
    template <typename CountT, typename T> static bool ReadVector(BitStream& s, std::vector<T>& v)
    {
        CountT count = 0;
        if (!s.Read(count) || !HasRoomFor(s, count, MinimumBitsOf<T>()))
            return false;
        // Records that ask for it (kFilledInPlace) are made for the whole count, which the check above
        // bounded, and read in place, so a cut one keeps what arrived; other records of varying size are
        // appended as they complete, with nothing set aside for a count that the data may not hold.
        if constexpr (requires { T::kFilledInPlace; })
        {
            const size_t start = v.size();
            v.resize(start + count);
            for (CountT i = 0; i < count; ++i)
                if (!ReadElement(s, v[start + i]))
                    return false;
            return true;
        }
        if constexpr (!kSelfEncoded<T>)
            v.reserve(v.size() + count);
        return AppendReadElements(s, v, count);
    }

    // A vector of numbers or ids whose elements are appended as they arrive, so a list cut short keeps the
    // ones read before the cut. Room is set aside only for the elements the unread bits can hold.
    template <typename CountT, typename T>
    static bool ReadVectorKeepingWhatArrived(BitStream& s, std::vector<T>& v)
    {
        static_assert(std::is_arithmetic_v<T>);
        CountT count = 0;
        if (!s.Read(count))
            return false;
        const uint64_t fit = s.GetNumberOfUnreadBits() / (8 * sizeof(T));
        v.reserve(v.size() + static_cast<size_t>(std::min<uint64_t>(count, fit)));
        for (CountT i = 0; i < count; ++i)
        {
            T element{};
            if (!s.Read(element))
                return false;
            v.push_back(element);
        }
        return true;
    }

    // A vector made for its whole count, with zeroed elements, before they are read one by one in place. The
    // unread bits must hold the count at the fewest bits an element takes, so a list too long for the data
    // fails with nothing read or allocated; a cut number or id reads 0, a cut record keeps what arrived.
    // Records that may take no bits at all bound nothing ahead: their list is emptied and the complete ones
    // are appended as they arrive.
    template <typename CountT, typename T> static bool ReadVectorFilled(BitStream& s, std::vector<T>& v)
    {
        CountT count = 0;
        if (!s.Read(count) || !HasRoomFor(s, count, MinimumBitsOf<T>()))
            return false;
        if constexpr (MinimumBitsOf<T>() == 0)
        {
            v.clear();
            return AppendReadElements(s, v, count);
        }
        else
        {
            v.assign(count, T{});
            for (CountT i = 0; i < count; ++i)
                if (!ReadElement(s, v[i]))
                {
                    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
                        v[i] = T{};
                    return false;
                }
            return true;
        }
    }

    // Records: those with an encoding of their own (Write, Read and the fewest bits kMinimumBits) use it,
    // fixed records travel as the bytes they occupy in memory.
    template <typename T> static void WriteRaw(BitStream& s, const T& v)
    {
        if constexpr (kSelfEncoded<T>)
            v.Write(s);
        else
        {
            static_assert(std::is_trivially_copyable_v<T>);
            s.WriteBytes(&v, sizeof(T));
        }
    }
    template <typename T> static bool ReadRaw(BitStream& s, T& v)
    {
        if constexpr (kSelfEncoded<T>)
            return v.Read(s);
        else
        {
            static_assert(std::is_trivially_copyable_v<T>);
            return s.ReadBytes(&v, sizeof(T));
        }
    }

    // True when count elements of bitsEach bits can still be read; otherwise the read fails like a read past
    // the end (flag set) and nothing is allocated.
    static bool HasRoomFor(BitStream& s, uint64_t count, uint64_t bitsEach);

private:
    template <typename T> static constexpr bool kSelfEncoded = requires(T& t, const T& c, BitStream& s)
    {
        c.Write(s);
        {
            t.Read(s)
            } -> std::same_as<bool>;
        T::kMinimumBits;
    };

    // Vector elements: numbers, enumerations and strings by their own encoding, records by their bytes.
    template <typename T>
    static constexpr bool kEncodedItself =
        std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
        std::is_same_v<T, std::u16string>;

    template <typename T> static void WriteElement(BitStream& s, const T& v)
    {
        if constexpr (kEncodedItself<T>)
            Write(s, v);
        else
            WriteRaw(s, v);
    }
    template <typename T> static bool ReadElement(BitStream& s, T& v)
    {
        if constexpr (kEncodedItself<T>)
            return Read(s, v);
        else
            return ReadRaw(s, v);
    }
    // Reads count elements, appending each once it is complete; false at the first that cannot be read, with
    // the ones before it kept.
    template <typename CountT, typename T>
    static bool AppendReadElements(BitStream& s, std::vector<T>& v, CountT count)
    {
        for (CountT i = 0; i < count; ++i)
        {
            T element{};
            if (!ReadElement(s, element))
                return false;
            v.push_back(std::move(element));
        }
        return true;
    }
    // The fewest bits one element can take, for checking a count before anything is allocated.
    template <typename T> static constexpr uint64_t MinimumBitsOf()
    {
        if constexpr (std::is_same_v<T, bool>)
            return 1;
        else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>)
            return 32;
        else if constexpr (kSelfEncoded<T>)
            return T::kMinimumBits;
        else
            return sizeof(T) * 8;
    }
};
