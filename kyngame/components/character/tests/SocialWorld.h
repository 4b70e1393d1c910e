#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "kyngame/NetworkSendPacketMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/RepopulateIgnoreListMsg.h"
#include "gamemessages/SetName.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The local player (object 1, named "Hero") with the social components a case gives it: the chat-server
// requests it sends are kept as their bytes, the UI messages as one line each (name and arguments), and the
// Flash listeners it adds can be called by name.
class SocialWorld : public GameObjWorldTest
{
public:
    static constexpr KYNOBJID kPlayer = 1;

    SocialWorld()
    {
        network.Answer<NetworkSendPacketMsg>(
            [this](NetworkSendPacketMsg& send)
            {
                packets.emplace_back(send.packet, send.packet + send.length);
                return true;
            });
        ui.Answer<UISendMessage>(
            [this](UISendMessage& send)
            {
                uiLines.push_back(std::string(send.name.GetString()) + Describe(send.args));
                return true;
            });
        ui.Answer<UIAddMessageHandlerMsg>(
            [this](UIAddMessageHandlerMsg& add)
            {
                listeners[add.name] = add.delegate;
                return true;
            });
    }

    // The player object with the component, started as the object loader's local-player set-up does.
    template <typename Component> Component& Give(std::unique_ptr<Component> owned, KYNGameObject* player)
    {
        Component& component = *owned;
        player->AddComponent(std::move(owned));
        player->StartComponent(&component);
        return component;
    }
    std::unique_ptr<KYNGameObject> MakePlayer()
    {
        auto player = Make(kPlayer);
        player->SetIsLocalPlayer(true);
        SetName named;
        named.name = u"Hero";
        player->iSendMessage(named);
        return player;
    }

    // A game message to the local player, as another part of the client would send it; the send's result.
    template <typename Message> bool To(const std::function<void(Message&)>& fill = {})
    {
        GameMsgWrapper<Message> wrapper(kPlayer);
        if (fill)
        {
            fill(wrapper.msg);
        }
        return Send(wrapper);
    }
    // The chat server's ignore list for the player's ignore list component: names in fields of 33 units.
    void RepopulateIgnores(const std::vector<std::u16string>& names)
    {
        std::vector<char> bytes;
        for (const std::u16string& name : names)
        {
            for (size_t i = 0; i < 33; ++i)
            {
                const char16_t unit = i < name.size() ? name[i] : u'\0';
                bytes.push_back(static_cast<char>(unit & 0xFF));
                bytes.push_back(static_cast<char>(unit >> 8));
            }
        }
        To<RepopulateIgnoreListMsg>(
            [&](RepopulateIgnoreListMsg& list)
            {
                list.IgnoreBuffer = bytes.data();
                list.IgnoreBufferBytes = static_cast<uint32_t>(bytes.size());
                list.uiNumIgnores = static_cast<uint16_t>(names.size());
            });
    }

    // A compact text of an argument tree: {a=1,b="x",c=[{...}]}; members in their order.
    static std::string Describe(const GFxValue& value) { return DescribeUIValue(value); }

    // The packet's id and, for a name request, the name it carries; "<size>" for others.
    static std::string Request(const std::vector<uint8_t>& bytes)
    {
        if (bytes.size() < 15)
        {
            return "short";
        }
        const uint32_t id = bytes[2] | (bytes[3] << 8) | (bytes[4] << 16) | (uint32_t(bytes[5]) << 24);
        std::string text = std::to_string(id);
        if (bytes.size() == 81)
        {
            std::u16string name;
            for (size_t i = 15; i + 1 < bytes.size() && (bytes[i] | bytes[i + 1]) != 0; i += 2)
            {
                name += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            }
            text += " " + WStringToUTF8(name);
        }
        else if (bytes.size() == 16)
        {
            text += " byte " + std::to_string(bytes[15]);
        }
        return text;
    }
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        for (const auto& bytes : packets)
        {
            lines.push_back(Request(bytes));
        }
        return lines;
    }

    void Call(const std::string& listener, const GFxValue& arguments = GFxValue())
    {
        const auto found = listeners.find(listener);
        ASSERT_NE(found, listeners.end()) << listener;
        found->second.Invoke(arguments);
    }

    void Clear()
    {
        packets.clear();
        uiLines.clear();
    }

    std::vector<std::vector<uint8_t>> packets;
    std::vector<std::string> uiLines;
    std::map<std::string, UIDelegate> listeners;
};
