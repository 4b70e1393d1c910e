#include "RecordingInterface.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace
{
// A receiver with an empty journal; each post is tagged so the test can read the order back.
class InterfaceMsgQueueTest : public ::testing::Test
{
protected:
    void Post(float priority, int tag)
    {
        receiver->PostMessage(priority, std::make_unique<CountedMessage>(5000, &deletions, tag));
    }

    std::vector<int> DrainTags()
    {
        std::vector<int> tags;
        while (std::unique_ptr<BaseMessage> message = receiver->GetNextMessage())
        {
            tags.push_back(static_cast<CountedMessage*>(message.get())->tag);
        }
        return tags;
    }

    int deletions = 0;
    std::vector<std::string> journal;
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
    const Case cases[] = {
        {"0.5 1.0 0.5", {0.5f, 1.0f, 0.5f}, {1, 0, 2}},
        {"1.0 then 1.00005", {1.0f, 1.00005f}, {0, 1}},
        {"1.00005 then 1.0", {1.00005f, 1.0f}, {0, 1}},
        {"1.0 then 1.0002", {1.0f, 1.0002f}, {1, 0}},
        {"range in use", {0.0f, 1.1f, 1.0f, 0.0f, 1.0f, 1.1f}, {1, 5, 2, 4, 0, 3}},
    };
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
    receiver.reset();
    EXPECT_EQ(deletions, 0);
    taken.reset();
    EXPECT_EQ(deletions, 1);
}
