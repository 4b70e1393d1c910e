#pragma once

#include "kynutil/testing/RecordBytes.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes zone files of any version byte by byte, as the tests' fixtures; kept apart from the editor's saver
// so that a fault shared by the saver and the reader cannot hide.
class ZoneFileBuilder
{
public:
    struct Scene
    {
        std::string fileName;
        uint64_t sceneID = 0;
        std::string sceneName;
    };
    struct Point
    {
        uint64_t sceneID = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };
    struct Transition
    {
        std::string name;
        float width = 10.0f;
        // Two or five, as the version stores them.
        std::vector<Point> points;
    };

    uint32_t version = 36;
    uint32_t revision = 7;
    uint32_t mapID = 1200;
    std::vector<Scene> scenes;
    // Each one a legacy record of 44 bytes, filled with its index.
    uint8_t legacyRecords = 0;
    std::string terrainFileName = "test.raw";
    std::string zoneText1 = "Test Zone";
    std::string zoneText2 = "Second";
    std::vector<Transition> transitions;
    std::vector<uint8_t> pathSection = {1, 0, 0, 0, 0, 0, 0, 0};

    std::vector<uint8_t> Build() const
    {
        RecordBytes out;
        out.U32(version);
        if (version >= 36)
            out.U32(revision);
        out.U32(mapID).U8(static_cast<uint8_t>(scenes.size()));
        for (const Scene& scene : scenes)
        {
            if (version <= 29)
            {
                out.U32(static_cast<uint32_t>(scene.sceneID));
                continue;
            }
            out.Text(scene.fileName);
            if (version <= 32)
                continue;
            out.U64(scene.sceneID).Text(scene.sceneName);
            out.bytes.insert(out.bytes.end(), version == 33 ? 19 : 3, 0xEE);
        }
        out.U8(legacyRecords);
        for (uint8_t record = 0; record < legacyRecords; ++record)
            out.bytes.insert(out.bytes.end(), 44, record);
        out.Text(terrainFileName);
        if (version >= 31)
            out.Text(zoneText1).Text(zoneText2);
        if (version >= 32)
        {
            out.U32(static_cast<uint32_t>(transitions.size()));
            for (const Transition& transition : transitions)
            {
                out.Text(transition.name).F32(transition.width);
                for (const Point& point : transition.points)
                    out.U64(point.sceneID).F32(point.x).F32(point.y).F32(point.z);
            }
        }
        if (version >= 35)
        {
            out.U32(static_cast<uint32_t>(pathSection.size()));
            out.bytes.insert(out.bytes.end(), pathSection.begin(), pathSection.end());
        }
        return out.bytes;
    }
};
