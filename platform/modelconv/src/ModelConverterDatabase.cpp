/*
 * Finds the brick archive and the mesh folder through a settings file, opens the archive as a
 * brick library and answers lookups of parts, colours and meshes. ReadSettings has to come first,
 * since it sets the paths that Open and GetMesh use. Parts and colours need an opened archive,
 * while meshes come straight from the folder and are kept in a map after the first request. Close
 * drops the library, the database pointer taken from it and the kept meshes together.
 */
#include "ModelConverterDatabase.h"

#include "bricklib/BrickDatabase.h"
#include "bricklib/MaterialManual.h"
#include "bricklib/Primitive.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVDBSImplementation.h"
#include "kynutil/KynWholeFile.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

#include <filesystem>
#include <fstream>
#include <limits>

namespace
{
constexpr const char* kDefaultArchive = "brickdb.zip";
constexpr const char* kDefaultMeshFolder = "mesh/bricks/200_system/single_mesh";
// A brick archive beyond this is no archive of ours; it is not read into memory.
constexpr std::uintmax_t kMaxArchiveBytes = 512u * 1024u * 1024u;

// Text of nothing but blanks gives an empty string. The carriage return is in the set so that
// settings files with Windows line ends read the same.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Relative names are of the working directory the converter was set up in.
std::string Absolute(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path path(name);
    return (path.is_absolute() ? path : std::filesystem::current_path(error) / path)
        .lexically_normal()
        .string();
}

// Walks the scene tree depth first and adds one surface for each shape that has vertices and
// triangles; empty child slots are passed over. Indices count from 0 within their own surface.
// Positions and normals are taken through the world transforms, so these must be up to date before
// the call.
void AddSurfaces(NiAVObject* object, std::vector<ModelConverterDatabase::Surface>& out)
{
    if (object == nullptr)
        return;
    if (auto* shape = NiDynamicCast<NiTriShape>(object))
    {
        const auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
        if (data == nullptr || data->GetVertices() == nullptr || data->GetTriList() == nullptr)
            return;
        const NiTransform& world = shape->GetWorldTransform();
        ModelConverterDatabase::Surface surface;
        const unsigned short vertices = data->GetVertexCount();
        for (unsigned short i = 0; i < vertices; ++i)
        {
            const NiPoint3 p = world * data->GetVertices()[i];
            surface.positions.insert(surface.positions.end(), {p.x, p.y, p.z});
            // Normals are only rotated, as a translation must not change a direction. A mesh
            // without normals gets (0, 1, 0) for each vertex, which keeps both arrays the same
            // length.
            NiPoint3 n =
                data->GetNormals() != nullptr ? world.m_Rotate * data->GetNormals()[i] : NiPoint3(0, 1, 0);
            surface.normals.insert(surface.normals.end(), {n.x, n.y, n.z});
        }
        const unsigned short* triangles = data->GetTriList();
        for (unsigned int i = 0; i < data->GetTriListLength(); ++i)
            surface.indices.push_back(triangles[i]);
        out.push_back(std::move(surface));
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
            AddSurfaces(node->GetAt(i), out);
    }
}
} // namespace

ModelConverterDatabase::~ModelConverterDatabase()
{
    Close();
}

void ModelConverterDatabase::Close()
{
    // The database pointer came out of the library, so it is cleared along with it. Clearing the
    // meshes ends the references GetMesh has handed out.
    if (mLibrary != nullptr)
        mLibrary->Release();
    mLibrary = nullptr;
    mDatabase = nullptr;
    mMeshes.clear();
}

bool ModelConverterDatabase::ReadSettings(const std::string& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return false;
    std::ifstream settings(std::filesystem::path(folder) / kSettingsFile);
    if (!settings)
        return false;
    std::string archive = kDefaultArchive;
    std::string meshes = kDefaultMeshFolder;
    std::string line;
    while (std::getline(settings, line))
    {
        line = Trim(line);
        // The split is at the first equals sign, so a value may hold more of them: "archive =
        // a=b.zip" gives "a=b.zip". Unknown keys and empty values are skipped, and of repeated
        // keys the last one counts.
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (key == "archive" && !value.empty())
            archive = value;
        else if (key == "meshes" && !value.empty())
            meshes = value;
    }
    mArchivePath = Absolute(archive);
    mMeshFolder = Absolute(meshes);
    return true;
}

bool ModelConverterDatabase::Open()
{
    if (mLibrary != nullptr)
        return true;
    std::error_code error;
    // The size is tested before reading, so an oversized file costs no memory. The second limit
    // keeps the int32_t cast of the byte count below from overflowing.
    const std::uintmax_t size = std::filesystem::file_size(mArchivePath, error);
    if (error || size > kMaxArchiveBytes ||
        size > static_cast<std::uintmax_t>(std::numeric_limits<int32_t>::max()))
        return false;
    std::string bytes;
    if (!ReadWholeFile(mArchivePath, bytes))
        return false;
    mLibrary = BRIK::CreateQVDBS(bytes.data(), static_cast<int32_t>(bytes.size()), u"MQC", 1, 0);
    if (mLibrary == nullptr)
        return false;
    // The library's own facade is the one implementation CreateQVDBS makes.
    mDatabase = static_cast<BRIK::QVDBSImplementation*>(mLibrary)->database.Get();
    return mDatabase != nullptr;
}

const BRIK::Primitive* ModelConverterDatabase::GetPrimitive(uint32_t design) const
{
    return mDatabase != nullptr ? mDatabase->GetPrimitive(design) : nullptr;
}

bool ModelConverterDatabase::GetColor(uint32_t material, float color[4]) const
{
    // On false the caller's colour array is left untouched.
    BRIK::MaterialDescription description;
    if (mDatabase == nullptr || !mDatabase->GetMaterial(material, description))
        return false;
    color[0] = description.diffuse.red;
    color[1] = description.diffuse.green;
    color[2] = description.diffuse.blue;
    color[3] = description.diffuse.alpha;
    return true;
}

const std::vector<ModelConverterDatabase::Surface>& ModelConverterDatabase::GetMesh(uint32_t design) const
{
    auto found = mMeshes.find(design);
    if (found != mMeshes.end())
        return found->second;
    // The entry is made before the file is looked for, so a missing or unreadable mesh is
    // remembered as empty and not tried again until Close. Map entries stay in place when others
    // are added, so returned references hold until then too. Design 3001 is looked up as
    // m3001.nif.
    std::vector<Surface>& surfaces = mMeshes[design];
    const std::string name = mMeshFolder + "/m" + std::to_string(design) + ".nif";
    std::error_code error;
    if (!std::filesystem::is_regular_file(NiModelLoader::ResolvePath(name), error))
        return surfaces;
    NiModelLoader::Scene scene;
    if (NiModelLoader::Load(name, scene) && scene.m_spRoot != nullptr)
    {
        // The update brings the world transforms up to date that AddSurfaces reads.
        scene.m_spRoot->Update(0.0f);
        AddSurfaces(scene.m_spRoot, surfaces);
    }
    return surfaces;
}
