/*
 * Checks a character name in two steps: SetName copies it into a fixed buffer, then Check runs
 * five rules over it and keeps the first failure as the code. CheckLength must stay first, because
 * length counts the whole text while the buffer holds at most kMaxLength characters, and the space
 * and letter rules index the buffer by length.
 */
#include "kynUIWidgets/KynNameChecker.h"

#include <utility>

namespace
{
constexpr uint32_t kMinWordLength = 3;
constexpr int kWordsExamined = 2;

bool EndsWord(char16_t c)
{
    return c == 0 || c == u' ' || c == u'_';
}
} // namespace

KynNameChecker::KynNameChecker(const std::string& folder)
{
    LoadLetters(folder);
    LoadVowels(folder);
}

KynNameChecker::KynNameChecker(KynNameCharacterList letters, KynNameCharacterList vowels)
    : letters(std::move(letters)), vowels(std::move(vowels))
{
}

bool KynNameChecker::LoadLetters(const std::string& folder)
{
    return letters.Load(folder, KynNameCharacterList::kLettersFile);
}

bool KynNameChecker::LoadVowels(const std::string& folder)
{
    return vowels.Load(folder, KynNameCharacterList::kVowelsFile);
}

bool KynNameChecker::SetName(const char16_t* text)
{
    // A null text leaves the previous name in place.
    if (text == nullptr)
    {
        return false;
    }
    // Clears what a longer earlier name left behind, so the word rules find a terminator right
    // after the new one.
    name.fill(0);
    length = 0;
    while (text[length] != 0)
    {
        if (length < kMaxLength)
        {
            name[length] = text[length];
        }
        // Counts on past the buffer's limit, which is how CheckLength can tell that a name is too
        // long.
        ++length;
    }
    return length != 0;
}

bool KynNameChecker::IsValid()
{
    return Check() == kValid;
}

int32_t KynNameChecker::Check()
{
    code = kValid;
    for (int32_t (KynNameChecker::*rule)() const :
         {&KynNameChecker::CheckLength, &KynNameChecker::CheckSpaces, &KynNameChecker::CheckLetters,
          &KynNameChecker::CheckWordLength, &KynNameChecker::CheckVowels})
    {
        code = (this->*rule)();
        if (code != kValid)
        {
            break;
        }
    }
    return code;
}

int32_t KynNameChecker::CheckLength() const
{
    if (length == 0)
    {
        return kEmpty;
    }
    return length > kMaxLength ? kTooLong : kValid;
}

int32_t KynNameChecker::CheckSpaces() const
{
    for (uint32_t i = 0; i < length; ++i)
    {
        if (name[i] == u' ')
        {
            return kHasSpace;
        }
    }
    return kValid;
}

int32_t KynNameChecker::CheckLetters() const
{
    for (uint32_t i = 0; i < length; ++i)
    {
        if (!letters.Contains(name[i]))
        {
            return kBadCharacter;
        }
    }
    return kValid;
}

int32_t KynNameChecker::CheckWordLength() const
{
    // The buffer always ends in a terminator, so every word ends inside it.
    size_t at = 0;
    for (int word = 0; word < kWordsExamined; ++word)
    {
        uint32_t letterCount = 0;
        while (!EndsWord(name[at]))
        {
            ++letterCount;
            ++at;
        }
        // The first word may not be empty, but the second may: "abc_" passes, while "_abc" and
        // "abc_de" fail. A third word is not examined.
        if ((word == 0 && letterCount == 0) || (letterCount > 0 && letterCount < kMinWordLength))
        {
            return kWordTooShort;
        }
        if (name[at] == 0)
        {
            return kValid;
        }
        ++at;
    }
    return kValid;
}

// Looks at the first word only; a vowel after the first underscore does not count.
int32_t KynNameChecker::CheckVowels() const
{
    for (size_t at = 0; !EndsWord(name[at]); ++at)
    {
        if (vowels.Contains(name[at]))
        {
            return kValid;
        }
    }
    return kNoVowel;
}
