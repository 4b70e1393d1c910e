#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"
#include "kynresmgr2/ResMgrDownloadKey.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrMsg11005.h"
#include "kynresmgr2/ResMgrParticleFiles.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiObject.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <cstdint>
#include <memory>
#include <string>

// Asks the resource manager for one asset; the answer is the request number, the loaded asset comes back on
// the main thread through the completion function or as a copy of the request in the completion message.
class ResMgrRequestResourceMsg : public BaseMessage
{
public:
    static constexpr uint32_t kID = 11000;
    static constexpr uint32_t kDefaultCompletionMsgID = 11019;
    // The kind the loaders pick by the file's extension.
    static constexpr int32_t kKindByExtension = 0;
    // The file's bytes into memory.
    static constexpr int32_t kKindRawFile = 1;
    // A player-made file, fetched first when it is not on the local disk.
    static constexpr int32_t kKindUserFile = 2;
    // A phantom's physics file, answered by PhantomHKXLoaded in place of HKXLoaded.
    // A zone's files by the zone file's path: those missing from the local disk (the zone file, its terrain
    // and scene files and the files of the scenes' objects) are queued for background download; nothing is
    // answered.
    static constexpr int32_t kKindZoneAssets = 12;
    // A particle effect: the path is the effect name, the answer its files in particleFiles.
    static constexpr int32_t kKindParticleEffect = 16;
    static constexpr int32_t kKindPhantomPhysics = 17;
    // A zone's files: the zone file, one of its scene files, its terrain file. Their loaders send level
    // messages through the resource manager's hand-over list rather than a completion.
    static constexpr int32_t kKindZoneFile = 20;
    static constexpr int32_t kKindSceneFile = 21;
    static constexpr int32_t kKindTerrainFile = 22;

    using Completion = void (*)(ResMgrRequestResourceMsg* request);

    ResMgrRequestResourceMsg() : BaseMessage(kID) {}
    // A completion message: the same request under another id.
    ResMgrRequestResourceMsg(uint32_t id, const ResMgrRequestResourceMsg& request)
        : ResMgrRequestResourceMsg(request)
    {
        msgID = id;
    }

    // Set: the completed request is posted as message completionMsgID to completionInterface at priority 0.1
    // and the completion function is not called.
    uint8_t sendCompletionMsg = 0;
    uint32_t completionMsgID = kDefaultCompletionMsgID;
    int32_t completionInterface = -1;
    Completion completion = nullptr;
    void* completionContext = nullptr;
    // Relative to the resource folder.
    std::string fileName = "(invalid)";
    std::string secondText;
    int32_t callerValue = 0;
    ResMgrMsg11005 physics;
    uint8_t loadThroughRenderer = 0;
    uint8_t loadAsTexturingProperty = 1;

    // Results, null until the load has filled them.
    NiPointer<NiAVObject> model;
    // For an animated model (".kfm"): the actor over the model, whose root is the model.
    NiPointer<NiActorManager> actorManager;
    NiPointer<NiObject> animation;
    NiPointer<NiTexturingProperty> texturingProperty;
    NiPointer<NiTexture> texture;
    NiPointer<ResMgrFileData> fileData;
    // The files of a particle effect in load order; null for every other kind.
    NiPointer<ResMgrParticleFiles> particleFiles;

    // The answer of the send.
    int32_t requestID = -1;

    KYNOBJID requesterID = static_cast<KYNOBJID>(-1);
    // By extension: the loader registered for it, else the bytes as read.
    int32_t resourceKind = kKindByExtension;
    float priority = 0.1f;
    float scale = 1.0f;
    int32_t genericID = 0;
    int32_t userGenerated = 1;
    int32_t renderPass = -1;
    // Clear: the loaded root is handed over as read, without the resource manager's own main-thread steps.
    bool mainThreadProcessing = true;
    ResMgrDownloadKey downloadKey = DOWNLOAD_KEY_ZONE;
    // What the loader of the request's kind needs beyond the file (the zone, scene and terrain loaders'
    // parameters); shared by the copies of the request.
    std::shared_ptr<const void> loaderData;
};
