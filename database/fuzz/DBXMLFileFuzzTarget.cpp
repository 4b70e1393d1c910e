// A game-data XML file (zorvtest.xml, qvpdata.xml): loaded by both roads, the plain-form scanner and the
// TinyXML document, and the rows of the tables "Objects" and "t" built as queries build them. The two roads
// must agree on whether the file is readable and on every row; a difference aborts.
#include "FuzzInputFile.h"
#include "database/KYNDBXMLFile.h"
#include "kynutil/KynStringConvert.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Same kind and value; floats by their bits, so that a NaN equals itself.
bool SameCell(const KynTypedValue& a, const KynTypedValue& b)
{
    float fa = 0.0f;
    float fb = 0.0f;
    if (a.GetTag() == KynTypedValue::kFloat && b.GetTag() == KynTypedValue::kFloat && a.GetFloat(fa) &&
        b.GetFloat(fb))
    {
        return std::bit_cast<uint32_t>(fa) == std::bit_cast<uint32_t>(fb);
    }
    return a.GetTag() == b.GetTag() && a == b;
}

bool SameRows(const TMapMappedObjects& a, const TMapMappedObjects& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
    {
        if (left->first.name != right->first.name || !SameCell(left->first.value, right->first.value) ||
            left->second->size() != right->second->size())
        {
            return false;
        }
        for (auto table = left->second->begin(), other = right->second->begin(); table != left->second->end();
             ++table, ++other)
        {
            if (table->first != other->first || table->second.size() != other->second.size())
            {
                return false;
            }
            for (auto cell = table->second.begin(), cellOther = other->second.begin();
                 cell != table->second.end(); ++cell, ++cellOther)
            {
                if (cell->first != cellOther->first || !SameCell(cell->second, cellOther->second))
                {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("data.xml");
    const std::u16string path = UTF8ToWString(file.Write(data, size));
    KYNDBXMLFile scanned(path, KYNDBXMLFile::Road::kPlainFormFirst);
    KYNDBXMLFile parsed(path, KYNDBXMLFile::Road::kDocument);
    if (scanned.IsReady() != parsed.IsReady())
    {
        std::fprintf(stderr, "the roads disagree on whether the file is readable\n");
        std::abort();
    }
    if (scanned.IsReady())
    {
        for (const char16_t* table : {u"Objects", u"t"})
        {
            TMapMappedObjects fromScan;
            TMapMappedObjects fromDocument;
            const int32_t count = scanned.Query(fromScan, {{table, 0}}, {}, u"", KYNDBSource::kNoTransaction);
            const int32_t other = parsed.Query(fromDocument, {{table, 0}}, {}, u"", KYNDBSource::kNoTransaction);
            if (count != other || !SameRows(fromScan, fromDocument))
            {
                std::fprintf(stderr, "the roads disagree on the rows of a table\n");
                std::abort();
            }
        }
    }
    return 0;
}
