// The terrain manager's light tools: the shadow and lighting bakes into the blend maps' alpha, and the
// operations that set, recombine and resize a chunk's blend map.
#include "kynlevel/TerrainManager.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7129.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/MapResampler.h"
#include "kynlevel/QMMsg7134.h"
#include "kynlevel/TerrainMapPixels.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynui/UIChatLine.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kMaxShadowImage = 2048;
constexpr uint32_t kLightViewSide = 64;
constexpr float kDownSample[] = {1, 1, 2, 3, 3, 2, 1, 1};
const float kOneTap[] = {1.0f};
// The shader-map slot of a chunk's blend texture, as the terrain loader fills it.
constexpr unsigned int kBlendTextureSlot = 4;
constexpr float kContinuationPriority = 0.01f;
// The terms handed back for a bake that is missing.
const std::vector<float>& NoTerms()
{
    static const std::vector<float> none;
    return none;
}

NiPoint3 Normalised(NiPoint3 v)
{
    v.Unitize();
    return v;
}

float Clamp01(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

uint8_t LightByte(float v)
{
    return static_cast<uint8_t>(Clamp01(v) * 255.0f);
}

// An engine camera looks along its first rotation column, with its up and right vectors the other two.
NiCameraPtr MakeCamera(const NiPoint3& position, const NiPoint3& direction, const NiPoint3& up,
                       const NiPoint3& right, const NiFrustum& frustum)
{
    NiCameraPtr camera = new NiCamera;
    camera->SetTranslate(position);
    camera->SetRotate(NiMatrix3(direction, up, right));
    camera->SetViewFrustum(frustum);
    camera->Update(0.0f);
    return camera;
}

// The brightness of a pixel of a visibility view: its colour channels' mean, at most 1.
float Brightness(const uint8_t* pixel)
{
    return std::min((static_cast<float>(pixel[0]) + pixel[1] + pixel[2]) / 765.0f, 1.0f);
}
// The mean over a visibility view of a weight of each pixel (row i, column j) and its brightness.
template <typename Weight> float MeanOverView(const NiPixelData& view, Weight weight)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < kLightViewSide; ++i)
    {
        for (uint32_t j = 0; j < kLightViewSide; ++j)
        {
            sum += weight(i, j, Brightness(view.GetTexel(j, i)));
        }
    }
    return sum / static_cast<float>(kLightViewSide * kLightViewSide);
}
} // namespace

NiPixelDataPtr TerrainManager::RenderView(NiCamera* camera, int32_t kind, uint32_t side,
                                          const std::u16string& imageName, NiTexturingProperty* shadow,
                                          NiCamera* shadowCamera)
{
    NiPixelDataPtr pixels = new NiPixelData(side, side, 1);
    RenderToTextureMsg render;
    render.camera = camera;
    render.pixels = pixels;
    render.kind = kind;
    render.dynamicEffect = shadow;
    render.lightCamera = shadowCamera;
    render.fileName = imageName;
    render.saveToFile = false;
    // A render the render interface cannot serve leaves the buffer as made.
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &render, KYN_MSG_SITE);
    return pixels;
}

NiPoint3 TerrainManager::SunDirection(bool target)
{
    if (target)
    {
        LevelMsg7141 light;
        SendToLevel(light);
        return light.lightPosition;
    }
    LevelGetLightEnvDataMsg light;
    SendToLevel(light);
    return light.lightPosition;
}

void TerrainManager::SendBakeDoneNotice(uint32_t index)
{
    UISendMessage chat("SendChat");
    FillChatLine(chat, KynFormat(u"Light Bake done on chunk %i\n", static_cast<int32_t>(index)));
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &chat, KYN_MSG_SITE);
}

void TerrainManager::PostBakeStep(std::unique_ptr<QMMsg7134> step)
{
    m_table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kContinuationPriority, std::move(step), KYN_MSG_SITE);
}

void TerrainManager::HandleBakeShadows(const QMMsg7134& request)
{
    const uint32_t index = request.chunkIndex;
    if (index >= m_chunksReceived || index >= m_chunks.size())
    {
        return;
    }
    TerrainChunk& chunk = m_chunks[index];
    const uint32_t size = chunk.blendMapSize;
    const size_t texels = size_t{size} * size;
    const NiPoint3 d = Normalised(SunDirection(false));
    // A chunk whose paint maps have not come has nothing to bake into, and counts as done; one whose blend
    // map or heights are damaged is refused aloud. Neither ends a chain: the chunks after it still get baked.
    if (size == 0)
    {
        ContinueShadowChain(request, true);
        return;
    }
    if (chunk.blendMap.size() < texels * 4 || chunk.heights.empty())
    {
        GetKynLogger().LogF(
            2,
            u"Terrain: shadow bake of chunk %u refused (blend map of %llu bytes for side %u, %llu heights)",
            index, static_cast<unsigned long long>(chunk.blendMap.size()), size,
            static_cast<unsigned long long>(chunk.heights.size()));
        ContinueShadowChain(request, false);
        return;
    }
    const float hx = (chunk.maxX - chunk.minX) / 2.0f;
    const float hz = (chunk.maxZ - chunk.minZ) / 2.0f;
    const float cx = chunk.originX + hx;
    const float cz = chunk.originZ + hz;
    const auto [low, high] = std::minmax_element(chunk.heights.begin(), chunk.heights.end());
    const float hMax = *high;
    const float range = hMax - *low;

    // The sun sees the chunk and half a chunk around it; the top camera exactly the chunk.
    const NiPoint3 yAxis(0.0f, 1.0f, 0.0f);
    const NiCameraPtr sun =
        MakeCamera(NiPoint3(cx, hMax, cz) - d * 100.0f, d, d.Cross(yAxis.Cross(d)), d.Cross(yAxis),
                   NiFrustum(-2.0f * hx, 2.0f * hx, 2.0f * hz, -2.0f * hz, 1.0f, range + 1000.0f, true));
    const uint32_t side = std::min(kMaxShadowImage, 4 * size);
    const NiPixelDataPtr shadowImage =
        RenderView(sun, 0, side, KynFormat(u"shadowMap_%i.bmp", static_cast<int32_t>(index)));
    NiTexturingPropertyPtr shadow = new NiTexturingProperty;
    shadow->SetBaseTexture(NiSourceTexture::Create(shadowImage));
    const NiCameraPtr top =
        MakeCamera(NiPoint3(cx, hMax + 200.0f, cz), NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f),
                   NiPoint3(-1.0f, 0.0f, 0.0f), NiFrustum(-hx, hx, hz, -hz, 1.0f, range + 1000.0f, true));
    const NiPixelDataPtr terrain = RenderView(
        top, 2, side, KynFormat(u"shadowTerrain_%i.bmp", static_cast<int32_t>(index)), shadow, sun);

    // The shadow darkness is the rendered terrain's alpha.
    std::vector<float> darkness(size_t{side} * side);
    const uint8_t* pixels = terrain->GetPixels();
    for (size_t pixel = 0; pixel < darkness.size(); ++pixel)
    {
        darkness[pixel] = pixels[pixel * 4 + 3];
    }
    if (!request.blurWeights.empty())
    {
        std::vector<float> blurred(darkness.size());
        ResampleFloatMap(darkness.data(), side, side, blurred.data(), side, side, request.blurWeights.data(),
                         static_cast<uint32_t>(request.blurWeights.size()), 1);
        darkness.swap(blurred);
    }
    std::vector<float> light(texels);
    ResampleFloatMap(darkness.data(), side, side, light.data(), size, size, kDownSample,
                     static_cast<uint32_t>(std::size(kDownSample)), 1);
    // The image is turned and mirrored into the blend map's layout.
    for (uint32_t m = 0; m < size; ++m)
    {
        for (uint32_t n = 0; n < size; ++n)
        {
            const float v = (1.0f - light[size_t{m} * size + n] / 255.0f) + request.shadowOffset;
            chunk.blendMap[(size_t{size - 1 - n} * size + (size - 1 - m)) * 4 + 3] = LightByte(v);
        }
    }
    m_chunkMeshes->SetChunkDirty(index, false, false, true, false);
    ContinueShadowChain(request, true);
}

void TerrainManager::ContinueShadowChain(const QMMsg7134& request, bool baked)
{
    const uint32_t index = request.chunkIndex;
    if (baked)
    {
        SendBakeDoneNotice(index);
        UpdateShadowMapFromBlendAlpha(index);
    }
    if (request.continueBake)
    {
        // The following chunks get the defaults, so no blur; the index past the last chunk ends the chain.
        auto next = std::make_unique<QMMsg7134>();
        next->chunkIndex = index + 1;
        next->continueBake = true;
        next->shadowBake = true;
        next->shadowOffset = request.shadowOffset;
        PostBakeStep(std::move(next));
    }
}

void TerrainManager::HandleBakeLighting(const QMMsg7134& request)
{
    const uint32_t index = request.chunkIndex;
    if (index >= m_chunksReceived || index >= m_chunks.size())
    {
        return;
    }
    if (m_bakedSunLight.empty())
    {
        m_bakedSunLight.resize(m_chunkCount);
        m_bakedSkyLight.resize(m_chunkCount);
    }
    // This step's texel first, so that a chunk's last texel is in its blend alpha before the notice and the
    // shadow copy.
    BakeLighting(index, request.column, request.row, request.sunWeight, request.skyWeight);
    if (!request.continueBake || (!request.force && m_bakeStopRequested))
    {
        return;
    }
    m_bakeStopRequested = false;
    const uint32_t size = m_chunks[index].blendMapSize;
    uint32_t column = request.column + 1;
    uint32_t row = request.row;
    if (column >= size)
    {
        column = 0;
        ++row;
    }
    if (row < size)
    {
        auto next = std::make_unique<QMMsg7134>();
        next->chunkIndex = index;
        next->column = column;
        next->row = row;
        next->continueBake = true;
        next->sunWeight = request.sunWeight;
        next->skyWeight = request.skyWeight;
        next->shadowOffset = request.shadowOffset;
        PostBakeStep(std::move(next));
        return;
    }
    SendBakeDoneNotice(index);
    UpdateShadowMapFromBlendAlpha(index);
}

void TerrainManager::BakeLighting(uint32_t index, uint32_t column, uint32_t row, float sunWeight,
                                  float skyWeight)
{
    // The light is asked for before anything of the chunk is looked at, whether or not the texel turns out to
    // be bakeable.
    const NiPoint3 lv = Normalised(SunDirection(true) * -1.0f);
    if (index >= m_chunks.size())
    {
        return;
    }
    TerrainChunk& chunk = m_chunks[index];
    const uint32_t size = chunk.blendMapSize;
    const uint32_t perRow = chunk.samplesPerRow;
    const size_t texel = size_t{row} * size + column;
    if (size == 0 || perRow < 2 || column >= size || row >= size || chunk.blendMap.size() < (texel + 1) * 4)
    {
        return;
    }
    const float r = static_cast<float>(perRow - 1) / static_cast<float>(size);
    const float spacing = chunk.spacing;
    const float wx = static_cast<float>(row) * r * spacing + chunk.originX + r * spacing / 2.0f;
    const float wz = static_cast<float>(column) * r * spacing + chunk.originZ + r * spacing / 2.0f;
    const auto xi = static_cast<uint32_t>(static_cast<float>(row) * r);
    const auto zi = static_cast<uint32_t>(static_cast<float>(column) * r);
    const size_t i00 = size_t{xi} * perRow + zi;
    const size_t i01 = i00 + 1;
    const size_t i10 = i00 + perRow;
    const size_t i11 = i10 + 1;
    // A chunk with fewer rows than samples per row has no cell there.
    if (i11 >= chunk.heights.size())
    {
        return;
    }
    m_flair->SetShown(false);

    const float fx = (wx - (chunk.originX + static_cast<float>(xi) * spacing)) / spacing;
    const float fz = (wz - (chunk.originZ + static_cast<float>(zi) * spacing)) / spacing;
    const float eye = fx > 0.5f ? chunk.heights[fz > 0.5f ? i11 : i10] : chunk.heights[fz > 0.5f ? i01 : i00];
    const auto normal = [&](size_t sample)
    { return m_chunkMeshes->GetSampleNormal(index, static_cast<uint32_t>(sample)); };
    const NiPoint3 a = Normalised(normal(i10) * (1.0f - fx) + normal(i11) * fx);
    const NiPoint3 b = Normalised(normal(i00) * (1.0f - fx) + normal(i01) * fx);
    const NiPoint3 n = Normalised(b * (1.0f - fz) + a * fz);
    const NiPoint3 position(wx, eye + 0.3f, wz);
    const NiPoint3 zAxis(0.0f, 0.0f, 1.0f);

    // The sky: a 90-degree view along the normal, each pixel weighed toward the view's centre.
    const NiCameraPtr skyCamera = MakeCamera(position, n, zAxis.Cross(n), zAxis.Cross(n).Cross(n),
                                             NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 500.0f, false));
    const NiPixelDataPtr sky = RenderView(skyCamera, 1, kLightViewSide, u"");
    const float skyTerm = MeanOverView(*sky,
                                       [](uint32_t i, uint32_t j, float bright)
                                       {
                                           return std::pow(bright, 2.2f) *
                                                  std::cos(static_cast<float>(i) / 32.0f - 1.0f) *
                                                  std::cos(static_cast<float>(j) / 32.0f - 1.0f);
                                       });

    // The sun: a narrow view toward it.
    const float lambert = Clamp01(n * lv);
    const NiCameraPtr sunCamera = MakeCamera(position, lv, zAxis.Cross(lv), zAxis.Cross(lv).Cross(lv),
                                             NiFrustum(-0.15f, 0.15f, 0.15f, -0.15f, 0.1f, 500.0f, false));
    const NiPixelDataPtr sunView = RenderView(sunCamera, 1, kLightViewSide, u"");
    const float mean = MeanOverView(*sunView, [](uint32_t, uint32_t, float bright) { return bright; });
    const float sunTerm = std::pow(mean, 5.0f) * std::max(lambert, 0.5f);

    const float v = 1.0f - ((1.0f - sunTerm) * sunWeight + (1.0f - skyTerm) * skyWeight / 2.0f);
    const size_t texels = size_t{size} * size;
    for (std::vector<std::vector<float>>* terms : {&m_bakedSunLight, &m_bakedSkyLight})
    {
        if (terms->size() <= index)
        {
            terms->resize(size_t{index} + 1);
        }
        if ((*terms)[index].size() != texels)
        {
            (*terms)[index].assign(texels, 0.0f);
        }
    }
    m_bakedSunLight[index][texel] = sunTerm;
    m_bakedSkyLight[index][texel] = skyTerm;
    chunk.blendMap[texel * 4 + 3] = LightByte(v);
    m_chunkMeshes->SetChunkDirty(index, false, false, true, false);
    m_flair->SetShown(true);
}

void TerrainManager::SetChunkLightValue(uint32_t index, float value)
{
    if (index >= m_chunks.size())
    {
        return;
    }
    TerrainChunk& chunk = m_chunks[index];
    const uint8_t alpha = LightByte(value);
    for (size_t offset = 3; offset < chunk.blendMap.size(); offset += 4)
    {
        chunk.blendMap[offset] = alpha;
    }
    m_chunkMeshes->SetChunkDirty(index, false, false, true, false);
}

void TerrainManager::CombineBakedLight(uint32_t index, float sunWeight, float skyWeight, float offset)
{
    if (index >= m_chunks.size())
    {
        return;
    }
    TerrainChunk& chunk = m_chunks[index];
    const std::vector<float>& sun = GetBakedSunLight(index);
    const std::vector<float>& sky = GetBakedSkyLight(index);
    const size_t texels = size_t{chunk.blendMapSize} * chunk.blendMapSize;
    // Terms of another side than the blend map's belong to no texel of it: the chunk then has no usable bake.
    if (!sun.empty() && sun.size() == texels && sky.size() == texels)
    {
        const float sum = sunWeight + skyWeight;
        // The sky term is divided by the weights' sum here, where the bake halves it: the two differ on
        // purpose.
        for (size_t t = 0; t < texels && t * 4 + 3 < chunk.blendMap.size(); ++t)
        {
            const float e =
                sum == 0.0f
                    ? 0.0f
                    : Clamp01(1.0f - ((1.0f - sun[t]) * sunWeight + (1.0f - sky[t]) * skyWeight / sum));
            chunk.blendMap[t * 4 + 3] = LightByte(offset + e);
        }
    }
    m_chunkMeshes->SetChunkDirty(index, false, false, true, false);
}

void TerrainManager::ResizeBlendMap(uint32_t index, uint32_t size)
{
    if (index >= m_chunksReceived || index >= m_chunks.size() || size == 0)
    {
        return;
    }
    TerrainChunk& chunk = m_chunks[index];
    const uint32_t oldSize = chunk.blendMapSize;
    const size_t oldTexels = size_t{oldSize} * oldSize;
    if (oldSize == 0 || chunk.blendMap.size() < oldTexels * 4)
    {
        return;
    }
    const size_t texels = size_t{size} * size;
    std::vector<uint8_t> blend(texels * 4);
    ResampleByteMap(chunk.blendMap.data(), oldSize, oldSize, blend.data(), size, size, kOneTap, 1, 4);

    // The dominant-layer map follows to the nearest old texel; the shadow map is made again from the alpha.
    std::vector<uint8_t> textureIndex((texels + 3) / 4, 0);
    if (chunk.textureIndexMap.size() >= (oldTexels + 3) / 4)
    {
        for (uint32_t y = 0; y < size; ++y)
        {
            for (uint32_t x = 0; x < size; ++x)
            {
                const size_t oldX = std::min<size_t>(size_t{x} * oldSize / size, oldSize - 1);
                const size_t oldY = std::min<size_t>(size_t{y} * oldSize / size, oldSize - 1);
                const size_t from = oldY * oldSize + oldX;
                const size_t to = size_t{y} * size + x;
                const auto slot =
                    static_cast<uint8_t>((chunk.textureIndexMap[from / 4] >> (6 - 2 * (from % 4))) & 3);
                textureIndex[to / 4] |= static_cast<uint8_t>(slot << (6 - 2 * (to % 4)));
            }
        }
    }
    if (chunk.texturing != nullptr)
    {
        NiDynamicTexture* texture = NiDynamicTexture::Create(size, size);
        int pitch = 0;
        if (uint8_t* pixels = texture->Lock(pitch))
        {
            for (uint32_t y = 0; y < size; ++y)
            {
                CopyTerrainMapToPixels(blend.data() + size_t{y} * size * 4, size, pixels + size_t(pitch) * y);
            }
            texture->UnLock();
        }
        chunk.texturing->SetShaderMap(kBlendTextureSlot, std::make_unique<NiTexturingProperty::Map>(texture));
    }
    LevelMsg7129 replace;
    LevelSetTerrainChunkInfoMsg& info = replace.chunkInfo;
    info.chunkIndex = static_cast<int32_t>(index);
    info.shaderID = chunk.shaderId;
    info.textureIDs = chunk.textureIds;
    info.texturingProperty = chunk.texturing;
    info.colourMapSize = chunk.colourMapSize;
    info.colourMap = chunk.colourMap;
    info.blendMapSize = size;
    info.blendMap = std::move(blend);
    info.shadowMap.assign(texels, 0);
    info.textureIndexMap = std::move(textureIndex);
    ReplaceTerrainChunkMaps(replace);
    UpdateShadowMapFromBlendAlpha(index);
    // The stored bake terms are laid out texel by texel like the alpha, so they follow it to the new side;
    // terms of any other layout no longer belong to a texel and are dropped.
    if (chunk.blendMapSize == size && size != oldSize)
    {
        for (std::vector<std::vector<float>>* terms : {&m_bakedSunLight, &m_bakedSkyLight})
        {
            if (index >= terms->size() || (*terms)[index].empty())
            {
                continue;
            }
            std::vector<float>& stored = (*terms)[index];
            if (stored.size() != oldTexels)
            {
                stored.clear();
                continue;
            }
            std::vector<float> resized(texels);
            ResampleFloatMap(stored.data(), oldSize, oldSize, resized.data(), size, size, kOneTap, 1, 1);
            stored.swap(resized);
        }
    }
}

const std::vector<float>& TerrainManager::GetBakedSunLight(uint32_t index) const
{
    return index < m_bakedSunLight.size() ? m_bakedSunLight[index] : NoTerms();
}

const std::vector<float>& TerrainManager::GetBakedSkyLight(uint32_t index) const
{
    return index < m_bakedSkyLight.size() ? m_bakedSkyLight[index] : NoTerms();
}
