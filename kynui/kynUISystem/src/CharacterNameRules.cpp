/*
 * Decides whether a character name may be used, from two character sets read from files: the
 * allowed letters and the vowels, of which a name needs at least one. The shared instance reads
 * both files on first use and keeps the sets from then on. A file that cannot be read leaves its
 * set empty, and with either set empty IsValid refuses whatever name it is given.
 */
#include "kynUISystem/CharacterNameRules.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <fstream>
#include <iterator>

const CharacterNameRules& CharacterNameRules::Instance()
{
    static const CharacterNameRules rules = []
    {
        CharacterNameRules read;
        std::string text;
        if (ReadFile(kLettersFile, text))
        {
            read.SetLetters(text);
        }
        if (ReadFile(kVowelsFile, text))
        {
            read.SetVowels(text);
        }
        return read;
    }();
    return rules;
}

bool CharacterNameRules::ReadFile(const char* path, std::string& text)
{
    text.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        GetKynLogger().LogF(3, u"Character name rules: cannot read %S; no name passes", path);
        return false;
    }
    std::string read;
    // One byte more than the limit is asked for, so a file of exactly the limit can be told from
    // one that is too large.
    read.resize(kMaxFileSize + 1);
    file.read(read.data(), static_cast<std::streamsize>(read.size()));
    read.resize(static_cast<size_t>(file.gcount()));
    if (read.size() > kMaxFileSize)
    {
        GetKynLogger().LogF(3, u"Character name rules: %S is larger than %d bytes; no name passes", path,
                            static_cast<int32_t>(kMaxFileSize));
        return false;
    }
    text = std::move(read);
    return true;
}

std::u16string CharacterNameRules::Characters(std::string_view utf8)
{
    std::u16string kept;
    for (const char16_t c : UTF8ToWString(utf8))
    {
        // Blanks, line breaks and a byte order mark are left out and repeats are dropped, so "a b
        // a" gives "ab".
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != 0xFEFF &&
            kept.find(c) == std::u16string::npos)
        {
            kept += c;
        }
    }
    return kept;
}

void CharacterNameRules::SetLetters(std::string_view utf8)
{
    letters = Characters(utf8);
}

void CharacterNameRules::SetVowels(std::string_view utf8)
{
    vowels = Characters(utf8);
}

bool CharacterNameRules::IsValid(const std::u16string& name) const
{
    if (name.size() < kMinLength || name.size() > kMaxLength)
    {
        return false;
    }
    bool hasVowel = false;
    for (const char16_t c : name)
    {
        if (c == u' ' || letters.find(c) == std::u16string::npos)
        {
            return false;
        }
        // One vowel is enough, but the loop runs on because the remaining characters must still be
        // allowed letters.
        hasVowel = hasVowel || vowels.find(c) != std::u16string::npos;
    }
    return hasVowel;
}
