#include "kynutil/KynXmlFile.h"

#include <fstream>
#include <iterator>
#include <vector>

bool LoadXmlFile(TiXmlDocument& document, const std::string& path, TiXmlEncoding encoding)
{
    document.Clear();
    document.ClearError();
    document.SetValue(path.c_str());
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty())
    {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // Carriage returns become line feeds, a CR LF pair one line feed; the text ends at the first zero byte.
    std::vector<char> text;
    text.reserve(bytes.size() + kXmlZeroTail);
    for (size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i)
    {
        if (bytes[i] != '\r')
        {
            text.push_back(bytes[i]);
            continue;
        }
        text.push_back('\n');
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    text.insert(text.end(), kXmlZeroTail, '\0');
    document.Parse(text.data(), nullptr, encoding);
    return !document.Error();
}
