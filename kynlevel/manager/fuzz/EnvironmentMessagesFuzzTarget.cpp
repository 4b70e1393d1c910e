// Reads fuzzed bytes as a run of environment messages, frames and sky-dome loads: light values, distances,
// progress, view range and frame times as raw float bits (NaN and infinities included), culling-group lists,
// dome names from a small set and loads completed out of order or failing. The values come from the scenes'
// stored settings and from scripts: nothing here may crash, read out of bounds or hang.
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/EnvironmentManager.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7145.h"
#include "kynlevel/LevelMsg7146.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetLightValueMsg.h"
#include "kynlevel/LevelSetSkyDomeMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/ProceduralShapes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A cursor over the input that stops at its end: once the bytes are used up, Byte gives 0, so a
// message begun near the end is still filled completely. The run tests Empty between steps only.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool Flag() { return (Byte() & 1) != 0; }
    float Float()
    {
        // The braced list is evaluated left to right, so the bytes enter raw in input order.
        // Copying the bits instead of converting a number makes NaN and infinities reachable: on a
        // little-endian machine 00 00 80 3F gives 1.0 and 00 00 C0 7F gives a NaN.
        uint8_t raw[4] = {Byte(), Byte(), Byte(), Byte()};
        float value = 0.0f;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    NiColor Colour() { return NiColor(Float(), Float(), Float()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Keeps the dome requests for the run to complete in any order.
class DomeLoader : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != ResMgrRequestResourceMsg::kID)
        {
            return false;
        }
        // Stored by value, so the request outlives the sender's message; it stays open until
        // CompleteLoad picks it.
        requests.push_back(*static_cast<ResMgrRequestResourceMsg*>(message));
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return 1; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<ResMgrRequestResourceMsg> requests;
};

void Range(Bytes& in, EnvironmentRange& range)
{
    range.fogNear = in.Float();
    range.fogFar = in.Float();
    range.postFogSolid = in.Float();
    range.postFogFade = in.Float();
    range.staticObjectCutoff = in.Float();
    range.dynamicObjectCutoff = in.Float();
}

// Every value is read whatever the flags say, so flipping a flag bit does not shift the meaning of
// later bytes. The part up to and including the group count takes 111 bytes and each group adds 9,
// so a message with 7 groups uses 174.
void LightData(Bytes& in, EnvironmentManager& environment)
{
    LevelSetLightEnvDataMsg set;
    const uint8_t flags = in.Byte();
    set.setAll = (flags & 1) != 0;
    set.hasAmbient = (flags & 2) != 0;
    set.hasLightColor = (flags & 4) != 0;
    set.hasLightPosition = (flags & 8) != 0;
    set.hasFogColor = (flags & 16) != 0;
    set.hasRanges = (flags & 32) != 0;
    set.replaceCullGroups = (flags & 64) != 0;
    set.markSceneModified = (flags & 128) != 0;
    set.hasSpecular = set.hasUpperHemi = in.Flag();
    set.ambient = in.Colour();
    set.lightColor = in.Colour();
    set.specular = set.upperHemi = in.Colour();
    set.lightPosition = NiPoint3(in.Float(), in.Float(), in.Float());
    set.fogColor = in.Colour();
    Range(in, set.rangeMin);
    Range(in, set.rangeMax);
    const int groups = in.Byte() % 8;
    for (int index = 0; index < groups; ++index)
    {
        CullingGroupCutoff group;
        // The cast makes negative ids reachable: byte 200 becomes -56. Nothing keeps the ids
        // apart, so one list may name a group twice with different cutoffs.
        group.groupID = static_cast<int8_t>(in.Byte());
        group.cutoffMin = in.Float();
        group.cutoffMax = in.Float();
        set.cullGroups.push_back(group);
    }
    environment.HandleMessage(set);
}

// One progress value serves all the selected channels: flags 255 select everything, flags 0
// nothing. No LightData step has to come first, so progress can arrive for a channel that was
// given no value yet.
void Progress(Bytes& in, EnvironmentManager& environment)
{
    LevelSetLightValueMsg progress;
    const uint8_t flags = in.Byte();
    progress.setAll = (flags & 1) != 0;
    progress.ambient = progress.specular = progress.upperHemi = (flags & 2) != 0;
    progress.lightColor = (flags & 4) != 0;
    progress.lightPosition = (flags & 8) != 0;
    progress.fogColor = (flags & 16) != 0;
    progress.skyBlend = (flags & 32) != 0;
    progress.ranges = (flags & 64) != 0;
    progress.cullGroups = (flags & 128) != 0;
    progress.progress = in.Float();
    environment.HandleMessage(progress);
}

void CompleteLoad(Bytes& in, DomeLoader& loader)
{
    // The modulo below divides by the size, so an empty list has to leave first.
    if (loader.requests.empty())
    {
        return;
    }
    const size_t which = in.Byte() % loader.requests.size();
    // The copy is taken before the erase destroys the stored request. The completion then works on
    // a local, so a new request sent from inside it can grow the vector without moving the one
    // being completed.
    ResMgrRequestResourceMsg done = loader.requests[which];
    loader.requests.erase(loader.requests.begin() + static_cast<std::ptrdiff_t>(which));
    // An even byte skips the model and completes the request as it was stored, which plays the
    // failed load.
    if (in.Flag())
    {
        NiNodePtr dome = new NiNode;
        NiNodePtr inner = new NiNode;
        inner->AttachChild(
            ProceduralShapes::BuildBox(NiPoint3(-1, -1, -1), NiPoint3(1, 1, 1), NiColorA(1, 1, 1, 1), false));
        dome->AttachChild(inner);
        done.model = dome.data();
    }
    done.completion(&done);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kNames[] = {"sky/a.nif", "sky/b.nif", "sky/c.nif", "(invalid)", ""};
    KYNInterfaceTable table;
    DomeLoader loader;
    table.RegisterInterface(&loader);
    bool editor = false;
    {
        // The inner scope ends the manager before the loader is unregistered and destroyed. The
        // query captures editor by reference, so editor has to be declared outside this scope.
        EnvironmentManager environment(table, [&editor] { return editor; });
        Bytes in(data, size);
        // At most 96 steps are run, which bounds the time for a long input; the bytes after them
        // are ignored.
        for (int step = 0; step < 96 && !in.Empty(); ++step)
        {
            switch (in.Byte() % 11)
            {
            case 0:
                LightData(in, environment);
                break;
            case 1:
                Progress(in, environment);
                break;
            case 2:
            {
                LevelMsg7145 range;
                range.viewRange = in.Float();
                environment.HandleMessage(range);
                break;
            }
            case 3:
            {
                LevelMsg7146 fog;
                fog.fogEnabled = in.Flag();
                environment.HandleMessage(fog);
                break;
            }
            case 4:
                environment.Run(in.Float(), in.Float());
                break;
            case 5:
            {
                LevelSetSkyDomeMsg dome;
                // With so few names the same dome is often asked for again while an earlier
                // request for it is still open. "(invalid)" is the manager's kNoSkyDome.
                dome.skyDomeName = kNames[in.Byte() % 5];
                dome.markSceneModified = in.Flag();
                environment.SetSkyDome(dome);
                break;
            }
            case 6:
                CompleteLoad(in, loader);
                break;
            case 7:
                environment.ResetEnvironment();
                break;
            case 8:
                environment.CreateSunlight(in.Float());
                break;
            case 9:
            {
                LevelGetLightEnvDataMsg showing;
                environment.HandleMessage(showing);
                LevelMsg7141 target;
                environment.HandleMessage(target);
                break;
            }
            default:
                // Only remainder 10 lands here. The manager is not told of the change; it sees the
                // new value when it next calls its query.
                editor = in.Flag();
                break;
            }
        }
        // Loads may still be open here. They are dropped with the loader and not completed, since
        // CompleteLoad runs only inside the loop.
        environment.Shutdown();
    }
    table.UnregisterInterface(&loader);
    return 0;
}
