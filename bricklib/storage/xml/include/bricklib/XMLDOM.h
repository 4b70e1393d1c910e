#pragma once

#include "bricklib/AString.h"
#include "bricklib/XMLDOMNode.h"

#include <cstdint>

namespace BRIK
{

// A wide document: the object itself is the root element once a parse has filled it.
class XMLDOM : public XMLDOMNode
{
public:
    // Deeper documents are refused; no real document nests anywhere near it.
    static constexpr uint32_t kMaxDepth = 256;

    // The text is the UTF-8 (or declared-encoding) document; false leaves the document cleared.
    bool Parse(const AString& text);
    bool Parse(const char* text, uint32_t count);
    void Clear();
};

} // namespace BRIK
