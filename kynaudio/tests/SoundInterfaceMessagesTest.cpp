/*
 * Sends the messages 13000 to 13043 through the sound interface, first with no audio set up and
 * then with it set up in full, and compares the answers and written fields as text. A Row holds
 * how a message is built, how it is printed and the text expected in either state; Make builds a
 * Row for one message type. Fresh replaces the interface before each sending, so no row sees the
 * effects of another. Further tests cover ids outside the block, the HUD's load message and the
 * callbacks of a played sound.
 */
#include "SoundInterfaceRig.h"

#include "kynaudio/CKVAudioApplyConfigSettingsMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioGetEventIsLoopingMessage.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kynaudio/SoundMsg13005.h"
#include "kynaudio/SoundMsg13006.h"
#include "kynaudio/SoundMsg13007.h"
#include "kynaudio/SoundMsg13008.h"
#include "kynaudio/SoundMsg13010.h"
#include "kynaudio/SoundMsg13011.h"
#include "kynaudio/SoundMsg13012.h"
#include "kynaudio/SoundMsg13013.h"
#include "kynaudio/SoundMsg13014.h"
#include "kynaudio/SoundMsg13015.h"
#include "kynaudio/SoundMsg13016.h"
#include "kynaudio/SoundMsg13017.h"
#include "kynaudio/SoundMsg13019.h"
#include "kynaudio/SoundMsg13022.h"
#include "kynaudio/SoundMsg13023.h"
#include "kynaudio/SoundMsg13024.h"
#include "kynaudio/SoundMsg13025.h"
#include "kynaudio/SoundMsg13026.h"
#include "kynaudio/SoundMsg13027.h"
#include "kynaudio/SoundMsg13030.h"
#include "kynaudio/SoundMsg13031.h"
#include "kynaudio/SoundMsg13032.h"
#include "kynaudio/SoundMsg13035.h"
#include "kynaudio/SoundMsg13040.h"
#include "kynaudio/SoundMsg13041.h"
#include "kynaudio/SoundMsg13042.h"
#include "kynaudio/SoundMsg13043.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "platform/system/SystemSleeper.h"

#include <functional>
#include <sstream>

namespace
{
// Runs the engine's update while the library waits for stopped sounds, as the engine's own thread would.
class EngineUpdatingSleeper : public SystemSleeper
{
public:
    // The requested time is ignored. Each wait advances the fake engine by one update instead, so
    // a stopped sound can reach its end while the library waits for it.
    void Sleep(uint32_t) override
    {
        KVAudio::CKVAudioCore* core = KVAudio::CKVAudioCore::GetInstance();
        // With no core or no event system there is nothing to update, and the wait simply returns.
        if (FMOD::EventSystem* eventSystem = core ? core->GetFMODEventSystem() : nullptr)
            eventSystem->update();
    }
    void Yield() override {}
};

// Names an event on the engine's side, where GuidOf names it in messages. The same number must
// give the same GUID in both helpers, or a message with GuidOf(1) would not find the event added
// with EngineGuidOf(1).
FMOD::EngineGuid EngineGuidOf(uint32_t first)
{
    FMOD::EngineGuid guid;
    guid.data1 = first;
    return guid;
}

Guid GuidOf(uint32_t first)
{
    return Guid(first, 0, 0, nullptr);
}

// One message of the block: how it is built, and its answer and out fields as text.
struct Row
{
    // Goes into SCOPED_TRACE, so a failing check says which row it belongs to.
    std::string label;
    // A factory and not a finished message, because a row is sent twice and the second sending
    // needs a message with untouched fields.
    std::function<std::unique_ptr<BaseMessage>()> make;
    std::function<std::string(const BaseMessage&)> show;
    // The text after the call while the audio is set up in full.
    std::string whenSetUp;
    // The text after the call while it is not; empty for "as built" (nothing touched).
    std::string whenNotSetUp;
};

// Ties the three parts of a row to one message type. The text starts with the answer and adds the
// out fields after a blank, as in "true looping=1". Either function may be null: without fill the
// message stays as built, without outs the text is the answer alone.
template <typename Msg>
Row Make(std::string label, std::function<void(Msg&)> fill, std::function<std::string(const Msg&)> outs,
         std::string whenSetUp, std::string whenNotSetUp = "")
{
    Row row;
    row.label = std::move(label);
    row.make = [fill]
    {
        auto message = std::make_unique<Msg>();
        if (fill)
            fill(*message);
        return message;
    };
    row.show = [outs](const BaseMessage& message)
    {
        // The cast holds because show is given nothing but messages from the make of the same row,
        // which creates this very type.
        const Msg& typed = static_cast<const Msg&>(message);
        const std::string rest = outs ? outs(typed) : "";
        return std::string(typed.answer ? "true" : "false") + (rest.empty() ? "" : " " + rest);
    };
    row.whenSetUp = std::move(whenSetUp);
    row.whenNotSetUp = std::move(whenNotSetUp);
    return row;
}

// A stream prints the short form, 1 for 1.0f and 0.25 for 0.25f, which is what the expected texts
// use; std::to_string would give 1.000000.
std::string Text(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

// The sound interface in full over the fake engine: the base project "UI" holds the 2D events ui/click (GUID
// 1, one-shot) and ui/hum (GUID 2, looping), the music the cues "Silence" (1) and "Battle" (2) and the
// parameter "intensity" (3), and one emitter is set up.
class SoundMessagesTableTest : public SoundInterfaceTest
{
protected:
    // The order counts: the group is added to a project that AddAllProjects has to provide first,
    // and the events are in place before Fresh sets up the audio.
    void SetUp() override
    {
        SoundInterfaceTest::SetUp();
        AddAllProjects();
        FakeAudioEngine::FakeGroup& group = uiProject->AddGroup("ui");
        group.AddEvent("click", EngineGuidOf(1))
            .SetIntProperty(FMOD::kEventPropertyMode, 0)
            .SetIntProperty(FMOD::kEventPropertyWillTerminate, 1);
        group.AddEvent("hum", EngineGuidOf(2))
            .SetIntProperty(FMOD::kEventPropertyMode, 0)
            .SetIntProperty(FMOD::kEventPropertyWillTerminate, 0);
        // The id 3 and the value 0.25 come back in the rows for 13042 and 13013.
        engine.Music().AddParameter(3, "intensity", 0.25f);
    }

    // A fresh interface, set up in full with its emitter or not set up at all.
    void Fresh(bool setUp)
    {
        // MakeSound without PostStartup leaves the audio off, which is all that setUp false needs.
        // For the full form 13000 is sent as built, and then one emitter is set up.
        DestroySound();
        MakeSound();
        // Set before any sound can play, so that a wait for stopped sounds already runs the
        // engine's update.
        KVAudio::CKVAudioCore::GetInstance()->SetSleeper(&sleeper);
        if (!setUp)
            return;
        SoundMsg13000 full;
        ASSERT_TRUE(Send(full).answer);
        const CKVAudioSetUpEmitterMessage emitterSetUp = Send(CKVAudioSetUpEmitterMessage());
        ASSERT_TRUE(emitterSetUp.answer);
        // Belongs to the interface just made. After Fresh(false) the member still holds the number
        // of an earlier interface.
        emitter = emitterSetUp.emitterID;
    }
    // Started and ended sounds are noticed during the interface's Run, so a test has to step
    // through a few frames before it checks playing states or callbacks.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            sound->Run(0, 0.1f);
    }

    EngineUpdatingSleeper sleeper;
    uint32_t emitter = 0;
};

TEST_F(SoundMessagesTableTest, EveryMessageOfTheBlockCallsItsOperationAndWritesBackOnlyWhileSetUp)
{
    // A reference, because the rows are built before the first emitter exists. Their lambdas read
    // the number at the moment a message is filled, after Fresh has stored the current one; a copy
    // would stay 0.
    const uint32_t& e = emitter;
    const std::vector<Row> rows = {
        Make<SoundMsg13000>(
            "13000 set up", [](SoundMsg13000& m) { m.minimal = true; }, nullptr, "true", "true"),
        Make<SoundMsg13001>("13001 shut down", nullptr, nullptr, "true"),
        Make<SoundMsg13002>(
            "13002 state", nullptr,
            [](const SoundMsg13002& m) {
                // This query answers true in both states. minimal=0 appears with the audio up
                // because Fresh asks for the full form, and without audio because there is no form
                // at all.
                return std::string("setUp=") + (m.isSetUp ? "1" : "0") +
                       " minimal=" + (m.isMinimal ? "1" : "0");
            },
            "true setUp=1 minimal=0", "true setUp=0 minimal=0"),
        Make<CKVAudioApplyConfigSettingsMessage>("13003 settings", nullptr, nullptr, "true"),
        Make<SoundMsg13004>("13004 flush", nullptr, nullptr, "true"),
        Make<SoundMsg13005>(
            "13005 core log", [](SoundMsg13005& m) { m.nameFilter = "click"; }, nullptr, "true"),
        Make<SoundMsg13006>("13006 music log", nullptr, nullptr, "true"),
        Make<SoundMsg13007>("13007 core dump", nullptr, nullptr, "true"),
        Make<SoundMsg13008>("13008 music dump", nullptr, nullptr, "true"),
        Make<SoundMsg13009>(
            "13009 core stats", nullptr,
            [](const SoundMsg13009& m)
            {
                // In the full state events=2/0 counts click and hum, neither of them loaded yet,
                // and emitters=1/0/0 is the one silent emitter from Fresh. The pool of 50331648
                // bytes is 48 * 1024 * 1024. Without audio the text shows the message's built
                // values, including the listener axes.
                return "pool=" + std::to_string(m.memoryPoolSize) + " used=" + std::to_string(m.memoryUsed) +
                       " up=" + Text(m.listenerUpX) + "," + Text(m.listenerUpY) + "," + Text(m.listenerUpZ) +
                       " forward=" + Text(m.listenerForwardX) + "," + Text(m.listenerForwardY) + "," +
                       Text(m.listenerForwardZ) + " events=" + std::to_string(m.events) + "/" +
                       std::to_string(m.loadedEvents) + " emitters=" + std::to_string(m.emitters) + "/" +
                       std::to_string(m.playingEmitters) + "/" + std::to_string(m.playingDoomedEmitters);
            },
            "true pool=50331648 used=0 up=0,1,0 forward=0,0,1 events=2/0 emitters=1/0/0",
            "false pool=0 used=0 up=0,1,0 forward=0,0,1 events=0/0 emitters=0/0/0"),
        Make<SoundMsg13010>(
            "13010 peak stats", [](SoundMsg13010& m) { m.playingVoices = 9; },
            [](const SoundMsg13010& m)
            { return "used=" + std::to_string(m.memoryUsed) + " voices=" + std::to_string(m.playingVoices); },
            "true used=0 voices=0"),
        Make<SoundMsg13011>(
            "13011 mixer stats", nullptr,
            [](const SoundMsg13011& m)
            {
                // Lists the active programs with their counts, each after a blank. Right after a
                // full set-up that is " DEFAULT:1", with no program activated by message.
                std::string active;
                for (const auto& program : m.activePrograms)
                    active += " " + program.name + ":" + std::to_string(program.activationCount);
                return "categories=" + std::to_string(m.categoryCount) +
                       " programs=" + std::to_string(m.programCount) + active;
            },
            "true categories=5 programs=3 DEFAULT:1"),
        Make<SoundMsg13012>(
            "13012 3D sources", nullptr,
            [](const SoundMsg13012& m) { return "sources=" + std::to_string(m.sources.size()); },
            "true sources=0"),
        Make<SoundMsg13013>(
            "13013 music stats", nullptr,
            [](const SoundMsg13013& m)
            {
                // The numbers mirror the fixture: two cues and one parameter, with Silence already
                // active because the full set-up starts it.
                std::string text =
                    "cues=" + std::to_string(m.cueCount) + " parameters=" + std::to_string(m.parameterCount);
                for (const auto& [name, count] : m.activeCues)
                    text += " " + name + ":" + std::to_string(count);
                for (const auto& [name, value] : m.parameters)
                    text += " " + name + "=" + Text(value);
                return text;
            },
            "true cues=2 parameters=1 Silence:1 intensity=0.25"),
        Make<SoundMsg13014>(
            "13014 listener",
            [](SoundMsg13014& m)
            {
                m.positionX = 1.0f;
                m.upY = 1.0f;
                m.forwardZ = 1.0f;
            },
            nullptr, "true"),
        Make<SoundMsg13015>("13015 doppler on", nullptr, nullptr, "true"),
        Make<SoundMsg13016>("13016 doppler off", nullptr, nullptr, "true"),
        Make<SoundMsg13017>(
            "13017 event name", [](SoundMsg13017& m) { m.event = GuidOf(1); },
            [](const SoundMsg13017& m) { return "name=" + m.eventName; }, "true name=UI/ui/click",
            "false name="),
        Make<CKVAudioGetEventIsLoopingMessage>(
            "13018 looping", [](CKVAudioGetEventIsLoopingMessage& m) { m.event = GuidOf(2); },
            [](const CKVAudioGetEventIsLoopingMessage& m)
            { return std::string("looping=") + (m.isLooping ? "1" : "0"); },
            "true looping=1"),
        Make<CKVAudioGetEventIsLoopingMessage>(
            "13018 unknown event written false",
            [](CKVAudioGetEventIsLoopingMessage& m)
            {
                // No event has GUID 77. The field starts as true so that looping=0 proves the
                // failed query wrote false into it; without audio nothing is written and the true
                // stays.
                m.event = GuidOf(77);
                m.isLooping = true;
            },
            [](const CKVAudioGetEventIsLoopingMessage& m)
            { return std::string("looping=") + (m.isLooping ? "1" : "0"); },
            "false looping=0"),
        Make<SoundMsg13019>("13019 stop all", nullptr, nullptr, "true"),
        Make<CKVAudioSetUpEmitterMessage>(
            "13020 new emitter", nullptr,
            [&e](const CKVAudioSetUpEmitterMessage& m) {
                // Compares the new number with the emitter from Fresh: a second set-up has to give
                // a different one. Without audio the field stays 0, shown as "none".
                return m.emitterID == 0 ? std::string("none") : m.emitterID == e ? "same" : "another";
            },
            "true another", "false none"),
        Make<CKVAudioShutDownEmitterMessage>(
            "13021 emitter shut down", [&e](CKVAudioShutDownEmitterMessage& m) { m.emitterID = e; }, nullptr,
            "true"),
        Make<SoundMsg13022>(
            "13022 metaify without sets",
            [&e](SoundMsg13022& m)
            {
                // The emitter is valid and no meta-event sets are loaded, so it is the set name
                // that makes this fail. The next row expects the same of the reverse operation.
                m.emitterID = e;
                m.metaEventSetName = "Footsteps";
            },
            nullptr, "false"),
        Make<SoundMsg13023>(
            "13023 unmetaify without sets",
            [&e](SoundMsg13023& m)
            {
                m.emitterID = e;
                m.metaEventSetName = "Footsteps";
            },
            nullptr, "false"),
        Make<SoundMsg13024>(
            "13024 emitter position",
            [&e](SoundMsg13024& m)
            {
                // With a known emitter the position is accepted, although nothing is playing on
                // it. The row after this one sends the unknown number 999 and must get false.
                m.emitterID = e;
                m.x = 1.0f;
                m.y = 2.0f;
                m.z = 3.0f;
            },
            nullptr, "true"),
        Make<SoundMsg13024>(
            "13024 unknown emitter", [](SoundMsg13024& m) { m.emitterID = 999; }, nullptr, "false"),
        Make<SoundMsg13025>(
            "13025 emitter parameter",
            [&e](SoundMsg13025& m)
            {
                // The parameter is accepted while the emitter is silent, so a caller may set it
                // before the first play.
                m.emitterID = e;
                m.parameterName = "pitch";
                m.value = 0.5f;
            },
            nullptr, "true"),
        Make<SoundMsg13026>(
            "13026 emitter mute", [&e](SoundMsg13026& m) { m.emitterID = e; }, nullptr, "true"),
        Make<SoundMsg13027>(
            "13027 emitter unmute", [&e](SoundMsg13027& m) { m.emitterID = e; }, nullptr, "true"),
        Make<CKVAudioPlayEmitterMessage>(
            "13028 play by GUID",
            [&e](CKVAudioPlayEmitterMessage& m)
            {
                m.emitterID = e;
                m.event = GuidOf(1);
            },
            nullptr, "true"),
        Make<CKVAudioPlayEmitterMessage>(
            "13028 the meta-event name beats the GUID",
            [&e](CKVAudioPlayEmitterMessage& m)
            {
                // The GUID alone would play, as the row before shows. The false answer proves that
                // a given meta-event name is used instead, with no falling back to the GUID when
                // the name is unknown.
                m.emitterID = e;
                m.event = GuidOf(1);
                m.metaEventName = "Missing";
            },
            nullptr, "false"),
        Make<CKVAudioStopEmitterMessage>(
            "13029 stop by GUID",
            [&e](CKVAudioStopEmitterMessage& m)
            {
                // Nothing has been played on this fresh emitter, and stopping the event still
                // counts as a success.
                m.emitterID = e;
                m.event = GuidOf(1);
            },
            nullptr, "true"),
        Make<CKVAudioStopEmitterMessage>(
            "13029 the meta-event name beats the GUID",
            [&e](CKVAudioStopEmitterMessage& m)
            {
                // The same precedence as for playing: the unknown name decides, although a stop by
                // this GUID succeeds.
                m.emitterID = e;
                m.event = GuidOf(1);
                m.metaEventName = "Missing";
            },
            nullptr, "false"),
        Make<SoundMsg13030>(
            "13030 emitter stop all", [&e](SoundMsg13030& m) { m.emitterID = e; }, nullptr, "true"),
        Make<SoundMsg13031>(
            "13031 playing",
            [&e](SoundMsg13031& m)
            {
                // The answer and the field are separate: the query works, so the answer is true,
                // and the preset true is overwritten with false because the event is not playing.
                m.emitterID = e;
                m.event = GuidOf(1);
                m.isPlaying = true;
            },
            [](const SoundMsg13031& m) { return std::string("playing=") + (m.isPlaying ? "1" : "0"); },
            "true playing=0"),
        Make<SoundMsg13031>(
            "13031 unknown emitter written false",
            [](SoundMsg13031& m)
            {
                // Here the query itself fails, and the field is written all the same, so a caller
                // that ignores the answer does not read a stale true.
                m.emitterID = 999;
                m.event = GuidOf(1);
                m.isPlaying = true;
            },
            [](const SoundMsg13031& m) { return std::string("playing=") + (m.isPlaying ? "1" : "0"); },
            "false playing=0"),
        Make<SoundMsg13032>(
            "13032 playing anything",
            [&e](SoundMsg13032& m)
            {
                // Preset to true again, so that anything=0 has to come from the interface and not
                // from the message's own start value.
                m.emitterID = e;
                m.isPlayingAnything = true;
            },
            [](const SoundMsg13032& m)
            { return std::string("anything=") + (m.isPlayingAnything ? "1" : "0"); },
            "true anything=0"),
        Make<SoundMsg13033>(
            "13033 category mute", [](SoundMsg13033& m) { m.categoryName = "master/SFX"; }, nullptr, "true"),
        Make<SoundMsg13034>(
            "13034 category unmute", [](SoundMsg13034& m) { m.categoryName = "master/SFX"; }, nullptr,
            "true"),
        Make<SoundMsg13035>(
            "13035 category factor",
            [](SoundMsg13035& m)
            {
                // The start value -1 cannot be mistaken for a result: factor=1 has to come from
                // the mixer, and without audio the -1 must still be there.
                m.categoryName = "master/SFX";
                m.volumeFactor = -1.0f;
            },
            [](const SoundMsg13035& m) { return "factor=" + Text(m.volumeFactor); }, "true factor=1"),
        Make<CKVAudioSetMixerCategoryVolumeFactorMessage>(
            "13036 set category factor",
            [](CKVAudioSetMixerCategoryVolumeFactorMessage& m)
            {
                m.categoryName = "master/SFX";
                m.volumeFactor = 0.5f;
            },
            nullptr, "true"),
        Make<CKVAudioActivateMixerProgramMessage>(
            "13037 activate by name",
            [](CKVAudioActivateMixerProgramMessage& m) { m.programName = "Battle"; }, nullptr, "true"),
        Make<CKVAudioActivateMixerProgramMessage>("13037 id 0 and no name", nullptr, nullptr, "false"),
        Make<CKVAudioActivateMixerProgramMessage>(
            "13037 the id beats the name",
            [](CKVAudioActivateMixerProgramMessage& m)
            {
                // Battle is a valid name and 77 no valid id. The answer false shows that a
                // non-zero id is taken alone; the name counts when the id is 0.
                m.programID = 77;
                m.programName = "Battle";
            },
            nullptr, "false"),
        Make<CKVAudioDeactivateMixerProgramMessage>(
            "13038 deactivate by name",
            [](CKVAudioDeactivateMixerProgramMessage& m) { m.programName = "Battle"; }, nullptr, "true"),
        Make<CKVAudioDeactivateMixerProgramMessage>(
            "13038 the id beats the name",
            [](CKVAudioDeactivateMixerProgramMessage& m)
            {
                // Follows the rule for activation. By name the deactivation succeeds even though
                // Battle is not active in a fresh mixer, so the failure here is due to the id.
                m.programID = 77;
                m.programName = "Battle";
            },
            nullptr, "false"),
        Make<SoundMsg13039>(
            "13039 activate a cue by name", [](SoundMsg13039& m) { m.cueName = "Battle"; }, nullptr, "true"),
        Make<SoundMsg13039>(
            "13039 the id beats the name",
            [](SoundMsg13039& m)
            {
                // Cues follow the same rule as programs: 9 is no known cue, and the valid name
                // does not rescue the message.
                m.cueID = 9;
                m.cueName = "Battle";
            },
            nullptr, "false"),
        Make<SoundMsg13039>(
            "13039 by id",
            [](SoundMsg13039& m)
            {
                // The opposite case: 2 is the cue Battle, so the unknown name beside it is ignored
                // and does no harm.
                m.cueID = 2;
                m.cueName = "nonsense";
            },
            nullptr, "true"),
        Make<SoundMsg13040>(
            "13040 deactivate a cue", [](SoundMsg13040& m) { m.cueName = "Silence"; }, nullptr, "true"),
        Make<SoundMsg13041>(
            "13041 flash a cue", [](SoundMsg13041& m) { m.cueName = "Battle"; }, nullptr, "true"),
        Make<SoundMsg13042>(
            "13042 music parameter by name",
            [](SoundMsg13042& m)
            {
                m.parameterName = "intensity";
                m.value = 0.5f;
            },
            nullptr, "true"),
        Make<SoundMsg13042>(
            "13042 music parameter by id",
            [](SoundMsg13042& m)
            {
                // Id 3 is the fixture's intensity parameter; as with the cues, the name is not
                // looked at once an id is given.
                m.parameterID = 3;
                m.parameterName = "nonsense";
            },
            nullptr, "true"),
        Make<SoundMsg13043>("13043 HUD loaded", nullptr, nullptr, "false"),
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        Fresh(false);
        std::unique_ptr<BaseMessage> message = row.make();
        // Printed before sending, since an empty whenNotSetUp means that the message must look the
        // same afterwards. Rows with a text of their own are compared with that instead.
        const std::string built = row.show(*message);
        // The return value is true in both states, even for rows that fail: it says that the id
        // belongs to the interface, while the outcome stands in the answer.
        EXPECT_TRUE(sound->iSendMessage(message.get()));
        EXPECT_EQ(row.whenNotSetUp.empty() ? built : row.whenNotSetUp, row.show(*message));

        // A new interface after the first sending, because the 13000 row sets up the audio even in
        // the first half, and other rows shut it down or change the mixer.
        Fresh(true);
        // Built again after Fresh(true), so that fill picks up the new emitter's number and no
        // field is left from the first sending.
        message = row.make();
        EXPECT_TRUE(sound->iSendMessage(message.get()));
        EXPECT_EQ(row.whenSetUp, row.show(*message));
    }
}

TEST_F(SoundMessagesTableTest, IdsOutsideTheBlockAreRefusedOnlyWhileSetUp)
{
    // 12999 and 13044 are the neighbours of the block 13000 to 13043, so a bound that is off by
    // one shows up here; 4242 lies far outside. With no audio the interface takes any of these ids
    // without looking at the block.
    for (const uint32_t id : {12999u, 13044u, 4242u})
    {
        SCOPED_TRACE(id);
        BaseMessage foreign(id);
        Fresh(false);
        EXPECT_TRUE(sound->iSendMessage(&foreign));
        Fresh(true);
        EXPECT_FALSE(sound->iSendMessage(&foreign));
    }
}

// The table shows that 13043 leaves its answer false even when set up, so the effect is checked at
// the UI: two loads, but five handler registrations and not ten.
TEST_F(SoundMessagesTableTest, EveryHudLoadStartsTheListenerWhichRegistersItsHandlersOnce)
{
    Fresh(true);
    Send(SoundMsg13043());
    Send(SoundMsg13043());
    EXPECT_EQ(5u, ui.Count(UIAddMessageHandlerMsg::kID));
}

// A play naming a callback target: the target hears its sound playing, finished and done, as game message
// 755; a play without one sends nothing.
TEST_F(SoundMessagesTableTest, APlayWithACallbackTargetReportsItsProgressToThatObjectOnly)
{
    // Keeps target and type in order of arrival, so the final comparison also catches a wrong
    // order, a repeated report or a report to another object.
    std::vector<std::pair<KYNOBJID, KVAudioCallbackType>> heard;
    gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [&heard](BaseMessage& message)
    {
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        // Other game messages come through the same wrapper, so the id is checked before the cast
        // to the callback's own type. Those others are accepted and not noted.
        if (wrapper.GetGameMessage().messageID == 755)
            heard.emplace_back(
                wrapper.targetID,
                static_cast<GameMsgWrapper<KVAudioCallback>&>(wrapper).msg.m_KVAudioCallbackType);
        return true;
    };
    struct Case
    {
        KYNOBJID target;
        std::vector<std::pair<KYNOBJID, KVAudioCallbackType>> expected;
    };
    // Both rows play the same event to its end. For target 0 the empty list means that the sound
    // runs as usual and no object is told.
    const Case cases[] = {
        {42,
         {{42, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_PLAYING},
          {42, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_FINISHED},
          {42, KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE}}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        Fresh(true);
        // Emptied after Fresh, so that nothing sent while the previous interface was torn down or
        // the new one set up counts for this round.
        heard.clear();
        CKVAudioPlayEmitterMessage play;
        play.emitterID = emitter;
        play.event = GuidOf(1);
        play.callbackTarget = c.target;
        play.callbackData = 7;
        ASSERT_TRUE(Send(play).answer);
        // Gives the play a few frames to get going before the emitter is asked whether it plays
        // anything.
        Frames(3);
        SoundMsg13032 playing;
        playing.emitterID = emitter;
        ASSERT_TRUE(Send(playing).isPlayingAnything);

        FakeAudioEngine::FakeEvent* click = engine.FindEvent(EngineGuidOf(1));
        ASSERT_NE(nullptr, click);
        ASSERT_FALSE(click->Instances().empty());
        // The fake sound does not run out by itself here, so the newest instance is told to end.
        // The frames after it let the interface notice the end and send FINISHED and then DONE.
        click->Instances().back()->EndOnNextUpdate();
        Frames(3);

        EXPECT_FALSE(Send(playing).isPlayingAnything);
        EXPECT_EQ(c.expected, heard);
    }
}
