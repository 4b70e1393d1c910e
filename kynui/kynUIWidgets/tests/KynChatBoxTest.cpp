// The chat box: its construction (text boxes, the one load of the word sets), its registrations with the UI
// and their removal, the typed lines and where they go, hot keys, speed-chat columns and emotes, and the chat
// mode and word checks with the exact bytes of their four packets.
#include "ChatWorld.h"

#include "kynUIWidgets/KynChatBoxPackets.h"
#include "kynUIWidgets/KynChatWordSets.h"

#include "gamemessages/UpdateChatMode.h"
#include "gamemessages/WordCheckResponse.h"

#include <gtest/gtest.h>

namespace
{
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : bytes)
    {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string Zeros(size_t bytes)
{
    return std::string(2 * bytes, '0');
}

// The UTF-16LE units of an ASCII text, as hex.
std::string Units(const std::string& text)
{
    std::string hex;
    for (const char c : text)
    {
        hex += Hex({static_cast<uint8_t>(c)}) + "00";
    }
    return hex;
}

GFxValue Args(std::initializer_list<std::pair<const char*, GFxValue>> members)
{
    GFxValue value;
    value.SetObject();
    for (const auto& member : members)
    {
        value.GetOrCreateMember(member.first) = member.second;
    }
    return value;
}

GFxValue Number(double value)
{
    GFxValue number;
    number.SetNumber(value);
    return number;
}

GFxValue Text(const char* utf8)
{
    return GFxValue::FromString(utf8);
}

GFxValue Flag(bool value)
{
    GFxValue flag;
    flag.SetBoolean(value);
    return flag;
}
} // namespace

// A suite of its own: it needs a process whose chat boxes have not loaded the word sets yet.
TEST(KynChatBoxReadAhead, TheFirstChatBoxTakesTheWordsReadAheadBesideTheOnesLearnedMeanwhile)
{
    WordList plusFromFile;
    ASSERT_TRUE(plusFromFile.LoadFile(KynChatBox::kPlusWordFile));
    ASSERT_FALSE(KynChatBox::WordListsLoaded());
    KynChatBox::ReadWordListsAhead();
    // Asked again while the read is under way, nothing starts twice.
    KynChatBox::ReadWordListsAhead();
    // A word the server reported before there was a chat box.
    GetChatPlusWordSet().AddWord(u"early", false);
    {
        KynChatBox chat;
        EXPECT_TRUE(KynChatBox::WordListsLoaded());
    }
    EXPECT_TRUE(GetChatMinusWordSet().Contains(u"darn"));
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"walked"));
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"early"));
    EXPECT_EQ(plusFromFile.GetDictionarySize(), GetChatPlusWordSet().GetDictionarySize());
    // Once the sets are loaded, reading ahead reads nothing more and a later chat box takes nothing.
    GetChatPlusWordSet().AddWord(u"later", true);
    const size_t dictionary = GetChatPlusWordSet().GetDictionarySize();
    KynChatBox::ReadWordListsAhead();
    KynChatBox second;
    EXPECT_EQ(dictionary, GetChatPlusWordSet().GetDictionarySize());
}

TEST(KynChatBox, TheFirstChatBoxLoadsTheWordSetsOnceWithItsThirteenEmptyTextBoxes)
{
    EXPECT_FALSE(KynChatBox::WordListsLoaded());
    {
        KynChatBox chat;
        EXPECT_TRUE(KynChatBox::WordListsLoaded());
        for (size_t i = 0; i < KynChatBox::kTextBoxCount; ++i)
        {
            const KynTextBox& box = chat.GetTextBox(i);
            EXPECT_EQ(0, box.x + box.y + box.width + box.height);
            EXPECT_TRUE(box.text.empty());
        }
        EXPECT_THROW(chat.GetTextBox(KynChatBox::kTextBoxCount), std::out_of_range);
        EXPECT_TRUE(chat.GetInputText().empty());
        EXPECT_EQ(2, chat.GetChatMode());
    }
    EXPECT_TRUE(GetChatMinusWordSet().Contains(u"darn"));
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"hello"));
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"walked"));
    // A later chat box does not read the files again: words added since stay and nothing is doubled.
    GetChatPlusWordSet().AddWord(u"learned", false);
    const size_t dictionary = GetChatPlusWordSet().GetDictionarySize();
    KynChatBox second;
    EXPECT_TRUE(GetChatPlusWordSet().Contains(u"learned"));
    EXPECT_EQ(dictionary, GetChatPlusWordSet().GetDictionarySize());
}

class ChatBoxTest : public ChatWorld
{
};

// Startup sends the labels and the user info, then adds the five handlers and three services; Shutdown posts
// their removal at 1.0 in its own order, and a movie call in between already reaches nothing.
TEST_F(ChatBoxTest, RegistrationsAndTheirRemovalAfterWhichTheMovieReachesNothing)
{
    KynNameValue config;
    config.SetUInt32(u"chatmode", 0x101u);
    KynChatBox unstarted(&table, speedChat.get());
    unstarted.LoadConfigData(config);
    EXPECT_EQ(1, unstarted.GetChatMode()) << "the low eight bits";

    EnterPlayer();
    ASSERT_EQ(2u, registry.lines.size());
    EXPECT_EQ(
        "SendCommonLocals_GametoUI{whispers=\"UI_CHAT_CHWHISPER\",says=\"UI_CHAT_CHSAYS\",to=\"UI_CHAT_"
        "CHTO\","
        "team=\"UI_CHAT_CHTEAM\",guild=\"UI_CHAT_CHGUILD\",errorval=\"UI_CHAT_CHERROR\",systemval=\"UI_CHAT_"
        "CHSYSTEM\",guildannounce=\"UI_CHAT_CHGUILDANNOUNCE\",yells=\"UI_CHAT_CHYELLS\",property=\"UI_CHAT_"
        "CHPROPERTY\"}",
        registry.lines[0]);
    EXPECT_EQ("SendUserInfo_GametoUI", registry.lines[1]);
    EXPECT_EQ((std::vector<std::string>{"ChatString_FlashToCPP", "GetCommonLocals", "RequestMinimumChatMode",
                                        "SC_play", "ToggleSpeedChat_FlashToCPP"}),
              [&]
              {
                  std::vector<std::string> names;
                  for (const auto& entry : registry.handlers)
                      names.push_back(entry.first);
                  return names;
              }());
    EXPECT_EQ(3u, registry.services.size());
    EXPECT_TRUE(chatBox->IsMessageRegistered(WordCheckResponse().messageID));
    EXPECT_TRUE(chatBox->IsMessageRegistered(UpdateChatMode().messageID));
    const size_t sentBefore = ui.received.size();
    EXPECT_EQ((std::vector<uint32_t>{UIAddMessageHandlerMsg::kID, UIAddMessageHandlerMsg::kID,
                                     UIAddMessageHandlerMsg::kID, UIAddMessageHandlerMsg::kID,
                                     UIAddMessageHandlerMsg::kID, UIRegisterServiceHandler::kID,
                                     UIRegisterServiceHandler::kID, UIRegisterServiceHandler::kID}),
              std::vector<uint32_t>(ui.received.end() - 8, ui.received.end()));

    chatBox->Shutdown();
    std::vector<std::string> removed;
    for (const RecordingInterface::Post& post : ui.posts)
    {
        EXPECT_FLOAT_EQ(1.0f, post.priority);
        removed.push_back(static_cast<const UIHandlerTableMessage&>(*post.message).name);
    }
    EXPECT_EQ(
        (std::vector<std::string>{"ChatString_FlashToCPP", "GetCommonLocals", "ToggleSpeedChat_FlashToCPP",
                                  "SC_play", "RequestMinimumChatMode", "RequestWordSuggest",
                                  "RequestWordAcceptable", "RequestStringAcceptable"}),
        removed);
    EXPECT_EQ(0, chatBox->CountOwnerListeners(WordCheckResponse().messageID));
    // Before the UI carries the removals out, the movie's calls reach nothing.
    EXPECT_FALSE(Call("ChatString_FlashToCPP", Args({{"chatField", Text("hello")}})));
    EXPECT_FALSE(Call("GetCommonLocals", GFxValue()));
    GFxValue reply;
    EXPECT_FALSE(registry.CallService("RequestWordSuggest", GFxValue(), reply));
    EXPECT_TRUE(parsed.empty());
    EXPECT_EQ(sentBefore, ui.received.size());
    registry.DrainPosts();
    EXPECT_TRUE(registry.handlers.empty());
    EXPECT_TRUE(registry.services.empty());
}

// Which typed lines go to the slash commands: while the player is dead only a slash followed by anything but
// s or S; a line of blanks never. The line is read as UTF-8 and reaches the player as 777 with the client
// state.
TEST_F(ChatBoxTest, TypedLinesGoToThePlayerUnlessTheFilterDropsThem)
{
    EnterPlayer();
    const struct
    {
        bool dead;
        const char* line;
        bool submitted;
    } cases[] = {
        {false, "hello", true}, {false, "/s x", true}, {false, "   ", false},  {false, "", false},
        {false, " \t ", false}, {true, "/w x", true},  {true, "hello", false}, {true, "/s x", false},
        {true, "/S x", false},  {true, "   ", false},  {true, "/", true},      {false, "Zo\xc3\xab", true},
    };
    for (const auto& c : cases)
    {
        dead = c.dead;
        parsed.clear();
        Call("ChatString_FlashToCPP", Args({{"chatField", Text(c.line)}}));
        ASSERT_EQ(c.submitted ? 1u : 0u, parsed.size()) << c.line << " dead " << c.dead;
        if (c.submitted)
        {
            EXPECT_EQ(UTF8ToWString(c.line), parsed[0].first);
            EXPECT_EQ(0, parsed[0].second);
        }
    }
    EXPECT_EQ(u"Zo\u00eb", parsed.back().first) << "three characters, not four bytes widened";
    EXPECT_EQ(kPlayer, chatBox->GetLocalPlayerID());
    EXPECT_TRUE(slashLines.empty());
}

// Before there is a player, a line goes straight to the slash commands' door with input mode 9 and level 9,
// at which every command runs.
TEST_F(ChatBoxTest, WithoutAPlayerLinesGoToTheSlashCommandsDirectly)
{
    KynChatBox chat(&table, speedChat.get());
    chat.ReportStringtoCMD(u"/loc");
    ASSERT_EQ(1u, slashLines.size());
    EXPECT_EQ(u"/loc", slashLines[0].text);
    EXPECT_EQ(KynChatBox::kNoPlayerInputMode, slashLines[0].inputMode);
    EXPECT_EQ(9, slashLines[0].gmLevel);
    EXPECT_EQ(0u, slashLines[0].senderID);
    EXPECT_EQ(0, slashLines[0].clientState);
    chat.SetLocalVals();
    EXPECT_EQ(0u, chat.GetLocalPlayerID()) << "asked again next time";
}

// The slash key and the actions, with the speed-chat menu closed and open.
TEST_F(ChatBoxTest, HotKeysWithTheMenuClosedAndOpen)
{
    EnterPlayer();
    const struct
    {
        bool open;
        bool key;
        uint8_t code;
        const char* line;
    } cases[] = {
        {false, true, KynChatBox::kKeySlash, "AssignFocusToChatBoxTextField{stringVal=\"/\"}"},
        {false, true, 54, nullptr},
        {false, false, KynChatBox::kActionStartChatting, "AssignFocusToChatBoxTextField"},
        {false, false, KynChatBox::kActionToggleSpeedChat, "ToggleSC"},
        {false, false, KynChatBox::kActionSpeedChat0, nullptr},
        {true, false, KynChatBox::kActionSpeedChat0, "SCHotKeyPressed{keyVal=9}"},
        {true, false, KynChatBox::kActionSpeedChat1, "SCHotKeyPressed{keyVal=0}"},
        {true, false, 75, "SCHotKeyPressed{keyVal=8}"},
        {true, false, 66, nullptr},
        {true, false, KynChatBox::kActionStartChatting, nullptr},
        {true, false, KynChatBox::kActionToggleSpeedChat, "ToggleSC"},
        {true, true, KynChatBox::kKeySlash, "AssignFocusToChatBoxTextField{stringVal=\"/\"}"},
    };
    // An empty column opens the menu without sending anything.
    Call("ToggleSpeedChat_FlashToCPP", Args({{"enabled", Flag(true)}, {"id", Number(3)}}));
    ASSERT_TRUE(chatBox->IsSpeedChatOpen());
    for (const auto& c : cases)
    {
        Call("ToggleSpeedChat_FlashToCPP", Args({{"enabled", Flag(c.open)}, {"id", Number(3)}}));
        registry.lines.clear();
        c.key ? chatBox->KeyPressed(c.code) : chatBox->VirtualActionPressed(c.code, false);
        EXPECT_EQ(c.line != nullptr ? std::vector<std::string>{c.line} : std::vector<std::string>{},
                  registry.lines)
            << int(c.code) << " open " << c.open;
    }
}

// Opening the menu sends the asked column: its visible entries between its start and its end.
TEST_F(ChatBoxTest, OpeningTheMenuSendsTheColumnOfItsEntries)
{
    EnterPlayer();
    unlocked = {202};
    registry.lines.clear();
    Call("ToggleSpeedChat_FlashToCPP", Args({{"enabled", Flag(true)}, {"id", Number(2)}}));
    EXPECT_EQ((std::vector<std::string>{
                  "startMenuColumn_GametoUI{selID=2}",
                  "addMenuItem_GametoUI{title=\"More dances\",image=\"sc_more.tga\",menuID=21,type=0}",
                  "endMenuColumn_GametoUI{selID=2}"}),
              registry.lines);
    registry.lines.clear();
    Call("ToggleSpeedChat_FlashToCPP", Args({{"enabled", Flag(false)}, {"id", Number(2)}}));
    EXPECT_FALSE(chatBox->IsSpeedChatOpen());
    EXPECT_TRUE(registry.lines.empty());
}

// A picked entry: its animation on the controlled object and its bubble on the player, the target's name put
// in place of the first "%s" as text when an object with a faction stands within 45 degrees of the facing,
// its edge within 15, as the game-object interface's own tac-arc query finds it.
TEST_F(ChatBoxTest, SpeedChatEmotesFindTheirTargetAhead)
{
    EnterPlayer();
    EnterOther(10, NiPoint3(0.0f, 0.0f, 10.0f), 0, u"Rock");
    const struct
    {
        const char* what;
        int32_t menuId;
        KYNOBJID otherId;
        NiPoint3 other;
        int32_t faction;
        const char16_t* bubble;
        std::vector<int32_t> played;
    } cases[] = {
        {"ahead with a faction", 5, 20, {0.0f, 0.0f, 10.0f}, 1, u"points at %d%s", {103}},
        {"ahead without a faction", 5, 21, {0.0f, 0.0f, 9.0f}, 0, u"points", {103}},
        {"beyond 15", 5, 22, {0.0f, 0.0f, 16.0f}, 1, u"points", {103}},
        {"50 degrees off", 5, 23, {7.66f, 0.0f, 6.43f}, 1, u"points", {103}},
        {"30 degrees off", 5, 26, {5.0f, 0.0f, 8.66f}, 1, u"points at %d%s", {103}},
        {"40 degrees off", 5, 27, {-6.43f, 0.0f, 7.66f}, 1, u"points at %d%s", {103}},
        {"its edge within 15", 5, 28, {0.0f, 0.0f, 15.3f}, 1, u"points at %d%s", {103}},
        {"a text emote", 11, 24, {0.0f, 0.0f, 5.0f}, 1, u"Hello!", {}},
        {"animation only", 8, 25, {0.0f, 0.0f, 5.0f}, 1, nullptr, {106}},
    };
    for (const auto& c : cases)
    {
        places.clear();
        places[10] = NiPoint3(0.0f, 0.0f, 10.0f);
        EnterOther(c.otherId, c.other, c.faction, u"%d%s");
        bubbles.clear();
        emotesPlayed.clear();
        Call("SC_play", Args({{"emoteID", Number(c.menuId)}}));
        EXPECT_EQ(c.played, emotesPlayed) << c.what;
        EXPECT_EQ(c.bubble != nullptr ? std::vector<std::u16string>{c.bubble} : std::vector<std::u16string>{},
                  bubbles)
            << c.what;
    }
}

// Locked, dead or unknown: nothing plays.
TEST_F(ChatBoxTest, LockedEmotesTheDeadAndUnknownEntriesPlayNothing)
{
    EnterPlayer();
    const struct
    {
        const char* what;
        int32_t menuId;
        std::set<int32_t> open;
        bool dead;
        size_t bubbles;
    } cases[] = {
        {"locked", 211, {}, false, 0},     {"unlocked", 211, {201}, false, 1}, {"dead", 12, {}, true, 0},
        {"no emote row", 4, {}, false, 0}, {"no entry", 999, {}, false, 0},
    };
    for (const auto& c : cases)
    {
        unlocked = c.open;
        dead = c.dead;
        bubbles.clear();
        Call("SC_play", Args({{"emoteID", Number(c.menuId)}}));
        EXPECT_EQ(c.bubbles, bubbles.size()) << c.what;
    }
    EXPECT_TRUE(KynLogCapture::Get().Contains(
        u"PlaySpeedChatEmote could not find emote ID to correspond with menu ID 999", 2));
}

// The four packets as the servers read them, sent with 8034: channel 8 (45), a whisper to a 40-character
// name cut to 32 (46), a word of chat mode 2 in UTF-16 (24) and a line with an empty whisper name (25).
TEST_F(ChatBoxTest, PacketsCarryTheirExactBytes)
{
    EnterPlayer();
    const std::string header45 = "02002d00000000" + Zeros(8);
    const std::string header46 = "02002e00000000" + Zeros(8);
    const std::string name40(40, 'n');
    const struct
    {
        const char* what;
        std::function<void()> call;
        std::string bytes;
    } cases[] = {
        {"team",
         [&] {
             Call("RequestMinimumChatMode", Args({{"ucChatChannel", Number(8)}}));
         },
         header45 + "08"},
        {"club",
         [&] {
             Call("RequestMinimumChatMode", Args({{"ucChatChannel", Number(9 + 256)}}));
         },
         header45 + "09"},
        {"whisper",
         [&]
         {
             Call("RequestMinimumChatMode",
                  Args({{"ucChatChannel", Number(7)}, {"wsRecipient", Text(name40.c_str())}}));
         },
         header46 + "07" + Units(std::string(32, 'n')) + Zeros(2)},
        {"word",
         [&] {
             Service("RequestWordAcceptable",
                     Args({{"ucChatMode", Number(2)}, {"wsWord", Text("Zo\xc3\xab")}}));
         },
         "04001800000000"
         "02"
         "0300"
         "5a006f00eb00"},
        {"line",
         [&]
         {
             Service("RequestStringAcceptable", Args({{"ucChatMode", Number(1)},
                                                      {"ucChatChannel", Number(4)},
                                                      {"wsString", Text("hi")},
                                                      {"wsWhisperName", Text("")}}));
         },
         "04001900000000"
         "01"
         "04" +
             Zeros(66) + "0200" + Units("hi")},
        {"whispered line",
         [&]
         {
             Service("RequestStringAcceptable", Args({{"ucChatMode", Number(0)},
                                                      {"ucChatChannel", Number(7)},
                                                      {"wsString", Text("yo")},
                                                      {"wsWhisperName", Text(name40.c_str())}}));
         },
         "04001900000000"
         "00"
         "07" +
             Units(std::string(32, 'n')) + Zeros(2) + "0200" + Units("yo")},
    };
    for (const auto& c : cases)
    {
        packets.clear();
        c.call();
        ASSERT_EQ(1u, packets.size()) << c.what;
        EXPECT_EQ(c.bytes, Hex(packets[0])) << c.what;
    }
    EXPECT_EQ(KynChatBoxPackets::kMinimumChatModePrivateSize, 82u);
    // Nothing for an empty word or line, and nothing with a count its bytes would not match.
    packets.clear();
    Service("RequestWordAcceptable", Args({{"ucChatMode", Number(2)}, {"wsWord", Text("")}}));
    Service("RequestStringAcceptable", Args({{"ucChatMode", Number(2)}}));
    const std::string huge(70000, 'a');
    Service("RequestWordAcceptable", Args({{"ucChatMode", Number(2)}, {"wsWord", Text(huge.c_str())}}));
    Service("RequestStringAcceptable", Args({{"ucChatMode", Number(2)}, {"wsString", Text(huge.c_str())}}));
    EXPECT_TRUE(packets.empty());
    const std::string largest(65535, 'a');
    Service("RequestWordAcceptable", Args({{"ucChatMode", Number(2)}, {"wsWord", Text(largest.c_str())}}));
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(10u + 2 * 65535, packets[0].size());
    EXPECT_EQ(0xFF, packets[0][8]);
    EXPECT_EQ(0xFF, packets[0][9]);
}

// The chat mode: answered at once for the local channel, by the server for whispers, teams and clubs, and
// changed by the server's UpdateChatMode, which tells the movie on the local channel.
TEST_F(ChatBoxTest, MinimumChatModeAnswersAndUpdates)
{
    EnterPlayer();
    Call("RequestMinimumChatMode", Args({{"ucChatChannel", Number(4)}, {"wsRecipient", Text("x")}}));
    EXPECT_EQ(
        (std::vector<std::string>{"MinimumChatModeResponse{ucChatChannel=4,wsRecipient=\"x\",ucChatMode=2}"}),
        PostedLines());
    EXPECT_TRUE(packets.empty());
    Call("RequestMinimumChatMode", Args({{"ucChatChannel", Number(7)}, {"wsRecipient", Text("x")}}));
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(82u, packets[0].size());
    EXPECT_EQ(1u, PostedLines().size());

    GameMsgWrapper<UpdateChatMode> update(kPlayer);
    update.msg.ucChatMode = 1;
    Send(update);
    EXPECT_EQ(1, chatBox->GetChatMode());
    EXPECT_EQ("MinimumChatModeResponse{ucChatChannel=4,ucChatMode=1}", PostedLines().back());
    ui.posts.clear();
    Call("RequestMinimumChatMode", Args({{"ucChatChannel", Number(3)}}));
    EXPECT_EQ((std::vector<std::string>{"MinimumChatModeResponse{ucChatChannel=3,ucChatMode=1}"}),
              PostedLines());
}

// Word checks: modes 0 and 1 answer from their list, and a word the server accepted is answered locally from
// then on (never suggested); mode 2 asks the server every time. Suggestions come from the mode's list.
TEST_F(ChatBoxTest, WordChecksAndSuggestions)
{
    EnterPlayer();
    GetChatPlusWordSet().AddWord(u"zo\u00ebtrope", true);
    GetChatPlusWordSet().AddWord(u"zoom", true);
    GetChatPlusWordSet().AddWord(u"zoo", true);
    Service("RequestWordAcceptable", Args({{"ucChatMode", Number(1)}, {"wsWord", Text("Zoom")}}));
    EXPECT_TRUE(packets.empty());
    EXPECT_EQ(
        (std::vector<std::string>{"WordAcceptableResponse{ucChatMode=1,wsWord=\"Zoom\",bAcceptable=true}"}),
        PostedLines());
    ui.posts.clear();

    for (int round = 0; round < 2; ++round)
    {
        Service("RequestWordAcceptable", Args({{"ucChatMode", Number(1)}, {"wsWord", Text("zorb")}}));
        Service("RequestWordAcceptable", Args({{"ucChatMode", Number(2)}, {"wsWord", Text("zorb")}}));
        if (round == 0)
        {
            EXPECT_EQ(2u, packets.size()) << "both asked the server";
            GameMsgWrapper<WordCheckResponse> answer(kPlayer);
            answer.msg.ucChatMode = 1;
            answer.msg.wsWord = u"zorb";
            answer.msg.bAcceptable = true;
            Send(answer);
            EXPECT_EQ("WordAcceptableResponse{ucChatMode=1,wsWord=\"zorb\",bAcceptable=true}",
                      registry.lines.back());
        }
    }
    EXPECT_EQ(3u, packets.size()) << "mode 1 answered locally the second time, mode 2 asked again";
    EXPECT_EQ(1u, PostedLines().size());

    const GFxValue reply = Service(
        "RequestWordSuggest",
        Args({{"ucChatMode", Number(1)}, {"ucNumToSuggest", Number(2)}, {"wsInputWord", Text("ZO")}}));
    EXPECT_EQ("{arrOutputWords=[\"zoo\",\"zoom\"]}", DescribeUIValue(reply));
    const GFxValue all = Service(
        "RequestWordSuggest",
        Args({{"ucChatMode", Number(1)}, {"ucNumToSuggest", Number(9)}, {"wsInputWord", Text("zo")}}));
    EXPECT_EQ("{arrOutputWords=[\"zoo\",\"zoom\",\"zo\xc3\xabtrope\"]}", DescribeUIValue(all))
        << "learned words are never suggested";
    EXPECT_EQ("{arrOutputWords=[]}",
              DescribeUIValue(Service("RequestWordSuggest", Args({{"ucChatMode", Number(2)},
                                                                  {"ucNumToSuggest", Number(5)},
                                                                  {"wsInputWord", Text("zo")}}))));
}

// The sample zone's speed-chat lines are heard by everyone around, not only seen in the speaker's own bubble:
// each greeting plays its emote, which goes to the server, and the server's answer lists it in the chat
// window.
class SampleSpeedChatTest : public ChatWorld
{
public:
    SampleSpeedChatTest() : ChatWorld(KYN_SAMPLE_RESOURCE_DIR "/zorvtest.xml", KYN_SAMPLE_LOCALE) {}
};

TEST_F(SampleSpeedChatTest, TheGreetingsReachTheServer)
{
    EnterPlayer();
    const struct
    {
        const char* what;
        int32_t menuId;
        int32_t emoteId;
    } cases[] = {{"Hello!", 10, 3}, {"Thanks!", 12, 7}, {"Wave", 20, 1}};
    for (const auto& c : cases)
    {
        emotesPlayed.clear();
        bubbles.clear();
        Call("SC_play", Args({{"emoteID", Number(c.menuId)}}));
        EXPECT_EQ(emotesPlayed, std::vector<int32_t>{c.emoteId}) << c.what;
        EXPECT_EQ(bubbles.size(), 1u) << c.what;
    }
}
