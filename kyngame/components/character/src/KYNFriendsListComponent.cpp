/*
 * Keeps a character's friends in mFriends and carries friend actions between the UI, other game
 * objects and the chat server. Add and remove requests only go out to the server; the cache
 * changes when the matching response, update or repopulate message comes back through
 * iSendMessage. After an add, update, rename or refill the list is sorted and sent to the UI
 * whole, while a removal sends just the row's id. Those ids are handed out locally by Append, and
 * whispers use them to find the friend again. Startup connects the UI handlers before it asks for
 * the first list.
 */
#include "kyngame/components/character/KYNFriendsListComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/ChatServerRequest.h"
#include "kyngame/components/character/SocialListReader.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AddFriendFromUIMsg.h"
#include "gamemessages/AddFriendResponseMsg.h"
#include "gamemessages/GetCachedFriendsListMsg.h"
#include "gamemessages/IsFriendMsg.h"
#include "gamemessages/PMFriendMsg.h"
#include "gamemessages/RemoveFriendByName.h"
#include "gamemessages/RemoveFriendResponseMsg.h"
#include "gamemessages/RemoveIgnoreByName.h"
#include "gamemessages/RepopulateFriendsListMsg.h"
#include "gamemessages/RequestNewFriendsListMsg.h"
#include "gamemessages/UpdateFriendMsg.h"
#include "gamemessages/UpdateFriendNameMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr const char16_t* kMaximumLine = u"You have reached the Maximum Number of friends";

// Startup and Shutdown both build their handler table here, so the set that is removed carries the
// same names as the set that was added. A new UI callback needs only one entry in this list.
SocialUI::Handlers HandlersOf(KYNFriendsListComponent* component)
{
    using K = KYNFriendsListComponent;
    return {{"GetFriendsList_FtoC", UIDelegate(component, &K::LoadFriendsList, component->GetUILifetime())},
            {"AddFriendToList_FtoC", UIDelegate(component, &K::AddFriendToList, component->GetUILifetime())},
            {"RemoveFriendFromList_FtoC",
             UIDelegate(component, &K::RemoveFriendFromList, component->GetUILifetime())},
            {"WhisperFriend_FtoC", UIDelegate(component, &K::WhisperFriend, component->GetUILifetime())},
            {"InitFriends", UIDelegate(component, &K::InitFriendsList, component->GetUILifetime())}};
}
} // namespace

KYNFriendsListComponent::KYNFriendsListComponent(KYNInterfaceTable* table) : mTable(table)
{
    // Up to kMaxFriends entries fit without the vector reallocating. This is no hard limit: a
    // longer list still grows the vector.
    mFriends.reserve(kMaxFriends);
}

KYNFriendsListComponent::~KYNFriendsListComponent() = default;

void KYNFriendsListComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const AddFriendResponseMsg addResponse;
    static const RemoveFriendResponseMsg removeResponse;
    static const RepopulateFriendsListMsg repopulate;
    static const PMFriendMsg whisper;
    static const AddFriendFromUIMsg addFromUI;
    static const GetCachedFriendsListMsg cached;
    static const RequestNewFriendsListMsg request;
    static const RemoveFriendByName removeByName;
    static const UpdateFriendMsg update;
    static const UpdateFriendNameMsg rename;
    static const IsFriendMsg isFriend;
    for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
             &addResponse, &removeResponse, &repopulate, &whisper, &addFromUI, &cached, &request,
             &removeByName, &update, &rename})
    {
        RegisterMessage(prototype, nullptr);
    }
    // iSendMessage has no case for IsFriendMsg, so this query is answered by its registered
    // method, unlike the messages above, which are registered without one.
    RegisterMessage(isFriend, &KYNFriendsListComponent::OnIsFriend);
    SocialUI::AddHandlers(mTable, HandlersOf(this));
    // The counter is reset before the request below, so the entries that answer it are numbered
    // from 0.
    mNextFriendID = 0;
    if (owner != nullptr)
    {
        RequestNewFriendsListMsg ask;
        owner->iSendMessage(ask);
    }
}

void KYNFriendsListComponent::Shutdown()
{
    KYNComponent::Shutdown();
    SocialUI::PostRemoveHandlers(mTable, HandlersOf(this));
}

// Adds one entry at the end with the next local id; callers sort afterwards. Ids keep rising when
// the list is refilled, so an id from the earlier list does not at once point to a different
// friend. Only the low 16 bits are kept: after 65535 the next id is 0.
void KYNFriendsListComponent::Append(uint8_t online, const std::u16string& name, const std::u16string& zone)
{
    FriendData entry;
    entry.online = online;
    entry.id = static_cast<uint16_t>(mNextFriendID++);
    entry.name = name;
    entry.zone = zone;
    mFriends.push_back(std::move(entry));
}

// Returns a pointer into mFriends, or null if no name matches. The pointer must not be used after
// an append, erase or sort, since each of these can move the entries.
FriendData* KYNFriendsListComponent::FindIgnoringCase(const std::u16string& name)
{
    const auto found =
        std::find_if(mFriends.begin(), mFriends.end(),
                     [&name](const FriendData& entry) { return EqualsIgnoringCaseW(entry.name, name); });
    return found != mFriends.end() ? &*found : nullptr;
}

// Puts online friends first and orders each group by name. The comparison goes by character code,
// so case matters: "Zed" comes before "amy".
void KYNFriendsListComponent::Sort(std::vector<FriendData>& friends)
{
    if (friends.empty())
    {
        return;
    }
    size_t online = 0;
    // Moves online entries to the front by swapping; "online" is both their count so far and the
    // next free front slot. With flags 0,1,0,1 the swap at i=1 gives 1,0,0,1 and the one at i=3
    // gives 1,1,0,0, leaving online at 2. The swaps disturb the order inside the groups, which the
    // two sorts below then set.
    for (size_t i = 0; i < friends.size(); ++i)
    {
        if (friends[i].online != 0)
        {
            std::swap(friends[i], friends[online]);
            ++online;
        }
    }
    const auto byName = [](const FriendData& a, const FriendData& b) { return a.name < b.name; };
    std::sort(friends.begin(), friends.begin() + static_cast<std::ptrdiff_t>(online), byName);
    std::sort(friends.begin() + static_cast<std::ptrdiff_t>(online), friends.end(), byName);
}

void KYNFriendsListComponent::SortAndLoad()
{
    Sort(mFriends);
    SendLoadFriendsList();
}

// The cases return true even when no friend matches or nothing is sent, so true means the message
// kind was taken here, not that something changed. Other kinds go to the base class.
bool KYNFriendsListComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case AddFriendResponseMsg::kID:
    {
        const auto& added = static_cast<AddFriendResponseMsg&>(message);
        Append(added.bOnline, added.wsName, added.wsZoneName);
        SortAndLoad();
        return true;
    }
    case RemoveFriendResponseMsg::kID:
        if (FriendData* entry = FindIgnoringCase(static_cast<RemoveFriendResponseMsg&>(message).wsName))
        {
            // The id must be read and sent before the erase, because "entry" points into the
            // vector and afterwards refers to another element or to the end.
            GFxValue args;
            args.GetOrCreateMember("id").SetNumber(entry->id);
            SocialUI::Send(mTable, "RemoveFriend_CtoF", std::move(args));
            mFriends.erase(mFriends.begin() + (entry - mFriends.data()));
        }
        return true;
    case AddFriendFromUIMsg::kID:
        RequestAdd(static_cast<AddFriendFromUIMsg&>(message).wsName, mFriends.size());
        return true;
    case GetCachedFriendsListMsg::kID:
        static_cast<GetCachedFriendsListMsg&>(message).m_FriendsList = mFriends;
        return true;
    case RequestNewFriendsListMsg::kID:
        ChatServerRequest(ChatServerRequest::MSG_CHAT_GET_FRIENDS_LIST).Send(mTable);
        return true;
    case RepopulateFriendsListMsg::kID:
    {
        const auto& list = static_cast<RepopulateFriendsListMsg&>(message);
        // A count of zero returns before the clear, so the cached list stays as it is and the UI
        // is sent nothing.
        if (list.uiNumFriends == 0)
        {
            return true;
        }
        mFriends.clear();
        for (const SocialListReader::Friend& entry :
             SocialListReader::ReadFriends(list.friendBuffer, list.uiNumFriends, list.friendBufferBytes))
        {
            Append(entry.online, entry.name, entry.zone);
        }
        SortAndLoad();
        return true;
    }
    case PMFriendMsg::kID:
    {
        // Looks up by the id that Append gave out, not by the index in the sorted list. An unknown
        // id is ignored.
        const uint16_t id = static_cast<PMFriendMsg&>(message).uiFriendPos;
        const auto found = std::find_if(mFriends.begin(), mFriends.end(),
                                        [id](const FriendData& entry) { return entry.id == id; });
        if (found != mFriends.end())
        {
            WhisperPrompt(found->name);
        }
        return true;
    }
    case RemoveFriendByName::kID:
    {
        const std::u16string& name = static_cast<RemoveFriendByName&>(message).wsName;
        // Names that are not in the cache never reach the server. The entry itself stays until
        // RemoveFriendResponseMsg arrives.
        if (FindIgnoringCase(name) != nullptr)
        {
            SendRemove(name);
        }
        return true;
    }
    case UpdateFriendMsg::kID:
    {
        const auto& update = static_cast<UpdateFriendMsg&>(message);
        if (FriendData* entry = FindIgnoringCase(update.wsName))
        {
            // The online flag decides which group the entry belongs to, so the list has to be
            // sorted again after this. The sort and resend run even when the name is unknown.
            entry->online = update.bOnline;
            entry->zone = update.wsZoneName;
        }
        SortAndLoad();
        return true;
    }
    case UpdateFriendNameMsg::kID:
    {
        const auto& rename = static_cast<UpdateFriendNameMsg&>(message);
        if (FriendData* entry = FindIgnoringCase(rename.wsOldName))
        {
            entry->name = rename.wsNewName;
        }
        SortAndLoad();
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

bool KYNFriendsListComponent::OnIsFriend(GameMessageBase& message)
{
    auto& query = static_cast<IsFriendMsg&>(message);
    // An empty name is never a friend. Without a match bFriend is left as the sender set it, so
    // the sender must start it at false.
    if (!query.wsName.empty() && FindIgnoringCase(query.wsName) != nullptr)
    {
        query.bFriend = true;
    }
    return true;
}

// Asks the server to add a friend unless "count" has reached kMaxFriends, in which case the player
// gets a chat line instead. The caller supplies the count: the game message passes the cache size,
// the UI path a value derived from the UI's own number.
void KYNFriendsListComponent::RequestAdd(const std::u16string& name, size_t count)
{
    if (count >= kMaxFriends)
    {
        SocialUI::SendChatLine(mTable, kMaximumLine);
        return;
    }
    if (!SocialUI::SendNameRequest(mTable, ChatServerRequest::MSG_CHAT_ADD_FRIEND, name))
    {
        return;
    }
    // Reached only once the name request has reported success. The name is taken off the ignore
    // list right away, without waiting for the server's answer to the add.
    if (GetOwner() != nullptr)
    {
        RemoveIgnoreByName unignore;
        unignore.wsName = name;
        GetOwner()->iSendMessage(unignore);
    }
}

void KYNFriendsListComponent::SendRemove(const std::u16string& name) const
{
    SocialUI::SendNameRequest(mTable, ChatServerRequest::MSG_CHAT_REMOVE_FRIEND, name);
}

// Prepares the chat box and leaves the message for the player to finish: for "Ann" the text is
// "/whisper Ann, ".
void KYNFriendsListComponent::WhisperPrompt(const std::u16string& name) const
{
    GFxValue args;
    const std::u16string prompt = u"/whisper " + name + u", ";
    args.GetOrCreateMember("stringVal").SetStringW(prompt.c_str());
    SocialUI::Send(mTable, "AssignFocusToChatBoxTextField", std::move(args));
}

// Sends every row in the current order of mFriends, so the sorting must come first. playerId
// carries the local entry id, which the UI can hand back for a whisper.
void KYNFriendsListComponent::SendLoadFriendsList() const
{
    GFxValue args;
    GFxValue& friends = args.GetOrCreateMember("friends");
    friends.SetArray();
    for (uint32_t i = 0; i < mFriends.size(); ++i)
    {
        const FriendData& entry = mFriends[i];
        GFxValue& row = friends.GetOrCreateElement(i);
        row.GetOrCreateMember("playerId").SetNumber(entry.id);
        row.GetOrCreateMember("name").SetStringW(entry.name.c_str());
        row.GetOrCreateMember("online").SetNumber(entry.online);
        row.GetOrCreateMember("zone").SetStringW(entry.zone.c_str());
        row.GetOrCreateMember("best_friend_status").SetBoolean(false);
    }
    SocialUI::Send(mTable, "LoadFriendsList", std::move(args));
}

void KYNFriendsListComponent::LoadFriendsList(const GFxValue&)
{
    SendLoadFriendsList();
}

void KYNFriendsListComponent::AddFriendToList(const GFxValue& arguments)
{
    const double numFriends = SocialUI::NumberArgument(arguments, "numFriends");
    // Only whether the UI's number reaches the limit matters, so it is reduced to kMaxFriends or
    // 0. Comparing as doubles avoids converting an out-of-range number to size_t.
    RequestAdd(SocialUI::TextArgument(arguments, "friendName"),
               numFriends >= static_cast<double>(kMaxFriends) ? kMaxFriends : 0);
}

void KYNFriendsListComponent::RemoveFriendFromList(const GFxValue& arguments)
{
    const std::u16string name = SocialUI::TextArgument(arguments, "friendName");
    // This match is case-sensitive, unlike FindIgnoringCase, so the UI must pass the name as it
    // was given in the row.
    const auto found = std::find_if(mFriends.begin(), mFriends.end(),
                                    [&name](const FriendData& entry) { return entry.name == name; });
    if (found != mFriends.end())
    {
        SendRemove(found->name);
    }
}

void KYNFriendsListComponent::WhisperFriend(const GFxValue& arguments)
{
    // The id stays 64 bits wide for the comparison, so 65539 does not wrap round to match entry 3.
    // A fraction is cut off: 3.7 looks for 3.
    const auto id = static_cast<int64_t>(SocialUI::NumberArgument(arguments, "friendID"));
    for (const FriendData& entry : mFriends)
    {
        if (entry.id == id)
        {
            WhisperPrompt(entry.name);
        }
    }
}

void KYNFriendsListComponent::InitFriendsList(const GFxValue&)
{
    KYNMsg5004 local;
    // Fills in localCharacterID, so it must come before the request. The request is then addressed
    // to the local character's object by that id instead of being handled directly by this
    // component.
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    GameMsgWrapper<RequestNewFriendsListMsg> ask(local.localCharacterID);
    SendToGameObjects(mTable, ask);
}
