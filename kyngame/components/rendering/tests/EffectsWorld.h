/*
 * Provides the world the effect tests run in: it answers what effect components ask of the render,
 * resource, camera and game object interfaces, and writes what they request into lists of text
 * lines. A test calls Effects to get an object with a probe and an effect component, sends
 * messages, often through Play, and compares the lists. The answers read the fixture's members at
 * the moment of the question, so a test steers them by setting modelLoaded, delayCreate or
 * controlled between sends. The lists only grow until a test clears them.
 */
#pragma once

#include "kyngame/testing/FakeSoundInterface.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyncamera/CameraMsg3003.h"
#include "kyngame/EffectsDataCache.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/rendering/KYNFXComponent.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11022.h"

#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/DelayCreateEffect.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRenderEnvironment.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/PCreateEffectFinished.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "kynutil/KynStringConvert.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The running world over the kit's effect rows: an object whose probe answers what the effect component asks
// of its owner (its model, a root at (10, 0, 0) with the bones hand_l and hand_r, render environment 3, its
// position and whether its model is loaded and visible), the render interface handing out particle
// instances from 700 on and recording each start as a line, new object ids from 9000 on, and the sound
// interface's fake.
class EffectsWorld : public GameObjWorldTest
{
protected:
    // The objects' shut-down messages reach this fixture's handlers, so the objects go before it does.
    void TearDown() override { DeleteAllObjects(); }

protected:
    static constexpr KYNOBJID kOwner = 5;
    static constexpr KYNOBJID kTarget = 6;

    EffectsWorld()
    {
        // The rows are loaded before any component is made, since the components look their
        // effects up in them.
        LoadGameData("effects.xml");
        render.Answer<RenderPlayParticleEffectMsg>(
            [this](RenderPlayParticleEffectMsg& play)
            {
                // The id is taken and the counter moved on for each start that reaches the
                // interface, so a row that starts no particle uses up no number.
                play.effectId = nextParticle++;
                // The request is turned into text at once, so nothing in the list depends on the
                // nodes it points to.
                particles.push_back(Describe(play));
                return true;
            });
        // Answers are stored under the message's id, which is what makes the cast inside each
        // handler valid.
        iface.answers[KYNGetNewObjectIDMsg::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNGetNewObjectIDMsg&>(message).newID = nextObject++;
            return true;
        };
        iface.answers[KYNMsg5006::kID] = [this](BaseMessage& message)
        {
            // This is 0 until a test sets it, and the value is looked up anew for each question.
            static_cast<KYNMsg5006&>(message).controlledID = controlled;
            return true;
        };
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                // The suffixes appear only when they apply. An object is called unclickable only
                // if isClickable is present and false; with the key missing the line says nothing
                // about it.
                meshes.push_back(
                    std::to_string(load.objectID) + " zim " + std::to_string(load.templateID) + " at " +
                    Point(load.position) + " spawner " + std::to_string(load.spawnerID) +
                    (load.stampRequest ? " delayed" : "") + (load.displayOnly ? " display" : "") +
                    (load.configData.HasKey(u"isClickable") && !load.configData.GetBool(u"isClickable")
                         ? " unclickable"
                         : ""));
                return true;
            });
        camera.Answer<CameraMsg3003>(
            [this](CameraMsg3003& shake)
            {
                // The line is cut off at 159 characters, so a long shake name would lose the last
                // amplitudes. The converted strings are temporaries that live until the call has
                // finished.
                char line[160];
                std::snprintf(line, sizeof(line), "shake %d %s kind %d at %s %g %g %g %g %g %g %g %g %g",
                              shake.cameraIndex, WStringToString(shake.name).c_str(), shake.kind,
                              Point(shake.origin).c_str(), shake.duration, shake.posFrequency,
                              shake.rotFrequency, shake.xAmplitude, shake.yAmplitude, shake.zAmplitude,
                              shake.xRotation, shake.yRotation, shake.zRotation);
                shakes.push_back(line);
                return true;
            });
        root = new NiNode;
        root->SetName("root");
        // Bone positions are relative to the root, so hand_l ends up at (11, 2, 0) in the world
        // and hand_r at (9, 2, 0).
        root->SetTranslate(10.0f, 0.0f, 0.0f);
        for (const auto& [name, at] :
             {std::pair<const char*, NiPoint3>{"hand_l", NiPoint3(1.0f, 2.0f, 0.0f)},
              std::pair<const char*, NiPoint3>{"hand_r", NiPoint3(-1.0f, 2.0f, 0.0f)}})
        {
            NiNode* bone = new NiNode;
            bone->SetName(name);
            bone->SetTranslate(at);
            // From here on the root holds the bone, so the raw pointer needs no release of its
            // own.
            root->AttachChild(bone);
        }
        // World positions are worked out by this call; without it the bones would not yet include
        // the root's offset.
        root->Update(0.0f);
        // Whatever the setup logged is dropped, so a test that looks at the log sees only its own
        // entries.
        LogCapture::Get().Clear();
        log.Clear();
    }

    static std::string Point(const NiPoint3& point)
    {
        char text[64];
        // The %g format leaves out trailing zeros, so expected lines read 10,0,0 and not
        // 10.000000,0.000000,0.000000.
        std::snprintf(text, sizeof(text), "%g,%g,%g", point.x, point.y, point.z);
        return text;
    }

    static std::string Describe(const RenderPlayParticleEffectMsg& play)
    {
        // Builds a line such as "particle fx/visible11 free at 10,0,0 group 3 owner 5". The owner
        // part appears only if the particle reports its end, and the target part only if a node
        // keeps it alive.
        std::string line = std::string("particle ") + play.effectName;
        line += play.attachNode != nullptr ? " on " + play.attachNode->GetName() : std::string(" free");
        line += " at " + Point(play.position) + " group " + std::to_string(play.group);
        if (play.notifyOnEnd)
        {
            line += " owner " + std::to_string(play.notifyTarget);
        }
        if (play.keepAlive != nullptr)
        {
            line += " target " + play.keepAlive->GetName();
        }
        return line;
    }

    // The effect component on a new object of template 40, with the probe answering its questions.
    KYNFXComponent& Effects(KYNOBJID id = kOwner, int32_t componentID = 300, bool localPlayer = false)
    {
        // The order counts: the probe is listening before the effect component starts, so
        // questions asked during the start already get an answer, and the object enters the world
        // complete.
        auto object = Make(id, 0, 40);
        object->SetIsLocalPlayer(localPlayer);
        TestComponent& probe = AddComponent(*object, "owner");
        static const GetNode node;
        static const GetRenderEnvironment environment;
        static const GetPosition position;
        static const AreGfxLoaded loaded;
        static const GetVisible visible;
        static const DelayCreateEffect delay;
        static const PlayAnimation animation;
        static const PCreateEffectFinished finished;
        // This list and the cases in AnswerOwner belong together: a new question needs an entry in
        // both, or the probe either never hears it or leaves it unanswered.
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &node, &environment, &position, &loaded, &visible, &delay, &animation, &finished})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerOwner(message); };
        auto owned = std::make_unique<KYNFXComponent>(componentID, &table, &cache);
        // The reference is taken before the pointer is moved into the object. The component itself
        // stays where it is, so the reference is good until the object is deleted.
        KYNFXComponent& effects = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&effects);
        Enter(std::move(object));
        return effects;
    }

    bool AnswerOwner(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetNode::kID:
            // The same flag governs the node and the AreGfxLoaded answer, so an unloaded model has
            // no node and also says that it is not there.
            static_cast<GetNode&>(message).rnode = modelLoaded ? root : NiNodePtr();
            return true;
        case GetRenderEnvironment::kID:
            static_cast<GetRenderEnvironment&>(message).env = 3;
            return true;
        case GetPosition::kID:
            // This equals the root's translation, so an effect placed by either one lands at the
            // same point.
            static_cast<GetPosition&>(message).pos = NiPoint3(10.0f, 0.0f, 0.0f);
            return true;
        case AreGfxLoaded::kID:
            static_cast<AreGfxLoaded&>(message).bGfxExist = modelLoaded;
            return true;
        case GetVisible::kID:
            // The answer is yes whatever VisibilityChanged last said, so a test controls
            // visibility through that message and not through this query.
            static_cast<GetVisible&>(message).visible = true;
            return true;
        case DelayCreateEffect::kID:
            static_cast<DelayCreateEffect&>(message).bShouldDelay = delayCreate;
            return true;
        case PlayAnimation::kID:
        {
            const auto& play = static_cast<PlayAnimation&>(message);
            char line[96];
            std::snprintf(line, sizeof(line), "animation %s at %g", WStringToString(play.animationID).c_str(),
                          play.fPriority);
            heard.push_back(line);
            return true;
        }
        case PCreateEffectFinished::kID:
            heard.push_back("pcreate finished");
            return true;
        default:
            // Returning false marks the message as not handled, which leaves it as the sender made
            // it.
            return false;
        }
    }

    // The node effects posted to the render interface, one line each: type, priority and what they carry.
    std::vector<std::string> NodeEffects() const
    {
        // The posts are read in order without being removed, so a test that wants only the newest
        // calls render.posts.clear() first. Posts of other kinds are skipped.
        std::vector<std::string> lines;
        for (const RecordingInterface::Post& post : render.posts)
        {
            if (post.message->msgID == RenderNodeEffectMsg::kID)
            {
                const auto& effect = static_cast<const RenderNodeEffectMsg&>(*post.message);
                char line[200];
                std::snprintf(line, sizeof(line),
                              "effect %d at %.2f time %g %g-%g delay %g alpha %g colour %g,%g,%g,%g shader "
                              "%d trail %d args %d",
                              effect.effectType, static_cast<double>(post.priority), effect.effectTime,
                              effect.fadeStart, effect.fadeEnd, effect.delayTime, effect.alpha,
                              effect.color.r, effect.color.g, effect.color.b, effect.color.a, effect.shaderID,
                              effect.trailOrColorCycleID, static_cast<int>(effect.args.Size()));
                lines.push_back(line);
            }
            else if (post.message->msgID == RenderRemoveEffectMsg::kID)
            {
                const auto& remove = static_cast<const RenderRemoveEffectMsg&>(*post.message);
                char line[80];
                // A removal of instance 700 at priority 0.35 reads "remove 700 at 0.35". An id of
                // 0 is printed like any other, so removals of effects that started no particle
                // stay visible.
                std::snprintf(line, sizeof(line), "remove %lld at %.2f%s",
                              static_cast<long long>(remove.effectId), static_cast<double>(post.priority),
                              remove.immediate ? " immediate" : "");
                lines.push_back(line);
            }
        }
        return lines;
    }

    bool Play(const std::string& name, int32_t effectID, const std::u16string& type, KYNOBJID secondary = 0,
              KYNOBJID target = kOwner)
    {
        // The message goes to the default owner unless a target is given, while secondary is the
        // other object the effect refers to, with 0 for none. The result tells whether the message
        // was handled.
        GameMsgWrapper<PlayFXEffect> play(target);
        play.msg.name = name;
        play.msg.effectID = effectID;
        play.msg.effectType = type;
        play.msg.secondary = secondary;
        return Send(play);
    }

    // Components keep using this cache through a pointer, and members are destroyed before the
    // base class, which is why TearDown deletes the objects while the cache is still there.
    EffectsDataCache cache;
    FakeSoundInterface fakeSound{sound};
    NiNodePtr root;
    bool modelLoaded = true;
    bool delayCreate = false;
    KYNOBJID controlled = 0;
    KYNOBJID nextParticle = 700;
    KYNOBJID nextObject = 9000;
    std::vector<std::string> particles;
    std::vector<std::string> meshes;
    std::vector<std::string> shakes;
    // Animations and finished pcreates share this list, so their relative order can be checked as
    // well.
    std::vector<std::string> heard;
};
