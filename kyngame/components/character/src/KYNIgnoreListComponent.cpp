/*
 * Keeps the local list of ignored names and carries changes between the UI, other components and
 * the chat server. Adding or removing is a round trip: a request goes out by name, and mIgnores
 * changes only when the server's response message comes back. A full list replaces the local one,
 * and mListReceived records that such a list has arrived. The UI gets either the whole list again
 * or, for a removal, just the ID of the row to drop.
 */
#include "kyngame/components/character/KYNIgnoreListComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/character/ChatServerRequest.h"
#include "kyngame/components/character/SocialListReader.h"
#include "kyngame/components/character/SocialUI.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/AddIgnoreFromUIMsg.h"
#include "gamemessages/AddIgnoreResponseMsg.h"
#include "gamemessages/GetCachedIgnoreListMsg.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/RemoveFriendByName.h"
#include "gamemessages/RemoveIgnoreByName.h"
#include "gamemessages/RemoveIgnoreResponseMsg.h"
#include "gamemessages/RepopulateIgnoreListMsg.h"
#include "gamemessages/RequestNewIgnoreListMsg.h"
#include "gamemessages/UpdateIgnoreNameMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kMaximumLine = u"You have reached the Maximum Number of Ignores";

// Builds the table for both adding and removing the UI handlers, so an entry put in here is also
// covered by Shutdown.
SocialUI::Handlers HandlersOf(KYNIgnoreListComponent* component)
{
    using K = KYNIgnoreListComponent;
    return {{"GetIgnoreList_FtoC", UIDelegate(component, &K::LoadIgnoreList, component->GetUILifetime())},
            {"AddIgnoreToList_FtoC", UIDelegate(component, &K::AddIgnoreToList, component->GetUILifetime())},
            {"RemoveIgnoreFromList_FtoC",
             UIDelegate(component, &K::RemoveIgnoreFromList, component->GetUILifetime())}};
}

} // namespace

KYNIgnoreListComponent::KYNIgnoreListComponent(KYNInterfaceTable* table) : mTable(table)
{
    mIgnores.reserve(kMaxIgnores);
}

KYNIgnoreListComponent::~KYNIgnoreListComponent() = default;

void KYNIgnoreListComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    static const AddIgnoreResponseMsg addResponse;
    static const RemoveIgnoreResponseMsg removeResponse;
    static const RepopulateIgnoreListMsg repopulate;
    static const AddIgnoreFromUIMsg addFromUI;
    static const GetCachedIgnoreListMsg cached;
    static const RequestNewIgnoreListMsg request;
    static const IsPlayerInIgnoreListMsg isIgnored;
    static const RemoveIgnoreByName removeByName;
    static const UpdateIgnoreNameMsg rename;
    for (const GameMessageBase* prototype :
         std::initializer_list<const GameMessageBase*>{&addResponse, &removeResponse, &repopulate, &addFromUI,
                                                       &cached, &request, &isIgnored, &removeByName, &rename})
    {
        RegisterMessage(prototype, nullptr);
    }
    SocialUI::AddHandlers(mTable, HandlersOf(this));
    mNextIgnoreID = 0;
    if (owner != nullptr)
    {
        // This goes through the owner to the RequestNewIgnoreListMsg case below, so the
        // registration above has to come first.
        RequestNewIgnoreListMsg ask;
        owner->iSendMessage(ask);
    }
}

void KYNIgnoreListComponent::Shutdown()
{
    KYNComponent::Shutdown();
    SocialUI::PostRemoveHandlers(mTable, HandlersOf(this));
}

// IDs keep counting across reloads and are not indexes: three names loaded first get 0, 1 and 2,
// and after a reload they get 3, 4 and 5. The cast to 16 bits makes the ID after 65535 start at 0
// again.
void KYNIgnoreListComponent::Append(const std::u16string& name)
{
    IgnoreData entry;
    entry.id = static_cast<uint16_t>(mNextIgnoreID++);
    entry.name = name;
    mIgnores.push_back(std::move(entry));
}

// Returns a pointer into mIgnores, or null when no name matches. Appending or erasing can leave it
// dangling, so finish with it before changing the vector.
IgnoreData* KYNIgnoreListComponent::FindIgnoringCase(const std::u16string& name)
{
    const auto found =
        std::find_if(mIgnores.begin(), mIgnores.end(),
                     [&name](const IgnoreData& entry) { return EqualsIgnoringCaseW(entry.name, name); });
    return found != mIgnores.end() ? &*found : nullptr;
}

bool KYNIgnoreListComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case AddIgnoreResponseMsg::kID:
        Append(static_cast<AddIgnoreResponseMsg&>(message).wsName);
        // Before the first full list the local one may be incomplete, so the rest is requested
        // too; a non-empty reply replaces the entry just appended.
        if (!mListReceived && GetOwner() != nullptr)
        {
            RequestNewIgnoreListMsg ask;
            GetOwner()->iSendMessage(ask);
        }
        SendLoadIgnoreList();
        return true;
    case RemoveIgnoreResponseMsg::kID:
    {
        const std::u16string& name = static_cast<RemoveIgnoreResponseMsg&>(message).wsName;
        if (IgnoreData* entry = FindIgnoringCase(name))
        {
            GFxValue args;
            // The ID is read before the erase because entry points into the vector. The pointer
            // difference gives the index, so an entry at data() + 2 erases the third element.
            args.GetOrCreateMember("id").SetNumber(entry->id);
            SocialUI::Send(mTable, "RemoveIgnore_CtoF", std::move(args));
            mIgnores.erase(mIgnores.begin() + (entry - mIgnores.data()));
        }
        return true;
    }
    case AddIgnoreFromUIMsg::kID:
    {
        const std::u16string& name = static_cast<AddIgnoreFromUIMsg&>(message).wsName;
        // At the limit the player gets a chat line, while the player's own name, in upper or lower
        // case, is dropped silently.
        if (mIgnores.size() >= kMaxIgnores)
        {
            SocialUI::SendChatLine(mTable, kMaximumLine);
        }
        else if (GetOwner() == nullptr || !EqualsIgnoringCaseW(name, GetOwner()->GetName()))
        {
            RequestIgnore(name);
        }
        return true;
    }
    case GetCachedIgnoreListMsg::kID:
        static_cast<GetCachedIgnoreListMsg&>(message).m_IgnoreList = mIgnores;
        return true;
    case RequestNewIgnoreListMsg::kID:
        ChatServerRequest(ChatServerRequest::MSG_CHAT_GET_IGNORE_LIST).Send(mTable);
        return true;
    case RemoveIgnoreByName::kID:
    {
        const std::u16string& name = static_cast<RemoveIgnoreByName&>(message).wsName;
        // Only the request is sent here; the entry stays until RemoveIgnoreResponseMsg arrives.
        if (mListReceived && FindIgnoringCase(name) != nullptr)
        {
            SendRemove(name);
        }
        return true;
    }
    case IsPlayerInIgnoreListMsg::kID:
    {
        auto& query = static_cast<IsPlayerInIgnoreListMsg&>(message);
        query.bIsIgnored = FindIgnoringCase(query.wsName) != nullptr;
        return true;
    }
    case RepopulateIgnoreListMsg::kID:
    {
        const auto& list = static_cast<RepopulateIgnoreListMsg&>(message);
        mListReceived = true;
        // An empty list counts as received, but the entries already held stay and the UI is not
        // reloaded.
        if (list.uiNumIgnores == 0)
        {
            return true;
        }
        mIgnores.clear();
        for (const std::u16string& name :
             SocialListReader::ReadIgnores(list.IgnoreBuffer, list.uiNumIgnores, list.IgnoreBufferBytes))
        {
            Append(name);
        }
        SendLoadIgnoreList();
        return true;
    }
    case UpdateIgnoreNameMsg::kID:
    {
        const auto& rename = static_cast<UpdateIgnoreNameMsg&>(message);
        if (IgnoreData* entry = FindIgnoringCase(rename.wsOldName))
        {
            entry->name = rename.wsNewName;
        }
        SendLoadIgnoreList();
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// Leaves mIgnores alone, since the name is appended on AddIgnoreResponseMsg. The friend is removed
// only if SendNameRequest returns true, so a request that was not sent costs no friendship.
void KYNIgnoreListComponent::RequestIgnore(const std::u16string& name)
{
    if (!SocialUI::SendNameRequest(mTable, ChatServerRequest::MSG_CHAT_ADD_IGNORE, name))
    {
        return;
    }
    if (GetOwner() != nullptr)
    {
        RemoveFriendByName unfriend;
        unfriend.wsName = name;
        GetOwner()->iSendMessage(unfriend);
    }
}

void KYNIgnoreListComponent::SendRemove(const std::u16string& name) const
{
    SocialUI::SendNameRequest(mTable, ChatServerRequest::MSG_CHAT_REMOVE_IGNORE, name);
}

void KYNIgnoreListComponent::SendLoadIgnoreList() const
{
    GFxValue args;
    GFxValue& ignores = args.GetOrCreateMember("ignores");
    // Setting the type before the loop means an empty list still reaches the UI as an array, with
    // no rows.
    ignores.SetArray();
    for (uint32_t i = 0; i < mIgnores.size(); ++i)
    {
        GFxValue& row = ignores.GetOrCreateElement(i);
        row.GetOrCreateMember("playerId").SetNumber(mIgnores[i].id);
        row.GetOrCreateMember("name").SetStringW(mIgnores[i].name.c_str());
    }
    SocialUI::Send(mTable, "LoadIgnoreList", std::move(args));
}

void KYNIgnoreListComponent::LoadIgnoreList(const GFxValue&)
{
    SendLoadIgnoreList();
}

void KYNIgnoreListComponent::AddIgnoreToList(const GFxValue& arguments)
{
    // The count tested is the one the UI passes, not mIgnores.size(), and a count equal to
    // kMaxIgnores is already refused.
    if (SocialUI::NumberArgument(arguments, "numIgnores") < static_cast<double>(kMaxIgnores))
    {
        RequestIgnore(SocialUI::TextArgument(arguments, "IgnoreName"));
    }
    else
    {
        SocialUI::SendChatLine(mTable, kMaximumLine);
    }
}

void KYNIgnoreListComponent::RemoveIgnoreFromList(const GFxValue& arguments)
{
    const std::u16string name = SocialUI::TextArgument(arguments, "ignoreName");
    // This match is exact, unlike FindIgnoringCase: with Bob stored, bob finds nothing and no
    // request is sent.
    const auto found = std::find_if(mIgnores.begin(), mIgnores.end(),
                                    [&name](const IgnoreData& entry) { return entry.name == name; });
    if (found != mIgnores.end())
    {
        SendRemove(found->name);
    }
}
