#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// The characters a name may use (or the vowels among them), read from a resource file of one character a
// line: only a line's first byte counts, as a code 0-255 (an empty line gives 0, which no name character
// matches since names end there). A code is kept once, so a long file holds at most 256 entries.
class KynNameCharacterList
{
public:
    static constexpr const char* kLettersFile = "characterCreationLetters.txt";
    static constexpr const char* kVowelsFile = "characterCreationVowels.txt";

    // Reads file from folder (the working folder when empty); false when it cannot be opened, the list
    // then staying empty.
    bool Load(const std::string& folder, const char* file);
    void Read(std::istream& in);
    bool Contains(char16_t c) const;
    const std::vector<char16_t>& Codes() const { return codes; }

private:
    void Add(unsigned char code);

    std::vector<char16_t> codes;
};
