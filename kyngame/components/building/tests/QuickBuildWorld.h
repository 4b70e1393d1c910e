/*
 * Sets up a quick build in the brick world and turns the messages that leave it into trace lines a
 * test can compare. The constructor loads the data, places the objects and hooks the UI and the
 * network. AddQuickBuild then creates and starts the component, and it must run before Replica,
 * which feeds bits to the component through the pointer it stored. The listeners answer the
 * build's questions from plain members such as imagination and passing; these are read when a
 * message arrives, so a test can change them between steps.
 */
#pragma once

#include "BrickWorld.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/building/KYNQuickBuildComponent.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetMissionForPlayer.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/ResetSecondaryAnimation.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetStunned.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

// The brick world with a quick build on the owner (500, at the origin), its activator (510, at (10, 0, 0))
// and the local player (600); the sample game data's rebuild rows; a small locale. What reaches the
// activator, the player, the owner's extra ears, the UI and the server goes into one trace of short lines.
class QuickBuildWorld : public BrickWorld
{
protected:
    static constexpr KYNOBJID kActivator = 510;

    QuickBuildWorld()
    {
        settings.SetWString(u"DBFILE", KYN_SAMPLE_GAME_DATA);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        // A failed load is reported as a test failure and the constructor carries on, so the test
        // process is not ended.
        environment.exitProcess = [](int) { ADD_FAILURE() << "the sample game data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
        translator.LoadLocaleFile(u"fixtures/quickbuild_locale.xml", u"en_US");
        PlacePlayer(NiPoint3(10.0f, 0.0f, 30.0f));
        Probe(kActivator, NiPoint3(10.0f, 0.0f, 0.0f));
        // Ears looks its object up with at(), which throws for an unknown id, so the player and
        // the activator have to be placed first.
        Ears(kActivator, "activator");
        Ears(kPlayer, "player");
        Ears(kOwner, "build");
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                std::string line = std::string("ui ") + send.name.GetString();
                // The text and the time are added only when the message carries them, in that
                // order. A message named X with the text Go and the time 2.9 becomes "ui X 'Go'
                // 2", as the cast drops the fraction.
                if (const GFxValue* text = send.args.FindMember("strDialogText"))
                {
                    line += " '" + WStringToUTF8(text->GetStringW()) + "'";
                }
                if (const GFxValue* time = send.args.FindMember("iTime"))
                {
                    line += " " + std::to_string(static_cast<int>(time->GetNumber()));
                }
                trace.push_back(line);
            }
        };
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                // The line holds the id of the addressed object and the name of the wrapped
                // message, not its contents.
                const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
                trace.push_back("server " + std::to_string(send.objectID) + " " + send.message->getName());
            }
        };
    }

    // A component on the object that notes the quick build's messages to it.
    void Ears(KYNOBJID id, const std::string& who)
    {
        // These samples only tell the listener which messages to hear. Being static, they are
        // built once and outlive every fixture.
        static const SetIconAboveHead icon;
        static const SetStunned stun;
        static const ResetSecondaryAnimation reset;
        static const AttachRenderEffect attach;
        static const DetachRenderEffect detach;
        static const ActivatePhysics physics;
        static const GetImagination askImagination;
        static const CheckPrecondition precondition;
        static const GetMissionForPlayer mission;
        static const SetFlag setFlag;
        static const GetFlag getFlag;
        static const PlayCinematic cinematic;
        TestComponent& ears = AddComponent(*objects.at(id), who);
        // The list type is spelled out because pointers to different message classes have no
        // common type that a bare braced list could deduce.
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &icon, &stun, &reset, &attach, &detach, &physics, &askImagination, &precondition, &mission,
                 &setFlag, &getFlag, &cinematic})
        {
            ears.Listen(*heard);
        }
        // The name is captured by value, because the reference parameter may be gone by the time a
        // message arrives.
        ears.onHandle = [this, who](TestComponent&, GameMessageBase& message)
        {
            char line[160];
            // Every case either fills the line or returns early, so the push after the switch
            // never reads an unset buffer. A new case must do one or the other.
            switch (message.messageID)
            {
            case SetIconAboveHead::kID:
            {
                const auto& set = static_cast<SetIconAboveHead&>(message);
                std::snprintf(line, sizeof(line), "icon %d%s", set.iconType, set.bIconOff ? " off" : "");
                break;
            }
            case SetStunned::kID:
                std::snprintf(line, sizeof(line), "stun %s",
                              static_cast<SetStunned&>(message).StateChangeType == StateChangeType::PUSH
                                  ? "push"
                                  : "pop");
                break;
            case AttachRenderEffect::kID:
            {
                const auto& effect = static_cast<AttachRenderEffect&>(message);
                std::snprintf(line, sizeof(line), "attach %d %g", effect.effectType,
                              static_cast<double>(effect.effectTime));
                break;
            }
            case DetachRenderEffect::kID:
                std::snprintf(line, sizeof(line), "detach %d",
                              static_cast<DetachRenderEffect&>(message).effectType);
                break;
            case ActivatePhysics::kID:
                std::snprintf(line, sizeof(line), "physics %d",
                              static_cast<ActivatePhysics&>(message).bActivate);
                break;
            // The questions about the mission, the flag and the imagination are answered and
            // return at once, leaving nothing in the trace.
            case GetMissionForPlayer::kID:
                static_cast<GetMissionForPlayer&>(message).missionID = missionID;
                return true;
            case GetFlag::kID:
                static_cast<GetFlag&>(message).bFlag = flagSet;
                return true;
            case SetFlag::kID:
                std::snprintf(line, sizeof(line), "flag %d", static_cast<SetFlag&>(message).iFlagID);
                break;
            case GetImagination::kID:
                static_cast<GetImagination&>(message).imagination = imagination;
                return true;
            case CheckPrecondition::kID:
            {
                auto& check = static_cast<CheckPrecondition&>(message);
                // Unlike the other questions, this one is both answered and traced. With passing
                // holding only 7, a check of 8 fails with the reason "needs 8" and adds
                // "precondition 8" after the listener's name. The reason is filled in even when
                // the check passes.
                check.bPass = passing.count(check.PreconditionID) != 0;
                check.iPreconditionType = preconditionType;
                check.FailedReason = u"needs " + UTF8ToWString(std::to_string(check.PreconditionID));
                std::snprintf(line, sizeof(line), "precondition %d", check.PreconditionID);
                break;
            }
            // Messages without a case of their own, such as PlayCinematic and
            // ResetSecondaryAnimation, are noted by name alone.
            default:
                std::snprintf(line, sizeof(line), "%s", message.getName());
                break;
            }
            trace.push_back(who + " " + line);
            return true;
        };
    }

    // The quick build on the owner, or on a new probe object of that id at the origin.
    KYNQuickBuildComponent& AddQuickBuild(const KynNameValue& config = KynNameValue(),
                                          int32_t componentID = 1, KYNOBJID ownerID = kOwner)
    {
        // An object that already exists is reused with the ears it has. Adding a second set could
        // note the same message twice.
        if (objects.count(ownerID) == 0)
        {
            Probe(ownerID, NiPoint3::ZERO);
            Ears(ownerID, "build");
        }
        buildOwner = ownerID;
        auto owned = std::make_unique<KYNQuickBuildComponent>(componentID, &table, &translator);
        // The reference is taken before the move below, which leaves owned null; the component
        // itself stays at the same address.
        KYNQuickBuildComponent& build = *owned;
        // The configuration is loaded before the component is added and started, so it is in place
        // when the start runs.
        build.LoadConfigData(config);
        KYNGameObject* owner = objects.at(ownerID);
        owner->AddComponent(std::move(owned));
        owner->StartComponent(&build);
        // A later call repoints this, so Replica then feeds the newest build.
        quickBuild = &build;
        return build;
    }

    // A replica's bits, written one by one; spaces are for the reader.
    static void WriteBits(BitStream& stream, const std::string& bits)
    {
        // Characters other than 0 and 1 are skipped, so "10 1" writes three bits.
        for (const char bit : bits)
        {
            if (bit == '0')
            {
                stream.Write0();
            }
            else if (bit == '1')
            {
                stream.Write1();
            }
        }
    }
    void Replica(const std::string& bits, bool construction)
    {
        BitStream stream;
        WriteBits(stream, bits);
        // Reading has to begin at the first bit that was just written.
        stream.ResetReadPointer();
        quickBuild->Unserialize(stream, construction);
    }

    // Whole lines are compared, so the listener's name is needed: "player stun push" counts, "stun
    // push" does not.
    size_t Count(const std::string& line) const { return std::count(trace.begin(), trace.end(), line); }

    KYNTranslator translator{&table};
    KYNQuickBuildComponent* quickBuild = nullptr;
    KYNOBJID buildOwner = kOwner;
    std::vector<std::string> trace;
    // From here on the members are the answers the listeners give.
    int32_t imagination = 0;
    int32_t missionID = 0;
    bool flagSet = false;
    int32_t preconditionType = -1;
    // Empty at first, so each precondition fails until a test adds its id.
    std::set<int32_t> passing;
};
