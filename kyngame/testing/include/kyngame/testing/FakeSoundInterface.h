/*
 * Installs one script per sound message on a RecordingInterface, so that a message sent there is
 * given a result and leaves a line of text. The constructor does all the wiring; from then on
 * RecordingInterface::iSendMessage finds the script by message id, the script fills in the
 * message, and its text is appended to mLines. Most scripts take their result from the refusals
 * set by Refuse and Accept, while the event queries read eventNames and loopingEvents. The static
 * Deliver helpers work in the other direction: they send through the interface table to the
 * game-object interface and touch neither lines nor refusals.
 */
#pragma once

#include "kyngame/testing/GameObjTestFakes.h"

#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioGetEventIsLoopingMessage.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kynaudio/SoundMsg13014.h"
#include "kynaudio/SoundMsg13017.h"
#include "kynaudio/SoundMsg13022.h"
#include "kynaudio/SoundMsg13023.h"
#include "kynaudio/SoundMsg13024.h"
#include "kynaudio/SoundMsg13025.h"
#include "kynaudio/SoundMsg13026.h"
#include "kynaudio/SoundMsg13027.h"
#include "kynaudio/SoundMsg13030.h"
#include "kynaudio/SoundMsg13039.h"
#include "kynaudio/SoundMsg13040.h"
#include "kynaudio/SoundMsg13041.h"
#include "kynaudio/SoundMsg13042.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/Guid.h"

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The sound interface (7) as the components meet it until it is built: it answers the emitter, event, music
// and mixer messages from the case's scripts (each message's result, the emitter ids it hands out, which
// events loop and what they are called) and writes one line per message, in the order they came, for the case
// to read. What the real interface sends back to objects (KVAudioPostSetUp, KVAudioPreShutDown and
// KVAudioCallback) a case delivers with the helpers below.
class FakeSoundInterface
{
public:
    // The scripts stored in the recording interface capture this, so the fake has to stay alive,
    // at the same address, for as long as messages may be sent to that interface. A later Answer
    // call there for one of these ids replaces the script, and that message then writes no line.
    explicit FakeSoundInterface(RecordingInterface& sound) : mSound(sound)
    {
        Script<CKVAudioSetUpEmitterMessage>(
            [this](CKVAudioSetUpEmitterMessage& setUp)
            {
                // There is no emitter id yet, so the refusal is looked up under 0: Refuse(msgID)
                // stops set-ups, a refusal for emitter 1 does not.
                setUp.answer = Result(setUp.msgID, 0);
                if (setUp.answer)
                {
                    // Ids advance on accepted set-ups alone: accept, refuse, accept hands out 1,
                    // nothing, 2. A refused message keeps whatever emitterID it arrived with.
                    setUp.emitterID = nextEmitterID++;
                }
                return setUp.answer ? "SetUp -> " + std::to_string(setUp.emitterID)
                                    : std::string("SetUp refused");
            });
        Script<CKVAudioShutDownEmitterMessage>(
            [this](CKVAudioShutDownEmitterMessage& shutDown)
            {
                // A refusal shows in the answer field only; the line reads the same for an
                // accepted and a refused shut-down, unlike the set-up line.
                shutDown.answer = Result(shutDown.msgID, shutDown.emitterID);
                return "ShutDown " + std::to_string(shutDown.emitterID) +
                       Flag(" finish", shutDown.allowPlaybackToFinish) +
                       Flag(" fade", shutDown.allowNativeFadeOut);
            });
        Script<SoundMsg13022>(
            [this](SoundMsg13022& metaify)
            {
                metaify.answer = Result(metaify.msgID, metaify.emitterID);
                return "Metaify " + std::to_string(metaify.emitterID) + " " + metaify.metaEventSetName;
            });
        Script<SoundMsg13023>(
            [this](SoundMsg13023& unmetaify)
            {
                unmetaify.answer = Result(unmetaify.msgID, unmetaify.emitterID);
                return "UnMetaify " + std::to_string(unmetaify.emitterID) + " " + unmetaify.metaEventSetName;
            });
        Script<SoundMsg13024>(
            [this](SoundMsg13024& position)
            {
                position.answer = Result(position.msgID, position.emitterID);
                // Lines recognises these entries by the leading "Position ", so the word here and
                // the one in its filter have to change together.
                return "Position " + std::to_string(position.emitterID) + " " + Number(position.x) + "," +
                       Number(position.y) + "," + Number(position.z);
            });
        Script<SoundMsg13025>(
            [this](SoundMsg13025& parameter)
            {
                parameter.answer = Result(parameter.msgID, parameter.emitterID);
                return "Parameter " + std::to_string(parameter.emitterID) + " " + parameter.parameterName +
                       "=" + Number(parameter.value);
            });
        // Mute and unmute set no answer, so Refuse has no effect on them and their scripts need no
        // access to the fake.
        Script<SoundMsg13026>([](SoundMsg13026& mute) { return "Mute " + std::to_string(mute.emitterID); });
        Script<SoundMsg13027>([](SoundMsg13027& unmute)
                              { return "Unmute " + std::to_string(unmute.emitterID); });
        Script<CKVAudioPlayEmitterMessage>(
            [this](CKVAudioPlayEmitterMessage& play)
            {
                play.answer = Result(play.msgID, play.emitterID);
                // Kept even when the play is refused, and overwritten by the next play, so a case
                // with several plays has to read it in between.
                lastCallbackData = play.callbackData;
                return "Play " + std::to_string(play.emitterID) + " " +
                       EventOrName(play.event, play.metaEventName) + " target " +
                       std::to_string(play.callbackTarget);
            });
        Script<CKVAudioStopEmitterMessage>(
            [this](CKVAudioStopEmitterMessage& stop)
            {
                stop.answer = Result(stop.msgID, stop.emitterID);
                return "Stop " + std::to_string(stop.emitterID) + " " +
                       EventOrName(stop.event, stop.metaEventName) + Flag(" fade", stop.allowNativeFadeOut);
            });
        Script<SoundMsg13030>(
            [this](SoundMsg13030& stopAll)
            {
                stopAll.answer = Result(stopAll.msgID, stopAll.emitterID);
                return "StopAll " + std::to_string(stopAll.emitterID) +
                       Flag(" fade", stopAll.allowNativeFadeOut);
            });
        Script<SoundMsg13014>(
            [this](SoundMsg13014& stance)
            {
                // Listener, cue, music parameter and mixer messages pass 0 for the emitter:
                // Refuse(msgID) turns them down, a refusal for emitter 3 does not.
                stance.answer = Result(stance.msgID, 0);
                return "Listener " + Number(stance.positionX) + "," + Number(stance.positionY) + "," +
                       Number(stance.positionZ) + " up " + Number(stance.upX) + "," + Number(stance.upY) +
                       "," + Number(stance.upZ) + " forward " + Number(stance.forwardX) + "," +
                       Number(stance.forwardY) + "," + Number(stance.forwardZ);
            });
        Script<SoundMsg13039>(
            [this](SoundMsg13039& cue)
            {
                cue.answer = Result(cue.msgID, 0);
                return "Cue+ " + std::to_string(cue.cueID) + " " + cue.cueName + " boredom " +
                       Number(cue.boredomTime);
            });
        Script<SoundMsg13040>(
            [this](SoundMsg13040& cue)
            {
                cue.answer = Result(cue.msgID, 0);
                return "Cue- " + std::to_string(cue.cueID) + " " + cue.cueName + Flag(" force", cue.force);
            });
        Script<SoundMsg13041>(
            [this](SoundMsg13041& cue)
            {
                cue.answer = Result(cue.msgID, 0);
                return "CueFlash " + std::to_string(cue.cueID) + " " + cue.cueName;
            });
        Script<SoundMsg13042>(
            [this](SoundMsg13042& parameter)
            {
                parameter.answer = Result(parameter.msgID, 0);
                return "MusicParameter " + std::to_string(parameter.parameterID) + " " +
                       parameter.parameterName + "=" + Number(parameter.value);
            });
        Script<CKVAudioActivateMixerProgramMessage>(
            [this](CKVAudioActivateMixerProgramMessage& program)
            {
                program.answer = Result(program.msgID, 0);
                return "Mixer+ " + std::to_string(program.programID) + " " + program.programName;
            });
        Script<CKVAudioDeactivateMixerProgramMessage>(
            [this](CKVAudioDeactivateMixerProgramMessage& program)
            {
                program.answer = Result(program.msgID, 0);
                return "Mixer- " + std::to_string(program.programID) + " " + program.programName +
                       Flag(" force", program.force);
            });
        Script<SoundMsg13017>(
            [this](SoundMsg13017& name)
            {
                const auto known = eventNames.find(name.event);
                // The answer depends on eventNames alone, not on the refusals; for an unlisted
                // event eventName is left as it came.
                name.answer = known != eventNames.end();
                if (name.answer)
                {
                    name.eventName = known->second;
                }
                return std::string("EventName ") + name.event.ToString();
            });
        Script<CKVAudioGetEventIsLoopingMessage>(
            [this](CKVAudioGetEventIsLoopingMessage& looping)
            {
                // The query succeeds for any event, whatever is refused; an event missing from
                // loopingEvents is reported as not looping rather than as a failure.
                looping.answer = true;
                looping.isLooping = loopingEvents.count(looping.event) != 0;
                return std::string("Looping ") + looping.event.ToString();
            });
    }

    // The lines so far; emitter moves, which every frame sends, only when asked for.
    std::vector<std::string> Lines(bool withPositions = false) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : mLines)
        {
            // With start position 0, rfind can match at the very beginning only, so this is a
            // prefix test: "Position 3 1,2,0.5" is dropped, while a cue whose name contains the
            // word is kept.
            if (withPositions || line.rfind("Position ", 0) != 0)
            {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Empties the lines alone; refusals, the next emitter id and the last callback data carry on.
    void Clear() { mLines.clear(); }

    // The answer of every message of that id (to every emitter, or to one emitter only) from now on.
    void Refuse(uint32_t msgID, uint32_t emitterID = kEveryEmitter) { mRefused.insert({msgID, emitterID}); }
    // Removes exactly the pair given. After Refuse(id), Accept(id, 3) changes nothing, since
    // emitter 3 still falls under the wildcard; after Refuse(id, 3), Accept(id) leaves emitter 3
    // refused.
    void Accept(uint32_t msgID, uint32_t emitterID = kEveryEmitter) { mRefused.erase({msgID, emitterID}); }

    // What the sound interface tells an object about an event it plays for it.
    static bool DeliverCallback(KYNInterfaceTable& table, KYNOBJID target, KVAudioCallbackType type,
                                uint32_t emitterID, const Guid& event, int64_t data)
    {
        GameMsgWrapper<KVAudioCallback> callback(target);
        callback.msg.m_KVAudioCallbackType = type;
        callback.msg.m_KVAudioEmitterID = emitterID;
        // The event travels as text in the callback, whereas the play message carries a Guid.
        callback.msg.m_KVAudioEventGUID = event.ToString();
        callback.msg.m_Data = data;
        return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &callback, KYN_MSG_SITE);
    }
    // The game-object interface hands these two to every object, whatever the wrapper names.
    static bool DeliverPostSetUp(KYNInterfaceTable& table)
    {
        GameMsgWrapper<KVAudioPostSetUp> setUp(0);
        return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &setUp, KYN_MSG_SITE);
    }
    static bool DeliverPreShutDown(KYNInterfaceTable& table)
    {
        GameMsgWrapper<KVAudioPreShutDown> shutDown(0);
        return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &shutDown, KYN_MSG_SITE);
    }

    // Wildcard in the refusals, so it cannot also serve as the id of a single emitter.
    static constexpr uint32_t kEveryEmitter = 0xFFFFFFFFu;

    // Starting at 1 keeps the ids apart from the 0 that scripts without an emitter pass to Result.
    // A case may set it to choose the next id.
    uint32_t nextEmitterID = 1;
    std::set<Guid> loopingEvents;
    std::map<Guid, std::string> eventNames;
    // The callback data of the last play, which a case hands back in a callback.
    int64_t lastCallbackData = 0;

private:
    // Message has to be named at the call, because it cannot be deduced from a lambda through
    // std::function.
    template <typename Message> void Script(std::function<std::string(Message&)> script)
    {
        mSound.Answer<Message>(
            [this, script = std::move(script)](Message& message)
            {
                // The script runs before its text is appended, so the line can show fields it has
                // just filled in, such as a new emitter id.
                mLines.push_back(script(message));
                // The send counts as handled even when the script refuses; the refusal is carried
                // by the message's own answer field.
                return true;
            });
    }
    bool Result(uint32_t msgID, uint32_t emitterID) const
    {
        // Either entry is enough to refuse. With {msgID, 3} stored, emitter 3 gets false and
        // emitter 4 gets true; with nothing stored, the result is true.
        return mRefused.count({msgID, kEveryEmitter}) == 0 && mRefused.count({msgID, emitterID}) == 0;
    }
    // Adds no separator, so the names passed in begin with a space.
    static std::string Flag(const char* name, bool set) { return set ? name : ""; }
    static std::string Number(float value)
    {
        char text[32];
        // %g drops trailing zeros and keeps six significant digits: 1.0f becomes "1", 0.5f "0.5"
        // and 1234567.0f "1.23457e+06". Expected lines have to be written that way.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    static std::string EventOrName(const Guid& event, const std::string& metaEventName)
    {
        // A non-empty meta event name wins, and the event's Guid is then left out of the line.
        return metaEventName.empty() ? std::string(event.ToString()) : "meta " + metaEventName;
    }

    // Not owned, and used only while the constructor installs the scripts.
    RecordingInterface& mSound;
    std::vector<std::string> mLines;
    // Pairs of message id and emitter id. Being a set, it ignores a repeated Refuse, so a single
    // Accept undoes it.
    std::set<std::pair<uint32_t, uint32_t>> mRefused;
};
