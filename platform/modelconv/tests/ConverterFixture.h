#pragma once

#include "platform/modelconv/BrickModelConverter.h"
#include "platform/modelconv/MQCScene.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A converter database folder of a test's own over the brick library's fixture archive (BRICKDB_FIXTURES),
// with the part meshes it names: the build's meshes (PART_MESHES) or an empty folder, so every part is its
// box.
class ConverterFolder
{
public:
    explicit ConverterFolder(const std::string& name)
        : root(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "mqcdb");
        std::filesystem::create_directories(root / "nomeshes");
    }
    ~ConverterFolder() { std::filesystem::remove_all(root); }

    // The settings file naming the archive and the mesh folder.
    std::string Database(bool withMeshes,
                         const std::string& archive = std::string(BRICKDB_FIXTURES) + "/brickdb.zip") const
    {
        std::ofstream(root / "mqcdb" / "settings.txt")
            << "# test database\narchive = " << archive
            << "\nmeshes = " << (withMeshes ? std::string(PART_MESHES) : (root / "nomeshes").string())
            << "\n";
        return (root / "mqcdb").string();
    }

    std::filesystem::path root;
};

// Model files of the fixture archive's designs 10 (0.8 x 1.2 x 0.8) and 11 (1.6 x 1.2 x 0.8), one part each.
struct ModelBrick
{
    int design;
    float x, y, z;
    int material;
    // Quarter turns about y.
    int turns = 0;
};

inline std::string ModelFile(const std::vector<ModelBrick>& bricks)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"Test\">\n<Bricks>\n";
    int id = 0;
    for (const ModelBrick& brick : bricks)
    {
        static const char* const kRotations[] = {"1,0,0,0,1,0,0,0,1", "0,0,-1,0,1,0,1,0,0",
                                                 "-1,0,0,0,1,0,0,0,-1", "0,0,1,0,1,0,-1,0,0"};
        const std::string ref = std::to_string(id++);
        text += "<Brick refID=\"" + ref + "\" designID=\"" + std::to_string(brick.design) +
                "\"><Part refID=\"" + ref + "\" designID=\"" + std::to_string(brick.design) +
                "\" materials=\"" + std::to_string(brick.material) + "\"><Bone refID=\"" + ref +
                "\" transformation=\"" + kRotations[brick.turns % 4] + "," + std::to_string(brick.x) + "," +
                std::to_string(brick.y) + "," + std::to_string(brick.z) + "\"/></Part></Brick>\n";
    }
    return text + "</Bricks>\n</QBXML>\n";
}

// The fixture model: three bricks, one turned, in white (1), red (21) and a see-through material (40).
inline std::string ThreeBrickModel()
{
    return ModelFile({{10, 2.0f, 0.0f, 1.0f, 1}, {11, 2.0f, 1.2f, 1.0f, 21}, {10, 5.0f, 0.5f, -1.0f, 40, 1}});
}
