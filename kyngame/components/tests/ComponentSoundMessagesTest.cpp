#include "kyngame/SoundMsg13014.h"
#include "kyngame/SoundMsg13017.h"
#include "kyngame/SoundMsg13022.h"
#include "kyngame/SoundMsg13023.h"
#include "kyngame/SoundMsg13024.h"
#include "kyngame/SoundMsg13025.h"
#include "kyngame/SoundMsg13026.h"
#include "kyngame/SoundMsg13027.h"
#include "kyngame/SoundMsg13030.h"
#include "kyngame/SoundMsg13039.h"
#include "kyngame/SoundMsg13040.h"
#include "kyngame/SoundMsg13041.h"
#include "kyngame/SoundMsg13042.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// The id a freshly built message carries and whether it already reads as answered.
template <typename Message> std::pair<uint32_t, bool> Built()
{
    const Message message;
    return {message.msgID, message.answer};
}
} // namespace

// A sound message the sound interface leaves unanswered must read as a failure, so every one starts false.
TEST(ComponentSoundMessagesTest, EachCarriesItsIdAndStartsUnanswered)
{
    const std::vector<std::pair<std::pair<uint32_t, bool>, uint32_t>> cases = {
        {Built<SoundMsg13014>(), 13014}, {Built<SoundMsg13017>(), 13017}, {Built<SoundMsg13022>(), 13022},
        {Built<SoundMsg13023>(), 13023}, {Built<SoundMsg13024>(), 13024}, {Built<SoundMsg13025>(), 13025},
        {Built<SoundMsg13026>(), 13026}, {Built<SoundMsg13027>(), 13027}, {Built<SoundMsg13030>(), 13030},
        {Built<SoundMsg13039>(), 13039}, {Built<SoundMsg13040>(), 13040}, {Built<SoundMsg13041>(), 13041},
        {Built<SoundMsg13042>(), 13042}};
    for (const auto& [built, id] : cases)
    {
        EXPECT_EQ(built.first, id);
        EXPECT_FALSE(built.second) << id;
    }
}

TEST(ComponentSoundMessagesTest, MusicEntriesStartChosenByNameAndEmittersFadeOut)
{
    // Id 0 is a real cue or parameter; only -1 lets the name choose.
    EXPECT_EQ(SoundMsg13039().cueID, -1);
    EXPECT_EQ(SoundMsg13040().cueID, -1);
    EXPECT_EQ(SoundMsg13041().cueID, -1);
    EXPECT_EQ(SoundMsg13042().parameterID, -1);
    EXPECT_EQ(SoundMsg13039().boredomTime, -1.0f);
    EXPECT_FALSE(SoundMsg13040().force);
    EXPECT_TRUE(SoundMsg13030().allowNativeFadeOut);
    EXPECT_TRUE(SoundMsg13017().event.IsNull());
    EXPECT_TRUE(SoundMsg13017().eventName.empty());
}
