// The brick objects of the model brick helper: creating, deleting and placing them, and the object report.
#include "kyngame/components/building/KynQBXMLHelper.h"

#include "BrickMessages.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5022.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/DeleteObjTimer.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2014.h"

#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
// The room of a report row's name.
constexpr size_t kReportRowNameLimit = 511;
// A spawned brick appears this far above the spawn origin.
constexpr float kSpawnLift = 2.0f;

// The whole part of a value, held inside int32's range.
int32_t Trunc(float value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, enters this
    // branch too and comes out as 0. The limit 2147483520 is the largest float below 2^31; casting
    // a float outside int32's range is undefined. For example, 3e9 gives 2147483520 and -3e9 gives
    // -2147483520.
    if (!(value > -2147483520.0f))
    {
        return value > 0.0f ? 2147483520 : (std::isnan(value) ? 0 : -2147483520);
    }
    if (value > 2147483520.0f)
    {
        return 2147483520;
    }
    // The cast drops the fraction towards zero, so 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int32_t>(value);
}

// Combines the two turns as matrices. The brick's own rotation is applied first and the outer
// rotation after it, which matches how brick positions are turned by the same outer matrix.
NiQuaternion Rotated(const NiMatrix3& rotation, const NiQuaternion& brick)
{
    NiMatrix3 brickMatrix;
    brick.ToRotation(brickMatrix);
    NiQuaternion result;
    result.FromRotation(rotation * brickMatrix);
    return result;
}

// The object template of a brick design; -1 when the build mode knows none.
int32_t TemplateOfDesign(KYNInterfaceTable& table, int32_t designID)
{
    BBBMsg2014 design;
    design.brickID = designID;
    table.SendInterfaceMessage(KYN_INTERFACE_BBB, &design, KYN_MSG_SITE);
    return design.objectID;
}

// Returns null for a style without a name, and the report then leaves its style entry out.
const char* StyleName(int32_t style)
{
    switch (style)
    {
    case KynQBXMLHelper::kStyleOther:
        return "Other";
    case KynQBXMLHelper::kStyleFadeUp:
        return "Fade-up";
    case KynQBXMLHelper::kStyleSwirl:
        return "Swirl";
    case KynQBXMLHelper::kStyleArc:
        return "Arc";
    default:
        return nullptr;
    }
}
} // namespace

// Creates the object of one brick and returns its ID. The result is 0 when the index is past the
// list, the brick is already flagged as spawned, or its design has no template. These first two
// cases are tested on the read-only list, so a refused call does not make a private copy of a
// shared one.
KYNOBJID KynQBXMLHelper::SpawnOne(uint32_t index, bool dropEffect, const NiPoint3& launchVelocity,
                                  float explodeFactor, bool lastForever, bool moveable)
{
    if (index >= GetBrickCount() || GetBrickList()[index].spawned)
    {
        return 0;
    }
    BrickInfo& brick = EditBrickList()[index];
    // The flag is set before the template is looked up. A brick whose design has none therefore
    // counts as spawned without an object, and is not tried again until Despawn or
    // ClearSpawnedFlags resets it.
    brick.spawned = true;
    KYNInterfaceTable& table = GetTable();
    const int32_t templateID = TemplateOfDesign(table, brick.designID);
    if (templateID == -1)
    {
        return 0;
    }
    // The ID is obtained before the load request is sent, so the caller and the brick's entry can
    // hold it without waiting for the object itself.
    KYNGetNewObjectIDMsg newID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);

    NiPoint3 position = mSpawnOrigin + NiPoint3(0.0f, kSpawnLift, 0.0f);
    NiQuaternion rotation = brick.rotation;
    if (mUseModelLayout)
    {
        // Subtracting mLowestY puts the lowest brick at the height of the spawn origin. With an
        // origin y of 10, mLowestY of -1.5 and no model rotation, a brick at y -1.5 lands at 10
        // and one at 0.5 lands at 12. mLowestY is taken from the unrotated positions, so this
        // holds for rotations that leave y unchanged.
        position = mModelRotation * brick.position + mSpawnOrigin + NiPoint3(0.0f, -mLowestY, 0.0f);
        rotation = Rotated(mModelRotation, brick.rotation);
    }

    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.templateID = templateID;
    load.position = position;
    // The message takes x, y, z, w, while the NiQuaternion constructor used further down takes w
    // first.
    load.rotation[0] = rotation.m_fX;
    load.rotation[1] = rotation.m_fY;
    load.rotation[2] = rotation.m_fZ;
    load.rotation[3] = rotation.m_fW;
    load.velocity = launchVelocity;
    load.designID = brick.designID;
    // A brick the model gave no material is created in material 0 rather than read past its list.
    load.materialID = brick.materials.empty() ? 0 : brick.materials.front();
    load.stampRequest = true;
    load.expiryMs = kQueuedCreationExpiryMs;
    if (dropEffect)
    {
        load.configData.SetBool(u"dropeffect", true);
        load.configData.SetBool(u"dropeffect.moveable", moveable);
        load.configData.SetBool(u"dropeffect.lastforever", lastForever);
        load.configData.SetFloat(u"explode_factor", explodeFactor);
        load.configData.SetBool(u"dropeffect_static", false);
        load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    }
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);

    brick.spawnTime = 0.0f;
    // Despawn and RemoveBrickByID find the object through this ID, so it must match the one sent
    // in the load request.
    brick.spawnedObject = newID.newID;
    return newID.newID;
}

// Rounds down: half of 7 bricks gives 3. Values outside 0 to 1 are clamped, so 1.5 means the whole
// list. NaN is replaced first, because clamp would let it through to the integer cast.
uint32_t KynQBXMLHelper::FractionCount(float fraction) const
{
    const float clamped = std::clamp(std::isnan(fraction) ? 0.0f : fraction, 0.0f, 1.0f);
    return static_cast<uint32_t>(static_cast<float>(GetBrickCount()) * clamped);
}

void KynQBXMLHelper::SpawnRange(uint32_t count, bool fromEnd, bool dropEffect, const NiPoint3& velocity,
                                float explode, bool lastForever)
{
    const uint32_t n = GetBrickCount();
    // Without this limit, n - 1 - i would wrap around for a count above n. With 5 bricks and a
    // count of 2, fromEnd takes indexes 4 and 3, and otherwise 0 and 1.
    count = std::min(count, n);
    for (uint32_t i = 0; i < count; ++i)
    {
        SpawnOne(fromEnd ? n - 1 - i : i, dropEffect, velocity, explode, lastForever, false);
    }
}

void KynQBXMLHelper::SpawnFraction(float fraction, bool plain, float explodeFactor,
                                   const NiPoint3& launchVelocity)
{
    // SpawnOne refuses bricks still flagged as spawned, so the earlier ones are deleted and their
    // flags reset first. The plain form ignores explodeFactor and launchVelocity.
    Despawn(true);
    const uint32_t count = FractionCount(fraction);
    if (plain)
    {
        SpawnRange(count, false, false, NiPoint3::ZERO, 0.0f, true);
    }
    else
    {
        SpawnRange(count, false, true, launchVelocity, explodeFactor, false);
    }
}

void KynQBXMLHelper::SpawnFractionWithDropEffect(float fraction)
{
    Despawn(true);
    const uint32_t count = FractionCount(fraction);
    if (mVisualization)
    {
        mVisualization->ClearBrickInfo();
    }
    SpawnRange(count, false, true, NiPoint3::ZERO, 0.0f, true);
}

void KynQBXMLHelper::SpawnFractionForBuild(float fraction, int32_t keep, bool fromEnd, bool dropEffect)
{
    Despawn(true);
    uint32_t count = FractionCount(fraction);
    // A keep of zero or less sets no limit. With 10 bricks, a fraction of 0.8 and a keep of 5, the
    // fraction allows 8 and 5 are spawned.
    if (keep > 0)
    {
        count = std::min(static_cast<uint32_t>(keep), count);
    }
    if (mVisualization)
    {
        mVisualization->ClearBrickInfo();
        mVisualization->SetKeptCount(keep);
    }
    SpawnRange(count, fromEnd, dropEffect, NiPoint3::ZERO, 0.0f, true);
}

void KynQBXMLHelper::SpawnAllWithDropEffect(uint32_t count, std::vector<KYNOBJID>& ids, float explodeFactor,
                                            const NiPoint3& launchVelocity, bool lastForever,
                                            bool sortByHeight)
{
    Despawn(true);
    // The order decides which bricks appear when count is below the list's size: the lowest ones
    // after sorting, a random choice after shuffling. Either may reorder the helper's list for
    // good, so brick indexes taken earlier may no longer fit.
    if (sortByHeight)
    {
        SortBricksByHeight();
    }
    else
    {
        ShuffleBricks();
    }
    count = std::min(count, GetBrickCount());
    for (uint32_t i = 0; i < count; ++i)
    {
        const KYNOBJID id = SpawnOne(i, true, launchVelocity, explodeFactor, lastForever, false);
        // Refused bricks add no ID, so the caller may get fewer than count. New IDs are appended
        // to whatever ids already holds.
        if (id != 0)
        {
            ids.push_back(id);
        }
    }
}

// Removes the objects of all spawned bricks, either at once or after a fade, and then marks every
// brick as not spawned. The bricks themselves stay in the list, ready to be spawned again.
void KynQBXMLHelper::Despawn(bool immediate)
{
    const BrickInfoList& shown = GetBrickList();
    // Nothing to forget: the list stays as it is (and shared, if it is).
    if (std::none_of(shown.begin(), shown.end(),
                     [](const BrickInfo& brick) { return brick.spawned || brick.spawnedObject != 0; }))
    {
        return;
    }
    KYNInterfaceTable& table = GetTable();
    BrickInfoList& bricks = EditBrickList();
    for (const BrickInfo& brick : bricks)
    {
        // A brick can be flagged without an object when its design had no template. There is
        // nothing to delete for it, but the loop at the end still resets its flag.
        if (!brick.spawned || brick.spawnedObject == 0)
        {
            continue;
        }
        if (immediate)
        {
            DeleteObjectMsg deletion;
            deletion.objectID = brick.spawnedObject;
            table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &deletion, KYN_MSG_SITE);
            continue;
        }
        BrickMessages::SendTo<SetVisible>(table, brick.spawnedObject,
                                          [](SetVisible& visible)
                                          {
                                              visible.visible = false;
                                              visible.fadeTime = kDespawnFadeTime;
                                          });
        // The deletion comes a quarter of a second after the fade ends, so the object is not cut
        // off while still fading. The timer carries the object ID itself, because the list forgets
        // it right below and may be spawned anew in the meantime.
        ComponentTimers::Start(kDespawnFadeTime + 0.25f,
                               std::make_unique<DeleteObjTimer>(brick.spawnedObject, mTable), mTable);
    }
    for (BrickInfo& brick : bricks)
    {
        brick.spawned = false;
        brick.spawnedObject = 0;
    }
}

// Works out a world position from the owner's current rotation, unlike SpawnOne, which uses
// mModelRotation and mLowestY.
NiPoint3 KynQBXMLHelper::GetBrickSpawnPosition(const BrickInfo& brick, bool scatter, float minX, float maxX,
                                               float minZ, float maxZ) const
{
    KYNInterfaceTable& table = GetTable();
    NiPoint3 base = mSpawnOrigin;
    // A spawn origin of exactly zero counts as not set, and the owner's position is used in its
    // place.
    if (base == NiPoint3::ZERO)
    {
        GameMsgWrapper<GetPosition> position(mOwner);
        SendToGameObjects(mTable, position);
        base = position.msg.pos;
    }
    GameMsgWrapper<GetRotation> rotation(mOwner);
    SendToGameObjects(mTable, rotation);
    NiMatrix3 ownerMatrix;
    NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z).ToRotation(ownerMatrix);
    NiPoint3 p = ownerMatrix * brick.position + base;
    if (scatter)
    {
        const auto spread = [](float min, float max)
        {
            // A maximum below the minimum gives a range of 0 instead of a negative number that
            // would turn huge as unsigned. The offsets are whole units: with min -2 and max 3.5
            // the range is 5, and a draw of 1 gives -1.
            const int32_t range = std::max(0, Trunc(max - min));
            const uint32_t r = KynRandom::Get().RandInt(static_cast<uint32_t>(range));
            return static_cast<float>(Trunc(static_cast<float>(r) + min));
        };
        p.x += spread(minX, maxX);
        p.z += spread(minZ, maxZ);
    }
    PhysicsGetHeightMsg ground;
    ground.x = p.x;
    ground.y = p.y;
    ground.z = p.z;
    ground.useRay = true;
    if (table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ground, KYN_MSG_SITE))
    {
        // The ground only ever raises the brick. At y 3 over ground at 5 it moves to 5, while over
        // ground at 1 it stays at 3. If the physics query is not answered, the computed height is
        // kept.
        p.y = std::max(p.y, ground.y);
    }
    return p;
}

// Uses the owner's rotation as GetBrickSpawnPosition does, so a brick's place and its turn agree.
NiQuaternion KynQBXMLHelper::GetBrickSpawnRotation(const BrickInfo& brick) const
{
    GameMsgWrapper<GetRotation> rotation(mOwner);
    SendToGameObjects(mTable, rotation);
    NiMatrix3 ownerMatrix;
    NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z).ToRotation(ownerMatrix);
    return Rotated(ownerMatrix, brick.rotation);
}

bool KynQBXMLHelper::msgGetObjectReportInfo(GFxValue& report) const
{
    GFxValue& info = report.GetOrCreateMember("QBXML Helper");
    info.GetOrCreateMember("QBXML Name").SetStringW(mModelName.c_str());
    if (const char* style = StyleName(mVisualizationStyle))
    {
        info.GetOrCreateMember("Visualization Style").SetString(style);
    }
    // With no bricks loaded, the report ends with the model name and style, and has no brick
    // section.
    if (GetBrickList().empty())
    {
        return true;
    }
    GFxValue& list = info.GetOrCreateMember("Brick list info");
    list.GetOrCreateMember("Number of bricks").SetUInt(GetBrickCount());
    list.GetOrCreateMember("Lowest Y Offset").SetNumber(mLowestY);
    KYNInterfaceTable& table = GetTable();
    for (const BrickInfo& brick : GetBrickList())
    {
        KYNMsg5022 name;
        name.templateID = TemplateOfDesign(table, brick.designID);
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
        std::string label = KynFormatA("%S, ZIM: %d", name.name.c_str(), name.templateID);
        if (label.size() > kReportRowNameLimit)
        {
            label.resize(kReportRowNameLimit);
        }
        GFxValue& row = list.GetOrCreateMember(label.c_str());
        row.GetOrCreateMember("Brick ID").SetInt(brick.designID);
        GFxValue& position = row.GetOrCreateMember("Brick Position in Model");
        position.GetOrCreateMember("X").SetNumber(brick.position.x);
        position.GetOrCreateMember("Y").SetNumber(brick.position.y);
        position.GetOrCreateMember("Z").SetNumber(brick.position.z);
        GFxValue& rotation = row.GetOrCreateMember("Brick Rotation in Model");
        rotation.GetOrCreateMember("W").SetNumber(brick.rotation.m_fW);
        rotation.GetOrCreateMember("X").SetNumber(brick.rotation.m_fX);
        rotation.GetOrCreateMember("Y").SetNumber(brick.rotation.m_fY);
        rotation.GetOrCreateMember("Z").SetNumber(brick.rotation.m_fZ);
    }
    return true;
}
