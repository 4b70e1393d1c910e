// The binary form of a name/value set (database-proxy packets, the world server's answers), read and written
// back: what reads must write again without fault.
#include "kynutil/KynNameValue.h"
#include "kynutil/KynNameValueBinary.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KynNameValue set;
    size_t consumed = 0;
    if (KynNameValueBinary::Read(set, data, size, &consumed))
    {
        std::unique_ptr<uint8_t[]> out;
        uint32_t length = 0;
        KynNameValueBinary::Write(set, out, length, false);
    }
    return 0;
}
