#include "kynresmgr2/ResMgrTextureLoader.h"

#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"

namespace
{
NiTexture* Placeholder()
{
    auto* pixels = new NiPixelData(1, 1);
    uint8_t* texel = pixels->GetPixels();
    texel[0] = texel[1] = texel[2] = texel[3] = 255;
    return NiSourceTexture::Create(pixels);
}
} // namespace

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
    if (request.texture == nullptr)
    {
        GetKynLogger().LogF(
            3, asProperty ? u"texture property was NULL for file: %S" : u"texture was NULL for file: %S",
            request.fileName.c_str());
        request.texture = Placeholder();
    }
    if (asProperty)
    {
        request.texturingProperty = new NiTexturingProperty(request.texture);
        request.texture = nullptr;
    }
}
