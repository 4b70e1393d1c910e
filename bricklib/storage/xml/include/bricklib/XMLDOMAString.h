#pragma once

#include "bricklib/XMLDOMNodeAString.h"
#include "bricklib/XMLDOMNodeAStringTester.h"

#include <cstdint>

namespace BRIK
{

class File;

// A narrow document: the object itself is the root element once a parse has filled it.
class XMLDOMAString : public XMLDOMNodeAString
{
public:
    // Deeper documents are refused; no group or step nesting comes anywhere near it.
    static constexpr uint32_t kMaxDepth = 256;

    // False (document cleared) for malformed text, a refusing tester or nesting deeper than kMaxDepth.
    bool Parse(const AString& text, XMLDOMNodeAStringTester* tester = nullptr);
    bool Parse(const char* text, uint32_t count, XMLDOMNodeAStringTester* tester = nullptr);
    // Reads the whole file in one piece first; false with the document untouched when not every byte came.
    bool ParseFile(File& file, XMLDOMNodeAStringTester* tester = nullptr);
    void Clear();
};

} // namespace BRIK
