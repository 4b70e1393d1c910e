// The property data record's reader over hostile bytes, as the body of a property download would carry it;
// a record that reads back is written and read again, and must encode the same.
#include "gamemessages/BitStream.h"
#include "gamemessages/PropertyData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BitStream stream(data, static_cast<uint32_t>(size), false);
    PropertyData record;
    if (!record.Unserialize(stream))
        return 0;
    BitStream written;
    record.Serialize(written);
    PropertyData again;
    if (!again.Unserialize(written))
        std::abort();
    BitStream rewritten;
    again.Serialize(rewritten);
    if (rewritten.GetNumberOfBytesUsed() != written.GetNumberOfBytesUsed() ||
        std::memcmp(rewritten.GetData(), written.GetData(), written.GetNumberOfBytesUsed()) != 0)
        std::abort();
    return 0;
}
