/*
 * Feeds hand-written bit streams to a game object and checks which component reads which part of
 * them. Each test component notes what it read in a shared log, so the order of the log is the
 * order of the reads. The parts carry no lengths or marks, so a component that read too much or
 * too little would shift everything after it. The remaining cases cover streams that end early,
 * text counts that cannot be true, and updates that arrive while the object is still being built.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNReplicaWString.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/OnUnserialize.h"
#include "gamemessages/SendReadyForUpdates.h"
#include "gamemessages/SetPossessedObject.h"

#include <string>

namespace
{
// Reads its part of the replica data in one of the shapes components use and notes what it read.
class ReplicaComponent : public KYNComponent
{
public:
    // A 32-bit number, a text with its count in front, and a 16-bit number: parts of different
    // widths, so that a wrong order of reading would change the values.
    enum class Part
    {
        Number,
        Text,
        Short
    };
    ReplicaComponent(int32_t componentID, Part part, std::vector<std::string>& log)
        : KYNComponent(componentID), mPart(part), mLog(log)
    {
    }
    void Startup(KYNGameObject* owner) override
    {
        // The base class has to run first, because it sets the owner and a registration made
        // without an owner is ignored.
        KYNComponent::Startup(owner);
        RegisterMessage(OnUnserialize(), &ReplicaComponent::Apply);
        RegisterMessage(SendReadyForUpdates(), &ReplicaComponent::Ready);
    }
    void Unserialize(BitStream& stream, bool initialUpdate) override
    {
        // Builds entries such as "11 initial 7": the component id, the kind of update, then the
        // value read.
        std::string read = std::to_string(GetComponentID()) + (initialUpdate ? " initial " : " update ");
        if (mPart == Part::Number)
        {
            uint32_t value = 0;
            stream.Read(value);
            read += std::to_string(value);
        }
        else if (mPart == Part::Text)
        {
            // Starts with a known text, so the log shows "old" whenever the read leaves the string
            // untouched.
            std::u16string text = u"old";
            KYNReplicaWString::Read(stream, text);
            read += std::string(text.begin(), text.end());
        }
        else
        {
            uint16_t value = 0;
            stream.Read(value);
            read += std::to_string(value);
        }
        mLog.push_back(read);
    }
    // The ghost component's part: the owner's first component hands the data to the object.
    bool Apply(GameMessageBase& message)
    {
        auto& apply = static_cast<OnUnserialize&>(message);
        mLog.push_back("apply");
        // Sends the stream back through the object, which in turn calls Unserialize on its
        // components, this one included.
        GetOwner()->Unserialize(*apply.bitstream, apply.bIsInitialUpdate);
        return true;
    }
    bool Ready(GameMessageBase&)
    {
        mLog.push_back("ready");
        return true;
    }

private:
    Part mPart;
    std::vector<std::string>& mLog;
};

class UnserializeTest : public GameObjWorldTest
{
protected:
    UnserializeTest()
    {
        auto made = Make(1, 0, 42);
        for (auto [id, part] : {std::pair{11, ReplicaComponent::Part::Number},
                                {12, ReplicaComponent::Part::Text},
                                {13, ReplicaComponent::Part::Short}})
        {
            auto component = std::make_unique<ReplicaComponent>(id, part, log);
            // Taken before the move, after which the unique_ptr no longer holds the component.
            ReplicaComponent* raw = component.get();
            made->AddComponent(std::move(component));
            // Only the first one plays the ghost component.
            if (id == 11)
            {
                // Starting a component is what registers its two handlers, so 12 and 13, not
                // started here, add no "apply" or "ready" of their own.
                made->StartComponent(raw);
            }
        }
        object = Enter(std::move(made));
        // Object 9 listens for SetPossessedObject, so being told shows up as the event
        // "possessor:got343".
        Enter(9, "possessor", {&possessed});
    }

    // Possessor bit (and id), then 7, "hey" and 300 for the three components.
    static void WriteFixture(BitStream& stream, KYNOBJID possessor)
    {
        stream.Write(possessor != 0);
        if (possessor != 0)
        {
            // Follows only a set bit; a reader has to test the bit first, or it would take these
            // 64 bits for component data.
            stream.Write(possessor);
        }
        stream.Write(uint32_t{7});
        KYNReplicaWString::Write(stream, u"hey");
        stream.Write(uint16_t{300});
    }

    KYNGameObject* object = nullptr;
    SetPossessedObject possessed;
    std::vector<std::string> log;
};

TEST_F(UnserializeTest, EachComponentReadsItsPartInListOrder)
{
    struct Case
    {
        const char* what;
        bool initial;
        KYNOBJID possessor;
        std::vector<std::string> read;
        bool toldPossessor;
    };
    // No object 77 exists. Its id still has to be read off the stream for the components to find
    // their data, but nobody is told.
    const std::vector<Case> cases = {
        {"initial with possessor", true, 9, {"11 initial 7", "12 initial hey", "13 initial 300"}, true},
        {"initial without", true, 0, {"11 initial 7", "12 initial hey", "13 initial 300"}, false},
        {"absent possessor", true, 77, {"11 initial 7", "12 initial hey", "13 initial 300"}, false},
    };
    for (const Case& c : cases)
    {
        log.clear();
        events.clear();
        BitStream stream;
        WriteFixture(stream, c.possessor);
        object->Unserialize(stream, c.initial);
        EXPECT_EQ(log, c.read) << c.what;
        // Nothing left over proves that the three parts together used up exactly what was written.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u) << c.what;
        EXPECT_EQ(events,
                  c.toldPossessor ? std::vector<std::string>{"possessor:got343"} : std::vector<std::string>{})
            << c.what;
    }

    // An update carries no possessor bit.
    log.clear();
    BitStream update;
    update.Write(uint32_t{8});
    KYNReplicaWString::Write(update, u"");
    update.Write(uint16_t{1});
    object->Unserialize(update, false);
    EXPECT_EQ(log, (std::vector<std::string>{"11 update 8", "12 update old", "13 update 1"}));
}

TEST_F(UnserializeTest, AShortStreamStopsAfterTheComponentThatRanOut)
{
    BitStream whole;
    WriteFixture(whole, 9);
    // Cut inside the second component's text.
    const uint32_t cut = 1 + 64 + 32 + 32 + 16;
    // 145 bits round up to 19 bytes, which hold 152 bits; setting the write offset afterwards
    // takes the 7 surplus bits off again.
    BitStream stream(whole.GetData(), (cut + 7) / 8, true);
    stream.SetWriteOffset(cut);
    object->Unserialize(stream, true);
    // Component 12 is called and keeps its "old" text because the read failed; 13 is not called
    // any more.
    EXPECT_EQ(log, (std::vector<std::string>{"11 initial 7", "12 initial old"}));
    EXPECT_TRUE(LogCapture::Get().Contains(u"Object 1 (42) doesn't have enough data to unserialize - network "
                                           u"mismatch? Occured after component index 1 (12)",
                                           4));
    // The possessor is still told.
    EXPECT_EQ(events, (std::vector<std::string>{"possessor:got343"}));
}

TEST_F(UnserializeTest, AHugeTextCountIsRefusedBeforeAnythingIsSized)
{
    // At 16 bits a character, 0x10000000 characters need 2^32 bits, which is 0 in 32-bit
    // arithmetic and would slip through a size check done that way. The count 3 needs 48 bits
    // where only 32 follow.
    for (uint32_t count : {0xFFFFFFFFu, 0x10000000u, 3u})
    {
        BitStream stream;
        stream.Write(count);
        stream.Write(uint32_t{0x00410041});
        std::u16string text = u"kept";
        EXPECT_FALSE(KYNReplicaWString::Read(stream, text)) << count;
        EXPECT_TRUE(stream.GetReadError()) << count;
        EXPECT_EQ(text, u"kept") << count;
    }
    BitStream empty;
    // A count of zero is a successful read that leaves the caller's text as it was instead of
    // clearing it.
    empty.Write(uint32_t{0});
    std::u16string text = u"kept";
    EXPECT_TRUE(KYNReplicaWString::Read(empty, text));
    EXPECT_EQ(text, u"kept");
}

TEST_F(UnserializeTest, TheFirstInitialUpdateWhileBuildingIsAppliedOnceAfterTheLastHold)
{
    // Releasing without a hold must not take the count below zero, or the two holds added next
    // would not balance out.
    object->ReleaseLoadHold();
    EXPECT_TRUE(log.empty());

    object->AddLoadHold();
    object->AddLoadHold();
    BitStream first;
    first.Write(uint8_t{5}); // read by the network layer before the object
    WriteFixture(first, 0);
    // Moves the read position past the first byte. The held update has to keep this position, or
    // the components would start reading at the 5.
    first.IgnoreBits(8);
    object->Unserialize(first, true);
    // Another initial update while one is held is dropped, and so is the plain update after it;
    // neither 99 nor 1 turns up in the log.
    BitStream second;
    second.Write(false);
    second.Write(uint32_t{99});
    object->Unserialize(second, true);
    BitStream update;
    update.Write(uint32_t{1});
    object->Unserialize(update, false);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(object->HasHeldUpdate());

    // Two holds need two releases, so the first one applies nothing yet.
    object->ReleaseLoadHold();
    EXPECT_TRUE(log.empty());
    object->ReleaseLoadHold();
    // The held data comes back as an OnUnserialize message, which component 11 hands to the
    // object; the ready message follows only after all three have read.
    EXPECT_EQ(log, (std::vector<std::string>{"apply", "11 initial 7", "12 initial hey", "13 initial 300",
                                             "ready"}));
    EXPECT_FALSE(object->HasHeldUpdate());
    EXPECT_EQ(object->GetLoadHolds(), 0);
}
} // namespace
