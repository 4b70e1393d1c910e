#pragma once

#include "kynrender/EmitterDef.h"

#include <map>
#include <string>
#include <string_view>

// The definition text of a particle effect: keywords found as substrings of blank-separated tokens, each
// taking the tokens after it as its value, sections opened by EMITTER. Malformed text is never an error:
// unknown words are skipped and a value missing at the end of the text ends the reading.
class ParticleEffectText
{
public:
    static std::map<std::string, EmitterDef> Parse(std::string_view text);
    // The leading number of a token as C reads it in the "C" locale; 0 when the token starts with none.
    static double LeadingReal(std::string_view token);
    static int64_t LeadingInteger(std::string_view token);
    // Emitter names are compared in ASCII lower case.
    static std::string LowerAscii(std::string text);
};
