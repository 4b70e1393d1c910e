/*
 * Packs flair records into a flat byte list and reads them back: a 4-byte count, then records of
 * kSize bytes each. Read and Write do not test the index, so callers keep it below what CountIn
 * gives.
 */
#include "kynlevel/FlairInstance.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kCountBytes = 4;
} // namespace

size_t FlairInstance::CountIn(const std::vector<uint8_t>& list)
{
    if (list.size() < kCountBytes)
    {
        return 0;
    }
    uint32_t count = 0;
    std::memcpy(&count, list.data(), kCountBytes);
    // The stored count is capped by the whole records that fit: a count of 5 in a list of 4 + 2 *
    // kSize bytes gives 2.
    return std::min<size_t>(count, (list.size() - kCountBytes) / kSize);
}

FlairInstance FlairInstance::Read(const std::vector<uint8_t>& list, size_t i)
{
    FlairInstance instance;
    std::memcpy(&instance, list.data() + kCountBytes + i * kSize, kSize);
    return instance;
}

void FlairInstance::Write(std::vector<uint8_t>& list, size_t i) const
{
    std::memcpy(list.data() + kCountBytes + i * kSize, this, kSize);
}

std::vector<uint8_t> FlairInstance::MakeList(const std::vector<FlairInstance>& instances)
{
    std::vector<uint8_t> list(kCountBytes + instances.size() * kSize);
    const auto count = static_cast<uint32_t>(instances.size());
    std::memcpy(list.data(), &count, kCountBytes);
    for (size_t i = 0; i < instances.size(); ++i)
    {
        instances[i].Write(list, i);
    }
    return list;
}
