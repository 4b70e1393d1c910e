/*
 * Feeds a document to expat and turns its callbacks into a tree of nodes. The static handlers get
 * the builder back from expat's user data and pass on to Start, End and Characters. These share
 * m_stack, which holds the open elements from the root inwards, each with the text gathered for it
 * so far. A refusal sets m_stopped, after which the handlers do nothing and Run returns false.
 * What was built until then stays in the document for the caller to clear.
 */
#pragma once

#include "bricklib/AString.h"
#include "bricklib/BasicDeque.h"
#include "bricklib/Pair.h"
#include "bricklib/RefPointer.h"

#include <expat.h>

#include <climits>
#include <cstdint>
#include <string>

namespace BRIK
{

// One parse of a whole document into a narrow or wide element tree. Form supplies the node type, the text
// conversion of expat's UTF-8 and the white-space set; the tester is only offered the narrow root.
template <class Form> class XMLTreeBuilder
{
    using Node = typename Form::Node;
    using Text = typename Form::Text;

public:
    XMLTreeBuilder(Node& document, uint32_t maxDepth, typename Form::Tester* tester)
        : m_document(&document), m_maxDepth(maxDepth), m_tester(tester)
    {
    }

    bool Run(const char* text, uint32_t count)
    {
        // XML_Parse takes an int, so a larger count would turn negative in the cast below.
        if (count > static_cast<uint32_t>(INT_MAX))
            return false;
        m_parser = XML_ParserCreate(nullptr);
        if (!m_parser)
            return false;
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &XMLTreeBuilder::OnStart, &XMLTreeBuilder::OnEnd);
        XML_SetCharacterDataHandler(m_parser, &XMLTreeBuilder::OnText);
        // XML_TRUE marks this as the last piece, so an element left open is an error.
        const XML_Status status = XML_Parse(m_parser, text, static_cast<int>(count), XML_TRUE);
        XML_ParserFree(m_parser);
        m_parser = nullptr;
        // A parse that broke off leaves its open elements here.
        m_stack.clear();
        return status == XML_STATUS_OK && !m_stopped;
    }

private:
    // XML_FALSE aborts for good instead of suspending. Expat may still deliver a callback after
    // this, such as the end of an empty element, which is why each handler tests m_stopped first.
    void Stop()
    {
        m_stopped = true;
        XML_StopParser(m_parser, XML_FALSE);
    }

    void Start(const char* name, const char** attributes)
    {
        if (m_stopped)
            return;
        // With a limit of 256 the 256th nested element is still taken and the 257th stops the
        // parse.
        if (m_stack.size() >= m_maxDepth)
        {
            Stop();
            return;
        }
        Node* node = m_document;
        // An empty stack means the root, which fills the caller's document itself. Other nodes go
        // to their parent's children at once, so a stop at a later point leaks nothing.
        if (!m_stack.empty())
        {
            node = new Node();
            m_stack.back().first->children.push_back(RefPointer<Node>(node));
        }
        node->name = Form::FromUtf8(name, static_cast<uint32_t>(std::char_traits<char>::length(name)));
        // Expat refuses repeated attributes, so every pair is appended without the search SetAttribute makes,
        // which would be quadratic in a start tag of many attributes.
        for (const char** a = attributes; a[0] && a[1]; a += 2)
            node->attributes.push_back(typename Node::Attribute(
                Form::FromUtf8(a[0], static_cast<uint32_t>(std::char_traits<char>::length(a[0]))),
                Form::FromUtf8(a[1], static_cast<uint32_t>(std::char_traits<char>::length(a[1])))));
        // Runs once, after the root's attributes are in and before any child exists, so an
        // unwanted document costs little.
        if (m_firstTag && m_tester && !Form::TestRoot(*m_tester, *node))
        {
            Stop();
            return;
        }
        m_firstTag = false;
        m_stack.push_back(Pair<Node*, AString>(node, AString()));
    }

    void End(const char* name)
    {
        if (m_stopped || m_stack.empty())
            return;
        Node& node = *m_stack.back().first;
        // Expat checks matching tags itself; this confirms that the top of m_stack is the element
        // being closed.
        if (node.name != Form::FromUtf8(name, static_cast<uint32_t>(std::char_traits<char>::length(name))))
        {
            Stop();
            return;
        }
        StoreLines(node,
                   Form::FromUtf8(m_stack.back().second.GetBuffer(), m_stack.back().second.GetLength()));
        m_stack.pop_back();
    }

    // Expat may deliver one run of text in several calls, so pieces are only collected here and
    // cut into lines in End. Text around a child is joined: "a<b/>c" gives its parent "ac".
    void Characters(const char* text, int count)
    {
        if (m_stopped || m_stack.empty() || count <= 0)
            return;
        m_stack.back().second.Append(text, static_cast<uint32_t>(count));
    }

    // Lines cut at line feeds, trimmed, empty ones dropped.
    static void StoreLines(Node& node, const Text& text)
    {
        node.textLines.clear();
        const uint32_t length = text.GetLength();
        uint32_t start = 0;
        while (start < length)
        {
            // For " a \n\n b" the first feed is at 3, which leaves "a" after trimming; the second
            // line is empty and dropped; the third has no feed, runs to the length 7 and gives
            // "b".
            int32_t feed = text.Find(typename Form::Unit(10), start);
            const uint32_t end = feed < 0 ? length : static_cast<uint32_t>(feed);
            uint32_t first = start;
            uint32_t last = end;
            while (first < last && Form::IsWhiteSpace(text.CharAt(first)))
                ++first;
            while (last > first && Form::IsWhiteSpace(text.CharAt(last - 1)))
                --last;
            if (last > first)
                node.textLines.push_back(text.Substring(first, last - first));
            start = end + 1;
        }
    }

    // Static because expat is a C library that calls plain functions; self is the pointer given to
    // XML_SetUserData.
    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<XMLTreeBuilder*>(self)->Start(name, attributes);
    }
    static void XMLCALL OnEnd(void* self, const XML_Char* name)
    {
        static_cast<XMLTreeBuilder*>(self)->End(name);
    }
    static void XMLCALL OnText(void* self, const XML_Char* text, int count)
    {
        static_cast<XMLTreeBuilder*>(self)->Characters(text, count);
    }

    // Plain pointers: the document belongs to the caller, every other node to its parent's children.
    Node* m_document;
    BasicDeque<Pair<Node*, AString>> m_stack;
    // Set only while Run is parsing, which is when Stop needs it.
    XML_Parser m_parser = nullptr;
    uint32_t m_maxDepth;
    typename Form::Tester* m_tester;
    // Run resets neither this flag nor m_stopped, so each document needs a new builder.
    bool m_firstTag = true;
    bool m_stopped = false;
};

} // namespace BRIK
