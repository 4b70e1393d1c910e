/*
 * Forwards messages and lifecycle calls to one handler per zone. SelectZone sets the current zone
 * and its handler; sends and posts then go to that handler, or are logged and dropped when there
 * is none. Run, Shutdown and ReloadFromDataCache select each zone in all dispatchers before
 * calling its handler, so what the handler sends through another dispatcher lands in the same
 * zone. They finish on zone 0, which stands for no zone.
 */
#include "kyninterface/KYNZoneDispatchInterface.h"

#include "kynutil/KynLogger.h"

#include <algorithm>
#include <vector>

namespace
{

// Every instance of the process, so that a zone change reaches all of them at once. Main thread only.
std::vector<KYNZoneDispatchInterface*>& Instances()
{
    static std::vector<KYNZoneDispatchInterface*> instances;
    return instances;
}

// Copies the ids because a handler may add or remove zones while it runs, which could invalidate
// an iterator into the map. Callers walk the copy and look each id up again, skipping those that
// have gone.
std::vector<KYNZoneDispatchInterface::ZoneId>
ZoneIdsOf(const std::map<KYNZoneDispatchInterface::ZoneId, std::unique_ptr<KYNMainInterface>>& zones)
{
    std::vector<KYNZoneDispatchInterface::ZoneId> ids;
    for (const auto& entry : zones)
        ids.push_back(entry.first);
    return ids;
}

} // namespace

KYNZoneDispatchInterface::KYNZoneDispatchInterface()
{
    Instances().push_back(this);
}

KYNZoneDispatchInterface::~KYNZoneDispatchInterface()
{
    auto& instances = Instances();
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void KYNZoneDispatchInterface::SelectZone(ZoneId zone, bool create)
{
    // Set even when no handler is found: mCurrent is then null, so traffic is refused instead of
    // reaching the previous zone's handler.
    mCurrentZone = zone;
    if (zone == 0)
    {
        mCurrent = nullptr;
        return;
    }
    const auto found = mZones.find(zone);
    if (found != mZones.end())
    {
        mCurrent = found->second.get();
        return;
    }
    if (!create)
    {
        mCurrent = nullptr;
        return;
    }
    std::unique_ptr<KYNMainInterface> handler = CreateZoneHandler();
    mCurrent = handler.get();
    // Stored and made current before it starts, so messages sent back through this dispatcher
    // during Startup reach it. A null handler is stored too, which is why the loops test for null.
    mZones[zone] = std::move(handler);
    if (mCurrent != nullptr)
    {
        mCurrent->Startup();
        mCurrent->PostStartup();
    }
}

void KYNZoneDispatchInterface::SelectZoneEverywhere(ZoneId zone)
{
    for (KYNZoneDispatchInterface* instance : Instances())
        instance->SelectZone(zone, false);
}

void KYNZoneDispatchInterface::RemoveZoneEverywhere(ZoneId zone)
{
    // Every dispatcher enters the zone before the first handler shuts down, so handlers not yet
    // removed can still receive messages from it.
    SelectZoneEverywhere(zone);
    for (KYNZoneDispatchInterface* instance : Instances())
        instance->RemoveCurrentZone();
}

bool KYNZoneDispatchInterface::iSendMessage(BaseMessage* message)
{
    if (mCurrent != nullptr)
        return mCurrent->iSendMessage(message);
    GetKynLogger().LogF(3, u"Message Sent To Nonexistent Zone From %S:%S:%d", message->sourceFile,
                        message->sourceFunction, message->sourceLine);
    return false;
}

void KYNZoneDispatchInterface::PostMessage(float priority, std::unique_ptr<BaseMessage>&& message)
{
    if (mCurrent != nullptr)
    {
        mCurrent->PostMessage(priority, std::move(message));
        return;
    }
    if (message != nullptr)
        GetKynLogger().LogF(3, u"Message Posted To Nonexistent Zone From %S:%S:%d", message->sourceFile,
                            message->sourceFunction, message->sourceLine);
    // The caller's pointer still owns the message until this line, which empties it as a delivered
    // post would.
    message.reset();
}

void KYNZoneDispatchInterface::Run(uint32_t timeMs, float frameTime)
{
    for (ZoneId zone : ZoneIdsOf(mZones))
    {
        SelectZoneEverywhere(zone);
        const auto found = mZones.find(zone);
        if (found != mZones.end() && found->second != nullptr)
            found->second->Run(timeMs, frameTime);
    }
    SelectZoneEverywhere(0);
}

void KYNZoneDispatchInterface::Shutdown()
{
    for (ZoneId zone : ZoneIdsOf(mZones))
    {
        SelectZoneEverywhere(zone);
        const auto found = mZones.find(zone);
        if (found == mZones.end())
            continue;
        if (found->second != nullptr)
            found->second->Shutdown();
        // mCurrent may point at the handler that the erase destroys, so it is cleared first.
        mCurrent = nullptr;
        mZones.erase(found);
    }
    mZones.clear();
    SelectZoneEverywhere(0);
}

void KYNZoneDispatchInterface::ReloadFromDataCache(int64_t objectId, int32_t templateId)
{
    for (ZoneId zone : ZoneIdsOf(mZones))
    {
        SelectZoneEverywhere(zone);
        const auto found = mZones.find(zone);
        if (found != mZones.end() && found->second != nullptr)
            found->second->ReloadFromDataCache(objectId, templateId);
    }
    SelectZoneEverywhere(0);
}

void KYNZoneDispatchInterface::SetShuttingDown()
{
    KYNMainInterface::SetShuttingDown();
    for (auto& entry : mZones)
        if (entry.second != nullptr)
            entry.second->SetShuttingDown();
}

void KYNZoneDispatchInterface::RemoveCurrentZone()
{
    if (mCurrent == nullptr)
        return;
    // Runs while mCurrent is still set, so the handler can be reached during its own shutdown.
    mCurrent->Shutdown();
    mCurrent = nullptr;
    mZones.erase(mCurrentZone);
}
