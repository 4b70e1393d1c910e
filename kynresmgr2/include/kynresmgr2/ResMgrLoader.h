#pragma once

#include "kynresmgr2/ResMgrFileData.h"
#include "platform/engine/NiPointer.h"

class ResMgrRequestResourceMsg;

// Turns one requested file into its loaded asset: Load runs on the loading thread, Complete on the main
// thread just before the request's completion.
class ResMgrLoader
{
public:
    virtual ~ResMgrLoader() = default;

    // The file is null when it could not be read; the loader then leaves the results null or puts its
    // placeholder in.
    virtual void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) = 0;
    // Loading thread, before the file is read: true when the request was answered from a cache.
    virtual bool TakeFromCache(ResMgrRequestResourceMsg&) { return false; }
    // Loading thread, before the file is read: true when the request names no file of its own and the loader
    // has read what it needs itself.
    virtual bool LoadWithoutFile(ResMgrRequestResourceMsg&) { return false; }
    // Skipped for a request that turned main-thread processing off.
    virtual void Complete(ResMgrRequestResourceMsg&) {}
};
