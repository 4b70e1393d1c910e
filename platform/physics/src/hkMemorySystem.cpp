/*
 * Hands out malloc blocks while counting the bytes in use and their high-water mark. allocate
 * stores the size in a header in front of the block, and deallocate steps back to that header to
 * lower the count, so only pointers from allocate may be released here. The statistics come from
 * these two counters, read together under the lock that guards them.
 */
#include "platform/physics/hkMemorySystem.h"

#include "platform/physics/hkStreamWriter.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
// Each block starts with its size, padded so the object behind it keeps the strictest alignment.
constexpr size_t kHeader = alignof(std::max_align_t);
} // namespace

void* hkMemorySystem::allocate(size_t bytes)
{
    auto* raw = static_cast<unsigned char*>(std::malloc(bytes + kHeader));
    if (raw == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<size_t*>(raw) = bytes;
    std::lock_guard<std::mutex> guard(m_lock);
    m_inUse += bytes;
    // A peak, which does not fall on release: from zero, taking 100 and 50 bytes and freeing the
    // 50 leaves 150 allocated, 100 in use and 50 available.
    if (m_inUse > m_allocated)
        m_allocated = m_inUse;
    return raw + kHeader;
}

void hkMemorySystem::deallocate(void* block)
{
    if (block == nullptr)
        return;
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    const size_t bytes = *reinterpret_cast<size_t*>(raw);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_inUse -= bytes;
    }
    std::free(raw);
}

hkMemorySystem::Statistics hkMemorySystem::getStatistics() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    Statistics s;
    s.allocated = m_allocated;
    s.inUse = m_inUse;
    s.available = m_allocated - m_inUse;
    return s;
}

void hkMemorySystem::printStatistics(hkStreamWriter& writer) const
{
    const Statistics s = getStatistics();
    char text[256];
    const int length = std::snprintf(text, sizeof(text),
                                     "Physics memory\nAllocated:\t%" PRIu64 "\nIn use:\t%" PRIu64
                                     "\nAvailable:\t%" PRIu64 "\n",
                                     s.allocated, s.inUse, s.available);
    if (length > 0)
        writer.write(text, static_cast<size_t>(length));
}

void hkMemorySystem::start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_started = true;
    // The peak restarts from the bytes still held, not from zero, so that the unsigned m_allocated
    // - m_inUse cannot wrap.
    m_allocated = m_inUse;
}

void hkMemorySystem::stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_started = false;
}

bool hkMemorySystem::isStarted() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_started;
}

hkMemorySystem& hkMemorySystem::getInstance()
{
    static hkMemorySystem instance;
    return instance;
}
