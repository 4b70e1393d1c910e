#include "../src/KVUIMovieEvents.h"

#include <gtest/gtest.h>

namespace
{

// A key event's one-byte code is the key's character where it has a byte and 0 where it has none: a
// character's low byte alone would hand the movie a digit or a letter the player never typed.
TEST(KeyAsciiCode, IsTheCharactersByteOrNone)
{
    const struct
    {
        char16_t typed;
        uint8_t code;
    } cases[] = {
        {u'a', 97},     {u'6', 54},     {0, 0}, {u'\u00E9', 0xE9}, // Latin-1 keeps its byte
        {u'\u0436', 0}, {u'\u0136', 0}, // Cyrillic and Latin Extended: low bytes "6"
        {u'\u6F22', 0}, {u'\uFFFF', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, KeyAsciiCode(c.typed)) << static_cast<int>(c.typed);
}

} // namespace
