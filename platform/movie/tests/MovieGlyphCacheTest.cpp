// The glyphs texts are drawn with, from the system's fonts as scripts/deps.sh installs them: a letter the
// text's face lacks is drawn from a face that has it, not as the face's missing-glyph box.
#include "../src/MovieGlyphCache.h"

#include "platform/movie/GFxFontProvider.h"

#include <gtest/gtest.h>

#include <string>

TEST(MovieGlyphs, LettersTheFaceLacksComeFromAFaceThatHasThem)
{
    NiPointer<GFxFontProvider> fonts = new GFxFontProvider;
    const std::string latin = fonts->GetFace(GFxFontProvider::kFallbackFamily).file;
    ASSERT_FALSE(latin.empty()) << "no DejaVu Sans installed";
    MovieGlyphCache glyphs;
    // Chinese and Japanese (kanji, hiragana, katakana), which DejaVu Sans lacks.
    for (const char32_t letter : {U'\u6f22', U'\u5b57', U'\u3072', U'\u30ab'})
    {
        SCOPED_TRACE(static_cast<uint32_t>(letter));
        const std::string other = GFxFontProvider::FindFileWithCharacter(letter);
        ASSERT_FALSE(other.empty()) << "no installed face has the letter";
        EXPECT_NE(other, latin);
        const MovieGlyphCache::Glyph* drawn = glyphs.GetGlyph(latin, 20, letter);
        const MovieGlyphCache::Glyph* its = glyphs.GetGlyph(other, 20, letter);
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(its, nullptr);
        EXPECT_EQ(drawn->width, its->width);
        EXPECT_EQ(drawn->height, its->height);
        EXPECT_EQ(drawn->left, its->left);
        EXPECT_EQ(drawn->top, its->top);
        EXPECT_FLOAT_EQ(drawn->advance, its->advance);
    }
    // A letter of a private plane that no face has: no file, and the face's own missing-glyph box.
    EXPECT_TRUE(GFxFontProvider::FindFileWithCharacter(U'\U0010FFFD').empty());
    const MovieGlyphCache::Glyph* box = glyphs.GetGlyph(latin, 20, U'\U0010FFFD');
    ASSERT_NE(box, nullptr);
    EXPECT_GT(box->width, 0);
}
