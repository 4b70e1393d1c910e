/*
 * Searches and edits one element by plain linear passes with exact, case-sensitive names.
 */
#include "bricklib/XMLDOMNode.h"

namespace BRIK
{

bool XMLDOMNode::GetAttribute(const String& attributeName, String& value) const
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

// Looks at direct children only and returns the first match. The tree keeps ownership, so the
// pointer is good only while that child stays in it.
XMLDOMNode* XMLDOMNode::FindChild(const String& elementName) const
{
    for (const RefPointer<XMLDOMNode>& child : children)
        if (child->name == elementName)
            return child.Get();
    return nullptr;
}

void XMLDOMNode::GetText(String& text) const
{
    text.Clear();
    for (size_t i = 0; i < textLines.size(); ++i)
    {
        // The feed goes between lines, not after the last: "a" and "b" give "a\nb".
        if (i != 0)
            text.Append(u'\n');
        text += textLines[i];
    }
}

// Changes the first match and stops, the same one GetAttribute would find.
void XMLDOMNode::SetAttribute(const String& attributeName, const String& value)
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
