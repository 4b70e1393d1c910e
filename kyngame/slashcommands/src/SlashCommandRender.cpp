/*
 * Turns the words of the render, terrain and light-baking chat commands into messages for the
 * render, level and camera interfaces. Switches and queries are filled on the stack and sent at
 * once, so a reply can be read from the same object afterwards; screen effects, bakes and the
 * particle flush are heap messages moved into a queue with a priority. Word 0 of the split line is
 * the command itself, so arguments start at index 1, and each handler checks the word count before
 * it indexes. The bake helpers share one message type and differ in how they fill it, and two of
 * them also queue messages that hide displays.
 */
#include "kyngame/DebugStringTable.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/SlashCommandHandlers.h"
#include "kyngame/SlashCommandHelpers.h"

#include "database/KYNDBRowAccessors.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCamera.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/LevelMsg7135.h"
#include "kynlevel/LevelMsg7136.h"
#include "kynlevel/LevelMsg7190.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMMsg7132.h"
#include "kynlevel/QMMsg7133.h"
#include "kynlevel/QMMsg7134.h"
#include "kynlevel/QMReplaceTerrainChunkMsg.h"
#include "kynrender/RenderMsg10022.h"
#include "kynrender/RenderMsg10044.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynrender/RenderSetImposterParamsMsg.h"
#include "kynutil/KynStringConvert.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kEffectPriority = 0.05f;
constexpr float kParticleFlushPriority = 0.4f;
// Must stay below kDisplayPriority. The bake commands post the bake first and the display switches
// second, so only 0.01 against 0.9 puts the switches ahead.
constexpr float kBakePriority = 0.01f;
// The editor hides what would shade the bake before the bakes run.
constexpr float kDisplayPriority = 0.9f;
// Each entry is a single bit, from 32 (bit 5) to 32768 (bit 15), and travels in a message of its
// own, so the list can grow without a change to the loop that reads it.
constexpr std::array<int32_t, 5> kHiddenWhileBaking = {512, 32, 4096, 32768, 16384};
// RenderMsg10044's draw kinds and shader indices.
constexpr int32_t kNoDrawKind = 4;
constexpr int32_t kSkyDomeShader = 0;
constexpr int32_t kTerrainShader = 1;
// Shader indices run from 0 to 96. The value 97 is sent as well, as the shader of a message that
// switches a draw kind and means no single shader.
constexpr int32_t kShaderCount = 97;

// Matches the part anywhere in the word and is case-sensitive, so "allparticles" counts as
// "particles" but "Particles" does not.
bool Contains(const std::u16string& word, const char16_t* part)
{
    return word.find(part) != std::u16string::npos;
}

// A message always carries both a shader and a kind. Callers fill the one they don't mean with a
// neutral value: kNoDrawKind when they switch a shader, kShaderCount when they switch a kind.
void SendDrawSwitch(int32_t shader, int32_t kind, bool show)
{
    RenderMsg10044 draw;
    draw.shaderType = shader;
    draw.feature = kind;
    draw.enabled = show;
    SendToInterface(KYN_INTERFACE_RENDER, draw);
}

// The result is an owning pointer because PostToInterface takes the message over by move; after
// the post the local pointer must not be used again.
template <typename Message> std::unique_ptr<Message> Make()
{
    return std::make_unique<Message>();
}

void HideDisplaysForBaking()
{
    for (const int32_t mask : kHiddenWhileBaking)
    {
        auto hide = Make<QMMsg7080>();
        hide->displayOptions = mask;
        hide->set = false;
        PostToInterface(KYN_INTERFACE_LEVEL, kDisplayPriority, std::move(hide));
    }
}

// Asks the camera interface for a camera, then changes one plane of its frustum and leaves the
// other values as they were. Without an answer or a camera it returns silently.
void SetCameraPlane(const std::u16string& word, bool far)
{
    CameraMsg3023 active;
    active.cameraIndex = -1;
    if (!SendToInterface(KYN_INTERFACE_CAMERA, active) || active.camera == nullptr)
    {
        return;
    }
    // This is a local copy, so the edited plane takes effect only through the SetViewFrustum call
    // below.
    NiFrustum frustum = active.camera->GetViewFrustum();
    (far ? frustum.m_fFar : frustum.m_fNear) = SlashCommandReadNumber(word);
    active.camera->SetViewFrustum(frustum);
    // Recomputes the camera's derived state from the new frustum without advancing time.
    active.camera->Update(0.0f);
}

// The shader of a game-data number; 5 when the row has no readable index.
void SendShaderSwitch(int32_t number, bool show)
{
    // Any negative number means every shader: 97 messages go out, for indices 0 to 96, and no
    // table row is looked up.
    if (number < 0)
    {
        for (int32_t shader = 0; shader < kShaderCount; ++shader)
        {
            SendDrawSwitch(shader, kNoDrawKind, show);
        }
        return;
    }
    KYNMsg5001 row;
    row.tableName = u"mapShaders";
    row.key = number;
    // The row pointer comes back in the message that was sent, so both the send result and the
    // pointer are tested before the row is read. A number with no row switches nothing.
    if (!SendToInterface(KYN_INTERFACE_GAMEOBJ, row) || row.row == nullptr)
    {
        return;
    }
    int32_t shader = 5;
    if (!GetDBValueInt32(row.row, u"mapShaders", u"gameValue", shader))
    {
        // Set again so that the fallback holds whatever a failed read leaves in the variable.
        shader = 5;
    }
    SendDrawSwitch(shader, kNoDrawKind, show);
}

// Reads the chunk, then two optional groups: three weights, then a column and a row. The word
// count alone decides which are present. "bakelight bake 3 10 12" has 5 words, too few for
// weights, so 10 and 12 are the column and row. With 6 words the last three are weights and the
// bake starts at 0, 0; with 8 both groups are read.
void BakeChunk(KYNOBJID issuer, const std::vector<std::u16string>& words)
{
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    auto bake = Make<QMMsg7134>();
    bake->chunkIndex = static_cast<uint32_t>(SlashCommandReadInt(words[2]));
    bake->force = true;
    size_t next = 3;
    // Needs words at next, next + 1 and next + 2, so the group is taken whole or not at all.
    // Moving next past it lets the column and row test below work the same with or without
    // weights.
    if (words.size() > next + 2)
    {
        bake->sunWeight = SlashCommandReadNumber(words[next]);
        bake->skyWeight = SlashCommandReadNumber(words[next + 1]);
        bake->shadowOffset = SlashCommandReadNumber(words[next + 2]);
        next += 3;
    }
    if (words.size() >= next + 2)
    {
        bake->column = static_cast<uint32_t>(SlashCommandReadInt(words[next]));
        bake->row = static_cast<uint32_t>(SlashCommandReadInt(words[next + 1]));
        // A typed column and row ask for that one place, so the bake does not go on from there;
        // without them it starts at 0, 0 and continues.
        bake->continueBake = false;
    }
    else
    {
        bake->column = bake->row = 0;
        bake->continueBake = true;
    }
    PostToInterface(KYN_INTERFACE_LEVEL, kBakePriority, std::move(bake));
    HideDisplaysForBaking();
}

// Queues one forced bake per chunk, all with the same three values. They are read only when all
// three are typed; "bakelight bakeall 0.7 0.3" has 4 words and keeps the defaults 0.5, 0.5 and
// 0.4.
void BakeAll(const std::vector<std::u16string>& words)
{
    float sun = 0.5f;
    float sky = 0.5f;
    float offset = 0.4f;
    if (words.size() >= 5)
    {
        sun = SlashCommandReadNumber(words[2]);
        sky = SlashCommandReadNumber(words[3]);
        offset = SlashCommandReadNumber(words[4]);
    }
    QMGetTerrainInfoMsg info;
    // Has to be a direct send, because the loop below reads the chunk count from the reply. A
    // count of 0 queues no bakes, though the displays are still hidden.
    SendToInterface(KYN_INTERFACE_LEVEL, info);
    for (int32_t chunk = 0; chunk < info.chunkCount; ++chunk)
    {
        auto bake = Make<QMMsg7134>();
        bake->chunkIndex = static_cast<uint32_t>(chunk);
        bake->column = bake->row = 0;
        bake->continueBake = true;
        bake->force = true;
        bake->sunWeight = sun;
        bake->skyWeight = sky;
        bake->shadowOffset = offset;
        PostToInterface(KYN_INTERFACE_LEVEL, kBakePriority, std::move(bake));
    }
    HideDisplaysForBaking();
}

// Arguments are an optional shadow offset, an optional chunk, and the word "filter" followed by
// any number of blur weights. "bakelight fast 0.4 2 filter 1 2 1" gives offset 0.4, chunk 2 and
// weights 1, 2, 1; "bakelight fast filter 1 2 1" gives offset 0 and chunk 0. Unlike the other two
// bakes, this one posts no display switches.
void BakeFast(const std::vector<std::u16string>& words)
{
    auto bake = Make<QMMsg7134>();
    bake->shadowBake = true;
    bake->force = true;
    bake->chunkIndex = 0;
    size_t next = 2;
    if (next >= words.size())
    {
        // A bare "fast" starts at chunk 0 and chains through every later chunk.
        bake->continueBake = true;
    }
    else
    {
        // Typing any argument replaces the message's own default offset with 0, even when the
        // first word is "filter".
        bake->shadowOffset = 0.0f;
        if (words[next] != u"filter")
        {
            bake->shadowOffset = SlashCommandReadNumber(words[next++]);
        }
        if (next < words.size() && words[next] != u"filter")
        {
            bake->chunkIndex = static_cast<uint32_t>(SlashCommandReadInt(words[next++]));
        }
        // The two reads above stop at "filter" without consuming it, so it is found here whether
        // zero, one or two numbers came before. Another word in this place ends the parsing, and
        // it and the words after it are ignored.
        if (next < words.size() && words[next] == u"filter")
        {
            for (++next; next < words.size(); ++next)
            {
                bake->blurWeights.push_back(SlashCommandReadNumber(words[next]));
            }
        }
    }
    PostToInterface(KYN_INTERFACE_LEVEL, kBakePriority, std::move(bake));
}
} // namespace

// "on" gives 1, "all" gives 2 and any other word gives 0. The distances are sent only when exactly
// two words follow the mode; with one, or with three, setDistance is left alone and only the mode
// is chosen.
void SlashCommandSetImposterLevel(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    RenderSetImposterParamsMsg imposters;
    imposters.impostersOn = words[1] == u"on" ? 1 : words[1] == u"all" ? 2 : 0;
    if (words.size() == 4)
    {
        imposters.setDistance = true;
        imposters.nearDistance = SlashCommandReadNumber(words[2]);
        imposters.farDistance = SlashCommandReadNumber(words[3]);
    }
    SendToInterface(KYN_INTERFACE_RENDER, imposters);
}

// Expects a kind, a value and, for "global" and "shader", a fourth word. The kind is tested by
// substring and the first match in the chain wins, so the order of the tests matters when a word
// contains two of the names.
void SlashCommandToggleDraw(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 3))
    {
        return;
    }
    const std::u16string& kind = words[1];
    const bool show = SlashCommandReadInt(words[2]) != 0;
    int32_t drawKind = kNoDrawKind;
    if (Contains(kind, u"global"))
    {
        if (words.size() < 4)
        {
            SlashCommandInvalidParametersClient(issuer, u"toggledraw");
            return;
        }
        DebugStringTable::Map& strings = DebugStringTable::Get();
        // Edits the shared debug string table in place. Showing a string that is already there
        // keeps its current text, since emplace does not overwrite, and hiding one that is absent
        // does nothing.
        if (show)
        {
            strings.emplace(words[3], std::u16string());
        }
        else
        {
            strings.erase(words[3]);
        }
    }
    // The "global" block above does not return, so its word is tested here too; plain "global"
    // matches nothing below and no draw message follows.
    if (Contains(kind, u"fixed"))
    {
        drawKind = 0;
    }
    else if (Contains(kind, u"particles"))
    {
        drawKind = 2;
    }
    else if (Contains(kind, u"particleupdate"))
    {
        drawKind = 3;
    }
    else if (Contains(kind, u"imposters"))
    {
        drawKind = 1;
    }
    else if (Contains(kind, u"skydome"))
    {
        SendDrawSwitch(kSkyDomeShader, kNoDrawKind, show);
    }
    else if (Contains(kind, u"terrain"))
    {
        SendDrawSwitch(kTerrainShader, kNoDrawKind, show);
    }
    else if (Contains(kind, u"shader"))
    {
        if (words.size() < 4)
        {
            SlashCommandInvalidParametersClient(issuer, u"toggledraw");
            return;
        }
        SendShaderSwitch(SlashCommandReadInt(words[3]), show);
    }
    else if (Contains(kind, u"farplane"))
    {
        // For the two planes the third word is the distance itself, not an on or off value;
        // "farplane 500" sets the far plane to 500 and show goes unused.
        SetCameraPlane(words[2], true);
    }
    else if (Contains(kind, u"nearplane"))
    {
        SetCameraPlane(words[2], false);
    }
    // Still kNoDrawKind when a branch has already sent its own message or when nothing matched, so
    // at most one path sends.
    if (drawKind != kNoDrawKind)
    {
        SendDrawSwitch(kShaderCount, drawKind, show);
    }
}

// Passes the first argument on as narrow text; further words are ignored.
void SlashCommandEarthQuake(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    LevelMsg7136 dump;
    dump.text = WStringToString(words[1]);
    SendToInterface(KYN_INTERFACE_LEVEL, dump);
}

void SlashCommandToggleFlair(KYNOBJID, const std::u16string&)
{
    LevelMsg7190 flair;
    SendToInterface(KYN_INTERFACE_LEVEL, flair);
}

// Sends a fixed 64 by 64 height field and ignores anything typed. At a spacing of 3.2 the 63 gaps
// along one side span 201.6 units.
void SlashCommandDefaultTerrain(KYNOBJID, const std::u16string&)
{
    QMReplaceTerrainChunkMsg terrain;
    terrain.zoneID = KynZoneID{};
    terrain.value2 = 1;
    terrain.value3 = 1;
    terrain.heightField.samplesPerRow = 64;
    terrain.heightField.rows = 64;
    terrain.heightField.spacing = 3.2f;
    terrain.chunkInfo.textureIDs = {1, 2, 3, 4};
    terrain.chunkInfo.blendMapSize = 128;
    SendToInterface(KYN_INTERFACE_LEVEL, terrain);
}

// The 11 words are the command, four start colour values, four end colour values, the duration and
// the flag, so the two colours begin at words 1 and 5.
void SlashCommandFadeEffect(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 11))
    {
        return;
    }
    auto fade = Make<RenderMsg10045>();
    auto colour = [&words](size_t first)
    {
        return NiColorA(SlashCommandReadNumber(words[first]), SlashCommandReadNumber(words[first + 1]),
                        SlashCommandReadNumber(words[first + 2]), SlashCommandReadNumber(words[first + 3]));
    };
    fade->startColor = colour(1);
    fade->endColor = colour(5);
    fade->fadeDuration = SlashCommandReadNumber(words[9]);
    // Only the exact lower-case word "true" sets the flag; "1" or "True" leaves it false.
    fade->onTopOfUI = WStringToString(words[10]) == "true";
    PostToInterface(KYN_INTERFACE_RENDER, kEffectPriority, std::move(fade));
}

void SlashCommandCLUTEffect(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 6))
    {
        return;
    }
    auto lookup = Make<RenderMsg10046>();
    // The typed name is relative to the effects folder and needs its extension: "warm.dds" becomes
    // "textures/fx/warm.dds".
    lookup->filename = "textures/fx/" + WStringToString(words[1]);
    lookup->fadeDuration = SlashCommandReadNumber(words[2]);
    lookup->startIntensity = SlashCommandReadNumber(words[3]);
    lookup->endIntensity = SlashCommandReadNumber(words[4]);
    lookup->onTopOfUI = words[5] == u"true";
    PostToInterface(KYN_INTERFACE_RENDER, kEffectPriority, std::move(lookup));
}

void SlashCommandBlurEffect(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 5))
    {
        return;
    }
    auto blur = Make<RenderMsg10047>();
    blur->fadeDuration = SlashCommandReadNumber(words[1]);
    blur->startIntensity = SlashCommandReadNumber(words[2]);
    blur->endIntensity = SlashCommandReadNumber(words[3]);
    blur->onTopOfUI = words[4] == u"true";
    PostToInterface(KYN_INTERFACE_RENDER, kEffectPriority, std::move(blur));
}

// Picks the action by exact match on the second word, unlike the draw switch, which matches
// substrings. Each action then checks its own arguments, since only two words are guaranteed at
// this point.
void SlashCommandBakeLight(KYNOBJID issuer, const std::u16string& line)
{
    const std::vector<std::u16string> words = SlashCommandWords(line);
    if (!RequireWords(issuer, words, 2))
    {
        return;
    }
    const std::u16string& sub = words[1];
    if (sub == u"bake")
    {
        BakeChunk(issuer, words);
    }
    else if (sub == u"bakeall")
    {
        BakeAll(words);
    }
    else if (sub == u"clear")
    {
        // The count here leaves out the command word: 3 arguments are "clear", the chunk and the
        // value, so words[3] is the last valid index. The same holds for 5 arguments and words[5]
        // under "modify".
        if (!RequireArguments(issuer, words, 3, 3))
        {
            return;
        }
        auto clear = Make<QMMsg7132>();
        clear->chunkIndex = static_cast<uint32_t>(SlashCommandReadInt(words[2]));
        clear->lightValue = SlashCommandReadNumber(words[3]);
        PostToInterface(KYN_INTERFACE_LEVEL, kBakePriority, std::move(clear));
    }
    else if (sub == u"modify")
    {
        if (!RequireArguments(issuer, words, 5, 5))
        {
            return;
        }
        auto modify = Make<QMMsg7133>();
        modify->chunkIndex = static_cast<uint32_t>(SlashCommandReadInt(words[2]));
        modify->sunWeight = SlashCommandReadNumber(words[3]);
        modify->skyWeight = SlashCommandReadNumber(words[4]);
        modify->offset = SlashCommandReadNumber(words[5]);
        PostToInterface(KYN_INTERFACE_LEVEL, kBakePriority, std::move(modify));
    }
    else if (sub == u"stop")
    {
        // Shares the bakes' priority, so the number alone gives it no lead over bakes still
        // waiting in the queue.
        PostToInterface(KYN_INTERFACE_LEVEL, kBakePriority, Make<LevelMsg7135>());
    }
    else if (sub == u"fast")
    {
        BakeFast(words);
    }
    else
    {
        SlashCommandInvalidParametersClient(issuer, u"bakelight");
    }
}

void SlashCommandFlushParticles(KYNOBJID, const std::u16string&)
{
    auto flush = Make<RenderMsg10022>();
    flush->all = true;
    PostToInterface(KYN_INTERFACE_RENDER, kParticleFlushPriority, std::move(flush));
}
