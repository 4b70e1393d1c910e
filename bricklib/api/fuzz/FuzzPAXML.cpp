// Hostile PAXML documents imported through the facade over the test database: every brick they name is
// made from its template, coloured and decorated as the document says.
#include "FuzzDatabase.h"

#include "bricklib/QVBrickList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > BrikFuzz::kMaxInput)
        return 0;
    BRIK::Testing::TestQVDBS& dbs = BrikFuzz::Database();
    BRIK::QVBrickList* bricks = dbs.Facade().LoadBrickListFromPAXML(reinterpret_cast<const char*>(data),
                                                                    static_cast<uint32_t>(size), nullptr);
    if (bricks)
        bricks->Release();
    return 0;
}
