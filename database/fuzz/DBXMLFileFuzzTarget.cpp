// A game-data XML file (zorvtest.xml, qvpdata.xml): loaded, then the first table's rows built as a query
// of the table "Objects" builds them.
#include "FuzzInputFile.h"
#include "database/KYNDBXMLFile.h"
#include "kynutil/KynStringConvert.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("data.xml");
    KYNDBXMLFile source(UTF8ToWString(file.Write(data, size)));
    if (source.IsReady())
    {
        TMapMappedObjects rows;
        source.Query(rows, {{u"Objects", 0}}, {}, u"", KYNDBSource::kNoTransaction);
    }
    return 0;
}
