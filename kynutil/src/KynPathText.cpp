#include "kynutil/KynPathText.h"

namespace
{

template <typename CharT> CharT LowerAscii(CharT c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<CharT>(c + ('a' - 'A')) : c;
}

template <typename CharT> bool IsSeparator(CharT c)
{
    return c == '\\' || c == '/';
}

template <typename CharT> size_t LastSeparator(const std::basic_string<CharT>& path)
{
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i - 1;
    return std::basic_string<CharT>::npos;
}

template <typename CharT>
std::basic_string<CharT> Normalize(const std::basic_string<CharT>& path, bool lowerCase)
{
    std::basic_string<CharT> out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size() && out.size() < kMaxPathChars; ++i)
    {
        CharT c = path[i];
        if (c == '/')
            c = '\\';
        else if (c == '\\' && i + 1 < path.size() && path[i + 1] == '\\')
            ++i;
        out.push_back(lowerCase ? LowerAscii(c) : c);
    }
    return out;
}

template <typename CharT>
std::basic_string<CharT> StripPathOf(const std::basic_string<CharT>& path, bool stripDirectory,
                                     bool stripExtension)
{
    std::basic_string<CharT> out = path;
    if (stripDirectory)
    {
        const size_t sep = LastSeparator(out);
        if (sep != std::basic_string<CharT>::npos)
            out.erase(0, sep + 1);
    }
    if (stripExtension)
    {
        const size_t dot = out.rfind(CharT('.'));
        if (dot != std::basic_string<CharT>::npos)
            out.erase(dot);
    }
    return out;
}

template <typename CharT> std::basic_string<CharT> DirectoryOf(const std::basic_string<CharT>& path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::basic_string<CharT>::npos ? path : path.substr(0, sep + 1);
}

} // namespace

std::string NormalizePath(const std::string& path, bool lowerCase)
{
    return Normalize(path, lowerCase);
}

std::u16string NormalizePathWide(const std::u16string& path, bool lowerCase)
{
    return Normalize(path, lowerCase);
}

std::u16string ConvertToBackslashes(const std::u16string& path)
{
    std::u16string out = path;
    for (auto& c : out)
        if (c == u'/')
            c = u'\\';
    return out;
}

std::u16string SanitizeFileName(const std::u16string& text)
{
    static const std::u16string kForbidden = u"\"\\/*:|<>";
    std::u16string out = text;
    for (auto& c : out)
        if (kForbidden.find(c) != std::u16string::npos)
            c = u'_';
    return out;
}

std::u16string StripPath(const std::u16string& path, bool stripDirectory, bool stripExtension)
{
    return StripPathOf(path, stripDirectory, stripExtension);
}

std::string StripPathNarrow(const std::string& path, bool stripDirectory, bool stripExtension)
{
    return StripPathOf(path, stripDirectory, stripExtension);
}

std::u16string GetDirectoryPart(const std::u16string& path)
{
    return DirectoryOf(path);
}

std::string GetDirectoryPartNarrow(const std::string& path)
{
    return DirectoryOf(path);
}

std::u16string GetBaseName(const std::u16string& path)
{
    const size_t sep = path.rfind(u'\\');
    if (sep == std::u16string::npos)
        return std::u16string();
    const size_t dot = path.find(u'.', sep + 1);
    if (dot == std::u16string::npos)
        return std::u16string();
    return path.substr(sep + 1, dot - sep - 1);
}

std::u16string JoinWithSeparator(const std::u16string& first, const std::u16string& second,
                                 char16_t separator)
{
    const size_t i = first.find_last_not_of(separator);
    if (i == std::u16string::npos)
        return second;
    const size_t j = second.find_first_not_of(separator);
    if (j == std::u16string::npos)
        return first;
    std::u16string out = first.substr(0, i + 1);
    out.push_back(separator);
    out.append(second, j, std::u16string::npos);
    return out;
}

bool MakeMapsRelativePath(std::u16string& path)
{
    const size_t maps = path.find(u"\\maps");
    if (maps == std::u16string::npos)
        return false;
    if (path.find(u".lvl") == std::u16string::npos && path.find(u".qvtriggers") == std::u16string::npos)
        return false;
    path.erase(0, maps);
    return true;
}

std::u16string StripDirectoryLevels(const std::u16string& path, int levels)
{
    constexpr size_t npos = std::u16string::npos;
    if (LastSeparator(path) == npos)
        return (path.find(u'.') == npos && levels != 0) ? std::u16string() : path;

    std::u16string out = path;
    bool endedWithSeparator = false;
    bool hasFileName = false;
    if (IsSeparator(out.back()))
    {
        out.pop_back();
        endedWithSeparator = true;
    }
    else
    {
        const size_t dot = out.rfind(u'.');
        hasFileName = dot != npos && dot > LastSeparator(out);
    }
    for (int n = 0; n < levels; ++n)
    {
        const size_t last = LastSeparator(out);
        if (!hasFileName)
        {
            if (last == npos)
            {
                out.clear();
                break;
            }
            const bool keepSeparator = endedWithSeparator && n + 1 == levels;
            out.erase(keepSeparator ? last + 1 : last);
            continue;
        }
        const size_t before = last == 0 || last == npos ? npos : LastSeparator(out.substr(0, last));
        if (before == npos)
        {
            if (out.find(u':') == npos && last != npos)
                out.erase(0, last + 1);
            break;
        }
        out.erase(before + 1, last - before);
    }
    return out;
}

std::string StripResourcePrefix(const std::string& path)
{
    static const std::string kPrefix = "client\\res\\";
    const size_t at = path.find(kPrefix);
    return at == std::string::npos ? path : path.substr(at + kPrefix.size());
}
