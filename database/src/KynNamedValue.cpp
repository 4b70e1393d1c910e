#include "database/KynNamedValue.h"

KynNamedValue::KynNamedValue(const std::u16string& name, int32_t value) : name(name)
{
    this->value.SetInt32(value);
}

KynNamedValue::KynNamedValue(const std::u16string& name, const std::u16string& value) : name(name)
{
    this->value.SetWString(value);
}

KynNamedValue::KynNamedValue(const std::u16string& name, float value) : name(name)
{
    this->value.SetFloat(value);
}

KynNamedValue::KynNamedValue(const std::u16string& name, double value) : name(name)
{
    this->value.SetDouble(value);
}

KynNamedValue::KynNamedValue(const std::u16string& name, int64_t value) : name(name)
{
    this->value.SetInt64(value);
}

KynNamedValue::KynNamedValue(const std::u16string& name, const KynTypedValue& value)
    : value(value), name(name)
{
}

bool KynNamedValue::Equals(const KynNamedValue& other) const
{
    return name == other.name && value.GetTag() == other.value.GetTag() && value == other.value;
}
