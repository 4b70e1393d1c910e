/*
 * Loads an XML file into a TinyXML document by way of a memory buffer. The bytes are read whole,
 * their line ends are folded in place and zeros are added behind them, after which the parser runs
 * over the buffer. Read failures end up in the document's own error state, just as parse errors
 * do.
 */
#include "kynutil/KynXmlFile.h"

#include "kynutil/KynWholeFile.h"

#include <cstring>
#include <vector>

namespace
{
// Carriage returns become line feeds, a CR LF pair one line feed; the text ends at the first zero byte.
void FoldLineEnds(std::vector<char>& text)
{
    if (const void* zero = std::memchr(text.data(), 0, text.size()))
    {
        text.resize(static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
    }
    char* const begin = text.data();
    char* const end = begin + text.size();
    char* read = static_cast<char*>(std::memchr(begin, '\r', text.size()));
    if (read == nullptr)
    {
        return;
    }
    // Text before the first carriage return stays put. From there write never gets ahead of read:
    // "a\r\nb\rc" shrinks from 6 characters to "a\nb\nc" with 5.
    char* write = read;
    while (read != end)
    {
        // read is at a carriage return.
        *write++ = '\n';
        ++read;
        if (read != end && *read == '\n')
        {
            ++read;
        }
        char* next = static_cast<char*>(std::memchr(read, '\r', static_cast<size_t>(end - read)));
        if (next == nullptr)
        {
            next = end;
        }
        // After a CR LF pair the source and target ranges can overlap, which rules out memcpy.
        std::memmove(write, read, static_cast<size_t>(next - read));
        write += next - read;
        read = next;
    }
    text.resize(static_cast<size_t>(write - begin));
}
} // namespace

bool ReadXmlText(const std::string& path, std::vector<char>& text, int& error)
{
    if (!ReadWholeFile(path, text))
    {
        error = TiXmlBase::TIXML_ERROR_OPENING_FILE;
        return false;
    }
    if (text.empty())
    {
        error = TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
        return false;
    }
    FoldLineEnds(text);
    // The parser stops at a zero, which the file's bytes do not supply. The tail counts in
    // text.size().
    text.insert(text.end(), kXmlZeroTail, '\0');
    return true;
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path, TiXmlEncoding encoding)
{
    // A reused document would otherwise keep its old nodes and error.
    document.Clear();
    document.ClearError();
    document.SetValue(path.c_str());
    std::vector<char> text;
    int error = 0;
    if (!ReadXmlText(path, text, error))
    {
        document.SetError(error, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    document.Parse(text.data(), nullptr, encoding);
    return !document.Error();
}
