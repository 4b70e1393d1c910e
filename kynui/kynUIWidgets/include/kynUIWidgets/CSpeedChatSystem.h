#pragma once

#include "kyngame/EmoteDataCache.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class KYNInterfaceTable;

// One entry of the speed-chat menu: a submenu (no emote) or a ready-made phrase or emote.
struct SpeedChatMenuItem
{
    int32_t id = 0;
    int32_t parentId = 0;
    int32_t emoteId = 0;
    std::u16string imageName;
    std::u16string menuText;
    int32_t type = 0;
};

// The speed-chat menu: the tree of the "SpeedchatMenu" rows by parent, with what each entry plays from the
// "Emotes" rows. Entries whose emote the player has not unlocked are hidden, and so are submenus with nothing
// unlocked below them; lock states are asked anew at every look-up.
class CSpeedChatSystem
{
public:
    enum EntryType : int32_t
    {
        kSubmenu = 0,
        kTextOnly = 1,
        kAnimationOnly = 2,
        kTextAndAnimation = 3,
        kMissingEmote = 4,
    };
    // The text channel of an emote without an output text: no chat bubble.
    static constexpr int32_t kNoTextChannel = 22;

    // The process's menu, built from the game data on the first call.
    static CSpeedChatSystem& GetInstance();

    // Null table: the process's. Builds the tree at once.
    explicit CSpeedChatSystem(KYNInterfaceTable* table = nullptr);

    void LoadDataFromTemplate();
    // The visible children of the parent (0: the root), in tree order.
    void GetMenuItemsWithParent(int32_t parentId, std::vector<SpeedChatMenuItem>& out);
    // Whether anything below the parent is playable for the object.
    bool GetHasUnlockedChildren(int32_t parentId, KYNOBJID objectId);
    // The entry with that id anywhere in the tree, and its emote.
    bool GetMenuEmote(int32_t menuId, EmoteEntry& emote, SpeedChatMenuItem& item);
    bool GetItemEmote(EmoteEntry& emote, const SpeedChatMenuItem& item);

private:
    // A submenu already on the way down is not entered again, so that rows naming their own ancestor as
    // their parent end the search instead of recursing for ever.
    bool HasUnlockedChildren(int32_t parentId, KYNOBJID objectId, std::set<int32_t>& visiting);
    bool IsEmoteLocked(int32_t emoteId, KYNOBJID objectId);
    KYNOBJID ControlledObject();
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable;
    std::multimap<int32_t, SpeedChatMenuItem> mTree;
};
