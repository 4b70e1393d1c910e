/*
 * Fills flat tables of columns and row attributes from XML, by one of two routes. ScanPlainText
 * runs PlainScanner over a writable text and accepts just a plain form of the layout, while
 * ReadDocument walks a parsed TinyXML document. Both store pointers to names and values instead of
 * copies, so the text or the document must outlive the tables. The attributes of all rows share
 * one vector, in which a row is known by its start index. A scan that meets anything unexpected
 * gives up as a whole and leaves the tables empty.
 */
#include "KYNDBXMLTables.h"

#include <tinyxml.h>

#include <cstring>

namespace
{

// TinyXML's white space: the C locale's blanks.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

void SkipBlanks(char*& p)
{
    // The closing zero is not a blank, so the loop stops at the end of the text.
    while (IsBlank(*p))
    {
        ++p;
    }
}

bool StartsWith(const char* p, const char* prefix)
{
    // strncmp stops at a zero, so a text shorter than the prefix is not read past its end.
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// One element name in ASCII; any other byte in it leaves the plain form.
bool ReadName(char*& p, const char*& name, size_t& length)
{
    if (!IsNameStart(*p))
    {
        return false;
    }
    name = p;
    while (IsNameChar(*p))
    {
        ++p;
    }
    length = static_cast<size_t>(p - name);
    return true;
}

bool NameIs(const char* name, size_t length, const char* expected)
{
    // Element names are not ended with a zero in the text, so the length must match before the
    // bytes are compared.
    return std::strlen(expected) == length && std::memcmp(name, expected, length) == 0;
}

// The five named entities TinyXML decodes; any other '&' leaves the plain form.
struct Entity
{
    const char* text;
    size_t length;
    char value;
};
// The length counts the '&' and the ';', and the scan moves on by that much: 5 for "&amp;", which
// leaves one character.
constexpr Entity kEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
};

// The number of continuation bytes a UTF-8 lead byte takes in a well-formed sequence, -1 for a byte that
// leads none (TinyXML would copy by its own table there).
int ContinuationBytes(unsigned char lead)
{
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass the end of
    // Unicode. "é" is 0xC3 0xA9, so its lead byte gives 1.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF)
    {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4)
    {
        return 3;
    }
    return -1;
}

// Reads the text in a single pass with one cursor, mP. A reader that succeeds leaves mP behind
// what it read; one that fails leaves it anywhere, so a false result must travel up to Scan and
// nothing may try another reading from there.
class PlainScanner
{
public:
    PlainScanner(KYNDBXMLTables& tables, char* text) : mTables(tables), mP(text) {}

    bool Scan()
    {
        if (StartsWith(mP, "\xEF\xBB\xBF"))
        {
            mUtf8 = true;
            mP += 3;
        }
        SkipBlanks(mP);
        // A text without a declaration is accepted. If it has no byte order mark either, mUtf8
        // stays false and bytes above 127 are copied one by one without a check.
        if (StartsWith(mP, "<?xml") && !ReadDeclaration())
        {
            return false;
        }
        SkipBlanks(mP);
        const char* rootName = nullptr;
        size_t rootLength = 0;
        bool empty = false;
        // The root may have any name. Its attributes land in mScratch and are not used.
        if (!ReadStartTag(rootName, rootLength, mScratch, empty))
        {
            return false;
        }
        if (!empty && !ReadChildren(rootName, rootLength, &PlainScanner::ReadTable))
        {
            return false;
        }
        SkipBlanks(mP);
        // Behind the root only blanks may follow; a trailing comment, for example, declines the
        // text.
        return *mP == '\0';
    }

private:
    using ChildReader = bool (PlainScanner::*)(const char* name, size_t length);

    // "<?xml" and its version, encoding and standalone values up to "?>"; the encoding decides how bytes
    // above 127 are read when no byte order mark did.
    bool ReadDeclaration()
    {
        mP += 5;
        const char* encoding = "";
        for (;;)
        {
            // The blank is noted before it is skipped, since an attribute needs one in front and
            // "?>" does not. This also declines a longer name such as "<?xmlx".
            const bool blank = IsBlank(*mP);
            SkipBlanks(mP);
            if (StartsWith(mP, "?>"))
            {
                mP += 2;
                break;
            }
            const char* name = nullptr;
            const char* value = nullptr;
            size_t length = 0;
            if (!blank || !ReadAttribute(name, length, value))
            {
                return false;
            }
            if (NameIs(name, length, "encoding"))
            {
                encoding = value;
            }
            else if (!NameIs(name, length, "version") && !NameIs(name, length, "standalone"))
            {
                return false;
            }
        }
        if (!mUtf8)
        {
            // A missing or empty encoding counts as UTF-8, while "ISO-8859-1" leaves mUtf8 false.
            // The comparison covers the start of the name, so "UTF-8" and "utf8" both match.
            mUtf8 = *encoding == '\0' || StartsWithIgnoringCase(encoding, "utf-8") ||
                    StartsWithIgnoringCase(encoding, "utf8");
        }
        return true;
    }

    static bool StartsWithIgnoringCase(const char* text, const char* prefix)
    {
        // The prefix must be in lower case, as just the text is folded. A text that ends early
        // fails on its zero before the loop can pass it.
        for (; *prefix != '\0'; ++text, ++prefix)
        {
            char c = *text;
            if (c >= 'A' && c <= 'Z')
            {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != *prefix)
            {
                return false;
            }
        }
        return true;
    }

    // name = "value" (or 'value'); the name and the decoded value are ended with a zero in place.
    bool ReadAttribute(const char*& name, size_t& length, const char*& value)
    {
        if (!ReadName(mP, name, length))
        {
            return false;
        }
        // The zero cannot be written yet: in name="x" this position holds the '=' that is tested
        // next.
        char* nameEnd = mP;
        SkipBlanks(mP);
        if (*mP != '=')
        {
            return false;
        }
        ++mP;
        SkipBlanks(mP);
        const char quote = *mP;
        if (quote != '"' && quote != '\'')
        {
            return false;
        }
        ++mP;
        // The value is decoded over itself. An entity shrinks to one character and other bytes
        // keep their size, so write never overtakes mP: "a&lt;b" takes six characters and becomes
        // "a<b" in three.
        char* write = mP;
        value = write;
        for (;;)
        {
            const char c = *mP;
            if (c == quote)
            {
                break;
            }
            if (c == '\0')
            {
                // The text ended inside the value, with no closing quote.
                return false;
            }
            if (c == '&')
            {
                const Entity* found = nullptr;
                for (const Entity& entity : kEntities)
                {
                    if (std::strncmp(mP, entity.text, entity.length) == 0)
                    {
                        found = &entity;
                        break;
                    }
                }
                if (found == nullptr)
                {
                    return false;
                }
                *write++ = found->value;
                mP += found->length;
                continue;
            }
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80 && mUtf8)
            {
                const int more = ContinuationBytes(byte);
                if (more < 0)
                {
                    return false;
                }
                *write++ = *mP++;
                for (int i = 0; i < more; ++i)
                {
                    // A zero lies below 0x80, so a sequence cut off by the end of the text fails
                    // here and is not read past.
                    const auto next = static_cast<unsigned char>(*mP);
                    if (next < 0x80 || next > 0xBF)
                    {
                        return false;
                    }
                    *write++ = *mP++;
                }
                continue;
            }
            *write++ = *mP++;
        }
        // If no entity was decoded, write stands on the closing quote, and the zero replaces it.
        ++mP;
        *write = '\0';
        // The name's end is behind the scan now: a blank or the '='.
        *nameEnd = '\0';
        return true;
    }

    // "<name attributes>" or "<name attributes/>"; the attributes go to `attributes`. A repeated attribute,
    // which TinyXML refuses, leaves the plain form.
    bool ReadStartTag(const char*& name, size_t& length, std::vector<KYNDBXMLTables::Attribute>& attributes,
                      bool& empty)
    {
        if (*mP != '<')
        {
            return false;
        }
        ++mP;
        if (!ReadName(mP, name, length))
        {
            return false;
        }
        // The vector may already hold the attributes of earlier rows; those of this element start
        // at first, and mLengths runs parallel from there.
        const size_t first = attributes.size();
        mLengths.clear();
        for (;;)
        {
            const bool blank = IsBlank(*mP);
            SkipBlanks(mP);
            if (*mP == '>')
            {
                ++mP;
                empty = false;
                return true;
            }
            // Looking at the second character is allowed because the first was '/', not the
            // closing zero.
            if (mP[0] == '/' && mP[1] == '>')
            {
                mP += 2;
                empty = true;
                return true;
            }
            // Straight after the element's name only a blank, '>' or "/>" may stand (TinyXML refuses the
            // rest there as well); after a value the next attribute may follow without a blank.
            if (!blank && mLengths.empty())
            {
                return false;
            }
            const char* attributeName = nullptr;
            const char* value = nullptr;
            size_t attributeLength = 0;
            if (!ReadAttribute(attributeName, attributeLength, value))
            {
                return false;
            }
            for (size_t i = 0; i < mLengths.size(); ++i)
            {
                // The name has no stored length in the attribute itself, so mLengths spares
                // measuring it again; memcmp runs on equal lengths only.
                if (mLengths[i] == attributeLength &&
                    std::memcmp(attributes[first + i].name, attributeName, attributeLength) == 0)
                {
                    return false;
                }
            }
            mLengths.push_back(attributeLength);
            attributes.push_back({attributeName, value});
        }
    }

    // Blanks, then "</name" with blanks before the '>'.
    bool ReadEndTag(const char* name, size_t length)
    {
        SkipBlanks(mP);
        // The comparison works because the element's name is left as it was in the text: zeros are
        // written just behind attribute names and values.
        if (mP[0] != '<' || mP[1] != '/' || std::strncmp(mP + 2, name, length) != 0)
        {
            return false;
        }
        mP += 2 + length;
        SkipBlanks(mP);
        // This also refuses a longer name: "</rowset>" passes the comparison for "row" but has an
        // 's' here.
        if (*mP != '>')
        {
            return false;
        }
        ++mP;
        return true;
    }

    // The children of an element up to its end tag, each read by `reader` from its start tag's name on.
    bool ReadChildren(const char* name, size_t length, ChildReader reader)
    {
        // The loop ends at the first end tag, which must be that of the named element. Text
        // between children, a comment or the end of the input makes it fail.
        for (;;)
        {
            SkipBlanks(mP);
            if (mP[0] == '<' && mP[1] == '/')
            {
                return ReadEndTag(name, length);
            }
            if (*mP != '<')
            {
                return false;
            }
            char* const start = mP;
            ++mP;
            const char* childName = nullptr;
            size_t childLength = 0;
            if (!ReadName(mP, childName, childLength))
            {
                return false;
            }
            // The name was read ahead just to pass it on; the cursor goes back to the '<' because
            // the reader takes in the whole start tag itself.
            mP = start;
            if (!(this->*reader)(childName, childLength))
            {
                return false;
            }
        }
    }

    // An element that holds nothing but blanks.
    bool ReadLeaf(std::vector<KYNDBXMLTables::Attribute>& attributes)
    {
        const char* name = nullptr;
        size_t length = 0;
        bool empty = false;
        if (!ReadStartTag(name, length, attributes, empty))
        {
            return false;
        }
        // For <row a="1"></row> the end tag must follow, with nothing but blanks between; <row
        // a="1"/> is complete already.
        return empty || ReadEndTag(name, length);
    }

    // Null means that the attribute is absent, while an attribute given as "" returns an empty
    // text. strcmp works here because ReadAttribute ended the names with a zero.
    static const char* Find(const std::vector<KYNDBXMLTables::Attribute>& attributes, const char* name)
    {
        for (const KYNDBXMLTables::Attribute& attribute : attributes)
        {
            if (std::strcmp(attribute.name, name) == 0)
            {
                return attribute.value;
            }
        }
        return nullptr;
    }

    bool ReadTable(const char* name, size_t length)
    {
        if (!NameIs(name, length, "table"))
        {
            return false;
        }
        // mScratch is shared by the tags of tables, their parts and columns, so what is needed
        // from it must be taken out before the children are read. The pointers taken lead into the
        // text and survive the clearing.
        mScratch.clear();
        bool empty = false;
        if (!ReadStartTag(name, length, mScratch, empty))
        {
            return false;
        }
        mTables.tables.emplace_back();
        mTables.tables.back().name = Find(mScratch, "name");
        if (!empty && !ReadChildren(name, length, &PlainScanner::ReadTablePart))
        {
            return false;
        }
        // Set after the children, this closes the last row of the table, which has no following
        // start to end it.
        mTables.tables.back().attributesEnd = static_cast<uint32_t>(mTables.attributes.size());
        return true;
    }

    bool ReadTablePart(const char* name, size_t length)
    {
        // The reference holds through the calls below, since tables are added by ReadTable alone
        // and tables do not nest here.
        KYNDBXMLTables::Table& table = mTables.tables.back();
        const bool columns = NameIs(name, length, "columns");
        // A second "columns" or "rows" in one table declines the text; ReadDocument, in contrast,
        // reads the first of each.
        if ((!columns && !NameIs(name, length, "rows")) || (columns ? table.hasColumns : table.hasRows))
        {
            return false;
        }
        (columns ? table.hasColumns : table.hasRows) = true;
        mScratch.clear();
        bool empty = false;
        if (!ReadStartTag(name, length, mScratch, empty))
        {
            return false;
        }
        return empty || ReadChildren(name, length, columns ? &PlainScanner::ReadColumn : &PlainScanner::ReadRow);
    }

    bool ReadColumn(const char* name, size_t length)
    {
        if (!NameIs(name, length, "column"))
        {
            return false;
        }
        mScratch.clear();
        if (!ReadLeaf(mScratch))
        {
            return false;
        }
        // A column without a name or type is kept, with null in that place.
        mTables.tables.back().columns.push_back({Find(mScratch, "name"), Find(mScratch, "type")});
        return true;
    }

    bool ReadRow(const char* name, size_t length)
    {
        if (!NameIs(name, length, "row"))
        {
            return false;
        }
        // The start is an index because the vector may move its storage as it grows. Rows of two
        // and three attributes at the front give starts 0 and 2 and an attributesEnd of 5; a row
        // without attributes shares its start with whatever follows.
        mTables.tables.back().rowStarts.push_back(static_cast<uint32_t>(mTables.attributes.size()));
        return ReadLeaf(mTables.attributes);
    }

    KYNDBXMLTables& mTables;
    char* mP;
    // True when bytes above 127 must form UTF-8 sequences; set by the byte order mark or the
    // declaration, before any table is read.
    bool mUtf8 = false;
    // Holds the attributes of the tag at hand when they are not a row's; row attributes go
    // straight to the tables.
    std::vector<KYNDBXMLTables::Attribute> mScratch;
    // Name lengths of the current start tag's attributes. An empty list also tells ReadStartTag
    // that no attribute has been read yet.
    std::vector<size_t> mLengths;
};

} // namespace

// Elements with other names are passed over, and the pointers stored belong to the document. A
// document without a root gives no tables.
void KYNDBXMLTables::ReadDocument(const TiXmlDocument& document)
{
    tables.clear();
    attributes.clear();
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
    {
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement("table"); element != nullptr;
         element = element->NextSiblingElement("table"))
    {
        // The reference stays good for this pass, as the next table is added in the next one.
        Table& table = tables.emplace_back();
        table.name = element->Attribute("name");
        const TiXmlElement* columnList = element->FirstChildElement("columns");
        const TiXmlElement* rowList = element->FirstChildElement("rows");
        table.hasColumns = columnList != nullptr;
        table.hasRows = rowList != nullptr;
        if (columnList != nullptr)
        {
            for (const TiXmlElement* column = columnList->FirstChildElement("column"); column != nullptr;
                 column = column->NextSiblingElement("column"))
            {
                table.columns.push_back({column->Attribute("name"), column->Attribute("type")});
            }
        }
        if (rowList != nullptr)
        {
            for (const TiXmlElement* row = rowList->FirstChildElement("row"); row != nullptr;
                 row = row->NextSiblingElement("row"))
            {
                // Rows are recorded as in ReadRow, so a reader of the tables need not know which
                // route filled them.
                table.rowStarts.push_back(static_cast<uint32_t>(attributes.size()));
                for (const TiXmlAttribute* attribute = row->FirstAttribute(); attribute != nullptr;
                     attribute = attribute->Next())
                {
                    attributes.push_back({attribute->Name(), attribute->Value()});
                }
            }
        }
        table.attributesEnd = static_cast<uint32_t>(attributes.size());
    }
}

// The text must end in a zero and be writable. After false it may already be changed in places, so
// it cannot be parsed again.
bool KYNDBXMLTables::ScanPlainText(char* text)
{
    tables.clear();
    attributes.clear();
    PlainScanner scanner(*this, text);
    if (scanner.Scan())
    {
        return true;
    }
    // What a failed scan gathered up to that point is dropped, so no half-read table is left
    // behind.
    tables.clear();
    attributes.clear();
    return false;
}
