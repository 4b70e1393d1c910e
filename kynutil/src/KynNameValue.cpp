#include "kynutil/KynNameValue.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValueBinary.h"
#include "kynutil/KynNameValueXml.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

bool StartsWith(const std::u16string& text, const std::u16string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::u16string CodeText(int32_t code)
{
    return StringToWString(std::to_string(code));
}

// The C runtime's decimal reading: leading spaces and a sign, then digits up to the first other character.
int32_t ReadTypeCode(const std::u16string& text)
{
    std::string narrow;
    for (char16_t c : text)
    {
        if (c > 0x7F)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    return std::atoi(narrow.c_str());
}

template <typename CharT>
bool CopyToBuffer(const std::basic_string<CharT>& text, CharT* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return false;
    const size_t length = std::min(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), buffer);
    buffer[length] = 0;
    return true;
}

} // namespace

void KynNameValue::SetWString(const std::u16string& key, const char16_t* value)
{
    Slot(key).SetWString(value);
}

void KynNameValue::SetWString(const std::u16string& key, const std::u16string& value)
{
    Slot(key).SetWString(value);
}

void KynNameValue::SetString(const std::u16string& key, const char* value)
{
    Slot(key).SetString(value);
}

void KynNameValue::SetString(const std::u16string& key, const std::string& value)
{
    Slot(key).SetString(value);
}

void KynNameValue::SetInt32(const std::u16string& key, int value)
{
    Slot(key).SetInt32(value);
}

void KynNameValue::SetInt32(const std::u16string& key, long value)
{
    Slot(key).SetInt32(static_cast<int32_t>(value));
}

void KynNameValue::SetUInt32(const std::u16string& key, unsigned int value)
{
    Slot(key).SetUInt32(value);
}

void KynNameValue::SetUInt32(const std::u16string& key, unsigned long value)
{
    Slot(key).SetUInt32(static_cast<uint32_t>(value));
}

void KynNameValue::SetInt64(const std::u16string& key, int64_t value)
{
    Slot(key).SetInt64(value);
}

void KynNameValue::SetUInt64(const std::u16string& key, uint64_t value)
{
    Slot(key).SetUInt64(value);
}

void KynNameValue::SetFloat(const std::u16string& key, float value)
{
    Slot(key).SetFloat(value);
}

void KynNameValue::SetDouble(const std::u16string& key, double value)
{
    Slot(key).SetDouble(value);
}

void KynNameValue::SetBool(const std::u16string& key, bool value)
{
    Slot(key).SetBool(value);
}

void KynNameValue::SetNone(const std::u16string& key)
{
    Slot(key).SetNone();
}

void KynNameValue::SetBlob(const std::u16string& key, const void* bytes, size_t count)
{
    Slot(key).SetBlob(bytes, count);
}

void KynNameValue::SetBlob(const std::u16string& key, const std::vector<uint8_t>& bytes)
{
    Slot(key).SetBlob(bytes);
}

void KynNameValue::SetValue(const std::u16string& key, const KynTypedValue& value)
{
    const KynTypedValue copy = value; // value may be an entry of this set
    Slot(key) = copy;
}

void KynNameValue::SetFromVariant(const std::u16string& key, const KynVariant& value)
{
    Slot(key).SetFromVariant(value);
}

void KynNameValue::SetFromText(const std::u16string& key, const std::u16string& text)
{
    const size_t colon = text.find(u':');
    if (text.empty() || colon == std::u16string::npos)
    {
        Slot(key).SetUnset();
        return;
    }
    const int32_t code = ReadTypeCode(text.substr(0, colon));
    Slot(key).FromWString(KynTypedValue::TagOfExternalCode(code), text.substr(colon + 1));
}

bool KynNameValue::GetBool(const std::u16string& key) const
{
    return GetValue(key).ReadBool();
}

int32_t KynNameValue::GetInt32(const std::u16string& key) const
{
    return GetValue(key).ReadInt32();
}

uint32_t KynNameValue::GetUInt32(const std::u16string& key) const
{
    return GetValue(key).ReadUInt32();
}

int64_t KynNameValue::GetInt64(const std::u16string& key) const
{
    return GetValue(key).ReadInt64();
}

uint64_t KynNameValue::GetUInt64(const std::u16string& key) const
{
    return GetValue(key).ReadUInt64();
}

float KynNameValue::GetFloat(const std::u16string& key) const
{
    return GetValue(key).ReadFloat();
}

double KynNameValue::GetDouble(const std::u16string& key) const
{
    return GetValue(key).ReadDouble();
}

std::u16string KynNameValue::GetWString(const std::u16string& key) const
{
    return GetValue(key).ReadWString();
}

std::string KynNameValue::GetString(const std::u16string& key) const
{
    return GetValue(key).ReadString();
}

bool KynNameValue::GetWString(const std::u16string& key, char16_t* buffer, size_t capacity) const
{
    const KynTypedValue* value = nullptr;
    if (!Find(key, value))
        return false;
    return CopyToBuffer(value->ReadWString(), buffer, capacity);
}

bool KynNameValue::GetString(const std::u16string& key, char* buffer, size_t capacity) const
{
    const KynTypedValue* value = nullptr;
    if (!Find(key, value))
        return false;
    return CopyToBuffer(value->ReadString(), buffer, capacity);
}

size_t KynNameValue::GetBlob(const std::u16string& key, std::unique_ptr<uint8_t[]>& out) const
{
    const void* bytes = nullptr;
    int32_t stored = 0;
    if (!GetValue(key).GetBlobData(bytes, stored))
        return 0;
    const size_t count = static_cast<size_t>(stored);
    out = std::make_unique<uint8_t[]>(count);
    std::memcpy(out.get(), bytes, count);
    return count;
}

std::vector<uint8_t> KynNameValue::GetBlob(const std::u16string& key) const
{
    std::vector<uint8_t> out;
    GetValue(key).GetBlob(out);
    return out;
}

bool KynNameValue::IsNone(const std::u16string& key) const
{
    return GetValue(key).IsNone();
}

int32_t KynNameValue::GetType(const std::u16string& key) const
{
    const auto it = mEntries.lower_bound(key);
    if (it == mEntries.end())
        return -1;
    if (it->first == key)
        return it->second.GetType();
    return StartsWith(it->first, key + u".") ? KynTypedValue::kGroupCode : -1;
}

bool KynNameValue::HasKey(const std::u16string& key) const
{
    return mEntries.count(key) != 0;
}

bool KynNameValue::Find(const std::u16string& key, const KynTypedValue*& out) const
{
    const auto it = mEntries.find(key);
    if (it == mEntries.end())
        return false;
    out = &it->second;
    return true;
}

const KynTypedValue& KynNameValue::GetValue(const std::u16string& key) const
{
    static const KynTypedValue kUnsetValue;
    const auto it = mEntries.find(key);
    return it == mEntries.end() ? kUnsetValue : it->second;
}

std::u16string KynNameValue::GetValueText(const std::u16string& key, bool withType) const
{
    const auto it = mEntries.find(key);
    if (it == mEntries.end())
        return std::u16string();
    const std::u16string text = it->second.ToWString();
    return withType ? CodeText(it->second.GetType()) + u":" + text : text;
}

bool KynNameValue::Remove(const std::u16string& key)
{
    return mEntries.erase(key) != 0;
}

size_t KynNameValue::RemovePrefix(const std::u16string& prefix)
{
    size_t removed = 0;
    for (auto it = mEntries.lower_bound(prefix); it != mEntries.end() && StartsWith(it->first, prefix);)
    {
        it = mEntries.erase(it);
        ++removed;
    }
    return removed;
}

template <typename Visit>
void KynNameValue::VisitPrefix(const char16_t* prefix, bool stripPrefix, Visit visit) const
{
    if (mEntries.empty())
        return;
    if (prefix == nullptr)
    {
        for (const auto& entry : mEntries)
            visit(entry.first, entry.first, &entry.second);
        return;
    }
    const std::u16string start = prefix;
    for (auto it = mEntries.lower_bound(start); it != mEntries.end() && StartsWith(it->first, start); ++it)
    {
        if (!stripPrefix)
            visit(it->first, it->first, &it->second);
        else if (it->first.size() > start.size())
            visit(it->first, it->first.substr(start.size()), &it->second);
        else
            visit(it->first, std::u16string(), nullptr); // nothing left of the key: visited, not copied
    }
}

void KynNameValue::CopyInto(KynNameValue& target, const char16_t* prefix, bool stripPrefix) const
{
    if (&target == this)
        return;
    VisitPrefix(prefix, stripPrefix,
                [&](const std::u16string&, const std::u16string& newKey, const KynTypedValue* v)
                {
                    if (v != nullptr)
                        target.mEntries[newKey] = *v;
                });
}

void KynNameValue::MoveInto(KynNameValue& target, const char16_t* prefix, bool stripPrefix)
{
    if (&target == this)
        return;
    std::vector<std::u16string> visited;
    VisitPrefix(prefix, stripPrefix,
                [&](const std::u16string& key, const std::u16string& newKey, const KynTypedValue* v)
                {
                    if (v != nullptr)
                        target.mEntries[newKey] = *v;
                    visited.push_back(key);
                });
    for (const auto& key : visited)
        mEntries.erase(key);
}

void KynNameValue::CopyExcludingPrefix(KynNameValue& target, const std::u16string& prefix) const
{
    if (&target == this)
        return;
    for (const auto& entry : mEntries)
        if (prefix.empty() || !StartsWith(entry.first, prefix))
            target.mEntries[entry.first] = entry.second;
}

bool KynNameValue::CopyCommonValues(KynNameValue& target) const
{
    bool changed = false;
    for (auto& entry : target.mEntries)
    {
        const auto mine = mEntries.find(entry.first);
        if (mine != mEntries.end() && !(mine->second == entry.second))
        {
            entry.second = mine->second;
            changed = true;
        }
    }
    return changed;
}

std::u16string KynNameValue::WriteText() const
{
    std::u16string out;
    bool first = true;
    for (const auto& entry : mEntries)
    {
        if (!first)
            out.push_back(u'\n');
        first = false;
        out += entry.first;
        out.push_back(u'=');
        out += CodeText(entry.second.GetType());
        out.push_back(u':');
        out += entry.second.ToWString();
    }
    return out;
}

void KynNameValue::ParseText(const char16_t* text)
{
    if (text == nullptr || text[0] == 0)
        return;
    std::vector<std::u16string> pieces;
    TokenizeWString(pieces, text, u",\n");
    for (const auto& piece : pieces)
    {
        const size_t equals = piece.find(u'=');
        if (equals == std::u16string::npos)
            continue;
        SetFromText(piece.substr(0, equals), piece.substr(equals + 1));
    }
}

void KynNameValue::Dump() const
{
    std::u16string text = u"KynNameValue Dump[Start]";
    for (const auto& entry : mEntries)
        text += u"\n\t\t\t\t" + entry.first + u" : " + entry.second.ToWString();
    text += u"\n\t\t\tKynNameValue Dump [END]";
    GetKynLogger().LogString(text, 1);
}

std::string KynNameValue::SerializeXMLText() const
{
    return KynNameValueXml::WriteText(*this);
}

void KynNameValue::SerializeXML(TiXmlElement* root) const
{
    KynNameValueXml::WriteElements(*this, root);
}

void KynNameValue::SerializeBinary(std::unique_ptr<uint8_t[]>& out, uint32_t& outLength, bool compress) const
{
    KynNameValueBinary::Write(*this, out, outLength, compress);
}

bool KynNameValue::DeserializeBinary(const uint8_t* data, size_t length, size_t* consumed)
{
    return KynNameValueBinary::Read(*this, data, length, consumed);
}

uint32_t KynNameValue::BinarySize() const
{
    return KynNameValueBinary::PlainSize(*this);
}

KynNameValue::Iterator KynNameValue::GetIterator()
{
    return Iterator(mEntries);
}

KynNameValue::ConstIterator KynNameValue::GetConstIterator() const
{
    return ConstIterator(mEntries);
}

bool KynNameValue::Iterator::Erase()
{
    if (AtEnd())
        return true;
    mAt = mMap->erase(mAt);
    return AtEnd();
}
