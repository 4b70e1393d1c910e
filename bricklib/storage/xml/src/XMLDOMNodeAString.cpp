/*
 * Searches and edits one element whose strings are UTF-8 bytes. Names are compared byte by byte,
 * and the variants that return a String do the same work on bytes first and decode just the
 * result.
 */
#include "bricklib/XMLDOMNodeAString.h"

#include "bricklib/Utf8Text.h"

namespace BRIK
{

void XMLDOMNodeAString::GetName(String& text) const
{
    text = Utf8Text::Decode(name);
}

bool XMLDOMNodeAString::GetAttribute(const AString& attributeName, AString& value) const
{
    for (const Attribute& attribute : attributes)
    {
        if (attribute.first == attributeName)
        {
            value = attribute.second;
            return true;
        }
    }
    return false;
}

// The search fills a local, so value stays untouched when the attribute is missing.
bool XMLDOMNodeAString::GetAttribute(const AString& attributeName, String& value) const
{
    AString bytes;
    if (!GetAttribute(attributeName, bytes))
        return false;
    value = Utf8Text::Decode(bytes);
    return true;
}

// Direct children only, first match first; the pointer does not keep the child alive.
XMLDOMNodeAString* XMLDOMNodeAString::FindChild(const AString& elementName) const
{
    for (const RefPointer<XMLDOMNodeAString>& child : children)
        if (child->name == elementName)
            return child.Get();
    return nullptr;
}

void XMLDOMNodeAString::GetText(AString& text) const
{
    text.Clear();
    for (size_t i = 0; i < textLines.size(); ++i)
    {
        if (i != 0)
            text.Append('\n');
        text += textLines[i];
    }
}

// Joins the lines as bytes and decodes them in one go, which gives the same text because a line
// feed is a single byte in UTF-8.
void XMLDOMNodeAString::GetText(String& text) const
{
    AString bytes;
    GetText(bytes);
    text = Utf8Text::Decode(bytes);
}

void XMLDOMNodeAString::SetAttribute(const AString& attributeName, const AString& value)
{
    for (Attribute& attribute : attributes)
    {
        if (attribute.first == attributeName)
        {
            attribute.second = value;
            return;
        }
    }
    attributes.push_back(Attribute(attributeName, value));
}

} // namespace BRIK
