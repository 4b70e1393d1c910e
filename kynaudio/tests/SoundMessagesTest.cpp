/*
 * Pins down what sound messages contain straight after construction, before a sender fills
 * anything in. Nothing is sent and no sound interface is made; each message is built, read and
 * dropped. The first test runs the whole id block through one template and compares against a
 * table, while the other two check the starting values of single fields. Changing a default in a
 * message class therefore shows up here, even where the senders that rely on it set only some of
 * the fields.
 */
#include "kynaudio/SoundMsg13000.h"
#include "kynaudio/SoundMsg13001.h"
#include "kynaudio/SoundMsg13002.h"
#include "kynaudio/CKVAudioApplyConfigSettingsMessage.h"
#include "kynaudio/SoundMsg13004.h"
#include "kynaudio/SoundMsg13005.h"
#include "kynaudio/SoundMsg13006.h"
#include "kynaudio/SoundMsg13007.h"
#include "kynaudio/SoundMsg13008.h"
#include "kynaudio/SoundMsg13009.h"
#include "kynaudio/SoundMsg13010.h"
#include "kynaudio/SoundMsg13011.h"
#include "kynaudio/SoundMsg13012.h"
#include "kynaudio/SoundMsg13013.h"
#include "kynaudio/SoundMsg13014.h"
#include "kynaudio/SoundMsg13015.h"
#include "kynaudio/SoundMsg13016.h"
#include "kynaudio/SoundMsg13017.h"
#include "kynaudio/CKVAudioGetEventIsLoopingMessage.h"
#include "kynaudio/SoundMsg13019.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioShutDownEmitterMessage.h"
#include "kynaudio/SoundMsg13022.h"
#include "kynaudio/SoundMsg13023.h"
#include "kynaudio/SoundMsg13024.h"
#include "kynaudio/SoundMsg13025.h"
#include "kynaudio/SoundMsg13026.h"
#include "kynaudio/SoundMsg13027.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kynaudio/SoundMsg13030.h"
#include "kynaudio/SoundMsg13031.h"
#include "kynaudio/SoundMsg13032.h"
#include "kynaudio/SoundMsg13033.h"
#include "kynaudio/SoundMsg13034.h"
#include "kynaudio/SoundMsg13035.h"
#include "kynaudio/CKVAudioSetMixerCategoryVolumeFactorMessage.h"
#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioDeactivateMixerProgramMessage.h"
#include "kynaudio/SoundMsg13039.h"
#include "kynaudio/SoundMsg13040.h"
#include "kynaudio/SoundMsg13041.h"
#include "kynaudio/SoundMsg13042.h"
#include "kynaudio/SoundMsg13043.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// The id a freshly built message carries and whether it already reads as answered.
template <typename Message> std::pair<uint32_t, bool> Built()
{
    // Declared without braces so that the class's own constructor and member initialisers decide
    // the values; braces could zero a field that the class forgot to set. A const object written
    // this way compiles only if the class does initialise itself.
    const Message message;
    return {message.msgID, message.answer};
}
} // namespace

// A sound message the sound interface leaves unanswered must read as a failure, so every one starts false.
TEST(SoundMessagesTest, EveryIdOfTheBlockIsOneClassAndStartsUnanswered)
{
    // The expected ids are written out as numbers, running from 13000 to 13043 without a gap, 44
    // rows in all. Taking them from the classes would compare each id with itself. A class built
    // with its neighbour's id, say 13006 in SoundMsg13005, fails on its own row. A new message has
    // to be given a row by hand, as nothing here finds it otherwise.
    const std::vector<std::pair<std::pair<uint32_t, bool>, uint32_t>> cases = {
        {Built<SoundMsg13000>(), 13000},
        {Built<SoundMsg13001>(), 13001},
        {Built<SoundMsg13002>(), 13002},
        {Built<CKVAudioApplyConfigSettingsMessage>(), 13003},
        {Built<SoundMsg13004>(), 13004},
        {Built<SoundMsg13005>(), 13005},
        {Built<SoundMsg13006>(), 13006},
        {Built<SoundMsg13007>(), 13007},
        {Built<SoundMsg13008>(), 13008},
        {Built<SoundMsg13009>(), 13009},
        {Built<SoundMsg13010>(), 13010},
        {Built<SoundMsg13011>(), 13011},
        {Built<SoundMsg13012>(), 13012},
        {Built<SoundMsg13013>(), 13013},
        {Built<SoundMsg13014>(), 13014},
        {Built<SoundMsg13015>(), 13015},
        {Built<SoundMsg13016>(), 13016},
        {Built<SoundMsg13017>(), 13017},
        {Built<CKVAudioGetEventIsLoopingMessage>(), 13018},
        {Built<SoundMsg13019>(), 13019},
        {Built<CKVAudioSetUpEmitterMessage>(), 13020},
        {Built<CKVAudioShutDownEmitterMessage>(), 13021},
        {Built<SoundMsg13022>(), 13022},
        {Built<SoundMsg13023>(), 13023},
        {Built<SoundMsg13024>(), 13024},
        {Built<SoundMsg13025>(), 13025},
        {Built<SoundMsg13026>(), 13026},
        {Built<SoundMsg13027>(), 13027},
        {Built<CKVAudioPlayEmitterMessage>(), 13028},
        {Built<CKVAudioStopEmitterMessage>(), 13029},
        {Built<SoundMsg13030>(), 13030},
        {Built<SoundMsg13031>(), 13031},
        {Built<SoundMsg13032>(), 13032},
        {Built<SoundMsg13033>(), 13033},
        {Built<SoundMsg13034>(), 13034},
        {Built<SoundMsg13035>(), 13035},
        {Built<CKVAudioSetMixerCategoryVolumeFactorMessage>(), 13036},
        {Built<CKVAudioActivateMixerProgramMessage>(), 13037},
        {Built<CKVAudioDeactivateMixerProgramMessage>(), 13038},
        {Built<SoundMsg13039>(), 13039},
        {Built<SoundMsg13040>(), 13040},
        {Built<SoundMsg13041>(), 13041},
        {Built<SoundMsg13042>(), 13042},
        {Built<SoundMsg13043>(), 13043}};
    // EXPECT does not stop the loop, so one run reports each wrong row.
    for (const auto& [built, id] : cases)
    {
        EXPECT_EQ(built.first, id);
        // The id is added because a failed EXPECT_FALSE would show just "built.second", which does
        // not tell the row; the comparison above prints both ids by itself.
        EXPECT_FALSE(built.second) << id;
    }
}

TEST(SoundMessagesTest, MusicEntriesStartChosenByNameAndEmittersFadeOut)
{
    // Id 0 is a real cue or parameter; only -1 lets the name choose.
    EXPECT_EQ(SoundMsg13039().cueID, -1);
    EXPECT_EQ(SoundMsg13040().cueID, -1);
    EXPECT_EQ(SoundMsg13041().cueID, -1);
    EXPECT_EQ(SoundMsg13042().parameterID, -1);
    // Comparing floats exactly is fine here, since -1 has an exact representation and no
    // arithmetic is involved.
    EXPECT_EQ(SoundMsg13039().boredomTime, -1.0f);
    EXPECT_FALSE(SoundMsg13040().force);
    // Fading is on unless the sender clears it; the same flag of SoundMsg13019 is checked in the
    // next test.
    EXPECT_TRUE(SoundMsg13030().allowNativeFadeOut);
    // An event can be given by id or by name, and a new message has neither, so a sender that sets
    // one leaves no stale value in the other.
    EXPECT_TRUE(SoundMsg13017().event.IsNull());
    EXPECT_TRUE(SoundMsg13017().eventName.empty());
}

TEST(SoundMessagesTest, ConstructedValuesAreTheOnesTheSoundInterfaceReadsAsNone)
{
    const SoundMsg13009 stats;
    // Up along Y and forward along Z start at length 1, because an all-zero vector would have no
    // direction; statistics that nobody filled in still describe a usable listener.
    EXPECT_EQ(stats.listenerUpY, 1.0f);
    EXPECT_EQ(stats.listenerForwardZ, 1.0f);
    EXPECT_EQ(stats.listenerForwardX + stats.listenerUpX + stats.totalCPU, 0.0f);
    // These lists start empty, so a query that goes unanswered shows no entries.
    EXPECT_TRUE(SoundMsg13011().activePrograms.empty());
    EXPECT_TRUE(SoundMsg13012().sources.empty());
    EXPECT_TRUE(SoundMsg13013().parameters.empty());
    EXPECT_TRUE(CKVAudioShutDownEmitterMessage().allowPlaybackToFinish);
    EXPECT_TRUE(SoundMsg13019().allowNativeFadeOut);
    // Zero stands for no target here and for no program id below, unlike the cue and parameter ids
    // above, where 0 is a real one and -1 means none.
    EXPECT_EQ(CKVAudioPlayEmitterMessage().callbackTarget, 0u);
    EXPECT_TRUE(CKVAudioPlayEmitterMessage().event.IsNull());
    // As a factor, 1 leaves a volume as it is: 0.8 * 1 is still 0.8, while a default of 0 would
    // silence the category.
    EXPECT_EQ(CKVAudioSetMixerCategoryVolumeFactorMessage().volumeFactor, 1.0f);
    // A sender can therefore set just programName, as Activate in the fixture does, and leave the
    // id at none.
    EXPECT_EQ(CKVAudioActivateMixerProgramMessage().programID, 0u);
    EXPECT_FALSE(CKVAudioDeactivateMixerProgramMessage().force);
}

