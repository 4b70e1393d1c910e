/*
 * Exercises the XML tree parser in its narrow form, which stores UTF-8 bytes, and its wide form,
 * which stores UTF-16. Each parse goes into a fresh document, so no state carries over from one
 * input to the next. The tests then compare the tree's public fields and getters with literals,
 * after Bytes and Text have turned library strings into standard ones. Several failure cases also
 * look at the fields, because a refused document has to leave the tree empty.
 */
#include "XMLTestText.h"
#include "bricklib/MemoryProtocolDirectory.h"
#include "bricklib/Path.h"
#include "bricklib/XMLDOM.h"
#include "bricklib/XMLDOMAString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace BrikTest
{
namespace
{

using BRIK::AString;
using BRIK::RefPointer;
using BRIK::String;
using BRIK::XMLDOM;
using BRIK::XMLDOMAString;

// Copies the node's lines into standard strings, so that a whole vector can be compared in one
// expectation.
std::vector<std::string> Lines(const XMLDOMAString& node)
{
    std::vector<std::string> lines;
    for (const AString& line : node.textLines)
        lines.push_back(Bytes(line));
    return lines;
}

// A document with the lines expected in the root's textLines and the same lines as GetText joins
// them, with one "\n" between two lines and none at the end.
struct TextCase
{
    const char* document;
    std::vector<std::string> lines;
    const char* joined;
};

TEST(XMLDOMTest, TextIsCutIntoTrimmedNonEmptyLines)
{
    // The first row keeps the two spaces inside "a  b" but loses the blanks at the ends and the CR
    // before the LF. Whitespace alone gives no line at all. A child's text is left out and does
    // not break the line around it, so "x" and "y" give "xy". In the last row the entity, the
    // character reference 65 and the CDATA section run together into one line.
    const TextCase cases[] = {
        {"<r> a  b\n  c\r\n</r>", {"a  b", "c"}, "a  b\nc"},
        {"<r> \n\t\r\n  \n</r>", {}, ""},
        {"<r>x<c>inner</c>y</r>", {"xy"}, "xy"},
        {"<r>one\n\ntwo\n</r>", {"one", "two"}, "one\ntwo"},
        {"<r>&amp;&#65;<![CDATA[<b>]]></r>", {"&A<b>"}, "&A<b>"},
    };
    for (const TextCase& c : cases)
    {
        RefPointer<XMLDOMAString> doc(new XMLDOMAString());
        ASSERT_TRUE(doc->Parse(AString(c.document))) << c.document;
        EXPECT_EQ(c.lines, Lines(*doc)) << c.document;
        AString joined;
        doc->GetText(joined);
        EXPECT_EQ(c.joined, Bytes(joined)) << c.document;
    }
}

TEST(XMLDOMTest, NarrowTreeKeepsUtf8AndWideTreeDecodesIt)
{
    // The bytes C3 A9 encode U+00E9 and E2 82 AC encode U+20AC, so the value of v is five bytes in
    // the narrow tree and two UTF-16 units in the wide one.
    const AString document("<r v=\"\xC3\xA9\xE2\x82\xAC\" Name=\"x\">\xC3\xA9</r>");
    RefPointer<XMLDOMAString> narrow(new XMLDOMAString());
    ASSERT_TRUE(narrow->Parse(document));
    AString bytes;
    ASSERT_TRUE(narrow->GetAttribute(AString("v"), bytes));
    EXPECT_EQ("\xC3\xA9\xE2\x82\xAC", Bytes(bytes));
    // With a String as output the narrow tree decodes the value on the way out; with an AString,
    // as above, it gives the stored bytes.
    String wide;
    ASSERT_TRUE(narrow->GetAttribute(AString("v"), wide));
    EXPECT_EQ(u"\u00E9\u20AC", Text(wide));
    narrow->GetText(wide);
    EXPECT_EQ(u"\u00E9", Text(wide));

    RefPointer<XMLDOM> decoded(new XMLDOM());
    ASSERT_TRUE(decoded->Parse(document));
    ASSERT_TRUE(decoded->GetAttribute(String(u"v"), wide));
    EXPECT_EQ(u"\u00E9\u20AC", Text(wide));
    ASSERT_EQ(1u, decoded->textLines.size());
    EXPECT_EQ(u"\u00E9", Text(decoded->textLines[0]));

    // Names are compared exactly: letter case matters, and a miss leaves the output alone.
    String untouched(u"keep");
    EXPECT_FALSE(narrow->GetAttribute(AString("name"), untouched));
    EXPECT_FALSE(decoded->GetAttribute(String(u"name"), untouched));
    EXPECT_EQ(u"keep", Text(untouched));
    // The exact name does overwrite the variable, which shows that the two misses above came from
    // letter case alone.
    EXPECT_TRUE(decoded->GetAttribute(String(u"Name"), untouched));
}

TEST(XMLDOMTest, ChildrenKeepDocumentOrderAndAttributesTheirTagOrder)
{
    RefPointer<XMLDOMAString> doc(new XMLDOMAString());
    // The declaration and the comment before the root are accepted but add no node: the root is r,
    // with three children.
    ASSERT_TRUE(
        doc->Parse(AString("<?xml version=\"1.0\"?><!-- c --><r b=\"2\" a=\"1\"><x/><y/><x n=\"2\"/></r>")));
    EXPECT_EQ("r", Bytes(doc->name));
    ASSERT_EQ(2u, doc->attributes.size());
    EXPECT_EQ("b", Bytes(doc->attributes[0].first));
    ASSERT_EQ(3u, doc->children.size());
    // Two children are called x. The lookup gives the first in document order, and comparing
    // pointers proves that it is the node itself.
    EXPECT_EQ(doc->children[0].Get(), doc->FindChild(AString("x")));
    EXPECT_EQ(nullptr, doc->FindChild(AString("X")));
    // Setting a name that exists replaces its value in place, so a stays at index 1 behind b. The
    // unknown name c adds a third entry.
    doc->SetAttribute(AString("a"), AString("3"));
    doc->SetAttribute(AString("c"), AString("4"));
    EXPECT_EQ("3", Bytes(doc->attributes[1].second));
    EXPECT_EQ(3u, doc->attributes.size());
}

// Gives a fixed answer and notes how much of the root was filled in at the moment the parser
// asked.
struct RecordingTester : BRIK::XMLDOMNodeAStringTester
{
    explicit RecordingTester(bool answer_) : answer(answer_) {}
    bool Test(const BRIK::XMLDOMNodeAString& root) override
    {
        ++calls;
        seenChildren = root.children.size();
        seenAttributes = root.attributes.size();
        return answer;
    }
    bool answer;
    int calls = 0;
    // No document here has 99 children or attributes, so a tester that was never called cannot
    // pass for one that saw none.
    size_t seenChildren = 99;
    size_t seenAttributes = 99;
};

TEST(XMLDOMTest, FailuresLeaveAnEmptyDocument)
{
    // In order: no input, an unclosed element, a wrong end tag, a repeated attribute, text without
    // an element, and a second root. The last holds a complete first root, so the empty result
    // shows that even finished nodes are not kept.
    const char* bad[] = {"", "<r>", "<r></s>", "<r a='1' a='2'/>", "text", "<r/><r/>"};
    for (const char* text : bad)
    {
        RefPointer<XMLDOMAString> doc(new XMLDOMAString());
        EXPECT_FALSE(doc->Parse(AString(text))) << text;
        EXPECT_TRUE(doc->name.IsEmpty() && doc->attributes.empty() && doc->children.empty() &&
                    doc->textLines.empty())
            << text;
        RefPointer<XMLDOM> wide(new XMLDOM());
        EXPECT_FALSE(wide->Parse(AString(text))) << text;
        EXPECT_TRUE(wide->name.IsEmpty() && wide->children.empty()) << text;
    }
}

TEST(XMLDOMTest, RefusingTesterStopsBeforeAnyChild)
{
    RefPointer<XMLDOMAString> doc(new XMLDOMAString());
    RecordingTester refuse(false);
    // The question comes when the root's start tag is known, with its one attribute, but before
    // either c is added. A refusal makes Parse fail and leaves the document empty.
    EXPECT_FALSE(doc->Parse(AString("<r v=\"5\"><c/><c/></r>"), &refuse));
    EXPECT_EQ(1, refuse.calls);
    EXPECT_EQ(0u, refuse.seenChildren);
    EXPECT_EQ(1u, refuse.seenAttributes);
    EXPECT_TRUE(doc->children.empty() && doc->name.IsEmpty());

    RecordingTester accept(true);
    RefPointer<XMLDOMAString> accepted(new XMLDOMAString());
    EXPECT_TRUE(accepted->Parse(AString("<r><c/><c/></r>"), &accept));
    // The tester is asked about the root only; the two children cause no further calls.
    EXPECT_EQ(1, accept.calls);
    EXPECT_EQ(2u, accepted->children.size());
}

// Builds that many elements one inside the other, the root included: a depth of 2 gives
// "<e><e></e></e>".
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

TEST(XMLDOMTest, NestingDeeperThanTheLimitIsAParseFailure)
{
    // The root counts towards the limit: 256 levels are accepted and 257 are refused.
    RefPointer<XMLDOMAString> deepest(new XMLDOMAString());
    EXPECT_TRUE(deepest->Parse(AString(Nested(256).c_str())));
    const std::string tooDeep = Nested(257);
    RefPointer<XMLDOMAString> narrow(new XMLDOMAString());
    EXPECT_FALSE(narrow->Parse(AString(tooDeep.c_str())));
    EXPECT_TRUE(narrow->children.empty());
    RefPointer<XMLDOM> wide(new XMLDOM());
    EXPECT_FALSE(wide->Parse(AString(tooDeep.c_str())));
    // A hostile depth far beyond the limit is refused the same way, without deep recursion.
    const std::string hostile = Nested(200000);
    RefPointer<XMLDOMAString> hostileDoc(new XMLDOMAString());
    EXPECT_FALSE(hostileDoc->Parse(AString(hostile.c_str())));
}

TEST(XMLDOMTest, ParseFileReadsTheWholeFile)
{
    RefPointer<BRIK::MemoryProtocolDirectory> volume(
        new BRIK::MemoryProtocolDirectory(String(u"memory"), nullptr));
    BRIK::Path path(String(u"doc.xml"), volume.Get());
    const std::string text = "<r><c>t</c></r>";
    {
        // The file is written through one reference and read through another; the block drops the
        // writer before the file is opened again.
        RefPointer<BRIK::File> file =
            path.OpenFile(BRIK::File::OpenMode::Make(true, true, false, false), true);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->Write(text.size(), text.data()));
    }
    RefPointer<BRIK::File> file = path.OpenFile(BRIK::File::OpenMode::Make(true, false, true, false), false);
    ASSERT_TRUE(file);
    RefPointer<XMLDOMAString> doc(new XMLDOMAString());
    ASSERT_TRUE(doc->ParseFile(*file));
    ASSERT_EQ(1u, doc->children.size());

    BRIK::Path emptyPath(String(u"empty.xml"), volume.Get());
    RefPointer<BRIK::File> empty =
        emptyPath.OpenFile(BRIK::File::OpenMode::Make(true, true, false, false), true);
    ASSERT_TRUE(empty);
    RefPointer<XMLDOMAString> emptyDoc(new XMLDOMAString());
    // A file that was created but never written holds no bytes, and fails just as the empty string
    // does in Parse.
    EXPECT_FALSE(emptyDoc->ParseFile(*empty));
}

} // namespace
} // namespace BrikTest
