#include "kyninterface/InterfaceMsgQueue.h"

#include <utility>

namespace
{
// Most interfaces hold a handful of posted messages per frame; start with room for them.
constexpr size_t kInitialCapacity = 16;
} // namespace

InterfaceMsgQueue::InterfaceMsgQueue()
{
    m_entries.reserve(kInitialCapacity);
}

InterfaceMsgQueue::~InterfaceMsgQueue() = default;

inline bool InterfaceMsgQueue::ServedBefore(const Entry& b, const Entry& a)
{
    // Bitwise operators keep the three tests free of branches; a NaN difference falls through to the posting
    // order.
    const float difference = b.priority - a.priority;
    return (difference >= kPriorityTolerance) |
           (!(difference <= -kPriorityTolerance) & (b.sequence < a.sequence));
}

// The order is not transitive in general (0 and 0.00006 tie, as do 0.00006 and 0.00012, but 0.00012 goes
// before 0), so the order served depends on which pairs the heap compares. SiftUp and SiftDown compare
// exactly the pairs a heap that swaps at every step compares, so they serve any priorities in the same order.
inline void InterfaceMsgQueue::SiftUp(size_t index, Entry entry, size_t top)
{
    Entry* const entries = m_entries.data();
    while (index > top)
    {
        const size_t parent = (index - 1) / 2;
        if (!ServedBefore(entry, entries[parent]))
        {
            break;
        }
        entries[index] = std::move(entries[parent]);
        index = parent;
    }
    entries[index] = std::move(entry);
}

void InterfaceMsgQueue::SiftDown(size_t index, Entry entry)
{
    Entry* const entries = m_entries.data();
    const size_t count = m_entries.size();
    for (;;)
    {
        const size_t left = index * 2 + 1;
        if (left >= count)
        {
            break;
        }
        size_t first = left;
        const size_t right = left + 1;
        if (right < count && ServedBefore(entries[right], entries[left]))
        {
            first = right;
        }
        if (!ServedBefore(entries[first], entry))
        {
            break;
        }
        entries[index] = std::move(entries[first]);
        index = first;
    }
    entries[index] = std::move(entry);
}

// While the queued priorities are a few levels at least the tolerance apart, the order is a strict total
// order: by level, then by posting. SiftDown then stops where the entries along the path of first-served
// children stop being served before the sifted one; that place is the same when the hole goes down the path
// to its end without comparing the sifted entry and the entry then climbs back, as the entries on the path
// are served in the order they lie. Climbing back from the bottom costs a comparison or two, as the last
// entry of the heap is usually one of the last served, where going down costs two per level.
inline void InterfaceMsgQueue::SiftDownToLeafAndBack(size_t index, Entry entry)
{
    Entry* const entries = m_entries.data();
    const size_t count = m_entries.size();
    const size_t top = index;
    for (;;)
    {
        const size_t left = index * 2 + 1;
        if (left >= count)
        {
            break;
        }
        const size_t right = left + 1;
        const size_t first = right < count && ServedBefore(entries[right], entries[left]) ? right : left;
        entries[index] = std::move(entries[first]);
        index = first;
    }
    SiftUp(index, std::move(entry), top);
}

inline uint8_t InterfaceMsgQueue::CountLevel(float priority)
{
    // The order stays transitive while the priority equals a queued level or lies at least the tolerance
    // from every one of them, as the comparison itself measures it (a NaN does neither).
    size_t free = kMaxLevels;
    for (size_t level = 0; level < kMaxLevels; ++level)
    {
        Level& queued = m_levels[level];
        if (queued.count == 0)
        {
            free = level < free ? level : free;
            continue;
        }
        if (queued.priority == priority)
        {
            ++queued.count;
            return static_cast<uint8_t>(level);
        }
        const float difference = priority - queued.priority;
        if (!(difference >= kPriorityTolerance) && !(difference <= -kPriorityTolerance))
        {
            free = kMaxLevels;
            break;
        }
    }
    if (free == kMaxLevels)
    {
        // Given up until the queue is empty again.
        m_levelsKept = false;
        return kNoLevel;
    }
    m_levels[free] = Level{priority, 1};
    return static_cast<uint8_t>(free);
}

void InterfaceMsgQueue::KeepLevelsAgain()
{
    for (Level& queued : m_levels)
    {
        queued.count = 0;
    }
    m_levelsKept = true;
}

void InterfaceMsgQueue::QueueBehind(float priority, std::unique_ptr<BaseMessage>&& message)
{
    const uint8_t level = m_levelsKept ? CountLevel(priority) : kNoLevel;
    m_entries.emplace_back();
    SiftUp(m_entries.size() - 1, Entry{priority, level, m_nextSequence++, std::move(message)});
}

size_t InterfaceMsgQueue::DiscardMessages(const std::function<bool(const BaseMessage&)>& discard)
{
    const size_t before = m_entries.size();
    std::erase_if(m_entries,
                  [this, &discard](const Entry& entry)
                  {
                      if (!discard(*entry.message))
                      {
                          return false;
                      }
                      if (m_levelsKept)
                      {
                          --m_levels[entry.level].count;
                      }
                      return true;
                  });
    if (m_entries.empty())
    {
        KeepLevelsAgain();
    }
    // Every entry keeps its full ordering key, so rebuilding the heap keeps the serving order.
    for (size_t index = m_entries.size() / 2; index-- > 0;)
    {
        SiftDown(index, std::move(m_entries[index]));
    }
    return before - m_entries.size();
}

std::unique_ptr<BaseMessage> InterfaceMsgQueue::GetNextMessage()
{
    float priority = 0.0f;
    return Take(priority);
}

std::unique_ptr<BaseMessage> InterfaceMsgQueue::TakeNextMessage(float& priority)
{
    return Take(priority);
}

void InterfaceMsgQueue::RefillFront(uint8_t level) noexcept
{
    Entry last = std::move(m_entries.back());
    m_entries.pop_back();
    ForgetLevel(level);
    if (m_levelsKept)
    {
        SiftDownToLeafAndBack(0, std::move(last));
    }
    else
    {
        SiftDown(0, std::move(last));
    }
}
