#pragma once

#include "SceneFileBuilder.h"
#include "TerrainFileBuilder.h"
#include "ZoneFileBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The ground of the sample zone at a point: what the terrain's samples follow, and where objects stand.
inline float SampleZoneGround(float x, float z)
{
    return 2.0f * std::sin(x * 0.05f) + 1.5f * std::cos(z * 0.07f);
}

// The sample zone's ground: 2 x 2 chunks of 33 x 33 samples 2 m apart, x and z from 0 to 128 m.
constexpr uint32_t kSampleZoneChunkSide = 33;
constexpr float kSampleZoneSpacing = 2.0f;
constexpr float kSampleZoneChunkMetres = (kSampleZoneChunkSide - 1) * kSampleZoneSpacing;
constexpr uint32_t kSampleZoneChunks = 2;
// Each chunk's blend map: 16 x 16 texels laying the second layer (sand) over the base (grass) along x.
constexpr uint32_t kSampleZoneBlendSize = 16;

// The sand's share of the ground at a point, as the chunk's blend map paints it.
inline float SampleZoneSand(float x)
{
    const float within = std::fmod(x, kSampleZoneChunkMetres) / kSampleZoneChunkMetres;
    const float texel = std::min(std::floor(within * kSampleZoneBlendSize), float(kSampleZoneBlendSize - 1));
    return texel * 16.0f / 255.0f;
}

// The zone's map as the HUD's minimap shows it (res/textures/ui/maps/test_zone.dds): the ground seen from
// above, one texel a metre, x to the right and z downwards (so that the world, whose axes are right-handed,
// is not mirrored), in the grass and sand colours of the sample layers shaded by the slopes under a light
// from the upper left, as an uncompressed 32-bit DDS.
inline std::vector<uint8_t> SampleZoneMap()
{
    constexpr uint32_t kSide = static_cast<uint32_t>(kSampleZoneChunkMetres) * kSampleZoneChunks;
    const float kGrass[3] = {60.0f, 140.0f, 50.0f};
    const float kSand[3] = {200.0f, 180.0f, 120.0f};
    RecordBytes out;
    out.U8('D').U8('D').U8('S').U8(' ');
    // The header: caps, height, width, pitch and pixel format given; no mip levels.
    out.U32(124).U32(0x100F).U32(kSide).U32(kSide).U32(kSide * 4).U32(0).U32(0);
    for (int reserved = 0; reserved < 11; ++reserved)
        out.U32(0);
    out.U32(32).U32(0x40).U32(0).U32(32).U32(0x00FF0000).U32(0x0000FF00).U32(0x000000FF).U32(0);
    out.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
    for (uint32_t row = 0; row < kSide; ++row)
        for (uint32_t column = 0; column < kSide; ++column)
        {
            const float x = static_cast<float>(column) + 0.5f;
            const float z = static_cast<float>(row) + 0.5f;
            const float sand = SampleZoneSand(x);
            // The slope along x and z, lit from -x and -z.
            const float dx = SampleZoneGround(x + 0.5f, z) - SampleZoneGround(x - 0.5f, z);
            const float dz = SampleZoneGround(x, z + 0.5f) - SampleZoneGround(x, z - 0.5f);
            const float light = std::clamp(0.9f - 3.0f * dx - 3.0f * dz, 0.5f, 1.2f);
            uint8_t rgb[3];
            for (int channel = 0; channel < 3; ++channel)
                rgb[channel] = static_cast<uint8_t>(std::clamp(
                    (kGrass[channel] + (kSand[channel] - kGrass[channel]) * sand) * light, 0.0f, 255.0f));
            out.U8(rgb[2]).U8(rgb[1]).U8(rgb[0]).U8(255);
        }
    return out.bytes;
}

// The ids of the sample zone's building spots in its scene.
inline constexpr uint64_t kSampleChoiceBuildID = 0x400000000101ull;
inline constexpr uint64_t kSampleBuildStationID = 0x400000000102ull;

// The sample exhibit's settings: its own group, voting allowed, the public's models shown, a new one every
// two minutes.
inline constexpr const char16_t* kSampleExhibitConfig =
    u"exhibit_instance_name=0:sample_exhibit,exhibit_instance_description=0:The sample zone's showcase,"
    u"exhibit_target_top_models_instance=0:,exhibit_must_use_brick_zims=0:,exhibit_must_not_use_brick_zims=0:"
    u","
    u"exhibit_must_use_behavior_zims=0:,exhibit_must_not_use_behavior_zims=0:,"
    u"exhibit_required_number_of_bricks=5:0,exhibit_reset_time=5:120,exhibit_voting_allowed=7:1,"
    u"exhibit_allow_unmoderated=7:1,exhibit_accepts_dropped_models=7:0,exhibit_include_models_mine=7:0,"
    u"exhibit_include_models_bffs=7:0,exhibit_include_models_friends=7:0,exhibit_include_models_guild=7:0,"
    u"exhibit_include_models_public=7:1,exhibit_display_range_by_rank=5:100,exhibit_is_animated_pedestal=7:0,"
    u"exhibit_animated_ped_active_bone=5:0";

// The sample zone shipped in res/maps/test/ (ZoneTable row 1000, which the local test server orders): one
// scene and 2 x 2 chunks of 33 x 33 samples of gently rolling ground painted with two of the sample layers,
// and ahead of the spawn point (which faces +x) a platform, a smashable, a spawner, a launch pad, a mission
// giver, a collectible and a vendor; behind it a choice build, a modular build station and a property with
// its entrance, plaque and vendor.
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

    constexpr uint32_t kSide = kSampleZoneChunkSide;
    constexpr float kSpacing = kSampleZoneSpacing;
    TerrainFileBuilder terrain =
        TerrainFileBuilder::Grid(kSampleZoneChunks, kSampleZoneChunks, kSide, kSpacing);
    for (TerrainFileBuilder::Chunk& chunk : terrain.chunks)
    {
        chunk.heights.resize(kSide * kSide);
        for (uint32_t r = 0; r < kSide; ++r)
            for (uint32_t c = 0; c < kSide; ++c)
            {
                const float x = chunk.originX + static_cast<float>(r) * kSpacing;
                const float z = chunk.originZ + static_cast<float>(c) * kSpacing;
                chunk.heights[r * kSide + c] = SampleZoneGround(x, z);
            }
        chunk.colourSize = 8;
        chunk.blendSize = kSampleZoneBlendSize;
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
    // A pale ambient light and a warm sun high behind the spawn point, which faces +x, so that the avatar's
    // back is lit for the camera behind it; the fog takes the horizon's blue.
    const float kLight[5][3] = {{0.5f, 0.5f, 0.5f},
                                {0.2f, 0.2f, 0.2f},
                                {0.6f, 0.7f, 0.9f},
                                {0.55f, 0.75f, 1.0f},
                                {0.8f, 0.78f, 0.7f}};
    for (int colour = 0; colour < 5; ++colour)
        for (int channel = 0; channel < 3; ++channel)
            scene.colours[colour][channel] = kLight[colour][channel];
    scene.lightPosition[0] = -30.0f;
    scene.lightPosition[1] = 40.0f;
    scene.lightPosition[2] = -10.0f;
    scene.spawnPosition[0] = 32.0f;
    scene.spawnPosition[1] = 5.0f;
    scene.spawnPosition[2] = 32.0f;
    // A quarter turn about the vertical (w, x, y, z): the avatar's forward axis, +z, turns to +x.
    scene.spawnRotation[0] = 0.70710678f;
    scene.spawnRotation[1] = 0.0f;
    scene.spawnRotation[2] = 0.70710678f;
    scene.spawnRotation[3] = 0.0f;
    scene.favouriteColours.clear();
    scene.cullGroups.clear();
    // Template, x, z, turn about the vertical (sine and cosine of its half), configuration: the smashable
    // (2), the platform (8), the spawner (9), the launch pad (10), the mission giver Captain Ada (4), facing
    // the spawn point along -x, and a collectible (12) with its number; the last two stand off the avatar's
    // first steps along +x and off the other player's loop, on the left of the view from the spawn point,
    // where the middle of the window (the avatar, a dialog) and its right (the minimap) stay clear of them;
    // last the vendor (13), beyond the crate on the right, facing the spawn point too.
    // A wild pet (30) waits a few steps ahead of the spawn point on the right, clear of the avatar's way
    // along +x, looking back at the spawn point; an exhibit (31) stands on the left of the spawn point,
    // showing a model the players vote for.
    const float kHalfTurn = 0.70710678f;
    const struct
    {
        uint32_t templateID;
        float x, z;
        float turnSine, turnCosine;
        const char16_t* config;
    } kObjects[] = {{2, 54.0f, 30.0f, 0.0f, 1.0f, u""},
                    {8, 40.0f, 21.0f, 0.0f, 1.0f, u""},
                    {9, 56.0f, 40.0f, 0.0f, 1.0f, u""},
                    {10, 40.0f, 43.0f, 0.0f, 1.0f, u""},
                    {4, 60.0f, 22.0f, -kHalfTurn, kHalfTurn, u""},
                    {12, 50.0f, 20.0f, 0.0f, 1.0f, u"collectible_id=1:1"},
                    {13, 62.0f, 36.0f, -kHalfTurn, kHalfTurn, u""},
                    {30, 40.0f, 35.0f, -kHalfTurn, kHalfTurn, u""},
                    {31, 33.0f, 24.0f, 0.0f, 1.0f, kSampleExhibitConfig}};
    scene.objects.clear();
    // Each object on the ground where it stands, turned about the vertical.
    const auto place = [&scene](uint64_t objectID, uint32_t templateID, float x, float z, float turnSine,
                                float turnCosine, const char16_t* config)
    {
        SceneFileBuilder::Object object;
        object.objectID = objectID;
        object.templateID = templateID;
        object.position[0] = x;
        object.position[1] = SampleZoneGround(x, z);
        object.position[2] = z;
        object.rotation[0] = turnCosine;
        object.rotation[2] = turnSine;
        object.config = config;
        scene.objects.push_back(object);
    };
    uint64_t nextID = 0x400000000001ull;
    for (const auto& placed : kObjects)
        place(nextID++, placed.templateID, placed.x, placed.z, placed.turnSine, placed.turnCosine,
              placed.config);
    // Behind the spawn point, a few steps back on either side: the choice build (7100), whose models are
    // built in place, and the modular build station (7120), each by an id of its own.
    const struct
    {
        uint64_t objectID;
        uint32_t templateID;
        float x, z;
    } kBuildSpots[] = {{kSampleChoiceBuildID, 7100, 20.0f, 26.0f},
                       {kSampleBuildStationID, 7120, 20.0f, 40.0f}};
    for (const auto& spot : kBuildSpots)
        place(spot.objectID, spot.templateID, spot.x, spot.z, 0.0f, 1.0f, u"");
    // The property, further behind the spawn point and out of the game camera's first view, with ids of its
    // own (the test server's): its entrance (3310) on the way there, and on the lot, a square of 16 m from
    // (2, 50) to (18, 66), its plaque (3315) and its vendor (3311), both facing the lot's middle.
    const struct
    {
        uint64_t objectID;
        uint32_t templateID;
        float x, z;
        float turnSine, turnCosine;
        const char16_t* config;
    } kPropertyObjects[] = {
        {0x400000000201ull, 3310, 8.0f, 30.0f, 0.0f, 1.0f, u"propertyName=0:Sample Lot,mapID=1:1000"},
        {0x400000000202ull, 3315, 16.0f, 52.0f, -kHalfTurn, kHalfTurn, u"propertyName=0:Sample Lot"},
        {0x400000000203ull, 3311, 4.0f, 52.0f, kHalfTurn, kHalfTurn, u"propertyName=0:Sample Lot"}};
    for (const auto& placed : kPropertyObjects)
        place(placed.objectID, placed.templateID, placed.x, placed.z, placed.turnSine, placed.turnCosine,
              placed.config);

    return {{"test_zone.qvz", zone.Build()},
            {"test_zone.raw", terrain.Build()},
            {"test_zone.lvl", scene.Build()}};
}
