#pragma once

#include "bricklib/BoundingBox.h"
#include "bricklib/Matrix3D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace BRIK
{
class BrickDatabase;
class Primitive;
class QVDBS;
struct MaterialDescription;
} // namespace BRIK

// The converter database folder: its settings, the brick archive opened as a database of the converter's
// own, and the folder of part meshes with the meshes read so far.
class ModelConverterDatabase
{
public:
    // A triangle mesh of one surface of a part, in the part's own space.
    struct Surface
    {
        std::vector<float> positions;
        std::vector<float> normals;
        std::vector<uint32_t> indices;
    };

    static constexpr const char* kSettingsFile = "settings.txt";

    // Reads the settings of the folder; false when the folder or its settings file is missing.
    bool ReadSettings(const std::string& folder);
    // Opens the archive once; false when it cannot be read or is no brick archive.
    bool Open();
    bool IsOpen() const { return mDatabase != nullptr; }
    // Lets go of the archive's library (and the meshes read); the next Open reads it again.
    void Close();
    ~ModelConverterDatabase();

    BRIK::QVDBS* GetLibrary() const { return mLibrary; }
    const BRIK::Primitive* GetPrimitive(uint32_t design) const;
    // The material's colour (r, g, b, a in 0..1); false for a material the table lacks.
    bool GetColor(uint32_t material, float color[4]) const;
    // The surfaces of the design's mesh; empty when the folder has none (or it is no model).
    const std::vector<Surface>& GetMesh(uint32_t design) const;

    const std::string& GetArchivePath() const { return mArchivePath; }

private:
    std::string mArchivePath;
    std::string mMeshFolder;
    BRIK::QVDBS* mLibrary = nullptr;
    BRIK::BrickDatabase* mDatabase = nullptr;
    mutable std::map<uint32_t, std::vector<Surface>> mMeshes;
};
