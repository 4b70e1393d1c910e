/*
 * Carries out the text commands given to a Scaleform scene and holds the sound, cursor and
 * particle helpers they use. CommandHandler picks an action from the first four characters of the
 * command and splits the arguments at colons; while a 3D scene is loading it defers the command
 * instead. Actions change the scene directly, send a message when the effect or answer is wanted
 * at once, or post one to the UI interface. Sounds share one emitter whose id lives in the shared
 * Scaleform state: it is set up by the first play and cleared by the shutdown. InstallHooks offers
 * scene creation, emitter shutdown and cursor switching to code that has no scene at hand.
 */
#include "kynUISystem/KVUIScaleformScene.h"

#include "KVUIScaleformShared.h"

#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/KVUIManager.h"

#include "client/KYNQuitRequest.h"
#include "kynUIWidgets/KynNameRules.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UILoadSubMovie.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UIUnloadSubMovie.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiRenderer.h"
#include "platform/system/SystemDesktop.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr float kCommandPostPriority = 0.1f;
constexpr float kExitScenePriority = 1.0f;
// Nine characters give at most 999999999, which fits an int32_t, so reading a colour part cannot
// overflow.
constexpr size_t kMaxColourPartLength = 9;
constexpr int32_t kParticleGroupQueued = 3;

// The cursors of the input interface's cursor table the commands choose.
constexpr int32_t kCursorNormal = 0;
constexpr int32_t kCursorHandSelect = 2;
constexpr int32_t kCursorHandOpen = 4;
constexpr int32_t kCursorHandClosed = 5;

// Returns at least one part, so callers may read parts[0] even for empty text. Empty parts are
// kept to hold their positions: "a::b" gives "a", "" and "b", and "a:" gives "a" and "".
std::vector<std::string> SplitAtColons(std::string_view text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true)
    {
        const size_t colon = text.find(':', start);
        parts.emplace_back(
            text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos)
        {
            return parts;
        }
        start = colon + 1;
    }
}

// Where the number of a command's part begins: past leading blanks and a plus sign.
const char* NumberStart(const std::string& text)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped here.
    // The loop stops at the terminating null at the latest.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
    {
        ++begin;
    }
    return *begin == '+' ? begin + 1 : begin;
}

// A decimal fraction as the commands write it; text that holds none reads as 0, a value that is no finite
// number (or none a float holds) as the missing value.
float ReadFraction(const std::vector<std::string>& parts, size_t index, float missing)
{
    // A part that is absent differs from one that is empty: the absent part gives the missing
    // value, the empty one reads as 0 below.
    if (index >= parts.size())
    {
        return missing;
    }
    const std::string& text = parts[index];
    const char* begin = NumberStart(text);
    float value = 0.0f;
    // Reading stops at the first character that does not belong to the number, so "12.5px" gives
    // 12.5.
    const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
    {
        // When no number was found, end is still at begin and the result is 0. For "1e99", too
        // large for a float, or for "inf", end has moved on and the missing value is returned.
        return end == begin ? 0.0f : missing;
    }
    return value;
}

// A colour part: at most nine characters read as a whole number, 0 without digits.
int32_t ReadColourPart(const std::vector<std::string>& parts, size_t index)
{
    if (index >= parts.size())
    {
        return 0;
    }
    // The shortened copy must stay a named local, because begin points into it.
    const std::string text = parts[index].substr(0, kMaxColourPartLength);
    const char* begin = NumberStart(text);
    int32_t value = 0;
    // The error is ignored on purpose: without digits from_chars leaves value at 0.
    std::from_chars(begin, text.c_str() + text.size(), value);
    return value;
}

// Returns a reference into the shared state, so assigning to it changes the id for all scenes. 0
// means that no emitter is set up.
uint32_t& EmitterId()
{
    return GetKVUIScaleformShared().audioEmitterId;
}

// Sets up the emitter on first need. After a refusal the id stays 0, so the next play tries again.
bool SetUpKVAudioEmitterIfNecessary(KYNInterfaceTable& table)
{
    if (EmitterId() != 0)
    {
        return true;
    }
    CKVAudioSetUpEmitterMessage setUp;
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &setUp, KYN_MSG_SITE);
    if (!setUp.answer)
    {
        return false;
    }
    EmitterId() = setUp.emitterID;
    return true;
}
// Plays the event or meta event of the request on the UI emitter, set up first when there is none.
bool PlayOnUIEmitter(KYNInterfaceTable& table, CKVAudioPlayEmitterMessage& play)
{
    if (!SetUpKVAudioEmitterIfNecessary(table))
    {
        return false;
    }
    // The id is read after the setup, which may have just changed it from 0.
    play.emitterID = EmitterId();
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &play, KYN_MSG_SITE);
    return play.answer;
}
} // namespace

// The manager may be null: Table accepts that elsewhere in this class, and the one action that
// needs the manager tests for it. Commands with an unknown verb are ignored.
void KVUIScaleformScene::CommandHandler(KVUIManager* manager, const UISceneCommand& command)
{
    // Deferral comes before any parsing, so the command is kept whole, whatever its verb.
    if (loading3DScene)
    {
        Defer(command);
        return;
    }
    const std::string_view text(command.command);
    // The verb is exactly four characters. Shorter commands are dropped, and anything after the
    // fourth character is ignored.
    if (text.size() < 4)
    {
        return;
    }
    const std::string_view verb = text.substr(0, 4);
    const std::string arguments(command.arguments);
    const std::vector<std::string> parts = SplitAtColons(arguments);
    KVUIScaleformSharedState& shared = GetKVUIScaleformShared();
    KYNInterfaceTable& table = *Table(manager);
    if (verb == "plfx")
    {
        if (!arguments.empty())
        {
            // Arguments read as effect:attach:node. Attaching needs the exact word "true"; a
            // missing node name is passed as empty text.
            PlayParticleEffect(parts[0], parts.size() > 1 && parts[1] == "true",
                               parts.size() > 2 ? parts[2] : "");
        }
    }
    else if (verb == "cpnt" || verb == "copn" || verb == "ccls" || verb == "creg")
    {
        // The last case, "creg", returns to the normal cursor and is also the one that clears
        // cursorOverridden below.
        const int32_t cursor = verb == "cpnt"   ? kCursorHandSelect
                               : verb == "copn" ? kCursorHandOpen
                               : verb == "ccls" ? kCursorHandClosed
                                                : kCursorNormal;
        SwitchToNewCursor(cursor);
        shared.cursorOverridden = verb != "creg";
    }
    else if (verb == "keys")
    {
        // Only the exact text "off" turns this off; empty arguments turn it on. The focus movie
        // and scene id are recorded in both cases.
        keyboardToMovie = arguments != "off";
        shared.keyboardFocusMovie = FindMovieByView(command.targetMovie);
        shared.keyboardFocusSceneId = sceneId;
    }
    else if (verb == "quit")
    {
        PostClientQuit(0);
    }
    else if (verb == "bclr")
    {
        if (NiRenderer* renderer = NiRenderer::GetRenderer())
        {
            // Parts are red, green and blue on a scale of 255, so 51 becomes 0.2 and a missing
            // part 0. Alpha keeps the renderer's current value.
            renderer->SetBackgroundColor(NiColorA(static_cast<float>(ReadColourPart(parts, 0)) / 255.0f,
                                                  static_cast<float>(ReadColourPart(parts, 1)) / 255.0f,
                                                  static_cast<float>(ReadColourPart(parts, 2)) / 255.0f,
                                                  renderer->GetBackgroundColor().a));
        }
    }
    else if (verb == "gbro")
    {
        if (!arguments.empty())
        {
            CreateGamebryoScene(manager, arguments);
        }
    }
    else if (verb == "plsq")
    {
        // The whole argument text is the sequence name, and it plays at its unscaled frequency.
        PlaySequence(arguments, 1.0f);
    }
    else if (verb == "stsq")
    {
        StopSequence(arguments);
    }
    else if (verb == "addl")
    {
        AddSceneLight(arguments);
    }
    else if (verb == "reml")
    {
        RemoveSceneLight(arguments);
    }
    else if (verb == "invk")
    {
        auto invoke = std::make_unique<UIInvokeFlash>();
        invoke->targetMovie = command.targetMovie;
        invoke->SetFunctionPath(parts[0]);
        // The argument is the text between the first and second colon, or empty text if there is
        // no colon. For "path:one:two" the function receives "one".
        invoke->SetArgument(parts.size() > 1 ? UTF8ToWString(parts[1]) : std::u16string());
        table.PostInterfaceMessage(KYN_INTERFACE_UI, kCommandPostPriority, std::move(invoke), KYN_MSG_SITE);
    }
    else if (verb == "lswf")
    {
        if (!arguments.empty())
        {
            auto load = std::make_unique<UILoadSubMovie>();
            load->targetMovie = command.targetMovie;
            load->SetMovieName(parts[0]);
            // Parts after the movie name are x, y, width, height and the two anchors. Width and
            // height fall back to -1 when absent, but "name:1:2:" has an empty width part, which
            // reads as 0.
            load->x = ReadFraction(parts, 1, 0.0f);
            load->y = ReadFraction(parts, 2, 0.0f);
            load->width = ReadFraction(parts, 3, -1.0f);
            load->height = ReadFraction(parts, 4, -1.0f);
            load->anchorX = ReadFraction(parts, 5, 0.0f);
            load->anchorY = ReadFraction(parts, 6, 0.0f);
            table.PostInterfaceMessage(KYN_INTERFACE_UI, kCommandPostPriority, std::move(load), KYN_MSG_SITE);
        }
    }
    else if (verb == "cswf")
    {
        if (!arguments.empty())
        {
            auto unload = std::make_unique<UIUnloadSubMovie>();
            unload->targetMovie = command.targetMovie;
            // Unlike the load command, this takes the whole argument text as the name, so it must
            // be given without position or size parts.
            unload->SetMovieName(arguments);
            table.PostInterfaceMessage(KYN_INTERFACE_UI, kCommandPostPriority, std::move(unload),
                                       KYN_MSG_SITE);
        }
    }
    else if (verb == "qsce")
    {
        if (manager != nullptr)
        {
            manager->QueueSceneLoad(arguments.c_str());
        }
    }
    else if (verb == "psnd" || verb == "ssnd")
    {
        Guid event;
        // Arguments that do not parse as a GUID are ignored, for playing and stopping alike.
        if (event.Parse(arguments.c_str()))
        {
            if (verb == "psnd")
            {
                PlayKVAudioEmitter(table, event);
            }
            else
            {
                StopKVAudioEmitter(table, event);
            }
        }
    }
}

void KVUIScaleformScene::PlayParticleEffect(const std::string& effectName, bool attach,
                                            const std::string& nodeName)
{
    RenderPlayParticleEffectMsg play;
    play.SetEffectName(effectName);
    // Without a 3D scene the effect plays at the origin, unattached; with one, at the named object or the
    // scene's root.
    if (sceneRoot != nullptr)
    {
        // An empty or unknown node name falls back to the scene root, so the effect still plays.
        NiAVObject* target = nodeName.empty() ? nullptr : sceneRoot->GetObjectByName(nodeName);
        if (target == nullptr)
        {
            target = sceneRoot;
        }
        play.position = target->GetWorldTranslate();
        play.rotation = target->GetWorldRotate();
        if (attach)
        {
            // The cast gives null when the target is not a node, for instance a plain geometry
            // object. The effect then plays at the target's position without being attached.
            play.attachNode = NiDynamicCast<NiNode>(target);
        }
    }
    play.autoRemove = true;
    play.group = kParticleGroupQueued;
    Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_RENDER, &play, KYN_MSG_SITE);
}

void KVUIScaleformScene::SwitchToNewCursor(int32_t cursor)
{
    SetCursorMsg set;
    set.cursor = cursor;
    Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &set, KYN_MSG_SITE);
}

void KVUIScaleformScene::OverrideGameCursor(int32_t cursor)
{
    OverrideCursorMsg override;
    // Only zero or nonzero matters here. The cursor number itself is not sent; SwitchToNewCursor
    // chooses the picture.
    override.override = cursor != 0;
    Table(nullptr)->SendInterfaceMessage(KYN_INTERFACE_INPUT, &override, KYN_MSG_SITE);
}

// Queues the "exit" scene unless the renderer reports a windowed screen. The size message is sent,
// not posted, because its windowed field is read right after.
void KVUIScaleformScene::InitializeFrontendExitButton(KVUIManager* manager)
{
    RenderGetScreenSizeMsg screen;
    KYNInterfaceTable& table = *Table(manager);
    table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
    if (screen.windowed == 1)
    {
        return;
    }
    auto queue = std::make_unique<UIQueueSceneLoadMsg>();
    queue->sceneName = "exit";
    table.PostInterfaceMessage(KYN_INTERFACE_UI, kExitScenePriority, std::move(queue), KYN_MSG_SITE);
}

bool KVUIScaleformScene::IsCharacterNameValid(const std::u16string& proposed)
{
    return KynNameRules::Instance().IsValidName(proposed.c_str());
}

bool KVUIScaleformScene::OpenURLInBrowser(const char* url)
{
    // The address comes from movies and settings: only the desktop's checked opener starts anything, and
    // no page of ours is written to send the browser on.
    return url != nullptr && SystemDesktop::OpenWebPage(std::string_view(url));
}

// Returns false if the emitter cannot be set up, otherwise the sound interface's answer. The
// overload below does the same with a meta event name in place of the GUID.
bool KVUIScaleformScene::PlayKVAudioEmitter(KYNInterfaceTable& table, const Guid& event)
{
    CKVAudioPlayEmitterMessage play;
    play.event = event;
    return PlayOnUIEmitter(table, play);
}

bool KVUIScaleformScene::PlayKVAudioEmitter(KYNInterfaceTable& table, const std::string& metaEventName)
{
    CKVAudioPlayEmitterMessage play;
    play.metaEventName = metaEventName;
    return PlayOnUIEmitter(table, play);
}

bool KVUIScaleformScene::StopKVAudioEmitter(KYNInterfaceTable& table, const Guid& event)
{
    // Without an emitter nothing can be playing on it, so this counts as success and no emitter is
    // set up just to stop a sound.
    if (EmitterId() == 0)
    {
        return true;
    }
    CKVAudioStopEmitterMessage stop;
    stop.emitterID = EmitterId();
    stop.event = event;
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &stop, KYN_MSG_SITE);
    return stop.answer;
}

void KVUIScaleformScene::ShutDownKVAudioEmitter(KYNInterfaceTable& table)
{
    if (EmitterId() == 0)
    {
        return;
    }
    CKVAudioShutDownEmitterMessage shutDown;
    shutDown.emitterID = EmitterId();
    table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &shutDown, KYN_MSG_SITE);
    // Clearing the id makes a second shutdown do nothing and lets a later play set up a new
    // emitter.
    EmitterId() = 0;
}

// Fills only the hooks that are still empty, so one installed earlier stays and repeated calls
// change nothing. Two of the hooks capture the table by reference, so it must outlive them.
void KVUIScaleformScene::InstallHooks(KYNInterfaceTable& table)
{
    KVUIHooks& hooks = GetKVUIHooks();
    if (!hooks.createScaleformScene)
    {
        hooks.createScaleformScene = [] { return std::make_unique<KVUIScaleformScene>(); };
    }
    if (!hooks.shutDownAudioEmitters)
    {
        hooks.shutDownAudioEmitters = [&table] { ShutDownKVAudioEmitter(table); };
    }
    if (!hooks.switchCursor)
    {
        // Sends the cursor message through the captured table, because a caller of the hook has no
        // scene on which to call SwitchToNewCursor.
        hooks.switchCursor = [&table](int32_t cursor)
        {
            SetCursorMsg set;
            set.cursor = cursor;
            table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &set, KYN_MSG_SITE);
        };
    }
}
