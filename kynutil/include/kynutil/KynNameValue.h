#pragma once

#include "kynutil/KynTypedValue.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
struct lua_State;

// The general bag of typed settings: an ordered map from a case-sensitive wide key to a KynTypedValue, with a
// text form (key=code:value lines), two XML forms and a binary form that travel in files and packets.
class KynNameValue
{
public:
    using Map = std::map<std::u16string, KynTypedValue>;
    template <typename MapT, typename IterT> class IteratorBase;
    class Iterator;
    class ConstIterator;

    // Largest inflated body a compressed binary form may declare.
    static constexpr uint32_t kMaxInflatedBytes = 64u * 1024u * 1024u;

    void SetWString(const std::u16string& key, const char16_t* value);
    void SetWString(const std::u16string& key, const std::u16string& value);
    void SetString(const std::u16string& key, const char* value);
    void SetString(const std::u16string& key, const std::string& value);
    void SetInt32(const std::u16string& key, int value);
    void SetInt32(const std::u16string& key, long value);
    void SetUInt32(const std::u16string& key, unsigned int value);
    void SetUInt32(const std::u16string& key, unsigned long value);
    void SetInt64(const std::u16string& key, int64_t value);
    void SetUInt64(const std::u16string& key, uint64_t value);
    void SetFloat(const std::u16string& key, float value);
    void SetDouble(const std::u16string& key, double value);
    void SetBool(const std::u16string& key, bool value);
    void SetNone(const std::u16string& key);
    void SetBlob(const std::u16string& key, const void* bytes, size_t count);
    void SetBlob(const std::u16string& key, const std::vector<uint8_t>& bytes);
    void SetValue(const std::u16string& key, const KynTypedValue& value);
    void SetFromVariant(const std::u16string& key, const KynVariant& value);
    // text is "code:value"; without a ":" (or empty) the key is left unset.
    void SetFromText(const std::u16string& key, const std::u16string& text);

    // Converting reads (see KynTypedValue::Read*); 0, false or empty for a missing key.
    bool GetBool(const std::u16string& key) const;
    int32_t GetInt32(const std::u16string& key) const;
    uint32_t GetUInt32(const std::u16string& key) const;
    int64_t GetInt64(const std::u16string& key) const;
    uint64_t GetUInt64(const std::u16string& key) const;
    float GetFloat(const std::u16string& key) const;
    double GetDouble(const std::u16string& key) const;
    std::u16string GetWString(const std::u16string& key) const;
    std::string GetString(const std::u16string& key) const;
    // Copies the string (empty when the value is none) into the buffer; a missing key leaves the buffer as it
    // was. A string longer than capacity - 1 is cut to fit. False for a missing key or a null or empty
    // buffer.
    bool GetWString(const std::u16string& key, char16_t* buffer, size_t capacity) const;
    bool GetString(const std::u16string& key, char* buffer, size_t capacity) const;
    // Byte count and a copy the caller owns; 0 and no copy when the value is no blob.
    size_t GetBlob(const std::u16string& key, std::unique_ptr<uint8_t[]>& out) const;
    std::vector<uint8_t> GetBlob(const std::u16string& key) const;
    bool IsNone(const std::u16string& key) const;
    // External code; 10 for a group (a dotted prefix of stored keys); -1 when missing or unset.
    int32_t GetType(const std::u16string& key) const;
    bool HasKey(const std::u16string& key) const;
    bool Find(const std::u16string& key, const KynTypedValue*& out) const;
    // The stored value, or a shared unset value.
    const KynTypedValue& GetValue(const std::u16string& key) const;
    std::u16string GetValueText(const std::u16string& key, bool withType) const;

    bool Remove(const std::u16string& key);
    size_t RemovePrefix(const std::u16string& prefix);
    void Clear() { mEntries.clear(); }
    size_t Size() const { return mEntries.size(); }
    const Map& GetEntries() const { return mEntries; }

    // Copies every entry (or those whose key begins with prefix, then optionally without it) into target.
    void CopyInto(KynNameValue& target, const char16_t* prefix = nullptr, bool stripPrefix = false) const;
    // CopyInto that removes each visited entry from this set.
    void MoveInto(KynNameValue& target, const char16_t* prefix = nullptr, bool stripPrefix = false);
    void CopyExcludingPrefix(KynNameValue& target, const std::u16string& prefix) const;
    // For every key of target that this set holds with another value, copies this set's value over.
    bool CopyCommonValues(KynNameValue& target) const;

    // key=code:value per entry, joined by line feeds; nothing is escaped.
    std::u16string WriteText() const;
    // Merges entries of a text form; pieces are cut at every comma and line feed, pieces without "=" skipped.
    void ParseText(const char16_t* text);
    // Logs the whole set at level 1.
    void Dump() const;

    // One ConfigurableOption element per key, as the settings file holds them.
    std::string SerializeXMLText() const;
    // Updates (in place) or appends one ConfigurableOption element per key under root.
    void SerializeXML(TiXmlElement* root) const;
    // A new buffer and its length; length 0 and no buffer for an empty set. Compression falls back to the
    // plain form when zlib fails.
    void SerializeBinary(std::unique_ptr<uint8_t[]>& out, uint32_t& outLength, bool compress) const;
    // Replaces the contents with those of a binary form of at most length bytes. Every read is checked: a
    // truncated form, or a compressed one that declares more than kMaxInflatedBytes or does not inflate to
    // its declared size, is refused (logged, false, and the set left empty). consumed, when given, receives
    // the number of bytes the form took.
    bool DeserializeBinary(const uint8_t* data, size_t length, size_t* consumed = nullptr);
    uint32_t BinarySize() const;

    // Script forms (Lua numbers are single-precision floats). PushToLua pushes the key's value (a table for a
    // group of dotted keys) and returns 1, or pushes nothing and returns 0; StoreFromLua stores the value on
    // top of the stack under the key (tables flattened into dotted keys); StoreFromLuaStack stores the top
    // value under the key just below it when the stack holds at least three values. A nested table is refused
    // with a message left on the stack and the Lua error flag set.
    int PushToLua(lua_State* L, const std::u16string& key);
    void StoreFromLua(lua_State* L, const std::u16string& key);
    int StoreFromLuaStack(lua_State* L);
    void StoreLuaTable(lua_State* L, const std::u16string& key);

    bool GetLuaError() const { return mLuaError; }
    void SetLuaError(bool value) { mLuaError = value; }

    Iterator GetIterator();
    ConstIterator GetConstIterator() const;

private:
    KynTypedValue& Slot(const std::u16string& key) { return mEntries[key]; }
    int PushGroupToLua(lua_State* L, const std::u16string& key);
    template <typename Visit> void VisitPrefix(const char16_t* prefix, bool stripPrefix, Visit visit) const;

    Map mEntries;
    bool mLuaError = false;
};

// Walks a set from its first entry; reads the current entry with the set's converting getters.
template <typename MapT, typename IterT> class KynNameValue::IteratorBase
{
public:
    bool AtEnd() const { return mAt == mMap->end(); }
    bool Next();
    bool Prev();
    void Rewind() { mAt = mMap->begin(); }
    const std::u16string& GetKey() const { return mAt->first; }
    int32_t GetType() const { return mAt->second.GetType(); }
    bool GetBool() const { return mAt->second.ReadBool(); }
    int32_t GetInt32() const { return mAt->second.ReadInt32(); }
    uint32_t GetUInt32() const { return mAt->second.ReadUInt32(); }
    int64_t GetInt64() const { return mAt->second.ReadInt64(); }
    uint64_t GetUInt64() const { return mAt->second.ReadUInt64(); }
    float GetFloat() const { return mAt->second.ReadFloat(); }
    double GetDouble() const { return mAt->second.ReadDouble(); }
    std::u16string GetWString() const { return mAt->second.ReadWString(); }
    std::string GetString() const { return mAt->second.ReadString(); }
    std::vector<uint8_t> GetBlob() const;
    bool IsNone() const { return mAt->second.IsNone(); }
    std::u16string GetValueText(bool withType) const;

protected:
    explicit IteratorBase(MapT& map) : mMap(&map), mAt(map.begin()) {}
    MapT* mMap;
    IterT mAt;
};

// Walks a set and may change or erase its entries.
class KynNameValue::Iterator : public KynNameValue::IteratorBase<Map, Map::iterator>
{
public:
    explicit Iterator(Map& map) : IteratorBase(map) {}
    void SetNone() { mAt->second.SetNone(); }
    void SetWString(const std::u16string& value) { mAt->second.SetWString(value); }
    void SetInt32(int32_t value) { mAt->second.SetInt32(value); }
    void SetUInt32(uint32_t value) { mAt->second.SetUInt32(value); }
    void SetInt64(int64_t value) { mAt->second.SetInt64(value); }
    void SetUInt64(uint64_t value) { mAt->second.SetUInt64(value); }
    void SetFloat(float value) { mAt->second.SetFloat(value); }
    void SetDouble(double value) { mAt->second.SetDouble(value); }
    void SetBool(bool value) { mAt->second.SetBool(value); }
    void SetFromVariant(const KynVariant& value) { mAt->second.SetFromVariant(value); }
    // Removes the current entry and moves to the next; returns AtEnd.
    bool Erase();
};

// Walks a set for reading.
class KynNameValue::ConstIterator : public KynNameValue::IteratorBase<const Map, Map::const_iterator>
{
public:
    explicit ConstIterator(const Map& map) : IteratorBase(map) {}
};

template <typename MapT, typename IterT> bool KynNameValue::IteratorBase<MapT, IterT>::Next()
{
    if (AtEnd())
        return false;
    ++mAt;
    return true;
}

template <typename MapT, typename IterT> bool KynNameValue::IteratorBase<MapT, IterT>::Prev()
{
    if (mAt == mMap->begin())
        return false;
    --mAt;
    return true;
}

template <typename MapT, typename IterT>
std::vector<uint8_t> KynNameValue::IteratorBase<MapT, IterT>::GetBlob() const
{
    std::vector<uint8_t> out;
    mAt->second.GetBlob(out);
    return out;
}

template <typename MapT, typename IterT>
std::u16string KynNameValue::IteratorBase<MapT, IterT>::GetValueText(bool withType) const
{
    const std::u16string text = mAt->second.ToWString();
    if (!withType)
        return text;
    std::u16string out;
    for (char c : std::to_string(mAt->second.GetType()))
        out.push_back(static_cast<char16_t>(c));
    return out + u":" + text;
}
