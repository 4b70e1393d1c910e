/*
 * Judges a character name in a single pass without copying it: the first character that breaks a
 * rule settles the verdict and ends the loop. Callers learn only whether the verdict was Valid,
 * not which rule failed. The letter and vowel lists have to be filled before a name can pass.
 */
#include "kynUIWidgets/KynNameRules.h"

#include <utility>

namespace
{
enum class Verdict
{
    Undecided,
    Valid,
    TooShort,
    NoVowel,
    HasSpace,
    BadCharacter,
    TooLong,
};

constexpr size_t kMinLength = 3;
constexpr size_t kLastPosition = 24;
} // namespace

KynNameRules& KynNameRules::Instance()
{
    static KynNameRules rules;
    return rules;
}

KynNameRules::KynNameRules(const std::string& folder)
{
    LoadLetters(folder);
    LoadVowels(folder);
}

KynNameRules::KynNameRules(KynNameCharacterList letters, KynNameCharacterList vowels)
    : letters(std::move(letters)), vowels(std::move(vowels))
{
}

bool KynNameRules::LoadLetters(const std::string& folder)
{
    return letters.Load(folder, KynNameCharacterList::kLettersFile);
}

bool KynNameRules::LoadVowels(const std::string& folder)
{
    return vowels.Load(folder, KynNameCharacterList::kVowelsFile);
}

bool KynNameRules::IsValidName(const char16_t* name) const
{
    if (name == nullptr || name[0] == 0)
    {
        return false;
    }
    Verdict verdict = Verdict::Undecided;
    bool vowelSeen = false;
    for (size_t i = 0; verdict == Verdict::Undecided; ++i)
    {
        const char16_t c = name[i];
        if (c == 0)
        {
            // Length is tested before the vowel, so a two-letter name is TooShort even if it has
            // none.
            verdict = i < kMinLength ? Verdict::TooShort : vowelSeen ? Verdict::Valid : Verdict::NoVowel;
        }
        else if (c == u' ')
        {
            verdict = Verdict::HasSpace;
        }
        else if (!letters.Contains(c))
        {
            verdict = Verdict::BadCharacter;
        }
        else
        {
            vowelSeen = vowelSeen || vowels.Contains(c);
            // Positions count from 0: a name of 24 characters has its terminator at position 24
            // and passes, while a 25th character there makes it TooLong. This also bounds the
            // loop.
            if (i >= kLastPosition)
            {
                verdict = Verdict::TooLong;
            }
        }
    }
    return verdict == Verdict::Valid;
}
