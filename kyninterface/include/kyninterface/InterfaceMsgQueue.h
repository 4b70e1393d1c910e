#pragma once

#include "kyninterface/BaseMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Priority queue of posted interface messages: larger priorities first, near-equal ones in posting order.
class InterfaceMsgQueue
{
public:
    // Priorities closer than this count as equal.
    static constexpr float kPriorityTolerance = 0.0001f;

    InterfaceMsgQueue();
    virtual ~InterfaceMsgQueue();

    InterfaceMsgQueue(const InterfaceMsgQueue&) = delete;
    InterfaceMsgQueue& operator=(const InterfaceMsgQueue&) = delete;

    // The message served next, now the caller's; null when the queue is empty.
    virtual std::unique_ptr<BaseMessage> GetNextMessage();

    size_t GetQueuedCount() const { return m_entries.size(); }

protected:
    // GetNextMessage with the priority the message was queued with; the priority is left alone when the queue
    // is empty.
    std::unique_ptr<BaseMessage> TakeNextMessage(float& priority);
    // Does not allocate while the array has room.
    void QueueMessage(float priority, std::unique_ptr<BaseMessage> message);
    // Deletes, unhandled, every queued message that discard picks; the others keep their priorities, stamps
    // and order. Answers how many went.
    size_t DiscardMessages(const std::function<bool(const BaseMessage&)>& discard);

private:
    struct Entry
    {
        float priority;
        int64_t posted;
        // Breaks ties between posts that read the same counter value.
        uint64_t sequence;
        std::unique_ptr<BaseMessage> message;
    };

    static bool ServedBefore(const Entry& b, const Entry& a);
    void SiftUp(size_t index);
    void SiftDown(size_t index);

    std::vector<Entry> m_entries;
    uint64_t m_nextSequence = 0;
};
