#pragma once

#include "SocialWorld.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include "gamemessages/InventorySynch.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNItemSetsDataCache.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/inventory/KYNInventoryComponent.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIUnregisterServiceHandler.h"

#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The inventory with its two equipment updates recorded; they stop there, so that a case sees what the
// replica and the other operations ask of the equipment, unless the case lets them go on to the inventory's
// own. A case may put items into the server's view of what is worn.
class RecordingInventory : public KYNInventoryComponent
{
public:
    using KYNInventoryComponent::KYNInventoryComponent;

    void EquipmentUpdate(KYNOBJID itemID, ZIM templateID, uint64_t subkey) override
    {
        calls.push_back("equip " + std::to_string(itemID) + " " + std::to_string(templateID) + " " +
                        std::to_string(subkey));
        if (forward)
        {
            KYNInventoryComponent::EquipmentUpdate(itemID, templateID, subkey);
        }
    }
    void EquipmentUpdate(KYNOBJID itemID, ZIM templateID, bool equip, bool immediate) override
    {
        calls.push_back(std::string(equip ? "equip " : "unequip ") + std::to_string(itemID) + " " +
                        std::to_string(templateID));
        if (forward)
        {
            KYNInventoryComponent::EquipmentUpdate(itemID, templateID, equip, immediate);
        }
    }
    void Wear(const std::u16string& location, KYNOBJID itemID)
    {
        InventoryItem item;
        item.id = itemID;
        EquippedServerView()[location] = item;
    }

    std::vector<std::string> calls;
    bool forward = false;
};

// The local player (object 1, the character of template 1) with an inventory over the kit's inventory game
// data: the UI messages are kept as one line each, the services it offers can be called by name, and what
// goes to the server is kept in its print form.
class InventoryWorld : public GameObjWorldTest
{
public:
    static constexpr KYNOBJID kPlayer = 1;

    InventoryWorld()
    {
        LoadGameData("inventory.xml");
        KYNItemSetsDataCache::Get().ClearCache();
        ui.Answer<UISendMessage>(
            [this](UISendMessage& send)
            {
                uiLines.push_back(std::string(send.name.GetString()) + SocialWorld::Describe(send.args));
                return true;
            });
        ui.Answer<UIRegisterServiceHandler>(
            [this](UIRegisterServiceHandler& add)
            {
                services[add.name] = add.delegate;
                return true;
            });
        ui.Answer<UIUnregisterServiceHandler>(
            [this](UIUnregisterServiceHandler& remove)
            {
                withdrawn.push_back(remove.name);
                return true;
            });
        network.Answer<NetworkSendGameMessageMsg>(
            [this](NetworkSendGameMessageMsg& send)
            {
                std::u16string text;
                send.message->toString(text);
                toServer.push_back(WStringToUTF8(text));
                return true;
            });
        iface.answers[DeleteObjectMsg::kID] = [this](BaseMessage& message)
        {
            deleted.push_back(static_cast<DeleteObjectMsg&>(message).objectID);
            return true;
        };
        KynLogCapture::Get().Clear();
    }
    ~InventoryWorld() override
    {
        DeleteAllObjects();
        KYNItemSetsDataCache::Get().ClearCache();
    }

    // The player with its inventory, configured and entered into the world as the object loader does it.
    RecordingInventory& StartPlayer(bool local = true, const KynNameValue& config = KynNameValue(),
                                    const std::function<void(KYNGameObject&)>& before = {})
    {
        auto player = Make(kPlayer, 0, 1);
        player->SetIsLocalPlayer(local);
        if (before)
        {
            before(*player);
        }
        auto owned = std::make_unique<RecordingInventory>(17, &table);
        inventory = owned.get();
        inventory->LoadConfigData(config);
        player->AddComponent(std::move(owned));
        player->StartComponent(inventory);
        playerObject = Enter(std::move(player));
        return *inventory;
    }

    // A game message to the player, as another part of the client would send it; the send's result.
    template <typename Message> bool To(const std::function<void(Message&)>& fill = {})
    {
        return Ask<Message>(fill)->handled;
    }
    // The same, with the answered message kept for the case to read.
    template <typename Message> struct Answer
    {
        GameMsgWrapper<Message> wrapper{kPlayer};
        bool handled = false;
        Message& msg = wrapper.msg;
    };
    template <typename Message>
    std::unique_ptr<Answer<Message>> Ask(const std::function<void(Message&)>& fill = {})
    {
        auto answer = std::make_unique<Answer<Message>>();
        if (fill)
        {
            fill(answer->msg);
        }
        answer->handled = Send(answer->wrapper);
        return answer;
    }

    // A bag as the server synchronises it.
    void Synch(int32_t bag, const std::vector<InventoryItem>& items)
    {
        To<InventorySynch>(
            [&](InventorySynch& synch)
            {
                synch.inventoryType = bag;
                for (const InventoryItem& item : items)
                {
                    synch.inventoryList[item.id] = item;
                }
            });
    }
    static InventoryItem Item(KYNOBJID id, ZIM templateID, uint32_t count = 1, uint16_t slot = 0,
                              uint64_t subkey = 0)
    {
        InventoryItem item;
        item.id = id;
        item.templateID = templateID;
        item.count = count;
        item.slot = slot;
        item.subkey = subkey;
        return item;
    }
    GFxValue CallService(const std::string& name, const GFxValue& arguments)
    {
        GFxValue reply;
        reply.SetObject();
        EXPECT_TRUE(services.count(name) != 0) << name;
        if (services.count(name) != 0)
        {
            services[name].Invoke(arguments, reply);
        }
        return reply;
    }
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : uiLines)
        {
            if (line.compare(0, prefix.size(), prefix) == 0)
            {
                found.push_back(line);
            }
        }
        return found;
    }
    bool Logged(const std::u16string& part, int32_t level) const
    {
        return KynLogCapture::Get().Contains(part, level);
    }

    RecordingInventory* inventory = nullptr;
    KYNGameObject* playerObject = nullptr;
    std::vector<std::string> uiLines;
    std::map<std::string, UIDelegate> services;
    std::vector<std::string> withdrawn;
    std::vector<std::string> toServer;
    std::vector<KYNOBJID> deleted;
};
