#pragma once

#include "kyngame/testing/GameObjTestFakes.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetInvItemCount.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/InventoryItem.h"
#include "gamemessages/MoveInventoryBatch.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

// A character's bags as the inventory answers for them: items (each a stack of one template) in bags such
// as the bricks bag 2, the models bag 5 and the build bag 9. It answers GetInvItemCount (the count of a
// template in a bag), GetInventoryList (the items of a bag) and MoveInventoryBatch (that many of a template
// from one bag to another, the given item's stack first; all or nothing unless partial moves are allowed)
// for its character, and hands every other game message on to the handler it was put in front of.
class FakeBrickInventory
{
public:
    FakeBrickInventory(RecordingInterface& objects, KYNOBJID character) : mCharacter(character)
    {
        const auto found = objects.scripted.find(GameMsgWrapperBase::kMessageID);
        if (found != objects.scripted.end())
        {
            mNext = found->second;
        }
        objects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            if (wrapper.targetID == mCharacter && Answer(wrapper.GetGameMessage()))
            {
                return true;
            }
            return mNext ? mNext(message) : false;
        };
    }

    // A new stack in a bag; its item id.
    KYNOBJID Add(int32_t bag, ZIM templateID, uint32_t count, uint64_t subkey = 0)
    {
        InventoryItem item;
        item.id = ++mLastID;
        item.templateID = templateID;
        item.count = count;
        item.subkey = subkey;
        item.inventoryType = bag;
        items[item.id] = item;
        return item.id;
    }
    uint32_t Count(int32_t bag, ZIM templateID) const
    {
        uint32_t count = 0;
        for (const auto& [id, item] : items)
        {
            count += item.inventoryType == bag && item.templateID == templateID ? item.count : 0;
        }
        return count;
    }
    // Every template's count in a bag (templates with none left out).
    std::map<ZIM, uint32_t> Bag(int32_t bag) const
    {
        std::map<ZIM, uint32_t> counts;
        for (const auto& [id, item] : items)
        {
            if (item.inventoryType == bag && item.count > 0)
            {
                counts[item.templateID] += item.count;
            }
        }
        return counts;
    }

    // One asked move: its fields as the inventory read them.
    struct Move
    {
        uint32_t count = 0;
        ZIM moveZIM = -1;
        uint64_t moveSubkey = 0;
        int32_t srcBag = 0;
        int32_t dstBag = 0;
        KYNOBJID startObjectID = 0;
        bool bAllowPartial = false;
    };

    TMapItem items;
    // The moves asked, in order; with refuseMoves every move fails.
    std::vector<Move> moves;
    bool refuseMoves = false;

private:
    bool Answer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetInvItemCount::kID:
        {
            auto& count = static_cast<GetInvItemCount&>(message);
            count.itemCount = Count(count.eInvType, count.iObjTemplate);
            return true;
        }
        case GetInventoryList::kID:
        {
            auto& list = static_cast<GetInventoryList&>(message);
            list.inventoryList.clear();
            for (const auto& [id, item] : items)
            {
                if (item.inventoryType == list.inventoryType)
                {
                    list.inventoryList[id] = item;
                }
            }
            return true;
        }
        case MoveInventoryBatch::kID:
        {
            auto& move = static_cast<MoveInventoryBatch&>(message);
            moves.push_back({move.count, move.moveZIM, move.moveSubkey, move.srcBag, move.dstBag,
                             move.startObjectID, move.bAllowPartial});
            move.bOutSuccess = Carry(move);
            return true;
        }
        default:
            return false;
        }
    }
    bool Carry(const MoveInventoryBatch& move)
    {
        const uint32_t held = Count(move.srcBag, move.moveZIM);
        if (refuseMoves || move.moveZIM == -1 || (held < move.count && !move.bAllowPartial))
        {
            return false;
        }
        uint32_t left = std::min(held, move.count);
        const auto take = [&](InventoryItem& item)
        {
            const uint32_t taken = std::min(left, item.count);
            if (taken == 0)
            {
                return;
            }
            item.count -= taken;
            left -= taken;
            const auto into = std::find_if(items.begin(), items.end(),
                                           [&](const auto& entry) {
                                               return entry.second.inventoryType == move.dstBag &&
                                                      entry.second.templateID == move.moveZIM;
                                           });
            if (into != items.end())
            {
                into->second.count += taken;
            }
            else
            {
                Add(move.dstBag, move.moveZIM, taken, item.subkey);
            }
        };
        if (const auto first = items.find(move.startObjectID); first != items.end() &&
                                                               first->second.inventoryType == move.srcBag &&
                                                               first->second.templateID == move.moveZIM)
        {
            take(first->second);
        }
        for (auto& [id, item] : items)
        {
            if (left > 0 && item.inventoryType == move.srcBag && item.templateID == move.moveZIM)
            {
                take(item);
            }
        }
        return true;
    }

    KYNOBJID mCharacter;
    KYNOBJID mLastID = 5000;
    std::function<bool(BaseMessage&)> mNext;
};
