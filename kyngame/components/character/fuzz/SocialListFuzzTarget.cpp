// The friends and ignore lists as the chat server sends them, read by the local player's list components: the
// first byte chooses the list (even friends, odd ignores), the next two give the promised count, the rest is
// the list's bytes, handed on with their length as the network client does.
#include "kyngame/components/character/SocialListReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 65536)
    {
        return 0;
    }
    const uint32_t count = data[1] | (data[2] << 8);
    const char* list = reinterpret_cast<const char*>(data + 3);
    if ((data[0] & 1) == 0)
    {
        SocialListReader::ReadFriends(list, count, size - 3);
    }
    else
    {
        SocialListReader::ReadIgnores(list, count, size - 3);
    }
    return 0;
}
