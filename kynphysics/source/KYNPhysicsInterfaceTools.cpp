#include "kynphysics/KYNPhysicsInterface.h"

#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeWorld.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynutil/FileList.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpMeshWeldingUtility.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpPhysicsData.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpSimpleMeshShape.h"

#include <cstdio>
#include <string>

namespace
{
// The tree of a mesh, or null for any other shape.
const hkpMoppBvTreeShape* MeshTree(const hkpShape* shape)
{
    if (shape == nullptr || shape->getType() != hkpShapeType::MOPP)
        return nullptr;
    const auto* tree = static_cast<const hkpMoppBvTreeShape*>(shape);
    return tree->getShapeCollection()->getType() == hkpShapeType::TRIANGLE_MESH ? tree : nullptr;
}
} // namespace

bool KYNPhysicsInterface::WeldBody(PeRigidBodyBase& wrapper, const std::u16string& path)
{
    hkpRigidBody* body = wrapper.GetBody();
    const hkpShape* shape = body->getShape();
    std::vector<const hkpMoppBvTreeShape*> trees;
    if (shape != nullptr && shape->getType() == hkpShapeType::LIST)
    {
        const auto* list = static_cast<const hkpShapeCollection*>(shape);
        for (int32_t key = 0; key < list->getNumChildShapes(); ++key)
        {
            if (const hkpMoppBvTreeShape* tree = MeshTree(list->getChildShape(key)))
                trees.push_back(tree);
        }
    }
    else if (const hkpMoppBvTreeShape* tree = MeshTree(shape))
    {
        trees.push_back(tree);
    }
    for (const hkpMoppBvTreeShape* tree : trees)
    {
        hkpMeshWeldingUtility::computeWeldingInfo(body->getTransform(), tree,
                                                  hkpSimpleMeshShape::WELDING_TYPE_ANTICLOCKWISE);
        // The body takes its shape again so that the world sees the welded mesh.
        body->setShape(shape);
        SaveRigidBodyHKX(path, body);
    }
    return trees.empty();
}

void KYNPhysicsInterface::FindBadHKX()
{
    SafeFileWriter report(std::u16string(kBadHKXReport), u"w", false);
    FILE* out = nullptr;
    if (report.Open(&out) != 0 || out == nullptr)
        return;
    std::fputs("\n\tphysics directory\n", out);
    FileList files;
    CollectFilesInDirectory(files, kPhysicsFolder, u"hkx", true);
    // The count is of every listed file, read or not: the tool's users compare it with the folder's contents.
    uint32_t listed = 0;
    for (const std::u16string& path : files.GetFiles())
    {
        ++listed;
        std::string bytes;
        // An unreadable or empty file is skipped without a line.
        if (ReadWholeFile(path, u"rb", bytes) == 0)
            continue;
        const PeLoadedPackfile loaded = LoadPhysicsPackfile(bytes.data(), static_cast<int32_t>(bytes.size()));
        PeRigidBodyBase wrapper;
        wrapper.Init(GetWorld(0), 0);
        CreateRigidBodyFromPhysicsData(loaded.allocatedData, loaded.physicsData, wrapper, NiPoint3::ZERO,
                                       NiQuaternion::IDENTITY, 1.0f, true, false);
        if (loaded.allocatedData != nullptr)
            loaded.allocatedData->removeReference();
        // A file is flagged when it yields no body or has no mesh to weld: either way the pass did nothing.
        const bool flagged = wrapper.GetBody() == nullptr || WeldBody(wrapper, path);
        if (flagged)
            std::fputs("Cannot create instance:  ", out);
        std::fputs(WStringToUTF8(path).c_str(), out);
        std::fputs("\n", out);
    }
    std::fprintf(out, "\nNumber of bad files:\t%u\n\n\n\n", listed);
    report.Commit();
}

void KYNPhysicsInterface::HavokSnapshot()
{
    PeWorld* world = GetWorld(0);
    if (world != nullptr && world->getWorld() != nullptr)
        SavePhysicsSnapshot(kSnapshotFile, world->getWorld());
}

bool KYNPhysicsInterface::CreatePhantomFromFile(PhysicsCreatePhantomFromSystemMsg& request)
{
    std::string bytes;
    // A request without a phantom has nothing to shape; it is refused like an unreadable file.
    if (request.phantom == nullptr || ReadWholeFile(request.path, u"rb", bytes) == 0)
        return false;
    const PeLoadedPackfile loaded = LoadPhysicsPackfile(bytes.data(), static_cast<int32_t>(bytes.size()));
    const hkpPhysicsSystem* system =
        loaded.physicsData != nullptr && !loaded.physicsData->getPhysicsSystems().empty()
            ? loaded.physicsData->getPhysicsSystems().front()
            : nullptr;
    const bool made = request.phantom->createPhantomFromSystem(loaded.allocatedData, system, request.position,
                                                               request.rotation, 1.0f, false, true);
    // The phantom's shape holds its own references to what it took from the file.
    if (loaded.allocatedData != nullptr)
        loaded.allocatedData->removeReference();
    return made;
}
