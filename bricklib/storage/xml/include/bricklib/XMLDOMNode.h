#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Object.h"
#include "bricklib/Pair.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

namespace BRIK
{

// One element of a wide document tree: names, values and text decoded from UTF-8 to UTF-16.
class XMLDOMNode : public Object
{
public:
    using Attribute = Pair<String, String>;

    // The first attribute of exactly that name; false and value untouched when there is none.
    bool GetAttribute(const String& attributeName, String& value) const;
    // A plain pointer into the tree, null when no child has exactly that name.
    XMLDOMNode* FindChild(const String& elementName) const;
    // The text lines joined by line feeds.
    void GetText(String& text) const;
    // Replaces the value of an attribute of that name in place, otherwise appends the pair.
    void SetAttribute(const String& attributeName, const String& value);

    String name;
    BasicArray<Attribute> attributes;
    BasicArray<RefPointer<XMLDOMNode>> children;
    BasicArray<String> textLines;
};

} // namespace BRIK
