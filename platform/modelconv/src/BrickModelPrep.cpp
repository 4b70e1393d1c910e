/*
 * Turns a converted scene into the render and physics files of a model. Process checks its inputs
 * and hands over to Prepare, which feeds each part of the scene to a builder that fills a
 * GlbWriter, writes the glTF binary, then rewrites the physics bytes. Shapes and colours come from
 * the scene and the database it holds; the model bytes are only checked for being there. Both
 * results stay in the object, and the getters lend out pointers into them.
 */
#include "BrickModelPrep.h"

#include "ModelConverterDatabase.h"
#include "ModelPhysics.h"

#include "bricklib/Primitive.h"
#include "platform/modelconv/BrickModelConverter.h"
#include "platform/modelconv/GlbWriter.h"
#include "platform/modelconv/MQCScene.h"

#include <map>
#include <new>
#include <string>

namespace
{
// The preparation library's codes.
constexpr int kOK = 0;
constexpr int kBadAllocation = 2;
constexpr int kStartupNotCalled = 3;
constexpr int kInvalidModel = 5;
constexpr int kInvalidPhysics = 6;
constexpr int kInvalidScene = 7;
// Answered both for a render model the writer finds malformed and for physics data that cannot be
// rewritten.
constexpr int kFlushFailed = 8;

// The surfaces of a box of the given corners: six faces of two triangles, each face its own normal.
ModelConverterDatabase::Surface BoxSurface(const BRIK::PrimitiveBox& box)
{
    ModelConverterDatabase::Surface surface;
    const float lo[3] = {box.minX, box.minY, box.minZ};
    const float hi[3] = {box.maxX, box.maxY, box.maxZ};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int side = 0; side < 2; ++side)
        {
            // The axes are taken in cyclic order, so u cross v points along +axis: for axis 1, u
            // is z and v is x. The corners run lo-lo, hi-lo, hi-hi, lo-hi in u and v,
            // counter-clockwise seen from +axis, which is why the low side needs the reversed
            // index order.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            // Faces share no vertices, as each corner needs its face's own normal: 24 vertices and
            // 36 indices for a box.
            const uint32_t first = static_cast<uint32_t>(surface.positions.size() / 3);
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3];
                p[axis] = side == 0 ? lo[axis] : hi[axis];
                p[u] = (corner == 1 || corner == 2) ? hi[u] : lo[u];
                p[v] = corner >= 2 ? hi[v] : lo[v];
                surface.positions.insert(surface.positions.end(), {p[0], p[1], p[2]});
                float n[3] = {0.0f, 0.0f, 0.0f};
                n[axis] = side == 0 ? -1.0f : 1.0f;
                surface.normals.insert(surface.normals.end(), {n[0], n[1], n[2]});
            }
            // Counter-clockwise seen from outside.
            if (side == 1)
                surface.indices.insert(surface.indices.end(),
                                       {first, first + 1, first + 2, first, first + 2, first + 3});
            else
                surface.indices.insert(surface.indices.end(),
                                       {first, first + 2, first + 1, first, first + 3, first + 2});
        }
    }
    return surface;
}

void Append(GlbWriter::Primitive& target, const ModelConverterDatabase::Surface& surface)
{
    // Taken before the insertion, since surface indices count from the surface's own first vertex:
    // appended to 24 vertices, index 2 becomes 26.
    const uint32_t base = static_cast<uint32_t>(target.positions.size() / 3);
    target.positions.insert(target.positions.end(), surface.positions.begin(), surface.positions.end());
    target.normals.insert(target.normals.end(), surface.normals.begin(), surface.normals.end());
    for (uint32_t index : surface.indices)
        target.indices.push_back(base + index);
}

// Builds the glTF model of the scene: one node per part, placed by its first bone, its mesh the part design's
// surfaces (or the box of its geometry) in the table's colours.
class RenderModelBuilder
{
public:
    explicit RenderModelBuilder(const ModelConverterDatabase& database) : mDatabase(database) {}

    void AddPart(const BRIK::MQCScene::Part& part, size_t index, bool merge)
    {
        const BRIK::Primitive* primitive = mDatabase.GetPrimitive(part.partDesign);
        const std::vector<ModelConverterDatabase::Surface>* surfaces = &mDatabase.GetMesh(part.partDesign);
        // Declared outside the branch because surfaces may point at it until the end of the
        // method.
        std::vector<ModelConverterDatabase::Surface> box;
        if (surfaces->empty())
        {
            box.push_back(
                BoxSurface(primitive != nullptr ? primitive->geometryBounding : BRIK::PrimitiveBox()));
            surfaces = &box;
        }
        // The material of each surface: its own, or the part's first where it has none or 0.
        std::vector<uint32_t> materials;
        // With part materials 21, 0, 5 and four surfaces, the surfaces get 21, 21, 5, 21.
        const uint32_t first = part.materials.empty() ? 0 : part.materials[0];
        for (size_t s = 0; s < surfaces->size(); ++s)
        {
            const uint32_t own = s < part.materials.size() ? part.materials[s] : 0;
            materials.push_back(MaterialIndex(own != 0 ? own : first));
        }

        GlbWriter::Node node;
        node.name = "part" + std::to_string(index);
        // Both matrices keep the translation in elements 12 to 14, so they copy straight across; a
        // part without bones keeps the node's identity.
        for (int m = 0; m < 16; ++m)
            node.matrix[m] = part.bones.empty() ? node.matrix[m] : part.bones[0].m[m];
        if (merge)
        {
            // Parts of one design and materials share one mesh, surfaces of one material one primitive.
            const auto key = std::make_pair(part.partDesign, materials);
            // The key holds materials after the fallback to the first, so on two surfaces 21, 0
            // and 21, 21 find the same mesh. Placement is left out of it, as that belongs to the
            // node.
            auto found = mShared.find(key);
            if (found == mShared.end())
            {
                // The size before the push below is the index the new mesh will get.
                found = mShared.emplace(key, static_cast<int32_t>(writer.meshes.size())).first;
                GlbWriter::Mesh mesh;
                std::map<uint32_t, size_t> byMaterial;
                for (size_t s = 0; s < surfaces->size(); ++s)
                {
                    // Slots are positions, not pointers, because adding a primitive may move the
                    // others. Materials 0, 1, 0 give two primitives, the first holding surfaces 0
                    // and 2.
                    auto slot = byMaterial.find(materials[s]);
                    if (slot == byMaterial.end())
                    {
                        slot = byMaterial.emplace(materials[s], mesh.primitives.size()).first;
                        mesh.primitives.emplace_back();
                        mesh.primitives.back().material = materials[s];
                    }
                    Append(mesh.primitives[slot->second], (*surfaces)[s]);
                }
                writer.meshes.push_back(std::move(mesh));
            }
            node.mesh = found->second;
        }
        else
        {
            GlbWriter::Mesh mesh;
            for (size_t s = 0; s < surfaces->size(); ++s)
            {
                mesh.primitives.emplace_back();
                mesh.primitives.back().material = materials[s];
                Append(mesh.primitives.back(), (*surfaces)[s]);
            }
            node.mesh = static_cast<int32_t>(writer.meshes.size());
            writer.meshes.push_back(std::move(mesh));
        }
        writer.nodes.push_back(std::move(node));
    }

    GlbWriter writer;

private:
    // Gives each material one entry in the writer's table, numbered by first use: 21, 5, 21 answer
    // 0, 1, 0.
    uint32_t MaterialIndex(uint32_t material)
    {
        auto found = mMaterials.find(material);
        if (found != mMaterials.end())
            return found->second;
        GlbWriter::Material entry;
        // A material the table lacks stays white.
        if (mDatabase.GetColor(material, entry.color))
            entry.blend = entry.color[3] < 1.0f;
        const uint32_t index = static_cast<uint32_t>(writer.materials.size());
        writer.materials.push_back(entry);
        mMaterials.emplace(material, index);
        return index;
    }

    // Borrowed: the scene's shared pointer must keep the database alive while the builder works.
    const ModelConverterDatabase& mDatabase;
    std::map<uint32_t, uint32_t> mMaterials;
    // Part design and writer material indices to mesh index; filled only when merging.
    std::map<std::pair<uint32_t, std::vector<uint32_t>>, int32_t> mShared;
};
} // namespace

int BrickModelPrep::Process(const char* model, int modelCount, const char* physics, int physicsCount,
                            BRIK::MQCScene* scene)
{
    // Emptied before any check, so a refused call leaves no earlier result for the getters.
    mRender.clear();
    mPhysics.clear();
    if (!mConverter.IsStarted())
        return kStartupNotCalled;
    if (model == nullptr || modelCount <= 0)
        return kInvalidModel;
    // The count is tested before the cast, which would turn a negative one into a huge size.
    if (physics == nullptr || physicsCount <= 0 || !IsPhysicsFile(physics, static_cast<size_t>(physicsCount)))
        return kInvalidPhysics;
    if (scene == nullptr || scene->parts.empty() || scene->database == nullptr)
        return kInvalidScene;
    try
    {
        const int code = Prepare(physics, physicsCount, *scene);
        if (code != kOK)
        {
            // The render model may already be written when the physics step fails; clearing both
            // means the getters answer both files or neither.
            mRender.clear();
            mPhysics.clear();
        }
        return code;
    }
    catch (const std::bad_alloc&)
    {
        mRender.clear();
        mPhysics.clear();
        return kBadAllocation;
    }
}

int BrickModelPrep::Prepare(const char* physics, int physicsCount, const BRIK::MQCScene& scene)
{
    RenderModelBuilder builder(*scene.database);
    for (size_t i = 0; i < scene.parts.size(); ++i)
        builder.AddPart(scene.parts[i], i, scene.mergeMaterials);
    // Write leaves mRender empty unless it answers Written.
    switch (builder.writer.Write(mRender, ModelConverterLimits::kMaxRenderBytes))
    {
    case GlbWriter::Result::Written:
        break;
    case GlbWriter::Result::TooLarge:
        return kBadAllocation;
    case GlbWriter::Result::Malformed:
        return kFlushFailed;
    }
    if (!RewritePhysics(physics, static_cast<size_t>(physicsCount), mPhysics))
        return kFlushFailed;
    // Measured on the rewritten bytes, not the input; exactly the limit still passes.
    if (mPhysics.size() > ModelConverterLimits::kMaxPhysicsBytes)
        return kBadAllocation;
    return kOK;
}

const char* BrickModelPrep::GetRenderData(int& count)
{
    // The size bound of 64 MiB keeps this within an int. The pointer holds until the next Process
    // or the object's end.
    count = static_cast<int>(mRender.size());
    return mRender.empty() ? nullptr : mRender.data();
}

const char* BrickModelPrep::GetPhysicsData(int& count)
{
    count = static_cast<int>(mPhysics.size());
    return mPhysics.empty() ? nullptr : mPhysics.data();
}
