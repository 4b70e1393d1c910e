/*
 * Reads the text keys of animations and pulls sound, scale and effect arguments out of them. The
 * parsers look for their prefix anywhere in the key and, except for sound events with a
 * fixed-length GUID, take the text in braces after it. They reset their outputs first, so a failed
 * parse leaves defaults and not old values. Numbers are read leniently in the manner of the C
 * library: leading blanks and a sign are accepted, trailing text is ignored, and text without a
 * number gives 0.
 */
#include "kyngame/components/rendering/SkinnedTextKey.h"

#include "kynutil/Guid.h"

#include <charconv>
#include <climits>
#include <vector>

namespace
{
// The same six characters as isspace in the "C" locale, without depending on the current locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What follows the prefix at position at: "{", then the text up to the next "}" or, without one, the rest.
// False when the key ends before the brace or holds none there.
bool BracedArgument(std::string_view key, size_t at, std::string_view& argument, size_t& closing)
{
    if (at >= key.size() || key[at] != '{')
    {
        return false;
    }
    const size_t start = at + 1;
    // Stays npos when no brace closes the argument; callers that search on from there must allow
    // for it, as AttachNodeAfter does.
    closing = key.find('}', start);
    argument =
        key.substr(start, closing == std::string_view::npos ? std::string_view::npos : closing - start);
    return true;
}

// The node name runs from behind the prefix to the end of the key, so it has to be the last part.
// An npos start gives an empty name.
std::string AttachNodeAfter(std::string_view key, size_t from)
{
    if (from == std::string_view::npos || from > key.size())
    {
        return std::string();
    }
    const size_t found = key.find(SkinnedTextKey::kAttachNodePrefix, from);
    if (found == std::string_view::npos)
    {
        return std::string();
    }
    return std::string(key.substr(found + SkinnedTextKey::kAttachNodePrefix.size()));
}

// Leading blanks and a "+" that the C library skips and from_chars does not.
std::string_view NumberStart(std::string_view text, bool& negative)
{
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
    {
        ++at;
    }
    negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    // Returns the text behind blanks and one sign: " -12" gives "12" with negative set.
    return text.substr(at);
}
} // namespace

namespace SkinnedTextKey
{
double ReadDouble(std::string_view text)
{
    bool negative = false;
    const std::string_view digits = NumberStart(text, negative);
    // A second sign is no number, as strtod sees it.
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
    {
        return 0.0;
    }
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Trailing text is no error, so "1.5s" gives 1.5. A number out of range leaves value at 0.0
    // and so gives 0 as well.
    if (result.ec == std::errc::invalid_argument)
    {
        return 0.0;
    }
    return negative ? -value : value;
}

int32_t ReadInt(std::string_view text)
{
    bool negative = false;
    const std::string_view digits = NumberStart(text, negative);
    size_t end = 0;
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9')
    {
        ++end;
    }
    long long value = 0;
    for (size_t i = 0; i < end; ++i)
    {
        value = value * 10 + (digits[i] - '0');
        // Capped one above INT_MAX so that the lowest int can still be formed: "-3000000000" stops
        // at 2147483648 and becomes -2147483648, while the positive number is brought down to
        // 2147483647 below. Stopping here also keeps long digit strings from overflowing value.
        if (value > static_cast<long long>(INT_MAX) + 1)
        {
            value = static_cast<long long>(INT_MAX) + 1;
            break;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
    {
        value = INT_MAX;
    }
    return static_cast<int32_t>(value);
}

// The event form is looked for first and decides alone: with its prefix present, a short or
// invalid GUID fails the parse and the meta event form is not tried.
bool ParseAudio(std::string_view key, Audio& out)
{
    out = Audio();
    const size_t event = key.find(kAudioEventPrefix);
    if (event != std::string_view::npos)
    {
        const size_t start = event + kAudioEventPrefix.size();
        // start is at most key.size(), because the prefix was found inside the key, so the
        // unsigned subtraction cannot wrap.
        if (key.size() - start < kGuidLength)
        {
            return false;
        }
        // Copied into a string because Parse takes a terminated C string, which a string_view does
        // not provide.
        const std::string guid(key.substr(start, kGuidLength));
        Guid parsed;
        if (!parsed.Parse(guid.c_str()))
        {
            return false;
        }
        out.eventGuid = guid;
        out.attachNode = AttachNodeAfter(key, start + kGuidLength);
        return true;
    }
    const size_t meta = key.find(kAudioMetaEventPrefix);
    if (meta == std::string_view::npos)
    {
        return false;
    }
    std::string_view name;
    size_t closing = std::string_view::npos;
    if (!BracedArgument(key, meta + kAudioMetaEventPrefix.size(), name, closing))
    {
        return false;
    }
    out.metaEventName = std::string(name);
    // Without the closing brace there is no end of the name to search from.
    out.attachNode = AttachNodeAfter(key, closing);
    return true;
}

// Two kinds of failure are told apart: malformed stays true when the prefix or its opening brace
// is missing, and is false when an argument was there but is not a list of eight fields starting
// with "Scale".
bool ParseScale(std::string_view key, Scale& out, bool& malformed)
{
    out = Scale();
    malformed = true;
    const size_t prefix = key.find(kScalePrefix);
    std::string_view argument;
    size_t closing = 0;
    if (prefix == std::string_view::npos ||
        !BracedArgument(key, prefix + kScalePrefix.size(), argument, closing))
    {
        return false;
    }
    malformed = false;
    std::vector<std::string_view> fields;
    size_t start = 0;
    // An empty field between commas counts, one after a trailing comma does not: "a,,b" gives
    // three fields, "a,b," two.
    while (start < argument.size())
    {
        const size_t comma = argument.find(',', start);
        fields.push_back(
            argument.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
        {
            break;
        }
        start = comma + 1;
    }
    constexpr size_t kScaleFields = 8;
    if (fields.size() != kScaleFields || fields[0] != "Scale")
    {
        return false;
    }
    // The comparison is exact, so any other word, or one with a blank before it, falls back to
    // type 0.
    out.timelineType = fields[1] == "Squared" ? 1 : fields[1] == "Cubic" ? 2 : 0;
    out.fadeInTime = ReadDouble(fields[2]);
    out.sustainTime = ReadDouble(fields[3]);
    out.fadeOutTime = ReadDouble(fields[4]);
    out.scaleX = ReadDouble(fields[5]);
    out.scaleY = ReadDouble(fields[6]);
    out.scaleZ = ReadDouble(fields[7]);
    return true;
}

// Returns true once the prefix and brace are found, even if no digits follow; effectID is then 0,
// the same value as after a failure, so callers need the result to tell them apart.
bool ParseEffect(std::string_view key, int32_t& effectID)
{
    effectID = 0;
    const size_t prefix = key.find(kEffectPrefix);
    std::string_view argument;
    size_t closing = 0;
    if (prefix == std::string_view::npos ||
        !BracedArgument(key, prefix + kEffectPrefix.size(), argument, closing))
    {
        return false;
    }
    effectID = ReadInt(argument);
    return true;
}
} // namespace SkinnedTextKey
