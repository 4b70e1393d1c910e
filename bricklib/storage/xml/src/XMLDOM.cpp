/*
 * Fills a wide document by running the shared tree builder with WideForm, which decodes each piece
 * of expat's UTF-8 to UTF-16.
 */
#include "bricklib/XMLDOM.h"

#include "XMLTreeBuilder.h"
#include "bricklib/Utf8Text.h"

namespace BRIK
{

namespace
{

struct WideForm
{
    using Node = XMLDOMNode;
    using Text = String;
    using Unit = char16_t;
    // The wide form has no root check.
    struct Tester
    {
    };

    static String FromUtf8(const char* bytes, uint32_t count) { return Utf8Text::Decode(bytes, count); }
    static bool IsWhiteSpace(char16_t unit) { return String::IsWhiteSpace(unit); }
    // Not reached in practice, as Parse hands the builder a null tester; the template still needs
    // it to compile.
    static bool TestRoot(Tester&, const Node&) { return true; }
};

} // namespace

bool XMLDOM::Parse(const AString& text)
{
    return Parse(text.GetBuffer(), text.GetLength());
}

bool XMLDOM::Parse(const char* text, uint32_t count)
{
    XMLTreeBuilder<WideForm> builder(*this, kMaxDepth, nullptr);
    if (builder.Run(text, count))
        return true;
    // A failed run may have filled part of the tree already.
    Clear();
    return false;
}

void XMLDOM::Clear()
{
    name.Clear();
    attributes.clear();
    children.clear();
    textLines.clear();
}

} // namespace BRIK
