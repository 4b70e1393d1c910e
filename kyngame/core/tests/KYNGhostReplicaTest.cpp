#include "kyngame/KYNGhostReplica.h"

#include "gamemessages/BitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordingReplicaManager : public PlatformNetwork::ReplicaManager
{
public:
    void Dereplicate(PlatformNetwork::Replica* replica) override { dereplicated.push_back(replica); }
    std::vector<PlatformNetwork::Replica*> dereplicated;
};

// A ghost component stand-in that notes each call; its sort priority is the value plus its own rank.
class RecordingGhost : public KYNGhostReplicaHandler
{
public:
    explicit RecordingGhost(int32_t rank) : mRank(rank) {}
    void OnGhostSendConstruction(uint32_t, PlatformNetwork::NetConnection*, uint32_t&, BitStream&,
                                 bool&) override
    {
        calls.push_back("construction");
    }
    void OnGhostReceiveDestruction(PlatformNetwork::Replica*, PlatformNetwork::NetConnection*) override
    {
        calls.push_back("destruction");
    }
    void OnGhostSerialize(bool&, BitStream&, uint32_t, uint32_t, PlatformNetwork::NetConnection*,
                          uint32_t&) override
    {
        calls.push_back("serialize");
    }
    void OnGhostDeserialize(PlatformNetwork::Replica*, BitStream& in) override
    {
        uint32_t value = 0;
        in.Read(value);
        calls.push_back("deserialize " + std::to_string(value));
    }
    int32_t GetSortPriority(KYNGhostReplicaHandler* other, int32_t value) override
    {
        return value + mRank + (other != nullptr ? static_cast<RecordingGhost*>(other)->mRank * 10 : 0);
    }
    void OnGhostDestroyed(PlatformNetwork::Replica*) override { calls.push_back("gone"); }
    std::vector<std::string> calls;

private:
    int32_t mRank;
};

// Notes its own deletion.
class CountedReplica : public KYNGhostReplica
{
public:
    CountedReplica(PlatformNetwork::ReplicaManager* manager, bool& deleted)
        : KYNGhostReplica(nullptr, manager), mDeleted(deleted)
    {
    }
    ~CountedReplica() override { mDeleted = true; }

private:
    bool& mDeleted;
};

TEST(GhostReplicaTest, PassesEveryCallToTheLinkedComponent)
{
    RecordingReplicaManager manager;
    RecordingGhost ghost(1), other(2);
    KYNGhostReplica replica(nullptr, &manager), otherReplica(nullptr, &manager), bare(nullptr, &manager);
    EXPECT_EQ(replica.GetNetworkID(), -1);
    replica.SetGhostComponent(&ghost);
    otherReplica.SetGhostComponent(&other);

    BitStream stream;
    stream.Write(uint32_t{77});
    uint32_t flags = 0;
    bool timestamp = false;
    replica.SendConstruction(0, nullptr, flags, stream, timestamp);
    replica.SendDestruction(stream, nullptr, timestamp);
    replica.Deserialize(stream, 0, 0, nullptr);
    for (uint32_t reliable : {1u, 0u})
    {
        int32_t priority = 0, reliability = 0;
        EXPECT_TRUE(
            replica.Serialize(timestamp, reliable, stream, 0, priority, reliability, 0, nullptr, flags));
        EXPECT_EQ(priority, 3);
        EXPECT_EQ(reliability, reliable != 0 ? 5 : 3);
    }
    EXPECT_EQ(ghost.calls,
              (std::vector<std::string>{"construction", "deserialize 77", "serialize", "serialize"}));
    EXPECT_EQ(replica.GetSortPriority(&otherReplica, 100), 121);
    EXPECT_EQ(replica.GetSortPriority(&bare, 100), 101);
}

TEST(GhostReplicaTest, WithoutAComponentItDoesNothingButGoWhenDestroyed)
{
    RecordingReplicaManager manager;
    BitStream stream;
    int32_t priority = -1, reliability = -1;
    uint32_t flags = 0;
    bool timestamp = false;
    for (bool linked : {false, true})
    {
        RecordingGhost ghost(0);
        bool deleted = false;
        auto* replica = new CountedReplica(&manager, deleted);
        if (linked)
        {
            replica->SetGhostComponent(&ghost);
        }
        else
        {
            EXPECT_FALSE(
                replica->Serialize(timestamp, 1, stream, 0, priority, reliability, 0, nullptr, flags));
            EXPECT_EQ(priority, -1);
            EXPECT_EQ(replica->GetSortPriority(nullptr, 5), 0);
        }
        manager.dereplicated.clear();
        replica->ReceiveDestruction(stream, nullptr, 0);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(manager.dereplicated.size(), 1u);
        // The component hears of the end and then that the replica is gone.
        EXPECT_EQ(ghost.calls,
                  linked ? (std::vector<std::string>{"destruction", "gone"}) : std::vector<std::string>{});
    }
}
} // namespace
