#include "kynphysics/PeGameWorld.h"

#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeHeightFieldShape.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/engine/NiTransform.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpStorageSampledHeightFieldShape.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// The working folder as the file names below it are made: at most this many characters.
constexpr size_t kMaxWorkingFolder = 260;

std::u16string WorkingFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error)
        return std::u16string();
    std::u16string text = UTF8ToWString(folder.string());
    if (text.size() > kMaxWorkingFolder)
        text.resize(kMaxWorkingFolder);
    return text;
}
} // namespace

void PeGameWorld::shutdown()
{
    ClearHeightFields();
    PeWorld::shutdown();
}

void PeGameWorld::EmptyHeightFieldSlot(PeHeightFieldSlot& slot)
{
    if (slot.body != nullptr)
    {
        if (m_kitWorld != nullptr)
            m_kitWorld->removeEntity(slot.body);
        slot.body->removeReference();
        slot.body = nullptr;
    }
    if (slot.shape != nullptr)
    {
        slot.shape->removeReference();
        slot.shape = nullptr;
    }
}

void PeGameWorld::ClearHeightFields()
{
    if (m_kitWorld != nullptr)
        m_kitWorld->lock();
    for (PeHeightFieldSlot& slot : m_slots)
        EmptyHeightFieldSlot(slot);
    // The heights go with the slots, after every shape that read them.
    m_slots.clear();
    if (m_kitWorld != nullptr)
        m_kitWorld->unlock();
}

void PeGameWorld::ResetCollisionFilter()
{
    if (m_kitWorld == nullptr)
        return;
    m_kitWorld->lock();
    PeGroupFilter* filter = PeGroupFilter::CreateDefault();
    m_kitWorld->setCollisionFilter(filter, true);
    filter->removeReference();
    m_kitWorld->unlock();
}

void PeGameWorld::SetHeightFieldCount(uint32_t count)
{
    ClearHeightFields();
    m_slotCount = count;
    m_slots.resize(count);
}

hkpRigidBody* PeGameWorld::SetHeightField(uint32_t slotIndex, const float* heights, float originX,
                                          float originZ, int32_t countX, int32_t countZ, float spacing)
{
    if (heights == nullptr || slotIndex >= m_slotCount || slotIndex >= m_slots.size() ||
        m_kitWorld == nullptr)
        return nullptr;
    // The grid comes from the zone's terrain file: a side of one sample has no cell to interpolate in, and a
    // count that is negative or huge would size the copy wrongly.
    const int64_t samples = static_cast<int64_t>(countX) * static_cast<int64_t>(countZ);
    if (countX < 2 || countZ < 2 || samples > kMaxHeightFieldSamples || !std::isfinite(spacing) ||
        !(spacing > 0.0f))
    {
        GetKynLogger().LogF(
            3, u"PeGameWorld::SetHeightField refused slot %u: a grid of %d x %d samples, spacing %f",
            slotIndex, countX, countZ, static_cast<double>(spacing));
        return nullptr;
    }
    PeHeightFieldSlot& slot = m_slots[slotIndex];
    if (slot.shape != nullptr && slot.body != nullptr && slot.countX == countX && slot.countZ == countZ &&
        slot.spacing == spacing)
    {
        // Element i is the shape's sample (i / countZ, i mod countZ), which is element i of the copy it
        // reads: the new heights go over the old ones as they stand.
        std::memcpy(slot.heights.get(), heights, static_cast<size_t>(slot.sampleCount) * sizeof(float));
        m_kitWorld->lock();
        m_kitWorld->removeEntity(slot.body);
        slot.shape->m_extents.y = -1.0f;
        m_kitWorld->addEntity(slot.body);
        slot.body->activate();
        m_kitWorld->unlock();
        return slot.body;
    }
    slot.countX = countX;
    slot.countZ = countZ;
    slot.originX = originX;
    slot.originZ = originZ;
    slot.spacing = spacing;
    slot.sampleCount = static_cast<int32_t>(samples);
    std::unique_ptr<float[]> copy(new float[static_cast<size_t>(samples)]);
    std::memcpy(copy.get(), heights, static_cast<size_t>(samples) * sizeof(float));
    BuildHeightFieldSlot(slot, std::move(copy));
    return slot.body;
}

void PeGameWorld::BuildHeightFieldSlot(PeHeightFieldSlot& slot, std::unique_ptr<float[]> heights)
{
    m_kitWorld->lock();
    // The old shape reads the old heights until it is released.
    EmptyHeightFieldSlot(slot);
    slot.heights = std::move(heights);
    hkpSampledHeightFieldBaseCinfo info;
    info.m_scale.set(slot.spacing, m_heightScale, slot.spacing);
    // x runs over countX and z over countZ, as the heights are laid out: every index of a grid of any shape
    // stays inside the copy.
    info.m_xRes = slot.countX;
    info.m_zRes = slot.countZ;
    slot.shape = new PeHeightFieldShape(info, slot.heights.get());
    hkpRigidBodyCinfo body;
    body.m_collisionFilterInfo = kTerrainInfo;
    body.m_shape = slot.shape;
    body.m_motionType = hkpMotion::MOTION_FIXED;
    body.m_friction = kTerrainFriction;
    body.m_position.set(slot.originX, 0.0f, slot.originZ);
    slot.body = new hkpRigidBody(body);
    m_kitWorld->addEntity(slot.body);
    slot.body->activate();
    m_kitWorld->unlock();
}

const PeHeightFieldSlot* PeGameWorld::FindHeightFieldSlot(float x, float z) const
{
    for (const PeHeightFieldSlot& slot : m_slots)
    {
        if (slot.shape == nullptr)
            continue;
        if (slot.originX <= x && x < slot.originX + static_cast<float>(slot.countX) * slot.spacing &&
            slot.originZ <= z && z < slot.originZ + static_cast<float>(slot.countZ) * slot.spacing)
            return &slot;
    }
    return nullptr;
}

bool PeGameWorld::GenTerrainHKX()
{
    if (m_kitWorld == nullptr)
        return true;
    const std::u16string folder = WorkingFolder();
    m_kitWorld->lock();
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        if (m_slots[n].body == nullptr)
            continue;
        const std::u16string path = folder + kTerrainFileName + UTF8ToWString(std::to_string(n));
        if (!SaveRigidBodyHKX(path, m_slots[n].body))
            GetKynLogger().LogF(3, u"PeGameWorld::GenTerrainHKX could not write %s", path.c_str());
    }
    m_kitWorld->unlock();
    return true;
}

hkpPhysicsSystem* PeGameWorld::GetHeightFieldSystem(bool copies, uint32_t flags, const NiTransform* transform)
{
    auto* system = new hkpPhysicsSystem();
    if (m_kitWorld != nullptr && (flags & 1u) != 0)
    {
        m_kitWorld->lock();
        for (const PeHeightFieldSlot& slot : m_slots)
        {
            if (slot.body == nullptr)
                continue;
            if (!copies)
            {
                system->addRigidBody(slot.body);
                continue;
            }
            // The copy outlives the slot's heights (the caller owns it), so it reads samples of its own.
            hkpRigidBody* body = slot.body->clone();
            hkpSampledHeightFieldBaseCinfo info;
            info.m_xRes = slot.shape->m_xRes;
            info.m_zRes = slot.shape->m_zRes;
            info.m_scale = slot.shape->m_intToFloatScale;
            auto* samples = new hkpStorageSampledHeightFieldShape(
                info, std::vector<float>(slot.heights.get(), slot.heights.get() + slot.sampleCount));
            body->setShape(samples);
            samples->removeReference();
            system->addRigidBody(body);
            body->removeReference();
        }
        m_kitWorld->unlock();
    }
    if (transform != nullptr)
    {
        NiTransform inverse;
        transform->Invert(inverse);
        NiQuaternion rotation;
        rotation.FromRotation(inverse.m_Rotate);
        const hkQuaternion kit(rotation.GetX(), rotation.GetY(), rotation.GetZ(), rotation.GetW());
        system->transform(
            hkTransform(kit, hkVector4(inverse.m_Translate.x, inverse.m_Translate.y, inverse.m_Translate.z)));
    }
    return system;
}
