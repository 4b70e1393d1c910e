/*
 * Drives the client's network interface against an in-memory server, so a test can log in, enter
 * the world and inspect both sides without sockets. Test messages enter through the interface
 * table, and Pump then runs the network interface so that it takes in what the loopback transport
 * has queued. The results land in the fixture's vectors and in the recording interfaces. The hooks
 * read the fixture's flags when called, so a test may change them midway.
 */
#pragma once

#include "NetTestSupport.h"

#include "client/GetCfgDataMsg.h"
#include "client/LoadConfigFilesMsg.h"
#include "kynnetclient/KYNNetworkInterface.h"
#include "kynnetclient/NetworkCharacterLoginMsg.h"
#include "kynnetclient/NetworkConnectAuthMsg.h"
#include "kynnetclient/NetworkZoneLoadedMsg.h"
#include "kynui/UIIsLoginScreenActive.h"
#include "kynui/UISetBadNameText.h"
#include "kynui/UIShowMessageBoxMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The client's interface 10 in a table of recording neighbours, joined in memory to the test server.
class NetClientFixture : public ::testing::Test
{
protected:
    // A character name makes the configuration ask for that character's automatic login.
    explicit NetClientFixture(std::u16string autoLoginCharacter = u"")
    {
        LogCapture::Lines();
        // A settings reload is noted with whoever is logged in at that moment, which lets a test
        // check the order of the two. It then falls through and is answered false; only a
        // configuration request is answered true, and only when a character name was given.
        config.answer = [this, autoLoginCharacter](BaseMessage& message)
        {
            if (message.msgID == LoadConfigFilesMsg::kID)
            {
                settingsLoads.push_back({static_cast<LoadConfigFilesMsg&>(message).characterName,
                                         net->server.GetReceived().loggedIn});
            }
            if (message.msgID != GetCfgDataMsg::kID || autoLoginCharacter.empty())
            {
                return false;
            }
            static_cast<GetCfgDataMsg&>(message).cfgData.SetWString(u"AUTOLOGIN_CHARACTERNAME",
                                                                    autoLoginCharacter);
            return true;
        };
        auto owned = std::make_unique<LoopbackNet>();
        net = owned.get();
        // The player's avatar alone.
        net->server.SetOtherPlayerLifetime(-1.0f);
        // Registration waits until net is set, because config.answer reaches the server through
        // it.
        for (RecordingInterface* iface :
             {&config, &ui, &level, &gameObjects, &resources, &buildMode, &sound, &physics})
        {
            table.RegisterInterface(iface);
        }
        // Ownership of the transport moves on here, so net is only a borrowed pointer and must not
        // be used once network is gone.
        network = std::make_unique<KYNNetworkInterface>(table, std::move(owned));
        table.RegisterInterface(network.get());
        loginScreen.Attach(ui);
        // Separate from onPosted, which loginScreen has just taken. A posted message passes
        // through this hook too, so boxes and badNames fill whether the message was sent or
        // posted. Every message is answered true, even one the hook does not know.
        ui.answer = [this](BaseMessage& message)
        {
            if (message.msgID == UIIsLoginScreenActive::kID)
            {
                static_cast<UIIsLoginScreenActive&>(message).answer = loginScreenUp;
            }
            if (message.msgID == UIShowMessageBoxMsg::kID)
            {
                boxes.push_back(static_cast<UIShowMessageBoxMsg&>(message).text);
            }
            if (message.msgID == UISetBadNameText::kID)
            {
                badNames.push_back(static_cast<UISetBadNameText&>(message).text);
            }
            return true;
        };
        level.answer = [this](BaseMessage& message) { return message.msgID == 7033 && editorActive; };
    }

    // Resets the table while all members are still alive. Afterwards the vectors and loginScreen,
    // which the ui hooks write to, are destroyed before network.
    ~NetClientFixture() override { table.Reset(); }

    void Pump()
    {
        // Several rounds leave room for a reply that triggers a further request. One Pump passes 8
        // * 0.016 = 0.128 of frame time in total.
        for (int i = 0; i < 8; ++i)
        {
            network->Run(0, 0.016f);
        }
    }

    bool Send(BaseMessage& message)
    {
        return table.SendInterfaceMessage(KYN_INTERFACE_NETWORK, &message, KYN_MSG_SITE);
    }

    void LogIn(const std::u16string& password = u"Secret-Pass")
    {
        NetworkConnectAuthMsg connect;
        connect.loginName = u"tester";
        connect.password = password;
        Send(connect);
        Pump();
    }

    // Each step is pumped before the next, so its replies are handled first. The server must hold
    // at least one character, since the first in its list is chosen.
    void EnterWorld()
    {
        LogIn();
        NetworkCharacterLoginMsg login;
        login.characterID = net->server.GetCharacters()[0].objectID;
        Send(login);
        Pump();
        NetworkZoneLoadedMsg loaded;
        loaded.zoneID = {1000, 0, 0};
        loaded.revision = 1;
        Send(loaded);
        Pump();
    }

    // A reload of the settings files: the character named, and who the server had logged in by then.
    struct SettingsLoad
    {
        std::u16string characterName;
        KYNOBJID loggedIn;
    };

    KYNInterfaceTable table;
    LoopbackNet* net = nullptr;
    RecordingInterface config{KYN_INTERFACE_CONFIG};
    RecordingInterface ui{KYN_INTERFACE_UI};
    RecordingInterface level{KYN_INTERFACE_LEVEL};
    RecordingInterface gameObjects{KYN_INTERFACE_GAMEOBJ};
    RecordingInterface resources{KYN_INTERFACE_RESMGR};
    RecordingInterface buildMode{KYN_INTERFACE_BBB};
    RecordingInterface sound{KYN_INTERFACE_SOUND};
    RecordingInterface physics{KYN_INTERFACE_PHYSICS};
    // Not in the table unless a test puts it there.
    RecordingInterface render{KYN_INTERFACE_RENDER};
    std::unique_ptr<KYNNetworkInterface> network;
    LoginRecord loginScreen;
    // These three refer to the vectors inside loginScreen, so clearing one clears the record
    // itself.
    std::vector<int32_t>& feedback = loginScreen.feedback;
    std::vector<int32_t>& errors = loginScreen.errors;
    std::vector<UICharacterList>& lists = loginScreen.lists;
    std::vector<std::u16string> boxes;
    std::vector<std::u16string> badNames;
    std::vector<SettingsLoad> settingsLoads;
    bool loginScreenUp = false;
    bool editorActive = false;
};
