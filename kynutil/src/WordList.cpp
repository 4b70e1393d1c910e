#include "kynutil/WordList.h"

#include "kynutil/KynHostPath.h"

#include <cstdio>
#include <cstring>
#include <cwctype>

namespace
{

char16_t LowerChar(char16_t c)
{
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

char16_t UpperChar(char16_t c)
{
    return static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
}

void LowerInPlace(std::u16string& text)
{
    for (char16_t& c : text)
        c = LowerChar(c);
}

bool IsVowel(char16_t c)
{
    c = LowerChar(c);
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

bool EndsWith(const std::u16string& word, char16_t c)
{
    return !word.empty() && word.back() == c;
}

// A final "y" after a consonant becomes "i" (try -> tri-); true when it did.
bool YToI(std::u16string& word)
{
    const size_t n = word.size();
    if (n < 2 || word[n - 1] != u'y' || IsVowel(word[n - 2]))
        return false;
    word[n - 1] = u'i';
    return true;
}

void DropEOrYToI(std::u16string& word)
{
    if (EndsWith(word, u'e'))
        word.pop_back();
    else
        YToI(word);
}

void DropE(std::u16string& word)
{
    if (EndsWith(word, u'e'))
        word.pop_back();
}

// The N and X rules differ only in their plural ending.
void NounEnding(std::u16string& word, const char16_t* plural)
{
    if (EndsWith(word, u'e'))
    {
        word.pop_back();
        word += u"ion";
    }
    else if (EndsWith(word, u'y'))
    {
        word.pop_back();
        word += u"ication";
    }
    else
    {
        word += u"en";
    }
    word += plural;
}

} // namespace

bool IsPrefixFlag(char16_t flag)
{
    return flag == u'A' || flag == u'I' || flag == u'U';
}

void ExpandAffix(std::u16string& word, char16_t flag)
{
    if (word.empty())
        return;
    LowerInPlace(word);
    switch (UpperChar(flag))
    {
    case u'A':
        word.insert(0, u"re");
        break;
    case u'I':
        word.insert(0, u"in");
        break;
    case u'U':
        word.insert(0, u"un");
        break;
    case u'D':
        DropEOrYToI(word);
        word += u"ed";
        break;
    case u'G':
        DropE(word);
        word += u"ing";
        break;
    case u'H':
        if (EndsWith(word, u'y'))
        {
            word.pop_back();
            word += u"ieth";
        }
        else
        {
            word += u"th";
        }
        break;
    case u'J':
        DropE(word);
        word += u"ings";
        break;
    case u'L':
        word += u"ly";
        break;
    case u'M':
        word += u"'s";
        break;
    case u'N':
        NounEnding(word, u"");
        break;
    case u'P':
        YToI(word);
        word += u"ness";
        break;
    case u'R':
        DropEOrYToI(word);
        word += u"er";
        break;
    case u'S':
    {
        const char16_t last = word.back();
        if (last == u's' || last == u'x' || last == u'z' || last == u'h')
            word += u"es";
        else if (YToI(word))
            word += u"es";
        else
            word += u"s";
        break;
    }
    case u'T':
        DropEOrYToI(word);
        word += u"est";
        break;
    case u'V':
        DropE(word);
        word += u"ive";
        break;
    case u'X':
        NounEnding(word, u"s");
        break;
    case u'Y':
        word += u"y";
        break;
    case u'Z':
        DropEOrYToI(word);
        word += u"ers";
        break;
    default:
        break;
    }
}

void WordList::Clear()
{
    mDictionary.clear();
    mLearned.clear();
}

bool WordList::LoadFile(const std::u16string& path)
{
    FILE* file = std::fopen(KynHostPath::Resolve(path).c_str(), "rb");
    if (file == nullptr)
        return false;
    // Lines come in pieces of at most 127 characters, as the list format has always been read.
    char piece[128];
    while (std::fgets(piece, sizeof(piece), file) != nullptr)
    {
        size_t length = std::strlen(piece);
        if (length > 0 && piece[length - 1] == '\n')
        {
            --length;
            if (length > 0 && piece[length - 1] == '\r')
                --length;
        }
        if (length == 0)
            continue;
        std::u16string line;
        line.reserve(length);
        for (size_t i = 0; i < length; ++i)
            line.push_back(static_cast<unsigned char>(piece[i]));
        AddEntry(line);
    }
    std::fclose(file);
    return true;
}

void WordList::AddEntry(const std::u16string& line)
{
    std::u16string stem = line;
    std::u16string flags;
    const size_t slash = line.rfind(u'/');
    if (slash != std::u16string::npos && slash != 0)
    {
        stem = line.substr(0, slash);
        flags = line.substr(slash + 1);
    }
    std::set<char16_t> prefixes{u'\0'};
    std::set<char16_t> suffixes;
    for (char16_t flag : flags)
        (IsPrefixFlag(flag) ? prefixes : suffixes).insert(flag);

    for (char16_t prefix : prefixes)
    {
        std::u16string word = stem;
        if (prefix != u'\0')
        {
            ExpandAffix(word, prefix);
            AddWord(word, true);
        }
        for (char16_t suffix : suffixes)
        {
            std::u16string form = word;
            ExpandAffix(form, suffix);
            AddWord(form, true);
        }
    }
    AddWord(stem, true);
}

void WordList::AddWord(const std::u16string& word, bool dictionary)
{
    if (word.empty())
        return;
    std::u16string lower = word;
    LowerInPlace(lower);
    (dictionary ? mDictionary : mLearned).insert(std::move(lower));
}

bool WordList::Contains(const std::u16string& word) const
{
    if (word.empty())
        return false;
    std::u16string lower = word;
    LowerInPlace(lower);
    return mDictionary.count(lower) != 0 || mLearned.count(lower) != 0;
}

void WordList::Suggest(const std::u16string& prefix, size_t maxCount, std::vector<std::u16string>& out) const
{
    if (prefix.empty() || maxCount == 0)
        return;
    std::u16string lower = prefix;
    LowerInPlace(lower);
    for (auto it = mDictionary.lower_bound(lower); it != mDictionary.end(); ++it)
    {
        if (it->size() < lower.size() || it->compare(0, lower.size(), lower) != 0)
            return;
        out.push_back(*it);
        if (out.size() >= maxCount)
            return;
    }
}
