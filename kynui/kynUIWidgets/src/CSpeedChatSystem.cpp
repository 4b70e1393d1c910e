/*
 * Loads the speed-chat menu from the game's tables into a tree keyed by parent id, then answers
 * which of its entries a player may see and what emote stands behind one. Menu texts and item
 * types are settled once, when the constructor runs the load. Emote rows and lock states are asked
 * for again through the interface table at query time, so a menu opened later follows an unlock
 * without a reload. A submenu shows when something beneath it, at whatever depth, can be played.
 */
#include "kynUIWidgets/CSpeedChatSystem.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEmoteLockState.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceTable.h"

namespace
{
constexpr const char16_t* kMenuTable = u"SpeedchatMenu";
constexpr const char16_t* kEmoteTable = u"Emotes";

// Gives null when the send reports failure, whatever the query holds by then. Callers take null as
// an emote without a row.
const TMapTableColumns* EmoteRow(KYNInterfaceTable& table, int32_t emoteId)
{
    KYNMsg5001 query;
    query.tableName = kEmoteTable;
    query.key = emoteId;
    query.row = nullptr;
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE) ? query.row : nullptr;
}

// The menu's texts are always the locale's phrases of their rows (table_id_column), whether or not other
// game-data texts are localised: the rows' own columns are not read.
void Translate(const char16_t* table, const char16_t* column, int32_t id, bool orEmpty, std::u16string& out)
{
    // The empty form is for texts whose absence decides something, such as an emote's type or chat
    // channel. The other form is for texts that are shown.
    if (orEmpty)
    {
        GetKYNTranslator().LocalizeOrEmpty(table, column, id, out, nullptr);
    }
    else
    {
        GetKYNTranslator().Localize(table, column, id, out, nullptr);
    }
}
} // namespace

CSpeedChatSystem& CSpeedChatSystem::GetInstance()
{
    // Built on the first call, which is also when the menu table is read, so the game-object
    // interface must already be answering by then.
    static CSpeedChatSystem instance;
    return instance;
}

CSpeedChatSystem::CSpeedChatSystem(KYNInterfaceTable* table) : mTable(table)
{
    LoadDataFromTemplate();
}

KYNInterfaceTable& CSpeedChatSystem::Table() const
{
    return mTable != nullptr ? *mTable : GetKYNInterfaceTable();
}

void CSpeedChatSystem::LoadDataFromTemplate()
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kMenuTable;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE);
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        SpeedChatMenuItem item;
        GetDBValueInt32(row, kMenuTable, u"id", item.id);
        GetDBValueInt32(row, kMenuTable, u"parentId", item.parentId);
        GetDBValueInt32(row, kMenuTable, u"emoteId", item.emoteId);
        GetDBValueWString(row, kMenuTable, u"imageName", item.imageName);
        Translate(kMenuTable, u"menuText", item.id, false, item.menuText);
        // An emote id of 0 marks a row that opens a submenu. The queries below make the same test
        // on emoteId and do not look at type.
        if (item.emoteId == 0)
        {
            item.type = kSubmenu;
        }
        else if (const TMapTableColumns* emote = EmoteRow(Table(), item.emoteId); emote == nullptr)
        {
            // The item stays in the tree and is still listed, since GetMenuItemsWithParent hides
            // an emote only when its row was found and it is locked. Choosing it makes
            // GetMenuEmote return false.
            item.type = kMissingEmote;
        }
        else
        {
            // The type follows from which of two columns hold something: text without animation
            // gives kTextOnly, animation without text gives kAnimationOnly, both give
            // kTextAndAnimation.
            std::u16string output;
            Translate(kEmoteTable, u"outputText", item.emoteId, true, output);
            std::u16string animation;
            GetDBValueWString(emote, kEmoteTable, u"animationName", animation);
            if (output.empty() && !animation.empty())
            {
                item.type = kAnimationOnly;
            }
            else if (!output.empty() && animation.empty())
            {
                item.type = kTextOnly;
            }
            else if (!output.empty())
            {
                item.type = kTextAndAnimation;
            }
            else
            {
                // Neither: shown, so that the data's gap is seen.
                item.type = kTextOnly;
                std::u16string key;
                Translate(kEmoteTable, u"outputText", item.emoteId, false, key);
                item.menuText = u"<ERROR: " + key + u">";
            }
        }
        // Reading parentId in the call that moves item is sound: std::move is only a cast, and an
        // integer keeps its value when its owner is moved from.
        mTree.emplace(item.parentId, std::move(item));
    }
}

KYNOBJID CSpeedChatSystem::ControlledObject()
{
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    return controlled.controlledID;
}

bool CSpeedChatSystem::IsEmoteLocked(int32_t emoteId, KYNOBJID objectId)
{
    // The answer comes back inside the message, so bLocked keeps its constructed value when
    // nothing handles the question.
    GameMsgWrapper<GetEmoteLockState> lock(objectId);
    lock.msg.emoteID = emoteId;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &lock, KYN_MSG_SITE);
    return lock.msg.bLocked;
}

void CSpeedChatSystem::GetMenuItemsWithParent(int32_t parentId, std::vector<SpeedChatMenuItem>& out)
{
    // Cleared before the lookup, so an unknown parent gives an empty list and not the caller's old
    // items.
    out.clear();
    const KYNOBJID controlled = ControlledObject();
    const auto range = mTree.equal_range(parentId);
    for (auto it = range.first; it != range.second; ++it)
    {
        const SpeedChatMenuItem& item = it->second;
        bool shown = false;
        if (item.emoteId != 0)
        {
            EmoteEntry emote;
            // Two tests must agree before an emote is hidden: its row's locked flag, then the lock
            // state of the controlled object. The order saves a message, as an emote whose flag is
            // false is shown without asking.
            shown = !(GetItemEmote(emote, item) && emote.locked && IsEmoteLocked(item.emoteId, controlled));
        }
        else
        {
            shown = GetHasUnlockedChildren(item.id, controlled);
        }
        if (shown)
        {
            out.push_back(item);
        }
    }
}

// Starts each search with a fresh set of visited submenus, so one query's visits cannot hide
// anything from the next.
bool CSpeedChatSystem::GetHasUnlockedChildren(int32_t parentId, KYNOBJID objectId)
{
    std::set<int32_t> visiting;
    return HasUnlockedChildren(parentId, objectId, visiting);
}

bool CSpeedChatSystem::HasUnlockedChildren(int32_t parentId, KYNOBJID objectId, std::set<int32_t>& visiting)
{
    // Stops rows that are each other's parents from recursing for ever: with 5 under 7 and 7 under
    // 5, the second visit to 5 returns false. Ids are never taken out again, which loses nothing,
    // because a submenu already visited is either still being searched or had nothing to show; a
    // hit would have ended the whole search.
    if (!visiting.insert(parentId).second)
    {
        return false;
    }
    const auto range = mTree.equal_range(parentId);
    for (auto it = range.first; it != range.second; ++it)
    {
        const SpeedChatMenuItem& child = it->second;
        if (child.emoteId != 0)
        {
            const TMapTableColumns* row = EmoteRow(Table(), child.emoteId);
            bool locked = false;
            GetDBValueBool(row, kEmoteTable, u"locked", locked);
            // A missing row counts as playable, matching what the menu list does with it. The lock
            // message comes last and is sent only for emotes flagged as locked.
            if (row == nullptr || !locked || !IsEmoteLocked(child.emoteId, objectId))
            {
                return true;
            }
        }
        else if (HasUnlockedChildren(child.id, objectId, visiting))
        {
            return true;
        }
    }
    return false;
}

bool CSpeedChatSystem::GetMenuEmote(int32_t menuId, EmoteEntry& emote, SpeedChatMenuItem& item)
{
    // The tree is keyed by parent, so finding an item by its own id takes a walk through it; the
    // first match wins. item is filled before the emote is looked up and therefore changes even
    // when the result is false for want of a row.
    for (const auto& entry : mTree)
    {
        if (entry.second.id == menuId)
        {
            item = entry.second;
            return GetItemEmote(emote, item);
        }
    }
    return false;
}

bool CSpeedChatSystem::GetItemEmote(EmoteEntry& emote, const SpeedChatMenuItem& item)
{
    const TMapTableColumns* row = EmoteRow(Table(), item.emoteId);
    if (row == nullptr)
    {
        return false;
    }
    // Reset only once the row is found: a failed call leaves the caller's emote alone, and a
    // successful one keeps nothing from an earlier use.
    emote = EmoteEntry();
    emote.id = item.emoteId;
    Translate(kEmoteTable, u"outputText", item.emoteId, true, emote.outputText);
    Translate(kEmoteTable, u"targetText", item.emoteId, true, emote.targetText);
    GetDBValueWString(row, kEmoteTable, u"animationName", emote.animationName);
    GetDBValueWString(row, kEmoteTable, u"iconFilename", emote.iconFilename);
    GetDBValueWString(row, kEmoteTable, u"command", emote.command);
    GetDBValueBool(row, kEmoteTable, u"locked", emote.locked);
    std::u16string channel;
    GetDBValueWString(row, kEmoteTable, u"channel", channel);
    // An empty output text outranks the channel column. An animation-only emote with channel
    // "emote" still gets kNoTextChannel, and the chat box then shows no bubble. item.type matters
    // only for the last choice, 5 with an animation and 4 without.
    if (emote.outputText.empty())
    {
        emote.chatChannel = kNoTextChannel;
    }
    else if (channel == u"emote")
    {
        emote.chatChannel = 6;
    }
    else
    {
        emote.chatChannel = item.type == kTextAndAnimation ? 5 : 4;
    }
    return true;
}
