#pragma once

#include <cstdint>
#include <string>

class TiXmlElement;

// Typed reads and writes of XML element attributes.

// atoi of the attribute, 0 when it is missing.
int32_t GetXmlIntAttribute(const TiXmlElement* element, const char* name);
// atof of the attribute, 0 when it is missing.
float GetXmlFloatAttribute(const TiXmlElement* element, const char* name);
// False for a null element, a missing or non-integer attribute or a negative value.
bool GetXmlUnsignedAttribute(const TiXmlElement* element, const char* name, int32_t& out);
// The attribute widened byte by byte; false for a null element or a missing attribute.
bool GetXmlWStringAttribute(const TiXmlElement* element, const char* name, std::u16string& out);
// Writes the value with two decimals.
void SetXmlFloatAttribute(TiXmlElement* element, const char* name, float value);
