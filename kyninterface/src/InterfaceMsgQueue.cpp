#include "kyninterface/InterfaceMsgQueue.h"

#include "platform/system/SystemClock.h"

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

bool InterfaceMsgQueue::ServedBefore(const Entry& b, const Entry& a)
{
    const float difference = b.priority - a.priority;
    if (difference >= kPriorityTolerance)
    {
        return true;
    }
    if (difference <= -kPriorityTolerance)
    {
        return false;
    }
    if (b.posted != a.posted)
    {
        return b.posted < a.posted;
    }
    return b.sequence < a.sequence;
}

void InterfaceMsgQueue::SiftUp(size_t index)
{
    while (index > 0)
    {
        const size_t parent = (index - 1) / 2;
        if (!ServedBefore(m_entries[index], m_entries[parent]))
        {
            return;
        }
        std::swap(m_entries[index], m_entries[parent]);
        index = parent;
    }
}

void InterfaceMsgQueue::SiftDown(size_t index)
{
    const size_t count = m_entries.size();
    for (;;)
    {
        const size_t left = index * 2 + 1;
        if (left >= count)
        {
            return;
        }
        size_t first = left;
        const size_t right = left + 1;
        if (right < count && ServedBefore(m_entries[right], m_entries[left]))
        {
            first = right;
        }
        if (!ServedBefore(m_entries[first], m_entries[index]))
        {
            return;
        }
        std::swap(m_entries[index], m_entries[first]);
        index = first;
    }
}

void InterfaceMsgQueue::QueueMessage(float priority, std::unique_ptr<BaseMessage> message)
{
    if (!message)
    {
        return;
    }
    m_entries.push_back(
        Entry{priority, SystemClock::Default().ReadCounter(), m_nextSequence++, std::move(message)});
    SiftUp(m_entries.size() - 1);
}

size_t InterfaceMsgQueue::DiscardMessages(const std::function<bool(const BaseMessage&)>& discard)
{
    const size_t before = m_entries.size();
    std::erase_if(m_entries, [&discard](const Entry& entry) { return discard(*entry.message); });
    // Every entry keeps its full ordering key, so rebuilding the heap keeps the serving order.
    for (size_t index = m_entries.size() / 2; index-- > 0;)
    {
        SiftDown(index);
    }
    return before - m_entries.size();
}

std::unique_ptr<BaseMessage> InterfaceMsgQueue::GetNextMessage()
{
    float priority = 0.0f;
    return TakeNextMessage(priority);
}

std::unique_ptr<BaseMessage> InterfaceMsgQueue::TakeNextMessage(float& priority)
{
    if (m_entries.empty())
    {
        return nullptr;
    }
    priority = m_entries.front().priority;
    std::unique_ptr<BaseMessage> message = std::move(m_entries.front().message);
    if (m_entries.size() > 1)
    {
        m_entries.front() = std::move(m_entries.back());
    }
    m_entries.pop_back();
    SiftDown(0);
    return message;
}
