#pragma once

#include "kyninterface/KYNMainInterface.h"

#include <cstdint>
#include <map>
#include <memory>

// A top-level interface whose work is split by zone: one handler interface per zone, messages forwarded to
// the handler of the selected zone, and the frame, reload and stop calls run zone by zone. A subclass
// supplies each zone's handler.
class KYNZoneDispatchInterface : public KYNMainInterface
{
public:
    // Map id (16 bits), instance id (16 bits) and clone id (32 bits), low to high; 0 is no zone.
    using ZoneId = uint64_t;

    KYNZoneDispatchInterface();
    ~KYNZoneDispatchInterface() override;
    KYNZoneDispatchInterface(const KYNZoneDispatchInterface&) = delete;
    KYNZoneDispatchInterface& operator=(const KYNZoneDispatchInterface&) = delete;

    bool iSendMessage(BaseMessage* message) override;
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override;
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    void AppendStatusText(std::u16string&) override {}
    void RegisterScriptFunctions(lua_State*) override {}
    void ReloadFromDataCache(int64_t objectId, int32_t templateId) override;
    void SetShuttingDown() override;

    // A new handler for the zone being selected.
    virtual std::unique_ptr<KYNMainInterface> CreateZoneHandler() = 0;
    // With create set, a zone without a handler gets one, started and selected.
    virtual void SelectZone(ZoneId zone, bool create);
    // Shuts down and deletes the selected zone's handler.
    virtual void RemoveCurrentZone();

    // Points every zone-dispatch interface of the process at the zone (none is created).
    static void SelectZoneEverywhere(ZoneId zone);
    static void RemoveZoneEverywhere(ZoneId zone);

    KYNMainInterface* GetCurrentHandler() const { return mCurrent; }
    ZoneId GetCurrentZone() const { return mCurrentZone; }
    size_t GetZoneCount() const { return mZones.size(); }

private:
    std::map<ZoneId, std::unique_ptr<KYNMainInterface>> mZones;
    KYNMainInterface* mCurrent = nullptr;
    ZoneId mCurrentZone = 0;
};
