/*
 * A fixture for tests of what is shown over an object's head. It adds three things to the render
 * world: UI scenes served from a map of recording play streams, a local character, and a pet owner
 * named Ann. A test fills in the traits, registers the scenes it expects to be loaded, creates a
 * speaker, and then checks the streams and the recorded scene requests. The speaker and the local
 * character both answer from the same traits, so one struct describes both sides of a meeting.
 */
#pragma once

#include "RenderDataWorld.h"

#include "kyngame/testing/RecordingPlayStream.h"
#include "kynui/UILoadScene.h"

#include "gamemessages/GetCharGuildInfo.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetPVPStatus.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetName.h"
#include "gamemessages/ShowsNametag.h"
#include "gamemessages/TeamAreWeAMember.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiModelLoader.h"

#include <map>
#include <string>
#include <vector>

// What an object says of itself when its overhead displays ask, and what the local character says of it.
struct SpeakerTraits
{
    bool character = false;
    bool noName = false;
    bool pet = false;
    bool wild = false;
    bool pvpOn = false;
    bool inGuild = false;
    KYNOBJID guildID = 0;
    std::u16string guildName;
    bool enemy = false;
    bool gm = false;
    uint8_t gmLevel = 0;
    bool nametag = false;
    // When false, the speaker still fills in the entity but reports the message as not handled,
    // which lets a test try the failing answer.
    bool answersEntity = true;
    sEntity entity;
    // The local character's side.
    bool validPVPTarget = false;
    bool teamMate = false;
    // Zero stands for a local character in no guild, since bInGuild is derived from it.
    KYNOBJID localGuildID = 0;
};

// The render component's world with the UI's scenes as recording play streams, a local character (7) and a
// pet owner (8) that answer for the speaker under test.
class OverheadWorld : public RenderDataWorld
{
protected:
    static constexpr KYNOBJID kLocal = 7;
    static constexpr KYNOBJID kPetOwner = 8;

    OverheadWorld()
    {
        // Serves scene loads by name. The request is recorded before the lookup, so a load of a
        // scene that was not registered fails but can still be checked in sceneFlags.
        ui.Answer<UILoadScene>(
            [this](UILoadScene& load)
            {
                sceneFlags.push_back(
                    {load.movieName, load.antialias1, load.antialias2, load.keep, load.chooseExtension});
                const auto found = scenes.find(load.movieName);
                if (found == scenes.end())
                {
                    return false;
                }
                load.result = HandOutStream(found->second);
                return true;
            });
        static const IsValidPVPTarget valid;
        static const TeamAreWeAMember team;
        static const GetCharGuildInfo guild;
        Enter(kLocal, "local", {&valid, &team, &guild});
        // The traits are read when a message arrives, not when the character is built, so a test
        // may change them between two questions and get the new answer.
        components[kLocal]->onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case IsValidPVPTarget::kID:
                static_cast<IsValidPVPTarget&>(message).bValid = traits.validPVPTarget;
                break;
            case TeamAreWeAMember::kID:
                static_cast<TeamAreWeAMember&>(message).bIsMember = traits.teamMate;
                break;
            case GetCharGuildInfo::kID:
                static_cast<GetCharGuildInfo&>(message).bInGuild = traits.localGuildID != 0;
                static_cast<GetCharGuildInfo&>(message).i64GuildID = traits.localGuildID;
                break;
            }
            return true;
        };
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kLocal;
        iface.iSendMessage(&local);
        Enter(kPetOwner, "owner");
        Name(kPetOwner, u"Ann");
        log.Clear();
    }

    // Registers a scene under its name, to be called before the code under test loads it. A second
    // call with the same name replaces the stream for later loads. The map keeps a counted
    // pointer, which holds the returned stream alive until it is replaced.
    RecordingPlayStream& Scene(const std::string& name, int32_t width, int32_t height, bool withMovie = true)
    {
        RecordingPlayStreamPtr scene = new RecordingPlayStream(name.c_str(), width, height, withMovie);
        scenes[name] = scene;
        return *scene;
    }

    void Name(KYNOBJID id, const std::u16string& name)
    {
        GameMsgWrapper<SetName> named(id);
        named.msg.name = name;
        Send(named);
    }

    // The speaker's own answers, from traits, put on the object before it enters the world.
    std::function<void(KYNGameObject&)> AnsweringFromTraits()
    {
        return [this](KYNGameObject& object)
        {
            // These two are copied onto the object once, while the other answers follow the traits
            // live. Setting character or noName after the speaker has been made has no effect on
            // it.
            object.SetIsCharacter(traits.character);
            object.SetNoName(traits.noName);
            TestComponent& answers = AddComponent(object, "speaker");
            static const GetIsPet pet;
            static const GetPVPStatus pvp;
            static const GetCharGuildInfo guild;
            static const GetCharIsInGuild inGuild;
            static const IsEnemy enemy;
            static const GetGMLevel gm;
            static const ShowsNametag nametag;
            static const GetEntityStruct entity;
            for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                     &pet, &pvp, &guild, &inGuild, &enemy, &gm, &nametag, &entity})
            {
                answers.Listen(*heard);
            }
            answers.onHandle = [this](TestComponent&, GameMessageBase& message)
            { return AnswerAsSpeaker(message); };
        };
    }

    bool AnswerAsSpeaker(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetIsPet::kID:
            static_cast<GetIsPet&>(message).bIsPet = traits.pet;
            static_cast<GetIsPet&>(message).bIsWild = traits.wild;
            // The owner is given even when the speaker is no pet, so a caller has to look at
            // bIsPet first.
            static_cast<GetIsPet&>(message).OwnerID = kPetOwner;
            return true;
        case GetPVPStatus::kID:
            static_cast<GetPVPStatus&>(message).bOn = traits.pvpOn;
            return true;
        case GetCharGuildInfo::kID:
            static_cast<GetCharGuildInfo&>(message).bInGuild = traits.inGuild;
            static_cast<GetCharGuildInfo&>(message).i64GuildID = traits.guildID;
            static_cast<GetCharGuildInfo&>(message).wsGuildName = traits.guildName;
            return true;
        case GetCharIsInGuild::kID:
            static_cast<GetCharIsInGuild&>(message).bInGuild = traits.inGuild;
            return true;
        case IsEnemy::kID:
            // The speaker is an enemy only towards the local character; asked about another target
            // it answers false whatever the trait says.
            static_cast<IsEnemy&>(message).enemy =
                traits.enemy && static_cast<IsEnemy&>(message).targetID == kLocal;
            return true;
        case GetGMLevel::kID:
            static_cast<GetGMLevel&>(message).bIsGM = traits.gm;
            static_cast<GetGMLevel&>(message).ucGMLevel = traits.gmLevel;
            return true;
        case ShowsNametag::kID:
            static_cast<ShowsNametag&>(message).bShow = traits.nametag;
            return true;
        case GetEntityStruct::kID:
            static_cast<GetEntityStruct&>(message).EntityInfo = traits.entity;
            return traits.answersEntity;
        }
        return false;
    }

    // A speaker with a render component of no row, its traits answering and its name given.
    KYNBaseRenderComponent& Speaker(KYNOBJID id, const std::u16string& name, const Inputs& inputs = {})
    {
        KYNBaseRenderComponent& renderer = Renderer(id, inputs, KynNameValue(), AnsweringFromTraits());
        // With an empty name no SetName is sent at all, which differs from sending an empty one.
        if (!name.empty())
        {
            Name(id, name);
        }
        return renderer;
    }

    static NiNodePtr Model() { return NiModelLoader::LoadModel("fixtures/block.glb"); }

    // The arguments of one scene load. The constructor fills this by position and four members in
    // a row are bools, so changing their order here without changing it there would compile and
    // mix up the flags.
    struct SceneRequest
    {
        std::string name;
        bool antialias1, antialias2, keep, chooseExtension;
    };
    std::vector<SceneRequest> sceneFlags;
    std::map<std::string, RecordingPlayStreamPtr> scenes;
    SpeakerTraits traits;
};
