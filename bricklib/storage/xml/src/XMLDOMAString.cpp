/*
 * Fills a narrow document by running the shared tree builder with NarrowForm, which keeps expat's
 * UTF-8 bytes as they are. ParseFile loads the file into one text and ends in the same Parse as
 * the other entry points.
 */
#include "bricklib/XMLDOMAString.h"

#include "XMLTreeBuilder.h"
#include "bricklib/File.h"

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

    // Expat's buffers last only for the callback, so the bytes are copied.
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
    // Removes what was built before the error or the tester's refusal.
    Clear();
    return false;
}

bool XMLDOMAString::ParseFile(File& file, XMLDOMNodeAStringTester* tester)
{
    const uint64_t size = file.GetSize();
    // A narrow text holds fewer than 2^32 - 1 bytes, and expat takes an int count.
    if (size >= 0x7FFFFFFFull)
        return false;
    AString text;
    // An empty file skips the read and goes on to Parse, where expat refuses a document without a
    // root element, so the document is cleared.
    if (size != 0)
    {
        text.Reserve(static_cast<uint32_t>(size));
        if (!file.Read(size, text.GetWritableBuffer()))
            return false;
        // The length is set once all bytes have arrived.
        text.SetLength(static_cast<uint32_t>(size));
    }
    return Parse(text, tester);
}

void XMLDOMAString::Clear()
{
    name.Clear();
    attributes.clear();
    children.clear();
    textLines.clear();
}

} // namespace BRIK
