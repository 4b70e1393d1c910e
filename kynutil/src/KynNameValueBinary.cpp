#include "kynutil/KynNameValueBinary.h"

#include "kynutil/BoundedReader.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Counts or writes the plain form: the same walk serves both, so the length always matches the bytes.
class PlainWriter
{
public:
    explicit PlainWriter(uint8_t* out) : mOut(out) {}

    void Byte(uint8_t value) { Raw(&value, 1); }
    void U16(uint16_t value)
    {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Raw(bytes, 2);
    }
    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    void U64(uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(value >> (8 * i)));
    }
    void Wide(const char16_t* text, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            U16(text[i]);
    }
    void Raw(const void* bytes, size_t count)
    {
        if (mOut != nullptr && count != 0)
            std::memcpy(mOut + mLength, bytes, count);
        mLength += count;
    }
    size_t Length() const { return mLength; }
    bool Cut() const { return mCut; }
    void MarkCut() { mCut = true; }

private:
    uint8_t* mOut;
    size_t mLength = 0;
    bool mCut = false;
};

void WriteEntries(const KynNameValue& set, PlainWriter& w)
{
    w.Byte(0);
    w.U32(static_cast<uint32_t>(set.Size()));
    for (const auto& [key, value] : set.GetEntries())
    {
        size_t keyChars = key.size();
        if (keyChars > KynNameValueBinary::kMaxKeyChars)
        {
            keyChars = KynNameValueBinary::kMaxKeyChars;
            w.MarkCut();
        }
        w.Byte(static_cast<uint8_t>(2 * keyChars));
        w.Wide(key.data(), keyChars);
        const int32_t code = value.GetType();
        w.Byte(code < 0 ? 255 : static_cast<uint8_t>(code));
        switch (value.GetTag())
        {
        // Strings go out with every stored character, also past a zero one, as the reader takes them back:
        // the converting getters stop at the first zero and would change the set on its way through.
        case KynTypedValue::kWide:
        {
            const char16_t* text = nullptr;
            value.GetWideData(text);
            size_t count = static_cast<size_t>(value.GetByteSize()) / 2;
            if (count > KynNameValueBinary::kMaxStringUnits)
            {
                count = KynNameValueBinary::kMaxStringUnits;
                w.MarkCut();
            }
            w.U16(static_cast<uint16_t>(count));
            w.Wide(text, count);
            break;
        }
        case KynTypedValue::kNarrow:
        {
            const char* text = nullptr;
            value.GetNarrowData(text);
            size_t count = static_cast<size_t>(value.GetByteSize());
            if (count > KynNameValueBinary::kMaxStringUnits)
            {
                count = KynNameValueBinary::kMaxStringUnits;
                w.MarkCut();
            }
            w.U16(static_cast<uint16_t>(count));
            w.Raw(text, count);
            break;
        }
        case KynTypedValue::kInt32:
        case KynTypedValue::kUInt32:
            w.U32(value.ReadUInt32());
            break;
        case KynTypedValue::kFloat:
        {
            float f = 0;
            value.GetFloat(f);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            w.U32(bits);
            break;
        }
        case KynTypedValue::kDouble:
        {
            double d = 0;
            value.GetDouble(d);
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            w.U64(bits);
            break;
        }
        case KynTypedValue::kBool:
            w.Byte(value.ReadBool() ? 1 : 0);
            break;
        case KynTypedValue::kInt64:
        case KynTypedValue::kUInt64:
            w.U64(value.ReadUInt64());
            break;
        case KynTypedValue::kBlob:
        {
            const void* bytes = nullptr;
            int32_t count = 0;
            value.GetBlobData(bytes, count);
            w.U32(static_cast<uint32_t>(count));
            w.Raw(static_cast<const uint8_t*>(bytes), static_cast<size_t>(count));
            break;
        }
        default:
            break;
        }
    }
}

bool ReadValue(BoundedReader& r, uint8_t code, KynTypedValue& value)
{
    switch (code)
    {
    case 0:
    {
        uint16_t count;
        std::u16string text;
        if (!r.ReadU16(count) || !r.ReadUTF16(text, count))
            return false;
        value.SetWString(text);
        return true;
    }
    case 1:
    case 2:
    case 5:
    case 6:
    {
        uint32_t bits;
        if (!r.ReadU32(bits))
            return false;
        if (code <= 2)
            value.SetInt32(static_cast<int32_t>(bits));
        else
            value.SetUInt32(bits);
        return true;
    }
    case 3:
    {
        uint32_t bits;
        if (!r.ReadU32(bits))
            return false;
        float f;
        std::memcpy(&f, &bits, 4);
        value.SetFloat(f);
        return true;
    }
    case 4:
    {
        uint64_t bits;
        if (!r.ReadU64(bits))
            return false;
        double d;
        std::memcpy(&d, &bits, 8);
        value.SetDouble(d);
        return true;
    }
    case 7:
    {
        uint8_t b;
        if (!r.ReadU8(b))
            return false;
        value.SetBool(b != 0);
        return true;
    }
    case 8:
    case 9:
    {
        uint64_t bits;
        if (!r.ReadU64(bits))
            return false;
        if (code == 8)
            value.SetInt64(static_cast<int64_t>(bits));
        else
            value.SetUInt64(bits);
        return true;
    }
    case 11:
        value.SetNone();
        return true;
    case 12:
    {
        uint32_t count;
        if (!r.ReadU32(count) || count > r.Remaining())
            return false;
        value.SetBlob(r.Position(), count);
        return r.Skip(count);
    }
    case 13:
    {
        uint16_t count;
        if (!r.ReadU16(count) || count > r.Remaining())
            return false;
        value.SetString(std::string(reinterpret_cast<const char*>(r.Position()), count));
        return r.Skip(count);
    }
    default:
        // Codes without a value (10, 255 and unknown ones) leave the key unset.
        return true;
    }
}

bool ReadBody(KynNameValue& set, BoundedReader& r)
{
    uint32_t count;
    if (!r.ReadU32(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t keyBytes, code;
        std::u16string key;
        if (!r.ReadU8(keyBytes) || !r.ReadUTF16(key, keyBytes / 2) || !r.Skip(keyBytes % 2) ||
            !r.ReadU8(code))
            return false;
        KynTypedValue value;
        if (!ReadValue(r, code, value))
            return false;
        set.SetValue(key, value);
    }
    return true;
}

bool Refuse(KynNameValue& set, const char16_t* why)
{
    set.Clear();
    GetKynLogger().LogF(3, u"KynNameValue::DeserializeBinary - refused: %s", why);
    return false;
}

} // namespace

uint32_t KynNameValueBinary::PlainSize(const KynNameValue& set)
{
    if (set.Size() == 0)
        return 0;
    PlainWriter counter(nullptr);
    WriteEntries(set, counter);
    return static_cast<uint32_t>(counter.Length());
}

void KynNameValueBinary::Write(const KynNameValue& set, std::unique_ptr<uint8_t[]>& out, uint32_t& outLength,
                               bool compress)
{
    out.reset();
    outLength = PlainSize(set);
    if (outLength == 0)
        return;
    auto plain = std::make_unique<uint8_t[]>(outLength);
    PlainWriter writer(plain.get());
    WriteEntries(set, writer);
    if (writer.Cut())
        GetKynLogger().LogF(
            3,
            u"KynNameValue::SerializeBinary - keys over %u characters or strings over %u units "
            u"were cut",
            static_cast<unsigned>(kMaxKeyChars), static_cast<unsigned>(kMaxStringUnits));
    if (compress)
    {
        const uLong bodySize = outLength - 1;
        uLongf packedSize = compressBound(bodySize);
        auto packed = std::make_unique<uint8_t[]>(packedSize + 9);
        if (::compress(packed.get() + 9, &packedSize, plain.get() + 1, bodySize) == Z_OK)
        {
            PlainWriter header(packed.get());
            header.Byte(1);
            header.U32(static_cast<uint32_t>(bodySize));
            header.U32(static_cast<uint32_t>(packedSize));
            out = std::move(packed);
            outLength = static_cast<uint32_t>(packedSize + 9);
            return;
        }
    }
    out = std::move(plain);
}

bool KynNameValueBinary::Read(KynNameValue& set, const uint8_t* data, size_t length, size_t* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr)
        return false;
    set.Clear();
    BoundedReader r(data, length);
    uint8_t flag;
    if (!r.ReadU8(flag))
        return Refuse(set, u"no data");
    if (flag != 1)
    {
        if (!ReadBody(set, r))
            return Refuse(set, u"truncated form");
        if (consumed != nullptr)
            *consumed = r.Offset();
        return true;
    }
    uint32_t bodySize, packedSize;
    if (!r.ReadU32(bodySize) || !r.ReadU32(packedSize))
        return Refuse(set, u"truncated header");
    if (bodySize == 0 || packedSize == 0)
        return Refuse(set, u"zero size");
    if (bodySize > KynNameValue::kMaxInflatedBytes)
        return Refuse(set, u"declared size too large");
    if (packedSize > r.Remaining())
        return Refuse(set, u"truncated compressed data");
    std::vector<uint8_t> body(bodySize);
    uLongf inflated = bodySize;
    if (::uncompress(body.data(), &inflated, r.Position(), packedSize) != Z_OK || inflated != bodySize)
        return Refuse(set, u"data does not inflate to its declared size");
    BoundedReader inner(body.data(), body.size());
    if (!ReadBody(set, inner))
        return Refuse(set, u"truncated form");
    if (consumed != nullptr)
        *consumed = 9 + packedSize;
    return true;
}
