// Packets from the database proxy as the proxy client reads them off its connection: the input is a run of
// packets, each a 16-bit little-endian length and that many bytes (the packet after its kind byte). Whatever
// they hold, an answer the client takes is a readable keyed result that survives a round trip.
#include "database/KYNDBProxyClient.h"
#include "kynutil/KynNameValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
    {
        return 0;
    }
    // The connection the packets come over; the first version answer makes it the client's own.
    constexpr int32_t kConnection = 0;
    KYNDBProxyClient client("password", 10);
    size_t at = 0;
    while (size - at >= 2)
    {
        const size_t length = data[at] | (size_t{data[at + 1]} << 8);
        at += 2;
        if (length > size - at)
        {
            break;
        }
        client.HandlePacket(data + at, static_cast<uint32_t>(length), kConnection);
        at += length;
        if (client.GetState() == KYNDBProxyClient::kAnswerReceived)
        {
            std::unique_ptr<uint8_t[]> block;
            uint32_t blockLength = 0;
            client.GetAnswer().SerializeBinary(block, blockLength, false);
            KynNameValue again;
            if (blockLength > 0 && !again.DeserializeBinary(block.get(), blockLength))
            {
                std::abort();
            }
        }
    }
    return 0;
}
