#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// The program's UI value tree: a tagged value that owns its strings, its named members (kept in insertion
// order, so every encoding of a tree is deterministic) and its elements. 64-bit ids travel as decimal narrow
// strings. Copies are deep; a shared copy (SharedCopy) holds the same members and elements until one of the
// two is changed, when the changed one takes its own copy of the level it changes, so readers of data that
// names a subtree many times keep one copy of it.
class GFxValue
{
public:
    enum ValueType : int32_t
    {
        VT_Undefined = 0,
        VT_Null = 1,
        VT_Boolean = 2,
        VT_Number = 3,
        VT_String = 4,
        VT_StringW = 5,
        VT_Object = 6,
        VT_Array = 7,
    };

    GFxValue();
    GFxValue(const GFxValue& other);
    GFxValue(GFxValue&& other) noexcept;
    ~GFxValue();
    // Deep copy; the target keeps its own pair-list mode.
    GFxValue& operator=(const GFxValue& other);
    GFxValue& operator=(GFxValue&& other) noexcept;
    // Reads as a deep copy does, in constant time and memory: the members and elements are shared (and keep
    // their pair-list modes) until either side changes them.
    GFxValue SharedCopy() const;

    ValueType GetType() const { return mType; }
    bool IsPairList() const { return mPairList; }
    void SetPairList(bool pairList) { mPairList = pairList; }

    void SetUndefined();
    void SetNull();
    GFxValue& SetBoolean(bool value);
    GFxValue& SetNumber(double value);
    GFxValue& SetInt(int32_t value);
    GFxValue& SetUInt(uint32_t value);
    void SetString(const char* text);
    void SetStringW(const char16_t* text);
    static GFxValue FromString(const char* text);
    static GFxValue FromStringW(const char16_t* text);
    GFxValue& AssignString(const char* text);
    GFxValue& AssignStringW(const char16_t* text);
    static GFxValue GFxValueFromInt64(int64_t value);
    static GFxValue GFxValueFromUInt64(uint64_t value);
    GFxValue& SetInt64AsString(int64_t value);
    GFxValue& SetUInt64AsString(uint64_t value);

    // Boolean: itself; number: above 0; anything else false.
    bool GetBool() const;
    double GetNumber() const;
    // Null unless the value is a string of that width.
    const char* GetString() const;
    const char16_t* GetStringW() const;
    // Text length, member count or element count; 0 for the other kinds.
    uint32_t GetSize() const;
    // Undefined, null, and objects or arrays without content.
    bool IsEmpty() const;
    // Makes the value an object or an array without content (a value that is one already keeps it).
    void SetObject() { EnsureObject(); }
    void SetArray() { EnsureArray(); }

    // The named member, created undefined when missing (the value becomes an empty object first when it is
    // not one). In pair-list mode every call appends a record {name, value} to an array instead and returns
    // its "value", itself in pair-list mode.
    GFxValue& GetOrCreateMember(const char* name);
    GFxValue& GetMember(const char* name);
    // Null when the value is no object or has no such member.
    const GFxValue* FindMember(const char* name) const;
    // Members in insertion order (objects only; 0 otherwise).
    uint32_t GetMemberCount() const;
    const std::string& GetMemberName(uint32_t index) const;
    const GFxValue& GetMemberValue(uint32_t index) const;
    GFxValue& GetMemberValue(uint32_t index);

    // The element, growing the array with undefined values as needed (the value becomes an empty array first
    // when it is not one).
    GFxValue& GetOrCreateElement(uint32_t index);
    // Null when the value is no array or the index is past its end.
    const GFxValue* GetElement(uint32_t index) const;

    // Deep comparison; undefined and null equal nothing, not even themselves.
    bool IsEqual(const GFxValue& other) const;

private:
    struct Members;
    struct Elements;

    void CopyFrom(const GFxValue& other);
    // The members or elements of this value alone, taken from the shared ones first when they are shared.
    Members& OwnMembers();
    Elements& OwnElements();
    Members& EnsureObject();
    Elements& EnsureArray();

    ValueType mType = VT_Undefined;
    std::variant<std::monostate, bool, double, std::string, std::u16string, std::shared_ptr<Members>,
                 std::shared_ptr<Elements>>
        mValue;
    bool mPairList = false;
};
