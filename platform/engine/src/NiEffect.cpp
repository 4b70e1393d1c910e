/*
 * Reads effect descriptions from a line-based text, writes them back as text, and lays the render
 * state of a pass over an existing one. Parse clears the object, lets ParseText collect globals,
 * programs and techniques, calling itself for each include, and then checks that every pass names
 * programs of the right kind. Each pass keeps a bit set of the state groups it mentions. Serialize
 * writes only those groups and ApplyPassState copies only those, so a group a pass does not
 * mention stays as the caller had it.
 */
#include "platform/engine/NiEffect.h"

#include "platform/engine/NiEngineLog.h"

#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace
{
// Parse starts at depth 0 and text at depth 8 may include nothing more, so a chain holds at most
// eight included files. This also ends a file that includes itself.
constexpr int MAX_INCLUDE_DEPTH = 8;
// The depth alone leaves a tree of includes its full width: eight files that each include the next twelve
// times open 12^7 files. One parse reads at most this many includes and this many bytes from them, far above
// what any effect of the library needs.
constexpr unsigned int MAX_INCLUDES_PER_PARSE = 256;
constexpr size_t MAX_INCLUDED_BYTES = 8u << 20;

// Blanks are what the word splitter below takes as blanks, so a line that trims to something has a word.
constexpr const char* BLANKS = " \t\r\n\v\f";

std::string Trim(const std::string& k)
{
    size_t uiStart = k.find_first_not_of(BLANKS);
    if (uiStart == std::string::npos)
    {
        return {};
    }
    size_t uiEnd = k.find_last_not_of(BLANKS);
    return k.substr(uiStart, uiEnd - uiStart + 1);
}

// Splits on blanks alone, with no quoting and no comments at the end of a line. In "global g_x
// float // note" the last two count as words, and the statement is refused for its word count.
std::vector<std::string> Words(const std::string& k)
{
    std::istringstream kStream(k);
    return {std::istream_iterator<std::string>(kStream), std::istream_iterator<std::string>()};
}

// The file of that name in the folder, its case ignored as the sources were written for a case-blind system.
std::string FindInFolder(const std::string& kFolder, const std::string& kName)
{
    std::filesystem::path kExact = std::filesystem::path(kFolder) / kName;
    std::error_code kError;
    if (std::filesystem::is_regular_file(kExact, kError))
    {
        return kExact.string();
    }
    for (const auto& k : std::filesystem::directory_iterator(kFolder, kError))
    {
        if (ToLowerAscii(k.path().filename().string()) == ToLowerAscii(kName) && k.is_regular_file(kError))
        {
            return k.path().string();
        }
    }
    // Only a file is read: a name that comes to a folder (or holds a NUL that cuts the path to one) is not
    // found.
    return std::string();
}

// The number of floats a type holds, or 0 for an unknown type, which ParseText takes as an error.
// Each type has a different count, so GlobalType can recover the name from the count alone; a new
// type must keep that true and be added to both.
unsigned int GlobalSize(const std::string& kType)
{
    if (kType == "float")
    {
        return 1;
    }
    if (kType == "float2")
    {
        return 2;
    }
    if (kType == "float3")
    {
        return 3;
    }
    if (kType == "float4")
    {
        return 4;
    }
    if (kType == "float4x4")
    {
        return 16;
    }
    // The two arrays the screen passes take their taps in: 16 offsets and 16 weights.
    if (kType == "float2[16]")
    {
        return 32;
    }
    return kType == "float4[16]" ? 64 : 0;
}

bool IsGlobalName(const std::string& k)
{
    if (k.rfind("g_", 0) == 0 || k.rfind("gm_", 0) == 0)
    {
        return true;
    }
    // Walks over the lowercase letters after the g; at least one is needed, and then a capital.
    // "gfElapsedTime" stops at the E and is accepted, while "gTime" has no type letter and "gloss"
    // has no capital, so both are refused.
    size_t ui = 1;
    while (ui < k.size() && std::islower(static_cast<unsigned char>(k[ui])))
    {
        ++ui;
    }
    return k.size() > 2 && k[0] == 'g' && ui > 1 && ui < k.size() &&
           std::isupper(static_cast<unsigned char>(k[ui]));
}

// The inverse of GlobalSize, used when writing the text. The 16 floats of a float4x4 take the
// default branch.
const char* GlobalType(unsigned int ui)
{
    switch (ui)
    {
    case 1:
        return "float";
    case 2:
        return "float2";
    case 3:
        return "float3";
    case 4:
        return "float4";
    case 32:
        return "float2[16]";
    case 64:
        return "float4[16]";
    default:
        return "float4x4";
    }
}

// Any other word returns false and leaves b as it was.
bool OnOff(const std::string& k, bool& b)
{
    if (k == "on")
    {
        b = true;
        return true;
    }
    if (k == "off")
    {
        b = false;
        return true;
    }
    return false;
}

// The position of a name is the number stored in the render state, so the order here must not
// change. ApplyStencilSetting also writes 7 for "always" and 0 for "keep" directly.
const char* const STENCIL_FUNC_NAMES[] = {"never",   "less",     "equal",        "lessequal",
                                          "greater", "notequal", "greaterequal", "always"};
const char* const STENCIL_ACTION_NAMES[] = {"keep", "zero", "replace", "incr", "decr", "invert"};
const char* const STENCIL_FACE_NAMES[] = {"both", "front", "back"};
const char COLOR_CHANNELS[] = "rgba";

template <size_t N> bool NameIndex(const char* const (&apcNames)[N], const std::string& k, unsigned char& uc)
{
    for (size_t ui = 0; ui < N; ++ui)
    {
        if (k == apcNames[ui])
        {
            uc = static_cast<unsigned char>(ui);
            return true;
        }
    }
    return false;
}

// A number outside the table gives the first name, so Serialize always has a word that Parse
// accepts.
template <size_t N> const char* IndexName(const char* const (&apcNames)[N], unsigned int ui)
{
    return ui < N ? apcNames[ui] : apcNames[0];
}

// A whole decimal number from 0 to 255.
bool ByteValue(const std::string& k, long& l)
{
    char* pcEnd = nullptr;
    l = std::strtol(k.c_str(), &pcEnd, 10);
    // The first character must be a digit because strtol would also take a sign or leading blanks.
    // The end check refuses "12x", and a number too large for long is clamped by strtol and then
    // fails the range test.
    return !k.empty() && std::isdigit(static_cast<unsigned char>(k[0])) && pcEnd && *pcEnd == '\0' &&
           l >= 0 && l <= 255;
}

// Channel letters in rgba order, each at most once; "none" writes no channel.
bool ColorWriteValue(const std::string& k, unsigned char& uc)
{
    uc = 0;
    if (k == "none")
    {
        return true;
    }
    size_t uiNext = 0;
    for (char c : k)
    {
        // The search starts after the last letter found, which enforces both the order and the
        // single use. "rgb" gives 1 + 2 + 4 = 7 and "ra" gives 1 + 8 = 9, while "ar" and "rr" find
        // nothing and are refused.
        size_t uiAt = std::string_view(COLOR_CHANNELS).find(c, uiNext);
        if (uiAt == std::string_view::npos)
        {
            return false;
        }
        uc |= static_cast<unsigned char>(1u << uiAt);
        uiNext = uiAt + 1;
    }
    return !k.empty();
}

// The stencil keys of a pass line; false when the key is not one of them or its value is bad.
bool ApplyStencilSetting(const std::string& kKey, const std::string& kValue, NiEffect::Pass& kPass)
{
    NiRenderState& s = kPass.m_kState;
    if (kKey.rfind("stencil", 0) != 0)
    {
        return false;
    }
    // The first stencil key of a pass fills the whole group with defaults, since ApplyPassState
    // copies the group as a whole. Later keys change only their own field, so the keys may come in
    // any order. A pass with "stencilref=1" but no "stencil=on" therefore switches the stencil
    // off.
    if (!(kPass.m_uiSets & NiEffect::SETS_STENCIL))
    {
        kPass.m_uiSets |= NiEffect::SETS_STENCIL;
        s.m_bStencil = false;
        s.m_ucStencilFunc = 7; // always
        s.m_uiStencilRef = 0;
        s.m_uiStencilMask = 0xffu;
        s.m_ucStencilFail = s.m_ucStencilZFail = s.m_ucStencilPass = 0; // keep
        s.m_ucStencilFaces = NiRenderState::STENCIL_FACES_BOTH;
    }
    long l = 0;
    if (kKey == "stencil")
    {
        return OnOff(kValue, s.m_bStencil);
    }
    if (kKey == "stencilfunc")
    {
        return NameIndex(STENCIL_FUNC_NAMES, kValue, s.m_ucStencilFunc);
    }
    if (kKey == "stencilref" || kKey == "stencilmask")
    {
        if (!ByteValue(kValue, l))
        {
            return false;
        }
        (kKey == "stencilref" ? s.m_uiStencilRef : s.m_uiStencilMask) = static_cast<unsigned int>(l);
        return true;
    }
    if (kKey == "stencilfail")
    {
        return NameIndex(STENCIL_ACTION_NAMES, kValue, s.m_ucStencilFail);
    }
    if (kKey == "stencilzfail")
    {
        return NameIndex(STENCIL_ACTION_NAMES, kValue, s.m_ucStencilZFail);
    }
    if (kKey == "stencilpass")
    {
        return NameIndex(STENCIL_ACTION_NAMES, kValue, s.m_ucStencilPass);
    }
    if (kKey == "stencilfaces")
    {
        return NameIndex(STENCIL_FACE_NAMES, kValue, s.m_ucStencilFaces);
    }
    return false;
}

// One "key=value" of a pass line into the pass; false for an unknown key or value.
bool ApplyPassSetting(const std::string& kKey, const std::string& kValue, NiEffect::Pass& kPass)
{
    NiRenderState& s = kPass.m_kState;
    if (kKey == "vertex")
    {
        kPass.m_kVertex = kValue;
        return true;
    }
    if (kKey == "fragment")
    {
        kPass.m_kFragment = kValue;
        return true;
    }
    if (kKey == "blend")
    {
        // The group is marked and the fields are written before the value is checked. This does no
        // harm to a finished effect, as a false result ends the whole parse.
        kPass.m_uiSets |= NiEffect::SETS_BLEND;
        s.m_bAlphaBlend = kValue != "off";
        s.m_ucSrcBlend = 6;                             // source alpha
        s.m_ucDestBlend = kValue == "additive" ? 0 : 7; // one, or inverse source alpha
        return kValue == "off" || kValue == "alpha" || kValue == "additive";
    }
    if (kKey == "alphatest")
    {
        kPass.m_uiSets |= NiEffect::SETS_ALPHA_TEST;
        if (kValue == "off")
        {
            s.m_bAlphaTest = false;
            return true;
        }
        long lRef = 0;
        // "alphatest=128" turns the test on with reference 128. There is no "on" value: the number
        // itself switches it on, and 0 is a valid reference, different from "off".
        if (!ByteValue(kValue, lRef))
        {
            return false;
        }
        s.m_bAlphaTest = true;
        s.m_ucAlphaTestFunc = 4; // greater
        s.m_ucAlphaTestRef = static_cast<unsigned char>(lRef);
        return true;
    }
    if (kKey == "ztest")
    {
        kPass.m_uiSets |= NiEffect::SETS_ZTEST;
        return OnOff(kValue, s.m_bZTest);
    }
    if (kKey == "zwrite")
    {
        kPass.m_uiSets |= NiEffect::SETS_ZWRITE;
        return OnOff(kValue, s.m_bZWrite);
    }
    if (kKey == "wireframe")
    {
        kPass.m_uiSets |= NiEffect::SETS_WIREFRAME;
        return OnOff(kValue, s.m_bWireframe);
    }
    if (kKey == "cull")
    {
        kPass.m_uiSets |= NiEffect::SETS_CULL;
        // Draw mode 3 culls nothing, 2 the front and 1 the back; Serialize reads the same numbers
        // back. An unknown word also gets 1 here, but the return below refuses it.
        s.m_ucDrawMode = kValue == "none" ? 3 : (kValue == "front" ? 2 : 1);
        return kValue == "none" || kValue == "front" || kValue == "back";
    }
    if (kKey == "colorwrite")
    {
        kPass.m_uiSets |= NiEffect::SETS_COLOR_WRITE;
        return ColorWriteValue(kValue, s.m_ucColorWrite);
    }
    // Stencil keys come last, and that function also turns down every key not handled above.
    return ApplyStencilSetting(kKey, kValue, kPass);
}
} // namespace

// The object is emptied first, so after a failure it no longer holds its former content but
// whatever was read up to the error. A syntax error stops at once, while the checks after it
// gather all their messages in kErrors, one a line.
bool NiEffect::Parse(const std::string& kText, const std::string& kFolder, std::string& kErrors)
{
    *this = NiEffect();
    kErrors.clear();
    IncludeBudget kBudget;
    if (!ParseText(kText, kFolder, 0, kErrors, kBudget))
    {
        return false;
    }
    // Program names are looked up only after the whole text is read, so a technique may come
    // before its programs or use ones from an include. A program found under the name but of the
    // other kind counts as missing.
    for (const Technique& kTech : m_kTechniques)
    {
        if (kTech.m_kPasses.empty())
        {
            kErrors += "technique " + kTech.m_kName + " has no pass\n";
        }
        for (const Pass& kPass : kTech.m_kPasses)
        {
            auto itV = m_kPrograms.find(kPass.m_kVertex);
            auto itF = m_kPrograms.find(kPass.m_kFragment);
            if (itV == m_kPrograms.end() || !itV->second.m_bVertex)
            {
                kErrors += "technique " + kTech.m_kName + ": no vertex program '" + kPass.m_kVertex + "'\n";
            }
            if (itF == m_kPrograms.end() || itF->second.m_bVertex)
            {
                kErrors +=
                    "technique " + kTech.m_kName + ": no fragment program '" + kPass.m_kFragment + "'\n";
            }
        }
    }
    if (m_kTechniques.empty() && kErrors.empty())
    {
        kErrors = "no technique\n";
    }
    return kErrors.empty();
}

// Included text goes through this same function into the same members, so it acts as if it stood
// in place of the include line. Line numbers count within each text. The first error ends the
// parse, and each outer level adds its own "in include" line after it, so the messages run from
// the innermost file outwards.
bool NiEffect::ParseText(const std::string& kText, const std::string& kFolder, int iDepth,
                         std::string& kErrors, IncludeBudget& kBudget)
{
    std::istringstream kStream(kText);
    std::string kLine;
    int iLine = 0;
    // Returns false so that callers can report and leave in one statement. iLine is captured by
    // reference, so the message carries the line reached at the time of the call.
    auto Fail = [&](const std::string& kWhat)
    {
        kErrors += "line " + std::to_string(iLine) + ": " + kWhat + "\n";
        return false;
    };
    while (std::getline(kStream, kLine))
    {
        ++iLine;
        std::string kTrim = Trim(kLine);
        if (kTrim.empty() || kTrim.rfind("//", 0) == 0)
        {
            continue;
        }
        std::vector<std::string> kWords = Words(kTrim);
        if (kWords.empty())
        {
            continue;
        }
        const std::string& kVerb = kWords[0];
        if (kVerb == "include")
        {
            // Only a bare file name is taken, which keeps includes within the one folder, and an
            // empty folder refuses them all. The explicit length 3 matters: without it the set of
            // characters would end before the NUL and a name holding one would pass.
            if (kWords.size() != 2 || kFolder.empty() || iDepth >= MAX_INCLUDE_DEPTH ||
                kWords[1].find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
                kWords[1] == ".." || kWords[1] == ".")
            {
                return Fail("include refused: " + kTrim);
            }
            // The budget is shared by reference through the whole recursion, so the 257th include
            // is refused at whatever depth it stands. A file included twice counts twice, and a
            // program or technique in it would then be refused as repeated.
            if (++kBudget.m_uiIncludes > MAX_INCLUDES_PER_PARSE)
            {
                NiEngineLog("effect refused: more than %u includes", MAX_INCLUDES_PER_PARSE);
                return Fail("include refused: more than " + std::to_string(MAX_INCLUDES_PER_PARSE) +
                            " includes");
            }
            const std::string kPath = FindInFolder(kFolder, kWords[1]);
            std::error_code kError;
            const std::uintmax_t uiSize = std::filesystem::file_size(kPath, kError);
            std::ifstream kFile(kPath, std::ios::binary);
            // This comes before the size is used, because file_size returns the largest possible
            // number when it fails.
            if (kError || !kFile)
            {
                return Fail("include not found: " + kWords[1]);
            }
            // Comparing with what is left avoids an overflowing sum. The difference cannot wrap,
            // as bytes are added only after this test and never more than uiSize. The test also
            // stands before the allocation, so a huge file takes no memory.
            if (uiSize > MAX_INCLUDED_BYTES - kBudget.m_uiBytes)
            {
                NiEngineLog("effect refused: its includes hold more than %zu bytes", MAX_INCLUDED_BYTES);
                return Fail("include refused: the includes hold more than " +
                            std::to_string(MAX_INCLUDED_BYTES) + " bytes");
            }
            // No more than the size the budget allowed, should the file grow meanwhile.
            std::string kIncluded(static_cast<size_t>(uiSize), '\0');
            kFile.read(kIncluded.data(), static_cast<std::streamsize>(kIncluded.size()));
            // A file that shrank since its size was taken gives fewer bytes; without this the tail
            // would be parsed as NUL characters.
            kIncluded.resize(static_cast<size_t>(kFile.gcount()));
            kBudget.m_uiBytes += kIncluded.size();
            if (!ParseText(kIncluded, kFolder, iDepth + 1, kErrors, kBudget))
            {
                return Fail("in include " + kWords[1]);
            }
        }
        else if (kVerb == "global")
        {
            // "global name type", then either no initial value or one per float.
            unsigned int uiSize = kWords.size() >= 3 ? GlobalSize(kWords[2]) : 0;
            // Global constants are named g_..., the projection matrices gm_..., the screen passes' by their
            // type letters (gakSampleOffsets, gfElapsedTime).
            if (uiSize == 0 || (kWords.size() != 3 && kWords.size() != 3 + uiSize) ||
                !IsGlobalName(kWords[1]))
            {
                return Fail("bad global: " + kTrim);
            }
            // Values left out stay 0. "global g_tint float3" has three words and gives three
            // zeros, while "global g_tint float3 1 0 0" has 3 + 3 words and sets them all; any
            // other count was refused above.
            std::vector<float> kValues(uiSize, 0.0f);
            for (size_t ui = 3; ui < kWords.size(); ++ui)
            {
                const std::string& kWord = kWords[ui];
                float& fValue = kValues[ui - 3];
                // from_chars ignores the locale, so the decimal point is the same everywhere. The
                // whole word must be used up, which refuses "1.5f", and the finite test is needed
                // because "inf" and "nan" are accepted as numbers.
                const auto [pcEnd, eError] =
                    std::from_chars(kWord.data(), kWord.data() + kWord.size(), fValue);
                if (eError != std::errc() || pcEnd != kWord.data() + kWord.size() || !std::isfinite(fValue))
                {
                    return Fail("bad global value: " + kTrim);
                }
            }
            // A later global of the same name replaces the earlier one, unlike programs and
            // techniques, where a repeat is an error.
            m_kGlobals[kWords[1]] = std::move(kValues);
        }
        else if (kVerb == "program")
        {
            if (kWords.size() != 3 || (kWords[2] != "vertex" && kWords[2] != "fragment") ||
                m_kPrograms.count(kWords[1]))
            {
                return Fail("bad or repeated program: " + kTrim);
            }
            Program kProgram;
            kProgram.m_bVertex = kWords[2] == "vertex";
            bool bEnded = false;
            // The body is kept untrimmed, with its blank lines and comments, and no statement in
            // it is acted on. Only a line that trims to "end" closes it, so the source itself
            // cannot contain such a line.
            while (std::getline(kStream, kLine))
            {
                ++iLine;
                if (Trim(kLine) == "end")
                {
                    bEnded = true;
                    break;
                }
                kProgram.m_kSource += kLine + "\n";
            }
            if (!bEnded)
            {
                return Fail("program " + kWords[1] + " has no end");
            }
            m_kPrograms[kWords[1]] = std::move(kProgram);
        }
        else if (kVerb == "technique")
        {
            if (kWords.size() != 2)
            {
                return Fail("bad technique: " + kTrim);
            }
            for (const Technique& k : m_kTechniques)
            {
                if (k.m_kName == kWords[1])
                {
                    return Fail("repeated technique " + kWords[1]);
                }
            }
            Technique kTech;
            kTech.m_kName = kWords[1];
            bool bEnded = false;
            while (std::getline(kStream, kLine))
            {
                ++iLine;
                std::vector<std::string> kPassWords = Words(Trim(kLine));
                if (kPassWords.empty() || kPassWords[0].rfind("//", 0) == 0)
                {
                    continue;
                }
                if (kPassWords[0] == "end")
                {
                    bEnded = true;
                    break;
                }
                if (kPassWords[0] != "pass")
                {
                    return Fail("expected pass or end: " + Trim(kLine));
                }
                // Every pass starts from a fresh state, so nothing carries over from the pass
                // before it.
                Pass kPass;
                for (size_t ui = 1; ui < kPassWords.size(); ++ui)
                {
                    // The split is at the first "=", so "vertex=a=b" names the program "a=b". A
                    // word without one is refused.
                    size_t uiEq = kPassWords[ui].find('=');
                    if (uiEq == std::string::npos ||
                        !ApplyPassSetting(kPassWords[ui].substr(0, uiEq), kPassWords[ui].substr(uiEq + 1),
                                          kPass))
                    {
                        return Fail("bad pass setting: " + kPassWords[ui]);
                    }
                }
                kTech.m_kPasses.push_back(kPass);
            }
            if (!bEnded)
            {
                return Fail("technique " + kTech.m_kName + " has no end");
            }
            // Added only once its "end" was seen, so a technique that fails halfway never reaches
            // the list.
            m_kTechniques.push_back(std::move(kTech));
        }
        else
        {
            return Fail("unknown statement: " + kVerb);
        }
    }
    return true;
}

// Writes text that ParseText can read again. Included content appears in place, with no include
// lines, and comments outside program bodies are gone.
std::string NiEffect::Serialize() const
{
    std::ostringstream k;
    for (const auto& [kName, kValues] : m_kGlobals)
    {
        k << "global " << kName << " " << GlobalType(static_cast<unsigned int>(kValues.size()));
        // A global that is all zeros is written without values, since the parser fills in zeros
        // when there are none.
        if (std::any_of(kValues.begin(), kValues.end(), [](float f) { return f != 0.0f; }))
        {
            for (float fValue : kValues)
            {
                char acValue[32];
                // Without a precision to_chars writes the shortest digits that read back as the
                // same float, so values survive a round trip. It adds no NUL, hence the view built
                // from the length.
                const auto kResult = std::to_chars(acValue, acValue + sizeof(acValue), fValue);
                k << " " << std::string_view(acValue, static_cast<size_t>(kResult.ptr - acValue));
            }
        }
        k << "\n";
    }
    for (const auto& [kName, kProgram] : m_kPrograms)
    {
        // Each source line was stored with its newline, so "end" lands on a line of its own.
        k << "program " << kName << (kProgram.m_bVertex ? " vertex\n" : " fragment\n") << kProgram.m_kSource
          << "end\n";
    }
    for (const Technique& kTech : m_kTechniques)
    {
        k << "technique " << kTech.m_kName << "\n";
        for (const Pass& p : kTech.m_kPasses)
        {
            const NiRenderState& s = p.m_kState;
            k << "pass vertex=" << p.m_kVertex << " fragment=" << p.m_kFragment;
            if (p.m_uiSets & SETS_BLEND)
            {
                k << " blend=" << (!s.m_bAlphaBlend ? "off" : (s.m_ucDestBlend == 0 ? "additive" : "alpha"));
            }
            if (p.m_uiSets & SETS_ALPHA_TEST)
            {
                k << " alphatest=";
                if (s.m_bAlphaTest)
                {
                    k << static_cast<int>(s.m_ucAlphaTestRef);
                }
                else
                {
                    k << "off";
                }
            }
            if (p.m_uiSets & SETS_ZTEST)
            {
                k << " ztest=" << (s.m_bZTest ? "on" : "off");
            }
            if (p.m_uiSets & SETS_ZWRITE)
            {
                k << " zwrite=" << (s.m_bZWrite ? "on" : "off");
            }
            if (p.m_uiSets & SETS_CULL)
            {
                k << " cull=" << (s.m_ucDrawMode == 3 ? "none" : (s.m_ucDrawMode == 2 ? "front" : "back"));
            }
            if (p.m_uiSets & SETS_WIREFRAME)
            {
                k << " wireframe=" << (s.m_bWireframe ? "on" : "off");
            }
            if (p.m_uiSets & SETS_COLOR_WRITE)
            {
                k << " colorwrite=";
                if (s.m_ucColorWrite == 0)
                {
                    k << "none";
                }
                // The letters come out in rgba order, the only order ColorWriteValue accepts. A
                // mask of 0 writes none here and is covered by "none" above.
                for (unsigned int ui = 0; ui < 4; ++ui)
                {
                    if (s.m_ucColorWrite & (1u << ui))
                    {
                        k << COLOR_CHANNELS[ui];
                    }
                }
            }
            if (p.m_uiSets & SETS_STENCIL)
            {
                // All eight keys are written once the group is set, including those the source
                // left at their defaults.
                k << " stencil=" << (s.m_bStencil ? "on" : "off")
                  << " stencilfunc=" << IndexName(STENCIL_FUNC_NAMES, s.m_ucStencilFunc)
                  << " stencilref=" << s.m_uiStencilRef << " stencilmask=" << s.m_uiStencilMask
                  << " stencilfail=" << IndexName(STENCIL_ACTION_NAMES, s.m_ucStencilFail)
                  << " stencilzfail=" << IndexName(STENCIL_ACTION_NAMES, s.m_ucStencilZFail)
                  << " stencilpass=" << IndexName(STENCIL_ACTION_NAMES, s.m_ucStencilPass)
                  << " stencilfaces=" << IndexName(STENCIL_FACE_NAMES, s.m_ucStencilFaces);
            }
            k << "\n";
        }
        k << "end\n";
    }
    return k.str();
}

// Changes s in place, one group at a time. A pass that only says "zwrite=off" alters that one
// field and leaves blending, depth test and the rest to the caller.
void NiEffect::ApplyPassState(const Pass& kPass, NiRenderState& s)
{
    const NiRenderState& p = kPass.m_kState;
    if (kPass.m_uiSets & SETS_BLEND)
    {
        s.m_bAlphaBlend = p.m_bAlphaBlend;
        s.m_ucSrcBlend = p.m_ucSrcBlend;
        s.m_ucDestBlend = p.m_ucDestBlend;
    }
    if (kPass.m_uiSets & SETS_ALPHA_TEST)
    {
        s.m_bAlphaTest = p.m_bAlphaTest;
        s.m_ucAlphaTestFunc = p.m_ucAlphaTestFunc;
        s.m_ucAlphaTestRef = p.m_ucAlphaTestRef;
    }
    if (kPass.m_uiSets & SETS_ZTEST)
    {
        s.m_bZTest = p.m_bZTest;
    }
    if (kPass.m_uiSets & SETS_ZWRITE)
    {
        s.m_bZWrite = p.m_bZWrite;
    }
    if (kPass.m_uiSets & SETS_CULL)
    {
        s.m_ucDrawMode = p.m_ucDrawMode;
    }
    if (kPass.m_uiSets & SETS_WIREFRAME)
    {
        // Wireframe is the exception to plain copying: a pass can turn it on, but "wireframe=off"
        // does not switch off a wireframe the caller already had.
        s.m_bWireframe = s.m_bWireframe || p.m_bWireframe;
    }
    if (kPass.m_uiSets & SETS_COLOR_WRITE)
    {
        s.m_ucColorWrite = p.m_ucColorWrite;
    }
    if (kPass.m_uiSets & SETS_STENCIL)
    {
        s.m_bStencil = p.m_bStencil;
        s.m_ucStencilFunc = p.m_ucStencilFunc;
        s.m_uiStencilRef = p.m_uiStencilRef;
        s.m_uiStencilMask = p.m_uiStencilMask;
        s.m_ucStencilFail = p.m_ucStencilFail;
        s.m_ucStencilZFail = p.m_ucStencilZFail;
        s.m_ucStencilPass = p.m_ucStencilPass;
        s.m_ucStencilFaces = p.m_ucStencilFaces;
    }
}
