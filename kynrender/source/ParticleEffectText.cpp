/*
 * Reads an effect's settings text into one EmitterDef per emitter name. The text is cut into
 * tokens, and each token that contains a keyword takes the following token as its value, or the
 * following sixteen for a transform. Values apply to the emitter named last; those before the
 * first name are read and dropped. Numbers are read leniently, so bad input gives a default or a
 * limit instead of an error.
 */
#include "kynrender/ParticleEffectText.h"

#include <charconv>
#include <limits>
#include <vector>

namespace
{
// Tested in this order, each as a case-sensitive substring: the first one a token contains decides.
enum Keyword
{
    EMITTER,
    TRANSFORM,
    FACING,
    ROT,
    TRAIL,
    TIME,
    SE,
    DS,
    DIST,
    DMIN,
    MT,
    CR,
    PRIO,
    LOOP,
    RSX,
    NONE
};
// FindKeyword casts an index in this list to Keyword, so both have to keep the same order, with
// NONE after the last.
constexpr std::string_view kKeywords[] = {"EMITTER", "TRANSFORM", "FACING", "ROT",  "TRAIL",
                                          "TIME",    "SE",        "DS",     "DIST", "DMIN",
                                          "MT",      "CR",        "PRIO",   "LOOP", "RSX"};

// A token such as TRAILTIME counts as TRAIL, which stands before TIME in the list.
Keyword FindKeyword(std::string_view token)
{
    for (size_t i = 0; i < std::size(kKeywords); ++i)
        if (token.find(kKeywords[i]) != std::string_view::npos)
            return static_cast<Keyword>(i);
    return NONE;
}

bool IsSeparator(char c)
{
    // A carriage return is not a separator and stays at the end of the token before it.
    return c == ' ' || c == ':' || c == ',' || c == '\t' || c == '\n';
}

// The tokens are views into text, which has to outlive them. Runs of separators give no empty
// tokens.
std::vector<std::string_view> Tokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !IsSeparator(text[i]))
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

// Where the number starts as C's conversions see it: past leading white space and a plus sign.
std::string_view NumberStart(std::string_view token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || (token[i] >= '\t' && token[i] <= '\r')))
        ++i;
    // std::from_chars takes no plus sign, so "+5" is passed on as "5". "+-5" keeps its plus and
    // therefore reads as 0.
    if (i < token.size() && token[i] == '+' && i + 1 < token.size() && token[i + 1] != '-' &&
        token[i + 1] != '+')
        ++i;
    return token.substr(i);
}

// Reals beyond a float's range become its largest value rather than leave the range.
float ToFloat(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(value > kMax ? kMax : value < -kMax ? -kMax : value);
}

// Any whole number above zero sets the flag; zero, a negative number or a word clears it.
void SetFlag(EmitterDef* def, EmitterDef::Flag flag, std::string_view value)
{
    if (def != nullptr)
        def->Set(flag, ParticleEffectText::LeadingInteger(value) > 0);
}
} // namespace

// Reads as far as the number goes, so "1.5" followed by a carriage return is 1.5. Text without a
// number gives 0, and so does a number beyond a double's range.
double ParticleEffectText::LeadingReal(std::string_view token)
{
    std::string_view number = NumberStart(token);
    double value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

// "12abc" gives 12 and "3.7" gives 3. Unlike LeadingReal, a number out of range becomes the
// nearest limit, by its sign.
int64_t ParticleEffectText::LeadingInteger(std::string_view token)
{
    std::string_view number = NumberStart(token);
    int64_t value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return !number.empty() && number[0] == '-' ? INT64_MIN : INT64_MAX;
    return error == std::errc() ? value : 0;
}

std::string ParticleEffectText::LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::map<std::string, EmitterDef> ParticleEffectText::Parse(std::string_view text)
{
    std::map<std::string, EmitterDef> sections;
    const std::vector<std::string_view> tokens = Tokens(text);
    // Points into the map, whose elements keep their address as others are added.
    EmitterDef* current = nullptr;
    size_t i = 0;
    auto next = [&](std::string_view& value)
    {
        if (i >= tokens.size())
            return false;
        value = tokens[i++];
        return true;
    };
    while (i < tokens.size())
    {
        Keyword keyword = FindKeyword(tokens[i++]);
        if (keyword == NONE)
            continue;
        std::string_view value;
        if (keyword == TRANSFORM)
        {
            // All sixteen tokens are consumed even with no emitter named yet, so that none of them
            // is taken for a keyword. If the text ends early, the entries read so far stay set.
            for (int k = 0; k < 16; ++k)
            {
                if (!next(value))
                    return sections;
                if (current != nullptr)
                    current->transform[k] = ToFloat(LeadingReal(value));
            }
            continue;
        }
        if (!next(value))
            return sections;
        if (keyword == EMITTER)
        {
            // The last character goes: on a line of its own that is the carriage return of a CR LF line end.
            std::string name = LowerAscii(std::string(value.substr(0, value.size() - 1)));
            // A name that comes again goes on with its earlier section, and later values overwrite
            // those already there.
            current = &sections.try_emplace(std::move(name)).first->second;
            continue;
        }
        if (current == nullptr)
            continue;
        switch (keyword)
        {
        case FACING:
        {
            int64_t facing = LeadingInteger(value);
            // Clamped before the cast, which would otherwise keep only the low 32 bits.
            current->facing = static_cast<int32_t>(facing < INT32_MIN   ? INT32_MIN
                                                   : facing > INT32_MAX ? INT32_MAX
                                                                        : facing);
            break;
        }
        case ROT:
            SetFlag(current, EmitterDef::kRotates, value);
            break;
        case TRAIL:
            SetFlag(current, EmitterDef::kTrail, value);
            break;
        case TIME:
            current->trailLifeMin = ToFloat(LeadingReal(value));
            break;
        case SE:
            SetFlag(current, EmitterDef::kSubEmitter, value);
            break;
        case DS:
            SetFlag(current, EmitterDef::kDsFlag, value);
            break;
        case DIST:
        {
            float d = ToFloat(LeadingReal(value));
            // Kept squared: a distance of 20 is stored as 400, and the sign is lost.
            current->fadeDistanceSq = d * d;
            break;
        }
        case DMIN:
        {
            float d = ToFloat(LeadingReal(value));
            current->minDistanceSq = d * d;
            break;
        }
        case MT:
            SetFlag(current, EmitterDef::kMatchTerrain, value);
            break;
        case CR:
            current->cullRadius = ToFloat(LeadingReal(value));
            break;
        case PRIO:
        {
            // Taken as unsigned, so a negative priority is above 10 as well.
            uint64_t priority = static_cast<uint64_t>(LeadingInteger(value));
            current->priority = static_cast<uint8_t>(priority > 10 ? 10 : priority);
            break;
        }
        case LOOP:
            SetFlag(current, EmitterDef::kLoop, value);
            break;
        case RSX:
            SetFlag(current, EmitterDef::kRandomFlipX, value);
            break;
        default:
            break;
        }
    }
    return sections;
}
