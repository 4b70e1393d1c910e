#include "kynutil/KynTypedValue.h"

#include "kynutil/KynBase64.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynVariant.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace
{

constexpr int32_t kExternalOfTag[] = {11, 7, 1, 5, 8, 9, 3, 4, 13, 0, 12};

bool IsStreamSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The longest prefix (after white space) that a stream's number extraction would take, narrowed to ASCII.
std::string NumberPrefix(const std::u16string& text, bool allowFraction)
{
    size_t i = 0;
    while (i < text.size() && IsStreamSpace(text[i]))
        ++i;
    std::string out;
    auto digit = [&](size_t at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        out.push_back(static_cast<char>(text[i++]));
    bool any = false;
    while (digit(i))
    {
        out.push_back(static_cast<char>(text[i++]));
        any = true;
    }
    if (allowFraction)
    {
        if (i < text.size() && text[i] == u'.')
        {
            out.push_back('.');
            ++i;
            while (digit(i))
            {
                out.push_back(static_cast<char>(text[i++]));
                any = true;
            }
        }
        if (any && i < text.size() && (text[i] == u'e' || text[i] == u'E'))
        {
            size_t j = i + 1;
            if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
                ++j;
            if (digit(j))
            {
                out.append(1, 'e');
                if (text[i + 1] == u'-' || text[i + 1] == u'+')
                    out.push_back(static_cast<char>(text[i + 1]));
                for (i = j; digit(i); ++i)
                    out.push_back(static_cast<char>(text[i]));
            }
        }
    }
    return any ? out : std::string();
}

template <typename T> T ReadSignedText(const std::u16string& text)
{
    const std::string prefix = NumberPrefix(text, false);
    if (prefix.empty())
        return 0;
    errno = 0;
    const long long value = std::strtoll(prefix.c_str(), nullptr, 10);
    if (value > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    if (value < std::numeric_limits<T>::min())
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

template <typename T> T ReadUnsignedText(const std::u16string& text)
{
    const std::string prefix = NumberPrefix(text, false);
    if (prefix.empty())
        return 0;
    const bool negative = prefix[0] == '-';
    errno = 0;
    const unsigned long long magnitude =
        std::strtoull(prefix.c_str() + (negative || prefix[0] == '+'), nullptr, 10);
    if (errno == ERANGE || magnitude > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    // A stream reads "-1" into an unsigned number as its wrapped value.
    return negative ? static_cast<T>(0 - static_cast<T>(magnitude)) : static_cast<T>(magnitude);
}

std::u16string FormatGeneral(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return StringToWString(text);
}

// Texts as keys: the shorter count first; with equal counts the characters as unsigned codes up to the first
// difference or the first zero, so that what follows an embedded zero, which no reader of the value sees,
// does not tell two keys apart.
template <typename S> int CompareTexts(const S& a, const S& b)
{
    using Unit = std::make_unsigned_t<typename S::value_type>;
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const Unit x = static_cast<Unit>(a[i]), y = static_cast<Unit>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            break;
    }
    return 0;
}

} // namespace

int32_t KynTypedValue::ExternalCodeOf(int32_t tag)
{
    return tag >= kNone && tag <= kBlob ? kExternalOfTag[tag] : -1;
}

int32_t KynTypedValue::TagOfExternalCode(int32_t code)
{
    switch (code)
    {
    case 0:
        return kWide;
    case 1:
    case 2:
        return kInt32;
    case 3:
        return kFloat;
    case 4:
        return kDouble;
    case 5:
    case 6:
        return kUInt32;
    case 7:
        return kBool;
    case 8:
        return kInt64;
    case 9:
        return kUInt64;
    case 11:
        return kNone;
    case 12:
        return kBlob;
    case 13:
        return kNarrow;
    default:
        return kUnset;
    }
}

// Rows of game data hold one value per cell, so the value's size is paid many times over.
static_assert(sizeof(KynTypedValue) <= 56, "a value holds its kind, one scalar and one text");

KynTypedValue::KynTypedValue(const KynTypedValue& other)
{
    *this = other;
}

KynTypedValue::KynTypedValue(KynTypedValue&& other) noexcept
{
    *this = std::move(other);
}

KynTypedValue& KynTypedValue::operator=(const KynTypedValue& other)
{
    if (this == &other)
        return *this;
    UseText(other.mTag == kWide);
    if (other.mTag == kWide)
        mText.wide = other.mText.wide;
    else
        mText.bytes = other.mText.bytes;
    mTag = other.mTag;
    mScalar = other.mScalar;
    return *this;
}

KynTypedValue& KynTypedValue::operator=(KynTypedValue&& other) noexcept
{
    if (this == &other)
        return *this;
    UseText(other.mTag == kWide);
    if (other.mTag == kWide)
        mText.wide = std::move(other.mText.wide);
    else
        mText.bytes = std::move(other.mText.bytes);
    mTag = other.mTag;
    mScalar = other.mScalar;
    return *this;
}

KynTypedValue::~KynTypedValue()
{
    if (mTag == kWide)
        mText.wide.~basic_string();
    else
        mText.bytes.~basic_string();
}

void KynTypedValue::UseText(bool wide)
{
    const bool wideNow = mTag == kWide;
    if (wide == wideNow)
        return;
    if (wideNow)
    {
        mText.wide.~basic_string();
        new (&mText.bytes) std::string();
    }
    else
    {
        mText.bytes.~basic_string();
        new (&mText.wide) std::u16string();
    }
    // The tag says which text lives; the caller sets the kind it wants next.
    mTag = wide ? kWide : kUnset;
}

void KynTypedValue::Reset(int32_t tag)
{
    UseText(tag == kWide);
    mTag = tag;
    mScalar.u64 = 0;
    if (tag == kWide)
        mText.wide.clear();
    else
        mText.bytes.clear();
}

void KynTypedValue::SetBool(bool value)
{
    Reset(kBool);
    mScalar.b = value;
}

void KynTypedValue::SetInt32(int32_t value)
{
    Reset(kInt32);
    mScalar.i32 = value;
}

void KynTypedValue::SetUInt32(uint32_t value)
{
    Reset(kUInt32);
    mScalar.u32 = value;
}

void KynTypedValue::SetInt64(int64_t value)
{
    Reset(kInt64);
    mScalar.i64 = value;
}

void KynTypedValue::SetUInt64(uint64_t value)
{
    Reset(kUInt64);
    mScalar.u64 = value;
}

void KynTypedValue::SetFloat(float value)
{
    Reset(kFloat);
    mScalar.f = value;
}

void KynTypedValue::SetDouble(double value)
{
    Reset(kDouble);
    mScalar.d = value;
}

void KynTypedValue::SetString(const char* text)
{
    SetString(std::string(text != nullptr ? text : ""));
}

void KynTypedValue::SetString(const std::string& text)
{
    std::string copy = text; // text may be this value's own
    Reset(kNarrow);
    mText.bytes = std::move(copy);
}

void KynTypedValue::SetWString(const char16_t* text)
{
    SetWString(std::u16string(text != nullptr ? text : u""));
}

void KynTypedValue::SetWString(const std::u16string& text)
{
    SetWString(std::u16string(text));
}

void KynTypedValue::SetWString(std::u16string&& text)
{
    // Taken before the reset, which would clear the text if it were this value's own.
    std::u16string taken = std::move(text);
    Reset(kWide);
    mText.wide = std::move(taken);
}

void KynTypedValue::SetBlob(const void* bytes, size_t count)
{
    std::string copy(bytes != nullptr ? static_cast<const char*>(bytes) : "", bytes != nullptr ? count : 0);
    Reset(kBlob);
    mText.bytes = std::move(copy);
}

void KynTypedValue::SetBlob(const std::vector<uint8_t>& bytes)
{
    SetBlob(bytes.data(), bytes.size());
}

void KynTypedValue::SetNone()
{
    Reset(kNone);
}

void KynTypedValue::SetUnset()
{
    Reset(kUnset);
}

void KynTypedValue::SetFromVariant(const KynVariant& variant)
{
    if (variant.vt & KynVariant::VT_ARRAY)
    {
        const int64_t count = static_cast<int64_t>(variant.arrayUpperBound) + 1;
        if (variant.arrayData == nullptr || count <= 0)
            SetBlob(nullptr, 0);
        else
            SetBlob(variant.arrayData, static_cast<size_t>(count));
        return;
    }
    switch (variant.vt)
    {
    case KynVariant::VT_NULL:
    case KynVariant::VT_EMPTY:
        SetNone();
        break;
    case KynVariant::VT_I2:
        SetInt32(variant.iVal);
        break;
    case KynVariant::VT_I4:
        SetInt32(variant.lVal);
        break;
    case KynVariant::VT_INT:
        SetInt32(variant.intVal);
        break;
    case KynVariant::VT_R4:
        SetFloat(variant.fltVal);
        break;
    case KynVariant::VT_R8:
        SetDouble(variant.dblVal);
        break;
    case KynVariant::VT_BOOL:
        SetBool(variant.boolVal != 0);
        break;
    case KynVariant::VT_I8:
    case KynVariant::VT_DECIMAL:
        SetInt64(variant.llVal);
        break;
    case KynVariant::VT_DATE:
        SetInt64(static_cast<int64_t>(variant.date * 86400.0 - 2206458000.0));
        break;
    default:
        if (variant.bstrVal != nullptr)
            SetWString(variant.bstrVal);
        else
            SetNone();
        break;
    }
}

bool KynTypedValue::GetBool(bool& out) const
{
    if (mTag != kBool)
        return false;
    out = mScalar.b;
    return true;
}

bool KynTypedValue::GetInt32(int32_t& out) const
{
    if (mTag != kInt32)
        return false;
    out = mScalar.i32;
    return true;
}

bool KynTypedValue::GetUInt32(uint32_t& out) const
{
    if (mTag != kUInt32)
        return false;
    out = mScalar.u32;
    return true;
}

bool KynTypedValue::GetInt64(int64_t& out) const
{
    if (mTag != kInt64)
        return false;
    out = mScalar.i64;
    return true;
}

bool KynTypedValue::GetUInt64(uint64_t& out) const
{
    if (mTag != kUInt64)
        return false;
    out = mScalar.u64;
    return true;
}

bool KynTypedValue::GetFloat(float& out) const
{
    if (mTag != kFloat)
        return false;
    out = mScalar.f;
    return true;
}

bool KynTypedValue::GetDouble(double& out) const
{
    if (mTag != kDouble)
        return false;
    out = mScalar.d;
    return true;
}

bool KynTypedValue::GetString(std::string& out) const
{
    if (mTag == kNarrow)
        out = mText.bytes.substr(0, std::strlen(mText.bytes.c_str()));
    else if (mTag == kWide)
        out = WStringToString(std::u16string_view(mText.wide.c_str()));
    else
        return false;
    return true;
}

bool KynTypedValue::GetWString(std::u16string& out) const
{
    if (mTag == kWide)
        out = mText.wide.substr(0, std::char_traits<char16_t>::length(mText.wide.c_str()));
    else if (mTag == kNarrow)
        out = StringToWString(std::string_view(mText.bytes.c_str()));
    else
        return false;
    return true;
}

bool KynTypedValue::GetBlob(std::vector<uint8_t>& out) const
{
    if (mTag != kBlob)
        return false;
    out.assign(mText.bytes.begin(), mText.bytes.end());
    return true;
}

bool KynTypedValue::GetBlobData(const void*& bytes, int32_t& count) const
{
    if (mTag != kBlob)
        return false;
    bytes = mText.bytes.data();
    count = static_cast<int32_t>(mText.bytes.size());
    return true;
}

bool KynTypedValue::GetNarrowData(const char*& text) const
{
    if (mTag != kNarrow)
        return false;
    text = mText.bytes.c_str();
    return true;
}

bool KynTypedValue::GetWideData(const char16_t*& text) const
{
    if (mTag != kWide)
        return false;
    text = mText.wide.c_str();
    return true;
}

int32_t KynTypedValue::ReadInt32() const
{
    switch (mTag)
    {
    case kInt32:
    case kUInt32:
        return mScalar.i32;
    case kBool:
        return mScalar.b ? 1 : 0;
    default:
        return 0;
    }
}

int64_t KynTypedValue::ReadInt64() const
{
    switch (mTag)
    {
    case kInt32:
        return mScalar.i32;
    case kUInt32:
        return static_cast<int64_t>(mScalar.u32);
    case kBool:
        return mScalar.b ? 1 : 0;
    case kInt64:
    case kUInt64:
        return mScalar.i64;
    default:
        return 0;
    }
}

float KynTypedValue::ReadFloat() const
{
    switch (mTag)
    {
    case kFloat:
        return mScalar.f;
    case kDouble:
        return static_cast<float>(mScalar.d);
    case kInt64:
        return static_cast<float>(mScalar.i64);
    case kUInt64:
        return static_cast<float>(mScalar.u64);
    default:
        return 0.0f;
    }
}

double KynTypedValue::ReadDouble() const
{
    if (mTag == kFloat)
        return mScalar.f;
    return mTag == kDouble ? mScalar.d : 0.0;
}

std::u16string KynTypedValue::ReadWString() const
{
    std::u16string out;
    GetWString(out);
    return out;
}

std::string KynTypedValue::ReadString() const
{
    std::string out;
    GetString(out);
    return out;
}

std::u16string KynTypedValue::ToWString() const
{
    switch (mTag)
    {
    case kBool:
        return mScalar.b ? u"1" : u"0";
    case kInt32:
        return StringToWString(std::to_string(mScalar.i32));
    case kUInt32:
        return StringToWString(std::to_string(mScalar.u32));
    case kInt64:
        return StringToWString(std::to_string(mScalar.i64));
    case kUInt64:
        return StringToWString(std::to_string(mScalar.u64));
    case kFloat:
        return FormatGeneral(mScalar.f);
    case kDouble:
        return FormatGeneral(mScalar.d);
    case kNarrow:
        return StringToWString(mText.bytes);
    case kWide:
        return mText.wide;
    case kBlob:
        return StringToWString(Base64Encode(mText.bytes.data(), mText.bytes.size()));
    default:
        return std::u16string();
    }
}

void KynTypedValue::FromWString(int32_t tag, const std::u16string& text)
{
    switch (tag)
    {
    case kBool:
        // Hand-edited settings write any non-zero number for "on".
        SetBool(ReadSignedText<int64_t>(text) != 0);
        break;
    case kInt32:
        SetInt32(ReadSignedText<int32_t>(text));
        break;
    case kUInt32:
        SetUInt32(ReadUnsignedText<uint32_t>(text));
        break;
    case kInt64:
        SetInt64(ReadSignedText<int64_t>(text));
        break;
    case kUInt64:
        SetUInt64(ReadUnsignedText<uint64_t>(text));
        break;
    case kFloat:
    {
        const std::string prefix = NumberPrefix(text, true);
        SetFloat(prefix.empty() ? 0.0f : std::strtof(prefix.c_str(), nullptr));
        break;
    }
    case kDouble:
    {
        const std::string prefix = NumberPrefix(text, true);
        SetDouble(prefix.empty() ? 0.0 : std::strtod(prefix.c_str(), nullptr));
        break;
    }
    case kNarrow:
        SetString(WStringToString(text));
        break;
    case kWide:
        SetWString(text);
        break;
    case kBlob:
        SetBlob(Base64DecodeWide(text.data(), text.size()));
        break;
    case kNone:
        SetNone();
        break;
    case kUnset:
        SetUnset();
        break;
    default:
        // A kind this program does not have: the value stays as it was.
        break;
    }
}

int32_t KynTypedValue::GetByteSize() const
{
    switch (mTag)
    {
    case kBool:
        return 1;
    case kInt32:
    case kUInt32:
    case kFloat:
        return 4;
    case kInt64:
    case kUInt64:
    case kDouble:
        return 8;
    case kNarrow:
    case kBlob:
        return static_cast<int32_t>(mText.bytes.size());
    case kWide:
        return static_cast<int32_t>(2 * mText.wide.size());
    default:
        return 0;
    }
}

bool KynTypedValue::operator==(const KynTypedValue& other) const
{
    const int32_t a = mTag, b = other.mTag;
    auto both = [&](int32_t x, int32_t y) { return (a == x || a == y) && (b == x || b == y); };
    if (a == kBool && b == kBool)
        return mScalar.b == other.mScalar.b;
    if (both(kInt32, kUInt32))
        return mScalar.u32 == other.mScalar.u32;
    if (both(kInt64, kUInt64))
        return mScalar.u64 == other.mScalar.u64;
    if (both(kFloat, kDouble))
        return (a == kFloat ? mScalar.f : mScalar.d) == (b == kFloat ? other.mScalar.f : other.mScalar.d);
    if (a == kNarrow && b == kNarrow)
        return CompareTexts(mText.bytes, other.mText.bytes) == 0;
    if (a == kWide && b == kWide)
        return CompareTexts(mText.wide, other.mText.wide) == 0;
    if (both(kNarrow, kWide))
    {
        const std::string& narrow = a == kNarrow ? mText.bytes : other.mText.bytes;
        const std::u16string& wide = a == kWide ? mText.wide : other.mText.wide;
        if (narrow.size() != wide.size())
            return false;
        return StringToWString(std::string_view(narrow.c_str())) == std::u16string_view(wide.c_str());
    }
    if (a == kBlob && b == kBlob)
        return mText.bytes == other.mText.bytes;
    return (a == kNone && b == kNone) || (a == kUnset && b == kUnset);
}

bool KynTypedValue::operator<(const KynTypedValue& other) const
{
    if (mTag != other.mTag)
        return mTag < other.mTag;
    switch (mTag)
    {
    case kBool:
        return mScalar.b < other.mScalar.b;
    case kInt32:
        return mScalar.i32 < other.mScalar.i32;
    case kUInt32:
        return mScalar.u32 < other.mScalar.u32;
    case kInt64:
        return mScalar.i64 < other.mScalar.i64;
    case kUInt64:
        return mScalar.u64 < other.mScalar.u64;
    case kFloat:
        return mScalar.f < other.mScalar.f;
    case kDouble:
        return mScalar.d < other.mScalar.d;
    case kNarrow:
        return CompareTexts(mText.bytes, other.mText.bytes) < 0;
    case kBlob:
    {
        // Stored length first, then every byte as an unsigned number.
        if (mText.bytes.size() != other.mText.bytes.size())
            return mText.bytes.size() < other.mText.bytes.size();
        return std::memcmp(mText.bytes.data(), other.mText.bytes.data(), mText.bytes.size()) < 0;
    }
    case kWide:
        return CompareTexts(mText.wide, other.mText.wide) < 0;
    default:
        return false;
    }
}
