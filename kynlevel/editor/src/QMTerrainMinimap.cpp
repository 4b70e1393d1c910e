// The terrain tool's minimap: every chunk rendered from straight above in the render core's five minimap
// kinds, each saved as a bitmap.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace
{
constexpr int32_t kSmallestSize = 4;
constexpr int32_t kDefaultSize = 64;
constexpr float kCameraLift = 200.0f;
constexpr float kNear = 1.0f;
constexpr float kFarBeyondRange = 1000.0f;
constexpr int32_t kLayers = 5;
constexpr int32_t kFirstKind = 3;
constexpr int32_t kBitmapFormat = 0;
} // namespace

void QMTerrainManager::GenerateMinimap(const std::u16string& baseName, int32_t imageSize)
{
    if (m_levelTerrain == nullptr || !m_levelTerrain->IsComplete())
        return;
    const uint32_t count = m_levelTerrain->GetChunkCount();
    LevelGetTerrainBoundsMsg grid;
    m_levelTerrain->GetTerrainBounds(grid);
    const uint32_t columns = grid.chunksAcross;
    const uint32_t rows = grid.chunksDown;
    if (count == 0 || columns == 0 || rows == 0)
        return;

    float lowest = FLT_MAX;
    float highest = -FLT_MAX;
    for (uint32_t index = 0; index < count; ++index)
    {
        for (const float height : m_levelTerrain->GetChunk(index)->heights)
        {
            lowest = std::min(lowest, height);
            highest = std::max(highest, height);
        }
    }
    if (lowest > highest)
        return;
    const float range = highest - lowest;
    const std::vector<NiExtraDataPtr> shaderValues = {new NiFloatExtraData(lowest, "attr_var_baseline"),
                                                      new NiFloatExtraData(range, "attr_var_normalize")};
    const auto size = static_cast<unsigned>(imageSize < kSmallestSize ? kDefaultSize : imageSize);

    int32_t number = 1;
    // From the last chunk back along x, through every row of the last column, then the column before it.
    for (uint32_t k = 0; k < columns; ++k)
    {
        for (uint32_t l = 0; l < rows; ++l)
        {
            const uint64_t offset = uint64_t{l} * columns + k;
            if (offset >= count)
                continue;
            const TerrainChunk& chunk = *m_levelTerrain->GetChunk(static_cast<uint32_t>(count - 1 - offset));
            const float hx = (chunk.maxX - chunk.minX) / 2.0f;
            const float hz = (chunk.maxZ - chunk.minZ) / 2.0f;
            // Looking down (0, -1, 0) with +z up the image and -x to its right.
            NiCameraPtr camera = new NiCamera;
            camera->SetTranslate(chunk.originX + hx, highest + kCameraLift, chunk.originZ + hz);
            camera->SetRotate(NiMatrix3(NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f),
                                        NiPoint3(-1.0f, 0.0f, 0.0f)));
            camera->SetViewFrustum(NiFrustum(-hx, hx, hz, -hz, kNear, range + kFarBeyondRange, true));
            camera->Update(0.0f);
            // Held here as well, so that a texture the renderer gives no buffer is released with the run.
            const NiRenderedTexturePtr texture = NiRenderedTexture::Create(size, size);
            NiRenderTargetGroupPtr target = NiRenderTargetGroup::Create(texture);
            // A size past the largest texture the renderer draws into: no chunk can be rendered at it.
            if (target == nullptr)
            {
                GetKynLogger().LogF(2, u"Minimap: no render target of %u x %u texels; nothing rendered", size,
                                    size);
                return;
            }
            // The memory the render core reads the target back into before it writes the file.
            NiPixelDataPtr pixels = new NiPixelData(size, size);

            char digits[16];
            std::snprintf(digits, sizeof digits, "%04i", number++);
            for (int32_t layer = 0; layer < kLayers; ++layer)
            {
                RenderToTextureMsg render;
                render.camera = camera;
                render.targetGroup = target;
                render.pixels = pixels;
                render.propertyList = shaderValues;
                render.kind = kFirstKind + layer;
                render.saveToFile = true;
                render.fileFormat = kBitmapFormat;
                render.fileName = baseName + u"_Layer" + UTF8ToWString(std::to_string(layer)) + u"_Chunk" +
                                  UTF8ToWString(digits) + u".bmp";
                GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &render, KYN_MSG_SITE);
            }
        }
    }
}
