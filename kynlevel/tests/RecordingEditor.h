#pragma once

#include "kynlevel/QMManager.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The world editor as the paths see it: its render list, in the order of additions and removals, and its
// projection onto the screen, which a case scripts.
class RecordingEditor : public QMManager
{
public:
    struct Change
    {
        bool added = false;
        NiAVObjectPtr object;
        int32_t group = 0;
    };

    bool iSendMessage(BaseMessage*) override { return false; }
    void PostMessage(float, std::unique_ptr<BaseMessage>) override {}
    void Startup(TerrainManager&) override {}
    void Shutdown(bool) override {}
    void Run(float, float) override {}
    void HandleNewZone(Zone&) override {}
    void HandleZoneLoaded(Zone&) override {}
    void FillZoneScenes(Zone&) override {}
    void FillZoneTransitions(Zone&) override {}
    void RaiseCollectibleIdCounter(Scene&) override {}
    bool SaveZone(Zone*, const std::u16string&, bool, uint16_t, uint32_t) override { return false; }
    bool SaveRecoveryCopy() override { return false; }
    void AddRenderObject(NiAVObject* object, int32_t group) override
    {
        changes.push_back({true, object, group});
    }
    void RemoveRenderObject(NiAVObjectPtr& holder) override
    {
        if (!holder)
            return;
        changes.push_back({false, holder, 0});
        holder = nullptr;
    }
    void SendChatMSG(const std::u16string&) override {}
    bool GetPointScreenLoc(const NiPoint3& point, int32_t& x, int32_t& y) override
    {
        return project && project(point, x, y);
    }

    // The objects on the render list now, named, in the order they were added.
    std::vector<NiAVObject*> Listed(const std::string& name) const
    {
        std::vector<NiAVObject*> listed;
        for (const Change& change : changes)
        {
            if (change.added)
                listed.push_back(change.object);
            else
                std::erase(listed, change.object.data());
        }
        std::erase_if(listed, [&](NiAVObject* object) { return object->GetName() != name; });
        return listed;
    }

    std::vector<Change> changes;
    std::function<bool(const NiPoint3&, int32_t&, int32_t&)> project;
};
