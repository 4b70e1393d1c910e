#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The editor movie's command protocol: the code a command text names and the fields of its argument text.
namespace Quillmark
{
// The separators of the protocol: between fields (the usual one), between records and two inside a field.
constexpr char16_t kFieldSeparator = 29;
constexpr char16_t kRecordSeparator = 28;
constexpr char16_t kGroupSeparator = 30;
constexpr char16_t kUnitSeparator = 31;

// The code of a command text: "!" and "@" are their own character's value; a text of three characters or more
// is its first four bytes with the first in the lowest (a three-letter command has 0 as its fourth byte);
// anything shorter (or none) is 0, which names no command. Never reads past the text's terminator.
uint32_t CommandCode(const char* command);

// The code of four letters, or of three with the terminator as the fourth.
constexpr uint32_t Code(std::string_view letters)
{
    uint32_t code = 0;
    for (size_t i = 0; i < letters.size() && i < 4; ++i)
    {
        code |= static_cast<uint32_t>(static_cast<unsigned char>(letters[i])) << (8 * i);
    }
    return code;
}

// The text with every comma and line feed made "_": what the movie sends as a key or value of custom data
// must not break the lists it is later written into.
std::u16string ReplaceSeparators(std::u16string text);

// The fields of an argument text, widened byte by byte and split at the given separators: an empty field
// between two separators is kept, an empty rest after the last separator is dropped and an empty text has
// no field. Fields are numbered from 1; a field that is not there reads as empty text, 0 and false.
class Fields
{
public:
    Fields(const char* arguments, std::u16string_view separators);
    Fields(const std::u16string& text, std::u16string_view separators);

    size_t Count() const { return mFields.size(); }
    bool Has(size_t number) const { return number >= 1 && number <= mFields.size(); }
    const std::u16string& Text(size_t number) const;
    std::string Narrow(size_t number) const;
    // The wide decimal reading: leading blanks, an optional sign, digits (0 without any), held to 32 bits.
    int32_t Int(size_t number) const;
    // The wide floating reading: leading blanks, then the longest number that reads (0 without one).
    float Float(size_t number) const;
    // The integer is not 0.
    bool Flag(size_t number) const { return Int(number) != 0; }
    // The field is exactly "true", letter case counting.
    bool IsTrue(size_t number) const { return Text(number) == u"true"; }

    static int32_t ReadInt(std::u16string_view text);
    static float ReadFloat(std::u16string_view text);

private:
    std::vector<std::u16string> mFields;
};
} // namespace Quillmark
