#pragma once

#include "kynutil/KynTypedValue.h"

#include <cstdint>
#include <string>

// A typed value with a name: the key of a result row (its first column) and one criterion of a query.
class KynNamedValue
{
public:
    // Empty name, unset value: as a lookup key it stands for any row.
    KynNamedValue() = default;
    KynNamedValue(const std::u16string& name, int32_t value);
    KynNamedValue(const std::u16string& name, const std::u16string& value);
    KynNamedValue(const std::u16string& name, float value);
    KynNamedValue(const std::u16string& name, double value);
    KynNamedValue(const std::u16string& name, int64_t value);
    KynNamedValue(const std::u16string& name, const KynTypedValue& value);

    // Same name (exact), same tag and equal values.
    bool Equals(const KynNamedValue& other) const;
    bool IsNoKey() const { return value.GetTag() == KynTypedValue::kUnset; }

    KynTypedValue value;
    std::u16string name;
};

// Orders row keys by their typed value alone; the name takes no part.
struct KynNamedValueLess
{
    bool operator()(const KynNamedValue& a, const KynNamedValue& b) const { return a.value < b.value; }
};
