// A Flash scene's side of the calls its movies make: the log of every call, too few arguments, game
// messages by name to objects, the built-in messages, the UI message road and the two services.
#include "FlashSceneTestKit.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNQuitRequest.h"
#include "client/KYNTranslator.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "kynUIWidgets/KynNameRules.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynnetclient/NetworkRequestCharacterListMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/testing/KynLogCapture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
class FlashCallTest : public FlashSceneTest
{
protected:
    FlashCallTest()
    {
        GetKYNTranslator().LoadLocaleFile(u"fixtures/flash_locale.xml", u"en_US");
        scene = &Start("Caller", 31, "");
        KynLogCapture::Get().Clear();
    }

    // The movie calls the program with the method and the values; what the call returned.
    GFxValue Call(std::initializer_list<GFxValue> values)
    {
        std::vector<GFxValue> args(values);
        scene->GetMainMovie()->Invoke("call", args.data(), static_cast<unsigned int>(args.size()));
        // A fresh value is undefined, and the service tests read that type as "no answer". The
        // movie has to write "_root.reply" on each call, or an unanswered call would show the
        // reply of the one before it.
        GFxValue reply;
        scene->GetMainMovie()->GetMovie()->GetVariable(&reply, "_root.reply");
        return reply;
    }

    static GFxValue Text(const char* text) { return GFxValue::FromString(text); }
    // A new value is undefined until SetObject makes it an object without members. Game messages
    // refuse fields that are not an object, so even a message without fields needs this one.
    static GFxValue Object()
    {
        GFxValue object;
        object.SetObject();
        return object;
    }

    // The level has to match as well as the text: these tests expect 2 for the plain note of a
    // call and 3 for a complaint.
    bool Logged(const char16_t* text, int32_t level) const
    {
        return KynLogCapture::Get().Contains(text, level);
    }

    // Points at the scene Start returned; the fixture never deletes it.
    KVUIScaleformScene* scene = nullptr;
};
} // namespace

TEST_F(FlashCallTest, EveryCallIsLoggedAndNeedsTwoArguments)
{
    // Only one value follows the method name, which is one too few. Both log lines are expected,
    // so the call is noted before its arguments are counted, and the quit must not go through.
    Call({Text("sendMessage"), Text("quit")});
    EXPECT_TRUE(Logged(u"Call from Flash: 'sendMessage'.", 2));
    EXPECT_TRUE(Logged(u"Call from Flash without enough arguments.", 3));
    int code = -1;
    EXPECT_FALSE(TakeClientQuit(code));
    // The third value is undefined and still counts: what matters is the number of values, not
    // whether the last one holds anything.
    Call({Text("sendMessage"), Text("quit"), GFxValue()});
    // Taking the quit also clears it, which is why the same question is answered with false after
    // the loop below.
    EXPECT_TRUE(TakeClientQuit(code));
    EXPECT_EQ(code, 0);
    // Method names are exact; the in-game scene's registrations are taken and do nothing.
    KynLogCapture::Get().Clear();
    for (const char* method : {"SendMessage", "addUIMessageListener", "removeUIServiceHandler", "noSuchCall"})
        Call({Text(method), Text("quit"), GFxValue()});
    EXPECT_FALSE(TakeClientQuit(code));
    // Four calls give four lines, one note each. A complaint about any of these names would raise
    // the count.
    EXPECT_EQ(KynLogCapture::Get().lines.size(), 4u);
    EXPECT_TRUE(ui.received.empty() || ui.Count(UISendMessage::kID) == 0);
}

TEST_F(FlashCallTest, LogoutAndSwitchCharacterGoBackToTheFrontEnd)
{
    auto machine = std::make_unique<KYNMainStateMachine>();
    // State 5 lies on top of state 2, so leaving 5 uncovers 2, the state the calls should return
    // to.
    machine->PushState(2);
    machine->PushState(5);
    // The global takes ownership in the next line; this plain pointer stays good until the global
    // is given another machine at the end of the test.
    KYNMainStateMachine* states = machine.get();
    GetKYNMainStateMachine() = std::move(machine);
    std::vector<std::string> sent;
    auto note = [&sent](const char* who)
    {
        return [&sent, who](BaseMessage& m)
        { sent.push_back(std::string(who) + " " + std::to_string(m.msgID)); };
    };
    network.onMessage = note("network");
    camera.onMessage = note("camera");
    std::vector<int32_t> cameras;
    camera.Answer<CameraCreateMsg>(
        [&cameras](CameraCreateMsg& asked)
        {
            cameras.push_back(asked.cameraIndex);
            return true;
        });
    camera.Answer<CameraSetActiveMsg>(
        [&cameras](CameraSetActiveMsg& asked)
        {
            cameras.push_back(asked.cameraIndex);
            return true;
        });
    // Leaves state 5, so the current state becomes 2. The second call then starts from 2 and must
    // not pop that as well, though it still sends its messages.
    Call({Text("sendMessage"), Text("logout"), GFxValue()});
    EXPECT_EQ(states->GetCurrentState(), 2);
    Call({Text("sendMessage"), Text("switchCharacter"), GFxValue()});
    // Only state 5 is left.
    EXPECT_EQ(states->GetCurrentState(), 2);
    // The two calls differ only in the network message, 8005 for logout and 8006 for
    // switchCharacter. It goes out before the camera messages, which are the same both times.
    EXPECT_EQ(sent, (std::vector<std::string>{"network 8005", "camera 3000", "camera 3074", "network 8006",
                                              "camera 3000", "camera 3074"}));
    // Each call creates camera 5 and makes it active, so two calls give the index four times.
    EXPECT_EQ(cameras, (std::vector<int32_t>{5, 5, 5, 5}));
    // Any other name does nothing.
    sent.clear();
    Call({Text("sendMessage"), Text("somethingElse"), GFxValue()});
    EXPECT_TRUE(sent.empty());
    // Destroys the test's machine and puts an empty one in its place, so states 2 and 5 do not
    // leak into later tests. The pointer in states must not be used after this.
    GetKYNMainStateMachine() = std::make_unique<StateMachine>();
}

TEST_F(FlashCallTest, GameMessagesByNameReachTheGameObjectInterface)
{
    struct Case
    {
        const char* what;
        GFxValue id;
        const char* message;
        GFxValue fields;
        const char16_t* logged; // null: posted
    };
    GFxValue position = Object();
    // Neither member exists yet; each GetOrCreateMember adds one level, which gives {pos: {x: 1}}.
    position.GetOrCreateMember("pos").GetOrCreateMember("x").SetNumber(1);
    // Each refused row spoils one thing and leaves the rest valid, so the logged line can be tied
    // to it. The id has to be text: "123" is accepted, while the number 123 is refused with the
    // same line as "0" and the empty text.
    const Case cases[] = {
        {"posted", Text("123"), "GetPosition", position, nullptr},
        {"fields as a number", Text("123"), "GetPosition", GFxValue().SetNumber(7),
         u"Call from Flash with improper argument, must be an Object."},
        {"id 0", Text("0"), "GetPosition", Object(), u"Could not translate game object name"},
        {"empty id", Text(""), "GetPosition", Object(), u"Could not translate game object name"},
        {"a number as id", GFxValue().SetNumber(123), "GetPosition", Object(),
         u"Could not translate game object name"},
        {"unknown message", Text("123"), "NoSuchMessage", Object(),
         u"Game message 'NoSuchMessage' does not exist!"},
        {"no fromGFx", Text("123"), "RequestDie", Object(),
         u"Call from Flash for game message ('RequestDie') that has no \"fromGFx\" method."},
    };
    for (const Case& c : cases)
    {
        // Log and posts are both emptied for each row, or a line or post of an earlier row could
        // satisfy this one.
        KynLogCapture::Get().Clear();
        gameObjects.posts.clear();
        Call({Text("sendGameObjectMessage"), c.id, Text(c.message), c.fields});
        if (c.logged == nullptr)
        {
            // An ASSERT, because the first post is read right below and would not exist if nothing
            // had been posted.
            ASSERT_EQ(gameObjects.posts.size(), 1u) << c.what;
            EXPECT_EQ(gameObjects.PostPriorities(), std::vector<float>{0.5f}) << c.what;
            // What is posted is a wrapper that carries the game message inside, so the id to
            // compare is the inner message's. The cast relies on the post being such a wrapper.
            auto& wrapper = static_cast<GameMsgWrapperBase&>(*gameObjects.posts[0].message);
            EXPECT_EQ(wrapper.GetGameMessage().messageID, GetPosition::kID) << c.what;
        }
        else
        {
            EXPECT_TRUE(gameObjects.posts.empty()) << c.what;
            EXPECT_TRUE(Logged(c.logged, 3)) << c.what;
        }
    }
}

TEST_F(FlashCallTest, AServiceCallAnswersWithTheHandledMessagesFields)
{
    bool handled = false;
    // The query arrives wrapped under message id 5003. The handler fills in the name even when it
    // returns false, so the first call shows that the returned value decides whether there is a
    // reply, not the filled field. The flag is captured by reference, so setting it later changes
    // the answer without a new handler.
    gameObjects.scripted[5003] = [&handled](BaseMessage& message)
    {
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        static_cast<GetName&>(wrapper.GetGameMessage()).name = u"Brickbeard";
        return handled;
    };
    // Not handled: no reply.
    EXPECT_EQ(Call({Text("callGameObjectService"), Text("50"), Text("GetName"), Object()}).GetType(),
              GFxValue::VT_Undefined);
    handled = true;
    const GFxValue reply = Call({Text("callGameObjectService"), Text("50"), Text("GetName"), Object()});
    ASSERT_EQ(reply.GetType(), GFxValue::VT_Object);
    // Guards the next line, which reads through the pointer FindMember gives; that is null when
    // the member is absent.
    ASSERT_NE(reply.FindMember("name"), nullptr);
    EXPECT_STREQ(reply.FindMember("name")->GetString(), "Brickbeard");
    // A class without toGFx is not sent.
    gameObjects.received.clear();
    Call({Text("callGameObjectService"), Text("50"), Text("ToggleBBB"), Object()});
    EXPECT_TRUE(gameObjects.received.empty());
    // The complaint names "toGFx", the way from message to movie that a service needs for its
    // reply, while sendGameObjectMessage above complains about "fromGFx".
    EXPECT_TRUE(Logged(u"Call from Flash for game message ('ToggleBBB') that has no \"toGFx\" method.", 3));
}

TEST_F(FlashCallTest, TheFlashScenesServicesAndTheUIMessageRoad)
{
    GFxValue key = Object();
    key.GetOrCreateMember("string").SetString("FE_LOGIN_FEEDBACK_CONNECTING_TO_AUTH");
    GFxValue reply = Call({Text("callService"), Text("GetLocalizedString"), key});
    ASSERT_NE(reply.FindMember("string"), nullptr);
    EXPECT_STREQ(reply.FindMember("string")->GetString(), "Connecting...");
    // Without an argument object the key is empty.
    reply = Call({Text("callService"), Text("GetLocalizedString"), GFxValue()});
    ASSERT_NE(reply.FindMember("string"), nullptr);
    EXPECT_STREQ(reply.FindMember("string")->GetString(), "");
    // The argument is a good one, so the undefined answer is due to the unknown service name
    // alone.
    EXPECT_EQ(Call({Text("callService"), Text("noSuchService"), key}).GetType(), GFxValue::VT_Undefined);

    // The refused names each stand for a different fault: "Xz" and "Bbbbb" hold no vowel, "Ada
    // Lee" has a space, "Ada9" a digit, and the last one runs from A to y, 25 letters. The
    // accepted ones are plain letters with vowels among them.
    for (const auto& [name, valid] :
         {std::pair{"Ada", true}, std::pair{"Brickbeard", true}, std::pair{"Xz", false},
          std::pair{"Bbbbb", false}, std::pair{"Ada Lee", false}, std::pair{"Ada9", false},
          std::pair{"Abcdefghijklmnopqrstuvwxy", false}})
    {
        GFxValue proposal = Object();
        proposal.GetOrCreateMember("name").SetString(name);
        const GFxValue answer = Call({Text("callService"), Text("isNameValid"), proposal});
        ASSERT_NE(answer.FindMember("isValid"), nullptr) << name;
        EXPECT_EQ(answer.FindMember("isValid")->GetBool(), valid) << name;
    }

    // A name of none of the scene's own goes to the services the program offers the in-game movies, which
    // answer; without one of that name the call answers nothing and says so once.
    manager->SetServiceRoute(
        [](const std::string& name, const GFxValue& arguments, GFxValue& answer)
        {
            // False tells the scene that the route does not know the name, which leads to the
            // undefined answer and the log line checked further down.
            if (name != "QMSaveMission")
                return false;
            // Success depends on the movie's own argument, so a true answer shows that the
            // arguments reached the route and that its answer found the way back.
            answer.GetOrCreateMember("success").SetBoolean(arguments.FindMember("missionName") != nullptr);
            return true;
        });
    GFxValue form = Object();
    form.GetOrCreateMember("missionName").SetString("Rescue");
    const GFxValue saved = Call({Text("callService"), Text("QMSaveMission"), form});
    ASSERT_NE(saved.FindMember("success"), nullptr);
    EXPECT_TRUE(saved.FindMember("success")->GetBool());
    KynLogCapture::Get().Clear();
    EXPECT_EQ(Call({Text("callService"), Text("QMDeleteEverything"), form}).GetType(),
              GFxValue::VT_Undefined);
    EXPECT_TRUE(Logged(u"A Flash scene's service call for \"QMDeleteEverything\" has no handler", 3));

    std::string sentName;
    double sentValue = 0;
    // The handler runs while Call is still under way, so both locals are filled by the time they
    // are checked. The values are copied out of the message to be read after it is gone.
    ui.Answer<UISendMessage>(
        [&](UISendMessage& send)
        {
            sentName = send.name.GetString();
            sentValue = send.args.FindMember("count")->GetNumber();
            return true;
        });
    GFxValue value = Object();
    value.GetOrCreateMember("count").SetNumber(4);
    Call({Text("sendUIMessage"), Text("InventoryChanged"), value});
    EXPECT_EQ(sentName, "InventoryChanged");
    EXPECT_EQ(sentValue, 4.0);
}

TEST_F(FlashCallTest, TheNameServiceReadsTheMoviesTextAsUTF8AsTheCreationScreenDoes)
{
    // Letter lists of the case's own, with "\u00EB" as byte 235; the process's rules go back to the working
    // folder's lists afterwards.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kyn_name_service_" + std::to_string(::getpid()));
    // The process id keeps runs at the same time apart, but ids are used again, so a folder left
    // by an earlier process is removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // One letter a line, written in binary so that byte 0xEB lands in the file unchanged. Each
    // stream is a temporary that closes at the end of its statement, so the lists are complete
    // before they are loaded.
    std::ofstream(folder / KynNameCharacterList::kLettersFile, std::ios::binary) << "Z\no\n\xEB\n";
    std::ofstream(folder / KynNameCharacterList::kVowelsFile, std::ios::binary) << "o\n\xEB\n";
    KynNameRules& rules = KynNameRules::Instance();
    ASSERT_TRUE(rules.LoadLetters(folder.string()));
    ASSERT_TRUE(rules.LoadVowels(folder.string()));
    // Gives false both for a refused name and for a missing answer; a true result therefore needs
    // an answer that says so.
    const auto valid = [this](const char* name)
    {
        GFxValue proposal = Object();
        proposal.GetOrCreateMember("name").SetString(name);
        const GFxValue answer = Call({Text("callService"), Text("isNameValid"), proposal});
        return answer.FindMember("isValid") != nullptr && answer.FindMember("isValid")->GetBool();
    };
    // Widened byte by byte the name would be "Zo\u00C3\u00AB", letters of no list.
    const bool typedName = valid("Zo\xC3\xAB");
    rules.LoadLetters(std::string());
    rules.LoadVowels(std::string());
    std::filesystem::remove_all(folder);
    // Checked only after the lists and the folder are put back. The bytes C3 AB are UTF-8 for one
    // letter: the low bits 3 and 2B give 3 * 64 + 43 = 235, which is the 0xEB in both lists, so
    // "Zo" with that letter is valid.
    EXPECT_TRUE(typedName);
}
