/*
 * Holds one dynamically typed value: a boolean, a number, a narrow or wide string, an array or an
 * object, nested to form a tree. mType names the alternative that mValue holds, so the setters
 * release the old value through SetUndefined before storing a new one. Ordinary copying duplicates
 * the whole tree, while SharedCopy shares the containers by reference count. Mutable access passes
 * through OwnMembers or OwnElements, which split a shared container one level at a time before a
 * write.
 */
#include "kynutil/GFxValue.h"

#include <utility>
#include <vector>

struct GFxValue::Members
{
    std::vector<std::pair<std::string, GFxValue>> entries;

    // The result points into the vector, so adding a member can leave it dangling. The name must
    // not be null, because std::string is compared with it.
    GFxValue* Find(const char* name)
    {
        for (auto& entry : entries)
            if (entry.first == name)
                return &entry.second;
        return nullptr;
    }
};

struct GFxValue::Elements
{
    std::vector<GFxValue> items;
};

namespace
{
// A level taken from shared members or elements: each child shares its own below, modes and all.
GFxValue SharedChild(const GFxValue& child)
{
    GFxValue copy = child.SharedCopy();
    // SharedCopy leaves the pair-list mode behind; without this line a split-off child would lose
    // it.
    copy.SetPairList(child.IsPairList());
    return copy;
}
} // namespace

GFxValue::GFxValue() = default;

GFxValue::GFxValue(const GFxValue& other)
{
    CopyFrom(other);
}

GFxValue::GFxValue(GFxValue&& other) noexcept : mType(other.mType), mValue(std::move(other.mValue))
{
    // A moved-from variant keeps its alternative, possibly a null shared_ptr. Resetting type and
    // value together keeps GetSize on the source from following that null.
    other.mType = VT_Undefined;
    other.mValue = std::monostate();
}

GFxValue::~GFxValue()
{
    SetUndefined();
}

GFxValue& GFxValue::operator=(const GFxValue& other)
{
    if (&other == this)
        return *this;
    // Copied before this value is freed: other may live inside this tree.
    GFxValue copy(other);
    SetUndefined();
    // mPairList is not assigned: a slot handed out in pair-list mode keeps that mode whatever
    // value is stored in it.
    mType = copy.mType;
    mValue = std::move(copy.mValue);
    copy.mType = VT_Undefined;
    return *this;
}

GFxValue& GFxValue::operator=(GFxValue&& other) noexcept
{
    if (&other == this)
        return *this;
    // Emptied into a local first, because the source may be a descendant of this value, which
    // SetUndefined would destroy.
    GFxValue taken(std::move(other));
    SetUndefined();
    mType = taken.mType;
    mValue = std::move(taken.mValue);
    taken.mType = VT_Undefined;
    return *this;
}

// Copying the vector of entries or items runs the copy constructor for each child, which comes
// back here, so the whole tree is duplicated. The pair-list mode is not copied at any level.
void GFxValue::CopyFrom(const GFxValue& other)
{
    mType = other.mType;
    switch (other.mType)
    {
    case VT_Object:
    {
        auto members = std::make_shared<Members>();
        members->entries = std::get<std::shared_ptr<Members>>(other.mValue)->entries;
        mValue = std::move(members);
        break;
    }
    case VT_Array:
    {
        auto elements = std::make_shared<Elements>();
        elements->items = std::get<std::shared_ptr<Elements>>(other.mValue)->items;
        mValue = std::move(elements);
        break;
    }
    case VT_Boolean:
        mValue = std::get<bool>(other.mValue);
        break;
    case VT_Number:
        mValue = std::get<double>(other.mValue);
        break;
    case VT_String:
        mValue = std::get<std::string>(other.mValue);
        break;
    case VT_StringW:
        mValue = std::get<std::u16string>(other.mValue);
        break;
    default:
        mValue = std::monostate();
        break;
    }
}

// For an array or object this copies the pointer, not the container. Both values read the same
// children until one is written.
GFxValue GFxValue::SharedCopy() const
{
    GFxValue copy;
    copy.mType = mType;
    copy.mValue = mValue;
    return copy;
}

// Copy on write, one level deep. If two values share an object of three members, the writer gets a
// new list of three entries whose own containers are still shared; those split when a write
// reaches them. The value must already be VT_Object, or std::get throws.
GFxValue::Members& GFxValue::OwnMembers()
{
    auto& members = std::get<std::shared_ptr<Members>>(mValue);
    if (members.use_count() > 1)
    {
        auto own = std::make_shared<Members>();
        own->entries.reserve(members->entries.size());
        for (const auto& entry : members->entries)
            own->entries.emplace_back(entry.first, SharedChild(entry.second));
        members = std::move(own);
    }
    return *members;
}

GFxValue::Elements& GFxValue::OwnElements()
{
    auto& elements = std::get<std::shared_ptr<Elements>>(mValue);
    if (elements.use_count() > 1)
    {
        auto own = std::make_shared<Elements>();
        own->items.reserve(elements->items.size());
        for (const GFxValue& item : elements->items)
            own->items.push_back(SharedChild(item));
        elements = std::move(own);
    }
    return *elements;
}

void GFxValue::SetUndefined()
{
    // Popping items from a shared list would empty it for the other holder too, hence the count
    // test. mPairList survives the reset.
    if (mType == VT_Array && std::get<std::shared_ptr<Elements>>(mValue).use_count() == 1)
    {
        // Elements go from the last to the first; shared ones stay with the other holder.
        auto& items = std::get<std::shared_ptr<Elements>>(mValue)->items;
        while (!items.empty())
            items.pop_back();
    }
    mValue = std::monostate();
    mType = VT_Undefined;
}

void GFxValue::SetNull()
{
    SetUndefined();
    mType = VT_Null;
}

GFxValue& GFxValue::SetBoolean(bool value)
{
    SetUndefined();
    mType = VT_Boolean;
    mValue = value;
    return *this;
}

GFxValue& GFxValue::SetNumber(double value)
{
    SetUndefined();
    mType = VT_Number;
    mValue = value;
    return *this;
}

GFxValue& GFxValue::SetInt(int32_t value)
{
    return SetNumber(static_cast<double>(value));
}

GFxValue& GFxValue::SetUInt(uint32_t value)
{
    return SetNumber(static_cast<double>(value));
}

void GFxValue::SetString(const char* text)
{
    // Copied before the old value is released, since the text may come from this value's own
    // GetString. Null is stored as an empty string, not as VT_Null.
    std::string copy = text != nullptr ? text : "";
    SetUndefined();
    mType = VT_String;
    mValue = std::move(copy);
}

void GFxValue::SetStringW(const char16_t* text)
{
    std::u16string copy = text != nullptr ? text : u"";
    SetUndefined();
    mType = VT_StringW;
    mValue = std::move(copy);
}

GFxValue GFxValue::FromString(const char* text)
{
    GFxValue value;
    value.SetString(text);
    return value;
}

GFxValue GFxValue::FromStringW(const char16_t* text)
{
    GFxValue value;
    value.SetStringW(text);
    return value;
}

GFxValue& GFxValue::AssignString(const char* text)
{
    return *this = FromString(text);
}

GFxValue& GFxValue::AssignStringW(const char16_t* text)
{
    return *this = FromStringW(text);
}

GFxValue GFxValue::GFxValueFromInt64(int64_t value)
{
    // Kept as decimal text because a double is exact for all integers only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    return FromString(std::to_string(value).c_str());
}

GFxValue GFxValue::GFxValueFromUInt64(uint64_t value)
{
    return FromString(std::to_string(value).c_str());
}

GFxValue& GFxValue::SetInt64AsString(int64_t value)
{
    SetString(std::to_string(value).c_str());
    return *this;
}

GFxValue& GFxValue::SetUInt64AsString(uint64_t value)
{
    SetString(std::to_string(value).c_str());
    return *this;
}

bool GFxValue::GetBool() const
{
    if (mType == VT_Boolean)
        return std::get<bool>(mValue);
    // Numbers are true when above zero, so -1 and NaN give false.
    if (mType == VT_Number)
        return std::get<double>(mValue) > 0.0;
    return false;
}

double GFxValue::GetNumber() const
{
    return mType == VT_Number ? std::get<double>(mValue) : 0.0;
}

const char* GFxValue::GetString() const
{
    // The pointer refers to this value's own storage and lasts until the value is changed or
    // destroyed. Wide strings are not converted and give null.
    return mType == VT_String ? std::get<std::string>(mValue).c_str() : nullptr;
}

const char16_t* GFxValue::GetStringW() const
{
    return mType == VT_StringW ? std::get<std::u16string>(mValue).c_str() : nullptr;
}

uint32_t GFxValue::GetSize() const
{
    switch (mType)
    {
    case VT_String:
        return static_cast<uint32_t>(std::get<std::string>(mValue).size());
    case VT_StringW:
        return static_cast<uint32_t>(std::get<std::u16string>(mValue).size());
    case VT_Object:
        return static_cast<uint32_t>(std::get<std::shared_ptr<Members>>(mValue)->entries.size());
    case VT_Array:
        return static_cast<uint32_t>(std::get<std::shared_ptr<Elements>>(mValue)->items.size());
    default:
        return 0;
    }
}

bool GFxValue::IsEmpty() const
{
    switch (mType)
    {
    case VT_Undefined:
    case VT_Null:
        return true;
    case VT_Object:
    case VT_Array:
        return GetSize() == 0;
    default:
        return false;
    }
}

GFxValue::Members& GFxValue::EnsureObject()
{
    if (mType != VT_Object)
    {
        SetUndefined();
        mType = VT_Object;
        mValue = std::make_shared<Members>();
    }
    return OwnMembers();
}

GFxValue::Elements& GFxValue::EnsureArray()
{
    if (mType != VT_Array)
    {
        SetUndefined();
        mType = VT_Array;
        mValue = std::make_shared<Elements>();
    }
    return OwnElements();
}

GFxValue& GFxValue::GetOrCreateMember(const char* name)
{
    if (name == nullptr)
        name = "";
    if (mPairList)
    {
        // In pair-list mode there is no lookup: each call appends a record, so the same name twice
        // gives two records. On an array of two, asking for "x" creates element 2 with the name
        // "x" and an undefined value. A value that is not an array is dropped and starts at
        // element 0.
        const uint32_t next = mType == VT_Array ? GetSize() : 0;
        GFxValue& record = GetOrCreateElement(next);
        record.GetOrCreateMember("name").SetString(name);
        GFxValue& value = record.GetOrCreateMember("value");
        // The mode passes down, so members asked of this value become records as well.
        value.mPairList = true;
        return value;
    }
    Members& members = EnsureObject();
    if (GFxValue* found = members.Find(name))
        return *found;
    members.entries.emplace_back(name, GFxValue());
    return members.entries.back().second;
}

// Ignores the pair-list mode, unlike GetOrCreateMember, so calling it on an array replaces the
// array with an object.
GFxValue& GFxValue::GetMember(const char* name)
{
    Members& members = EnsureObject();
    if (GFxValue* found = members.Find(name != nullptr ? name : ""))
        return *found;
    members.entries.emplace_back(name != nullptr ? name : "", GFxValue());
    return members.entries.back().second;
}

const GFxValue* GFxValue::FindMember(const char* name) const
{
    if (mType != VT_Object || name == nullptr)
        return nullptr;
    return std::get<std::shared_ptr<Members>>(mValue)->Find(name);
}

uint32_t GFxValue::GetMemberCount() const
{
    return mType == VT_Object ? GetSize() : 0;
}

const std::string& GFxValue::GetMemberName(uint32_t index) const
{
    return std::get<std::shared_ptr<Members>>(mValue)->entries.at(index).first;
}

const GFxValue& GFxValue::GetMemberValue(uint32_t index) const
{
    return std::get<std::shared_ptr<Members>>(mValue)->entries.at(index).second;
}

GFxValue& GFxValue::GetMemberValue(uint32_t index)
{
    // Splits a shared list first, so a write through the reference stays in this value.
    return OwnMembers().entries.at(index).second;
}

GFxValue& GFxValue::GetOrCreateElement(uint32_t index)
{
    Elements& elements = EnsureArray();
    // Gaps are filled with undefined values: index 4 on an array of two makes five elements. The
    // cast precedes the addition so that the highest uint32_t index does not wrap to size 0.
    if (index >= elements.items.size())
        elements.items.resize(static_cast<size_t>(index) + 1);
    return elements.items[index];
}

const GFxValue* GFxValue::GetElement(uint32_t index) const
{
    if (mType != VT_Array)
        return nullptr;
    const auto& items = std::get<std::shared_ptr<Elements>>(mValue)->items;
    return index < items.size() ? &items[index] : nullptr;
}

// Undefined and null compare unequal even to their own kind, so a container holding one is unequal
// to its copy.
bool GFxValue::IsEqual(const GFxValue& other) const
{
    if (mType != other.mType)
        return false;
    switch (mType)
    {
    case VT_Boolean:
        return std::get<bool>(mValue) == std::get<bool>(other.mValue);
    case VT_Number:
        return std::get<double>(mValue) == std::get<double>(other.mValue);
    case VT_String:
        return std::get<std::string>(mValue) == std::get<std::string>(other.mValue);
    case VT_StringW:
        return std::get<std::u16string>(mValue) == std::get<std::u16string>(other.mValue);
    case VT_Array:
    {
        const auto& a = std::get<std::shared_ptr<Elements>>(mValue)->items;
        const auto& b = std::get<std::shared_ptr<Elements>>(other.mValue)->items;
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!a[i].IsEqual(b[i]))
                return false;
        return true;
    }
    case VT_Object:
    {
        const auto& a = std::get<std::shared_ptr<Members>>(mValue)->entries;
        auto& b = *std::get<std::shared_ptr<Members>>(other.mValue);
        // Members match by name whatever their order. Names are added only after Find fails, so
        // they are unique, and equal counts make the one-way search enough.
        if (a.size() != b.entries.size())
            return false;
        for (const auto& entry : a)
        {
            const GFxValue* match = b.Find(entry.first.c_str());
            if (match == nullptr || !entry.second.IsEqual(*match))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}
