// The quick-check table file ("quickcheck.txt"), which a crash or another program may leave in any state.
#include "FuzzInputFile.h"
#include "kynutil/KynQuickCheckTable.h"
#include "platform/system/SystemClock.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("quickcheck.txt");
    file.Write(data, size);
    KynQuickCheckTable table(SystemClock::Default(), file.GetFolder());
    table.Load(file.GetName().c_str());
    std::string hash;
    table.GetHash("a.txt", hash);
    return 0;
}
