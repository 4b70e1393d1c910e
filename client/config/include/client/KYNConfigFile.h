#pragma once

#include <string>

class KynNameValue;

// The two forms of the configuration files: "key=type:value" text and the "CharacterSettings" XML document.
// Paths are host paths (UTF-8).
class KYNConfigFile
{
public:
    // Lines longer than this are cut, and reading stops there.
    static constexpr size_t kMaxLineChars = 4095;

    // True when at least one line other than a "#" comment was read, so a file of comments counts as missing.
    static bool ReadTextConfig(const std::string& path, KynNameValue& set);
    static bool WriteTextConfig(const std::string& path, const KynNameValue* set);
    // True when the document loaded, also when it holds no settings.
    static bool ReadXMLConfig(const std::string& path, KynNameValue& set);
    // Keeps everything else an existing document holds; replaces the file only once the new one is complete.
    static bool WriteXMLConfig(const std::string& path, const KynNameValue& set);
    // Writes text to a temporary file beside path and renames it over path, so a crash mid-save keeps the old
    // file whole.
    static bool ReplaceFile(const std::string& path, const std::string& text);
};
