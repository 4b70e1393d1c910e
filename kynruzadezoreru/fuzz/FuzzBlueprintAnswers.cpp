// Hostile blueprint answers of the world server as build mode reads them: the first byte picks the answer
// (0 save, 1 autosave load, 2 model item load), the rest is the packet from its connection type on. The
// autosave's data is inflated under build mode's cap, as its load does.
#include "kynruzadezoreru/BlueprintBytes.h"

#include "kynresmgr2/ChunkedCompression.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    // The packet in a buffer of exactly its length, so that a read past it is seen.
    const std::vector<uint8_t> packet(data + 1, data + size);
    const uint8_t* bytes = packet.empty() ? nullptr : packet.data();
    const auto length = static_cast<uint32_t>(packet.size());
    switch (data[0] % 3)
    {
    case 0:
    {
        BlueprintBytes::SaveAnswer answer;
        if (BlueprintBytes::ReadSaveAnswer(bytes, length, answer) && length < BlueprintBytes::kHeader + 32)
        {
            std::abort();
        }
        break;
    }
    case 1:
    {
        BlueprintBytes::AutosaveAnswer answer;
        if (!BlueprintBytes::ReadAutosaveAnswer(bytes, length, answer) || answer.truncated || answer.data == nullptr)
        {
            break;
        }
        if (answer.data < bytes || answer.data + answer.dataLength > bytes + length)
        {
            std::abort();
        }
        std::vector<uint8_t> model;
        if (UncompressChunked(answer.data, answer.dataLength, model, BlueprintBytes::kMaxModelBytes) &&
            model.size() > BlueprintBytes::kMaxModelBytes)
        {
            std::abort();
        }
        break;
    }
    default:
    {
        BlueprintBytes::ItemAnswer answer;
        if (BlueprintBytes::ReadItemAnswer(bytes, length, answer) && length < BlueprintBytes::kHeader + 9)
        {
            std::abort();
        }
        break;
    }
    }
    return 0;
}
