#pragma once

#include "kynUIWidgets/KynNameCharacterList.h"

#include <array>
#include <cstdint>
#include <string>

// The pet-name rules: made for one naming attempt, it answers the first rule the name breaks as a code.
class KynNameChecker
{
public:
    enum Code : int32_t
    {
        kNotChecked = 0,
        kValid = 1,
        kEmpty = 2,
        kTooLong = 3,
        kHasSpace = 4,
        kBadCharacter = 5,
        kNoVowel = 6,
        kWordTooShort = 7,
    };
    static constexpr uint32_t kMaxLength = 24;

    // Reads the letters, then the vowels, from the files in folder (the working folder when empty).
    explicit KynNameChecker(const std::string& folder = std::string());
    KynNameChecker(KynNameCharacterList letters, KynNameCharacterList vowels);

    // Keeps at most 24 characters and the full length; false for a null or empty text.
    bool SetName(const char16_t* text);
    bool IsValid();
    int32_t Check();
    int32_t GetCode() const { return code; }

    bool LoadLetters(const std::string& folder);
    bool LoadVowels(const std::string& folder);

private:
    int32_t CheckLength() const;
    int32_t CheckSpaces() const;
    int32_t CheckLetters() const;
    int32_t CheckWordLength() const;
    int32_t CheckVowels() const;

    std::array<char16_t, kMaxLength + 2> name{};
    uint32_t length = 0;
    KynNameCharacterList letters;
    KynNameCharacterList vowels;
    int32_t code = kNotChecked;
};
