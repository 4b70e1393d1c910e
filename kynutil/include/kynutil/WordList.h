#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

// The words a restricted chat mode lets a player type: stems from a word-list file expanded into their
// derived forms, plus the words the server later reports as acceptable.
class WordList
{
public:
    WordList() = default;
    virtual ~WordList() = default;

    void Clear();
    // False (and nothing changes) when the file does not open; words already held stay.
    bool LoadFile(const std::u16string& path);
    // Adds the other list's words, dictionary and learned, to this one's.
    void TakeWords(WordList& other);
    void AddWord(const std::u16string& word, bool dictionary);
    bool Contains(const std::u16string& word) const;
    // Appends dictionary words that begin with the prefix, in order, until out holds maxCount entries.
    void Suggest(const std::u16string& prefix, size_t maxCount, std::vector<std::u16string>& out) const;

    size_t GetDictionarySize() const { return mDictionary.size(); }

private:
    // Adds the line's stem and its derived forms, each tried first at the hint, which ends after the last.
    void AddEntry(std::u16string_view line, std::set<std::u16string>::iterator& hint);

    std::set<std::u16string> mDictionary;
    std::set<std::u16string> mLearned;
};

// Applies one affix rule of the word-list files (walk + D gives walked); the word is lower-cased either way.
void ExpandAffix(std::u16string& word, char16_t flag);
// True for the flags that put a prefix in front: "A", "I" and "U" (upper case only).
bool IsPrefixFlag(char16_t flag);
