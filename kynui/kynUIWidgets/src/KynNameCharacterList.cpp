/*
 * Reads a list of characters from a file, keeping the first byte of each line once, and tells
 * whether a character is among them. Load empties the list first, so after a failed read Contains
 * is false for every character.
 */
#include "kynUIWidgets/KynNameCharacterList.h"
#include "kynutil/KynWholeFile.h"

#include <algorithm>
#include <iterator>
#include <sstream>

bool KynNameCharacterList::Load(const std::string& folder, const char* file)
{
    codes.clear();
    std::string bytes;
    if (!ReadWholeFile(folder.empty() ? std::string(file) : folder + "/" + file, bytes))
    {
        return false;
    }
    std::istringstream in(bytes);
    Read(in);
    return true;
}

void KynNameCharacterList::Read(std::istream& in)
{
    // A line is read to its end whatever its length; nothing of it but the first byte is kept.
    bool lineStart = true;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
    {
        const char c = *it;
        if (lineStart)
        {
            Add(static_cast<unsigned char>(c == '\n' ? '\0' : c));
        }
        lineStart = c == '\n';
    }
    // Input that is empty or ends in a newline adds code 0: "a", newline, "b", newline gives a, b
    // and 0.
    if (lineStart)
    {
        Add(0);
    }
}

void KynNameCharacterList::Add(unsigned char code)
{
    if (!Contains(code))
    {
        codes.push_back(code);
    }
}

bool KynNameCharacterList::Contains(char16_t c) const
{
    return std::find(codes.begin(), codes.end(), c) != codes.end();
}
