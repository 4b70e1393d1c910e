#include "platform/modelconv/BrickModelConverter.h"

#include "BrickModelPrep.h"
#include "ModelConverterDatabase.h"
#include "ModelPhysics.h"

#include "bricklib/Primitive.h"
#include "bricklib/QVDBS.h"
#include "bricklib/QVModule.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/modelconv/GlbWriter.h"
#include "platform/modelconv/MQCScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>

namespace
{
// The converter's codes (the index of its error table).
constexpr unsigned int kOK = 0;
constexpr unsigned int kStorageError = 2;
constexpr unsigned int kNullInput = 7;
constexpr unsigned int kZeroSize = 8;
constexpr unsigned int kLoadModelError = 9;
constexpr unsigned int kGeometryError = 10;
constexpr unsigned int kSavePhysicsError = 11;

constexpr int kGameEngineInitFailed = 4;

// Releases a library view at the end of its scope.
struct ModuleHolder
{
    BRIK::QVModule* module;
    ~ModuleHolder()
    {
        if (module != nullptr)
            module->Release();
    }
};

// The box of a primitive's bone, the primitive's own box when the bone has none.
BRIK::BoundingBox BoneBounds(const BRIK::Primitive& primitive, size_t bone)
{
    const BRIK::PrimitiveBox& b =
        bone < primitive.bones.size() &&
                !(primitive.bones[bone].bounding.minX == 0 && primitive.bones[bone].bounding.minY == 0 &&
                  primitive.bones[bone].bounding.minZ == 0 && primitive.bones[bone].bounding.maxX == 0 &&
                  primitive.bones[bone].bounding.maxY == 0 && primitive.bones[bone].bounding.maxZ == 0)
            ? primitive.bones[bone].bounding
            : primitive.bounding;
    return BRIK::BoundingBox(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ);
}

// The model's bounds as the brick library's scene gives them: every bone's box placed by its
// transformation.
BRIK::BoundingBox ModelBounds(const std::vector<BRIK::MQCScene::Part>& parts,
                              const ModelConverterDatabase& database)
{
    BRIK::BoundingBox bounds;
    for (const BRIK::MQCScene::Part& part : parts)
    {
        const BRIK::Primitive* primitive = database.GetPrimitive(part.partDesign);
        const size_t bones = std::min(part.bones.size(), primitive->bones.size());
        for (size_t i = 0; i < bones; ++i)
            bounds.Extend(part.bones[i].TransformBox(BoneBounds(*primitive, i)));
    }
    return bounds;
}

// Whether a bone's transformation places its part as a rigid piece: a turn (each axis of unit length and at
// right angles to the others, within the physics file's tolerance for rotations) and a move of finite
// numbers. A matrix that flattens or stretches its part gives collision shapes the physics reader refuses and
// a part the render model cannot show as the brick it is.
bool PlacesRigidly(const BRIK::Matrix3D& bone)
{
    constexpr float kRotationTolerance = 0.01f;
    for (const int element : {12, 13, 14})
    {
        if (!std::isfinite(bone.m[element]))
            return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        for (int j = i; j < 3; ++j)
        {
            const float dot = bone.m[4 * i] * bone.m[4 * j] + bone.m[4 * i + 1] * bone.m[4 * j + 1] +
                              bone.m[4 * i + 2] * bone.m[4 * j + 2];
            // Written so that a number that is none fails too.
            if (!(std::fabs(dot - (i == j ? 1.0f : 0.0f)) <= kRotationTolerance))
                return false;
        }
    }
    return true;
}

// Whether the engine's model reader takes a file of our writer.
bool ModelReadingWorks()
{
    GlbWriter writer;
    std::vector<char> bytes;
    if (writer.Write(bytes, 4096) != GlbWriter::Result::Written)
        return false;
    NiModelLoader::Scene scene;
    return NiModelLoader::LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                         "startup.glb", scene) &&
           scene.m_spRoot != nullptr;
}
} // namespace

BrickModelConverter::BrickModelConverter() = default;

BrickModelConverter::~BrickModelConverter() = default;

unsigned int BrickModelConverter::SetupMQC(const char* databasePath, bool openNow)
{
    if (databasePath == nullptr)
        return kStorageError;
    auto database = std::make_shared<ModelConverterDatabase>();
    if (!database->ReadSettings(databasePath))
        return kStorageError;
    std::error_code error;
    if (!std::filesystem::is_regular_file(database->GetArchivePath(), error))
        return kStorageError;
    if (openNow && !database->Open())
        return kStorageError;
    mDatabase = std::move(database);
    return kOK;
}

BRIK::MQCScene* BrickModelConverter::CreateMQCScene()
{
    return new BRIK::MQCScene();
}

void BrickModelConverter::DestroyMQCScene(BRIK::MQCScene* scene)
{
    delete scene;
}

unsigned int BrickModelConverter::ConvertModel(const char* bytes, unsigned int count, BRIK::MQCScene* scene,
                                               const char*& outBytes, unsigned int& outCount, bool centre,
                                               bool primitiveCollision, bool mergeMaterials)
{
    if (bytes == nullptr || scene == nullptr)
        return kNullInput;
    if (count == 0)
        return kZeroSize;
    if (mDatabase == nullptr || !mDatabase->Open())
        return kStorageError;
    scene->parts.clear();
    scene->physics.clear();
    scene->database.reset();

    const ModuleHolder holder{mDatabase->GetLibrary()->LoadModule(bytes, count)};
    BRIK::QVModule* module = holder.module;
    if (module == nullptr)
        return kLoadModelError;
    uint64_t partCount = 0;
    for (uint32_t b = 0; b < module->GetNumberOfBricks(); ++b)
        partCount += module->GetBrick(b)->GetNumberOfParts();
    if (partCount == 0 || partCount > ModelConverterLimits::kMaxParts)
        return kLoadModelError;

    std::vector<BRIK::MQCScene::Part> parts;
    parts.reserve(static_cast<size_t>(partCount));
    for (uint32_t b = 0; b < module->GetNumberOfBricks(); ++b)
    {
        BRIK::QVModuleBrick* brick = module->GetBrick(b);
        for (uint32_t p = 0; p < brick->GetNumberOfParts(); ++p)
        {
            BRIK::QVModulePart* source = brick->GetPart(p);
            BRIK::MQCScene::Part part;
            part.brickDesign = brick->GetDesignID();
            part.partIndex = p;
            part.partDesign = source->GetDesignID();
            if (mDatabase->GetPrimitive(part.partDesign) == nullptr)
                return kGeometryError;
            for (uint32_t i = 0; i < source->GetNumberOfBones(); ++i)
            {
                const BRIK::Matrix3D* transformation = source->GetBone(i)->GetTransformation();
                if (transformation != nullptr && !PlacesRigidly(*transformation))
                    return kLoadModelError;
                part.bones.push_back(transformation != nullptr ? *transformation : BRIK::Matrix3D());
            }
            // A part stored without bones stands where its brick does.
            if (part.bones.empty())
                part.bones.emplace_back();
            for (uint32_t i = 0; i < source->GetNumberOfMaterials(); ++i)
                part.materials.push_back(source->GetMaterial(i));
            parts.push_back(std::move(part));
        }
    }

    if (centre)
    {
        const BRIK::BoundingBox bounds = ModelBounds(parts, *mDatabase);
        const BRIK::Vector3 offset(-(bounds.minimum.x + bounds.maximum.x) * 0.5f, -bounds.minimum.y,
                                   -(bounds.minimum.z + bounds.maximum.z) * 0.5f);
        const BRIK::Matrix3D move = BRIK::Matrix3D::Translation(offset);
        for (BRIK::MQCScene::Part& part : parts)
        {
            for (BRIK::Matrix3D& bone : part.bones)
                bone = move * bone;
        }
    }

    // The physics model is handed out only as the preparation will read it: a model placed beyond the reach
    // of the physics file's numbers is refused here rather than there.
    std::vector<char> physics;
    if (!WriteModelPhysics(parts, *mDatabase, primitiveCollision, physics) ||
        !IsPhysicsFile(physics.data(), physics.size()))
        return kSavePhysicsError;
    if (physics.size() > ModelConverterLimits::kMaxPhysicsBytes)
        return kStorageError;

    scene->parts = std::move(parts);
    scene->physics = std::move(physics);
    scene->mergeMaterials = mergeMaterials;
    scene->database = mDatabase;
    outBytes = scene->physics.data();
    outCount = static_cast<unsigned int>(scene->physics.size());
    return kOK;
}

int BrickModelConverter::QVModelPrep_Startup()
{
    if (!mStarted && !ModelReadingWorks())
        return kGameEngineInitFailed;
    mStarted = true;
    return 0;
}

QVModelPrep* BrickModelConverter::QVModelPrep_Construct()
{
    return new (std::nothrow) BrickModelPrep(*this);
}

void BrickModelConverter::QVModelPrep_Shutdown()
{
    mStarted = false;
    // With the last generator gone the brick library goes too, rather than at the process's exit, where its
    // threads' hooks may already have been destroyed; the next conversion opens the archive again.
    if (mDatabase != nullptr)
        mDatabase->Close();
}

BrickModelConverter& GetBrickModelConverter()
{
    static BrickModelConverter converter;
    return converter;
}
