/*
 * Saves the level's terrain as a .raw height field file named after the zone. SaveDevelopment
 * drives it: it works out the path, opens the file, has WriteTerrain fill it and commits only when
 * that worked. WriteTerrain asks the level by message for the grid and then for one chunk at a
 * time, encodes the chunk's colour and blend maps as compressed images and hands the chunk to
 * TerrainFileFormat. The path is kept in m_path, so GetHeightFieldFileName has to run before
 * GiveNameToLevelManager, which sends that member.
 */
#include "kynlevel/editor/QMTerrainSaver.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelSetTerrainSaveNameMsg.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevelloaders/TerrainFileFormat.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/SafeFileWriter.h"

#include <filesystem>

namespace
{
constexpr size_t kTexelSize = TerrainFileFormat::kTexelSize;

bool SendToLevel(BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &message, KYN_MSG_SITE);
}

// Shown alike for a file that cannot be opened and for a write or commit that fails; where
// WriteTerrain refused the data, the log holds the particular cause.
void ReportSaveFailure()
{
    SendChatLine(u"Failed to open file.");
    SendChatLine(u"Make sure you have the latest from AlienBrain.");
    SendChatLine(u"And that the file is not read-only.");
}

// Borrows the elements without copying them, and turns a null pointer into an empty span. The
// vector must outlive the span and keep its size meanwhile.
template <typename Value> std::span<const Value> Lent(const std::vector<Value>* values)
{
    return values == nullptr ? std::span<const Value>() : std::span<const Value>(*values);
}

// The chunk record of an answer; false when the chunk has no height field (it is not loaded).
bool ViewOfAnswer(const QMGetTerrainChunkInfoMsg& answer, TerrainFileFormat::ChunkView& view,
                  TerrainLodTables& lod)
{
    if (answer.heights == nullptr)
    {
        return false;
    }
    view.index = answer.chunkIndex;
    view.a = answer.samplesPerRow;
    view.b = answer.rows;
    view.originX = answer.originX;
    view.originZ = answer.originZ;
    view.textureIDs = answer.textureIDs;
    view.spacing = answer.spacing;
    view.heights = *answer.heights;
    view.colourSize = answer.colourMapSize;
    view.colourTexels = Lent(answer.colourMap);
    view.blendSize = answer.blendMapSize;
    view.blendTexels = Lent(answer.blendMap);
    view.flairList = Lent(answer.flairList);
    view.sceneMap = Lent(answer.sceneMap);
    // The mask is worked out before IsWritable has judged the chunk, so the count is capped by
    // what the map holds: a blendSize of 32 asks for 1024 texels, but a map of 1000 is read for
    // 1000 only.
    view.layerMask = TerrainFileFormat::LayerMask(
        view.blendTexels.data(),
        std::min(view.blendTexels.size() / kTexelSize, size_t{view.blendSize} * view.blendSize));
    if (answer.lodVertexMasks == nullptr)
    {
        return true;
    }
    // The level-of-detail tables are copied, as the file writes them; their lists are short beside the maps.
    lod.vertexMasks = *answer.lodVertexMasks;
    lod.vertexCounts = answer.lodVertexCounts;
    lod.indexCounts = answer.lodIndexCounts;
    for (int level = 0; level < TerrainLodTables::kLevels; ++level)
    {
        if (answer.lodIndexLists[level] != nullptr)
            lod.indexLists[level] = *answer.lodIndexLists[level];
    }
    // The view only points at the caller's tables, so lod has to live until the chunk is written.
    view.lod = &lod;
    return true;
}
} // namespace

std::u16string QMTerrainSaver::GetHeightFieldFileName(const std::u16string& zoneFileName)
{
    // Both separators are searched by hand, which gives the same name whichever one the zone path
    // uses: "maps\zone01.zon" and "maps/zone01.zon" both become "zone01.raw". Only the last
    // extension is replaced, so "zone.v2.zon" gives "zone.v2.raw".
    const size_t separator = zoneFileName.find_last_of(u"\\/");
    std::filesystem::path name(separator == std::u16string::npos ? zoneFileName
                                                                 : zoneFileName.substr(separator + 1));
    name.replace_extension(".raw");
    LevelGetZoneFilePathMsg folder;
    SendToLevel(folder);
    m_path = folder.zoneFilePath;
    if (!m_path.empty() && m_path.back() != u'\\' && m_path.back() != u'/')
    {
        m_path += u'\\';
    }
    m_path += name.u16string();
    return m_path;
}

void QMTerrainSaver::GiveNameToLevelManager()
{
    LevelSetTerrainSaveNameMsg name;
    name.fileName = m_path;
    SendToLevel(name);
}

bool QMTerrainSaver::WriteDiffuseMapAsDDS(const uint8_t* texels, size_t byteCount, uint32_t side,
                                          NiImageFile::DXTForm form, std::vector<uint8_t>& out)
{
    // Emptied first because WriteTerrain reuses its buffers from chunk to chunk: a map refused
    // below leaves no image here, not that of the chunk before.
    out.clear();
    if (side == 0)
    {
        return false;
    }
    // Widened before multiplying, so that a large side does not wrap in 32 bits. Bytes beyond the
    // count are ignored; fewer are an error.
    const size_t count = size_t{side} * side;
    if (texels == nullptr || byteCount < count * kTexelSize)
    {
        GetKynLogger().LogF(
            4, u"Unable To Save Properly!  WriteDiffuseMapAsDDS unable to create source texture!");
        return false;
    }
    // The image's channels are red, green, blue, alpha; a texel's bytes are blue, green, red, alpha.
    std::vector<uint8_t> rgba(count * kTexelSize);
    for (size_t t = 0; t < count; ++t)
    {
        const uint8_t* texel = texels + t * kTexelSize;
        rgba[t * 4] = texel[2];
        rgba[t * 4 + 1] = texel[1];
        rgba[t * 4 + 2] = texel[0];
        rgba[t * 4 + 3] = texel[3];
    }
    if (!NiImageFile::EncodeCompressedDDS(form, side, side, rgba, out))
    {
        GetKynLogger().LogF(
            4,
            u"Unable To Save Properly!  WriteDiffuseMapAsDDS unable to create texture from file in memory!");
        return false;
    }
    return true;
}

bool QMTerrainSaver::WriteTerrain(FILE* file, int32_t mode)
{
    CheckedWriter writer(file);
    QMGetTerrainInfoMsg info;
    SendToLevel(info);
    // The product is taken in 64 bits, so two large sides cannot wrap round to a matching count. A
    // grid of 10 x 10 must answer 100 chunks; an empty grid with 0 chunks passes and gives a
    // header alone.
    if (info.chunkCount < 0 || info.chunksAcross < 0 || info.chunksDown < 0 ||
        int64_t{info.chunksAcross} * info.chunksDown != info.chunkCount)
    {
        GetKynLogger().LogF(3, u"The terrain answers %d chunks for a grid of %d x %d; not saved",
                            info.chunkCount, info.chunksAcross, info.chunksDown);
        return false;
    }
    TerrainFileFormat::WriteHeader(writer, static_cast<uint32_t>(info.chunksAcross),
                                   static_cast<uint32_t>(info.chunksDown));
    std::vector<uint8_t> colourImage, blendImage, compacted;
    for (int32_t index = 0; index < info.chunkCount && writer.Ok(); ++index)
    {
        QMGetTerrainChunkInfoMsg answer;
        answer.chunkIndex = static_cast<uint32_t>(index);
        // Only an optimized save asks the level to refresh the level-of-detail tables; other modes
        // write them as they are.
        answer.refreshLod = mode == kOptimizedSave;
        SendToLevel(answer);
        TerrainFileFormat::ChunkView view;
        TerrainLodTables lod;
        // The reader refuses a chunk that is not at its index, so the saver refuses to write one.
        if (!ViewOfAnswer(answer, view, lod) || view.index != static_cast<uint32_t>(index) ||
            !TerrainFileFormat::IsWritable(view))
        {
            GetKynLogger().LogF(3, u"Terrain chunk %d is not loaded or falls short of its sizes; not saved",
                                index);
            return false;
        }
        WriteDiffuseMapAsDDS(view.colourTexels.data(), view.colourTexels.size(), view.colourSize,
                             NiImageFile::DXT1, colourImage);
        // The blend image carries the visible layers' weights compacted, as the game draws them.
        compacted.assign(view.blendTexels.begin(),
                         view.blendTexels.begin() + size_t{view.blendSize} * view.blendSize * kTexelSize);
        // Works on the copy, so saving leaves the level's own blend map with its weights
        // uncompacted.
        for (size_t offset = 0; offset < compacted.size(); offset += kTexelSize)
        {
            TerrainFileFormat::CompactTexel(&compacted[offset], view.layerMask);
        }
        WriteDiffuseMapAsDDS(compacted.data(), compacted.size(), view.blendSize, NiImageFile::DXT5,
                             blendImage);
        view.compressedColour = colourImage;
        view.compressedBlend = blendImage;
        if (!TerrainFileFormat::WriteChunk(writer, view))
        {
            return false;
        }
    }
    return writer.Ok();
}

bool QMTerrainSaver::SaveDevelopment(const std::u16string& zoneFileName, bool doNotRegister, int32_t mode)
{
    GetHeightFieldFileName(zoneFileName);
    SafeFileWriter target(m_path, u"wb", false);
    FILE* file = nullptr;
    if (target.Open(&file) != 0 || file == nullptr)
    {
        ReportSaveFailure();
        return false;
    }
    FILE* stream = m_filter ? m_filter(file) : file;
    // The order matters: the flush brings out write errors still hidden in the stream's buffer,
    // and the commit is reached only after both succeed.
    if (!WriteTerrain(stream, mode) || std::fflush(stream) != 0 || !target.Commit())
    {
        target.Discard();
        ReportSaveFailure();
        return false;
    }
    // Reached only after a successful commit, so the level is not given the name of a file that
    // failed to save.
    if (!doNotRegister)
    {
        GiveNameToLevelManager();
    }
    return true;
}
