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
    // Replaces the file whole (ReplaceFile).
    static bool WriteTextConfig(const std::string& path, const KynNameValue* set);
    // True when the document loaded, also when it holds no settings.
    static bool ReadXMLConfig(const std::string& path, KynNameValue& set);
    // Keeps everything else an existing document holds; replaces the file only once the new one is complete.
    static bool WriteXMLConfig(const std::string& path, const KynNameValue& set);
    // Writes text through the safe file writer (a temporary file beside path, renamed over it once complete),
    // so a crash or a full disk mid-save keeps the old file whole and leaves no temporary file.
    static bool ReplaceFile(const std::string& path, const std::string& text);
};
