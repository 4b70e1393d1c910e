#include "client/KYNConfigFile.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlFile.h"
#include "kynutil/SafeFileWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tinyxml.h>

namespace
{
bool SaveDocument(const std::string& path, const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    return KYNConfigFile::ReplaceFile(path, printer.Str());
}

// Whether the file at path holds exactly text.
bool FileHolds(const std::string& path, const std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return false;
    }
    std::string held;
    held.resize(text.size() + 1);
    file.read(held.data(), static_cast<std::streamsize>(held.size()));
    return static_cast<size_t>(file.gcount()) == text.size() && held.compare(0, text.size(), text) == 0;
}

// The value of one option: value sets joined by "|", the values of a set by "+".
std::string OptionValueText(const TiXmlElement& option)
{
    std::string text;
    bool firstSet = true;
    for (const TiXmlElement* valueSet = option.FirstChildElement("ValueSet"); valueSet != nullptr;
         valueSet = valueSet->NextSiblingElement())
    {
        if (!firstSet)
        {
            text += '|';
        }
        firstSet = false;
        bool firstValue = true;
        for (const TiXmlElement* value = valueSet->FirstChildElement("Value"); value != nullptr;
             value = value->NextSiblingElement())
        {
            const char* valueText = value->GetText();
            if (valueText == nullptr)
            {
                continue;
            }
            if (!firstValue)
            {
                text += '+';
            }
            firstValue = false;
            text += valueText;
        }
    }
    return text;
}

bool SaveSettingsDocument(const std::string& path, const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    document.Accept(&printer);
    // Most saves change nothing (every load saves, and so does each login): a file that holds these very
    // bytes already is left as it stands, without the two waits for the disk a replacement takes.
    if (FileHolds(path, printer.Str()))
    {
        return true;
    }
    return KYNConfigFile::ReplaceFile(path, printer.Str());
}

bool WriteNewSettingsFile(const std::string& path, const KynNameValue& set)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"
                             "<!-- Custom settings for this character -->"
                             "<CharacterSettings>\t<ConfigurableOptions>" +
                             set.SerializeXMLText() + "\t</ConfigurableOptions></CharacterSettings>";
    TiXmlDocument document(path.c_str());
    ParseXmlText(document, text);
    if (document.Error())
    {
        // The text escapes what the parser would stop at, so this is a fault of the writer: the file that
        // stands (if any) is kept rather than replaced by a part of the settings.
        GetKynLogger().LogF(3, u"Settings file %S not written: its text does not parse (%hs).", path.c_str(),
                            document.ErrorDesc());
        return false;
    }
    return SaveSettingsDocument(path, document);
}
} // namespace

bool KYNConfigFile::ReadTextConfig(const std::string& path, KynNameValue& set)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return false;
    }
    bool readLine = false;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line))
    {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
        {
            // Files saved on Windows end their lines with CR LF, which its text mode reads as one line end:
            // the CR is no character of the line and does not count towards its length.
            line.pop_back();
        }
        bool tooLong = line.size() > kMaxLineChars;
        if (tooLong)
        {
            line.resize(kMaxLineChars);
        }
        if (line.empty() || line[0] != '#')
        {
            set.ParseText(StringToWString(line).c_str());
            readLine = true;
        }
        if (tooLong)
        {
            GetKynLogger().LogF(
                3,
                u"Line %d of configuration file %S is longer than %d characters; it was cut and "
                u"the rest of the file was not read.",
                lineNumber, path.c_str(), static_cast<int>(kMaxLineChars));
            break;
        }
    }
    return readLine;
}

bool KYNConfigFile::WriteTextConfig(const std::string& path, const KynNameValue* set)
{
    if (set == nullptr)
    {
        return false;
    }
    if (!ReplaceFile(path, WStringToString(set->WriteText())))
    {
        GetKynLogger().LogF(3, u"Failed to save %S configuration file.", path.c_str());
        return false;
    }
    return true;
}

bool KYNConfigFile::ReadXMLConfig(const std::string& path, KynNameValue& set)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path))
    {
        // A missing file is a first start; anything else standing there is said once, and the caller keeps
        // the defaults.
        std::error_code error;
        if (std::filesystem::exists(path, error))
        {
            GetKynLogger().LogF(3, u"Settings file %S cannot be read (%hs); the defaults are used.",
                                path.c_str(), document.ErrorDesc());
        }
        return false;
    }
    TiXmlElement* settings = document.FirstChildElement("CharacterSettings");
    if (settings == nullptr)
    {
        // Key bindings of an old layout; the bindings now live among the settings.
        if (TiXmlElement* virtualKeys = document.FirstChildElement("VirtualKeys"))
        {
            virtualKeys->Clear();
            document.RemoveChild(virtualKeys);
            SaveDocument(path, document);
        }
        return true;
    }
    const TiXmlElement* options = settings->FirstChildElement("ConfigurableOptions");
    if (options == nullptr)
    {
        return true;
    }
    for (const TiXmlElement* option = options->FirstChildElement("ConfigurableOption"); option != nullptr;
         option = option->NextSiblingElement())
    {
        const char* name = option->Attribute("name");
        const char* type = option->Attribute("type");
        if (name == nullptr || type == nullptr)
        {
            continue;
        }
        std::string text = std::string(type) + ":" + OptionValueText(*option);
        set.SetFromText(StringToWString(name), StringToWString(text));
    }
    return true;
}

bool KYNConfigFile::WriteXMLConfig(const std::string& path, const KynNameValue& set)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path))
    {
        return WriteNewSettingsFile(path, set);
    }
    TiXmlElement* settings = document.FirstChildElement("CharacterSettings");
    if (settings == nullptr)
    {
        settings = document.InsertEndChild(TiXmlElement("CharacterSettings"))->ToElement();
    }
    TiXmlElement* options = settings->FirstChildElement("ConfigurableOptions");
    if (options == nullptr)
    {
        options = settings->InsertEndChild(TiXmlElement("ConfigurableOptions"))->ToElement();
    }
    options->Clear();
    set.SerializeXML(options);
    return SaveSettingsDocument(path, document);
}

bool KYNConfigFile::ReplaceFile(const std::string& path, const std::string& text)
{
    return SafeFileWriter::WriteWholeFile(UTF8ToWString(path), text.data(), text.size());
}
