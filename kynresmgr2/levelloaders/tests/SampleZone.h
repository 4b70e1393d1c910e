#pragma once

#include "SceneFileBuilder.h"
#include "TerrainFileBuilder.h"
#include "ZoneFileBuilder.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The sample zone shipped in res/maps/test/ (ZoneTable row 1000, which the local test server orders): one
// scene and 2 x 2 chunks of 33 x 33 samples of gently rolling ground painted with the four sample layers.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleZoneFiles()
{
    ZoneFileBuilder zone;
    zone.version = 36;
    zone.revision = 1;
    zone.mapID = 1000;
    zone.scenes = {{"test_zone.lvl", 0, ""}};
    zone.terrainFileName = "test_zone.raw";
    zone.zoneText1 = "test_zone";
    zone.zoneText2 = "";

    constexpr uint32_t kSide = 33;
    constexpr float kSpacing = 2.0f;
    TerrainFileBuilder terrain = TerrainFileBuilder::Grid(2, 2, kSide, kSpacing);
    for (TerrainFileBuilder::Chunk& chunk : terrain.chunks)
    {
        chunk.heights.resize(kSide * kSide);
        for (uint32_t r = 0; r < kSide; ++r)
            for (uint32_t c = 0; c < kSide; ++c)
            {
                const float x = chunk.originX + static_cast<float>(r) * kSpacing;
                const float z = chunk.originZ + static_cast<float>(c) * kSpacing;
                chunk.heights[r * kSide + c] = 2.0f * std::sin(x * 0.05f) + 1.5f * std::cos(z * 0.07f);
            }
        chunk.colourSize = 8;
        chunk.blendSize = 16;
        // Layer 1 over the base along x, the shadow clear.
        chunk.blend.clear();
        for (uint32_t r = 0; r < chunk.blendSize; ++r)
            for (uint32_t c = 0; c < chunk.blendSize; ++c)
                chunk.blend.insert(chunk.blend.end(), {0, 0, static_cast<uint8_t>(r * 16), 255});
        chunk.layerMask = 0x03;
        chunk.sceneMap.assign(chunk.colourSize * chunk.colourSize, 0);
    }

    SceneFileBuilder scene;
    scene.version = 40;
    scene.revision = 1;
    scene.skyDome = "mesh\\env\\skydome.nif";
    scene.spawnPosition[0] = 32.0f;
    scene.spawnPosition[1] = 5.0f;
    scene.spawnPosition[2] = 32.0f;
    scene.spawnRotation[0] = 1.0f;
    scene.spawnRotation[2] = 0.0f;
    scene.favouriteColours.clear();
    scene.cullGroups.clear();
    SceneFileBuilder::Object dummy;
    dummy.objectID = 0x400000000001ull;
    dummy.templateID = 2;
    dummy.position[0] = 40.0f;
    dummy.position[2] = 36.0f;
    scene.objects = {dummy};

    return {{"test_zone.qvz", zone.Build()},
            {"test_zone.raw", terrain.Build()},
            {"test_zone.lvl", scene.Build()}};
}
