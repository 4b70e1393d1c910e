// The terrain tool's bitmap round trip: the whole terrain's heights, colour map, blend weights and shadow as
// four 24-bit bitmaps laid over the chunk grid, and those bitmaps read back onto the chunks.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelSetTerrainEditingMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/MapResampler.h"
#include "kynlevel/QMExportSelectionColladaMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/engine/NiImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>

namespace
{
constexpr float kResampleKernel[] = {1.0f, 2.0f, 1.0f};
constexpr float kFlatRange = 0.001f;
constexpr float kRgbHeightScale = 1000.0f;

// One 24-bit image, three bytes a pixel in the file's blue, green, red order, rows top first.
struct Image
{
    Image(uint32_t w, uint32_t h) : width(w), height(h), bytes(size_t{w} * h * 3, 0) {}
    uint8_t* At(uint32_t row, uint32_t column) { return &bytes[(size_t{row} * width + column) * 3]; }
    // Column 0 becomes the last: the image shows the largest z on the left.
    void MirrorColumns()
    {
        for (uint32_t row = 0; row < height && width != 0; ++row)
            for (uint32_t left = 0, right = width - 1; left < right; ++left, --right)
                std::swap_ranges(At(row, left), At(row, left) + 3, At(row, right));
    }
    bool HasPixels() const { return width != 0 && height != 0; }
    bool Write(FILE* file) const
    {
        return WriteBitmapStream(file, 24, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                 bytes.data(), nullptr);
    }

    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> bytes;
};

// The path without the extension of its last part, the folder kept.
std::u16string StemOf(const std::u16string& path)
{
    const size_t dot = path.find_last_of(u'.');
    const size_t separator = path.find_last_of(u"/\\");
    if (dot == std::u16string::npos || (separator != std::u16string::npos && dot < separator))
        return path;
    return path.substr(0, dot);
}

// Block position i of the `largest` positions taken from a chunk of `size`: trunc(size × i / largest). A
// chunk of the largest size maps one to one, and as i stays below `largest` no index passes the chunk's last.
uint32_t MapIndex(uint32_t i, uint32_t size, uint32_t largest)
{
    if (size == 0 || largest == 0)
        return 0;
    return std::min(static_cast<uint32_t>(uint64_t{size} * i / largest), size - 1);
}

// The chunk's map at the side the image uses, resampled when its own side differs; empty for no map.
std::vector<uint8_t> MapAtSide(const std::vector<uint8_t>& map, uint32_t side, uint32_t wanted)
{
    if (side == 0 || map.size() < size_t{side} * side * 4)
        return {};
    if (side == wanted)
        return map;
    std::vector<uint8_t> resampled(size_t{wanted} * wanted * 4);
    ResampleByteMap(map.data(), side, side, resampled.data(), wanted, wanted, kResampleKernel, 3, 4);
    return resampled;
}

// A decoded image, RGBA texels; null when the file is missing or not an image. A commit of files together
// that a kill interrupted is finished first, so that the bitmap read is one whole version of itself.
NiPixelDataPtr ReadImage(const std::u16string& fileName)
{
    SafeFileWriter::FinishInterruptedCommit(fileName);
    std::ifstream in;
    const std::streamoff size =
        OpenRegularFile(in, KynHostPath::Resolve(fileName), std::ios::binary | std::ios::ate)
            ? static_cast<std::streamoff>(in.tellg())
            : -1;
    if (size <= 0)
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return nullptr;
    const char* why = nullptr;
    NiPixelDataPtr image = NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
    return image != nullptr && image->GetWidth() != 0 && image->GetHeight() != 0 ? image : nullptr;
}

// The pixel of an image for a point at (u, v) of the whole grid, u along z with the columns mirrored. u and v
// are single precision and the product is not rounded back to it before truncation: a place just below a
// pixel's (vertex column 7 of 64 in the first of ten chunk columns: 640 × u = 6.9999999) takes the pixel
// before.
const uint8_t* PixelAt(const NiPixelData& image, float u, float v)
{
    const double w = image.GetWidth() - 1;
    const double h = image.GetHeight() - 1;
    const auto x = static_cast<uint32_t>(std::clamp(w * double{u}, 0.0, w));
    const auto y = static_cast<uint32_t>(std::clamp(h * double{v}, 0.0, h));
    return image.GetTexel(image.GetWidth() - 1 - x, y);
}

float Fraction(uint32_t i, uint32_t steps)
{
    return steps == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(steps);
}

bool SendToLevel(BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &message, KYN_MSG_SITE);
}

// Writes one file of an export under its temporary name and replaces the old file only when it is whole; a
// file that cannot be written keeps its old content and is logged, and the export goes on without it.
bool WriteExportFile(const std::u16string& path, const std::function<bool(FILE*)>& write)
{
    SafeFileWriter writer(path, u"wb", false);
    FILE* file = nullptr;
    if (writer.Open(&file) == 0 && file != nullptr && write(file) && writer.Commit())
        return true;
    writer.Discard();
    GetKynLogger().LogF(2, u"Terrain export: %s could not be written", path.c_str());
    return false;
}
} // namespace

bool QMTerrainManager::ExportTerrain(const std::u16string& fileName, bool minimap, int32_t minimapSize)
{
    if (!IsTerrainLoaded())
        return false;
    LevelGetTerrainBoundsMsg grid;
    m_levelTerrain->GetTerrainBounds(grid);
    const uint32_t columns = grid.chunksAcross;
    const uint32_t rows = grid.chunksDown;
    const uint32_t count = m_levelTerrain->GetChunkCount();
    uint32_t a = 1, b = 1, n = 0, m = 0;
    float lowest = 500000.0f, highest = -500000.0f;
    for (uint32_t index = 0; index < count; ++index)
    {
        const TerrainChunk& chunk = *m_levelTerrain->GetChunk(index);
        if (!chunk.inUse)
            continue;
        a = std::max(a, chunk.samplesPerRow);
        b = std::max(b, chunk.rows);
        n = std::max(n, chunk.colourMapSize);
        m = std::max(m, chunk.blendMapSize);
        for (const float height : chunk.heights)
        {
            lowest = std::min(lowest, height);
            highest = std::max(highest, height);
        }
    }
    const bool flat = highest - lowest < kFlatRange;
    Image heights((a - 1) * columns + 1, (b - 1) * rows + 1);
    Image colour(n * columns, n * rows);
    Image blend(m * columns, m * rows);
    Image shadow(m * columns, m * rows);
    for (uint32_t index = 0; index < count && columns != 0; ++index)
    {
        const TerrainChunk& chunk = *m_levelTerrain->GetChunk(index);
        const uint32_t c = index % columns;
        const uint32_t r = index / columns;
        if (!chunk.inUse || r >= rows)
            continue;
        if (!flat && chunk.heights.size() >= size_t{chunk.samplesPerRow} * chunk.rows)
        {
            for (uint32_t i = 0; i < b; ++i)
            {
                const uint32_t row = MapIndex(i, chunk.rows, b);
                for (uint32_t j = 0; j < a; ++j)
                {
                    const float height =
                        chunk
                            .heights[size_t{row} * chunk.samplesPerRow + MapIndex(j, chunk.samplesPerRow, a)];
                    const float grey =
                        std::clamp(255.0f * (height - lowest) / (highest - lowest), 0.0f, 255.0f);
                    uint8_t* pixel = heights.At(r * (b - 1) + i, c * (a - 1) + j);
                    pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(grey);
                }
            }
        }
        const std::vector<uint8_t> colours = MapAtSide(chunk.colourMap, chunk.colourMapSize, n);
        const std::vector<uint8_t> weights = MapAtSide(chunk.blendMap, chunk.blendMapSize, m);
        for (uint32_t i = 0; i < n && !colours.empty(); ++i)
            for (uint32_t j = 0; j < n; ++j)
                std::copy_n(&colours[(size_t{i} * n + j) * 4], 3, colour.At(r * n + i, c * n + j));
        for (uint32_t i = 0; i < m && !weights.empty(); ++i)
        {
            for (uint32_t j = 0; j < m; ++j)
            {
                const uint8_t* texel = &weights[(size_t{i} * m + j) * 4];
                std::copy_n(texel, 3, blend.At(r * m + i, c * m + j));
                uint8_t* light = shadow.At(r * m + i, c * m + j);
                light[0] = light[1] = light[2] = texel[3];
            }
        }
    }
    const std::u16string stem = StemOf(fileName);
    // Each file stands on its own: one that cannot be written does not keep the others from being exported.
    // A bitmap without pixels (no chunk has that map) is not written.
    bool written = true;
    for (auto [image, suffix] : {std::pair{&heights, u".bmp"}, std::pair{&colour, u"_color.bmp"},
                                 std::pair{&blend, u"_blend.bmp"}, std::pair{&shadow, u"_shadow.bmp"}})
    {
        image->MirrorColumns();
        if (image->HasPixels() &&
            !WriteExportFile(stem + suffix, [bitmap = image](FILE* file) { return bitmap->Write(file); }))
            written = false;
    }
    if (!WriteExportFile(stem + u".obj", [this](FILE* file) { return m_levelTerrain->WriteObj(file); }))
        written = false;
    QMExportSelectionColladaMsg collada;
    collada.fileName = WStringToUTF8(stem + u".dae");
    SendToLevel(collada);
    if (minimap)
        GenerateMinimap(stem, minimapSize);
    return written;
}

void QMTerrainManager::ImportTerrain(const std::u16string& fileName, float low, float high,
                                     const std::array<bool, 4>& flags)
{
    const auto [importHeights, importColour, importBlend, importShadow] = flags;
    if (!IsTerrainLoaded())
        return;
    // Outside terrain mode the paths keep their heights above the ground while the ground moves.
    const bool holdPaths = importHeights && !m_active;
    if (holdPaths)
    {
        LevelSetTerrainEditingMsg editing;
        editing.terrainToolActive = true;
        SendToLevel(editing);
    }
    const std::u16string stem = StemOf(fileName);
    const NiPixelDataPtr grey = ReadImage(fileName);
    const NiPixelDataPtr colour = ReadImage(stem + u"_color.bmp");
    const NiPixelDataPtr shadow = ReadImage(stem + u"_shadow.bmp");
    const NiPixelDataPtr blend = ReadImage(stem + u"_blend.bmp");
    const NiPixelDataPtr rgbHeights = ReadImage(stem + u"_heightRGB.bmp");

    LevelGetTerrainBoundsMsg grid;
    m_levelTerrain->GetTerrainBounds(grid);
    const uint32_t columns = grid.chunksAcross;
    const uint32_t rows = grid.chunksDown;
    for (uint32_t index = 0; index < m_levelTerrain->GetChunkCount() && columns != 0 && rows != 0; ++index)
    {
        TerrainChunk& chunk = *m_levelTerrain->GetChunk(index);
        if (!chunk.inUse)
            continue;
        const float c = static_cast<float>(index % columns);
        const float r = static_cast<float>(index / columns);
        const auto u = [&](uint32_t j, uint32_t steps)
        { return (Fraction(j, steps) + c) / static_cast<float>(columns); };
        const auto v = [&](uint32_t i, uint32_t steps)
        { return (Fraction(i, steps) + r) / static_cast<float>(rows); };
        if (importHeights && (grey != nullptr || rgbHeights != nullptr) &&
            chunk.heights.size() >= size_t{chunk.samplesPerRow} * chunk.rows)
        {
            for (uint32_t i = 0; i < chunk.rows; ++i)
            {
                for (uint32_t j = 0; j < chunk.samplesPerRow; ++j)
                {
                    const float pu = u(j, chunk.samplesPerRow - 1);
                    const float pv = v(i, chunk.rows - 1);
                    float& height = chunk.heights[size_t{i} * chunk.samplesPerRow + j];
                    if (rgbHeights != nullptr)
                    {
                        const uint8_t* p = PixelAt(*rgbHeights, pu, pv);
                        height = static_cast<float>(p[0] + 256 * p[1] + 65536 * p[2]) / kRgbHeightScale;
                    }
                    else
                    {
                        height = low + static_cast<float>(PixelAt(*grey, pu, pv)[0]) / 255.0f * (high - low);
                    }
                }
            }
        }
        const uint32_t n = chunk.colourMapSize;
        if (importColour && colour != nullptr && chunk.colourMap.size() >= size_t{n} * n * 4)
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                for (uint32_t j = 0; j < n; ++j)
                {
                    const uint8_t* p = PixelAt(*colour, u(j, n), v(i, n));
                    uint8_t* texel = &chunk.colourMap[(size_t{i} * n + j) * 4];
                    texel[0] = p[2];
                    texel[1] = p[1];
                    texel[2] = p[0];
                }
            }
        }
        const uint32_t m = chunk.blendMapSize;
        if (chunk.blendMap.size() >= size_t{m} * m * 4)
        {
            for (uint32_t i = 0; i < m; ++i)
            {
                for (uint32_t j = 0; j < m; ++j)
                {
                    uint8_t* texel = &chunk.blendMap[(size_t{i} * m + j) * 4];
                    if (importShadow && shadow != nullptr)
                        texel[3] = PixelAt(*shadow, u(j, m), v(i, m))[0];
                    if (importBlend && blend != nullptr)
                    {
                        const uint8_t* p = PixelAt(*blend, u(j, m), v(i, m));
                        texel[0] = p[2];
                        texel[1] = p[1];
                        texel[2] = p[0];
                    }
                }
            }
        }
    }
    LevelTerrainDirty dirty;
    dirty.heightsChanged = dirty.flairDirty = importHeights;
    // The chunks rebuild only the maps flagged here: an imported tint would otherwise stay unseen.
    dirty.colourMapChanged = importColour;
    dirty.blendMapChanged = importBlend || importShadow;
    dirty.physicsUpdate = true;
    dirty.allChunks = true;
    SendToLevel(dirty);
    if (holdPaths)
    {
        LevelSetTerrainEditingMsg editing;
        editing.terrainToolActive = false;
        SendToLevel(editing);
    }
}
