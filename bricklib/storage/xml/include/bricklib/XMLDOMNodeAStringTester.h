#pragma once

#include "bricklib/Object.h"

namespace BRIK
{

class XMLDOMNodeAString;

// A check of a narrow document's root element, made as soon as its start tag is read; false stops the parse.
class XMLDOMNodeAStringTester : public Object
{
public:
    // The root has its name and attributes, no children or text yet.
    virtual bool Test(const XMLDOMNodeAString& root) = 0;
};

} // namespace BRIK
