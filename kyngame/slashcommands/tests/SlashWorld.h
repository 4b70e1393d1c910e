/*
 * Surrounds a real slash command system with interfaces that record what they are sent. SlashWorld
 * registers FakeGameObjects and recorders for the network, the camera and the UI in one interface
 * table, on which the system works. A line given to Type makes the command's messages land in
 * lists that a test compares, while events keeps one order across the network, camera and UI.
 * Pauses leave their callbacks in timers, and a test fires them by hand, so no real time passes.
 * ReplayThroughComponentsAt closes the circle by handing replayed lines back to the system.
 */
#pragma once

#include "kyngame/CSlashCommandSystem.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/KYNMsg5033.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/testing/GameObjTestFakes.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/ParseChatMessage.h"
#include "kyninterface/BaseCameraMessage.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynnetclient/NetworkSendChatMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The game-object interface as the commands meet it: every wrapped game message is recorded with its
// target and answered by a script per game message id (unanswered: false, fields untouched); the
// controlled object, the local character, the objects of a template and the timer manager are the case's.
class FakeGameObjects : public RecordingInterface
{
public:
    struct Sent
    {
        KYNOBJID target = 0;
        uint32_t messageID = 0;
    };
    using Script = std::function<bool(KYNOBJID target, GameMessageBase& message)>;

    FakeGameObjects() : RecordingInterface(KYN_INTERFACE_GAMEOBJ) {}

    bool iSendMessage(BaseMessage* message) override
    {
        // The base class sees the message first, but its result is dropped: the answer comes from
        // the switch below.
        RecordingInterface::iSendMessage(message);
        switch (message->msgID)
        {
        case GameMsgWrapperBase::kMessageID:
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(*message);
            GameMessageBase& game = wrapper.GetGameMessage();
            // Recorded before the script runs, because a script can cause further messages, as a
            // replayed line does, and these have to come after the one that led to them.
            sent.push_back({wrapper.targetID, static_cast<uint32_t>(game.messageID)});
            const auto script = answers.find(static_cast<uint32_t>(game.messageID));
            return script != answers.end() && script->second(wrapper.targetID, game);
        }
        case KYNMsg5004::kID:
            // Answered with true even when the id is 0, so "no character" shows in the id and not
            // in the result.
            static_cast<KYNMsg5004*>(message)->localCharacterID = localCharacter;
            return true;
        case KYNMsg5006::kID:
            static_cast<KYNMsg5006*>(message)->controlledID = controlled;
            return true;
        case KYNMsg5033::kID:
        {
            auto& query = static_cast<KYNMsg5033&>(*message);
            templateAsked.push_back(query.templateID);
            query.objectIDs = templateObjects;
            return true;
        }
        case KYNMsg5019::kID:
        {
            auto& add = static_cast<KYNMsg5019&>(*message);
            // The callback now belongs to the list. The message's pointer is cleared below, so
            // that the callback does not keep a second owner.
            timers.push_back({add.delay, std::unique_ptr<KYNTimerCallback>(add.callback)});
            add.callback = nullptr;
            return true;
        }
        default:
            return otherMessage != nullptr && otherMessage(*message);
        }
    }

    // Stores a typed script under the message's id. The cast back is sound because iSendMessage
    // looks scripts up by that same id. A second script for the same message replaces the first.
    template <typename Message> void Answer(std::function<bool(KYNOBJID, Message&)> script)
    {
        answers[Message::kID] = [script = std::move(script)](KYNOBJID target, GameMessageBase& message)
        { return script(target, static_cast<Message&>(message)); };
    }
    // The game message ids sent, in order, to one target.
    std::vector<uint32_t> SentTo(KYNOBJID target) const
    {
        std::vector<uint32_t> ids;
        for (const Sent& one : sent)
        {
            if (one.target == target)
            {
                ids.push_back(one.messageID);
            }
        }
        return ids;
    }
    size_t CountOf(uint32_t messageID) const
    {
        size_t count = 0;
        for (const Sent& one : sent)
        {
            count += one.messageID == messageID ? 1 : 0;
        }
        return count;
    }
    // Fires the oldest pending timer as the timer manager would.
    void FireTimer()
    {
        // A failed assertion leaves this function only; the calling test goes on.
        ASSERT_FALSE(timers.empty());
        // Taken out of the list before the call, since the callback may replay a line that pauses
        // again and adds a new timer to the same vector. The callback is destroyed when this
        // function returns.
        std::unique_ptr<KYNTimerCallback> callback = std::move(timers.front().second);
        timers.erase(timers.begin());
        EXPECT_EQ(1, callback->timerCall()) << "the manager deletes the callback";
    }

    std::vector<Sent> sent;
    std::map<uint32_t, Script> answers;
    KYNOBJID controlled = 0;
    KYNOBJID localCharacter = 0;
    // The other interface messages of the game-object interface, when a case answers them.
    std::function<bool(BaseMessage&)> otherMessage;
    std::set<KYNOBJID> templateObjects;
    std::vector<ZIM> templateAsked;
    // The delay in seconds with its callback, in the order they were added. The front is the
    // oldest timer, not the one due soonest.
    std::vector<std::pair<float, std::unique_ptr<KYNTimerCallback>>> timers;
};

// A running slash command system over recording neighbours: the game objects (5), the network (10), the
// camera (6) and the UI (14), whose chat lines and packets each case reads; the client in state 0.
class SlashWorld : public ::testing::Test
{
public:
    struct ChatLine
    {
        // Stays -1 when the UI message names no channel, which tells it apart from the real
        // channel 0.
        int32_t channel = -1;
        std::u16string text;
        bool operator==(const ChatLine& other) const = default;
        // GoogleTest finds this function by the argument's type and uses it to print a readable
        // line when a comparison fails.
        friend void PrintTo(const ChatLine& line, std::ostream* out)
        {
            *out << line.channel << ": " << WStringToUTF8(line.text);
        }
    };
    // A line of chat as it was handed to the network. This is what the player says, whereas
    // ChatLine is what the chat window shows.
    struct SentChat
    {
        uint8_t channel = 0;
        uint16_t receiptKey = 0;
        std::u16string recipient;
        std::u16string text;
        bool operator==(const SentChat& other) const = default;
        friend void PrintTo(const SentChat& sent, std::ostream* out)
        {
            *out << int{sent.channel} << "/" << sent.receiptKey << " [" << WStringToUTF8(sent.recipient)
                 << "] " << WStringToUTF8(sent.text);
        }
    };

    static constexpr KYNOBJID kPlayer = 1001;

    SlashWorld()
    {
        for (KYNMainInterface* iface :
             std::initializer_list<KYNMainInterface*>{&objects, &network, &camera, &ui})
        {
            table.RegisterInterface(iface);
        }
        ui.onMessage = [this](BaseMessage& message)
        {
            // Other UI messages are ignored here and leave no event.
            if (message.msgID != UISendMessage::kID)
            {
                return;
            }
            auto& send = static_cast<UISendMessage&>(message);
            // A null name is stored as an empty one, since a std::string must not be built from a
            // null pointer.
            uiMessages.push_back(send.name.GetString() != nullptr ? send.name.GetString() : "");
            if (uiMessages.back() == "SendChat")
            {
                const GFxValue* channel = send.args.FindMember("chatChannel");
                const GFxValue* text = send.args.FindMember("chatVal");
                // A missing channel becomes -1 and a missing text an empty one, so an incomplete
                // message fails a comparison instead of crashing the test.
                chat.push_back({channel != nullptr ? static_cast<int32_t>(channel->GetNumber()) : -1,
                                text != nullptr && text->GetStringW() != nullptr ? text->GetStringW() : u""});
                events.push_back("chat " + std::to_string(chat.back().channel) + ": " +
                                 WStringToUTF8(chat.back().text));
            }
            else
            {
                events.push_back("ui " + uiMessages.back());
            }
        };
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendChatMsg::kID)
            {
                auto& send = static_cast<NetworkSendChatMsg&>(message);
                // The text is copied, with null stored as empty; the event below reads this copy
                // and so needs no null check of its own.
                chatSent.push_back(
                    {send.channel, send.receiptKey, send.recipient, send.text != nullptr ? send.text : u""});
                events.push_back("say " + std::to_string(send.channel) + "/" +
                                 std::to_string(send.receiptKey) + " [" + WStringToUTF8(send.recipient) +
                                 "] " + WStringToUTF8(chatSent.back().text));
            }
            else if (message.msgID == NetworkSendPacketMsg::kID)
            {
                auto& send = static_cast<NetworkSendPacketMsg&>(message);
                // Copies the bytes, so that a test can read them after the sender's buffer is
                // gone.
                packets.emplace_back(send.packet, send.packet + send.length);
                // The id shown is the byte at index 2; a packet of two bytes or fewer shows 0
                // instead of reading past its end.
                events.push_back("packet " + std::to_string(send.length) + " id " +
                                 std::to_string(send.length > 2 ? send.packet[2] : 0));
            }
            else
            {
                events.push_back("net " + std::to_string(message.msgID));
            }
        };
        camera.onMessage = [this](BaseMessage& message)
        {
            // The cast assumes that what is sent to the camera interface derives from
            // BaseCameraMessage; a test that sends something else has to replace this handler.
            events.push_back("camera " + std::to_string(message.msgID) + ":" +
                             std::to_string(static_cast<BaseCameraMessage&>(message).cameraIndex));
        };
        SetClientState(0);
        // The log is shared by the whole process, so lines from earlier tests and from this setup
        // must not satisfy a later Logged.
        KynLogCapture::Get().Clear();
    }
    // The state machine is global too and would otherwise carry this test's state into the next
    // one.
    ~SlashWorld() override { GetKYNMainStateMachine().reset(); }

    void SetClientState(int32_t state)
    {
        // A new machine replaces the old one, so the given state is the only one pushed and
        // earlier states do not pile up beneath it.
        auto machine = std::make_unique<KYNMainStateMachine>();
        machine->PushState(state);
        GetKYNMainStateMachine() = std::move(machine);
    }
    // A line typed by the player at a level, in the client state of the world.
    void Type(const std::u16string& line, uint8_t level = 9, KYNOBJID issuer = kPlayer, int32_t state = 0)
    {
        // The state is the argument, 0 by default, and is not read from the machine that
        // SetClientState builds. A test that needs both to agree has to set both.
        system.HandleChatLine(line, level, issuer, state);
    }
    // The slash command component of the issuers: a replayed line comes back at this level.
    void ReplayThroughComponentsAt(uint8_t level, std::set<KYNOBJID> present = {kPlayer})
    {
        objects.Answer<ParseChatMessage>(
            [this, level, present](KYNOBJID target, ParseChatMessage& parse)
            {
                // Recorded before the check for the target, so replayed also lists lines whose
                // issuer is gone.
                replayed.push_back(parse.wsString);
                if (present.count(target) == 0)
                {
                    // False is what the replay gets when nobody is there to take the line.
                    return false;
                }
                // Runs within the replay's own send, so a replayed "/pause" or "/runmacro" changes
                // the queue while the replay is still under way. The state is the one the message
                // carries.
                system.HandleChatLine(parse.wsString, level, target, parse.iClientState);
                return true;
            });
    }
    // A part of the logged text is enough, but the level has to be given if it is not 2.
    bool Logged(const std::u16string& part, int32_t level = 2) const
    {
        return KynLogCapture::Get().Contains(part, level);
    }

    KYNInterfaceTable table;
    FakeGameObjects objects;
    RecordingInterface network{KYN_INTERFACE_NETWORK};
    RecordingInterface camera{KYN_INTERFACE_CAMERA};
    RecordingInterface ui{KYN_INTERFACE_UI};
    // Built while the table is still empty: members are initialized before the constructor's body
    // registers the interfaces. It is destroyed before the table and the fakes, which are declared
    // above it.
    CSlashCommandSystem system{&table};
    // Declared after the system it refers to, so it ends first.
    CSlashCommandSystem::InstanceScope scope{system};

    std::vector<std::string> uiMessages;
    std::vector<ChatLine> chat;
    std::vector<SentChat> chatSent;
    std::vector<std::vector<uint8_t>> packets;
    // The lines that came through ParseChatMessage, filled once ReplayThroughComponentsAt has set
    // up its script.
    std::vector<std::u16string> replayed;
    // What reached every neighbour, in one readable order.
    std::vector<std::string> events;
};
