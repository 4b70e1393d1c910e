#pragma once

#include "kyninterface/InterfaceMsgQueue.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Scene;
class TerrainManager;
class Zone;

// The root of the built-in world editor Quillmark, which the level manager creates, runs and deletes; every
// level message the level manager does not handle itself reaches it while it is on.
class QMManager : public InterfaceMsgQueue
{
public:
    ~QMManager() override = default;

    virtual bool iSendMessage(BaseMessage* message) = 0;
    // The editor owns the message from here on and handles it in its message pump during Run.
    virtual void PostMessage(float priority, std::unique_ptr<BaseMessage> message) = 0;

    virtual void Startup(TerrainManager& terrain) = 0;
    // Without quitting the editor also tells the world server that editing has ended.
    virtual void Shutdown(bool quitting) = 0;
    virtual void Run(float seconds, float frameSeconds) = 0;

    virtual void HandleNewZone(Zone& zone) = 0;
    virtual void HandleZoneLoaded(Zone& zone) = 0;
    // Copy the editor's scene lists and scene transitions into the zone before a save.
    virtual void FillZoneScenes(Zone& zone) = 0;
    virtual void FillZoneTransitions(Zone& zone) = 0;
    virtual void RaiseCollectibleIdCounter(Scene& scene) = 0;
    // Writes the zone and its files (the zone saver); false when nothing was written.
    virtual bool SaveZone(Zone* zone, const std::u16string& fileName, bool flag, uint16_t zoneID,
                          uint32_t value) = 0;
    // The zone file a zone load reads, which the editor's level saver remembers and saves under.
    virtual void SetLevelSaverFileName(const std::u16string& /*path*/) {}
    // Saves the unsaved changes to a recovery copy before a stop that cannot ask the user; true when one was
    // written.
    virtual bool SaveRecoveryCopy() = 0;

    // Drawn every frame while the editor runs: a negative group for path lines, waypoint markers and racing
    // planes, 0 or more for the direction indicator.
    virtual void AddRenderObject(NiAVObject* object, int32_t group) = 0;
    // Empties the holder after the removal is posted; an empty holder is left alone.
    virtual void RemoveRenderObject(NiAVObjectPtr& holder) = 0;
    // One line in the editor's chat box.
    virtual void SendChatMSG(const std::u16string& line) = 0;
    // False when the point does not project onto the screen.
    virtual bool GetPointScreenLoc(const NiPoint3& point, int32_t& x, int32_t& y) = 0;
};

// Builds the world editor when it is switched on; empty while the program has no editor.
using QMManagerFactory = std::function<std::unique_ptr<QMManager>()>;
