#pragma once

#include "kynUIWidgets/KynNameCharacterList.h"

#include <string>

// The character-name rule of the creation screens and their movies: 3 to 24 characters from the letters
// file, no space, at least one of them from the vowels file.
class KynNameRules
{
public:
    // The process's rules, read from the resource folder (the working folder) on first use.
    static KynNameRules& Instance();

    // Reads the letters, then the vowels, from the files in folder (the working folder when empty).
    explicit KynNameRules(const std::string& folder = std::string());
    KynNameRules(KynNameCharacterList letters, KynNameCharacterList vowels);

    bool IsValidName(const char16_t* name) const;

    // False when the file cannot be opened; the list then stays empty and refuses every name.
    bool LoadLetters(const std::string& folder);
    bool LoadVowels(const std::string& folder);

private:
    KynNameCharacterList letters;
    KynNameCharacterList vowels;
};
