/*
 * Builds a scripted game world whose constructor wires every neighbour of the taming component to
 * lambdas that answer from, or record into, this object's members. A case sets the plain fields
 * first, then drives the component through the sending helpers, and finally reads the trace and
 * the recording containers. Most answers read those fields at the moment of the question, so a
 * change made between two messages takes effect at the next one. The lambdas hold this object's
 * address, so the destructor has to detach them before the members go.
 */
#pragma once

#include "PetWorld.h"

#include "client/KYNTranslator.h"
#include "kyncamera/CameraMsg3001.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"
#include "kyngame/testing/ScriptedPhysics.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynphysics/PhysicsGetPenetratingObjectsMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2011.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIDelegate.h"
#include "kynui/UISendMessage.h"
#include "kynutil/GFxValue.h"

#include "gamemessages/CommandPet.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetIconAboveHead.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/Help.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/ModifyImagination.h"
#include "gamemessages/NotifyPetTamingMinigame.h"
#include "gamemessages/PetResponse.h"
#include "gamemessages/PetTamingObjectPicked.h"
#include "gamemessages/PetTamingTryBuild.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/PlayerToPreviousControlScheme.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetPetTamingModel.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SetVisible.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

// These instances exist so that Probe can be given the address of one message of each kind. Being
// inline, each is a single object shared by all translation units that include the header, and it
// lives as long as the program, so its address does not go stale during a case.
inline const SetPosition kTamingSetPosition;
inline const SetRotation kTamingSetRotation;
inline const GetPosition kTamingGetPosition;
inline const GetRotation kTamingGetRotation;
inline const SetTransparency kTamingTransparency;
inline const SetPlayerControlScheme kTamingScheme;
inline const PlayerToPreviousControlScheme kTamingPreviousScheme;
inline const Help kTamingHelp;
inline const GetFlag kTamingFlag;
inline const GetImagination kTamingImagination;
inline const ModifyImagination kTamingModifyImagination;
inline const PlayAnimation kTamingAnimation;
inline const PetResponse kTamingPetResponse;
inline const IsEnemy kTamingIsEnemy;
inline const SetPetTamingModel kTamingModel;
inline const SetNameBillboardState kTamingBillboard;
inline const GetIconAboveHead kTamingIconObject;
inline const SetVisible kTamingSetVisible;
inline const GetVisible kTamingGetVisible;
inline const HasComponentType kTamingHasComponent;

// A world for the pet-taming minigame: the local player (1) with its taming component stands at the origin
// beside a wild pet (70, the lion of pets.xml) and bystanders a case adds; the build mode reads a "model
// file" of one brick per line, "design x y z material", and gives design d the template 100000 + d; each
// object the minigame asks the resource manager for enters the world at once at its place; every message
// reaching the objects, the server, the UI, the camera, the input and the resource manager goes into one
// trace.
class TamingWorld : public PetWorld
{
protected:
    static constexpr KYNOBJID kPlayer = 1;
    static constexpr KYNOBJID kPet = 70;
    // Just an id handed out as the answer to GetIconAboveHead; the fixture itself makes no object
    // for it.
    static constexpr KYNOBJID kPetIcon = 300;
    static constexpr ZIM kLion = 9001;

    TamingWorld()
    {
        LoadGameData("pets.xml");
        physicsAnswers.InstallOn(physics);
        physicsAnswers.SetFlatGround(0.0f);
        physicsAnswers.SetGravity(NiPoint3(0.0f, -9.8f, 0.0f));
        // The set is read when the query arrives, so a case can fill or change inArea after
        // construction. Results are added to whatever the caller's set already holds, and the
        // counter lets a case tell how often the area was searched.
        physics.Answer<PhysicsGetPenetratingObjectsMsg>(
            [this](PhysicsGetPenetratingObjectsMsg& ask)
            {
                ++areaQueries;
                ask.objects->insert(inArea.begin(), inArea.end());
                return true;
            });
        bbb.Answer<BBBMsg2011>(
            [](BBBMsg2011& read)
            {
                int design = 0;
                int material = 0;
                float x = 0.0f, y = 0.0f, z = 0.0f;
                int used = 0;
                // Walks the text one brick at a time. The trailing %n stores how many characters
                // were consumed and does not count towards the result, so 5 means a full brick.
                // For "3001 0 1 0 21\n" the fields are design 3001, position (0, 1, 0) and
                // material 21, and used becomes 14, which moves the pointer to the next line. The
                // end of the text or a malformed line stops the loop and keeps the bricks read
                // before it.
                for (const char* at = read.bytes.c_str();
                     std::sscanf(at, "%d %f %f %f %d\n%n", &design, &x, &y, &z, &material, &used) == 5;
                     at += used)
                {
                    ModelBrickRecord brick;
                    brick.designID = design;
                    brick.position = NiPoint3(x, y, z);
                    brick.materials = {material};
                    read.records.push_back(brick);
                }
                // Text without a single readable brick, such as an empty file, is reported as not
                // found, while the message itself still counts as answered.
                read.found = !read.records.empty();
                return true;
            });
        bbb.Answer<BBBMsg2014>(
            [](BBBMsg2014& design)
            {
                // Design 3001 becomes template 103001, so a case can work out from the model file
                // which templates should appear in created.
                design.objectID = 100000 + design.brickID;
                return true;
            });
        // Runs inside the request: the object is recorded, made, probed, given its answers and
        // entered before the call returns. Entering comes last so that anything asking the new
        // object on its entry already finds its position.
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                created.push_back(load.templateID);
                trace.push_back("create " + std::to_string(load.templateID));
                // The id is copied out because the position answer below outlives this message;
                // capturing the load reference there would leave it dangling.
                const KYNOBJID id = load.objectID;
                const NiPoint3 at = load.position;
                positions[id] = at;
                configs[id] = load.configData;
                if (load.overheadIcon)
                {
                    // The key is the icon's own object id and the value is the object it hangs
                    // over.
                    iconsOver[id] = load.spawnerID;
                }
                loaded.push_back(id);
                // The request stores its rotation as x, y, z, w, whereas the NiQuaternion
                // constructor takes w first, hence index 3 in front.
                rotations[id] =
                    NiQuaternion(load.rotation[3], load.rotation[0], load.rotation[1], load.rotation[2]);
                auto made = Make(id, load.spawnerID, load.templateID);
                Probe(*made, "object", {&kTamingGetPosition, &kTamingTransparency, &kTamingSetVisible});
                // An icon kept over the player has no body, which is what would tell where it is.
                if (!load.overheadIcon || iconsAnswerWhere)
                {
                    AnswerFor<GetPosition>(id,
                                           [this, id](GetPosition& where)
                                           {
                                               where.pos = positions[id];
                                               return true;
                                           });
                }
                Enter(std::move(made));
                return true;
            });
        // Only game messages forwarded to the server reach the trace; other network traffic is
        // ignored. A line is "server:", the message name and the object id, with extra values for
        // the two kinds below.
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID != NetworkSendGameMessageMsg::kID)
            {
                return;
            }
            const auto& forward = static_cast<NetworkSendGameMessageMsg&>(message);
            std::string line =
                std::string("server:") + forward.message->getName() + " " + std::to_string(forward.objectID);
            // The id check has to come before the cast, since static_cast does not verify the
            // message's real type.
            if (forward.message->messageID == PlayEmote::kID)
            {
                line += " " + std::to_string(static_cast<const PlayEmote*>(forward.message)->emoteID);
            }
            // Adds the command type and the target point, so a case can check where the pet was
            // sent as well as which command it got.
            if (forward.message->messageID == CommandPet::kID)
            {
                const auto* command = static_cast<const CommandPet*>(forward.message);
                line +=
                    " " + std::to_string(command->iPetCommandType) + " at " + Point(command->GenericPosInfo);
            }
            trace.push_back(line);
        };
        // Handles two kinds of UI traffic: handler registrations are stored without a trace line,
        // and sent messages become one line each. The id check in between keeps the later cast
        // valid.
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UIAddMessageHandlerMsg::kID)
            {
                auto& add = static_cast<UIAddMessageHandlerMsg&>(message);
                // Registering the same name again replaces the earlier delegate, so a case that
                // calls through this map reaches the latest one.
                handlers[add.name] = add.delegate;
            }
            if (message.msgID != UISendMessage::kID)
            {
                return;
            }
            const auto& send = static_cast<UISendMessage&>(message);
            std::string line = std::string("ui:") + send.name.GetString();
            // Dialog messages take their own format, text and then time, and return early so that
            // the flags and numbers below are not added. A message with strDialogText has to carry
            // iTime as well.
            if (const GFxValue* text = send.args.FindMember("strDialogText"))
            {
                trace.push_back(line + " " + WStringToString(text->GetStringW()) + " " +
                                Num(send.args.FindMember("iTime")->GetNumber()));
                return;
            }
            // Members that are absent add nothing, and those present are written in the order of
            // these lists, whatever order the sender used. A message with visible false and a
            // NumSelected therefore reads as its name, then "off", then the number.
            for (const char* member : {"bShow", "visible"})
            {
                if (const GFxValue* flag = send.args.FindMember(member))
                {
                    line += flag->GetBool() ? " on" : " off";
                }
            }
            for (const char* member : {"NumRequired", "NumSelected", "timeRemaining"})
            {
                if (const GFxValue* number = send.args.FindMember(member))
                {
                    line += " " + Num(number->GetNumber());
                }
            }
            trace.push_back(line);
        };
        camera.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == CameraMsg3001::kID)
            {
                const auto& build = static_cast<CameraMsg3001&>(message);
                // Keeps just the latest radius, so a case can compare it as a number instead of
                // parsing the trace.
                cameraRadius = build.radius;
                trace.push_back("camera " + std::to_string(build.cameraIndex) + " " + Num(build.radius));
            }
        };
        input.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ShowCursorMsg::kID)
            {
                trace.push_back(std::string("cursor ") +
                                (static_cast<ShowCursorMsg&>(message).show ? "on" : "off"));
            }
        };
        // Posted deletions are only noted in deleted; this hook adds no trace line and does not
        // take the object out of the world.
        iface.onPost = [this](float, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                deleted.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
            }
        };

        // Each of these picks the values worth checking in one message type and turns them into
        // text. InOrder and CountOf compare whole strings, so changing a format here means
        // changing the lines the cases expect.
        Describe<SetPosition>([](const SetPosition& move) { return Point(move.pos); });
        Describe<SetTransparency>([](const SetTransparency& alpha) { return Num(alpha.fAlphaValue); });
        Describe<SetPlayerControlScheme>([](const SetPlayerControlScheme& scheme)
                                         { return std::to_string(scheme.iScheme); });
        Describe<Help>([](const Help& help) { return std::to_string(help.iHelpID); });
        Describe<ModifyImagination>([](const ModifyImagination& cost)
                                    { return std::to_string(cost.amount); });
        Describe<PlayAnimation>([](const PlayAnimation& play) { return WStringToString(play.animationID); });
        Describe<PetResponse>([](const PetResponse& response) { return std::to_string(response.iResponse); });
        Describe<SetPetTamingModel>([](const SetPetTamingModel& model)
                                    { return std::to_string(model.ModelZimID); });
        Describe<SetNameBillboardState>([](const SetNameBillboardState& billboard)
                                        { return std::string(billboard.bState ? "on" : "off"); });
        Describe<SetVisible>(
            [](const SetVisible& visible)
            { return std::string(visible.visible ? "on " : "off ") + Num(visible.fadeTime); });

        auto player = Make(kPlayer, 0, 1);
        // Set before the component is started, so its startup already sees the owner as the local
        // player.
        player->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNPlayerPetTamingComponent>(&table, &translator);
        // The raw pointer must be taken before the move, which leaves owned null. The player
        // object owns the component from then on.
        taming = owned.get();
        player->AddComponent(std::move(owned));
        player->StartComponent(taming);
        Probe(*player, "player",
              {&kTamingSetPosition, &kTamingSetRotation, &kTamingGetPosition, &kTamingGetRotation,
               &kTamingTransparency, &kTamingScheme, &kTamingPreviousScheme, &kTamingHelp, &kTamingFlag,
               &kTamingImagination, &kTamingModifyImagination, &kTamingAnimation, &kTamingPetResponse,
               &kTamingIsEnemy});
        AnswerFor<GetPosition>(kPlayer,
                               [this](GetPosition& where)
                               {
                                   where.pos = playerAt;
                                   return true;
                               });
        // The comma operator sets w and then yields true as the handler's result; the same short
        // form is used for the bystanders.
        AnswerFor<GetRotation>(kPlayer, [](GetRotation& turn) { return turn.w = 1.0f, true; });
        AnswerFor<GetFlag>(kPlayer,
                           [this](GetFlag& flag)
                           {
                               // Only flag 15 can be true, and only while tutorialSeen is set:
                               // with it set, flag 15 answers true and flag 14 answers false.
                               flag.bFlag = flag.iFlagID == 15 && tutorialSeen;
                               return true;
                           });
        AnswerFor<GetImagination>(kPlayer,
                                  [this](GetImagination& ask)
                                  {
                                      ask.imagination = imagination;
                                      return true;
                                  });
        AnswerFor<IsEnemy>(kPlayer,
                           [this](IsEnemy& ask)
                           {
                               // Hostility depends solely on the id being in enemies at the time
                               // of asking, not on the bystander's template.
                               ask.enemy = enemies.count(ask.targetID) != 0;
                               return true;
                           });
        Enter(std::move(player));
        AddPet(kPet, kLion);
        // Throws away what the setup recorded, so a case's trace starts with its own first action.
        TakeTrace();
    }

    // The objects go while the fixture is whole, and nothing that runs after (the timers cleared with the
    // game-object interface) reaches the fixture's members.
    ~TamingWorld() override
    {
        // The hooks are still installed at this point, so messages caused by the deletions are
        // handled by lambdas whose members exist. Clearing the hooks first would take the answers
        // away from objects that are still shutting down.
        DeleteAllObjects();
        iface.onPost = nullptr;
        // Both the observer and the scripted answers are cleared, because either may hold a lambda
        // that captured this object. The game-object interface is handled separately above, since
        // its hook is onPost.
        for (RecordingInterface* neighbour : {&network, &ui, &camera, &input, &resources, &physics, &bbb})
        {
            neighbour->onMessage = nullptr;
            neighbour->scripted.clear();
        }
    }

    static std::string Point(const NiPoint3& p) { return Num(p.x) + "," + Num(p.y) + "," + Num(p.z); }

    // Every pet added here names the same icon object, kPetIcon, so a case with two pets cannot
    // tell them apart by icon. The constructor has already added kPet, so further pets need
    // another id.
    void AddPet(KYNOBJID id, ZIM templateID)
    {
        auto pet = Make(id, 0, templateID);
        Probe(*pet, "pet", {&kTamingTransparency, &kTamingModel, &kTamingBillboard, &kTamingIconObject});
        AnswerFor<GetIconAboveHead>(id,
                                    [](GetIconAboveHead& icon)
                                    {
                                        icon.objIDIcon = kPetIcon;
                                        return true;
                                    });
        Enter(std::move(pet));
    }

    // A bystander with the answers the hiding rules ask for.
    // Its template gives its type: 9200 "Environmental", 9201 "NPC", 9202 "Enemies".
    void AddBystander(KYNOBJID id, ZIM templateID, bool visible, bool character, bool fights)
    {
        // Adding a bystander does not put it in inArea or enemies; a case that wants it found by
        // the area query or treated as hostile inserts the id itself. Its visibility and fighting
        // answers are captured by value and stay fixed for the object's life.
        auto object = Make(id, 0, templateID);
        object->SetIsCharacter(character);
        Probe(*object, "bystander " + std::to_string(id),
              {&kTamingSetVisible, &kTamingGetVisible, &kTamingHasComponent});
        // This answer is constant: a SetVisible sent to the bystander is probed but does not
        // change what GetVisible says afterwards.
        AnswerFor<GetVisible>(id, [visible](GetVisible& ask) { return ask.visible = visible, true; });
        // Only component type 1 is ever confirmed, and only for a fighter: with fights true, type
        // 1 answers true and type 3 answers false.
        AnswerFor<HasComponentType>(id, [fights](HasComponentType& ask)
                                    { return ask.bHasComponent = fights && ask.iComponent == 1, true; });
        Enter(std::move(object));
    }

    // The teleport position (50, 0, 50) and the identity rotation are filled in even when teleport
    // is false, so only bForceTeleport distinguishes the two cases. The default destination lies
    // 10 units along z from the origin, where the player stands by default.
    void Notify(NotifyPetTamingMinigameNotifyType type, KYNOBJID pet = kPet, bool teleport = false,
                const NiPoint3& destination = NiPoint3(0.0f, 0.0f, 10.0f))
    {
        NotifyPetTamingMinigame notice;
        notice.notifyType = type;
        notice.PetID = pet;
        notice.bForceTeleport = teleport;
        notice.telePos = NiPoint3(50.0f, 0.0f, 50.0f);
        notice.teleRot = NiQuaternion::IDENTITY;
        notice.petsDestPos = destination;
        SendTo(kPlayer, notice);
    }

    // The minigame started and building, its trace taken.
    void StartBuilding(KYNOBJID pet = kPet)
    {
        // Set before BEGIN goes out, because flag 15 is answered from this field as it stands when
        // asked. It stays set afterwards.
        tutorialSeen = true;
        Notify(NotifyPetTamingMinigameNotifyType::BEGIN, pet);
        TakeTrace();
    }

    // The piece objects, valid ones first when asked.
    std::vector<KYNOBJID> Pieces(bool valid) const
    {
        std::vector<KYNOBJID> ids;
        for (const auto& piece : taming->GetPieces())
        {
            // Keeps only the pieces whose flag equals the argument, in the component's own order.
            // Pieces(true) and Pieces(false) therefore never share a piece and together cover the
            // whole set.
            if (piece.choice.flag == valid)
            {
                ids.push_back(piece.objectID);
            }
        }
        return ids;
    }

    // The id is passed on unchecked, so a case can also pick a wrong piece or an object that is no
    // piece at all.
    void Pick(KYNOBJID piece)
    {
        PetTamingObjectPicked picked;
        picked.pickedObjID = piece;
        SendTo(kPlayer, picked);
    }

    void RequestBuild()
    {
        PetTamingTryBuild build;
        SendTo(kPlayer, build);
    }

    // True when the lines appear in the trace in this order (others may come between them).
    static bool InOrder(const std::vector<std::string>& trace, const std::vector<std::string>& lines)
    {
        // Searches for each line from just behind the previous match, so a repeated line needs a
        // second occurrence. For the trace a, b, a the lines a, a are found, but b, b are not. An
        // empty list of lines is always in order.
        auto at = trace.begin();
        for (const std::string& line : lines)
        {
            at = std::find(at, trace.end(), line);
            if (at == trace.end())
            {
                return false;
            }
            ++at;
        }
        return true;
    }

    // Counts exact matches of the whole line; a prefix such as the message name alone does not
    // count.
    static size_t CountOf(const std::vector<std::string>& trace, const std::string& line)
    {
        return static_cast<size_t>(std::count(trace.begin(), trace.end(), line));
    }

    // The component is given this object's address, so the translator has to outlive the player;
    // deleting the objects first in the destructor ensures that.
    KYNTranslator translator;
    ScriptedPhysics physicsAnswers;
    // Not owned: it points into the player object and is invalid once that object is deleted.
    KYNPlayerPetTamingComponent* taming = nullptr;
    NiPoint3 playerAt = NiPoint3(0.0f, 0.0f, 0.0f);
    std::map<KYNOBJID, NiQuaternion> rotations;
    // Filled together with created, one entry per load, so the same index in both gives an
    // object's id and its template.
    std::vector<KYNOBJID> loaded;
    // Read when an object is loaded, so it must be changed before the icon is requested; icons
    // already in the world keep the answer they were given.
    bool iconsAnswerWhere = true;
    bool tutorialSeen = false;
    // Nothing in the fixture lowers this when a ModifyImagination arrives; a case that wants the
    // balance to drop changes it by hand.
    int32_t imagination = 10;
    std::set<KYNOBJID> inArea;
    std::set<KYNOBJID> enemies;
    int areaQueries = 0;
    float cameraRadius = 0.0f;
    std::vector<ZIM> created;
    std::vector<KYNOBJID> deleted;
    // Starts as the position each load asked for and is also the source of the object's
    // GetPosition answer, so writing to an entry moves the object as far as the component can
    // tell.
    std::map<KYNOBJID, NiPoint3> positions;
    std::map<KYNOBJID, KynNameValue> configs;
    // The objects asked for as icons over their spawners, by spawner.
    std::map<KYNOBJID, KYNOBJID> iconsOver;
    // The Flash handlers the component gave the UI, by name.
    std::map<std::string, UIDelegate> handlers;
};
