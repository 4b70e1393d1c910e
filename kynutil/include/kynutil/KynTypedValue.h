#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KynVariant;

// One typed value of a name/value set (or standing alone, as a database value). Each kind has an internal
// tag, used in memory and for ordering, and an external type code, used in every text, XML and binary form.
class KynTypedValue
{
public:
    enum Tag : int32_t
    {
        kUnset = -1,
        kNone = 0,
        kBool = 1,
        kInt32 = 2,
        kUInt32 = 3,
        kInt64 = 4,
        kUInt64 = 5,
        kFloat = 6,
        kDouble = 7,
        kNarrow = 8,
        kWide = 9,
        kBlob = 10,
    };
    // External code of a key that is not stored but prefixes stored keys followed by ".".
    static constexpr int32_t kGroupCode = 10;

    static int32_t ExternalCodeOf(int32_t tag);
    static int32_t TagOfExternalCode(int32_t code);

    KynTypedValue() = default;
    KynTypedValue(const KynTypedValue& other);
    KynTypedValue(KynTypedValue&& other) noexcept;
    KynTypedValue& operator=(const KynTypedValue& other);
    KynTypedValue& operator=(KynTypedValue&& other) noexcept;
    ~KynTypedValue();

    int32_t GetTag() const { return mTag; }
    int32_t GetType() const { return ExternalCodeOf(mTag); }

    void SetBool(bool value);
    void SetInt32(int32_t value);
    void SetUInt32(uint32_t value);
    void SetInt64(int64_t value);
    void SetUInt64(uint64_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetString(const char* text);
    void SetString(const std::string& text);
    void SetWString(const char16_t* text);
    void SetWString(const std::u16string& text);
    void SetWString(std::u16string&& text);
    void SetBlob(const void* bytes, size_t count);
    void SetBlob(const std::vector<uint8_t>& bytes);
    void SetNone();
    void SetUnset();
    // By the variant's type: an array becomes a blob, null none, the integer kinds int32 (dates and 64-bit
    // kinds int64), the float kinds float and double, booleans bool; a text pointer a wide string. Types that
    // hold no text (an empty variant, a null text) become none.
    void SetFromVariant(const KynVariant& variant);

    // Strict: true and the value only when the tag is exactly that kind; the out-parameter is untouched
    // otherwise.
    bool GetBool(bool& out) const;
    bool GetInt32(int32_t& out) const;
    bool GetUInt32(uint32_t& out) const;
    bool GetInt64(int64_t& out) const;
    bool GetUInt64(uint64_t& out) const;
    bool GetFloat(float& out) const;
    bool GetDouble(double& out) const;
    // Both string kinds, converted byte by byte, up to the first zero character.
    bool GetString(std::string& out) const;
    bool GetWString(std::u16string& out) const;
    bool GetBlob(std::vector<uint8_t>& out) const;
    // The stored bytes and their count; valid while the value is unchanged. False for any other kind.
    bool GetBlobData(const void*& bytes, int32_t& count) const;
    // The stored characters of a narrow or a wide string, all of them (also past a zero), terminated; valid
    // while the value is unchanged. False for any other kind.
    bool GetNarrowData(const char*& text) const;
    bool GetWideData(const char16_t*& text) const;
    bool IsNone() const { return mTag == kNone; }

    // The converting reads of the name/value set's getters (any other kind reads as 0 or false).
    int32_t ReadInt32() const;
    uint32_t ReadUInt32() const { return static_cast<uint32_t>(ReadInt32()); }
    bool ReadBool() const { return ReadInt32() != 0; }
    int64_t ReadInt64() const;
    uint64_t ReadUInt64() const { return static_cast<uint64_t>(ReadInt64()); }
    float ReadFloat() const;
    double ReadDouble() const;
    std::u16string ReadWString() const;
    std::string ReadString() const;

    // The value as text: numbers in decimal (floats with six significant digits), strings as they are, blobs
    // as Base64, none and unset empty.
    std::u16string ToWString() const;
    // Parses text as the kind of the internal tag; text that does not read gives 0 of that kind.
    void FromWString(int32_t tag, const std::u16string& text);
    // The bytes the value holds: 1, 4 or 8 for numbers, the count for narrow text and blobs, twice the
    // character count for wide text, 0 for none and unset.
    int32_t GetByteSize() const;

    bool operator==(const KynTypedValue& other) const;
    bool operator!=(const KynTypedValue& other) const { return !(*this == other); }
    bool operator<(const KynTypedValue& other) const;

private:
    void Reset(int32_t tag);
    // Makes the wide text (or else the bytes) the live one of the two, empty if it was not live already.
    void UseText(bool wide);

    int32_t mTag = kUnset;
    union
    {
        bool b;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        float f;
        double d;
    } mScalar = {};
    // One text at a time, so a value (a row's cell, a setting) stays small: the wide string while the tag is
    // kWide, otherwise the bytes (a narrow string's or a blob's, empty for the other kinds).
    union Text
    {
        Text() : bytes() {}
        ~Text() {}
        std::string bytes;
        std::u16string wide;
    } mText;
};
