// The replicated state of the movement components as the server sends it: a moving platform's path and state,
// read as the construction and as an update by a platform on an object whose level knows a path of four
// waypoints, then run for a long frame and a short one so that what was read is followed; and a bouncer's
// active flag.
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/KYNBouncerComponent.h"
#include "kyngame/components/physics/KYNPlatformComponent.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlatformResync.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
// The level interface of the target: every name is the one path.
class PathLevel : public KYNMainInterface
{
public:
    PathLevel()
    {
        mPath.SetName(u"P");
        mPath.SetBehavior(LevelPath::PATH_BEHAVIOR_BOUNCE);
        for (int i = 0; i < 4; ++i)
        {
            LevelPathWaypoint& waypoint =
                mPath.AddWaypoint(NiPoint3(10.0f * static_cast<float>(i), 0.0f, 0.0f));
            waypoint.SetWaitTime(i == 2 ? 1.0f : 0.0f);
        }
    }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != LevelGetPathByNameMsg::kID)
        {
            return false;
        }
        static_cast<LevelGetPathByNameMsg*>(message)->path = &mPath;
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_LEVEL; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

private:
    LevelPath mPath;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
    {
        return 0;
    }
    KYNInterfaceTable table;
    PathLevel level;
    table.RegisterInterface(&level);
    {
        KYNGameObject object(700, KynNameValue(), -1, 0, &table);
        auto owned = std::make_unique<KYNPlatformComponent>(25, u"P", 0, &table);
        KYNPlatformComponent* platform = owned.get();
        object.AddComponent(std::move(owned));
        object.StartComponent(platform);
        PhysicsComponentReady ready;
        object.iSendMessage(ready);
        PlatformResync resync;
        object.iSendMessage(resync);
        BitStream stream(data, static_cast<uint32_t>(size), false);
        platform->Unserialize(stream, true);
        platform->Unserialize(stream, false);
        platform->Run(0, 1.0f);
        platform->Run(0, 0.1f);
    }
    KYNBouncerComponent bouncer(6, &table);
    BitStream bouncerStream(data, static_cast<uint32_t>(size), false);
    bouncer.Unserialize(bouncerStream, true);
    bouncer.Unserialize(bouncerStream, false);
    table.UnregisterInterface(&level);
    return 0;
}
