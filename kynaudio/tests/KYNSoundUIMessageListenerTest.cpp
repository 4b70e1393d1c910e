/*
 * Checks how the calls of UI movies turn into sound messages. registry.Call plays the movie's part
 * and runs the handler that the listener registered with the UI interface, and fakeSound notes the
 * resulting messages as lines of text. Sounds go through a single emitter, which the listener sets
 * up at the first play, reuses, and gives up when the audio or the listener shuts down. Startup
 * has to run before a call can find its handler, so SetUp does that for each test.
 */
#include "kynaudio/KYNSoundUIMessageListener.h"

#include "kynaudio/SoundMsg13019.h"
#include "kyngame/testing/FakeSoundInterface.h"
#include "kyngame/testing/RecordingUIRegistry.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
const char* const kClick = "{0a1b2c3d-0000-0000-0000-000000000001}";
} // namespace

// The listener between the UI interface's recorded handler table and the sound interface's fake: each UI
// message a movie sends becomes the sound messages the fake writes down.
class SoundUIMessageListenerTest : public ::testing::Test
{
protected:
    // Both interfaces enter the table before the listener starts, because Startup already sends
    // its handler registrations to the UI interface.
    void SetUp() override
    {
        table.RegisterInterface(&ui);
        table.RegisterInterface(&sound);
        listener = std::make_unique<CKYNSoundUIMessageListener>(table);
        listener->Startup();
    }
    GFxValue Arguments(std::initializer_list<std::pair<const char*, GFxValue>> members)
    {
        GFxValue arguments;
        for (const auto& [name, value] : members)
            arguments.GetOrCreateMember(name) = value;
        return arguments;
    }
    static GFxValue Text(const char* text)
    {
        GFxValue value;
        value.SetString(text);
        return value;
    }
    static GFxValue Number(double number)
    {
        GFxValue value;
        value.SetNumber(number);
        return value;
    }

    // The order matters: registry and fakeSound are built on ui and sound, so these come first. As
    // the last member the listener is destroyed first, while the table and both interfaces still
    // exist.
    KYNInterfaceTable table;
    RecordingInterface ui{KYN_INTERFACE_UI};
    RecordingInterface sound{KYN_INTERFACE_SOUND};
    RecordingUIRegistry registry{ui};
    FakeSoundInterface fakeSound{sound};
    std::unique_ptr<CKYNSoundUIMessageListener> listener;
};

TEST_F(SoundUIMessageListenerTest, TwoPlaySoundsShareOneEmitterAndARestartSetsUpANewOne)
{
    const GFxValue click = Arguments({{"GUID", Text(kClick)}});
    // The first play sets up the emitter and the second finds it, hence one SetUp line for two
    // Play lines.
    ASSERT_TRUE(registry.Call("playSound", click));
    ASSERT_TRUE(registry.Call("playSound", click));
    ASSERT_TRUE(registry.Call("stopSound", click));
    EXPECT_EQ((std::vector<std::string>{"SetUp -> 1", std::string("Play 1 ") + kClick + " target 0",
                                        std::string("Play 1 ") + kClick + " target 0",
                                        std::string("Stop 1 ") + kClick + " fade"}),
              fakeSound.Lines());

    fakeSound.Clear();
    // The listener forgets its emitter when the core is about to shut down. A stop then has
    // nothing to address, and the next play sets up emitter 2 instead of using the dead number 1.
    listener->OnKVAudioPreShutDown();
    ASSERT_TRUE(registry.Call("stopSound", click)) << "no emitter: nothing sent";
    ASSERT_TRUE(registry.Call("playSound", Arguments({{"GUID", Number(3)}})));
    EXPECT_EQ((std::vector<std::string>{"SetUp -> 2",
                                        std::string("Play 2 ") + Guid::NULL_GUID.ToString() + " target 0"}),
              fakeSound.Lines())
        << "a GUID that is not a narrow text reads as the empty text";
}

// A refused set-up must not be kept as if it were an emitter: the first play is dropped, and the
// second asks again and gets emitter 1. The movie's call returns true in both cases, so the movie
// does not learn of the refusal.
TEST_F(SoundUIMessageListenerTest, ARefusedEmitterSetUpPlaysNothingAndTheNextPlayTriesAgain)
{
    const GFxValue click = Arguments({{"GUID", Text(kClick)}});
    fakeSound.Refuse(CKVAudioSetUpEmitterMessage::kID);
    ASSERT_TRUE(registry.Call("playSound", click));
    fakeSound.Accept(CKVAudioSetUpEmitterMessage::kID);
    ASSERT_TRUE(registry.Call("playSound", click));
    EXPECT_EQ((std::vector<std::string>{"SetUp refused", "SetUp -> 1",
                                        std::string("Play 1 ") + kClick + " target 0"}),
              fakeSound.Lines());
}

// Force is read according to the kind of value: the number 0.5 and the boolean true force, the
// text "yes" does not. A missing Name reads as empty text, which leaves the two blanks in "Mixer-
// 0  force".
TEST_F(SoundUIMessageListenerTest, MixerProgramsAndStopAllReachTheSoundInterface)
{
    ASSERT_TRUE(registry.Call("activateKVAudioMixerProgram", Arguments({{"Name", Text("duck")}})));
    ASSERT_TRUE(registry.Call("deactivateKVAudioMixerProgram",
                              Arguments({{"Name", Text("duck")}, {"Force", Number(0.5)}})));
    ASSERT_TRUE(registry.Call("deactivateKVAudioMixerProgram",
                              Arguments({{"Name", Text("duck")}, {"Force", Text("yes")}})));
    GFxValue yes;
    yes.SetBoolean(true);
    ASSERT_TRUE(registry.Call("deactivateKVAudioMixerProgram", Arguments({{"Force", yes}})));
    EXPECT_EQ((std::vector<std::string>{"Mixer+ 0 duck", "Mixer- 0 duck force", "Mixer- 0 duck",
                                        "Mixer- 0  force"}),
              fakeSound.Lines());
    ASSERT_TRUE(registry.Call("stopAllSound", GFxValue()));
    EXPECT_EQ(SoundMsg13019::kID, sound.received.back()) << "every emitter of the core, not only the UI's";
}

// The HUD announces itself on every load; the handlers are registered once and all go with Shutdown, which
// also ends the UI emitter.
TEST_F(SoundUIMessageListenerTest, RepeatedStartupsRegisterOnceAndShutdownRemovesEverything)
{
    // SetUp has already called Startup, so the five registrations are counted before the two
    // further calls. An unchanged count afterwards shows that those calls registered nothing.
    const size_t adds =
        size_t(std::count(ui.received.begin(), ui.received.end(), UIAddMessageHandlerMsg::kID));
    listener->Startup();
    listener->Startup();
    EXPECT_EQ(5u, adds);
    EXPECT_EQ(adds, size_t(std::count(ui.received.begin(), ui.received.end(), UIAddMessageHandlerMsg::kID)));
    // Gives the listener an emitter to end; the ShutDown line expected below depends on it.
    ASSERT_TRUE(registry.Call("playSound", Arguments({{"GUID", Text(kClick)}})));
    fakeSound.Clear();
    listener->Shutdown();
    EXPECT_TRUE(registry.handlers.empty());
    EXPECT_EQ(std::vector<std::string>{"ShutDown 1 finish fade"}, fakeSound.Lines());
    EXPECT_FALSE(listener->GetIsRegistered());
    listener->Startup();
    EXPECT_EQ(5u, registry.handlers.size()) << "registered again after a shut-down";
    // Destroying a started listener must remove its handlers without a call to Shutdown, or the
    // registry would keep handlers for an object that is gone.
    listener.reset();
    EXPECT_TRUE(registry.handlers.empty());
}
