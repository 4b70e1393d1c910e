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
    // GetNextMessage inline, for the drains of the queue's own interfaces: most frames serve one or two
    // messages, and the last one leaves with no call.
    std::unique_ptr<BaseMessage> Take(float& priority)
    {
        if (m_entries.empty())
        {
            return nullptr;
        }
        // The message is held as a plain pointer until it is handed out, so that it stays in a register
        // rather than passing through the stack on its way to the caller; neither removal can throw.
        if (m_entries.size() == 1)
        {
            // Taken from the back, so the emptied pointer the removal destroys is known to be empty.
            Entry& last = m_entries.back();
            priority = last.priority;
            BaseMessage* const message = last.message.release();
            const uint8_t level = last.level;
            m_entries.pop_back();
            ForgetLevel(level);
            return std::unique_ptr<BaseMessage>(message);
        }
        Entry& front = m_entries.front();
        priority = front.priority;
        BaseMessage* const message = front.message.release();
        RefillFront(front.level);
        return std::unique_ptr<BaseMessage>(message);
    }
    // Does not allocate while the array has room.
    void QueueMessage(float priority, std::unique_ptr<BaseMessage>&& message)
    {
        if (!message)
        {
            return;
        }
        if (!m_entries.empty())
        {
            QueueBehind(priority, std::move(message));
            return;
        }
        // An empty queue keeps its levels, all free.
        m_levels[0] = Level{priority, 1};
        m_entries.push_back(Entry{priority, 0, m_nextSequence++, std::move(message)});
    }
    // Deletes, unhandled, every queued message that discard picks; the others keep their priorities, stamps
    // and order. Answers how many went.
    size_t DiscardMessages(const std::function<bool(const BaseMessage&)>& discard);

private:
    // The distinct priorities queued while every two of them are at least the tolerance apart, at most this
    // many: interfaces post at a few fixed priorities.
    static constexpr size_t kMaxLevels = 8;
    static constexpr uint8_t kNoLevel = 0xff;

    // The posting order stands in for the time of posting: the two are taken together on every post and the
    // counter never goes backwards, so they order any two entries alike, and the order needs no clock read.
    struct Entry
    {
        float priority;
        // Which of m_levels the priority is; kNoLevel once the levels are no longer kept.
        uint8_t level;
        uint64_t sequence;
        std::unique_ptr<BaseMessage> message;
    };

    struct Level
    {
        float priority;
        uint32_t count;
    };

    static bool ServedBefore(const Entry& b, const Entry& a);
    // Each places the entry on a path from the hole at index, moving every entry it passes once.
    // SiftUp climbs no higher than top.
    void SiftUp(size_t index, Entry entry, size_t top = 0);
    void SiftDown(size_t index, Entry entry);
    // SiftDown by the shorter road that is only sound while the order is transitive (see the source).
    void SiftDownToLeafAndBack(size_t index, Entry entry);
    uint8_t CountLevel(float priority);
    void ForgetLevel(uint8_t level)
    {
        if (m_levelsKept)
        {
            --m_levels[level].count;
        }
        else if (m_entries.empty())
        {
            KeepLevelsAgain();
        }
    }
    void KeepLevelsAgain();
    void QueueBehind(float priority, std::unique_ptr<BaseMessage>&& message);
    // Moves the last entry into the emptied front and sifts it into place.
    void RefillFront(uint8_t level) noexcept;

    std::vector<Entry> m_entries;
    uint64_t m_nextSequence = 0;
    Level m_levels[kMaxLevels] = {};
    // Every queued priority is one of m_levels, each counting its entries.
    bool m_levelsKept = true;
};
