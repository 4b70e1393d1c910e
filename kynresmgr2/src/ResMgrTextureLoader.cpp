/*
 * Serves texture requests from two caches, one for textures and one for the texturing properties
 * built around them. TakeFromCache looks for a finished asset, Load makes a texture from file
 * bytes, and Complete turns what they left in the request into the answer, stores it and fills in
 * for a failed load.
 */
#include "kynresmgr2/ResMgrTextureLoader.h"

#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResourceManager2.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/system/SystemClock.h"

namespace
{
// One texel with all four bytes at 255. The pointer returned is raw, so the caller must put it in
// a counted pointer.
NiTexture* Placeholder()
{
    auto* pixels = new NiPixelData(1, 1);
    uint8_t* texel = pixels->GetPixels();
    texel[0] = texel[1] = texel[2] = texel[3] = 255;
    return NiSourceTexture::Create(pixels);
}
} // namespace

ResMgrTextureLoader::ResMgrTextureLoader(ResourceManager2& caches, const SystemClock& clock)
    : m_caches(caches), m_clock(clock)
{
}

// True can also mean that a property request found just the texture; Complete then builds the
// property.
bool ResMgrTextureLoader::TakeFromCache(ResMgrRequestResourceMsg& request)
{
    const uint32_t now = static_cast<uint32_t>(m_clock.ReadMilliseconds());
    if (request.loadAsTexturingProperty != 0)
    {
        NiPointer<NiRefObject> property =
            m_caches.Find(ResourceManager2::kTexturingPropertyCache, request.fileName, now);
        // A cache miss and an asset of another type both give null here, and both fall through to
        // the texture cache.
        request.texturingProperty = dynamic_cast<NiTexturingProperty*>(property.data());
        if (request.texturingProperty != nullptr)
        {
            return true;
        }
    }
    // A texture already loaded also serves a property request: the property is built around it.
    NiPointer<NiRefObject> texture = m_caches.Find(ResourceManager2::kTextureCache, request.fileName, now);
    request.texture = dynamic_cast<NiTexture*>(texture.data());
    return request.texture != nullptr;
}

void ResMgrTextureLoader::Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file)
{
    if (file != nullptr)
    {
        request.texture =
            NiSourceTexture::CreateFromMemory(file->GetData(), file->GetBytes().size(), request.fileName);
    }
}

void ResMgrTextureLoader::Complete(ResMgrRequestResourceMsg& request)
{
    const bool asProperty = request.loadAsTexturingProperty != 0;
    if (asProperty && request.texturingProperty != nullptr)
    {
        return;
    }
    const uint32_t now = static_cast<uint32_t>(m_clock.ReadMilliseconds());
    // Taken before the placeholder goes in, since the texture is non-null afterwards. It keeps the
    // placeholder out of both caches, so a later request for the name does not find it there.
    const bool loaded = request.texture != nullptr;
    if (loaded)
    {
        // A texture that came from the cache is put back under the same name, which just renews
        // its time of use.
        m_caches.Add(ResourceManager2::kTextureCache, request.fileName, request.texture, now);
    }
    else
    {
        GetKynLogger().LogF(
            3, asProperty ? u"texture property was NULL for file: %S" : u"texture was NULL for file: %S",
            request.fileName.c_str());
        request.texture = Placeholder();
    }
    if (asProperty)
    {
        request.texturingProperty = new NiTexturingProperty(request.texture);
        if (loaded)
        {
            m_caches.Add(ResourceManager2::kTexturingPropertyCache, request.fileName,
                         request.texturingProperty, now);
        }
        // A property request is answered by the property alone.
        request.texture = nullptr;
    }
}
