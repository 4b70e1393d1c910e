#include "kynutil/WordList.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynWholeFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>

namespace
{

char16_t LowerChar(char16_t c)
{
    // ASCII other than the capitals is its own lower case in every locale; the lists are almost all of it.
    if (c < 0x80 && (c < u'A' || c > u'Z'))
        return c;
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

void WordList::TakeWords(WordList& other)
{
    // Nodes move over without copying their words; a word both hold stays in the other.
    if (mDictionary.empty())
        mDictionary.swap(other.mDictionary);
    else
        mDictionary.merge(other.mDictionary);
    if (mLearned.empty())
        mLearned.swap(other.mLearned);
    else
        mLearned.merge(other.mLearned);
}

bool WordList::LoadFile(const std::u16string& path)
{
    // A folder under the name, or a read that fails part-way, leaves the list as it was.
    std::string bytes;
    if (!ReadWholeFile(KynHostPath::Resolve(path), bytes))
        return false;
    // The lists are UTF-16 text with its byte-order mark; a file without one is read a byte per character.
    const bool little = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE;
    const bool big = bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF;
    std::u16string text;
    if (little || big)
    {
        text.resize((bytes.size() - 2) / 2);
        const auto* in = reinterpret_cast<const uint8_t*>(bytes.data()) + 2;
        const int low = little ? 0 : 1;
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(in[2 * i + low] | (in[2 * i + 1 - low] << 8));
    }
    else
    {
        text.resize(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            text[i] = static_cast<unsigned char>(bytes[i]);
    }
    // Lines come in pieces of at most 127 characters, as the list format has always been read; a zero ends
    // the piece it is in, as it ended the line read as a C string.
    constexpr size_t kPiece = 127;
    const std::u16string_view all(text);
    auto hint = mDictionary.end();
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = start;
        while (end < all.size() && end - start < kPiece && all[end] != u'\n')
            ++end;
        const bool lineEnd = end < all.size() && all[end] == u'\n';
        std::u16string_view line = all.substr(start, end - start);
        start = lineEnd ? end + 1 : end;
        const size_t zero = line.find(u'\0');
        if (zero != std::u16string_view::npos)
            line = line.substr(0, zero);
        if (lineEnd && !line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (!line.empty())
            AddEntry(line, hint);
    }
    return true;
}

void WordList::AddEntry(std::u16string_view line, std::set<std::u16string>::iterator& hint)
{
    std::u16string_view stem = line;
    std::u16string_view flags;
    const size_t slash = line.rfind(u'/');
    if (slash != std::u16string_view::npos && slash != 0)
    {
        stem = line.substr(0, slash);
        flags = line.substr(slash + 1);
    }
    // Each flag counts once, however often the line names it; the "no prefix" entry comes first.
    std::vector<char16_t> prefixes{u'\0'};
    std::vector<char16_t> suffixes;
    for (char16_t flag : flags)
    {
        std::vector<char16_t>& kind = IsPrefixFlag(flag) ? prefixes : suffixes;
        if (std::find(kind.begin(), kind.end(), flag) == kind.end())
            kind.push_back(flag);
    }
    // The lists run in alphabetical order, so a form mostly belongs right after the one added before it:
    // tried there first, it takes no walk down the tree (a form that belongs elsewhere still goes where it
    // belongs).
    const auto add = [this, &hint](std::u16string word)
    {
        if (word.empty())
            return;
        LowerInPlace(word);
        hint = std::next(mDictionary.insert(hint, std::move(word)));
    };
    const std::u16string stemText(stem);
    for (char16_t prefix : prefixes)
    {
        std::u16string word = stemText;
        if (prefix != u'\0')
        {
            ExpandAffix(word, prefix);
            add(word);
        }
        for (char16_t suffix : suffixes)
        {
            std::u16string form = word;
            ExpandAffix(form, suffix);
            add(std::move(form));
        }
    }
    add(stemText);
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
