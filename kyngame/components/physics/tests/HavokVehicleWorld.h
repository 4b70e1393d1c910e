#pragma once

#include "PhysicsTestWorld.h"

#include "kyngame/KYNMsg5001.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/components/physics/KYNHavokVehiclePhysicsComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeHavokVehicleBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/testing/KitVehicleTuning.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISendMessage.h"
#include "platform/engine/NiNode.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include "gamemessages/AttachObject.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ChangePossession.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectInScope.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/HideEquipedWeapon.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/RequestDie.h"
#include "gamemessages/SetKVAudioEmitterParameter.h"
#include "gamemessages/SetPhysicsActiveState.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/UnHideEquipedWeapon.h"
#include "gamemessages/VehicleGetMovementInputValues.h"
#include "gamemessages/VehicleSetWheelLockState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A racing car's world: the stand-in physics world under gravity 30 with a floor whose top is y = 0 (and the
// flat ground answered there), the car's VehiclePhysics rows by component id, the physics-file requests
// recorded, wheel objects made on request, and probes on the car, its driver and the wheels that write down
// what reaches them as short texts ("PlayFXEffect boost1 onBoost", "SetVisible 0 0.0", ...). The UI's
// gauges and chat lines and the movement packets are kept too.
class HavokVehicleWorld : public PhysicsTestWorld
{
protected:
    static constexpr KYNOBJID kCar = 700;
    static constexpr KYNOBJID kDriver = 701;
    // SetRow and AddCar both use this id by default, so a row set without an id is the one the
    // default car finds.
    static constexpr int32_t kRowID = 30;
    // Frame length in seconds. Drive uses it for the physics step and for the objects, so both
    // advance by the same time.
    static constexpr float kStep = 1.0f / 60.0f;

    HavokVehicleWorld()
    {
        // The base system has to be up before any Havok object is made. The callback does nothing,
        // so Havok's messages are dropped.
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(30.0f, 2000.0f);
        physicsAnswers.world = world.get();
        physicsAnswers.SetFlatGround(0.0f);
        // A box shape is given by half extents: half height 1 with the centre at y = -1 puts the
        // top at -1 + 1 = 0, the height SetFlatGround answers. Change one and the other must
        // follow, or the contacts and the answered ground would disagree.
        auto* shape = new hkpBoxShape(hkVector4(150.0f, 1.0f, 150.0f), 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = hkVector4(0.0f, -1.0f, 0.0f);
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_friction = 1.0f;
        info.m_collisionFilterInfo = 3;
        floor = new hkpRigidBody(info);
        // The rigid body holds its own reference to the shape, so the one from new is given back.
        // The floor's first reference stays with the member until the destructor.
        shape->removeReference();
        world->getWorld()->addEntity(floor);

        // Only the VehiclePhysics table with a known id yields a row; anything else gets null,
        // though the message is answered with true both ways. The pointer leads into the rows map,
        // whose entries stay in place when others are added.
        iface.answers[KYNMsg5001::kID] = [this](BaseMessage& message)
        {
            auto& ask = static_cast<KYNMsg5001&>(message);
            const auto row = rows.find(ask.key);
            ask.row = ask.tableName == u"VehiclePhysics" && row != rows.end() ? &row->second : nullptr;
            return true;
        };
        // Only the file name is noted and nothing is loaded here. The body arrives when LoadFile
        // is called.
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                fileRequests.push_back(request.fileName);
                return true;
            });
        // The wheel object is made within the request, under the id the sender gave. The list in
        // wheelHeard is created on first use, and the probe can keep a reference to it because
        // std::map does not move its values.
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                wheelTemplates.push_back(load.templateID);
                AddProbeObject(load.objectID, "wheel", wheelHeard[load.objectID]);
                return true;
            });
        // One line for each UI message: the name, then " key=value" for each argument in order. A
        // number 0.5 under the key speed adds " speed=0.5". Wide text is narrowed one unit at a
        // time, which keeps only plain ASCII as it was.
        ui.Answer<UISendMessage>(
            [this](UISendMessage& message)
            {
                // A std::string must not be built from null, so a message without a name starts an
                // empty line.
                std::string line = message.name.GetString() != nullptr ? message.name.GetString() : "";
                for (uint32_t i = 0; i < message.args.GetMemberCount(); ++i)
                {
                    const GFxValue& value = message.args.GetMemberValue(i);
                    line += " " + message.args.GetMemberName(i) + "=";
                    if (value.GetStringW() != nullptr)
                    {
                        const std::u16string text = value.GetStringW();
                        line += std::string(text.begin(), text.end());
                    }
                    else
                    {
                        line += Number(value.GetNumber());
                    }
                }
                uiLines.push_back(line);
                return true;
            });
        // The bytes are copied, so the record does not depend on the sender's buffer. Both lists
        // grow together, and the same index in packets and packetTimes belongs to one packet.
        network.Answer<NetworkSendPacketMsg>(
            [this](NetworkSendPacketMsg& send)
            {
                packets.emplace_back(send.packet, send.packet + send.length);
                packetTimes.push_back(clock.NowMs());
                return true;
            });
        network.Answer<NetworkSendGameMessageMsg>(
            [this](NetworkSendGameMessageMsg& forward)
            {
                // Forwarded messages go through the same Describe as those heard by probes, so
                // they are written in the same format and also update the parameters map.
                serverLines.push_back(Describe(*forward.message, false));
                return true;
            });
        AddProbeObject(kDriver, "driver", driverHeard);
    }

    // The order matters. The objects go first, while the physics world and the lists their probes
    // write to still exist. Then the floor leaves the world and its last reference held here is
    // dropped. The base system quits at the end, since Havok objects need it while they are being
    // freed.
    ~HavokVehicleWorld() override
    {
        DeleteAllObjects();
        // The check lets a case take the floor out of the world itself, for example to let the car
        // fall.
        if (floor->getWorld() != nullptr)
        {
            floor->getWorld()->removeEntity(floor);
        }
        floor->removeReference();
        world->shutdown();
        world.reset();
        hkBaseSystem::quit();
    }

    // Gives up to six significant digits without trailing zeros: 0.0 becomes "0", 0.25 stays
    // "0.25" and 1234567 becomes "1.23457e+06". Expected lines have to spell numbers this way.
    static std::string Number(double value)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    // A row of the kit's test car (the stand-in's small box car), in the car's own columns, with a file.
    static KynNameValue KitRow()
    {
        KynNameValue row = KitVehicleTuning();
        row.SetWString(u"hkxFilename", u"racecar.hkx");
        return row;
    }
    // The row, as the game data gives it, under the component id.
    void SetRow(const KynNameValue& columns, int32_t id = kRowID)
    {
        // The cells go into a fresh row, so setting the same id again replaces the old row as a
        // whole and none of its columns linger.
        TMapTableColumns row;
        THashColumnValues& cells = row[u"VehiclePhysics"];
        for (const auto& [key, value] : columns.GetEntries())
        {
            cells[key] = value;
        }
        rows[id] = row;
    }

    // An object with a probe that answers and writes down the messages a car sends to its neighbours.
    void AddProbeObject(KYNOBJID id, const std::string& label, std::vector<std::string>& heard)
    {
        // The probe is on the object and listening before Enter, so it is in place once the object
        // is in the world. The heard list is kept by reference and must outlive the object.
        auto object = Make(id);
        TestComponent& probe = AddComponent(*object, label);
        Hear(probe, heard, id);
        components[id] = &probe;
        Enter(std::move(object));
    }

    // Signs the probe up for the messages listed below and sends them all to one handler. A new
    // message has to join the list to be heard; it needs a case in Describe only when its values
    // belong in the line or its sender expects a reply.
    void Hear(TestComponent& probe, std::vector<std::string>& heard, KYNOBJID id)
    {
        // Listen takes an instance of each message. Being static, these are built once and shared
        // by all probes.
        static const SetPosition move;
        static const SetRotation turn;
        static const PlayFXEffect playFX;
        static const StopFXEffect stopFX;
        static const PlayKVAudioEmitter play;
        static const StopKVAudioEmitter stop;
        static const SetKVAudioEmitterParameter parameter;
        static const VehicleSetWheelLockState lock;
        static const SetPhysicsMotionState motion;
        static const SetVisible visible;
        static const GetObjectInScope scope;
        static const IsDead dead;
        static const GetNode node;
        static const AttachObject attach;
        static const DetachObject detach;
        static const AttachRenderEffect effect;
        static const RequestDie requestDie;
        static const SetUpdatable updatable;
        static const VehicleGetMovementInputValues inputAsk;
        static const SetPlayerControlScheme setScheme;
        static const GetPlayerControlScheme getScheme;
        static const PlayAnimation animation;
        static const SetPhysicsActiveState active;
        static const HideEquipedWeapon hide;
        static const UnHideEquipedWeapon unhide;
        static const PhysicsComponentReady ready;
        for (const GameMessageBase* prototype : std::initializer_list<const GameMessageBase*>{
                 &playFX,     &stopFX,    &play,     &stop,      &parameter, &lock,      &motion,
                 &visible,    &scope,     &dead,     &node,      &attach,    &detach,    &effect,
                 &requestDie, &updatable, &inputAsk, &setScheme, &getScheme, &animation, &active,
                 &hide,       &unhide,    &ready,    &move,      &turn})
        {
            probe.Listen(*prototype);
        }
        // The id is captured by value and the list by reference. A SetPosition also overwrites the
        // object's entry in positions, because its line holds only the message name.
        probe.onHandle = [this, &heard, id](TestComponent&, GameMessageBase& message)
        {
            if (message.messageID == SetPosition::kID)
            {
                positions[id] = static_cast<SetPosition&>(message).pos;
            }
            heard.push_back(Describe(message, id == kDriver));
            return true;
        };
    }

    // Besides building the line, this fills in the replies to queries from the fixture's fields.
    // The static casts trust messageID, so each case label and its cast must name the same type.
    // Changing a format here changes what Heard and the cases must compare with.
    std::string Describe(GameMessageBase& message, bool isDriver)
    {
        const std::string name = message.getName();
        switch (message.messageID)
        {
        case PlayFXEffect::kID:
        {
            const auto& fx = static_cast<PlayFXEffect&>(message);
            return name + " " + fx.name + " " + std::string(fx.effectType.begin(), fx.effectType.end());
        }
        case StopFXEffect::kID:
            return name + " " + static_cast<StopFXEffect&>(message).name;
        case PlayKVAudioEmitter::kID:
        {
            auto& sound = static_cast<PlayKVAudioEmitter&>(message);
            // The sender finds this result in its own message after the call, as if the sound had
            // started.
            sound.m_Result = true;
            return name + " " + sound.m_KVAudioEventGUID;
        }
        case StopKVAudioEmitter::kID:
            return name + " " + static_cast<StopKVAudioEmitter&>(message).m_KVAudioEventGUID;
        case SetKVAudioEmitterParameter::kID:
        {
            const auto& parameter = static_cast<SetKVAudioEmitterParameter&>(message);
            // The value is kept under the parameter's name, where a later one overwrites it. The
            // line carries the name alone, so a case reads values from the map.
            parameters[parameter.m_ParameterName] = parameter.m_ParameterValue;
            return name + " " + parameter.m_ParameterName;
        }
        case VehicleSetWheelLockState::kID:
        {
            const auto& lock = static_cast<VehicleSetWheelLockState&>(message);
            // The flags are written as digits: a lock without extra friction ends in "1 0".
            return name + " " + std::to_string(lock.bLocked) + " " + std::to_string(lock.bExtraFriction);
        }
        case SetPhysicsMotionState::kID:
            return name + " " + std::to_string(static_cast<SetPhysicsMotionState&>(message).motionType);
        case SetVisible::kID:
        {
            const auto& show = static_cast<SetVisible&>(message);
            return name + " " + std::to_string(show.visible) + " " + Number(show.fadeTime);
        }
        case GetObjectInScope::kID:
            static_cast<GetObjectInScope&>(message).inscope = inScope;
            return name;
        case IsDead::kID:
            // The same flag answers whichever probe is asked, the driver's included.
            static_cast<IsDead&>(message).bDead = carDead;
            return name;
        case GetNode::kID:
            // Only the driver has a node of its own; cars and wheels all give carNode.
            static_cast<GetNode&>(message).rnode = isDriver ? driverNode : carNode;
            return name;
        case AttachObject::kID:
        {
            const auto& attach = static_cast<AttachObject&>(message);
            return name + " " + std::to_string(attach.childID) + " " +
                   std::string(attach.subNodeName.begin(), attach.subNodeName.end());
        }
        case AttachRenderEffect::kID:
        {
            const auto& effect = static_cast<AttachRenderEffect&>(message);
            // The four colour parts are joined without spaces, and so are the two flags. The
            // colour 1, 0.5, 0, 1 is written "10.501", and true followed by false is written "10".
            return name + " " + std::to_string(effect.effectType) + " " + Number(effect.effectTime) + " " +
                   Number(effect.fadeStart) + " " + Number(effect.fadeEnd) + " " + Number(effect.color.r) +
                   Number(effect.color.g) + Number(effect.color.b) + Number(effect.color.a) + " " +
                   std::to_string(effect.bAffectIcons) + std::to_string(effect.bAffectEquipment);
        }
        case RequestDie::kID:
            return name + " " + Number(static_cast<RequestDie&>(message).directionRelative_Force);
        case VehicleGetMovementInputValues::kID:
        {
            auto& values = static_cast<VehicleGetMovementInputValues&>(message);
            // The values are copied from the input member at each ask, so what a case puts there
            // holds for every later frame until it is changed.
            values.fInputStateX = input.fInputStateX;
            values.fInputStateY = input.fInputStateY;
            values.bBoost = input.bBoost;
            values.bPowerslide = input.bPowerslide;
            values.bReset = input.bReset;
            return name;
        }
        case SetPlayerControlScheme::kID:
            return name + " " + std::to_string(static_cast<SetPlayerControlScheme&>(message).iScheme);
        case GetPlayerControlScheme::kID:
            static_cast<GetPlayerControlScheme&>(message).iScheme = driverScheme;
            return name;
        case PlayAnimation::kID:
        {
            const auto& animation = static_cast<PlayAnimation&>(message);
            return name + " " + std::string(animation.animationID.begin(), animation.animationID.end());
        }
        case SetPhysicsActiveState::kID:
            return name + " " + std::to_string(static_cast<SetPhysicsActiveState&>(message).isActive);
        default:
            return name;
        }
    }

    // The car: its object with the probe, the component at the position, started and in the world; with a
    // loaded file it gets its body as the resource manager would hand it over.
    KYNHavokVehiclePhysicsComponent& AddCar(bool loadFile = true, KYNOBJID id = kCar,
                                            const NiPoint3& at = NiPoint3(0.0f, 1.2f, 0.0f),
                                            int32_t componentID = kRowID)
    {
        auto object = Make(id);
        TestComponent& probe = AddComponent(*object, "car");
        // All cars write into the one carHeard list whatever their id, so the lines of two cars
        // stand mixed in order of arrival.
        Hear(probe, carHeard, id);
        components[id] = &probe;
        auto owned = std::make_unique<KYNHavokVehiclePhysicsComponent>(componentID, at, 0.0f, 0.0f, 0.0f,
                                                                       1.0f, &table);
        // Taken before ownership moves to the object. The component itself does not move, so the
        // reference holds for as long as the object keeps it.
        KYNHavokVehiclePhysicsComponent& car = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&car);
        Enter(std::move(object));
        // Passing false leaves the car without its body, so a case can look at the time before the
        // file arrives. A LoadFile called later by the case does not wake the chassis, as that is
        // done only in this branch.
        if (loadFile)
        {
            LoadFile(id);
            // A new chassis sleeps until something moves it; the cases start with it awake, as a first input
            // would leave it.
            if (car.GetVehicleBase() != nullptr)
            {
                car.GetVehicleBase()->activateChassis();
            }
        }
        return car;
    }

    // The physics file of the car: a box of half extents 1, 0.5, 2.
    void LoadFile(KYNOBJID id = kCar)
    {
        // The body is built in the physics world and offered through HKXLoaded. A receiver that
        // keeps it has to clear objNode, because whatever is still there after Send is deleted;
        // deleting null does nothing.
        auto* body = new PeRigidBodyBase();
        body->Init(world.get(), id);
        body->createRigidBodyFromShape(new hkpBoxShape(hkVector4(1.0f, 0.5f, 2.0f), 0.0f), NiPoint3::ZERO, 12,
                                       false, false, NiQuaternion::IDENTITY);
        GameMsgWrapper<HKXLoaded> loaded(id);
        loaded.msg.objNode = body;
        Send(loaded);
        delete loaded.msg.objNode;
    }

    // Frames of the world and the objects.
    void Drive(float seconds)
    {
        // Rounds to the nearest frame, since a plain cast would lose one when the division lands
        // just below a whole number. One second gives 60 frames; 0.01 s gives 0.6 + 0.5 = 1.1, so
        // one frame; 0.008 s gives none.
        const int frames = static_cast<int>(seconds / kStep + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            // Physics goes first, so the objects' update works on the result of this frame's step.
            world->getWorld()->stepDeltaTime(kStep);
            RunFrame(kStep);
        }
    }

    // One frame of the objects alone, the world standing still, of whole milliseconds.
    void Frame(uint32_t ms)
    {
        // The clock moves before the run, so the objects see the new time. With 17 ms they get a
        // frame time of 0.017 s.
        clock.AdvanceMs(ms);
        iface.Run(clock.NowMs(), static_cast<float>(ms) * 0.001f);
    }
    // The chassis given a velocity along x and one frame of the objects.
    void FrameAt(KYNHavokVehiclePhysicsComponent& car, float speed, uint32_t ms = 17)
    {
        // Needs a car whose body is loaded, as the vehicle base is used without a check. Frame
        // does not step the world, so neither gravity nor friction alters this speed before the
        // component runs.
        car.GetVehicleBase()->setNiLinearVelocity(NiPoint3(speed, 0.0f, 0.0f));
        Frame(ms);
    }
    void Possess(KYNOBJID driver, KYNOBJID carID = kCar)
    {
        GameMsgWrapper<ChangePossession> possession(carID);
        possession.msg.ownerID = driver;
        Send(possession);
    }
    // A replica of the car: the physics block (when there is one) with the driver's input behind it, then
    // the wheel lock.
    static void WriteReplica(BitStream& stream, bool present, float steer, float throttle, bool boost,
                             bool powerslide, bool locked, bool extraFriction)
    {
        // The order of the writes is the format the reader must follow. Each block starts with its
        // own flag: without present the input arguments are ignored, and extraFriction is written
        // only when locked. With both flags false, just two booleans go out.
        stream.Write(present);
        if (present)
        {
            PhysFrameStats stats;
            stats.position = NiPoint3(1.0f, 2.0f, 3.0f);
            stats.rotation = NiQuaternion::IDENTITY;
            stats.Write(stream);
            stream.Write(steer);
            stream.Write(throttle);
            stream.Write(boost);
            stream.Write(powerslide);
        }
        stream.Write(locked);
        if (locked)
        {
            stream.Write(extraFriction);
        }
    }

    // Counts whole lines, not beginnings: "PlayFXEffect boost1" does not count "PlayFXEffect
    // boost1 onBoost".
    int Heard(const std::vector<std::string>& lines, const std::string& line) const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // What was heard, without the queries.
    static std::vector<std::string> Told(const std::vector<std::string>& lines)
    {
        std::vector<std::string> told;
        for (const std::string& line : lines)
        {
            // The parameter lines are matched by their beginning because a parameter name follows;
            // the others are bare names. VehicleGetMovementInputValues and GetPlayerControlScheme
            // are not in this list, so their lines stay in the result.
            if (line != "GetObjectInScope" && line != "IsDead" && line != "GetNode" &&
                line != "SetPosition" && line != "SetRotation" &&
                line.rfind("SetKVAudioEmitterParameter", 0) != 0)
            {
                told.push_back(line);
            }
        }
        return told;
    }

    std::unique_ptr<PeGameWorld> world;
    hkpRigidBody* floor = nullptr;
    std::map<int32_t, TMapTableColumns> rows;
    std::vector<std::string> fileRequests;
    std::vector<int32_t> wheelTemplates;
    std::map<KYNOBJID, std::vector<std::string>> wheelHeard;
    std::vector<std::string> carHeard;
    std::vector<std::string> driverHeard;
    std::vector<std::string> uiLines;
    // The game messages the objects sent to the server.
    std::vector<std::string> serverLines;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint32_t> packetTimes;
    std::map<std::string, float> parameters;
    // The last SetPosition each probe heard.
    std::map<KYNOBJID, NiPoint3> positions;
    VehicleGetMovementInputValues input;
    // This and the next two flags are the probes' replies. A case sets them before the frame in
    // which they are asked for.
    int32_t driverScheme = 2;
    bool inScope = true;
    bool carDead = false;
    NiNodePtr carNode = new NiNode();
    NiNodePtr driverNode = new NiNode();
};
