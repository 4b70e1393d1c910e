/*
 * Tests KYNSlashCommandComponent on a local player: attribute access, spawning, feedback text, the
 * help service, chat commands and the chat log. The fixture puts handlers on the interface,
 * network and resource sides, and each test sends a game message to the player and then reads what
 * those handlers recorded. The handlers must be in place before the component starts, because it
 * registers its help service while the fixture is being built. The log tests work on real files in
 * a temporary folder, including a forked process with a file size limit and one that gets killed.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/components/character/KYNSlashCommandComponent.h"
#include "kyngame/components/character/SlashCommandDoor.h"

#include "client/KYNTranslator.h"
#include "client/KYNUserFolder.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynscript/ScriptMsg12001.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynKillHarness.h"

#include "gamemessages/GetAttr.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/Log.h"
#include "gamemessages/LogChat.h"
#include "gamemessages/ParseChatMessage.h"
#include "gamemessages/ReloadAllScripts.h"
#include "gamemessages/SetAttr.h"
#include "gamemessages/SetEntityStruct.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SlashCommandFeedbackText.h"
#include "gamemessages/SpawnClient.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{
// The local player (100, standing at (1, 2, 3)) with its slash command component, and object 300, "Bob",
// whose entity record a case sets and whose written-back records are kept. Chat lines are kept as texts.
class SlashCommandComponentTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kPlayer = 100;
    static constexpr KYNOBJID kBob = 300;

    SlashCommandComponentTest()
    {
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        char folder[] = "/tmp/slash-user-XXXXXX";
        appData = ::mkdtemp(folder);
        KYNUserFolder::CreateUserFolders(appData);
        logFolder = KYNUserFolder::GetLogFolder(appData);

        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                EXPECT_STREQ(send.name.GetString(), "SendChat");
                // Chat output must use channel 0. Only the text is recorded, so a wrong channel is
                // reported here and not by the tests.
                EXPECT_EQ(send.args.FindMember("chatChannel")->GetNumber(), 0.0);
                chat.push_back(send.args.FindMember("chatVal")->GetStringW());
            }
            else if (message.msgID == UIRegisterServiceHandler::kID)
            {
                auto& service = static_cast<UIRegisterServiceHandler&>(message);
                serviceName = service.name;
                helpService = service.delegate;
            }
        };
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendPacketMsg::kID)
            {
                auto& send = static_cast<NetworkSendPacketMsg&>(message);
                // The bytes are copied out, so a recorded packet does not depend on the sender's
                // buffer.
                packets.emplace_back(send.packet, send.packet + send.length);
            }
        };

        auto object = Make(kPlayer);
        TestComponent& probe = AddComponent(*object, "player");
        static const GetGMLevel gm;
        static const GetPosition position;
        static const GetRotation rotation;
        static const IsDead dead;
        for (const GameMessageBase* heard :
             std::initializer_list<const GameMessageBase*>{&gm, &position, &rotation, &dead})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case GetGMLevel::kID:
                static_cast<GetGMLevel&>(message).ucGMLevel = 7;
                break;
            case GetPosition::kID:
                static_cast<GetPosition&>(message).pos = NiPoint3(1.0f, 2.0f, 3.0f);
                break;
            case GetRotation::kID:
            {
                auto& turn = static_cast<GetRotation&>(message);
                turn.w = facing[0];
                turn.x = facing[1];
                turn.y = facing[2];
                turn.z = facing[3];
                break;
            }
            default:
                // The cast relies on the probe listening for just the four messages above. Another
                // message added to that list needs a case of its own, or it would be treated as
                // IsDead.
                static_cast<IsDead&>(message).bDead = playerDead;
                break;
            }
            return true;
        };
        auto owned = std::make_unique<KYNSlashCommandComponent>(&table, appData);
        slash = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(slash);
        player = Enter(std::move(object));

        static const GetEntityStruct get;
        static const SetEntityStruct set;
        KYNGameObject* bobObject = Enter(kBob, "bob", {&get, &set});
        SetName rename;
        rename.name = u"Bob";
        bobObject->iSendMessage(rename);
        components[kBob]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == GetEntityStruct::kID)
            {
                // The record is read when the message arrives, so a test can change bob after the
                // fixture is built.
                static_cast<GetEntityStruct&>(message).EntityInfo = bob;
            }
            else
            {
                written.push_back(static_cast<SetEntityStruct&>(message).EntityInfo);
            }
            return true;
        };
    }
    ~SlashCommandComponentTest() override
    {
        // An installed handler may hold references to a test's local variables, so it is removed
        // here even when a failed ASSERT has left the test early.
        SlashCommandDoor::Install(nullptr);
        KYNDeleteAllGameObjects all;
        // The objects go while chat, packets and the other members that the handlers write to
        // still exist. By the time the base class destructor runs, those members are gone.
        iface.iSendMessage(&all);
        std::error_code error;
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::filesystem::remove_all(appData, error);
    }

    void LogChatNamed(const std::u16string& name)
    {
        ::LogChat open;
        open.string = name;
        EXPECT_TRUE(player->iSendMessage(open));
    }
    void WriteLog(const std::u16string& line)
    {
        Log log;
        log.string = line;
        player->iSendMessage(log);
    }
    std::string FileText(const std::string& path)
    {
        // A file that is missing or cannot be opened reads as an empty string. Binary mode keeps
        // the line feeds as they are on disk.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string appData;
    std::string logFolder;
    KYNSlashCommandComponent* slash = nullptr;
    KYNGameObject* player = nullptr;
    sEntity bob;
    std::vector<sEntity> written;
    std::vector<std::u16string> chat;
    std::vector<std::vector<uint8_t>> packets;
    std::string serviceName;
    UIDelegate helpService;
    // A rotation in the order w, x, y, z; this start value is no turn at all.
    float facing[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    bool playerDead = false;
};

TEST_F(SlashCommandComponentTest, AttributesAreReadAndWrittenThroughTheWholeRecord)
{
    bob.health = 3;
    bob.armor = 4;
    // The fraction is there on purpose: the chat line must show 40, so the value is cut and not
    // rounded to 41.
    bob.maxHealth = 40.9f;
    bob.baseMaxHealth = 30.0f;
    bob.maxImagination = 12.0f;
    playerDead = true;
    // A value of -1 makes the loop send GetAttr, and any other value SetAttr. change describes
    // what the record must look like afterwards; null means it comes back as it was, which holds
    // for writing "dead" as well as for the reads.
    struct Case
    {
        const char16_t* attribute;
        int32_t value;
        bool useBase;
        const char16_t* line;
        void (*change)(sEntity&);
    };
    const Case cases[] = {
        // Reads: the record goes back unchanged.
        {u"maxlife", -1, false, u" Bob(300) maxlife (40)", nullptr},
        {u"maxlife", -1, true, u" Bob(300) maxlife (30)", nullptr},
        {u"armor", -1, false, u" Bob(300) armor (4)", nullptr},
        {u"maximagination", -1, false, u" Bob(300) maximagination (12)", nullptr},
        // Whether the player, not the object, is dead.
        {u"dead", -1, false, u" Bob(300) dead (1)", nullptr},
        // Writes.
        {u"maxlife", 55, false, u" Bob(300) maxlife (55)", [](sEntity& e) { e.maxHealth = 55.0f; }},
        {u"maxlife", 55, true, u" Bob(300) maxlife (55)",
         [](sEntity& e)
         {
             // With useBase a write sets both the current and the base maximum, while without it
             // the base stays at 30.
             e.maxHealth = 55.0f;
             e.baseMaxHealth = 55.0f;
         }},
        {u"maxarmor", 8, true, u" Bob(300) maxarmor (8)",
         [](sEntity& e)
         {
             e.maxArmor = 8.0f;
             e.baseMaxArmor = 8.0f;
         }},
        {u"life", 9, false, u" Bob(300) life (9)", [](sEntity& e) { e.health = 9; }},
        {u"faction", 2, false, u" Bob(300) faction (2)", [](sEntity& e) { e.faction = 2; }},
        {u"level", 11, false, u" Bob(300) level (11)", [](sEntity& e) { e.level = 11; }},
        {u"imagination", 6, false, u" Bob(300) imagination (6)", [](sEntity& e) { e.imagination = 6; }},
        {u"dead", 5, false, u" Bob(300) dead (5)", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WStringToUTF8(c.attribute) + " " + std::to_string(c.value) + (c.useBase ? " base" : ""));
        written.clear();
        chat.clear();
        if (c.value == -1)
        {
            GetAttr get;
            get.string = c.attribute;
            get.ID = kBob;
            get.useBase = c.useBase;
            EXPECT_TRUE(player->iSendMessage(get));
        }
        else
        {
            SetAttr set;
            set.string = c.attribute;
            set.ID = kBob;
            set.value = c.value;
            set.useBase = c.useBase;
            EXPECT_TRUE(player->iSendMessage(set));
        }
        sEntity expected = bob;
        if (c.change != nullptr)
        {
            c.change(expected);
        }
        // The record is sent back exactly once, even for a read.
        ASSERT_EQ(written.size(), 1u);
        // Comparing the whole record byte by byte means that a change to any field other than the
        // named one fails the case too.
        EXPECT_EQ(std::memcmp(&written[0], &expected, sizeof(sEntity)), 0);
        EXPECT_EQ(chat, (std::vector<std::u16string>{c.line}));
    }
    // Names are exact: anything else changes and prints nothing.
    for (const char16_t* unknown : {u"Life", u"health", u"", u"maxlife "})
    {
        written.clear();
        chat.clear();
        // Called directly because its return value is the point here: false means the name was not
        // recognised.
        EXPECT_FALSE(slash->AccessToAttributes(kBob, unknown, 5, false));
        EXPECT_TRUE(written.empty());
        EXPECT_TRUE(chat.empty());
    }
}

TEST_F(SlashCommandComponentTest, ASpawnedObjectStandsAheadOfThePlayerUnderANewId)
{
    // Stands in for the source of new ids, so the spawned object's id is known beforehand.
    iface.answers[KYNGetNewObjectIDMsg::kID] = [](BaseMessage& message)
    {
        static_cast<KYNGetNewObjectIDMsg&>(message).newID = 5000;
        return true;
    };
    std::vector<ResMgrLoadObjectMsg> loads;
    resources.onMessage = [&loads](BaseMessage& message)
    {
        if (message.msgID == ResMgrLoadObjectMsg::kID)
        {
            loads.push_back(static_cast<ResMgrLoadObjectMsg&>(message));
        }
    };
    struct Case
    {
        float facing[4];
        // The place is the player's position plus five units along the facing. Unturned that is
        // +z, so (1, 2, 3) becomes (1, 2, 8); after the half turn it is -z, and 3 - 5 gives -2.
        NiPoint3 at;
    };
    // Facing along z, then turned half round the up axis.
    for (const Case& c : {Case{{1, 0, 0, 0}, {1, 2, 8}}, Case{{0, 0, 1, 0}, {1, 2, -2}}})
    {
        std::copy(std::begin(c.facing), std::end(c.facing), facing);
        loads.clear();
        LogCapture::Get().Clear();
        SpawnClient spawn;
        spawn.templateID = 1234;
        spawn.distance = 5.0f;
        EXPECT_TRUE(player->iSendMessage(spawn));
        // The new id is also written back into the message for the sender.
        EXPECT_EQ(spawn.objectID, 5000u);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].objectID, 5000u);
        EXPECT_EQ(loads[0].templateID, 1234);
        // The position passes through a float rotation, so it is compared with a tolerance.
        EXPECT_NEAR(loads[0].position.x, c.at.x, 1e-5f);
        EXPECT_NEAR(loads[0].position.y, c.at.y, 1e-5f);
        EXPECT_NEAR(loads[0].position.z, c.at.z, 1e-5f);
        // The two sides order a rotation differently: w is the first number of facing but the last
        // in the load message, so y moves from index 2 to 1 and w from 0 to 3.
        EXPECT_EQ(loads[0].rotation[1], c.facing[2]);
        EXPECT_EQ(loads[0].rotation[3], c.facing[0]);
        EXPECT_TRUE(LogCapture::Get().Contains(u"Spawning Spawned Object ID 5000 (template 1234)", 1));
    }
    // An id passed by the caller is used as it is, here 42, and no new one is taken. The log line
    // then says "Unique" instead of "Spawned".
    EXPECT_EQ(slash->SpawnEntity(7, 42, 0.0f), 42u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Spawning Unique Object ID 42 (template 7)", 1));
}

TEST_F(SlashCommandComponentTest, FeedbackIsLocalisedPieceByPieceInLinesOfAtMost512)
{
    // The cases expect NAME and BEST to come out as "Name" and "Best", so there is no use in going
    // on without the locale.
    ASSERT_TRUE(GetKYNTranslator().LoadLocaleFile(u"fixtures/character_locale.xml", u"en_US"));
    // With the space added after it, this piece fills 256 characters. A next piece of 256 reaches
    // 512 and still fits, while 257 would make 513. The space that follows the new piece is not
    // part of that sum.
    const std::u16string a255(255, u'a');
    struct Case
    {
        std::u16string text;
        // The star separates pieces, and each piece gets a space after it, even an empty one; that
        // is where the double space and the lone space come from. The empty line before the 600
        // characters is the still empty current line, sent because the long piece does not fit on
        // it.
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"NAME*BEST", {u"Name Best "}},
        {u"NAME", {u"Name "}},
        {u"NAME**BEST", {u"Name  Best "}},
        // Sent also when there is nothing to say.
        {u"", {u" "}},
        // The next piece is measured before it joins: 256 + 256 stays, 256 + 257 goes on a line of its own.
        {a255 + u"*" + std::u16string(256, u'b'), {a255 + u" " + std::u16string(256, u'b') + u" "}},
        {a255 + u"*" + std::u16string(257, u'b'), {a255 + u" ", std::u16string(257, u'b') + u" "}},
        // A piece longer than a line goes on one of its own.
        {std::u16string(600, u'c') + u"*NAME", {u"", std::u16string(600, u'c') + u" ", u"Name "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.size());
        chat.clear();
        SlashCommandFeedbackText feedback;
        feedback.wsText = c.text;
        EXPECT_TRUE(player->iSendMessage(feedback));
        EXPECT_EQ(chat, c.lines);
    }
}

TEST_F(SlashCommandComponentTest, TheHelpServiceAsksTheServerInSevenBytesAndLeavesWithTheComponent)
{
    // Nothing has been sent yet in this test, so the name can only come from the registration at
    // start.
    ASSERT_EQ(serviceName, "GetTop5HelpIssues");
    GFxValue arguments;
    GFxValue reply;
    helpService.Invoke(arguments, reply);
    // One call must send exactly one packet with exactly these seven bytes.
    EXPECT_EQ(packets, (std::vector<std::vector<uint8_t>>{{4, 0, 80, 0, 0, 0, 0}}));
    slash->Shutdown();
    const auto posted = ui.Posted<UIUnregisterServiceHandler>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->name, "GetTop5HelpIssues");
    // The delegate has to equal the one that was registered, not merely carry the same service
    // name.
    EXPECT_TRUE(posted[0]->delegate == helpService);
    EXPECT_EQ(ui.PostPriorities(), (std::vector<float>{1.0f}));
}

TEST_F(SlashCommandComponentTest, ChatLinesGoToTheCommandSystemWithTheirOrigin)
{
    std::vector<SlashChatLine> lines;
    SlashCommandDoor::Install([&lines](const SlashChatLine& line) { lines.push_back(line); });
    for (bool fromNetwork : {false, true})
    {
        ParseChatMessage parse;
        parse.wsString = u"/loc";
        parse.iClientState = 3;
        if (fromNetwork)
        {
            // The origin is not a field of its own in the chat message; the component has to take
            // it from the message flags.
            parse.flags |= GameMessageBase::kFromNetwork;
        }
        EXPECT_TRUE(player->iSendMessage(parse));
    }
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(lines[i].text, u"/loc");
        // The level is not in the message: it is the 7 that the probe answers to GetGMLevel. The
        // sender is likewise the player object itself.
        EXPECT_EQ(lines[i].gmLevel, 7);
        EXPECT_EQ(lines[i].senderID, kPlayer);
        EXPECT_EQ(lines[i].clientState, 3);
        EXPECT_EQ(lines[i].fromNetwork, i == 1);
    }
    // Without a command system the line is dropped with a note.
    SlashCommandDoor::Install(nullptr);
    LogCapture::Get().Clear();
    ParseChatMessage parse;
    parse.wsString = u"/dance";
    player->iSendMessage(parse);
    EXPECT_TRUE(LogCapture::Get().Contains(u"/dance", 2));
    EXPECT_EQ(lines.size(), 2u);

    // The script reload goes to the script interface; other ids are not the component's.
    script.received.clear();
    ReloadAllScripts reload;
    EXPECT_TRUE(player->iSendMessage(reload));
    EXPECT_EQ(script.received, (std::vector<uint32_t>{ScriptMsg12001::kID}));
    GetName other;
    // Sent straight to the component, so the false is its own answer and not that of the whole
    // object.
    EXPECT_FALSE(slash->iSendMessage(other));
}

TEST_F(SlashCommandComponentTest, TheChatLogWritesUtf8UntilAnEmptyNameClosesIt)
{
    const std::string path = logFolder + "/chat.txt";
    LogChatNamed(u"chat.txt");
    ASSERT_TRUE(slash->IsLogOpen());
    // One accented letter and one symbol, which take two and three bytes in UTF-8. They show that
    // the text is converted and not cut down to single bytes.
    WriteLog(u"h\u00e9llo \u2603");
    // A second name while open changes nothing.
    LogChatNamed(u"other.txt");
    WriteLog(u"second");
    // The lines are on disk as they are logged.
    EXPECT_EQ(FileText(path), "h\xc3\xa9llo \xe2\x98\x83\nsecond\n");
    LogChatNamed(u"");
    EXPECT_FALSE(slash->IsLogOpen());
    // With no log open the line is simply lost; it must not reopen or extend the file.
    WriteLog(u"dropped");
    EXPECT_EQ(FileText(path), "h\xc3\xa9llo \xe2\x98\x83\nsecond\n");
    EXPECT_FALSE(std::filesystem::exists(logFolder + "/other.txt"));
    // Opening it again starts it afresh.
    LogChatNamed(u"chat.txt");
    WriteLog(u"third");
    LogChatNamed(u"");
    EXPECT_EQ(FileText(path), "third\n");
}

// A chat log on a full disk (the process may not grow its files past a limit) says so once, keeps only whole
// lines, and writes again, once, when there is room; a log killed at any moment holds whole lines only.
TEST_F(SlashCommandComponentTest, AChatLogOnAFullDiskSaysSoOnceAndKeepsWholeLines)
{
    const std::string path = logFolder + "/chat.txt";
    LogChatNamed(u"chat.txt");
    ASSERT_TRUE(slash->IsLogOpen());
    // The size limit applies to a whole process, so the writing is done in a child. It inherits
    // the log opened above, and the parent can read the file afterwards without being limited
    // itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error, which is the situation the log has to cope with.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is set to 1000 bytes. The hard limit stays open so that the child
        // can raise the soft one again later.
        rlimit limit{1000, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture::Get().Clear();
        int refusedAt = -1;
        for (int line = 0; line < 200; ++line)
        {
            WriteLog(u"line " + UTF8ToWString(std::to_string(line)) + std::u16string(40, u'x'));
            if (refusedAt < 0 && slash->IsLogRefused())
            {
                refusedAt = line;
            }
        }
        size_t said = 0;
        for (const auto& [level, text] : LogCapture::Get().lines)
        {
            // Far more than a hundred lines fail to fit, yet the note about it may appear only
            // once.
            said += text.find(u"could not be written") != std::u16string::npos ? 1 : 0;
        }
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteLog(u"after");
        WriteLog(u"again");
        // The child reports through its exit code, because failed expectations in it would not
        // reach the parent. It leaves with _exit, so neither the fixture's destructor nor the rest
        // of the test runs a second time.
        const bool again = !slash->IsLogRefused() && LogCapture::Get().Contains(u"is written again", 3);
        ::_exit(refusedAt <= 0 ? 1 : said != 1 ? 2 : !again ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // A child ended by a signal has no exit code, so that is ruled out before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status))
        << "1: the full disk was never seen, 2: it was not said once, 3: the log did not write again";
    const std::string text = FileText(path);
    ASSERT_FALSE(text.empty());
    // The limit plus "after" and "again", which take six bytes each with their line feeds.
    EXPECT_LE(text.size(), 1000u + 12u);
    EXPECT_EQ("after\nagain\n", text.substr(text.size() - 12));
    std::istringstream lines(text.substr(0, text.size() - 12));
    int number = 0;
    for (std::string line; std::getline(lines, line); ++number)
    {
        EXPECT_EQ("line " + std::to_string(number) + std::string(40, 'x'), line);
    }
    // Without this a file holding just the last two lines would pass, as the loop above would then
    // check nothing.
    EXPECT_GT(number, 5);
    // The parent's log is still open, and a new name is ignored while one is. Left open, it would
    // send the lines below to chat.txt and not to killed.txt.
    LogChatNamed(u"");

    // Killed while it logs, every line the file holds is whole. A kill that lands while the kernel copies a
    // line across a page of the file can leave that line's start without its line feed, the last thing in
    // the file: a reader sees it unfinished, and the next log of that name starts the file afresh.
    KynKillHarness harness;
    harness.kills = 20;
    const std::string killed = harness.Run(
        [&](int version)
        {
            if (!slash->IsLogOpen())
            {
                LogChatNamed(u"killed.txt");
            }
            // The two lines share no beginning and differ in length, so a cut or mixed line cannot
            // pass for a whole one.
            WriteLog(version == 0 ? u"a line of the first kind" : u"the second kind of line, longer");
            return true;
        },
        [&]
        {
            const std::string logged = FileText(logFolder + "/killed.txt");
            const std::string first = "a line of the first kind";
            const std::string second = "the second kind of line, longer";
            std::istringstream read(logged);
            for (std::string line; std::getline(read, line);)
            {
                // getline reaches the end of the text only when no line feed closes the line, so
                // this can be true for the last line alone.
                const bool unfinished = read.eof() && !logged.empty() && logged.back() != '\n';
                const bool whole = line == first || line == second;
                // rfind from position 0 tests whether the line is a beginning of one of the two
                // texts. That is accepted only for the unfinished last line.
                const bool started = first.rfind(line, 0) == 0 || second.rfind(line, 0) == 0;
                if (!whole && !(unfinished && started))
                {
                    return "a cut line: " + line;
                }
            }
            return std::string();
        });
    // The check returns an empty string when it finds nothing wrong, and otherwise the line it
    // objects to.
    EXPECT_EQ("", killed);
}

TEST_F(SlashCommandComponentTest, HostileChatLogNamesAreRefused)
{
    // Target of the link made below. Opening the log through that link would empty this file, so
    // its content shows whether the link was followed.
    const std::string outside = appData + "/outside.txt";
    {
        std::ofstream keep(outside);
        keep << "keep";
    }
    std::filesystem::create_symlink(outside, logFolder + "/link");
    ::mkfifo((logFolder + "/pipe").c_str(), 0600);
    // Lies inside the temporary folder, so a file created there by mistake is removed along with
    // it.
    const std::u16string absolute = UTF8ToWString(appData + "/absolute.txt");
    // Length counts in UTF-8 bytes, not characters: 128 accented letters are 256 bytes and are
    // refused just like 256 plain ones. The last two names have nothing wrong in their spelling;
    // they are refused for what already exists under them, a link and a pipe.
    for (const std::u16string& name :
         {std::u16string(u"../x"), absolute, std::u16string(u"a\\b"), std::u16string(u".."),
          std::u16string(u"."), std::u16string(u"a\x01z"), std::u16string(u"c:x"), std::u16string(u"a..b"),
          std::u16string(256, u'n'), std::u16string(128, u'\u00e9'), std::u16string(u"link"),
          std::u16string(u"pipe")})
    {
        SCOPED_TRACE(WStringToUTF8(name));
        LogCapture::Get().Clear();
        LogChatNamed(name);
        EXPECT_FALSE(slash->IsLogOpen());
        EXPECT_TRUE(LogCapture::Get().Contains(u"Chat log", 3));
    }
    EXPECT_EQ(FileText(outside), "keep");
    EXPECT_FALSE(std::filesystem::exists(appData + "/absolute.txt"));
    EXPECT_FALSE(std::filesystem::exists(appData + "/x"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(logFolder))
    {
        ++entries;
    }
    // The two entries are the link and the pipe, so no refused name has left a file in the log
    // folder.
    EXPECT_EQ(entries, 2u);
    // A name of 255 bytes is a name like any other.
    LogChatNamed(std::u16string(255, u'n'));
    EXPECT_TRUE(slash->IsLogOpen());
}
} // namespace
