#pragma once

#include <string>

class KynNameValue;
class TiXmlElement;

// The XML forms of a name/value set: one ConfigurableOption element per key, its value text split into
// ValueSet pieces at "|" and Value pieces at "+".
class KynNameValueXml
{
public:
    static std::string WriteText(const KynNameValue& set);
    static void WriteElements(const KynNameValue& set, TiXmlElement* root);
};
