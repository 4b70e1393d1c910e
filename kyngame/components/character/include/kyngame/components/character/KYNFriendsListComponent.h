#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/FriendData.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <string>
#include <vector>

class GFxValue;
class KYNInterfaceTable;

// The local player's copy of its friends list, which the chat server owns: name, zone and online state of
// each friend, the add and remove requests, and the friends window of the Flash UI.
class KYNFriendsListComponent : public KYNComponent
{
public:
    static constexpr size_t kMaxFriends = 64;

    // Null table: the process's.
    explicit KYNFriendsListComponent(KYNInterfaceTable* table = nullptr);
    ~KYNFriendsListComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;

    // The window's five callbacks.
    void LoadFriendsList(const GFxValue& arguments);
    void AddFriendToList(const GFxValue& arguments);
    void RemoveFriendFromList(const GFxValue& arguments);
    void WhisperFriend(const GFxValue& arguments);
    void InitFriendsList(const GFxValue& arguments);

    // Online friends first (one exchanging pass), then each part by the names' code units.
    static void Sort(std::vector<FriendData>& friends);

    const std::vector<FriendData>& GetFriends() const { return mFriends; }

    // The liveness its UI delegates carry: a registration the UI still holds after the component is gone is
    // never called.
    const KynLifetime& GetUILifetime() const { return mUILifetime; }

private:
    KynLifetime mUILifetime;
    bool OnIsFriend(GameMessageBase& message);
    void Append(uint8_t online, const std::u16string& name, const std::u16string& zone);
    FriendData* FindIgnoringCase(const std::u16string& name);
    void RequestAdd(const std::u16string& name, size_t count);
    void SendRemove(const std::u16string& name) const;
    void WhisperPrompt(const std::u16string& name) const;
    void SortAndLoad();
    void SendLoadFriendsList() const;

    KYNInterfaceTable* mTable = nullptr;
    std::vector<FriendData> mFriends;
    uint32_t mNextFriendID = 0;
};
