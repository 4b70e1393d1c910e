/*
 * Reads and writes typed attributes on TinyXML elements, treating a null element like one that
 * lacks the attribute.
 */
#include "kynutil/KynXmlAttributes.h"

#include "kynutil/KynStringConvert.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

// A missing attribute and text with no leading number both give 0, so a caller cannot tell them
// from a stored 0; "12px" gives 12.
int32_t GetXmlIntAttribute(const TiXmlElement* element, const char* name)
{
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    return text != nullptr ? std::atoi(text) : 0;
}

float GetXmlFloatAttribute(const TiXmlElement* element, const char* name)
{
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    return text != nullptr ? static_cast<float>(std::atof(text)) : 0.0f;
}

bool GetXmlUnsignedAttribute(const TiXmlElement* element, const char* name, int32_t& out)
{
    if (element == nullptr)
        return false;
    // Parsed into a local first, so out keeps its old value when the attribute is missing, not a
    // number or negative.
    int value = 0;
    if (element->QueryIntAttribute(name, &value) != TIXML_SUCCESS || value < 0)
        return false;
    out = value;
    return true;
}

bool GetXmlWStringAttribute(const TiXmlElement* element, const char* name, std::u16string& out)
{
    const char* text = element != nullptr ? element->Attribute(name) : nullptr;
    if (text == nullptr)
        return false;
    out = StringToWString(text);
    return true;
}

void SetXmlFloatAttribute(TiXmlElement* element, const char* name, float value)
{
    if (element == nullptr)
        return;
    char text[16];
    // Rounds to two decimals, so 0.126 is stored as "0.13".
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
    element->SetAttribute(name, text);
}
