#include "kynutil/KynNameValueXml.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"

#include <tinyxml.h>

#include <vector>

namespace
{

// Markup characters are escaped so that a value holding them still makes a file that parses back to the same
// text, and so are control characters (a tab, a line end), which the parser would fold into spaces; every
// other character is written as it is. The forms are those TinyXML prints, so a document parsed from this
// text saves as one built from elements does.
std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20)
        {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "&#x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
            out.push_back(';');
            continue;
        }
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// The value text cut into ValueSet pieces at "|", each cut into Value pieces at "+"; an empty text is one
// empty ValueSet holding one empty Value.
std::vector<std::vector<std::string>> SplitValue(const std::string& text)
{
    std::vector<std::vector<std::string>> sets;
    if (text.empty())
    {
        sets.push_back({std::string()});
        return sets;
    }
    std::vector<std::string> pieces;
    TokenizeString(pieces, text, "|");
    for (const auto& piece : pieces)
    {
        std::vector<std::string> values;
        TokenizeString(values, piece, "+");
        sets.push_back(std::move(values));
    }
    return sets;
}

TiXmlElement* FindOption(TiXmlElement* root, const std::string& name)
{
    for (TiXmlElement* e = root->FirstChildElement("ConfigurableOption"); e != nullptr;
         e = e->NextSiblingElement())
    {
        const char* attribute = e->Attribute("name");
        if (attribute != nullptr && name == attribute)
            return e;
    }
    return nullptr;
}

} // namespace

std::string KynNameValueXml::WriteText(const KynNameValue& set)
{
    std::string out;
    for (const auto& [key, value] : set.GetEntries())
    {
        out += "\t\t<ConfigurableOption name=\"" + Escape(WStringToString(key)) + "\" type=\"" +
               std::to_string(value.GetType()) + "\">";
        for (const auto& values : SplitValue(WStringToString(value.ToWString())))
        {
            out += "\t\t\t<ValueSet>";
            for (const auto& piece : values)
                out += "\t\t\t\t<Value>" + Escape(piece) + "</Value>";
            out += "\t\t\t</ValueSet>";
        }
        out += "\t\t</ConfigurableOption>";
    }
    return out;
}

void KynNameValueXml::WriteElements(const KynNameValue& set, TiXmlElement* root)
{
    if (root == nullptr)
    {
        GetKynLogger().LogF(
            4, u"KynNameValue::SerializeXML( void* xmlConfigRootElement ) - Error: function recieved "
               u"an invalid/null XML root, call can not continue");
        return;
    }
    for (const auto& [key, value] : set.GetEntries())
    {
        const std::string name = WStringToString(key);
        TiXmlElement* option = FindOption(root, name);
        if (option == nullptr)
        {
            TiXmlElement created("ConfigurableOption");
            created.SetAttribute("name", name.c_str());
            created.SetAttribute("type", value.GetType());
            option = root->InsertEndChild(created)->ToElement();
        }
        option->Clear();
        const std::string text = WStringToString(value.ToWString());
        if (!text.empty())
            option->SetAttribute("type", value.GetType());
        for (const auto& values : SplitValue(text))
        {
            TiXmlElement* valueSet = option->InsertEndChild(TiXmlElement("ValueSet"))->ToElement();
            for (const auto& piece : values)
            {
                TiXmlElement* element = valueSet->InsertEndChild(TiXmlElement("Value"))->ToElement();
                if (!piece.empty())
                    element->InsertEndChild(TiXmlText(piece.c_str()));
            }
        }
    }
}
