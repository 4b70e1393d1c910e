/*
 * Wraps a library behavior and exchanges its attributes as text. Vectors travel as three numbers
 * separated by spaces, written by VectorText and parsed by ReadVector through the two number
 * helpers, which do not depend on the locale. Directions use the same path but are normalised on
 * the way in and out. The wrapper holds a reference for its whole life, and without a behavior the
 * setters do nothing and the getters report nothing found.
 */
#include "kynruzadezoreru/B3Behavior.h"

#include "kynruzadezoreru/B3Part.h"

#include "bricklib/QVBehavior.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace
{
// A float as the default stream writes it (6 significant digits), whatever the process locale.
void AppendNumber(std::u16string& text, float value)
{
    // Six significant digits, a sign, a point and an exponent fit easily (-1.23457e-05 takes 12
    // characters), so the result's error code needs no check.
    std::array<char, 32> digits{};
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 6);
    text.append(digits.data(), written.ptr);
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// One number from the position on, as the stream reads it: blanks skipped, a sign, digits with a point and
// an exponent; the position moves past it.
bool ReadNumber(const std::u16string& text, size_t& at, float& value)
{
    while (at < text.size() && IsSpace(text[at]))
    {
        ++at;
    }
    std::string narrow;
    for (size_t i = at; i < text.size() && !IsSpace(text[i]); ++i)
    {
        const char16_t c = text[i];
        if (c > 0x7F)
        {
            break;
        }
        narrow.push_back(static_cast<char>(c));
    }
    const char* begin = narrow.data();
    // std::from_chars rejects a leading plus, so it is stepped over here. In "+-5" the plus stays
    // and the test below refuses the text.
    if (!narrow.empty() && narrow[0] == '+' && (narrow.size() < 2 || narrow[1] != '-'))
    {
        ++begin;
    }
    const char* end = narrow.data() + narrow.size();
    // Only decimal forms: the stream reads neither "inf", "nan" nor hexadecimal.
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.' || *begin == '-'))
    {
        return false;
    }
    float read = 0.0f;
    const auto parsed = std::from_chars(begin, end, read, std::chars_format::general);
    // The finite check also stops "-inf", whose minus sign gets it past the first-character test.
    if (parsed.ec != std::errc() || !std::isfinite(read))
    {
        return false;
    }
    // Counted from the start of narrow rather than from begin, so a skipped plus is included.
    // Parsing may stop inside a word: "1,2" yields 1 and leaves ",2", on which the next read
    // fails.
    at += static_cast<size_t>(parsed.ptr - narrow.data());
    value = read;
    return true;
}
} // namespace

B3Behavior::B3Behavior(BRIK::QVBehavior* behavior) : mBehavior(behavior)
{
    if (mBehavior != nullptr)
    {
        mBehavior->AddRef();
    }
}

B3Behavior::~B3Behavior()
{
    if (mBehavior != nullptr)
    {
        mBehavior->Detach();
        mBehavior->Release();
    }
}

std::u16string B3Behavior::getName() const
{
    const char16_t* name = mBehavior != nullptr ? mBehavior->GetName() : nullptr;
    return name != nullptr ? name : u"";
}

void B3Behavior::bindPart(B3Part* part)
{
    if (mBehavior == nullptr)
    {
        return;
    }
    BRIK::QVBrick* brick = part != nullptr ? part->getLibraryBrick() : nullptr;
    // A null part and a part without a library brick both end the current attachment.
    if (brick == nullptr)
    {
        mBehavior->Detach();
        return;
    }
    mBehavior->AttachToPart(brick, static_cast<uint32_t>(part->getPartIndex()));
}

std::optional<std::u16string> B3Behavior::getAttribute(const char16_t* name) const
{
    // Keeps a missing attribute (nullopt) apart from one that exists with no text (empty string).
    if (mBehavior == nullptr || !mBehavior->HasAttribute(name))
    {
        return std::nullopt;
    }
    const char16_t* text = mBehavior->GetAttribute(name);
    return std::u16string(text != nullptr ? text : u"");
}

void B3Behavior::setAttribute(const char16_t* name, const std::u16string& text)
{
    if (mBehavior != nullptr)
    {
        mBehavior->SetAttribute(name, text.c_str());
    }
}

void B3Behavior::setVector(const char16_t* name, const NiPoint3& vector)
{
    setAttribute(name, VectorText(vector));
}

bool B3Behavior::getVector(const char16_t* name, NiPoint3& vector) const
{
    const std::optional<std::u16string> text = getAttribute(name);
    return text.has_value() && ReadVector(*text, vector);
}

void B3Behavior::setDirection(const char16_t* name, const NiPoint3& direction)
{
    setVector(name, direction.UnitVector());
}

bool B3Behavior::getDirection(const char16_t* name, NiPoint3& direction) const
{
    if (!getVector(name, direction))
    {
        return false;
    }
    // Normalised again because the text is rounded to six digits and may also have been set
    // unnormalised through setAttribute or setVector.
    direction.Unitize();
    return true;
}

std::u16string B3Behavior::VectorText(const NiPoint3& vector)
{
    std::u16string text;
    AppendNumber(text, vector.x);
    text.push_back(u' ');
    AppendNumber(text, vector.y);
    text.push_back(u' ');
    AppendNumber(text, vector.z);
    return text;
}

bool B3Behavior::ReadVector(const std::u16string& text, NiPoint3& vector)
{
    size_t at = 0;
    // Parsed into a local so that the caller's vector stays unchanged unless all three numbers are
    // read. Text after the third number is ignored.
    NiPoint3 read;
    if (!ReadNumber(text, at, read.x) || !ReadNumber(text, at, read.y) || !ReadNumber(text, at, read.z))
    {
        return false;
    }
    vector = read;
    return true;
}
