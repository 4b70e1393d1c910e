/*
 * Folds one block of client statistics into a set of named values. A table pairs each key with the
 * kind and byte offset of its field, and AddClientStatsToNameValue walks it, reading the field as
 * raw bytes and adding it to the figure already held. Calling it for several blocks on the same
 * values accumulates them, except for the flag, which is overwritten.
 */
#include "kynutil/KynClientStats.h"

#include "kynutil/KynNameValue.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{

enum class CounterKind
{
    Int32,
    Int64,
    // A floating-point counter reported as a truncated 32-bit value.
    Float32,
    Flag,
};

// The kind must agree with the declared type of the field: Read copies as many bytes as the kind's
// type has, with no check.
struct Counter
{
    const char16_t* key;
    CounterKind kind;
    size_t offset;
};

// One name yields both the key text and the offset, so the two cannot drift apart.
#define KYN_COUNTER(name, kind)                                                                              \
    {                                                                                                        \
        u## #name, CounterKind::kind, offsetof(KynClientStats, name)                                         \
    }
// In the order the statistics have always been folded.
const Counter kCounters[] = {
    KYN_COUNTER(da, Int32),   KYN_COUNTER(aa, Int32),   KYN_COUNTER(ba, Int64),   KYN_COUNTER(ac, Float32),
    KYN_COUNTER(bc, Float32), KYN_COUNTER(cc, Int32),   KYN_COUNTER(cb, Int32),   KYN_COUNTER(cd, Int64),
    KYN_COUNTER(db, Int32),   KYN_COUNTER(dc, Int64),   KYN_COUNTER(ca, Int32),   KYN_COUNTER(ea, Int32),
    KYN_COUNTER(eb, Int32),   KYN_COUNTER(ec, Int32),   KYN_COUNTER(ae, Int32),   KYN_COUNTER(ce, Int64),
    KYN_COUNTER(be, Int64),   KYN_COUNTER(af, Int32),   KYN_COUNTER(dd, Int32),   KYN_COUNTER(bf, Int64),
    KYN_COUNTER(de, Int64),   KYN_COUNTER(ab, Int32),   KYN_COUNTER(df, Int32),   KYN_COUNTER(dg, Int32),
    KYN_COUNTER(dh, Int32),   KYN_COUNTER(fa, Int32),   KYN_COUNTER(fb, Int32),   KYN_COUNTER(bg, Float32),
    KYN_COUNTER(bh, Float32), KYN_COUNTER(bd, Float32), KYN_COUNTER(ad, Float32), KYN_COUNTER(bb, Int64),
    KYN_COUNTER(ag, Float32), KYN_COUNTER(ah, Float32), KYN_COUNTER(ga, Int32),   KYN_COUNTER(gb, Int32),
    KYN_COUNTER(gc, Int32),   KYN_COUNTER(di, Flag),
};
#undef KYN_COUNTER

// Counters wrap as the figures they count do, rather than overflow.
template <typename T> T Add(T held, T counter)
{
    using Unsigned = std::make_unsigned_t<T>;
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<T>(static_cast<Unsigned>(held) + static_cast<Unsigned>(counter));
}

template <typename T> T Read(const KynClientStats& stats, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char*>(&stats) + offset, sizeof(T));
    return value;
}

// A floating-point counter toward zero; one beyond the 32-bit range (or not a number) is held at its bound.
int32_t TruncatedCounter(const KynClientStats& stats, size_t offset)
{
    const float value = Read<float>(stats, offset);
    // Written as a negated test so that NaN lands here too; it is not below zero and gives 0.
    if (!(value > -2147483648.0f))
        return value < 0.0f ? INT32_MIN : 0;
    // INT32_MAX has no exact float, so the bound is 2^31 itself.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

void AddClientStatsToNameValue(const KynClientStats& stats, KynNameValue& values, bool createAll)
{
    for (const Counter& counter : kCounters)
    {
        const std::u16string key = counter.key;
        const bool present = values.HasKey(key);
        // Without createAll, a key the caller has not set up is skipped, so the values present
        // select the counters reported.
        if (!createAll && !present)
            continue;
        switch (counter.kind)
        {
        case CounterKind::Int32:
            values.SetInt32(key,
                            Add(present ? values.GetInt32(key) : 0, Read<int32_t>(stats, counter.offset)));
            break;
        // The fraction is cut before adding, so folding 2.9 twice gives 4.
        case CounterKind::Float32:
            values.SetInt32(key,
                            Add(present ? values.GetInt32(key) : 0, TruncatedCounter(stats, counter.offset)));
            break;
        case CounterKind::Int64:
            values.SetInt64(
                key, Add<int64_t>(present ? values.GetInt64(key) : 0, Read<int64_t>(stats, counter.offset)));
            break;
        case CounterKind::Flag:
            values.SetBool(key, Read<bool>(stats, counter.offset));
            break;
        }
    }
}
