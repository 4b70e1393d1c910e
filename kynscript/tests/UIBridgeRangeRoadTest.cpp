#include "../../gamemessages/tests/GameMessageTestSupport.h"
#include "FakeGameObjects.h"

#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GetPropertyEditValid.h"
#include "gamemessages/MiniGameGetTeamScore.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/CommunicateToGameFromGFx.h"
#include "kynscript/KYNScriptInterface.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Movie calls for late-range message classes, from the name in the call to the game-object interface's queue
// or handler and back into the movie's answer value.
namespace
{
using GameMessageTestSupport::Printed;

constexpr uint32_t kToUI = 0x2000;
constexpr uint32_t kFromUI = 0x4000;

// The game-object side, also noting the priority and the printed message of every post it is handed.
class RecordingGameObjects : public FakeGameObjects
{
public:
    struct Post
    {
        float priority;
        KYNOBJID target;
        std::string printed;
    };

    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        Post post{priority, 0, {}};
        if (message->msgID == GameMsgWrapperBase::kMessageID)
        {
            const auto& wrapper = static_cast<const GameMsgWrapperBase&>(*message);
            post.target = wrapper.targetID;
            post.printed = Printed(wrapper.GetGameMessage());
        }
        posts.push_back(post);
        FakeGameObjects::PostMessage(priority, std::move(message));
    }

    std::vector<Post> posts;
};

struct UIBridgeRangeRoad : ::testing::Test
{
    KYNInterfaceTable table;
    RecordingGameObjects world;
    // Resolves the object names a movie may use through the table.
    KYNScriptInterface scripts{&table};

    UIBridgeRangeRoad()
    {
        table.RegisterInterface(&world);
        table.RegisterInterface(&scripts);
        world.Add(9);
        world.localCharacter = 77;
        LogLines::Get().Clear();
    }

    static uint32_t FlagsOf(const char* name)
    {
        const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByName(name);
        uint32_t flags = 0;
        if (creator != nullptr)
            creator->GetFlags(flags);
        return flags;
    }

    static GFxValue Object(std::initializer_list<std::pair<const char*, GFxValue>> members)
    {
        GFxValue value;
        for (const auto& member : members)
            value.GetOrCreateMember(member.first) = member.second;
        return value;
    }

    // What the movie handed in before the call; a refused or unanswered call leaves it so.
    static GFxValue MovieAnswer() { return Object({{"kept", GFxValue().SetNumber(1)}}); }
};
} // namespace

TEST_F(UIBridgeRangeRoad, ClassesWithoutTheirFromUIFormAreRefusedWithTheirLogLine)
{
    const struct
    {
        const char* name;
        int32_t id;
        uint32_t formBits;
        int32_t level;
        const char16_t* line;
    } cases[] = {
        // Script forms only: named, but no movie may fill it.
        {"AttachObject", 909, 0, 3,
         u"Call from Flash for game message ('AttachObject') that has no \"fromGFx\" method."},
        // Able to answer a movie, yet still not to be filled by one.
        {"SetInteractionDistance", 944, kToUI, 3,
         u"Call from Flash for game message ('SetInteractionDistance') that has no \"fromGFx\" method."},
        // No script or UI form at all: the class has no name a movie could use.
        {"GetGameObjectPointer", 912, 0, 4, u"Game message 'GetGameObjectPointer' does not exist!"},
    };
    for (const auto& c : cases)
    {
        const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByID(c.id);
        ASSERT_NE(creator, nullptr) << c.name;
        uint32_t flags = 0;
        EXPECT_EQ(creator->GetFlags(flags) & (kToUI | kFromUI), c.formBits) << c.name;

        for (const bool synchronous : {false, true})
        {
            world.sent.clear();
            LogLines::Get().Clear();
            GFxValue parameters = Object({{"fDistance", GFxValue().SetNumber(2.5)}});
            GFxValue answer = MovieAnswer();
            CommunicateToGameFromGFx(9, c.name, parameters, answer, synchronous, &table);
            EXPECT_TRUE(world.posts.empty()) << c.name;
            EXPECT_EQ(world.GetQueuedCount(), 0u) << c.name;
            EXPECT_TRUE(world.sent.empty()) << c.name;
            EXPECT_TRUE(answer.IsEqual(MovieAnswer())) << c.name;
            ASSERT_EQ(LogLines::Get().lines.size(), 1u) << c.name;
            EXPECT_TRUE(LogLines::Get().Contains(c.line, c.level)) << c.name;
        }
    }
}

TEST_F(UIBridgeRangeRoad, FilledClassesArePostedAtHalfPriorityAndAnsweredOnlyWithTheirToUIForm)
{
    world.onMessage = [](GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        if (message.messageID == MiniGameGetTeamScore::kID)
            static_cast<MiniGameGetTeamScore&>(message).score = 42;
        if (message.messageID == GetPropertyEditValid::kID)
            static_cast<GetPropertyEditValid&>(message).isValid = false;
        return true;
    };
    const struct
    {
        const char* name;
        uint32_t formBits;
        GFxValue parameters;
        std::string printed;
        // Empty: the answer stays as the movie made it, and the call logs that the class has no "toGFx".
        std::vector<std::pair<const char*, GFxValue>> answered;
    } cases[] = {
        {"ModuleEquipped",
         kFromUI,
         Object({{"bIsEquipped", GFxValue().SetBoolean(true)}, {"iPartCode", GFxValue().SetNumber(7)}}),
         "ModuleEquipped{ bIsEquipped=true; iPartCode=7;  }",
         {}},
        {"MiniGameGetTeamScore",
         kFromUI | kToUI,
         Object({{"teamID", GFxValue().SetNumber(3)}, {"scoreType", GFxValue().SetNumber(2)}}),
         "MiniGameGetTeamScore{ score=0; scoreType=2; teamID=3;  }",
         {{"teamID", GFxValue().SetNumber(3)},
          {"score", GFxValue().SetNumber(42)},
          {"scoreType", GFxValue().SetNumber(2)}}},
        // An object id named by the movie is resolved by the game-object side and answered as decimal text.
        {"GetPropertyEditValid",
         kFromUI | kToUI,
         Object({{"isValid", GFxValue().SetBoolean(true)},
                 {"playerID", GFxValue::FromString("localCharacter")}}),
         "GetPropertyEditValid{ isValid=true; playerID=77;  }",
         {{"isValid", GFxValue().SetBoolean(false)}, {"playerID", GFxValue::FromString("77")}}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FlagsOf(c.name) & (kToUI | kFromUI), c.formBits) << c.name;

        world.posts.clear();
        world.sent.clear();
        LogLines::Get().Clear();
        GFxValue parameters = c.parameters;
        GFxValue answer = MovieAnswer();
        CommunicateToGameFromGFx(9, c.name, parameters, answer, false, &table);
        ASSERT_EQ(world.posts.size(), 1u) << c.name;
        EXPECT_EQ(world.posts[0].priority, 0.5f) << c.name;
        EXPECT_EQ(world.posts[0].target, 9u) << c.name;
        EXPECT_EQ(world.posts[0].printed, c.printed) << c.name;
        EXPECT_TRUE(world.sent.empty()) << c.name;
        EXPECT_TRUE(answer.IsEqual(MovieAnswer())) << c.name;
        EXPECT_TRUE(LogLines::Get().lines.empty()) << c.name;
        // The queue took the message over; the next frame hands it to the objects.
        std::unique_ptr<BaseMessage> queued = world.GetNextMessage();
        ASSERT_NE(queued, nullptr) << c.name;
        EXPECT_TRUE(world.iSendMessage(queued.get())) << c.name;
        ASSERT_EQ(world.sent.size(), 1u) << c.name;
        EXPECT_EQ(world.sent[0].name, c.name);

        world.sent.clear();
        parameters = c.parameters;
        CommunicateToGameFromGFx(9, c.name, parameters, answer, true, &table);
        EXPECT_EQ(world.posts.size(), 1u) << c.name;
        ASSERT_EQ(world.sent.size(), 1u) << c.name;
        EXPECT_EQ(world.sent[0].target, 9u) << c.name;
        GFxValue expected = MovieAnswer();
        for (const auto& member : c.answered)
            expected.GetOrCreateMember(member.first) = member.second;
        EXPECT_TRUE(answer.IsEqual(expected)) << c.name;
        const std::string name = c.name;
        const std::u16string noAnswer = u"Call from Flash for game message ('" +
                                        std::u16string(name.begin(), name.end()) +
                                        u"') that has no \"toGFx\" method.";
        EXPECT_EQ(LogLines::Get().Contains(noAnswer, 3), (c.formBits & kToUI) == 0) << c.name;
    }
}
