#pragma once

#include "kynresmgr2/ResMgrLoader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ResMgrFileSource;

// Kind 12, a zone's files ahead of entering it (the login screen asks for the first zone's): on the loading
// thread it reads the zone file and its scene files as they are on the local disk and queues what is missing
// of the zone file, its terrain and scene files; on the main thread it asks for the files of the scenes'
// object templates and queues those that are missing. Every queued file is a background download; with
// downloads off (no RESOURCEDOWNLOADURL) nothing is read or queued. The request gets no answer.
class ResMgrZoneAssetsLoader final : public ResMgrLoader
{
public:
    struct Hooks
    {
        const ResMgrFileSource* files = nullptr;
        std::function<bool()> downloadsEnabled;
        // Queues one path below the resource folder for a background download.
        std::function<void(const std::string& path)> queueDownload;
        // Main thread: the files an object of the template is drawn from, as the game data names them.
        std::function<std::vector<std::string>(int32_t templateID)> templateFiles;
    };

    explicit ResMgrZoneAssetsLoader(Hooks hooks) : m_hooks(std::move(hooks)) {}

    bool LoadWithoutFile(ResMgrRequestResourceMsg& request) override;
    void Load(ResMgrRequestResourceMsg&, const NiPointer<ResMgrFileData>&) override {}
    void Complete(ResMgrRequestResourceMsg& request) override;

private:
    // Queues the path when no candidate of it is on the disk; true when it is there.
    bool Present(const std::string& path) const;

    Hooks m_hooks;
};
