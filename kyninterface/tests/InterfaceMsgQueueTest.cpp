/*
 * Checks the order in which the message queue serves and who destroys a message. The first tests
 * post a few tagged messages through a RecordingInterface and read the tags back. The later ones
 * drive the queue beside a simple reference heap: both get the same posts, takes and discards, and
 * each tag taken must agree. The reference is a heap and not a sorted list because near-equal
 * priorities are not transitive, so their order depends on which pairs a heap compares.
 */
#include "RecordingInterface.h"

#include "platform/system/SystemClock.h"

#include <bit>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <utility>

namespace
{
// A receiver with an empty journal; each post is tagged so the test can read the order back.
class InterfaceMsgQueueTest : public ::testing::Test
{
protected:
    void Post(float priority, int tag)
    {
        // All messages share one id, so only the tag tells them apart.
        receiver->PostMessage(priority, std::make_unique<CountedMessage>(5000, &deletions, tag));
    }

    std::vector<int> DrainTags()
    {
        std::vector<int> tags;
        // An empty queue returns a null pointer, which ends the loop. Each message is destroyed at
        // the end of its pass, so a drain also raises the deletion count.
        while (std::unique_ptr<BaseMessage> message = receiver->GetNextMessage())
        {
            tags.push_back(static_cast<CountedMessage*>(message.get())->tag);
        }
        return tags;
    }

    int deletions = 0;
    std::vector<std::string> journal;
    // Declared after the counter and the journal so that it is destroyed before them; messages
    // still queued at that point write to the counter.
    std::unique_ptr<RecordingInterface> receiver = std::make_unique<RecordingInterface>(5, journal);
};
} // namespace

TEST_F(InterfaceMsgQueueTest, LargerPrioritiesFirstAndNearEqualInPostingOrder)
{
    struct Case
    {
        const char* name;
        std::vector<float> priorities;
        std::vector<int> expected;
    };
    // The middle rows probe the tolerance: 1.00005 is only 0.00005 above 1.0, so the two tie and
    // the earlier post goes first whichever is larger, while 1.0002 is far enough above to
    // overtake. In the last row, tags 1 and 5 (1.1) lead, then 2 and 4 (1.0), then 0 and 3 (0.0).
    const Case cases[] = {
        {"0.5 1.0 0.5", {0.5f, 1.0f, 0.5f}, {1, 0, 2}},
        {"1.0 then 1.00005", {1.0f, 1.00005f}, {0, 1}},
        {"1.00005 then 1.0", {1.00005f, 1.0f}, {0, 1}},
        {"1.0 then 1.0002", {1.0f, 1.0002f}, {1, 0}},
        {"range in use", {0.0f, 1.1f, 1.0f, 0.0f, 1.0f, 1.1f}, {1, 5, 2, 4, 0, 3}},
    };
    // Each drain empties the queue, so the cases can share one receiver.
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < c.priorities.size(); ++i)
        {
            Post(c.priorities[i], static_cast<int>(i));
        }
        EXPECT_EQ(DrainTags(), c.expected) << c.name;
    }
    EXPECT_EQ(receiver->GetNextMessage(), nullptr);
}

TEST_F(InterfaceMsgQueueTest, HeapKeepsOrderOverManyPosts)
{
    // A fixed seed makes each run post the same sequence, so a failure can be repeated.
    std::mt19937 random(7);
    const float levels[] = {0.0f, 0.5f, 1.0f, 1.00005f, 1.1f};
    std::vector<float> posted;
    for (int i = 0; i < 500; ++i)
    {
        posted.push_back(levels[random() % 5]);
        Post(posted.back(), i);
    }
    std::vector<int> tags = DrainTags();
    ASSERT_EQ(tags.size(), 500u);
    // 1.0 and 1.00005 form one level; within a level posting order holds.
    auto level = [&](int tag) { return posted[tag] == 1.00005f ? 1.0f : posted[tag]; };
    for (size_t i = 1; i < tags.size(); ++i)
    {
        // Neighbours are enough: if no step goes up a level, and tags rise within a level, the
        // whole sequence is in order.
        ASSERT_GE(level(tags[i - 1]), level(tags[i])) << i;
        if (level(tags[i - 1]) == level(tags[i]))
        {
            ASSERT_LT(tags[i - 1], tags[i]) << i;
        }
    }
    EXPECT_EQ(deletions, 500);
}

TEST_F(InterfaceMsgQueueTest, DrainServesPostsMadeDuringTheDrain)
{
    // A handler that posts a follow-up: it must be served in the same pass, by its priority.
    class ChainingInterface : public RecordingInterface
    {
    public:
        using RecordingInterface::RecordingInterface;
        bool iSendMessage(BaseMessage* message) override
        {
            auto* counted = static_cast<CountedMessage*>(message);
            served.push_back(counted->tag);
            if (counted->tag == 1)
            {
                // Posted into the queue that is being drained. Its 2.0 beats the waiting 0.5, so
                // the order is 1, 9, 2 and not 1, 2, 9.
                PostMessage(2.0f, std::make_unique<CountedMessage>(5000, counted->deletions, 9));
            }
            return true;
        }
        std::vector<int> served;
    };
    ChainingInterface chaining(5, journal);
    chaining.PostMessage(1.0f, std::make_unique<CountedMessage>(5000, &deletions, 1));
    chaining.PostMessage(0.5f, std::make_unique<CountedMessage>(5000, &deletions, 2));
    chaining.ProcessMessageQueue();
    EXPECT_EQ(chaining.served, (std::vector<int>{1, 9, 2}));
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(chaining.GetQueuedCount(), 0u);
}

TEST_F(InterfaceMsgQueueTest, QueuedMessagesAreDeletedWithTheirInterface)
{
    Post(1.0f, 0);
    Post(0.5f, 1);
    Post(1.1f, 2);
    EXPECT_EQ(deletions, 0);
    receiver.reset();
    EXPECT_EQ(deletions, 3);
}

TEST_F(InterfaceMsgQueueTest, TakenMessageBelongsToTheCaller)
{
    Post(1.0f, 0);
    std::unique_ptr<BaseMessage> taken = receiver->GetNextMessage();
    // The receiver goes while the test holds the message; if the queue still owned it, the count
    // would already be 1.
    receiver.reset();
    EXPECT_EQ(deletions, 0);
    taken.reset();
    EXPECT_EQ(deletions, 1);
}

namespace
{
// The queue as it was first written, kept as the reference for the order: every post reads the clock, ties
// go to the earlier reading and then to the posting order, and the heap swaps at every step of a sift.
class SwappingHeapQueue
{
public:
    void Post(float priority, int tag)
    {
        // The sequence number settles posts whose clock readings are equal, which can happen when
        // they follow each other closely.
        m_entries.push_back(Entry{priority, SystemClock::Default().ReadCounter(), m_nextSequence++, tag});
        SiftUp(m_entries.size() - 1);
    }

    // The tag served next and its priority; false when empty.
    bool Take(int& tag, float& priority)
    {
        if (m_entries.empty())
        {
            return false;
        }
        tag = m_entries.front().tag;
        priority = m_entries.front().priority;
        // With a single entry, front and back are the same element, so there is nothing to move.
        if (m_entries.size() > 1)
        {
            m_entries.front() = m_entries.back();
        }
        m_entries.pop_back();
        // After the last entry is gone this returns at once, as the left child index 1 is not
        // below a count of 0.
        SiftDown(0);
        return true;
    }

    size_t Discard(const std::function<bool(int)>& discard)
    {
        const size_t before = m_entries.size();
        std::erase_if(m_entries, [&discard](const Entry& entry) { return discard(entry.tag); });
        // Rebuilds the heap from the last parent up to the root; entries from size / 2 on have no
        // children. With 5 entries it sifts index 1, then 0. The test comes before the decrement,
        // so the unsigned index never wraps inside the body.
        for (size_t index = m_entries.size() / 2; index-- > 0;)
        {
            SiftDown(index);
        }
        return before - m_entries.size();
    }

    size_t Size() const { return m_entries.size(); }

private:
    struct Entry
    {
        float priority;
        int64_t posted;
        uint64_t sequence;
        int tag;
    };

    static bool ServedBefore(const Entry& b, const Entry& a)
    {
        // The difference is NaN when either priority is NaN or both are the same infinity. Both
        // tests below then fail, and the posting order decides.
        const float difference = b.priority - a.priority;
        if (difference >= InterfaceMsgQueue::kPriorityTolerance)
        {
            return true;
        }
        if (difference <= -InterfaceMsgQueue::kPriorityTolerance)
        {
            return false;
        }
        if (b.posted != a.posted)
        {
            return b.posted < a.posted;
        }
        return b.sequence < a.sequence;
    }

    void SiftUp(size_t index)
    {
        while (index > 0)
        {
            // Children of i sit at 2i + 1 and 2i + 2, so 5 and 6 both lead to 2. The loop stops at
            // 0, where the unsigned subtraction would wrap.
            const size_t parent = (index - 1) / 2;
            if (!ServedBefore(m_entries[index], m_entries[parent]))
            {
                return;
            }
            std::swap(m_entries[index], m_entries[parent]);
            index = parent;
        }
    }

    void SiftDown(size_t index)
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
            // The bound is tested first because with an even count the last parent has only a left
            // child. The better of two children must rise, or it would end up below a sibling
            // served after it.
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

    std::vector<Entry> m_entries;
    uint64_t m_nextSequence = 0;
};

// The queue's own operations on tagged messages, for driving it beside the reference.
class TaggedQueue : public InterfaceMsgQueue
{
public:
    void Post(float priority, int tag)
    {
        QueueMessage(priority, std::make_unique<CountedMessage>(5000, &deletions, tag));
    }

    bool Take(int& tag, float& priority)
    {
        std::unique_ptr<BaseMessage> message = TakeNextMessage(priority);
        if (!message)
        {
            return false;
        }
        // The cast holds because Post puts only CountedMessage objects into this queue. The
        // message is destroyed on return, so a take counts as a deletion.
        tag = static_cast<CountedMessage*>(message.get())->tag;
        return true;
    }

    size_t Discard(const std::function<bool(int)>& discard)
    {
        return DiscardMessages([&discard](const BaseMessage& message)
                               { return discard(static_cast<const CountedMessage&>(message).tag); });
    }

    int deletions = 0;
};

// The priorities a run draws from: fixed levels as interfaces use them, near-equal pairs, chains of
// near-equal steps whose ends are not equal, more levels than the queue keeps apart, values with no
// pattern, and the odd floats.
struct PriorityPool
{
    const char* name;
    std::vector<float> priorities;
};

std::vector<PriorityPool> PriorityPools()
{
    // Chain neighbours differ by 0.00006 and tie, while entries two steps apart differ by 0.00012
    // and do not. Mixing a chain with 1.0 and 2.0 makes the queue give up its level counts while
    // clearly separate priorities are waiting too.
    std::vector<PriorityPool> pools = {
        {"levels", {0.0f, 0.5f, 1.0f, 1.1f, 2.0f}},
        {"near-equal pairs", {1.0f, 1.00005f, 0.5f, 0.50009f}},
        {"chain", {0.0f, 0.00006f, 0.00012f, 0.00018f, 0.00024f}},
        {"chain beside levels", {0.0f, 0.00006f, 0.00012f, 1.0f, 2.0f}},
        {"odd floats",
         {0.0f, -0.0f, 1.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()}},
    };
    PriorityPool many{"twelve levels", {}};
    for (int level = 0; level < 12; ++level)
    {
        // Steps of 0.1 are far beyond the tolerance, so it is the number of levels, not their
        // spacing, that the queue cannot track.
        many.priorities.push_back(0.1f * static_cast<float>(level));
    }
    pools.push_back(many);
    PriorityPool scattered{"scattered", {}};
    std::mt19937 random(11);
    // 64 values within 0.002 lie about 0.00003 apart on average, so some pairs tie and others do
    // not, with no clean levels.
    std::uniform_real_distribution<float> uniform(0.0f, 0.002f);
    for (int i = 0; i < 64; ++i)
    {
        scattered.priorities.push_back(uniform(random));
    }
    pools.push_back(scattered);
    return pools;
}
} // namespace

TEST(InterfaceMsgQueueOrderTest, ServesAsTheSwappingHeapDidForEveryKindOfPriority)
{
    // Runs of posts, takes between them (as handlers post while the queue drains), drains to empty and
    // discards, the same on both queues; every taken tag and priority must agree.
    for (const PriorityPool& pool : PriorityPools())
    {
        for (uint32_t seed = 1; seed <= 40; ++seed)
        {
            // One generator decides the step and its values for both queues, so they cannot drift
            // apart through different input. The seed in the failure text is enough to repeat a
            // run.
            std::mt19937 random(seed);
            SwappingHeapQueue reference;
            TaggedQueue queue;
            int nextTag = 0;
            for (int step = 0; step < 600; ++step)
            {
                const uint32_t roll = random() % 100;
                // Of 100 rolls, 55 post, 42 take and 3 discard. Posts outnumber takes, about 330
                // to 252 over 600 steps, so the heap gains depth, yet early takes can still find
                // it empty.
                if (roll < 55)
                {
                    const float priority = pool.priorities[random() % pool.priorities.size()];
                    reference.Post(priority, nextTag);
                    queue.Post(priority, nextTag);
                    ++nextTag;
                }
                else if (roll < 97)
                {
                    int expectedTag = -1;
                    int tag = -1;
                    float expectedPriority = 0.0f;
                    float priority = 0.0f;
                    const bool expected = reference.Take(expectedTag, expectedPriority);
                    ASSERT_EQ(queue.Take(tag, priority), expected) << pool.name << " seed " << seed;
                    ASSERT_EQ(tag, expectedTag) << pool.name << " seed " << seed << " step " << step;
                    // Compared as bits because NaN does not equal itself and 0.0 equals -0.0, and
                    // the odd floats include all of these. After a take from an empty queue, both
                    // must still hold 0.0.
                    ASSERT_EQ(std::bit_cast<uint32_t>(priority), std::bit_cast<uint32_t>(expectedPriority));
                }
                else
                {
                    // A modulus of 2 to 5 drops between a half and a fifth of the tags, whatever
                    // their priority, so the survivors have to be formed into a heap again.
                    const int modulus = 2 + static_cast<int>(random() % 4);
                    auto discard = [modulus](int tag) { return tag % modulus == 0; };
                    ASSERT_EQ(queue.Discard(discard), reference.Discard(discard)) << pool.name;
                }
                ASSERT_EQ(queue.GetQueuedCount(), reference.Size());
            }
            int tag = -1;
            int expectedTag = -1;
            float priority = 0.0f;
            // Empties what the steps left behind. The queue must run out together with the
            // reference, which the check after the loop confirms.
            while (reference.Take(expectedTag, priority))
            {
                ASSERT_TRUE(queue.Take(tag, priority));
                ASSERT_EQ(tag, expectedTag) << pool.name << " seed " << seed << " final drain";
            }
            EXPECT_FALSE(queue.Take(tag, priority));
            // Tags are handed out one per post, so nextTag is the number of messages made; taken
            // or discarded, each must have been destroyed exactly once.
            EXPECT_EQ(queue.deletions, nextTag);
        }
    }
}

TEST(InterfaceMsgQueueOrderTest, ChainOfNearEqualPrioritiesKeepsTheHeapsOrder)
{
    // 0.00012 goes before 0, but each ties with 0.00006: the order follows the heap's comparisons, not a
    // sort.
    SwappingHeapQueue reference;
    TaggedQueue queue;
    const float chain[] = {0.0f, 0.00006f, 0.00012f};
    for (int tag = 0; tag < 3; ++tag)
    {
        reference.Post(chain[tag], tag);
        queue.Post(chain[tag], tag);
    }
    std::vector<int> served;
    int tag = -1;
    float priority = 0.0f;
    while (queue.Take(tag, priority))
    {
        served.push_back(tag);
    }
    // Tag 1 ties with tag 0 and stays below it. Tag 2 is compared only with the root, tag 0, beats
    // it by 0.00012 and takes its place. Once tag 2 is served, tag 0 returns to the root and ties
    // with tag 1, and the earlier post goes first.
    EXPECT_EQ(served, (std::vector<int>{2, 0, 1}));
}

TEST(InterfaceMsgQueueOrderTest, HandlersPostingDuringTheDrainAreServedAsBefore)
{
    // Each handled message posts up to two follow-ups from the pool; the drain through ProcessMessageQueue
    // must serve what the reference serves when it takes and posts the same way.
    class FollowUpInterface : public RecordingInterface
    {
    public:
        FollowUpInterface(std::vector<std::string>& journal, const std::vector<float>& pool, uint32_t seed)
            : RecordingInterface(5, journal), m_pool(pool), m_random(seed)
        {
        }
        bool iSendMessage(BaseMessage* message) override
        {
            const int tag = static_cast<CountedMessage*>(message)->tag;
            served.push_back(tag);
            for (const auto& [priority, child] : FollowUps(tag))
            {
                PostMessage(priority, std::make_unique<CountedMessage>(5000, &deletions, child));
            }
            return true;
        }
        // The follow-ups of a tag, drawn once and kept so the reference posts the same ones.
        const std::vector<std::pair<float, int>>& FollowUps(int tag)
        {
            // added is true only on the first request for a tag. The receiver's drain makes the
            // draws, and the reference later gets the stored list, so both post the same
            // follow-ups.
            auto [found, added] = m_followUps.try_emplace(tag);
            // Without this cap the chain of follow-ups might not end, as a message posts one on
            // average. A draw at 399 can still add two, so the highest tag is 400.
            if (added && m_nextTag < 400)
            {
                const uint32_t count = m_random() % 3;
                for (uint32_t i = 0; i < count; ++i)
                {
                    found->second.emplace_back(m_pool[m_random() % m_pool.size()], m_nextTag++);
                }
            }
            return found->second;
        }
        // Starts clear of tags 0 to 19, which the test posts itself, so each tag stays unique.
        int m_nextTag = 100;
        std::vector<int> served;
        int deletions = 0;

    private:
        std::vector<float> m_pool;
        std::mt19937 m_random;
        std::map<int, std::vector<std::pair<float, int>>> m_followUps;
    };

    for (const PriorityPool& pool : PriorityPools())
    {
        for (uint32_t seed = 1; seed <= 10; ++seed)
        {
            std::vector<std::string> journal;
            FollowUpInterface receiver(journal, pool.priorities, seed);
            SwappingHeapQueue reference;
            for (int tag = 0; tag < 20; ++tag)
            {
                // Steps through the pool by 7 with a seed-dependent start: for five priorities and
                // seed 1, tags 0, 1 and 2 take indexes 1, 3 and 0.
                const float priority =
                    pool.priorities[static_cast<size_t>(tag * 7 + seed) % pool.priorities.size()];
                receiver.PostMessage(priority,
                                     std::make_unique<CountedMessage>(5000, &receiver.deletions, tag));
                reference.Post(priority, tag);
            }
            // Has to run before the reference loop, so that the follow-ups are drawn in the order
            // the real queue serves.
            receiver.ProcessMessageQueue();
            std::vector<int> expected;
            int tag = -1;
            float priority = 0.0f;
            while (reference.Take(tag, priority))
            {
                expected.push_back(tag);
                for (const auto& [childPriority, child] : receiver.FollowUps(tag))
                {
                    // Posted before the next take, just as the handler posts before the drain
                    // fetches another message; posting later would let waiting messages go first.
                    reference.Post(childPriority, child);
                }
            }
            EXPECT_EQ(receiver.served, expected) << pool.name << " seed " << seed;
            EXPECT_EQ(receiver.deletions, static_cast<int>(expected.size()));
        }
    }
}
