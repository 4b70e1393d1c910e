/*
 * Sets up a scripted world around one shooting gallery component and records what it does as text
 * lines. The constructor hooks recorders onto the interfaces and makes the two players; Place then
 * builds the gallery's object, with a probe component beside the gallery to answer for the parts
 * an object would normally have. Probes and recorders append to the shared events list, so its
 * order is the order in which the messages were heard, while payloads go to separate members.
 * Place must run before Deliver, EnterAndStart or ReticuleIndex, because owner and gallery are
 * null until then. Load requests gathered in loads become objects when MakeReticules is called.
 */
#pragma once

#include "TraceNotes.h"

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/ScriptedPhysics.h"

#include "kyngame/components/activities/KYNShootingGalleryComponent.h"

#include "gamemessages/ActivityEnter.h"
#include "gamemessages/ActivityStart.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/DoCalculateActivityRating.h"
#include "gamemessages/GetCurrentActivity.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RenderFloatingText.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetUserCtrlCompPause.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShootingGalleryClientAimUpdate.h"
#include "gamemessages/ShootingGalleryFire.h"
#include "gamemessages/StartActivityTime.h"
#include "gamemessages/UpdateShootingGalleryRotation.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6033.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIMsg14004.h"
#include "kynui/UISendMessage.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A shooting gallery (object 100) beside the local player (201) and another player (202). The gallery's probe
// answers its position, rotation and muzzle node and notes what the gallery tells its object; the players'
// probes answer their current activity. Every interface message of input, camera, UI, resources and the
// server's road joins one trace with the objects' messages; the tick is the case's.
class ShootingGalleryWorld : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kGallery = 100;
    static constexpr KYNOBJID kLocal = 201;
    static constexpr KYNOBJID kOther = 202;

    ShootingGalleryWorld()
    {
        scripted.InstallOn(physics);
        // Static, so the prototypes handed to Listen by address are built once and outlive this
        // constructor.
        static const GetCurrentActivity current;
        static const SetUserCtrlCompPause pause;
        static const RenderFloatingText floating;
        static const PlayFXEffect effect;
        for (KYNOBJID id : {kLocal, kOther})
        {
            Quiet(id, {&current, &pause, &floating, &effect});
            // The id is captured by value because one handler serves both players and has to know
            // which of them it speaks for.
            components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
            { return HeardByPlayer(id, message); };
        }
        // Sent after the loop, so the object with id 201 is already in the world when this message
        // names it.
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kLocal;
        Send(local);
        input.onMessage = [this](BaseMessage& message) { Note("input", message); };
        camera.onMessage = [this](BaseMessage& message) { Note("camera", message); };
        resources.onMessage = [this](BaseMessage& message) { Note("resources", message); };
        network.onMessage = [this](BaseMessage& message)
        {
            // Only wrapped game messages are recorded, under the id of the message inside the
            // wrapper. Other network traffic leaves no line.
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
                events.push_back("server:" + std::to_string(send.message->messageID));
                toServer.push_back(send.message->messageID);
            }
        };
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                const auto& send = static_cast<UISendMessage&>(message);
                events.push_back(std::string("ui:") + send.name.GetString());
                // Arguments are kept for named UI messages only, so positions in uiArgs need not
                // match positions among the "ui:" lines, which also include the numbered ones.
                uiArgs.push_back(send.args);
            }
            else if (message.msgID == UIMsg14004::kID)
            {
                const auto& scene = static_cast<UIMsg14004&>(message);
                // Scene switches write no line to events. The map keeps the last state of each
                // scene, while sceneChanges counts every message, including one that repeats the
                // same state.
                scenes[scene.sceneID] = {scene.updates, scene.renders, scene.rendersTextureStreams,
                                         scene.receivesInput};
                ++sceneChanges;
            }
            else
            {
                events.push_back("ui:" + std::to_string(message.msgID));
            }
        };
        level.Answer<LevelParsePoint3Msg>(
            [](LevelParsePoint3Msg& parse)
            {
                float x = 0.0f, y = 0.0f, z = 0.0f;
                // Copied into a std::string because sscanf needs a terminated char string.
                const std::string text(parse.text.begin(), parse.text.end());
                // The three numbers are separated by the character 0x1f. "1", "2" and "3" joined
                // that way give the point (1, 2, 3); with only two numbers sscanf returns 2, the
                // message counts as unanswered and its point is not written.
                if (std::sscanf(text.c_str(), "%f\x1f%f\x1f%f", &x, &y, &z) != 3)
                {
                    return false;
                }
                parse.point = NiPoint3(x, y, z);
                return true;
            });
    }

    // An object whose probe hears the given messages and notes only what its handler notes.
    void Quiet(KYNOBJID id, std::initializer_list<const GameMessageBase*> heard)
    {
        auto object = Make(id);
        // The reference is taken before ownership moves into the object. It stays valid only as
        // long as that object lives.
        auto owned = std::make_unique<TestComponent>("quiet");
        TestComponent& component = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        for (const GameMessageBase* prototype : heard)
        {
            // Listening is set up before Enter, so the probe already hears its messages when the
            // object joins the world. Callers assign onHandle after this method returns, so their
            // handler does not see what arrives during Enter.
            component.Listen(*prototype);
        }
        components[id] = &component;
        Enter(std::move(object));
    }

    // The gallery's shut-down still talks to the recorders; what the base's own tear-down sends afterwards
    // must not reach this fixture's notes, which are gone by then.
    ~ShootingGalleryWorld() override
    {
        // The recorders are still connected here, so shut-down messages are noted while events and
        // the other members exist.
        DeleteAllObjects();
        for (auto* recorder : {&input, &camera, &resources, &network, &ui})
        {
            // These five handlers capture this and write into members that are destroyed before
            // the base class's destructor runs.
            recorder->onMessage = nullptr;
        }
    }

    // The gallery enters the world with the configuration the object loader would hand it.
    KYNShootingGalleryComponent& Place(const KynNameValue& config = KynNameValue())
    {
        // The gallery's id is fixed at 100, so an earlier gallery has to leave before the next one
        // takes its id. A reference returned by an earlier Place is dead from here on.
        if (owner != nullptr)
        {
            DeleteObjectMsg remove;
            remove.objectID = kGallery;
            iface.iSendMessage(&remove);
        }
        auto object = Make(kGallery);
        auto quiet = std::make_unique<TestComponent>("gallery");
        probe = quiet.get();
        object->AddComponent(std::move(quiet));
        object->StartComponent(probe);
        static const GetPosition position;
        static const GetRotation rotation;
        static const GetSubNodePosition subNode;
        static const RotateSubNode rotate;
        static const BlendPrimaryAnimation blend;
        static const PlayFXEffect effect;
        static const ShootingGalleryClientAimUpdate aim;
        static const ShootingGalleryFire fire;
        static const UpdateShootingGalleryRotation report;
        static const StartActivityTime start;
        static const DoCalculateActivityRating rating;
        // What the probe listens to decides what HeardByGallery can answer or note; a case added
        // there also needs its prototype here. The rating message has no case of its own and shows
        // up as "gallery:" and its number.
        for (const GameMessageBase* heard :
             std::initializer_list<const GameMessageBase*>{&position, &rotation, &subNode, &rotate, &blend,
                                                           &effect, &aim, &fire, &report, &start, &rating})
        {
            probe->Listen(*heard);
        }
        probe->onHandle = [this](TestComponent&, GameMessageBase& message)
        { return HeardByGallery(message); };
        auto owned = std::make_unique<KYNShootingGalleryComponent>(19, &table);
        gallery = owned.get();
        // Set before the component starts, so its first reading of the clock already comes from
        // tick. The lambda reads the member at each call, and a test can change tick at any
        // moment.
        gallery->SetTickSource([this] { return tick; });
        gallery->LoadConfigData(config);
        object->AddComponent(std::move(owned));
        // The probe on the same object was started first, so it is already listening when the
        // gallery starts.
        object->StartComponent(gallery);
        owner = Enter(std::move(object));
        // Cleared after Enter, so the trace begins with what the test itself causes. loads,
        // infoFlags, idles, floatingTexts and subNodeRotations are not cleared: load requests made
        // while entering remain for MakeReticules, and a second Place adds to what the first one
        // left.
        events.clear();
        uiArgs.clear();
        scenes.clear();
        sceneChanges = 0;
        ui.posts.clear();
        toServer.clear();
        return *gallery;
    }

    // Sends straight to the gallery's object. The forwarding reference accepts temporaries such as
    // ActivityEnter(), which a plain non-const reference would refuse, and the result is the
    // object's own answer.
    template <typename Message> bool Deliver(Message&& message) { return owner->iSendMessage(message); }

    // The gallery's object answers, and the gallery's own answer the rest of the trace.
    bool HeardByGallery(GameMessageBase& message)
    {
        // The id alone decides which type the message is cast to, so each case must cast to the
        // type whose kID it names.
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = galleryPosition;
            return true;
        case GetRotation::kID:
        {
            auto& rotation = static_cast<GetRotation&>(message);
            rotation.w = galleryRotation.m_fW;
            rotation.x = galleryRotation.m_fX;
            rotation.y = galleryRotation.m_fY;
            rotation.z = galleryRotation.m_fZ;
            return true;
        }
        case GetSubNodePosition::kID:
            static_cast<GetSubNodePosition&>(message).pos = muzzle;
            return true;
        case RotateSubNode::kID:
        {
            auto& rotate = static_cast<RotateSubNode&>(message);
            // The matrix is kept by node name and the latest one wins; the trace line carries just
            // the name.
            subNodeRotations[rotate.subNodeName] = rotate.rotation;
            events.push_back("gallery:rotate " + rotate.subNodeName);
            return true;
        }
        case BlendPrimaryAnimation::kID:
            // Idle animations go to their own list and not to events, so they never show up
            // between the other lines.
            idles.push_back(Narrow(static_cast<BlendPrimaryAnimation&>(message).animationID));
            return true;
        case PlayFXEffect::kID:
            events.push_back("gallery:fx " + Narrow(static_cast<PlayFXEffect&>(message).effectType));
            return true;
        case StartActivityTime::kID:
            events.push_back("gallery:start " + Number(static_cast<StartActivityTime&>(message).startTime));
            return true;
        case ShootingGalleryClientAimUpdate::kID:
            events.push_back("gallery:aim " +
                             Point(static_cast<ShootingGalleryClientAimUpdate&>(message).aimPos));
            return true;
        case ShootingGalleryFire::kID:
            events.push_back("gallery:fire " + Point(static_cast<ShootingGalleryFire&>(message).targetPos));
            return true;
        case UpdateShootingGalleryRotation::kID:
            events.push_back("gallery:report");
            return true;
        // Anything listened to without a case still leaves its number in the trace instead of
        // vanishing.
        default:
            events.push_back("gallery:" + std::to_string(message.messageID));
            return true;
        }
    }

    bool HeardByPlayer(KYNOBJID id, GameMessageBase& message)
    {
        const std::string label = id == kLocal ? "player:" : "other:";
        switch (message.messageID)
        {
        case GetCurrentActivity::kID:
            // Read when asked, so a test can move either player in or out of an activity between
            // two messages.
            static_cast<GetCurrentActivity&>(message).iActivity =
                id == kLocal ? localActivity : otherActivity;
            return true;
        case SetUserCtrlCompPause::kID:
            events.push_back(label + "pause " +
                             (static_cast<SetUserCtrlCompPause&>(message).bPaused ? "1" : "0"));
            return true;
        case RenderFloatingText::kID:
        {
            const auto& text = static_cast<RenderFloatingText&>(message);
            // One string holds text, colour and place: a white "5" at (10, 2, 20) becomes
            // "5|1,1,1|10,2,20".
            floatingTexts.push_back(Narrow(text.wsText) + "|" + Number(text.niTextColor.r) + "," +
                                    Number(text.niTextColor.g) + "," + Number(text.niTextColor.b) + "|" +
                                    Point(text.ni3WorldCoord));
            // Sender and sizes hold the last floating text only, whichever player heard it.
            floatingSender = text.i64Sender;
            floatingSizes = {text.iFontSize, static_cast<int32_t>(text.uiTextureWidth),
                             static_cast<int32_t>(text.uiFloatSpeed)};
        }
            return true;
        case PlayFXEffect::kID:
            events.push_back(label + "fx " + Narrow(static_cast<PlayFXEffect&>(message).effectType));
            return true;
        default:
            return true;
        }
    }

    void Note(const char* where, BaseMessage& message)
    {
        // These two leave no line, so the ray question that AimAt answers does not appear in the
        // trace.
        if (message.msgID == InputMsg6010::kID || message.msgID == CameraMsg3088::kID)
        {
            return;
        }
        events.push_back(std::string(where) + ":" + std::to_string(message.msgID));
        if (message.msgID == CameraMsg3056::kID)
        {
            cameraPosition = static_cast<CameraMsg3056&>(message).position;
        }
        else if (message.msgID == CameraMsg3066::kID)
        {
            cameraTarget = static_cast<CameraMsg3066&>(message).point;
        }
        else if (message.msgID == ResMgrLoadObjectMsg::kID)
        {
            // Copied whole, because MakeReticules reads the request after the send has returned.
            loads.push_back(static_cast<ResMgrLoadObjectMsg&>(message));
        }
        else if (message.msgID == InputMsg6033::kID)
        {
            infoFlags.push_back(static_cast<InputMsg6033&>(message).ignoreGroup30);
        }
    }

    // A reticule object the resource manager would make from a load request: its probe keeps the position it
    // is given and answers whether its graphics are loaded.
    void MakeReticules()
    {
        static const GetPosition position;
        static const SetPosition place;
        static const SetRotation turn;
        static const AreGfxLoaded loaded;
        static const PlayFXEffect effect;
        static const SetVisible visible;
        for (const ResMgrLoadObjectMsg& load : loads)
        {
            const KYNOBJID id = load.objectID;
            // Stored before the object is made, so the handler has a position to answer with from
            // the start.
            reticulePositions[id] = load.position;
            Quiet(id, {&position, &place, &turn, &loaded, &effect, &visible});
            components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
            {
                // The index is looked up for each message, not when the object is made. An object
                // the gallery no longer holds is labelled "reticule-1:".
                const std::string label = "reticule" + std::to_string(ReticuleIndex(id)) + ":";
                switch (message.messageID)
                {
                case GetPosition::kID:
                    static_cast<GetPosition&>(message).pos = reticulePositions[id];
                    return true;
                case SetPosition::kID:
                    reticulePositions[id] = static_cast<SetPosition&>(message).pos;
                    return true;
                case AreGfxLoaded::kID:
                    static_cast<AreGfxLoaded&>(message).bGfxExist = gfxLoaded;
                    return true;
                case PlayFXEffect::kID:
                {
                    const auto& play = static_cast<PlayFXEffect&>(message);
                    events.push_back(label + "fx " + play.name + " " + Narrow(play.effectType) + " " +
                                     std::to_string(play.effectID));
                    return true;
                }
                case SetVisible::kID:
                    events.push_back(label +
                                     (static_cast<SetVisible&>(message).visible ? "shown" : "hidden"));
                    return true;
                default:
                    return true;
                }
            };
        }
        // Requests are used up, so a second call makes objects only for what was requested since
        // and does not create the same id twice.
        loads.clear();
    }
    // The place of the id among the gallery's three reticules, or -1 when none of them has it.
    int ReticuleIndex(KYNOBJID id) const
    {
        for (int index = 0; index < 3; ++index)
        {
            if (gallery->GetReticules()[index] == id)
            {
                return index;
            }
        }
        return -1;
    }

    // The camera's ray through the cursor and the physics' answer: a hit at the point with the normal.
    void AimAt(const NiPoint3& hit, const NiPoint3& normal = NiPoint3(0.0f, 1.0f, 0.0f))
    {
        // The ray is fixed, starting at (0, 50, 0) and pointing straight down. The hit below does
        // not depend on it, so a test may choose a point that is not on the ray.
        camera.Answer<CameraMsg3088>(
            [](CameraMsg3088& ray)
            {
                ray.origin = NiPoint3(0.0f, 50.0f, 0.0f);
                ray.direction = NiPoint3(0.0f, -1.0f, 0.0f);
                return true;
            });
        // Point and normal are captured by value, since the script answers casts long after this
        // call has ended.
        scripted.ray = [hit, normal](PhysicsRaycastMsg& cast)
        {
            cast.hitPoint = hit;
            cast.hitNormal = normal;
            return true;
        };
    }
    void AimAtNothing()
    {
        // Called for its camera answer: the cursor still yields a ray, and the next line makes the
        // cast along it miss.
        AimAt(NiPoint3());
        scripted.ray = [](PhysicsRaycastMsg&) { return false; };
    }

    // Inside and playing: entered, started and the 4 s countdown over.
    void EnterAndStart()
    {
        // Set before ActivityEnter is delivered, so the local player's probe already answers with
        // the gallery's activity if it is asked during entry.
        localActivity = KYNShootingGalleryComponent::kGalleryActivity;
        Deliver(ActivityEnter());
        Deliver(ActivityStart());
        AdvanceTimers(0.0f);
        AdvanceTimers(4.1f);
        // Only events is emptied; uiArgs, toServer, scenes and the other records still hold what
        // entering and starting produced.
        events.clear();
    }

    std::vector<std::string> Only(const std::string& prefix) const
    {
        return TraceNotes::WithPrefix(events, prefix);
    }
    static std::string Narrow(const std::u16string& text) { return TraceNotes::Narrow(text); }
    static std::string Number(float value) { return TraceNotes::Number(value); }
    static std::string Point(const NiPoint3& p) { return TraceNotes::Point(p); }

    // Filled by position in the UI recorder, so the order of these fields must match the braces
    // there.
    struct SceneSwitches
    {
        int32_t updates, renders, textures, input;
    };

    ScriptedPhysics scripted;
    // These three point to things owned by the world or by the gallery's object; they are null
    // until Place and are replaced by each new Place.
    KYNShootingGalleryComponent* gallery = nullptr;
    KYNGameObject* owner = nullptr;
    TestComponent* probe = nullptr;
    // No method here changes it: EnterAndStart runs the timers on by 4.1 while tick stays where
    // the test left it.
    uint32_t tick = 1000000;
    NiPoint3 galleryPosition{10.0f, 0.0f, 20.0f};
    NiQuaternion galleryRotation = NiQuaternion::IDENTITY;
    // Answered as it stands. It does not follow galleryPosition or galleryRotation, so a test that
    // changes those sets the muzzle too if it matters.
    NiPoint3 muzzle{10.0f, 2.0f, 20.0f};
    int32_t localActivity = 0;
    int32_t otherActivity = 0;
    bool gfxLoaded = true;
    std::vector<std::string> idles;
    // Text, colour and position of each floating text.
    std::vector<std::string> floatingTexts;
    uint64_t floatingSender = 0;
    // Font size, texture width and float speed, in that order.
    std::vector<int32_t> floatingSizes;
    std::vector<GFxValue> uiArgs;
    std::vector<int32_t> toServer;
    std::vector<ResMgrLoadObjectMsg> loads;
    std::vector<uint8_t> infoFlags;
    std::map<int32_t, SceneSwitches> scenes;
    int sceneChanges = 0;
    std::map<std::string, NiMatrix3> subNodeRotations;
    // The reticule probes' memory: filled from the load request, overwritten by SetPosition and
    // read back by GetPosition.
    std::map<KYNOBJID, NiPoint3> reticulePositions;
    NiPoint3 cameraPosition;
    NiPoint3 cameraTarget;
};
