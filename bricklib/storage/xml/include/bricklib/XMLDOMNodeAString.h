#pragma once

#include "bricklib/AString.h"
#include "bricklib/BasicArray.h"
#include "bricklib/Object.h"
#include "bricklib/Pair.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

namespace BRIK
{

// One element of a narrow document tree: names, values and text kept as the UTF-8 bytes of the document.
class XMLDOMNodeAString : public Object
{
public:
    using Attribute = Pair<AString, AString>;

    void GetName(String& name) const;
    // The first attribute of exactly that name; false and value untouched when there is none.
    bool GetAttribute(const AString& attributeName, AString& value) const;
    bool GetAttribute(const AString& attributeName, String& value) const;
    // A plain pointer into the tree, null when no child has exactly that name.
    XMLDOMNodeAString* FindChild(const AString& elementName) const;
    // The text lines joined by line feeds.
    void GetText(AString& text) const;
    void GetText(String& text) const;
    // Replaces the value of an attribute of that name in place, otherwise appends the pair.
    void SetAttribute(const AString& attributeName, const AString& value);

    AString name;
    BasicArray<Attribute> attributes;
    BasicArray<RefPointer<XMLDOMNodeAString>> children;
    BasicArray<AString> textLines;
};

} // namespace BRIK
