#pragma once

#include "database/KYNDBSource.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TiXmlDocument;
struct KYNDBXMLTables;

// The game data read from one XML data file instead of a database: every table with its column types and
// rows, parsed once and kept in memory; the file is never written.
//
// Format: a root element (any name) with one "table" child per table (attribute "name", matched ignoring
// letter case); its first "columns" child lists "column" elements (attributes "name" and "type", the SQL type
// name), its first "rows" child holds one "row" element per row with one attribute per column. Types "int",
// "tinyint", "smallint" read as signed 32-bit, "float" and "real" as float, "bigint" and "datetime" as signed
// 64-bit, "bit" as bool, anything else (type names are exact: "INT" is text) as wide text decoded from UTF-8.
//
// A file in the plain form the data files are written in is read by a scanner of that form alone; any other
// file is parsed into a TinyXML document. Both roads give the same rows.
class KYNDBXMLFile : public KYNDBSource
{
public:
    enum class Road
    {
        kPlainFormFirst, // the scanner, the document where it declines
        kDocument,       // the document always
    };

    // Reads the file when the path is not empty; the path goes through the host-path resolver.
    explicit KYNDBXMLFile(const std::u16string& path, Road road = Road::kPlainFormFirst);
    ~KYNDBXMLFile() override;

    KYNDBXMLFile(const KYNDBXMLFile&) = delete;
    KYNDBXMLFile& operator=(const KYNDBXMLFile&) = delete;

    // Reads the first table name's rows only; criteria, procedure and transaction are not used by a file. The
    // rows are filed under the table name as the caller spelled it.
    int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables,
                  const std::vector<KynNamedValue>& criteria, const char16_t* procedure,
                  int64_t transactionId) override;
    bool IsReady() override { return mLoaded; }
    // True when the plain-form scanner read the file.
    bool ReadAsPlainForm() const { return mLoaded && mDocument == nullptr; }

    // One column as the file declares it.
    struct Column
    {
        std::string name;
        std::u16string wideName;
        int32_t tag = 0;
    };
    // The tag that a declared SQL type name stores its values as.
    static int32_t TagOfTypeName(const std::string& typeName);
    // The cell that an attribute's text makes under a column of that tag. Text is read as UTF-8; a text that
    // is not UTF-8 keeps each byte as one character.
    static void ConvertText(const char* text, int32_t tag, KynTypedValue& out);

private:
    bool LoadFile(const std::u16string& path, Road road);
    // The index of the first table of that name (ignoring case), -1 when there is none.
    int FindTable(const std::u16string& requested);

    // The document, when that road read the file; the scanned text otherwise. The tables point into it.
    std::unique_ptr<TiXmlDocument> mDocument;
    std::vector<char> mText;
    std::unique_ptr<KYNDBXMLTables> mTables;
    bool mLoaded = false;
    // Table indices by the spelling they were asked for.
    std::map<std::u16string, int> mTableIndex;
};
