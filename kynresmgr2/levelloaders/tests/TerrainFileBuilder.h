#pragma once

#include "kynutil/testing/RecordBytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Writes terrain files of any layout byte by byte, as the tests' fixtures and the sample zone; kept apart
// from the editor's terrain saver so that a fault shared by the saver and the reader cannot hide.
class TerrainFileBuilder
{
public:
    struct Chunk
    {
        uint32_t a = 5;
        uint32_t b = 5;
        float originX = 0.0f;
        float originZ = 0.0f;
        std::array<uint32_t, 4> textureIDs = {1, 2, 3, 4};
        float spacing = 2.0f;
        // Empty: sample r x A + c at height 10 r + c.
        std::vector<float> heights;
        // Version 32: n x n texels (blue, green, red, alpha); older: A x A texels (red, green, blue, alpha).
        uint32_t colourSize = 4;
        std::vector<uint8_t> colour;
        std::vector<uint8_t> compressedColour;
        uint32_t blendSize = 4;
        // As the version stores them; empty: every texel (0, 0, 0, 255).
        std::vector<uint8_t> blend;
        uint8_t layerMask = 1;
        std::vector<uint8_t> compressedBlend;
        std::vector<std::array<uint8_t, 36>> flair;
        // Version 32: n x n bytes; older: (n + 1) x (n + 1). Empty: byte i = i.
        std::vector<uint8_t> sceneMap;
        bool lod = false;
        // When set, the side written in place of colourSize or blendSize, whose texels are still written:
        // a damaged file claiming a map larger than it holds.
        std::optional<uint32_t> statedColourSize;
        std::optional<uint32_t> statedBlendSize;
    };

    uint16_t version = 32;
    uint8_t reserved = 0;
    uint32_t columns = 2;
    uint32_t rows = 2;
    std::vector<Chunk> chunks;

    // A grid of columns x rows chunks of side x side samples, laid edge to edge.
    static TerrainFileBuilder Grid(uint32_t columns, uint32_t rows, uint32_t side = 5, float spacing = 2.0f)
    {
        TerrainFileBuilder file;
        file.columns = columns;
        file.rows = rows;
        for (uint32_t row = 0; row < rows; ++row)
            for (uint32_t column = 0; column < columns; ++column)
            {
                Chunk chunk;
                chunk.a = chunk.b = side;
                chunk.spacing = spacing;
                chunk.originX = static_cast<float>(row * (side - 1)) * spacing;
                chunk.originZ = static_cast<float>(column * (side - 1)) * spacing;
                file.chunks.push_back(chunk);
            }
        return file;
    }

    static float HeightAt(uint32_t r, uint32_t c)
    {
        return 10.0f * static_cast<float>(r) + static_cast<float>(c);
    }

    std::vector<uint8_t> Build() const
    {
        RecordBytes out;
        out.U8(static_cast<uint8_t>(version)).U8(static_cast<uint8_t>(version >> 8)).U8(reserved);
        out.U32(static_cast<uint32_t>(chunks.size())).U32(columns).U32(rows);
        for (size_t index = 0; index < chunks.size(); ++index)
        {
            const Chunk& chunk = chunks[index];
            out.U32(static_cast<uint32_t>(index))
                .U32(chunk.a)
                .U32(chunk.b)
                .F32(chunk.originX)
                .F32(chunk.originZ);
            if (version < 32)
                out.U32(0xDEADBEEF);
            for (uint32_t id : chunk.textureIDs)
                out.U32(id);
            out.F32(chunk.spacing);
            for (uint32_t r = 0; r < chunk.b; ++r)
                for (uint32_t c = 0; c < chunk.a; ++c)
                    out.F32(chunk.heights.empty() ? HeightAt(r, c) : chunk.heights[r * chunk.a + c]);
            const uint32_t colourSide = version >= 32 ? chunk.colourSize : chunk.a;
            if (version >= 32)
                out.U32(chunk.statedColourSize.value_or(chunk.colourSize));
            Texels(out, chunk.colour, colourSide, {127, 127, 127, 255});
            if (version >= 32)
            {
                out.U32(static_cast<uint32_t>(chunk.compressedColour.size()));
                out.bytes.insert(out.bytes.end(), chunk.compressedColour.begin(),
                                 chunk.compressedColour.end());
            }
            out.U32(chunk.statedBlendSize.value_or(chunk.blendSize));
            Texels(out, chunk.blend, chunk.blendSize, {0, 0, 0, 255});
            if (version >= 32)
            {
                out.U8(chunk.layerMask).U32(static_cast<uint32_t>(chunk.compressedBlend.size()));
                out.bytes.insert(out.bytes.end(), chunk.compressedBlend.begin(), chunk.compressedBlend.end());
            }
            out.U32(static_cast<uint32_t>(chunk.flair.size()));
            for (const auto& record : chunk.flair)
                out.bytes.insert(out.bytes.end(), record.begin(), record.end());
            const uint32_t sceneSide = version >= 32 ? chunk.colourSize : chunk.a;
            for (uint32_t i = 0; i < sceneSide * sceneSide; ++i)
                out.U8(chunk.sceneMap.empty() ? static_cast<uint8_t>(i) : chunk.sceneMap[i]);
            if (version >= 32)
            {
                if (!chunk.lod)
                {
                    out.U32(0);
                    continue;
                }
                const uint32_t samples = chunk.a * chunk.b;
                out.U32(samples);
                for (uint32_t sample = 0; sample < samples; ++sample)
                    out.U8(0xFF).U8(0xFF);
                for (int level = 0; level < 16; ++level)
                    out.U8(static_cast<uint8_t>(samples)).U8(static_cast<uint8_t>(samples >> 8));
                // Level 0 the first triangle, every other level empty.
                out.U8(3).U8(0).U8(0).U8(0).U8(1).U8(0).U8(static_cast<uint8_t>(chunk.a)).U8(0);
                for (int level = 1; level < 16; ++level)
                    out.U8(0).U8(0);
            }
        }
        return out.bytes;
    }

    // A legacy field of width x height samples of a zone file of the given version, with every part that
    // version stores: heights 10 r + c (scaled as stored), colours, vertex pairs, flair and scene bytes.
    static std::vector<uint8_t> Legacy(uint32_t zoneVersion, uint32_t width, uint32_t height, float spacing)
    {
        RecordBytes out;
        if (zoneVersion >= 11)
            out.U32(width).U32(height);
        if (zoneVersion >= 12)
            out.F32(spacing);
        const uint32_t samples = width * height;
        for (uint32_t sample = 0; sample < samples; ++sample)
        {
            const float value = HeightAt(sample / width, sample % width);
            if (zoneVersion < 4)
            {
                // Through 32 bits: a height past the 16-bit range keeps its low bits, as the old writer
                // stored it.
                const auto stored = static_cast<uint16_t>(static_cast<uint32_t>(value / 0.02f + 0.5f));
                out.U8(static_cast<uint8_t>(stored)).U8(static_cast<uint8_t>(stored >> 8));
            }
            else
            {
                out.F32(zoneVersion <= 10 ? value / 0.02f : value);
            }
        }
        for (uint32_t sample = 0; sample < samples && zoneVersion >= 3; ++sample)
        {
            if (zoneVersion == 3)
                out.U32(0xFF406080u);
            else if (zoneVersion <= 10)
                out.F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f);
            else
                out.U8(64).U8(128).U8(192).U8(255);
        }
        for (uint32_t sample = 0; sample < samples && zoneVersion >= 4; ++sample)
            out.F32(0.0f).F32(0.75f);
        for (uint32_t sample = 0; sample < samples && zoneVersion >= 6; ++sample)
        {
            // Flair of type 7 on sample 0 only.
            out.U8(sample == 0 ? 7 : 0);
            if (zoneVersion >= 10)
                out.U8(0).U8(0).U8(0).F32(sample == 0 ? -2.0f : 0.0f).F32(0.1f).F32(0.2f).F32(0.3f);
        }
        if (zoneVersion >= 20)
        {
            out.bytes.insert(out.bytes.end(), 1024, 0);
            for (uint32_t sample = 0; sample < samples; ++sample)
                out.U8(static_cast<uint8_t>(sample % 3));
        }
        return out.bytes;
    }

private:
    static void Texels(RecordBytes& out, const std::vector<uint8_t>& texels, uint32_t side,
                       std::array<uint8_t, 4> fill)
    {
        if (!texels.empty())
        {
            out.bytes.insert(out.bytes.end(), texels.begin(), texels.end());
            return;
        }
        for (uint32_t t = 0; t < side * side; ++t)
            out.bytes.insert(out.bytes.end(), fill.begin(), fill.end());
    }
};
