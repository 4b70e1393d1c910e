#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiTexture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What generated geometry asks of the render interface, the resource manager and the physics layer; the
// resource manager hands its own implementation to every procedural object it makes.
class ProceduralServices
{
public:
    // Called on the main thread with the loaded texture, or null when it could not be had.
    using TextureDone = std::function<void(NiTexture*)>;

    virtual ~ProceduralServices() = default;

    virtual void AddRenderObject(NiAVObject* pkNode, int32_t iRenderMode, int32_t iRenderPass) = 0;
    virtual void RemoveRenderObject(NiAVObject* pkNode) = 0;
    virtual void RequestTexture(const std::u16string& kFileName, TextureDone kDone) = 0;
    virtual void ReleaseTexture(const std::u16string& kFileName) = 0;
    // A static convex shape over the hull (x-z outline) from its base up by fHeight; 0 when none was made.
    virtual uint32_t CreateVolumeShape(const std::vector<NiPoint3>& kHull, float fHeight) = 0;
    virtual void ReleaseVolumeShape(uint32_t uiShape) = 0;
    // Where a game object stands and the radius of its bounds, for geometry drawn under it; false when the
    // object is not known (the default: services with no game objects to ask).
    virtual bool GetObjectGround(uint64_t /*uiObjectID*/, NiPoint3& /*kPosition*/, float& /*fRadius*/)
    {
        return false;
    }
};
