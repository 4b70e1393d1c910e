#pragma once

#include <cstdint>
#include <vector>

class TiXmlDocument;

// The tables of an XML data file as the queries read them: per "table" child of the root its name, its
// first "columns" list and the attributes of each row of its first "rows" list, in document order. The texts
// point into the storage they were read from (the parsed document, or the text the plain-form scanner
// rewrote in place), which must outlive the tables.
struct KYNDBXMLTables
{
    struct Attribute
    {
        const char* name = nullptr;
        const char* value = nullptr;
    };
    struct Column
    {
        const char* name = nullptr; // null when the column has no name
        const char* type = nullptr; // null when it has no type
    };
    struct Table
    {
        const char* name = nullptr; // null when the table has no name
        bool hasColumns = false;
        bool hasRows = false;
        std::vector<Column> columns;
        // Row r's attributes are attributes[rowStarts[r]] up to attributes[rowStarts[r + 1]], the last
        // row's up to attributes[attributesEnd].
        std::vector<uint32_t> rowStarts;
        uint32_t attributesEnd = 0;
    };

    std::vector<Table> tables;
    std::vector<Attribute> attributes;

    // The tables of a parsed document.
    void ReadDocument(const TiXmlDocument& document);

    // The tables of a file text of the plain form data files are written in, read as TinyXML reads it: a
    // declaration (version, encoding and standalone only), one root element holding "table" elements, each
    // with at most one "columns" list of "column" elements and one "rows" list of "row" elements, every value
    // quoted, no comments, no text. Values are decoded and ended in place. False for anything outside that
    // form, which the document road then reads; the text is changed even then.
    bool ScanPlainText(char* text);
};
