#pragma once

#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/KitClock.h"
#include "kyngame/testing/RecordingConfig.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyncamera/CameraMsg3080.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyncamera/KYNCameraInterface.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UISendMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// A camera that notes every message it is asked, for the dispatch and Lua cases; it stands in for the
// gameplay cameras the type table does not build yet.
class NotingCamera final : public KYNCameraFreeLook
{
public:
    NotingCamera(KYNInterfaceTable& table, const std::u16string& name, std::vector<uint32_t>& heard)
        : KYNCameraFreeLook(table, name, false), mHeard(heard)
    {
    }
    bool iSendMessage(BaseMessage* message) override
    {
        mHeard.push_back(message->msgID);
        if (message->msgID == CameraMsg3080::kID)
        {
            lastSnap = static_cast<CameraMsg3080&>(*message).direction;
        }
        return KYNCameraFreeLook::iSendMessage(message);
    }
    void StartRendering() override { ++starts; }
    void StopRendering() override { ++stops; }
    bool AttachToObject(KYNOBJID id, bool, bool) override
    {
        attached = id;
        return true;
    }

    int starts = 0;
    int stops = 0;
    KYNOBJID attached = 0;
    NiPoint3 lastSnap = NiPoint3(9, 9, 9);

private:
    std::vector<uint32_t>& mHeard;
};

// The camera's neighbours recorded (configuration 0 answering the case's settings, physics 4, game objects
// 5, level 8, UI 14 noting chat lines, render 15 answering a screen of 800 x 640) and the shared camera
// values of program start, before and after each case.
class CameraTest : public ::testing::Test
{
protected:
    CameraTest()
        : config(0, nullptr, &log), physics(4, nullptr, &log), gameobj(5, nullptr, &log),
          level(8, nullptr, &log), ui(14, nullptr, &log), render(15, nullptr, &log)
    {
        for (KYNMainInterface* neighbour :
             std::initializer_list<KYNMainInterface*>{&config, &physics, &gameobj, &level, &ui, &render})
        {
            table.RegisterInterface(neighbour);
        }
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& request)
            {
                RecordingConfig::AnswerFrom(settings, request);
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [this](RenderGetScreenSizeMsg& size)
            {
                ++screenSizeAsks;
                screenAskPreset = {size.width, size.height};
                size.width = screenWidth;
                size.height = screenHeight;
                return true;
            });
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID != UISendMessage::kID)
            {
                return;
            }
            auto& chat = static_cast<UISendMessage&>(message);
            // The gameplay cameras also hint at the right mouse button; everything else is a chat line.
            if (std::string(chat.name.GetString()) == "ControlInputPressed")
            {
                EXPECT_EQ(chat.args.FindMember("key")->GetStringW(), std::u16string(u"RIGHTMOUSE"));
                ++rightMouseHints;
                return;
            }
            EXPECT_STREQ(chat.name.GetString(), "SendChat");
            chatLines.push_back(chat.args.FindMember("chatVal")->GetStringW());
            chatChannels.push_back(chat.args.FindMember("chatChannel")->GetNumber());
        };
        KYNCamera::ResetSharedValues();
        KYNCameraInterface::ResetDefaultGameplayType();
    }
    ~CameraTest() override
    {
        KYNCamera::ResetSharedValues();
        KYNCameraInterface::ResetDefaultGameplayType();
    }

    // The answer of the game-object interface to one wrapped game message class (the wrappers share one id).
    template <typename Msg> void AnswerGame(std::function<bool(KYNOBJID target, Msg&)> script)
    {
        gameAnswers.push_back(
            [script = std::move(script)](GameMsgWrapperBase& wrapper, bool& result)
            {
                auto* message = dynamic_cast<Msg*>(&wrapper.GetGameMessage());
                if (message == nullptr)
                {
                    return false;
                }
                result = script(wrapper.targetID, *message);
                return true;
            });
        gameobj.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            bool result = false;
            for (const auto& answer : gameAnswers)
            {
                if (answer(static_cast<GameMsgWrapperBase&>(message), result))
                {
                    return result;
                }
            }
            return false;
        };
    }

    // The renderer's posts of the camera to draw with.
    size_t CameraHandOvers() const
    {
        size_t count = 0;
        for (const auto& post : render.posts)
        {
            count += post.message->msgID == 10018 ? 1 : 0;
        }
        return count;
    }

    KynNameValue settings;
    KitClock clock;
    InterfaceLog log;
    KYNInterfaceTable table;
    RecordingInterface config, physics, gameobj, level, ui, render;
    int32_t screenWidth = 800;
    int32_t screenHeight = 640;
    int screenSizeAsks = 0;
    int rightMouseHints = 0;
    std::pair<int32_t, int32_t> screenAskPreset;
    std::vector<std::u16string> chatLines;
    std::vector<double> chatChannels;
    std::vector<std::function<bool(GameMsgWrapperBase&, bool&)>> gameAnswers;
};
