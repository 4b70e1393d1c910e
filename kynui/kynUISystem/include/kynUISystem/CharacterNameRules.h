#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The character name rules of the creation screens: 3 to 24 characters, no blank, every character one of the
// allowed letters and at least one of them a vowel. The letters and the vowels are text files of the
// resource folder, each character of which (blanks and line ends aside) is one allowed letter or vowel.
class CharacterNameRules
{
public:
    static constexpr size_t kMinLength = 3;
    static constexpr size_t kMaxLength = 24;
    static constexpr const char* kLettersFile = "characterCreationLetters.txt";
    static constexpr const char* kVowelsFile = "characterCreationVowels.txt";
    // Larger files are refused: a letter list is short.
    static constexpr size_t kMaxFileSize = 64 * 1024;

    // The process's rules, read from the working folder on first use; a file that cannot be read allows
    // nothing (logged).
    static const CharacterNameRules& Instance();

    // The letters or vowels from UTF-8 text.
    void SetLetters(std::string_view utf8);
    void SetVowels(std::string_view utf8);
    bool IsValid(const std::u16string& name) const;

    // Reads a rules file; false (and the text empty) when it cannot be read or is too large.
    static bool ReadFile(const char* path, std::string& text);

private:
    static std::u16string Characters(std::string_view utf8);

    std::u16string letters;
    std::u16string vowels;
};
