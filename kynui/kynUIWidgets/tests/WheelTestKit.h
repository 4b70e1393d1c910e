#pragma once

// The creation wheels against recording fakes of the resource manager (1), the input (2), the UI (14) and the
// render interface (15), with pieces that are test actors: actors of the engine stand-in whose sequences are
// made by name and length, over a root with the named sub-objects the part wheels paint.
#include "kyngame/testing/GameObjTestFakes.h"

#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the process-wide logger delivers at level 4 (errors); the logger cannot drop a reporter, so one is
// installed for the whole test program.
inline std::vector<std::u16string>& LoggedErrors()
{
    static std::vector<std::u16string> lines;
    class Capture : public KynLogger::Reporter
    {
    public:
        Capture() : Reporter(4) {}
        bool Log(const char16_t* text, int32_t) override
        {
            lines.emplace_back(text);
            return true;
        }
    };
    static const bool installed = []
    {
        GetKynLogger().AddReporter(std::make_unique<Capture>());
        return true;
    }();
    (void)installed;
    return lines;
}

// An actor of named clamped sequences of given lengths (seconds), ids 0, 1, ... in order, over a root node
// with one child per sub-object name, each with its own material.
class WheelTestActor : public NiActorManager
{
public:
    WheelTestActor(const std::string& rootName, const std::vector<std::pair<std::string, float>>& sequences,
                   const std::vector<std::string>& subObjects = {})
    {
        NiNodePtr root = new NiNode;
        root->SetName(rootName);
        for (const std::string& name : subObjects)
        {
            NiNodePtr child = new NiNode;
            child->SetName(name);
            child->AttachProperty(new NiMaterialProperty);
            root->AttachChild(child);
        }
        NiActorManagerPtr over = NiActorManager::Create(root.data());
        TakeActor(*over);
        SequenceID id = 0;
        for (const auto& [name, length] : sequences)
        {
            NiControllerSequencePtr sequence = new NiControllerSequence(name);
            sequence->SetCycleType(NiControllerSequence::CLAMP);
            sequence->SetKeyTimes(0.0f, length);
            AddSequence(id++, sequence);
        }
    }

    // The name of the sequence asked for last (the target), empty for none.
    std::string TargetName() const
    {
        const NiControllerSequence* sequence = GetSequence(GetTargetAnimation());
        return sequence != nullptr ? sequence->GetName() : std::string();
    }
    float TargetFrequency() const
    {
        const NiControllerSequence* sequence = GetSequence(GetTargetAnimation());
        return sequence != nullptr ? sequence->GetFrequency() : 0.0f;
    }
};
using WheelTestActorPtr = NiPointer<WheelTestActor>;

// The resource manager's requests: each gets the next handle and waits until the case completes it (with an
// actor, or as failed); a cancel withdraws a request by handle or every request of a requester, as the
// resource manager does for queued, loading and finished requests alike.
class WheelResources
{
public:
    void InstallOn(RecordingInterface& resources)
    {
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                request.requestID = nextHandle++;
                asked.push_back(request);
                pending.emplace(request.requestID, request);
                return true;
            });
        resources.Answer<ResMgrCancelRequestMsg>(
            [this](ResMgrCancelRequestMsg& cancel)
            {
                cancelledRequesters.push_back(cancel.requester);
                for (auto it = pending.begin(); it != pending.end();)
                {
                    const bool match = cancel.requester != nullptr ? it->second.completionContext == cancel.requester
                                                                   : it->first == cancel.requestID;
                    it = match ? pending.erase(it) : std::next(it);
                }
                return true;
            });
    }

    // Runs the completion of a pending request with the actor (null: the load failed); false when the
    // request is not pending (never asked, done or withdrawn).
    bool Complete(int32_t handle, NiActorManager* actor)
    {
        const auto found = pending.find(handle);
        if (found == pending.end())
            return false;
        ResMgrRequestResourceMsg completion = found->second;
        pending.erase(found);
        completion.actorManager = actor;
        completion.completion(&completion);
        return true;
    }
    std::vector<int32_t> PendingHandles() const
    {
        std::vector<int32_t> handles;
        for (const auto& entry : pending)
            handles.push_back(entry.first);
        return handles;
    }

    std::map<int32_t, ResMgrRequestResourceMsg> pending;
    std::vector<ResMgrRequestResourceMsg> asked;
    std::vector<const void*> cancelledRequesters;
    int32_t nextHandle = 100;
};

class WheelFixture : public ::testing::Test
{
protected:
    WheelFixture() : resources(1), input(2), ui(14), render(15)
    {
        for (RecordingInterface* fake : {&resources, &input, &ui, &render})
            table.RegisterInterface(fake);
        requests.InstallOn(resources);
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& focus)
            {
                focus.hasFocus = hasFocus;
                return true;
            });
        input.Answer<InputMsg6009>(
            [this](InputMsg6009& moved)
            {
                moved.dx = moveX;
                moved.wheel = wheel;
                return true;
            });
        input.Answer<InputMsg6010>(
            [this](InputMsg6010& position)
            {
                position.x = cursorX;
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = 1000;
                size.height = 750;
                return true;
            });
        ui.Answer<UIInvokeFlash>(
            [this](UIInvokeFlash& invoke)
            {
                flash.push_back(std::string(invoke.functionPath) + " " + WStringToString(invoke.argument));
                return true;
            });
        At(1000000);
    }

    // The frame timer's time in milliseconds.
    static void At(uint32_t ms) { GetKynFrameTimer().SetTimeSeconds(static_cast<float>(ms) / 1000.0f); }
    static uint32_t Now() { return GetKynFrameTimer().GetTimeMs(); }

    // The fade each node was last given since the last look, by node name.
    std::map<std::string, float> Fades()
    {
        std::map<std::string, float> alphas;
        for (const RecordingInterface::Post& post : render.posts)
        {
            if (post.message->msgID != RenderNodeEffectMsg::kID)
                continue;
            const auto* effect = static_cast<const RenderNodeEffectMsg*>(post.message.get());
            EXPECT_EQ(effect->effectType, 1);
            EXPECT_FLOAT_EQ(effect->fadeStart, effect->fadeEnd);
            EXPECT_FLOAT_EQ(post.priority, 0.65f);
            alphas[effect->node->GetName()] = effect->fadeEnd;
        }
        render.posts.clear();
        return alphas;
    }
    std::vector<std::string> Flash()
    {
        std::vector<std::string> lines;
        lines.swap(flash);
        return lines;
    }

    KYNInterfaceTable table;
    RecordingInterface resources;
    RecordingInterface input;
    RecordingInterface ui;
    RecordingInterface render;
    WheelResources requests;
    bool hasFocus = true;
    int32_t moveX = 0;
    int32_t wheel = 0;
    int32_t cursorX = 500;
    std::vector<std::string> flash;
};
