/*
 * Tests the friends list and the ignore list side by side on one local player, since a change to
 * one can send a request for the other. Input arrives by two routes, game messages and callbacks
 * from the UI window, and the two apply different checks to names and counts. A request only sends
 * a packet; the lists change when a response, an update or a new list arrives. Results are read
 * from the packets, the UI lines and the components' own lists.
 */
#include "SocialWorld.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/KYNFriendsListComponent.h"
#include "kyngame/components/character/KYNIgnoreListComponent.h"

#include "gamemessages/AddFriendFromUIMsg.h"
#include "gamemessages/AddFriendResponseMsg.h"
#include "gamemessages/AddIgnoreFromUIMsg.h"
#include "gamemessages/AddIgnoreResponseMsg.h"
#include "gamemessages/GetCachedFriendsListMsg.h"
#include "gamemessages/GetCachedIgnoreListMsg.h"
#include "gamemessages/IsFriendMsg.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/PMFriendMsg.h"
#include "gamemessages/RemoveFriendByName.h"
#include "gamemessages/RemoveFriendResponseMsg.h"
#include "gamemessages/RemoveIgnoreByName.h"
#include "gamemessages/RemoveIgnoreResponseMsg.h"
#include "gamemessages/RepopulateFriendsListMsg.h"
#include "gamemessages/RepopulateIgnoreListMsg.h"
#include "gamemessages/UpdateFriendMsg.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// One list entry's bytes: a UTF-16LE field of 33 units holding the text.
void PutField(std::vector<char>& bytes, const std::u16string& text)
{
    // Writes 66 bytes whatever the length: short texts are padded with zeros, longer ones are cut,
    // and one of 33 units leaves no terminator.
    for (size_t i = 0; i < 33; ++i)
    {
        const char16_t unit = i < text.size() ? text[i] : u'\0';
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
}
std::vector<char>
FriendEntries(const std::vector<std::tuple<uint8_t, std::u16string, std::u16string>>& entries)
{
    std::vector<char> bytes;
    for (const auto& [online, zone, name] : entries)
    {
        // The zone comes before the name, although the name is the key the tests look for. One
        // entry is 1 + 66 + 66 = 133 bytes.
        bytes.push_back(static_cast<char>(online));
        PutField(bytes, zone);
        PutField(bytes, name);
    }
    return bytes;
}
std::u16string NameOf(size_t i)
{
    // Gives a distinct name for each index below 676, even when case is ignored, so no two entries
    // match each other. 0 gives "NameAa", 27 gives "NameBb" and 62 gives "NameCk".
    return u"Name" + std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) +
           std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
}

// The local player with both lists, the way the local-player set-up gives them.
class SocialListsTest : public SocialWorld
{
protected:
    // Only the log is cleared at the end. The requests and listeners from start-up stay recorded,
    // and tests that compare exact requests either expect them or call Clear first.
    SocialListsTest()
    {
        auto player = MakePlayer();
        friends = &Give(std::make_unique<KYNFriendsListComponent>(&table), player.get());
        ignores = &Give(std::make_unique<KYNIgnoreListComponent>(&table), player.get());
        Enter(std::move(player));
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
            return true;
        };
        LogCapture::Get().Clear();
    }

public:
    // The message as it came back; it lives until the case ends.
    template <typename Message> Message& To(const std::function<void(Message&)>& fill = {})
    {
        // Returns the message and not the handler's result, so a test can read the fields that
        // were filled in. It has to be public because the case tables call it through a
        // SocialListsTest reference, which gives a derived test no access to protected members.
        auto wrapper = std::make_unique<GameMsgWrapper<Message>>(kPlayer);
        if (fill)
        {
            fill(wrapper->msg);
        }
        Send(*wrapper);
        // Taken before the move, which leaves wrapper null. The message itself stays where it is
        // on the heap, so the reference remains valid while sent holds the wrapper.
        Message& answered = wrapper->msg;
        sent.push_back(std::move(wrapper));
        return answered;
    }
    using SocialWorld::Call;

protected:
    void RepopulateFriends(const std::vector<char>& bytes, uint16_t count)
    {
        To<RepopulateFriendsListMsg>(
            [&](RepopulateFriendsListMsg& list)
            {
                list.friendBuffer = const_cast<char*>(bytes.data());
                list.friendBufferBytes = static_cast<uint32_t>(bytes.size());
                list.uiNumFriends = count;
            });
    }
    // Keeps the component's own order, so comparisons check the sorting too.
    std::vector<std::u16string> FriendNames() const
    {
        std::vector<std::u16string> names;
        for (const FriendData& entry : friends->GetFriends())
        {
            names.push_back(entry.name);
        }
        return names;
    }

    KYNFriendsListComponent* friends = nullptr;
    KYNIgnoreListComponent* ignores = nullptr;
    // Owns each message sent through To, which keeps the returned references alive until the
    // fixture is destroyed.
    std::vector<std::unique_ptr<GameMsgWrapperBase>> sent;
};

TEST_F(SocialListsTest, BothListsAskForThemselvesAtStartAndAddTheirWindowsListeners)
{
    // The start-up requests went out before the fixture cleared anything: start a second player.
    EXPECT_EQ(listeners.size(), 8u);
    for (const char* name :
         {"GetFriendsList_FtoC", "AddFriendToList_FtoC", "RemoveFriendFromList_FtoC", "WhisperFriend_FtoC",
          "InitFriends", "GetIgnoreList_FtoC", "AddIgnoreToList_FtoC", "RemoveIgnoreFromList_FtoC"})
    {
        EXPECT_EQ(listeners.count(name), 1u) << name;
    }
    // 9 asks for the friends list and 12 for the ignore list, in the order the components were
    // given to the player.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"9", "12"}));

    // Without this the posts from start-up would be mixed with the removals that Shutdown sends.
    Clear();
    friends->Shutdown();
    ignores->Shutdown();
    std::vector<std::string> removed;
    for (const RecordingInterface::Post& post : ui.posts)
    {
        // Has to stop the test on another message type, because the cast below does not check it.
        ASSERT_EQ(post.message->msgID, UIRemoveMessageHandlerMsg::kID);
        EXPECT_EQ(post.priority, 1.0f);
        removed.push_back(static_cast<UIRemoveMessageHandlerMsg&>(*post.message).name);
    }
    EXPECT_EQ(removed, (std::vector<std::string>{"GetFriendsList_FtoC", "AddFriendToList_FtoC",
                                                 "RemoveFriendFromList_FtoC", "WhisperFriend_FtoC",
                                                 "InitFriends", "GetIgnoreList_FtoC", "AddIgnoreToList_FtoC",
                                                 "RemoveIgnoreFromList_FtoC"}));
}

TEST_F(SocialListsTest, IgnoresAreCappedAtThirtyTwoAndNeverTheirOwner)
{
    std::vector<std::u16string> names;
    // One short of the limit of 32, so the rows below can cross it with a single response.
    for (size_t i = 0; i < 31; ++i)
    {
        names.push_back(NameOf(i));
    }
    RepopulateIgnores(names);
    Clear();
    // One request with the packets and UI lines it must cause. The rows run in order on the same
    // lists: the response in the fifth row is what makes the sixth meet a full list.
    struct Case
    {
        const char* what;
        std::function<void(SocialListsTest&)> request;
        std::vector<std::string> packets;
        std::vector<std::string> ui;
    };
    GFxValue window;
    // The window passes its own count along with the name. 31 is below the limit, so the request
    // is not stopped by the count.
    window.GetOrCreateMember("numIgnores").SetNumber(31);
    window.GetOrCreateMember("IgnoreName").SetString("hero");
    // Each packet reads as its number and the name. Ignoring "Mallory" sends only "10 Mallory"
    // because no such friend is listed; for a listed friend an "8" request follows to drop the
    // friend.
    const Case cases[] = {
        {"oneself in other case, asked by message: refused",
         [](SocialListsTest& t)
         { t.To<AddIgnoreFromUIMsg>([](AddIgnoreFromUIMsg& a) { a.wsName = u"hERO"; }); },
         {},
         {}},
        {"oneself from the window: the window does not check",
         [&window](SocialListsTest& t) { t.Call("AddIgnoreToList_FtoC", window); },
         {"10 hero"},
         {}},
        {"31 listed: one more is asked for, and the friend dropped",
         [](SocialListsTest& t)
         { t.To<AddIgnoreFromUIMsg>([](AddIgnoreFromUIMsg& a) { a.wsName = u"Mallory"; }); },
         {"10 Mallory"},
         {}},
        {"a 33-character name is refused, not cut",
         [](SocialListsTest& t)
         { t.To<AddIgnoreFromUIMsg>([](AddIgnoreFromUIMsg& a) { a.wsName = std::u16string(33, u'x'); }); },
         {},
         {"SendChatString_GametoUI{chatChannel=0,chatVal=\"MSG_GENERIC_INVALID_PLAYER_NAME\"}"}},
        {"the 32nd arrives",
         [](SocialListsTest& t)
         { t.To<AddIgnoreResponseMsg>([](AddIgnoreResponseMsg& a) { a.wsName = u"Mallory"; }); },
         {},
         {}},
        {"32 listed: the chat line",
         [](SocialListsTest& t)
         { t.To<AddIgnoreFromUIMsg>([](AddIgnoreFromUIMsg& a) { a.wsName = u"Eve"; }); },
         {},
         {"SendChat{chatChannel=0,chatVal=\"You have reached the Maximum Number of Ignores\"}"}},
    };
    for (const Case& c : cases)
    {
        Clear();
        c.request(*this);
        EXPECT_EQ(Requests(), c.packets) << c.what;
        std::vector<std::string> chat;
        for (const std::string& line : uiLines)
        {
            // Reloads of the ignore list are left out, so a row needs to name only the chat lines
            // it expects.
            if (line.rfind("LoadIgnoreList", 0) != 0)
            {
                chat.push_back(line);
            }
        }
        EXPECT_EQ(chat, c.ui) << c.what;
    }
    // The 31 names plus "Mallory", who came with the response. "Eve" was refused and the other
    // requests added no one by themselves.
    EXPECT_EQ(ignores->GetIgnores().size(), 32u);
    const auto& query =
        To<IsPlayerInIgnoreListMsg>([](IsPlayerInIgnoreListMsg& q) { q.wsName = u"mALLORY"; });
    EXPECT_TRUE(query.bIsIgnored);
}

TEST_F(SocialListsTest, AnEarlyIgnoreAsksForTheListWhichThenReplacesIt)
{
    // Befriending before the ignore list came asks nothing of the ignore list.
    To<AddFriendFromUIMsg>([](AddFriendFromUIMsg& a) { a.wsName = u"Bob"; });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"9", "12", "7 Bob"}));
    Clear();
    // The single entry is shown with id 0, and because the list itself has not arrived yet, it is
    // asked for again.
    To<AddIgnoreResponseMsg>([](AddIgnoreResponseMsg& a) { a.wsName = u"Eve"; });
    EXPECT_EQ(Requests(), std::vector<std::string>{"12"});
    EXPECT_EQ(uiLines, std::vector<std::string>{"LoadIgnoreList{ignores=[{playerId=0,name=\"Eve\"}]}"});
    Clear();
    // Replaces the early entry instead of adding to it, so "Eve" is gone. The ids go on from hers:
    // "Bob" gets 1 and "Carol" 2.
    RepopulateIgnores({u"Bob", u"Carol"});
    EXPECT_TRUE(ignores->IsListReceived());
    EXPECT_EQ(uiLines,
              std::vector<std::string>{
                  "LoadIgnoreList{ignores=[{playerId=1,name=\"Bob\"},{playerId=2,name=\"Carol\"}]}"});
    // Now befriending un-ignores, by the friend's name as given.
    Clear();
    To<AddFriendFromUIMsg>([](AddFriendFromUIMsg& a) { a.wsName = u"bOB"; });
    // The friend request goes first, then the un-ignore, both spelled as typed and not as listed.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"7 bOB", "11 bOB"}));

    // The window removes by the exact name only; the server's answer by any case.
    Clear();
    GFxValue remove;
    // Differs from the listed "Carol" in case, so this call sends nothing and the next one sends
    // the only packet.
    remove.GetOrCreateMember("ignoreName").SetString("carol");
    Call("RemoveIgnoreFromList_FtoC", remove);
    remove.GetOrCreateMember("ignoreName").SetString("Carol");
    Call("RemoveIgnoreFromList_FtoC", remove);
    EXPECT_EQ(Requests(), std::vector<std::string>{"11 Carol"});
    To<RemoveIgnoreResponseMsg>([](RemoveIgnoreResponseMsg& r) { r.wsName = u"CAROL"; });
    // The window is told just the id to remove; the list is not loaded again.
    EXPECT_EQ(uiLines, std::vector<std::string>{"RemoveIgnore_CtoF{id=2}"});
    const auto& cached = To<GetCachedIgnoreListMsg>();
    // "Bob" is still ignored: the earlier "11 bOB" was only a request, and no response to it has
    // come.
    ASSERT_EQ(cached.m_IgnoreList.size(), 1u);
    EXPECT_EQ(cached.m_IgnoreList[0].name, u"Bob");
}

TEST_F(SocialListsTest, FriendsReadTheirEntriesAndSortOnlineFirstByCodeUnits)
{
    // 133-byte entries: online, the zone, then the name.
    const std::vector<char> bytes = FriendEntries({{0, u"Nimbus", u"zed"},
                                                   {1, u"Crux", u"bob"},
                                                   {0, u"Forbidden", u"Amy"},
                                                   {1, u"Gnarled", u"Zoe"},
                                                   {1, u"Crux", u"Bob"}});
    ASSERT_EQ(bytes.size(), 5u * 133u);
    RepopulateFriends(bytes, 5);
    // By code units "B" (0x42) < "Z" (0x5A) < "b" (0x62), so case is not folded here as it is in
    // the guild roster.
    EXPECT_EQ(FriendNames(), (std::vector<std::u16string>{u"Bob", u"Zoe", u"bob", u"Amy", u"zed"}))
        << "capitals before small letters, online first";
    EXPECT_EQ(friends->GetFriends()[0].zone, u"Crux");
    // Ids follow the order of arrival from 0, before sorting: this "Bob" was the fifth entry.
    EXPECT_EQ(friends->GetFriends()[0].id, 4);
    ASSERT_FALSE(uiLines.empty());
    // Searching from position 0 matches only at the start, so this checks the first friend and
    // leaves the rest of the line open.
    EXPECT_EQ(uiLines.back().rfind("LoadFriendsList{friends=[{playerId=4,name=\"Bob\",online=1,zone=\"Crux\","
                                   "best_friend_status=false}",
                                   0),
              0u);

    // An empty repopulation keeps the list; a new one numbers on from where the last stopped.
    RepopulateFriends({}, 0);
    EXPECT_EQ(friends->GetFriends().size(), 5u);
    RepopulateFriends(FriendEntries({{0, u"Crux", u"Dan"}}), 1);
    ASSERT_EQ(friends->GetFriends().size(), 1u);
    // The five friends before took ids 0 to 4.
    EXPECT_EQ(friends->GetFriends()[0].id, 5);

    // A list cut short gives only its whole entries, and says so.
    std::vector<char> cut = FriendEntries({{1, u"Crux", u"Ann"}, {1, u"Crux", u"Ben"}});
    // One whole entry and 60 of the 133 bytes of the second.
    cut.resize(133 + 60);
    RepopulateFriends(cut, 2);
    EXPECT_EQ(FriendNames(), std::vector<std::u16string>{u"Ann"});
    EXPECT_TRUE(LogCapture::Get().Contains(u"Friends list promises 2 entries but holds 1", 3));

    // A name without its zero ends at its field's end.
    RepopulateFriends(FriendEntries({{1, std::u16string(33, u'z'), std::u16string(33, u'n')}}), 1);
    EXPECT_EQ(friends->GetFriends()[0].name, std::u16string(33, u'n'));
    EXPECT_EQ(friends->GetFriends()[0].zone, std::u16string(33, u'z'));
}

TEST_F(SocialListsTest, FriendsAreCappedAtSixtyFourAndRemovedByNameOrByTheWindowsExactName)
{
    std::vector<std::tuple<uint8_t, std::u16string, std::u16string>> entries;
    // One short of the limit of 64, which the response for "Zara" then fills.
    for (size_t i = 0; i < 63; ++i)
    {
        entries.emplace_back(0, u"Crux", NameOf(i));
    }
    // Needed for the "11 zara" below: un-ignoring is asked for only when the ignore list has
    // arrived and holds the name.
    RepopulateIgnores({u"Zara"});
    RepopulateFriends(FriendEntries(entries), 63);
    Clear();
    To<AddFriendFromUIMsg>([](AddFriendFromUIMsg& a) { a.wsName = u"zara"; });
    EXPECT_EQ(Requests(), (std::vector<std::string>{"7 zara", "11 zara"})) << "63: asked, and un-ignored";
    To<AddFriendResponseMsg>([](AddFriendResponseMsg& a) { a.wsName = u"Zara"; });
    Clear();
    To<AddFriendFromUIMsg>([](AddFriendFromUIMsg& a) { a.wsName = u"Yves"; });
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(uiLines,
              std::vector<std::string>{
                  "SendChat{chatChannel=0,chatVal=\"You have reached the Maximum Number of friends\"}"});
    GFxValue window;
    // The component holds 64 friends by now, yet a stated count of 63 lets the request through.
    window.GetOrCreateMember("numFriends").SetNumber(63);
    window.GetOrCreateMember("friendName").SetString("Yves");
    Clear();
    Call("AddFriendToList_FtoC", window);
    EXPECT_EQ(Requests(), std::vector<std::string>{"7 Yves"}) << "the window's own count decides";

    // Removal: by message ignoring case, by the window only in the exact case; ignoring a friend drops it.
    Clear();
    To<RemoveFriendByName>([](RemoveFriendByName& r) { r.wsName = u"NAMEAA"; });
    GFxValue remove;
    remove.GetOrCreateMember("friendName").SetString("nameab");
    Call("RemoveFriendFromList_FtoC", remove);
    remove.GetOrCreateMember("friendName").SetString("NameAb");
    Call("RemoveFriendFromList_FtoC", remove);
    To<AddIgnoreFromUIMsg>([](AddIgnoreFromUIMsg& a) { a.wsName = u"nameac"; });
    // "nameab" is missing because the window's name must match exactly. Ignoring "nameac" finds
    // the friend in other case and sends the ignore request before the removal.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"8 NAMEAA", "8 NameAb", "10 nameac", "8 nameac"}));
    To<RemoveFriendResponseMsg>([](RemoveFriendResponseMsg& r) { r.wsName = u"nameaa"; });
    // Only the response takes a friend off: 64 less "NameAa". The others asked to be removed are
    // still listed.
    EXPECT_EQ(friends->GetFriends().size(), 63u);
    const auto& isFriend = To<IsFriendMsg>([](IsFriendMsg& q) { q.wsName = u"NAMEAA"; });
    EXPECT_FALSE(isFriend.bFriend);
}

TEST_F(SocialListsTest, WhispersAndUpdatesFindTheirFriend)
{
    RepopulateFriends(FriendEntries({{0, u"Crux", u"Bob"}, {0, u"Crux", u"Amy"}}), 2);
    Clear();
    // The position is matched against the id, not the sorted place. "Bob" arrived first and has id
    // 0, although "Amy" sorts before him.
    To<PMFriendMsg>([](PMFriendMsg& pm) { pm.uiFriendPos = 0; });
    // No friend has this number, so no line is posted.
    To<PMFriendMsg>([](PMFriendMsg& pm) { pm.uiFriendPos = 9; });
    GFxValue whisper;
    // The fraction is dropped: 1.7 becomes 1, which is "Amy". Rounding would give 2, which belongs
    // to no one.
    whisper.GetOrCreateMember("friendID").SetNumber(1.7);
    Call("WhisperFriend_FtoC", whisper);
    EXPECT_EQ(uiLines,
              (std::vector<std::string>{"AssignFocusToChatBoxTextField{stringVal=\"/whisper Bob, \"}",
                                        "AssignFocusToChatBoxTextField{stringVal=\"/whisper Amy, \"}"}));
    Clear();
    // The friend is found in any case and keeps the listed spelling. Going online moves "Bob"
    // ahead of "Amy", so the list is sorted again after an update.
    To<UpdateFriendMsg>(
        [](UpdateFriendMsg& u)
        {
            u.wsName = u"BOB";
            u.bOnline = 1;
            u.wsZoneName = u"Gnarled";
        });
    EXPECT_EQ(FriendNames(), (std::vector<std::u16string>{u"Bob", u"Amy"}));
    EXPECT_EQ(friends->GetFriends()[0].zone, u"Gnarled");
    Clear();
    // The window's own start asks for the friends list again, although one has already arrived.
    Call("InitFriends");
    EXPECT_EQ(Requests(), std::vector<std::string>{"9"});
}
} // namespace
