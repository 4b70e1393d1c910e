#include "bricklib/XMLDOMAString.h"

#include "XMLTreeBuilder.h"

namespace BRIK
{

namespace
{

struct NarrowForm
{
    using Node = XMLDOMNodeAString;
    using Text = AString;
    using Unit = char;
    using Tester = XMLDOMNodeAStringTester;

    static AString FromUtf8(const char* bytes, uint32_t count) { return AString(bytes, count); }
    // Bytes of 0x80 and above belong to UTF-8 sequences and are never white space.
    static bool IsWhiteSpace(char unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r'); }
    static bool TestRoot(Tester& tester, const Node& root) { return tester.Test(root); }
};

} // namespace

bool XMLDOMAString::Parse(const AString& text, XMLDOMNodeAStringTester* tester)
{
    return Parse(text.GetBuffer(), text.GetLength(), tester);
}

bool XMLDOMAString::Parse(const char* text, uint32_t count, XMLDOMNodeAStringTester* tester)
{
    XMLTreeBuilder<NarrowForm> builder(*this, kMaxDepth, tester);
    if (builder.Run(text, count))
        return true;
    Clear();
    return false;
}

void XMLDOMAString::Clear()
{
    name.Clear();
    attributes.clear();
    children.clear();
    textLines.clear();
}

} // namespace BRIK
