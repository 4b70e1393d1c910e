// An optimized save of the default terrain (10 x 10 chunks of 65 x 65 samples, colour maps 32 x 32, blend
// maps 128 x 128) with both images, against the block compression of the same texels alone: the save's own
// cost beyond the compressor is its mipmaps, the file and the queries.
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNMainInterface.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/editor/QMTerrainSaver.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiImageFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <unistd.h>

namespace
{
// Times a complete optimized save against compressing the same colour and blend texels directly.
// In the first case the saver gets its data by messages to a registered DefaultTerrainLevel, which
// answers with pointers to its own arrays, and writes into a scratch folder. The second case uses
// an unregistered DefaultTerrainLevel just as the holder of those arrays. The interface table has
// to be reset before the registered level goes out of scope.
constexpr int32_t kChunksASide = 10;
constexpr uint32_t kSamples = 65;
constexpr uint32_t kColourSize = 32;
constexpr uint32_t kBlendSize = 128;

std::vector<uint8_t> Fill(uint32_t side, std::array<uint8_t, 4> texel)
{
    std::vector<uint8_t> texels;
    // Four bytes a texel: side 32 gives 4,096 bytes and side 128 gives 65,536.
    texels.reserve(size_t{side} * side * 4);
    for (uint32_t t = 0; t < side * side; ++t)
        texels.insert(texels.end(), texel.begin(), texel.end());
    return texels;
}

// The level interface answering the zone's folder and every chunk with the default chunk's arrays.
class DefaultTerrainLevel : public KYNMainInterface
{
public:
    explicit DefaultTerrainLevel(std::u16string folder) : m_folder(std::move(folder)) {}

    bool iSendMessage(BaseMessage* message) override
    {
        // The id decides the cast, so each case must cast to the type whose kID it names.
        switch (message->msgID)
        {
        case LevelGetZoneFilePathMsg::kID:
            static_cast<LevelGetZoneFilePathMsg*>(message)->zoneFilePath = m_folder;
            return true;
        case QMGetTerrainInfoMsg::kID:
        {
            auto& info = *static_cast<QMGetTerrainInfoMsg*>(message);
            // The count must agree with the two sides given next: 10 * 10 = 100 chunks.
            info.chunkCount = kChunksASide * kChunksASide;
            info.chunksAcross = info.chunksDown = kChunksASide;
            return true;
        }
        case QMGetTerrainChunkInfoMsg::kID:
        {
            // The request is answered without looking at which chunk it asks for, so all 100 share
            // the same arrays. They are passed by address and belong to this object, which must
            // outlive their use.
            auto& chunk = *static_cast<QMGetTerrainChunkInfoMsg*>(message);
            // 65 x 65 makes 4,225 heights, the length m_heights is built with.
            chunk.samplesPerRow = chunk.rows = kSamples;
            chunk.spacing = 3.2f;
            chunk.heights = &m_heights;
            chunk.flairList = &m_flair;
            chunk.sceneMap = &m_scene;
            chunk.textureIDs = {1, 2, 3, 4};
            chunk.colourMapSize = kColourSize;
            chunk.colourMap = &colour;
            chunk.blendMapSize = kBlendSize;
            chunk.blendMap = &blend;
            return true;
        }
        default:
            return false;
        }
    }
    // The message arrives with its ownership, so resetting it frees it at once and nothing is
    // queued.
    void PostMessage(float, std::unique_ptr<BaseMessage>&& message) override { message.reset(); }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_LEVEL; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    // Both images are public because the compression benchmark reads them directly.
    std::vector<uint8_t> colour = Fill(kColourSize, {127, 127, 127, 255});
    std::vector<uint8_t> blend = Fill(kBlendSize, {0, 0, 0, 255});

private:
    std::u16string m_folder;
    // The parentheses matter: braces around the same two values would be read as a list of two
    // elements, not as a count and a fill value.
    std::vector<float> m_heights = std::vector<float>(size_t{kSamples} * kSamples, 200.0f);
    std::vector<uint8_t> m_flair = {0, 0, 0, 0};
    std::vector<uint8_t> m_scene = std::vector<uint8_t>(size_t{kColourSize} * kColourSize, 0);
};

std::filesystem::path ScratchFolder()
{
    // The process id keeps two runs at the same time out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kyn terrain save bench " + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_OptimizedTerrainSave(benchmark::State& state)
{
    const std::filesystem::path folder = ScratchFolder();
    GetKYNInterfaceTable().Reset();
    DefaultTerrainLevel level(KynHostPath::WidenNarrow(folder.string() + "/"));
    GetKYNInterfaceTable().RegisterInterface(&level);
    for (auto _ : state)
    {
        // A new saver each time, so nothing held in the saver carries over; its construction is
        // part of the timing.
        QMTerrainSaver saver;
        if (!saver.SaveDevelopment(u"bench.qvz", true, QMTerrainSaver::kOptimizedSave))
        {
            state.SkipWithError("the save failed");
            // A range loop does not stop by itself after SkipWithError. Leaving by break, not
            // return, still reaches the clean-up below.
            break;
        }
    }
    GetKYNInterfaceTable().Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OptimizedTerrainSave)->Unit(benchmark::kMillisecond);

// The same texels through the block compressor alone: one DXT1 colour level and one DXT5 blend level a chunk.
void BM_BlockCompressionAlone(benchmark::State& state)
{
    DefaultTerrainLevel level(u"");
    // Declared outside the loop, so one vector serves every call.
    std::vector<uint8_t> blocks;
    for (auto _ : state)
    {
        for (int chunk = 0; chunk < kChunksASide * kChunksASide; ++chunk)
        {
            // In 4 x 4 blocks, DXT1 takes 8 bytes and DXT5 takes 16, so a chunk yields 64 * 8 =
            // 512 colour bytes and 1,024 * 16 = 16,384 blend bytes.
            NiImageFile::CompressDXTBlocks(NiImageFile::DXT1, kColourSize, kColourSize, level.colour, blocks);
            benchmark::DoNotOptimize(blocks.data());
            NiImageFile::CompressDXTBlocks(NiImageFile::DXT5, kBlendSize, kBlendSize, level.blend, blocks);
            benchmark::DoNotOptimize(blocks.data());
        }
    }
}
BENCHMARK(BM_BlockCompressionAlone)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The pair is matched by text, so renaming a benchmark means changing its name here too.
    return KynBenchRatios::Main(argc, argv, {{"BM_OptimizedTerrainSave", "BM_BlockCompressionAlone"}});
}
