/*
 * Drives a BubbleHelper through its life: Init with a character, a kind and the current time, then
 * a request, the start, updates with later times, and a removal or reset. The results show up in
 * two places, the effects that character 7 hears and the list of messages sent to the server. Time
 * is passed in by the caller in milliseconds, so a case jumps ahead without waiting. The countdown
 * has a random part, which is why most cases check a range.
 */
#include "kyngame/components/physics/BubbleHelper.h"

#include "gamemessages/PlayFXEffect.h"
#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/MotionProbeComponent.h"

#include <utility>
#include <vector>

namespace
{
// Keeps the priority and secondary object of every effect its object is asked to play.
class EffectPriorityProbe : public KYNComponent
{
public:
    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const PlayFXEffect playEffect;
        RegisterMessage(playEffect, &EffectPriorityProbe::Handle);
    }
    // Notes the effect and passes it on to the body, whose answer becomes the result. With no body
    // set it counts as handled.
    bool Handle(GameMessageBase& message)
    {
        const auto& play = static_cast<PlayFXEffect&>(message);
        played.emplace_back(play.priority, play.secondary);
        return body == nullptr || body->Handle(message);
    }
    std::vector<std::pair<float, KYNOBJID>> played;
    // An object hands a message to its first handler only: the body hears effects through this one.
    MotionProbeComponent* body = nullptr;
};

// A character (7) whose body records the effects it is sent; what goes to the server is the network's.
class BubbleHelperTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kCharacter = 7;

    // The order matters: the priority probe is started first and so becomes the first handler of
    // effects, then it is given the body to pass them to. The raw pointers are taken before the
    // owners move into the object and stay good as long as the object lives.
    BubbleHelperTest()
    {
        auto object = Make(kCharacter);
        auto priorities = std::make_unique<EffectPriorityProbe>();
        effects = priorities.get();
        object->AddComponent(std::move(priorities));
        object->StartComponent(effects);
        auto owned = std::make_unique<MotionProbeComponent>();
        body = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(body);
        effects->body = body;
        Enter(std::move(object));
    }

    size_t Pops() const { return network.sentToServer.size(); }

    MotionProbeComponent* body = nullptr;
    EffectPriorityProbe* effects = nullptr;
    BubbleHelper bubble{&table};
};

TEST_F(BubbleHelperTest, KindsComeFromTheBuffsNameAndPickTheEffect)
{
    // Names are matched with their case: energy is kind 1, but Energy falls back to 0 just like an
    // empty name.
    const struct
    {
        std::u16string name;
        int32_t kind;
        const char* effect;
    } cases[] = {
        {u"energy", 1, "effect arcade 169 bubble"},
        {u"skunk", 2, "effect bubble 244 bubble"},
        {u"Energy", 0, "effect soapBubble 223 bubble"},
        {u"", 0, "effect soapBubble 223 bubble"},
    };
    for (const auto& c : cases)
    {
        const int32_t kind = BubbleHelper::BubbleKindFromName(c.name);
        EXPECT_EQ(kind, c.kind);
        // Removes the stop of the previous case, so that the comparison below sees only the effect
        // of this one.
        body->heard.clear();
        bubble.Init(kCharacter, kind, 0.0f, false);
        bubble.RequestBubble();
        bubble.StartBubble();
        EXPECT_EQ(body->heard, std::vector<std::string>{c.effect}) << c.effect;
        ASSERT_FALSE(effects->played.empty());
        EXPECT_FLOAT_EQ(effects->played.back().first, 1.07f) << c.effect;
        EXPECT_EQ(effects->played.back().second, 0u) << c.effect;
        bubble.Reset();
        EXPECT_EQ(body->heard.back(), "stop effect bubble");
        EXPECT_FALSE(bubble.IsEffectShown());
    }
    bubble.Init(kCharacter, 9, 0.0f, true);
    EXPECT_EQ(bubble.GetKind(), BubbleHelper::kKindSoap) << "an unknown kind is the soap bubble";
    EXPECT_TRUE(bubble.UsesSpecialAnimations());
}

TEST_F(BubbleHelperTest, TheStateMovesAsTheOwnerAsks)
{
    bubble.Init(kCharacter, 0, 0.0f, false);
    bubble.RequestBubble();
    EXPECT_TRUE(bubble.IsBubbleRequested());
    bubble.StartBubble();
    EXPECT_EQ(bubble.GetState(), BubbleHelper::kStateActive);
    bubble.RequestBubble();
    EXPECT_TRUE(bubble.IsBubbleRequested()) << "an active bubble may be asked for again";
    bubble.RequestRemoval();
    bubble.RequestBubble();
    EXPECT_TRUE(bubble.IsRemovalRequested()) << "a removal is not undone by a request";
}

TEST_F(BubbleHelperTest, StartingAgainRestartsTheCountdownWithOneEffect)
{
    bubble.Init(kCharacter, 1, 1000.0f, false);
    bubble.RequestBubble();
    bubble.StartBubble();
    // The start was at 1000, and the countdown adds 19500 to 20000, which gives 20500 to 21000.
    EXPECT_GE(bubble.GetPopTime(), 20500.0f);
    EXPECT_LE(bubble.GetPopTime(), 21000.0f);
    // Moves the helper's clock to 5000. The second start counts from there, so the range becomes
    // 24500 to 25000, while the effect that is already showing is not played again.
    bubble.Update(5000.0f);
    bubble.StartBubble();
    EXPECT_GE(bubble.GetPopTime(), 24500.0f);
    EXPECT_LE(bubble.GetPopTime(), 25000.0f);
    EXPECT_EQ(body->Count("effect"), 1u);
}

TEST_F(BubbleHelperTest, TheBubblePopsOnceBetween19500And20000Milliseconds)
{
    bubble.Init(kCharacter, 0, 0.0f, false);
    bubble.RequestBubble();
    bubble.StartBubble();
    const float pop = bubble.GetPopTime();
    // One millisecond short of the shortest countdown, so no draw of the random part can pop the
    // bubble yet.
    bubble.Update(19499.0f);
    EXPECT_EQ(Pops(), 0u);
    // Reaching the pop time exactly is enough. The helper sends one request and sets the time to
    // 0, which stands for no countdown; the later updates therefore send nothing more.
    bubble.Update(pop);
    EXPECT_EQ(network.sentToServer, std::vector<KYNOBJID>{kCharacter});
    EXPECT_EQ(bubble.GetPopTime(), 0.0f);
    bubble.Update(pop + 16.0f);
    bubble.Update(pop + 5000.0f);
    EXPECT_EQ(Pops(), 1u) << "asked once; the effect stays until the owner resets";
    EXPECT_TRUE(bubble.IsEffectShown());

    // The kit's seed gives the same countdown on every run.
    KynRandom::Get().Seed(kKitRandomSeed);
    // No update comes between the two starts, so both count from the same time and differ only in
    // the random draw, which the equal seeds make the same.
    bubble.StartBubble();
    const float again = bubble.GetPopTime();
    KynRandom::Get().Seed(kKitRandomSeed);
    bubble.StartBubble();
    EXPECT_EQ(bubble.GetPopTime(), again);
}

TEST_F(BubbleHelperTest, ARemovalOrANoCharacterSendsNoPop)
{
    bubble.Init(kCharacter, 0, 0.0f, false);
    bubble.RequestBubble();
    bubble.StartBubble();
    bubble.RequestRemoval();
    // Far past any pop time, yet the requested removal wins: the countdown is cleared without a
    // message to the server.
    bubble.Update(100000.0f);
    EXPECT_EQ(bubble.GetPopTime(), 0.0f);
    EXPECT_EQ(Pops(), 0u);

    // Character 0 means nobody. Neither the run-out countdown nor the direct call sends anything
    // for it.
    BubbleHelper nobody(&table);
    nobody.Init(0, 0, 0.0f, false);
    nobody.RequestBubble();
    nobody.StartBubble();
    nobody.Update(100000.0f);
    nobody.SendServerMsgToPopTheBubble();
    EXPECT_EQ(Pops(), 0u);
}

TEST_F(BubbleHelperTest, SpecialAnimationsByIndex)
{
    // Indices 0 and 1 share one name. The last name is at 22; 23 and -1 lie just outside the table
    // on either side and give an empty name.
    const struct
    {
        int32_t index;
        std::u16string name;
    } cases[] = {{0, u"ball-forward"},
                 {1, u"ball-forward"},
                 {3, u"ball-idle"},
                 {12, u"backjumpflip"},
                 {22, u"jetpack-turn-right"},
                 {23, u""},
                 {-1, u""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(BubbleHelper::GetSpecialAnimationName(c.index), c.name) << c.index;
    }
}
} // namespace
