/*
 * Pins down the binary and XML forms of KynNameValue. The binary form is a flag byte followed by
 * either the plain body or a compressed one with its sizes in front; tests compare exact bytes,
 * read forms back, and feed in damaged ones. The XML form is produced as text or merged into an
 * existing TinyXML tree. Serialize and Sample supply the bytes and the mixed set that the binary
 * tests reuse.
 */
#include "kynutil/KynNameValue.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace
{

std::vector<uint8_t> Serialize(const KynNameValue& set, bool compress)
{
    std::unique_ptr<uint8_t[]> buffer;
    // Starts at a non-zero value so that an empty set has to write 0 itself; a length left alone
    // would lead to reading 99 bytes from a null buffer.
    uint32_t length = 99;
    set.SerializeBinary(buffer, length, compress);
    if (length == 0)
    {
        EXPECT_EQ(nullptr, buffer.get());
        return {};
    }
    return std::vector<uint8_t>(buffer.get(), buffer.get() + length);
}

// Values are picked to expose lossy conversions: 4000000000 does not fit a signed 32-bit integer,
// and 1152921504606846977 is 2^60 + 1, which a double cannot hold. The last key is set from text
// without having a type, so it exists but has no value.
KynNameValue Sample()
{
    KynNameValue set;
    set.SetWString(u"NAME", u"ab\u4E2D");
    set.SetString(u"narrow", "xyz");
    set.SetInt32(u"i32", -2);
    set.SetUInt32(u"u32", 4000000000u);
    set.SetInt64(u"i64", -5000000000LL);
    set.SetUInt64(u"u64", 1152921504606846977ull);
    set.SetFloat(u"f", 1.25f);
    set.SetDouble(u"d", -0.1);
    set.SetBool(u"b", true);
    set.SetNone(u"none");
    set.SetBlob(u"blob", "\x00\x01\x02", 3);
    set.SetFromText(u"unset", u"junk");
    return set;
}

TEST(KynNameValueBinary, GoldenVectors)
{
    KynNameValue a;
    a.SetInt32(u"A", 5);
    // Flag 0 for plain, a four-byte count of 1, the key length 2 in bytes, the key as UTF-16, type
    // code 1, then 5 in four bytes, low byte first: 1 + 4 + 1 + 2 + 1 + 4 = 13.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x01, 0, 0, 0, 0x02, 0x41, 0x00, 0x01, 0x05, 0, 0, 0}),
              Serialize(a, false));
    EXPECT_EQ(13u, a.BinarySize());

    KynNameValue name;
    name.SetWString(u"NAME", u"ab");
    // A wide string stores its length in two bytes and in characters, here 2, while the key length
    // 8 counts bytes.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x01, 0, 0,    0,    0x08, 'N', 0, 'A', 0, 'M',
                                    0,    'E',  0, 0x00, 0x02, 0x00, 'a', 0, 'b', 0}),
              Serialize(name, false));

    KynNameValue unset;
    unset.SetFromText(u"K", u"x");
    // A key without a value is written with type 0xFF and nothing after it, which reads back as
    // type -1.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x01, 0, 0, 0, 0x02, 'K', 0, 0xFF}), Serialize(unset, false));

    // An empty set yields no bytes at all, not even the flag and a zero count.
    EXPECT_TRUE(Serialize(KynNameValue(), false).empty());
    EXPECT_EQ(0u, KynNameValue().BinarySize());
}

TEST(KynNameValueBinary, RoundTripsPlainAndCompressed)
{
    const KynNameValue sample = Sample();
    for (bool compress : {false, true})
    {
        const auto bytes = Serialize(sample, compress);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(compress ? 1 : 0, bytes[0]);
        KynNameValue back;
        // Reading replaces the contents; a leftover "stale" key would show up in the text
        // comparison.
        back.SetInt32(u"stale", 1);
        size_t consumed = 0;
        ASSERT_TRUE(back.DeserializeBinary(bytes.data(), bytes.size(), &consumed)) << compress;
        EXPECT_EQ(bytes.size(), consumed);
        EXPECT_EQ(sample.WriteText(), back.WriteText()) << compress;
        EXPECT_EQ(-1, back.GetType(u"unset"));
        EXPECT_TRUE(back.HasKey(u"unset"));
    }
    const auto plain = Serialize(sample, false);
    const auto packed = Serialize(sample, true);
    // Bytes 1 to 4 of the compressed form give the size of the inflated body, which equals the
    // plain form without its flag byte.
    uint32_t bodySize;
    std::memcpy(&bodySize, packed.data() + 1, 4);
    EXPECT_EQ(plain.size() - 1, bodySize);
    EXPECT_EQ(sample.BinarySize(), plain.size());

    // The writer does not produce a zero count, but the reader accepts one as an empty set.
    std::vector<uint8_t> zeroCount = {0x00, 0, 0, 0, 0};
    KynNameValue empty;
    EXPECT_TRUE(empty.DeserializeBinary(zeroCount.data(), zeroCount.size()));
    EXPECT_EQ(0u, empty.Size());
    // Trailing bytes after the form belong to whatever carries it.
    auto withTail = plain;
    withTail.push_back(0xAB);
    size_t consumed = 0;
    EXPECT_TRUE(empty.DeserializeBinary(withTail.data(), withTail.size(), &consumed));
    EXPECT_EQ(plain.size(), consumed);
}

TEST(KynNameValueBinary, StringsKeepTheirCharactersPastAZero)
{
    KynNameValue set;
    // The explicit lengths matter: a string built from the bare literal would stop at the first
    // zero.
    set.SetWString(u"wide", std::u16string(u"a\0b\u4E2D", 4));
    set.SetWString(u"leading", std::u16string(u"\0z", 2));
    set.SetString(u"narrow", std::string("x\0y", 3));
    for (bool compress : {false, true})
    {
        const auto bytes = Serialize(set, compress);
        KynNameValue back;
        ASSERT_TRUE(back.DeserializeBinary(bytes.data(), bytes.size())) << compress;
        EXPECT_EQ(set.BinarySize(), Serialize(back, false).size());
        for (const char16_t* key : {u"wide", u"leading", u"narrow"})
            EXPECT_TRUE(set.GetValue(key) == back.GetValue(key)) << compress;
        const char16_t* wide = nullptr;
        ASSERT_TRUE(back.GetValue(u"wide").GetWideData(wide));
        EXPECT_TRUE(std::u16string(wide, 4) == std::u16string(u"a\0b\u4E2D", 4));
        // Four characters of two bytes each; the narrow string below counts three single bytes.
        EXPECT_EQ(8, back.GetValue(u"wide").GetByteSize());
        EXPECT_EQ(3, back.GetValue(u"narrow").GetByteSize());
    }
}

TEST(KynNameValueBinary, BoundedReaderRefusesBrokenInput)
{
    const auto plain = Serialize(Sample(), false);
    // Every cut of a plain form short of its end is refused and leaves an empty set.
    for (size_t cut = 0; cut < plain.size(); ++cut)
    {
        KynNameValue set;
        set.SetInt32(u"stale", 1);
        EXPECT_FALSE(set.DeserializeBinary(plain.data(), cut)) << cut;
        EXPECT_EQ(0u, set.Size()) << cut;
    }
    const auto packed = Serialize(Sample(), true);
    // The compressed header takes 1 + 4 + 4 = 9 bytes. The cuts leave nothing, half a header, a
    // header without a body, and a body one byte short.
    for (size_t cut : {size_t(0), size_t(5), size_t(9), packed.size() - 1})
    {
        KynNameValue set;
        EXPECT_FALSE(set.DeserializeBinary(packed.data(), cut)) << cut;
    }

    // Builds the nine header bytes: the flag, the inflated size and the packed size, each size
    // with its low byte first.
    auto header = [](uint32_t body, uint32_t packedSize)
    {
        std::vector<uint8_t> out = {1};
        for (uint32_t v : {body, packedSize})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return out;
    };
    KynNameValue set;
    auto oversized = header(KynNameValue::kMaxInflatedBytes + 1, 4);
    // Four bytes follow, as the header declares, so the size over the cap is the one reason left
    // to refuse.
    oversized.insert(oversized.end(), {1, 2, 3, 4});
    EXPECT_FALSE(set.DeserializeBinary(oversized.data(), oversized.size())) << "declared size over the cap";
    auto zero = header(0, 0);
    EXPECT_FALSE(set.DeserializeBinary(zero.data(), zero.size()));

    // A body that inflates to fewer bytes than declared is refused.
    auto lying = packed;
    uint32_t body;
    std::memcpy(&body, lying.data() + 1, 4);
    body += 10;
    std::memcpy(lying.data() + 1, &body, 4);
    EXPECT_FALSE(set.DeserializeBinary(lying.data(), lying.size()));
    auto corrupt = packed;
    // Offset 12 lies behind the nine header bytes, so the damage hits the compressed data and not
    // the sizes.
    corrupt[12] ^= 0xFF;
    EXPECT_FALSE(set.DeserializeBinary(corrupt.data(), corrupt.size()));

    // Huge counts inside the data cannot make the reader run past its end.
    std::vector<uint8_t> hugeCount = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 'A', 0, 0x0C, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_FALSE(set.DeserializeBinary(hugeCount.data(), hugeCount.size()));
    EXPECT_FALSE(set.DeserializeBinary(nullptr, 10));
}

TEST(KynNameValueBinary, OddKeyLengthsAndUnknownCodes)
{
    // keyBytes 3: one character and a skipped byte; code 10 reads nothing and leaves the key unset.
    std::vector<uint8_t> bytes = {0, 2, 0, 0, 0, 0x03, 'K', 0, 0x99, 0x0A, 0x02, 'B', 0, 0x07, 0x05};
    KynNameValue set;
    ASSERT_TRUE(set.DeserializeBinary(bytes.data(), bytes.size()));
    EXPECT_TRUE(set.HasKey(u"K"));
    EXPECT_EQ(-1, set.GetType(u"K"));
    EXPECT_TRUE(set.GetBool(u"B")) << "any non-zero byte is true";
}

TEST(KynNameValueXml, TextForm)
{
    KynNameValue set;
    set.SetWString(u"KEY", u"a|b+c");
    set.SetInt32(u"N", 5);
    set.SetWString(u"E", u"");
    // Keys come out sorted, not in the order they were set. In a value, "|" begins a new ValueSet
    // and "+" a new Value within it, and an empty string still gets one empty Value.
    EXPECT_EQ("\t\t<ConfigurableOption name=\"E\" "
              "type=\"0\">\t\t\t<ValueSet>\t\t\t\t<Value></Value>\t\t\t</ValueSet>"
              "\t\t</ConfigurableOption>"
              "\t\t<ConfigurableOption name=\"KEY\" "
              "type=\"0\">\t\t\t<ValueSet>\t\t\t\t<Value>a</Value>\t\t\t</ValueSet>"
              "\t\t\t<ValueSet>\t\t\t\t<Value>b</Value>\t\t\t\t<Value>c</Value>\t\t\t</ValueSet>"
              "\t\t</ConfigurableOption>"
              "\t\t<ConfigurableOption name=\"N\" "
              "type=\"1\">\t\t\t<ValueSet>\t\t\t\t<Value>5</Value>\t\t\t</ValueSet>"
              "\t\t</ConfigurableOption>",
              set.SerializeXMLText());

    // Markup and control characters in a value still make a document that reads back to the same text.
    KynNameValue markup;
    // TinyXML condenses white space by default, so a raw tab or line feed would come back as a
    // space; they have to be written as character references.
    markup.SetWString(u"NAME", u"Tom & <Jerry>\tthe\ncat");
    const std::string document = "<CharacterSettings><ConfigurableOptions>" + markup.SerializeXMLText() +
                                 "</ConfigurableOptions></CharacterSettings>";
    TiXmlDocument doc;
    doc.Parse(document.c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* value = doc.RootElement()
                                    ->FirstChildElement("ConfigurableOptions")
                                    ->FirstChildElement("ConfigurableOption")
                                    ->FirstChildElement("ValueSet")
                                    ->FirstChildElement("Value");
    EXPECT_STREQ("Tom & <Jerry>\tthe\ncat", value->GetText());
}

TEST(KynNameValueXml, ElementsUpdateInPlaceAndAppend)
{
    TiXmlDocument doc;
    doc.Parse(
        "<ConfigurableOptions>"
        "<ConfigurableOption name=\"B\" type=\"1\"><ValueSet><Value>1</Value></ValueSet></ConfigurableOption>"
        "<Other name=\"C\"/>"
        "<ConfigurableOption name=\"KEEP\" "
        "type=\"1\"><ValueSet><Value>7</Value></ValueSet></ConfigurableOption>"
        "<ConfigurableOption name=\"E\" type=\"4\"/>"
        "</ConfigurableOptions>");
    ASSERT_FALSE(doc.Error());
    KynNameValue set;
    set.SetWString(u"B", u"x+y");
    set.SetInt32(u"C", 3); // found on the sibling of another name, as the walk goes through every sibling
    set.SetWString(u"E", u"");
    set.SetFloat(u"NEW", 2.5f);
    TiXmlElement* root = doc.RootElement();
    // Merges into the tree: options found by name are rewritten where they stand, KEEP is left
    // alone as the set has no such key, and NEW goes to the end.
    set.SerializeXML(root);

    std::vector<std::string> names;
    for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        names.push_back(e->Attribute("name"));
    EXPECT_EQ((std::vector<std::string>{"B", "C", "KEEP", "E", "NEW"}), names);

    const TiXmlElement* b = root->FirstChildElement("ConfigurableOption");
    // The option held an integer of type 1 and now takes the string's type 0.
    EXPECT_STREQ("0", b->Attribute("type"));
    const TiXmlElement* values = b->FirstChildElement("ValueSet");
    EXPECT_STREQ("x", values->FirstChildElement("Value")->GetText());
    EXPECT_STREQ("y", values->FirstChildElement("Value")->NextSiblingElement("Value")->GetText());
    // "x+y" gives two Values in one ValueSet, and the old value 1 is gone.
    EXPECT_EQ(nullptr, values->NextSiblingElement("ValueSet"));

    // Three steps from B lead past C and KEEP to E.
    const TiXmlElement* e = b->NextSiblingElement()->NextSiblingElement()->NextSiblingElement();
    EXPECT_STREQ("E", e->Attribute("name"));
    EXPECT_STREQ("4", e->Attribute("type")) << "an empty value leaves the type as it was";
    // An empty string still creates the Value element, but without a text node, so GetText returns
    // null.
    EXPECT_NE(nullptr, e->FirstChildElement("ValueSet")->FirstChildElement("Value"));
    EXPECT_EQ(nullptr, e->FirstChildElement("ValueSet")->FirstChildElement("Value")->GetText());

    const TiXmlElement* added = root->LastChild()->ToElement();
    EXPECT_STREQ("3", added->Attribute("type"));
    EXPECT_STREQ("2.5", added->FirstChildElement("ValueSet")->FirstChildElement("Value")->GetText());

    set.SerializeXML(nullptr); // logged and ignored
}

} // namespace
