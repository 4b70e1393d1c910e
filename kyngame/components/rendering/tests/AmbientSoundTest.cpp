/*
 * Checks the repeater and the 2D and 3D ambient sound components by sending them game messages and
 * comparing the lines that two kinds of probe write down. The probe on the local character fills
 * heard with what the repeater forwards; the probe beside each placed component answers its
 * emitter messages and fills emitterLines. Both lists grow until a test clears them, so a step
 * that compares a whole list clears it first. Emitter ids come from a counter that starts at 1 for
 * each test, which makes the expected lines exact.
 */
#include "kyngame/testing/FakeSoundInterface.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/rendering/KYNSoundAmbient2DComponent.h"
#include "kyngame/components/rendering/KYNSoundAmbient3DComponent.h"
#include "kyngame/components/rendering/KYNSoundRepeaterComponent.h"
#include "kynlevel/QMControlManager.h"

#include "gamemessages/ActivateKVAudioMusicCue.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/DeactivateKVAudioMusicCue.h"
#include "gamemessages/FlashKVAudioMusicCue.h"
#include "gamemessages/Get2DAmbientSoundReport.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/Play2DAmbientSound.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetKVAudioMusicParameter.h"
#include "gamemessages/SetUpKVAudioEmitter.h"
#include "gamemessages/ShutDownKVAudioEmitter.h"
#include "gamemessages/Stop2DAmbientSound.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>

#include <string>
#include <vector>

namespace
{
const Guid kRain("{11111111-2222-3333-4444-555555555555}");
const Guid kWind("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}");

// The count goes out in 8 bits, so a name may have at most 255 characters; a longer one would have
// its count cut while all its bytes still followed.
void WriteName(BitStream& stream, const std::string& name)
{
    stream.Write(static_cast<uint8_t>(name.size()));
    stream.WriteBytes(name.data(), static_cast<uint32_t>(name.size()));
}
// Writes the parts one by one in the order SoundReplicaReader::ReadGuid takes them, 4 + 2 + 2 + 8
// = 16 bytes.
void WriteGuid(BitStream& stream, const Guid& event)
{
    stream.Write(event.data1);
    stream.Write(event.data2);
    stream.Write(event.data3);
    stream.WriteBytes(event.data4, sizeof(event.data4));
}

// An area (object 10), the local character (99) whose probe hears what the area forwards, and objects whose
// probe stands in for their effect component: it sets emitters up with ids from 1 on and records every
// emitter message in one list.
class AmbientSoundTest : public GameObjWorldTest
{
protected:
    // The objects' shut-down messages reach this fixture's handlers, so the objects go before it does.
    void TearDown() override { DeleteAllObjects(); }

protected:
    AmbientSoundTest()
    {
        // Each request for the local character is answered with 99, so a component under test
        // takes a collision with that object as the player's own.
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kCharacter;
            return true;
        };
        // Static, so the addresses passed to Enter stay valid after the constructor returns.
        static const ActivateKVAudioMusicCue activate;
        static const DeactivateKVAudioMusicCue deactivate;
        static const FlashKVAudioMusicCue flash;
        static const SetKVAudioMusicParameter parameter;
        static const Play2DAmbientSound play;
        static const Stop2DAmbientSound stop;
        Enter(kCharacter, "character", {&activate, &deactivate, &flash, &parameter, &play, &stop});
        // The message is turned into text at once, since it belongs to its sender and need not
        // outlive the call.
        components[kCharacter]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            heard.push_back(Heard(message));
            return true;
        };
    }
    // After SetEditor the table refers to editorLevel, so the slot is emptied before that member
    // is destroyed. Tests that do not call SetEditor pass through here too.
    ~AmbientSoundTest() override { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL); }

    // Gives one line of text per message, so a test can compare a whole exchange, order and
    // repeats included, with a vector of strings. The messageID decides which static_cast is
    // valid; an id without a case gives "?".
    static std::string Heard(const GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case ActivateKVAudioMusicCue::kID:
        {
            const auto& cue = static_cast<const ActivateKVAudioMusicCue&>(message);
            // The cast drops the fraction: 20.0f is written as 20, and 5.9f would be written as 5.
            return "cue+ " + cue.m_KVAudioMusicCueName + " " +
                   std::to_string(static_cast<int>(cue.m_BoredomTime));
        }
        case DeactivateKVAudioMusicCue::kID:
        {
            const auto& cue = static_cast<const DeactivateKVAudioMusicCue&>(message);
            return "cue- " + cue.m_KVAudioMusicCueName + (cue.m_Force ? " force" : "");
        }
        case FlashKVAudioMusicCue::kID:
            return "flash " + static_cast<const FlashKVAudioMusicCue&>(message).m_KVAudioMusicCueName;
        case SetKVAudioMusicParameter::kID:
        {
            const auto& set = static_cast<const SetKVAudioMusicParameter&>(message);
            // std::to_string writes six decimals, so 0.5 becomes 0.500000 and its first four
            // characters are 0.50. A value of 10 or more would keep fewer decimals.
            return "param " + set.m_KVAudioMusicParameterName + "=" +
                   std::to_string(set.m_Value).substr(0, 4);
        }
        case Play2DAmbientSound::kID:
            return "play " + static_cast<const Play2DAmbientSound&>(message).m_KVAudioEventGUID;
        case Stop2DAmbientSound::kID:
            return "stop " + static_cast<const Stop2DAmbientSound&>(message).m_KVAudioEventGUID;
        default:
            return "?";
        }
    }

    // Makes the level interface answer with the given flag. The slot is emptied before it is
    // filled, so a second call in one test does not register on top of the first.
    void SetEditor(bool on)
    {
        editorLevel.answer = on;
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    }

    // An object whose probe answers the emitter messages as an effect component would.
    template <typename Component>
    Component& Place(KYNOBJID id, std::unique_ptr<Component> owned,
                     const KynNameValue& configData = KynNameValue())
    {
        // The probe joins the object before the component does, so an emitter message sent while
        // the component starts already finds an answer.
        auto object = Make(id, 0, -1, configData);
        TestComponent& probe = AddComponent(*object, "emitters");
        static const SetUpKVAudioEmitter setUp;
        static const PlayKVAudioEmitter play;
        static const StopKVAudioEmitter stop;
        static const ShutDownKVAudioEmitter shutDown;
        for (const GameMessageBase* heardMessage :
             std::initializer_list<const GameMessageBase*>{&setUp, &play, &stop, &shutDown})
        {
            probe.Listen(*heardMessage);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerEmitter(message); };
        // The reference is taken while owned still holds the component. After the move below the
        // object owns it, and the caller's reference is good only as long as that object lives.
        Component& component = *owned;
        // The configuration is read before the component starts, so the start already knows the
        // configured event.
        component.LoadConfigData(configData);
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        Enter(std::move(object));
        return component;
    }

    // Plays the emitter side: the reply is written into the message itself, where the sender reads
    // it, and each of the four messages adds one line. The flags decide the results of set-up and
    // play; stop and shut-down succeed in any case.
    bool AnswerEmitter(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case SetUpKVAudioEmitter::kID:
        {
            auto& setUp = static_cast<SetUpKVAudioEmitter&>(message);
            setUp.m_Result = setUpWorks;
            // An id is used up only on success. A refused set-up answers 0 and leaves the counter
            // alone, so the next good one takes the number after the last good one.
            setUp.m_KVAudioEmitterID = setUpWorks ? nextEmitter++ : 0;
            emitterLines.push_back("setup " + std::to_string(setUp.m_KVAudioEmitterID));
            break;
        }
        case PlayKVAudioEmitter::kID:
        {
            auto& play = static_cast<PlayKVAudioEmitter&>(message);
            play.m_Result = playWorks;
            emitterLines.push_back("play " + std::to_string(play.m_KVAudioEmitterID) + " " +
                                   play.m_KVAudioEventGUID + " target " +
                                   std::to_string(play.m_TargetObjectIDForKVAudioCallbackMessages));
            break;
        }
        case StopKVAudioEmitter::kID:
        {
            auto& stop = static_cast<StopKVAudioEmitter&>(message);
            stop.m_Result = true;
            emitterLines.push_back("stop " + std::to_string(stop.m_KVAudioEmitterID) + " " +
                                   stop.m_KVAudioEventGUID + (stop.m_AllowNativeFadeOut ? " fade" : ""));
            break;
        }
        case ShutDownKVAudioEmitter::kID:
        {
            auto& shutDown = static_cast<ShutDownKVAudioEmitter&>(message);
            shutDown.m_Result = true;
            // The word "gently" needs both flags, so a line without it means that at least one of
            // them was off.
            emitterLines.push_back(
                "shutdown " + std::to_string(shutDown.m_KVAudioEmitterID) +
                (shutDown.m_AllowPlaybackToFinish && shutDown.m_AllowNativeFadeOut ? " gently" : ""));
            break;
        }
        default:
            break;
        }
        return true;
    }

    // The wrapper creates the message, so the caller fills it through a callback. The reply is
    // lost with the wrapper on return, which is why tests that need m_Result build a wrapper of
    // their own.
    template <typename Message> bool SendTo(KYNOBJID target, const std::function<void(Message&)>& fill)
    {
        GameMsgWrapper<Message> wrapper(target);
        fill(wrapper.msg);
        return Send(wrapper);
    }
    // The message goes to the area alone; who is the object that crossed its border, not the
    // receiver.
    void Collide(bool entering, KYNOBJID who)
    {
        if (entering)
        {
            SendTo<CollisionPhantom>(kArea, [who](CollisionPhantom& hit) { hit.objectID = who; });
        }
        else
        {
            SendTo<OffCollisionPhantom>(kArea, [who](OffCollisionPhantom& hit) { hit.objectID = who; });
        }
    }

    static constexpr KYNOBJID kCharacter = 99;
    static constexpr KYNOBJID kArea = 10;
    RecordingInterface editorLevel{KYN_INTERFACE_LEVEL};
    FakeSoundInterface fakeSound{sound};
    std::vector<std::string> heard;
    std::vector<std::string> emitterLines;
    // Starts at 1 because 0 is the answer for an emitter that was not set up.
    uint32_t nextEmitter = 1;
    bool setUpWorks = true;
    bool playWorks = true;
};

TEST_F(AmbientSoundTest, TheRepeaterReplaysItsCountsToTheCharacterOnEnteringAndWithdrawsThemOnLeaving)
{
    auto& area = Place(kArea, std::make_unique<KYNSoundRepeaterComponent>(-1, &table));
    BitStream stream;
    // Three lists follow one another, each after an 8-bit count: cues with name, reference count
    // and boredom time, then parameters with name and value, then sounds with GUID and reference
    // count.
    stream.Write(uint8_t{1});
    WriteName(stream, "battle");
    stream.Write(uint32_t{3});
    stream.Write(20.0f);
    stream.Write(uint8_t{1});
    WriteName(stream, "tension");
    stream.Write(0.5f);
    stream.Write(uint8_t{1});
    WriteGuid(stream, kRain);
    stream.Write(uint32_t{2});
    // With the flag off nothing is consumed, so the next call can read the same stream from its
    // start.
    area.Unserialize(stream, false);
    EXPECT_EQ(stream.GetReadOffset(), 0u) << "a later update reads nothing";
    area.Unserialize(stream, true);
    ASSERT_EQ(area.GetMusicCues().size(), 1u);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    Collide(true, 55);
    EXPECT_TRUE(heard.empty()) << "only the local character counts";
    EXPECT_FALSE(area.IsInside());
    const std::string rain = kRain.ToString();
    // Three references to battle and two to the rain sound are replayed as one message each, and
    // the parameter, which has a value but no count, is sent once: 3 + 1 + 2 = 6 lines.
    Collide(true, kCharacter);
    EXPECT_EQ(heard, (std::vector<std::string>{"cue+ battle 20", "cue+ battle 20", "cue+ battle 20",
                                               "param tension=0.50", "play " + rain, "play " + rain}));
    heard.clear();
    // Inside, every change is passed on once after it is counted.
    SendTo<ActivateKVAudioMusicCue>(kArea,
                                    [](ActivateKVAudioMusicCue& cue)
                                    {
                                        cue.m_KVAudioMusicCueName = "battle";
                                        cue.m_BoredomTime = 5.0f;
                                    });
    SendTo<FlashKVAudioMusicCue>(kArea,
                                 [](FlashKVAudioMusicCue& cue) { cue.m_KVAudioMusicCueName = "sting"; });
    // The activation is forwarded with its own boredom time of 5, not the 20 from the stream, and
    // as one line although the count now stands at 4.
    EXPECT_EQ(heard, (std::vector<std::string>{"cue+ battle 5", "flash sting"}));
    // 3 from the stream and 1 from the message. The flash is not counted, and leaving withdraws
    // nothing for sting.
    EXPECT_EQ(area.GetMusicCues()[0].referenceCount, 4u);
    heard.clear();
    Collide(false, kCharacter);
    // The withdrawal follows the present counts, 4 and 2, and not the number of messages sent on
    // entering. Nothing is sent for the parameter.
    EXPECT_EQ(heard, (std::vector<std::string>{"cue- battle", "cue- battle", "cue- battle", "cue- battle",
                                               "stop " + rain, "stop " + rain}));
    heard.clear();
    // Outside, changes are only counted; a forced deactivation drops the cue whatever its count.
    SendTo<DeactivateKVAudioMusicCue>(kArea,
                                      [](DeactivateKVAudioMusicCue& cue)
                                      {
                                          cue.m_KVAudioMusicCueName = "battle";
                                          cue.m_Force = true;
                                      });
    SendTo<Stop2DAmbientSound>(kArea,
                               [](Stop2DAmbientSound& stop) { stop.m_KVAudioEventGUID = kWind.ToString(); });
    EXPECT_TRUE(heard.empty());
    // Leaving withdrew the cue from the character but kept its count of 4, so it took the forced
    // message to remove the entry in one step.
    EXPECT_TRUE(area.GetMusicCues().empty());
    EXPECT_EQ(area.GetAmbientSounds().size(), 1u) << "an unknown sound stops nothing";
}

TEST_F(AmbientSoundTest, TheRepeaterKeepsNoEntryOfACutStreamAndHoldsCountsAtItsMaximum)
{
    auto& area = Place(kArea, std::make_unique<KYNSoundRepeaterComponent>(-1, &table));
    BitStream stream;
    // Two cues are announced, but the second ends after 2 of the 4 bytes of its count. Only huge
    // is kept, and the lists that would follow stay empty.
    stream.Write(uint8_t{2});
    WriteName(stream, "huge");
    stream.Write(uint32_t{0xFFFFFFFFu});
    stream.Write(-1.0f);
    WriteName(stream, "cut");
    stream.Write(uint16_t{7});
    area.Unserialize(stream, true);
    ASSERT_EQ(area.GetMusicCues().size(), 1u);
    // Each reference becomes a message on entering, so without this bound one entry could send
    // 4294967295 of them.
    EXPECT_EQ(area.GetMusicCues()[0].referenceCount, KYNSoundRepeaterComponent::kMaxReferenceCount);
    EXPECT_TRUE(LogCapture::Get().Contains(u"reference count 4294967295 of huge held at 1024", 3));
    EXPECT_TRUE(area.GetMusicParameters().empty());
    EXPECT_TRUE(area.GetAmbientSounds().empty());

    Collide(true, kCharacter);
    EXPECT_EQ(heard.size(), KYNSoundRepeaterComponent::kMaxReferenceCount);
    heard.clear();
    // At the maximum the activation is neither counted nor forwarded, so the number of messages
    // sent still equals the count that is held, 1024.
    SendTo<ActivateKVAudioMusicCue>(kArea,
                                    [](ActivateKVAudioMusicCue& cue) { cue.m_KVAudioMusicCueName = "huge"; });
    EXPECT_TRUE(heard.empty()) << "a count held at its maximum passes nothing on";
    EXPECT_EQ(area.GetMusicCues()[0].referenceCount, KYNSoundRepeaterComponent::kMaxReferenceCount);
}

TEST_F(AmbientSoundTest, TheTwoDimensionalSoundsShareOneEmitterPerEventByCount)
{
    auto& ambient = Place(kArea, std::make_unique<KYNSoundAmbient2DComponent>(-1, &table));
    const std::string rain = kRain.ToString();
    auto play = [this, &rain]
    {
        GameMsgWrapper<Play2DAmbientSound> wrapper(kArea);
        wrapper.msg.m_KVAudioEventGUID = rain;
        Send(wrapper);
        return wrapper.msg.m_Result;
    };
    auto stop = [this, &rain](bool force)
    {
        GameMsgWrapper<Stop2DAmbientSound> wrapper(kArea);
        wrapper.msg.m_KVAudioEventGUID = rain;
        wrapper.msg.m_Force = force;
        Send(wrapper);
        return wrapper.msg.m_Result;
    };
    EXPECT_TRUE(play());
    EXPECT_TRUE(play());
    // Only the first play reaches the emitter; the second just raises the count. The target is the
    // area's own id, 10, which directs the emitter's callbacks back to this object.
    EXPECT_EQ(emitterLines, (std::vector<std::string>{"setup 1", "play 1 " + rain + " target 10"}));
    EXPECT_EQ(ambient.GetEvents().at(kRain).referenceCount, 2u);
    EXPECT_TRUE(stop(false));
    EXPECT_EQ(ambient.GetEvents().at(kRain).referenceCount, 1u);
    EXPECT_TRUE(stop(false));
    EXPECT_TRUE(ambient.GetEvents().empty());
    // The count went 2, 1, 0, and the emitter is shut down only when it reaches 0.
    EXPECT_EQ(emitterLines.back(), "shutdown 1 gently");

    // A refused play takes its new emitter down again; force stops a counted event at once.
    emitterLines.clear();
    // Here the set-up succeeds and the play does not, so emitter 2 already exists when the refusal
    // comes and would be left over without the shut-down.
    playWorks = false;
    EXPECT_FALSE(play());
    EXPECT_EQ(emitterLines,
              (std::vector<std::string>{"setup 2", "play 2 " + rain + " target 10", "shutdown 2 gently"}));
    playWorks = true;
    // Now the answer carries id 0, so there is no emitter to play on and the request reports
    // failure.
    setUpWorks = false;
    EXPECT_FALSE(play());
    EXPECT_TRUE(LogCapture::Get().Contains(u"Failed to set up KVAudioEmitter!", 3));
    setUpWorks = true;
    // Two references are held, so an unforced stop would leave one; the forced stop empties the
    // map in one call.
    play();
    play();
    EXPECT_TRUE(stop(true));
    EXPECT_TRUE(ambient.GetEvents().empty());
}

TEST_F(AmbientSoundTest, TheTwoDimensionalSoundsEndOnTheirOwnDoneOnlyAndComeBackAfterTheAudioDoes)
{
    auto& ambient = Place(kArea, std::make_unique<KYNSoundAmbient2DComponent>(-1, &table));
    // Rain takes emitter 1 with a count of 2 and wind takes emitter 2, so the cases below can pair
    // an event with the other one's emitter.
    for (const Guid* event : {&kRain, &kRain, &kWind})
    {
        GameMsgWrapper<Play2DAmbientSound> play(kArea);
        play.msg.m_KVAudioEventGUID = event->ToString();
        Send(play);
    }
    ASSERT_EQ(ambient.GetEvents().at(kRain).emitterID, 1u);
    struct Case
    {
        KVAudioCallbackType type;
        uint32_t emitter;
        const Guid* event;
        size_t left;
    };
    // The cases build on one another. FINISHED from the right emitter removes nothing, and neither
    // does DONE for rain from wind's emitter. DONE from emitter 1 removes rain although its count
    // is 2, which leaves wind alone.
    const Case cases[] = {
        {KVAudioCallbackType::KVAUDIOCALLBACKTYPE_FINISHED, 1, &kRain, 2},
        {KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE, 2, &kRain, 2},
        {KVAudioCallbackType::KVAUDIOCALLBACKTYPE_DONE, 1, &kRain, 1},
    };
    for (const Case& c : cases)
    {
        FakeSoundInterface::DeliverCallback(table, kArea, c.type, c.emitter, *c.event, 0);
        EXPECT_EQ(ambient.GetEvents().size(), c.left) << static_cast<int>(c.type) << " " << c.emitter;
    }

    // The report names the events the audio knows, with their counts.
    GameMsgWrapper<Play2DAmbientSound> again(kArea);
    // Rain is a new event again after its removal: the first of these plays gives it emitter 3 and
    // the second raises its count to 2.
    again.msg.m_KVAudioEventGUID = kRain.ToString();
    Send(again);
    Send(again);
    // Only rain gets a name, so the report gives a total of 2 but lists one line; wind is counted
    // and not listed.
    fakeSound.eventNames[kRain] = "ambient/rain";
    GameMsgWrapper<Get2DAmbientSoundReport> report(kArea);
    Send(report);
    EXPECT_TRUE(report.msg.m_Result);
    EXPECT_EQ(report.msg.m_2DAmbientSoundReport,
              "====================== 2DAMBIENTSOUND ==================\n"
              "Total playing 2DAmbientSounds:  2\n"
              "     ambient/rain (reference count 2)\n"
              "========================================================\n");

    // After the audio is set up again every event has a new emitter, played once, with its count.
    emitterLines.clear();
    FakeSoundInterface::DeliverPostSetUp(table);
    // Two events with a set-up and a play each make 2 x 2 = 4 lines; rain's second reference adds
    // none.
    EXPECT_EQ(emitterLines.size(), 4u);
    EXPECT_EQ(ambient.GetEvents().at(kRain).referenceCount, 2u);
    EXPECT_EQ(ambient.GetEvents().at(kWind).referenceCount, 1u);
    // Rain's emitter was 3 until now. It is replaced without a shut-down message.
    EXPECT_EQ(std::count(emitterLines.begin(), emitterLines.end(), "shutdown 3 gently"), 0);
}

TEST_F(AmbientSoundTest, TheThreeDimensionalSoundPlaysItsEventOnItsOwnEmitter)
{
    KynNameValue config;
    // Object 21 below gets no such entry, so its event stays null.
    config.SetWString(u"KVAudioEventGUID", StringToWString(kRain.ToString()));
    auto& placed = Place(20, std::make_unique<KYNSoundAmbient3DComponent>(-1, &table), config);
    auto& silent = Place(21, std::make_unique<KYNSoundAmbient3DComponent>(-1, &table));
    EXPECT_TRUE(emitterLines.empty()) << "in the game the event waits for the audio or the replica";
    // The audio's set-up reaches both; a null event sets nothing up.
    FakeSoundInterface::DeliverPostSetUp(table);
    EXPECT_EQ(silent.GetEmitterID(), 0u);
    const std::string rain = kRain.ToString();
    const std::string wind = kWind.ToString();
    // Target 0 names no object for the callbacks, unlike the 2D component, which passes its own
    // id.
    EXPECT_EQ(emitterLines, (std::vector<std::string>{"setup 1", "play 1 " + rain + " target 0"}));

    // One dirty bit, then the GUID; a cut GUID stops the old event and plays nothing.
    emitterLines.clear();
    // A single 0 bit says that the event has not changed, so this update adds no line and rain
    // plays on.
    BitStream clean;
    clean.Write0();
    placed.Unserialize(clean, false);
    BitStream changed;
    changed.Write1();
    WriteGuid(changed, kWind);
    placed.Unserialize(changed, false);
    BitStream cut;
    cut.Write1();
    // Only 4 of the GUID's 16 bytes follow the dirty bit.
    cut.Write(uint32_t{5});
    placed.Unserialize(cut, false);
    // The emitter is 1 throughout: a change of event stops the old sound and plays the new one on
    // the same emitter, with no second set-up.
    EXPECT_EQ(emitterLines,
              (std::vector<std::string>{"stop 1 " + rain + " fade", "play 1 " + wind + " target 0",
                                        "stop 1 " + wind + " fade"}));
    // A GUID read in part is not stored. The last whole one stays, although its sound has been
    // stopped.
    EXPECT_EQ(placed.GetEventGUID(), kWind);

    // The emitter survives scope changes and goes at shut-down, unless the audio took it down first.
    emitterLines.clear();
    // The two calls together give one stop and one shut-down, and the sound is stopped before its
    // emitter goes.
    placed.OnLeaveScope();
    placed.Shutdown();
    EXPECT_EQ(emitterLines, (std::vector<std::string>{"stop 1 " + wind + " fade", "shutdown 1 gently"}));
    // The set-up reaches the component again after its shut-down, and the audio's own shut-down
    // follows. Shutdown then has no emitter left to release and sends nothing.
    FakeSoundInterface::DeliverPostSetUp(table);
    FakeSoundInterface::DeliverPreShutDown(table);
    emitterLines.clear();
    placed.Shutdown();
    EXPECT_TRUE(emitterLines.empty());
}

TEST_F(AmbientSoundTest, TheWorldEditorEditsTheThreeDimensionalEvent)
{
    // Switched on before the object is placed, so the component finds the editor from its start.
    SetEditor(true);
    auto& placed = Place(20, std::make_unique<KYNSoundAmbient3DComponent>(-1, &table));
    EXPECT_TRUE(emitterLines.empty());
    GameMsgWrapper<QMAttributesPush> push(20);
    push.msg.attributes.SetWString(u"KVAudioEventGUID", StringToWString(kWind.ToString()));
    Send(push);
    // The push alone sets up an emitter and plays the event, with no set-up delivered by the
    // audio.
    EXPECT_EQ(emitterLines,
              (std::vector<std::string>{"setup 1", "play 1 " + std::string(kWind.ToString()) + " target 0"}));
    EXPECT_EQ(placed.GetInitialEventGUID(), kWind);
    push.msg.attributes.SetWString(u"KVAudioEventGUID", u"not a guid");
    Send(push);
    // Text that is not a GUID does not leave the old event in place but sets the null one.
    EXPECT_TRUE(placed.GetEventGUID().IsNull());

    GameMsgWrapper<QMAttributesPull> pull(20);
    Send(pull);
    EXPECT_EQ(pull.msg.attributes.GetWString(u"KVAudioEventGUID"), u"{00000000-0000-0000-0000-000000000000}");
    EXPECT_TRUE(pull.msg.wantsSpawned);
    QMControlManager controls;
    GameMsgWrapper<QMControlsPull> controlsPull(20);
    controlsPull.msg.controls = &controls;
    // The second pull into the same manager must not add a row: the group's size below is still 1.
    Send(controlsPull);
    Send(controlsPull);
    ASSERT_EQ(controls.GetGroups().count(u"3DAmbientSound"), 1u);
    const std::u16string row = controls.GetGroups().at(u"3DAmbientSound").at(0);
    EXPECT_EQ(controls.GetGroups().at(u"3DAmbientSound").size(), 1u);
    EXPECT_NE(row.find(u"Initial KVAudioEvent GUID"), std::u16string::npos);
    EXPECT_NE(row.find(u"39"), std::u16string::npos);
    EXPECT_TRUE(controlsPull.msg.wantsSpawned);
}
} // namespace
