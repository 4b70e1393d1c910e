#include "kynutil/KynHostPath.h"

#include "kynutil/KynStringConvert.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace
{

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (y == 0)
            return false;
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return b[i] == 0;
}

// The folder's entry that matches the name ignoring case, or empty when none does.
std::string FindEntry(const std::string& folder, const std::string& name)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!dir)
        return std::string();
    while (const dirent* entry = ::readdir(dir.get()))
        if (EqualsIgnoringAsciiCase(name, entry->d_name))
            return entry->d_name;
    return std::string();
}

} // namespace

std::string KynHostPath::Resolve(std::u16string_view path)
{
    std::string text = WStringToUTF8(path);
    bool absolute = false;
    size_t start = 0;
    if (text.size() >= 2 && text[1] == ':' &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
    {
        absolute = true;
        start = 2;
    }
    std::vector<std::string> components;
    std::string current;
    for (size_t i = start; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\\' || c == '/')
        {
            if (i == start)
                absolute = true;
            if (!current.empty())
                components.push_back(std::move(current));
            current.clear();
        }
        else
            current.push_back(c);
    }
    const bool trailingSeparator = current.empty() && !components.empty();
    if (!current.empty())
        components.push_back(std::move(current));

    std::string out = absolute ? "/" : "";
    bool matching = true;
    for (size_t i = 0; i < components.size(); ++i)
    {
        const std::string& name = components[i];
        std::string candidate = out + name;
        if (matching && name != "." && name != ".." && !Exists(candidate))
        {
            const std::string found = FindEntry(out, name);
            if (found.empty())
                matching = false; // nothing below a missing folder can exist either
            else
                candidate = out + found;
        }
        out = candidate;
        if (i + 1 < components.size() || trailingSeparator)
            out.push_back('/');
    }
    return out;
}

std::string KynHostPath::ResolveNarrow(std::string_view path)
{
    return Resolve(WidenNarrow(path));
}

std::u16string KynHostPath::WidenNarrow(std::string_view path)
{
    // Byte for byte, a UTF-8 folder name ("Résumé") would come back from Resolve encoded twice.
    std::u16string wide = UTF8ToWString(path);
    return WStringToUTF8(wide) == path ? wide : StringToWString(path);
}
