#include "kynlevel/LevelPath.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/QMManager.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/KynWorldUtils.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
template <typename Message> bool SendTo(int32_t interfaceID, Message& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (; *text != '\0'; ++text)
        wide.push_back(static_cast<unsigned char>(*text));
    return wide;
}

// The typed text of a setting ("code:value"), as a waypoint's spawner settings are stored.
std::u16string TypedText(const KynNameValue& settings, const std::u16string& key)
{
    return settings.GetValueText(key, true);
}
} // namespace

LevelPath::LevelPath()
{
    mProperty.maxBuildHeight = KynWorldUtils::GetWorldConfigValue(u"defaultPropertyMaxHeight", 16.0f);
}

LevelPath::LevelPath(const LevelPath& other)
{
    CopyFrom(other);
}

LevelPath& LevelPath::operator=(const LevelPath& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void LevelPath::CopyFrom(const LevelPath& other)
{
    mName = other.mName;
    mType = other.mType;
    mFlags = other.mFlags;
    mBehavior = other.mBehavior;
    mWaypoints = other.mWaypoints;
    mHeightsRelative = other.mHeightsRelative;
    mPlatformSound = other.mPlatformSound;
    mProperty = other.mProperty;
    mNextCameraPath = other.mNextCameraPath;
    mSpawnerNetwork = other.mSpawnerNetwork;
    mDisplaySettings = other.mDisplaySettings;
    mIndicatorShowCount = other.mIndicatorShowCount;
    for (LevelPathWaypoint& waypoint : mWaypoints)
        waypoint.SetOwner(this);
}

void LevelPath::SetType(int32_t type)
{
    if (type < PATH_TYPE_NPC || type > PATH_TYPE_RACING)
        return;
    mType = type;
    SetDisplaySettings(&LevelPathDisplaySettings::ForType(type));
}

const LevelPathDisplaySettings& LevelPath::GetDisplaySettings() const
{
    return mDisplaySettings != nullptr ? *mDisplaySettings : LevelPathDisplaySettings::Default();
}

void LevelPath::SetDisplaySettings(const LevelPathDisplaySettings* settings)
{
    if (settings == nullptr || settings == mDisplaySettings)
        return;
    mDisplaySettings = settings;
}

void LevelPath::SetBehavior(uint32_t behavior)
{
    if (behavior > PATH_BEHAVIOR_ONCE || behavior == mBehavior)
        return;
    mBehavior = behavior;
}

void LevelPath::ShowDirectionIndicators(bool show)
{
    if (!KYNLevel::IsQMActive())
        return;
    if (show)
        ++mIndicatorShowCount;
    else if (mIndicatorShowCount > 0)
        --mIndicatorShowCount;
}

void LevelPath::SetDirectionIndicatorsShown(bool shown)
{
    if (!KYNLevel::IsQMActive())
        return;
    mIndicatorShowCount = shown ? 1 : 0;
}

void LevelPath::SetFlag(uint32_t bit)
{
    if (bit < 32)
        mFlags |= 1u << bit;
}

void LevelPath::ClearFlag(uint32_t bit)
{
    if (bit < 32)
        mFlags &= ~(1u << bit);
}

bool LevelPath::TestFlag(uint32_t bit) const
{
    return bit < 32 && (mFlags & (1u << bit)) != 0;
}

const LevelPathWaypoint* LevelPath::GetWaypoint(uint32_t index) const
{
    return index < mWaypoints.size() ? &mWaypoints[index] : nullptr;
}

LevelPathWaypoint* LevelPath::GetWaypoint(uint32_t index)
{
    return index < mWaypoints.size() ? &mWaypoints[index] : nullptr;
}

LevelPathWaypoint& LevelPath::AddWaypoint(const NiPoint3& position)
{
    LevelPathWaypoint& waypoint = mWaypoints.emplace_back(position);
    waypoint.SetOwner(this);
    // Growing the list moves the earlier waypoints, whose owner stays this path.
    return waypoint;
}

void LevelPath::AddWaypoints(uint32_t count, const NiPoint3& position)
{
    mWaypoints.reserve(mWaypoints.size() + count);
    for (uint32_t i = 0; i < count; ++i)
        mWaypoints.emplace_back(position).SetOwner(this);
}

void LevelPath::InsertWaypoint(const LevelPathWaypoint& waypoint, uint32_t index)
{
    if (index > mWaypoints.size())
        return;
    // A copy first: the waypoint may be one of this path's own, which the insertion moves.
    LevelPathWaypoint copy(waypoint);
    copy.SetOwner(this);
    mWaypoints.insert(mWaypoints.begin() + index, std::move(copy));
}

void LevelPath::InsertWaypointAt(const NiPoint3& position, uint32_t index)
{
    InsertWaypoint(LevelPathWaypoint(position), index);
}

void LevelPath::RemoveWaypoint(const LevelPathWaypointRef& ref)
{
    if (mWaypoints.empty() || !IsValidWaypointRef(ref))
        return;
    mWaypoints.erase(mWaypoints.begin() + ref.index);
}

void LevelPath::Clear()
{
    mWaypoints.clear();
    mHeightsRelative = false;
    mIndicatorShowCount = 0;
}

LevelPathWaypointRef LevelPath::MakeWaypointRef(uint32_t index) const
{
    if (index >= mWaypoints.size())
        return {};
    return {index, this};
}

bool LevelPath::IsValidWaypointRef(const LevelPathWaypointRef& ref) const
{
    return ref.path == this && ref.index < mWaypoints.size();
}

void LevelPath::SetPropertySizeCode(int32_t sizeCode)
{
    if (sizeCode >= 0 && sizeCode <= 2)
        mProperty.sizeCode = sizeCode;
}

float LevelPath::TerrainHeightAtPos(const NiPoint3& position)
{
    LevelMsg7108 height;
    height.x = position.x;
    height.z = position.z;
    return SendTo(KYN_INTERFACE_LEVEL, height) ? height.height : 0.0f;
}

void LevelPath::SetHeightsRelative(bool relative)
{
    if (!TestFlag(0) || relative == mHeightsRelative)
        return;
    mHeightsRelative = relative;
    for (LevelPathWaypoint& waypoint : mWaypoints)
    {
        NiPoint3 position = waypoint.GetPosition();
        const float height = TerrainHeightAtPos(position);
        position.y = relative ? position.y - height : position.y + height;
        waypoint.SetPosition(position);
    }
}

void LevelPath::ComputeRacingDistances()
{
    if (mType != PATH_TYPE_RACING || mWaypoints.empty())
        return;
    const size_t last = mWaypoints.size() - 1;
    float remaining = 0.0f;
    for (size_t i = last; i-- > 0;)
    {
        remaining += (mWaypoints[i + 1].GetPosition() - mWaypoints[i].GetPosition()).Length();
        mWaypoints[i].SetDistanceToEnd(remaining);
    }
    mWaypoints[last].SetDistanceToEnd(
        (mWaypoints[0].GetPosition() - mWaypoints[last].GetPosition()).Length());
}

void LevelPath::CreateSpawnerNetwork() const
{
    ResMgrLoadObjectMsg load;
    load.objectID = mSpawnerNetwork.networkObjectID;
    load.templateID = kSpawnerTemplate;
    load.stampRequest = true;
    KynNameValue& config = load.configData;
    config.SetWString(u"spawner_name", mName);
    config.SetUInt32(u"respawn", static_cast<uint32_t>(mSpawnerNetwork.respawnTime) * 1000u);
    config.SetInt32(u"spawntemplate", mSpawnerNetwork.spawnTemplate);
    config.SetBool(u"no_timed_spawn", true);
    config.SetBool(u"no_auto_spawn", true);
    config.SetInt32(u"max_to_spawn", mSpawnerNetwork.maxToSpawn);
    config.SetInt32(u"number_to_maintain", mSpawnerNetwork.numberToMaintain);
    config.SetBool(u"spawner_active_on_load", mSpawnerNetwork.activeOnLoad);

    // Keys are cut to the 128 and 256 characters the spawner object's keys are made in.
    const auto key = [](const char* format, int index)
    {
        char text[128];
        std::snprintf(text, sizeof(text), format, index);
        return Widen(text);
    };
    for (size_t n = 0; n < mWaypoints.size(); ++n)
    {
        const LevelPathWaypoint& waypoint = mWaypoints[n];
        const int index = static_cast<int>(n);
        const NiPoint3& position = waypoint.GetPosition();
        const NiQuaternion& rotation = waypoint.GetRotation();
        config.SetFloat(key("spawner[%d].loc.x", index), position.x);
        config.SetFloat(key("spawner[%d].loc.y", index), position.y);
        config.SetFloat(key("spawner[%d].loc.z", index), position.z);
        config.SetFloat(key("spawner[%d].rot.x", index), rotation.GetX());
        config.SetFloat(key("spawner[%d].rot.y", index), rotation.GetY());
        config.SetFloat(key("spawner[%d].rot.z", index), rotation.GetZ());
        config.SetFloat(key("spawner[%d].rot.w", index), rotation.GetW());
        config.SetFloat(key("spawner[%d].scale", index), 1.0f);
        config.SetFloat(key("spawner[%d].radius", index), waypoint.GetSpawnRadius());
        config.SetInt32(key("spawner[%d].weight", index), waypoint.GetSpawnWeight());
        const std::u16string prefix = key("spawner[%d].", index);
        for (const auto& [settingKey, value] : waypoint.GetSpawnerSettings().GetEntries())
            config.SetValue((prefix + settingKey).substr(0, 255), value);
    }
    SendTo(KYN_INTERFACE_RESMGR, load);
}

bool LevelPath::ToFile(FILE* file)
{
    CheckedWriter writer(file);
    return Write(writer);
}

bool LevelPath::Write(CheckedWriter& writer)
{
    ComputeRacingDistances();
    writer.WriteU32(kRecordVersion);
    writer.WriteShortWString(mName);
    writer.WriteI32(mType);
    writer.WriteU32(mFlags);
    writer.WriteU32(mBehavior);
    if (mType == PATH_TYPE_PROPERTY)
    {
        writer.WriteI32(mProperty.sizeCode);
        writer.WriteI32(mProperty.minimumPrice);
        writer.WriteI32(mProperty.rentDuration);
        writer.WriteU64(static_cast<uint64_t>(mProperty.vendorZone.AsNumber()));
        writer.WriteShortWString(mProperty.name);
        writer.WriteLongWString(mProperty.description);
        writer.WriteI32(mProperty.type);
        writer.WriteI32(mProperty.cloneLimit);
        writer.WriteF32(mProperty.reputationPerVote);
        writer.WriteI32(mProperty.durationType);
        writer.WriteI32(mProperty.achievementRequired);
        writer.WriteF32(mProperty.zonePosition.x);
        writer.WriteF32(mProperty.zonePosition.y);
        writer.WriteF32(mProperty.zonePosition.z);
        writer.WriteF32(mProperty.maxBuildHeight);
    }
    else if (mType == PATH_TYPE_SPAWNER_NETWORK)
    {
        writer.WriteI32(mSpawnerNetwork.spawnTemplate);
        writer.WriteI32(mSpawnerNetwork.respawnTime);
        writer.WriteI32(mSpawnerNetwork.maxToSpawn);
        writer.WriteI32(mSpawnerNetwork.numberToMaintain);
        // Every save names the network anew; the path keeps the id it was read with.
        KYNGetNewObjectIDMsg newID;
        newID.kind = 3;
        SendTo(KYN_INTERFACE_GAMEOBJ, newID);
        writer.WriteU64(static_cast<uint64_t>(newID.newID));
        writer.WriteBool(mSpawnerNetwork.activeOnLoad);
    }
    else if (mType == PATH_TYPE_CAMERA)
    {
        writer.WriteShortWString(mNextCameraPath);
    }
    else if (mType == PATH_TYPE_MOVING_PLATFORM)
    {
        writer.WriteShortWString(mPlatformSound);
    }

    writer.WriteU32(static_cast<uint32_t>(mWaypoints.size()));
    const bool subtractTerrain = TestFlag(0) && !mHeightsRelative;
    for (const LevelPathWaypoint& waypoint : mWaypoints)
    {
        if (!writer.Ok())
            return false;
        const NiPoint3& position = waypoint.GetPosition();
        writer.WriteF32(position.x);
        writer.WriteF32(subtractTerrain ? position.y - TerrainHeightAtPos(position) : position.y);
        writer.WriteF32(position.z);
        if (mType == PATH_TYPE_MOVING_PLATFORM || mType == PATH_TYPE_CAMERA ||
            mType == PATH_TYPE_SPAWNER_NETWORK || mType == PATH_TYPE_RACING)
        {
            NiQuaternion rotation = waypoint.GetRotation();
            rotation.Normalize();
            writer.WriteF32(rotation.GetW());
            writer.WriteF32(rotation.GetX());
            writer.WriteF32(rotation.GetY());
            writer.WriteF32(rotation.GetZ());
        }
        switch (mType)
        {
        case PATH_TYPE_MOVING_PLATFORM:
            writer.WriteU8(waypoint.GetPlatformFlag());
            writer.WriteF32(waypoint.GetSpeed());
            writer.WriteF32(waypoint.GetWaitTime());
            writer.WriteShortWString(waypoint.GetPlatformText1());
            writer.WriteShortWString(waypoint.GetPlatformText2());
            break;
        case PATH_TYPE_NPC:
            writer.WriteU32(static_cast<uint32_t>(waypoint.GetActions().size()));
            for (const LevelPathWaypoint::Action& action : waypoint.GetActions())
            {
                writer.WriteShortWString(action.name);
                writer.WriteShortWString(action.value);
            }
            break;
        case PATH_TYPE_CAMERA:
        {
            float tension = 0.0f;
            float continuity = 0.0f;
            float bias = 0.0f;
            waypoint.GetTCB(tension, continuity, bias);
            writer.WriteF32(waypoint.GetSpeed());
            writer.WriteF32(waypoint.GetFieldOfView());
            writer.WriteF32(tension);
            writer.WriteF32(continuity);
            writer.WriteF32(bias);
            break;
        }
        case PATH_TYPE_RACING:
            writer.WriteBool(waypoint.GetResetPoint());
            writer.WriteBool(waypoint.GetRacingFlag2());
            writer.WriteF32(waypoint.GetPlaneWidth());
            writer.WriteF32(waypoint.GetPlaneHeight());
            writer.WriteF32(waypoint.GetDistanceToEnd());
            break;
        case PATH_TYPE_SPAWNER_NETWORK:
        {
            const KynNameValue& settings = waypoint.GetSpawnerSettings();
            writer.WriteU32(static_cast<uint32_t>(settings.Size()));
            for (const auto& entry : settings.GetEntries())
            {
                writer.WriteShortWString(entry.first);
                writer.WriteShortWString(TypedText(settings, entry.first));
            }
            break;
        }
        default:
            break;
        }
    }
    return writer.Ok();
}

namespace
{
bool ReadRotation(BoundedReader& reader, LevelPathWaypoint& waypoint)
{
    float w = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    reader.ReadF32(w);
    reader.ReadF32(x);
    reader.ReadF32(y);
    reader.ReadF32(z);
    waypoint.SetRotation(NiQuaternion(w, x, y, z));
    return reader.Ok();
}

// The type-1 part: platform flag, speed and wait time, with the two texts from the version that has them.
bool ReadPlatformPart(BoundedReader& reader, LevelPathWaypoint& waypoint, bool withTexts)
{
    uint8_t flag = 0;
    float speed = 0.0f;
    float wait = 0.0f;
    reader.ReadU8(flag);
    reader.ReadF32(speed);
    reader.ReadF32(wait);
    waypoint.SetPlatformFlag(flag);
    waypoint.SetSpeed(speed);
    waypoint.SetWaitTime(wait);
    if (withTexts)
    {
        std::u16string text1;
        std::u16string text2;
        reader.ReadShortWString(text1);
        reader.ReadShortWString(text2);
        waypoint.SetPlatformText1(text1);
        waypoint.SetPlatformText2(text2);
    }
    return reader.Ok();
}

// A count of setting pairs that must stay below the limit, then the pairs.
template <typename Store> bool ReadPairs(BoundedReader& reader, Store store)
{
    uint32_t count = 0;
    if (!reader.ReadU32(count) || count >= LevelPath::kSettingLimit)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::u16string name;
        std::u16string value;
        if (!reader.ReadShortWString(name) || !reader.ReadShortWString(value))
            return false;
        store(name, value);
    }
    return true;
}

bool ReadNPCPart(BoundedReader& reader, LevelPathWaypoint& waypoint)
{
    return ReadPairs(reader, [&](const std::u16string& name, const std::u16string& value)
                     { waypoint.AddAction(name, value); });
}
} // namespace

bool LevelPath::FromBuffer(BoundedReader& reader)
{
    if (reader.Position() == nullptr)
        return false;
    Clear();
    uint32_t version = 0;
    if (!reader.ReadU32(version) || version > kRecordVersion)
        return false;
    if (!reader.ReadShortWString(mName))
        return false;
    if (version <= 2)
    {
        std::u16string typeText;
        if (!reader.ReadShortWString(typeText))
            return false;
        SetType(typeText == u"platform" ? PATH_TYPE_MOVING_PLATFORM : PATH_TYPE_NPC);
    }
    else
    {
        int32_t type = -1;
        if (!reader.ReadI32(type))
            return false;
        SetType(type);
    }
    reader.ReadU32(mFlags);
    reader.ReadU32(mBehavior);

    if (mType == PATH_TYPE_PROPERTY && version >= 3)
    {
        PropertyData& p = mProperty;
        uint64_t vendor = 0;
        reader.ReadI32(p.sizeCode);
        reader.ReadI32(p.minimumPrice);
        reader.ReadI32(p.rentDuration);
        reader.ReadU64(vendor);
        p.vendorZone.mapID = static_cast<uint16_t>(vendor);
        p.vendorZone.instanceID = static_cast<uint16_t>(vendor >> 16);
        p.vendorZone.cloneID = static_cast<uint32_t>(vendor >> 32);
        if (version >= 5)
        {
            reader.ReadShortWString(p.name);
            reader.ReadLongWString(p.description);
        }
        if (version >= 6)
            reader.ReadI32(p.type);
        if (version >= 7)
        {
            reader.ReadI32(p.cloneLimit);
            reader.ReadF32(p.reputationPerVote);
            reader.ReadI32(p.durationType);
        }
        if (version >= 8)
        {
            reader.ReadI32(p.achievementRequired);
            reader.ReadF32(p.zonePosition.x);
            reader.ReadF32(p.zonePosition.y);
            reader.ReadF32(p.zonePosition.z);
            reader.ReadF32(p.maxBuildHeight);
        }
    }
    else if (mType == PATH_TYPE_SPAWNER_NETWORK && version >= 4)
    {
        SpawnerNetworkData& s = mSpawnerNetwork;
        uint64_t id = 0;
        reader.ReadI32(s.spawnTemplate);
        reader.ReadI32(s.respawnTime);
        reader.ReadI32(s.maxToSpawn);
        reader.ReadI32(s.numberToMaintain);
        reader.ReadU64(id);
        s.networkObjectID = static_cast<KYNOBJID>(id);
        if (version >= 9)
            reader.ReadBool(s.activeOnLoad);
    }
    else if (mType == PATH_TYPE_CAMERA && version >= 4)
    {
        reader.ReadShortWString(mNextCameraPath);
    }
    else if (mType == PATH_TYPE_MOVING_PLATFORM && version >= 13)
    {
        reader.ReadShortWString(mPlatformSound);
    }

    uint32_t count = 0;
    if (!reader.ReadU32(count) || count >= kWaypointLimit)
        return false;
    AddWaypoints(count, NiPoint3());
    const bool relative = version >= 2 && TestFlag(0);
    for (LevelPathWaypoint& waypoint : mWaypoints)
    {
        NiPoint3 position;
        reader.ReadF32(position.x);
        reader.ReadF32(position.y);
        reader.ReadF32(position.z);
        if (!reader.Ok())
            return false;
        waypoint.SetPosition(position);
        if (relative)
            mHeightsRelative = true;

        bool ok = true;
        if (version <= 2)
        {
            ok = ReadRotation(reader, waypoint) && ReadPlatformPart(reader, waypoint, false) &&
                 ReadNPCPart(reader, waypoint);
        }
        else
        {
            switch (mType)
            {
            case PATH_TYPE_MOVING_PLATFORM:
                ok = ReadRotation(reader, waypoint) && ReadPlatformPart(reader, waypoint, version >= 13);
                break;
            case PATH_TYPE_NPC:
                ok = ReadNPCPart(reader, waypoint);
                break;
            case PATH_TYPE_CAMERA:
            {
                float speed = 0.0f;
                float fieldOfView = 0.0f;
                float tension = 0.0f;
                float continuity = 0.0f;
                float bias = 0.0f;
                ReadRotation(reader, waypoint);
                reader.ReadF32(speed);
                reader.ReadF32(fieldOfView);
                reader.ReadF32(tension);
                reader.ReadF32(continuity);
                reader.ReadF32(bias);
                // Older editors stored the view a quarter wider than the camera used it.
                waypoint.SetSpeed(speed);
                waypoint.SetFieldOfView(version <= 10 ? fieldOfView / 1.25f : fieldOfView);
                waypoint.SetTCB(tension, continuity, bias);
                ok = reader.Ok();
                break;
            }
            case PATH_TYPE_RACING:
            {
                bool resetPoint = true;
                bool flag2 = false;
                float width = 0.0f;
                float height = 0.0f;
                float distance = 0.0f;
                ReadRotation(reader, waypoint);
                reader.ReadBool(resetPoint);
                reader.ReadBool(flag2);
                reader.ReadF32(width);
                reader.ReadF32(height);
                reader.ReadF32(distance);
                waypoint.SetResetPoint(resetPoint);
                waypoint.SetRacingFlag2(flag2);
                waypoint.SetPlaneWidth(width);
                waypoint.SetPlaneHeight(height);
                waypoint.SetDistanceToEnd(distance);
                ok = reader.Ok();
                break;
            }
            case PATH_TYPE_SPAWNER_NETWORK:
            {
                KynNameValue& settings = waypoint.GetSpawnerSettings();
                ok = ReadRotation(reader, waypoint) &&
                     ReadPairs(reader, [&](const std::u16string& key, const std::u16string& text)
                               { settings.SetFromText(key, text); });
                break;
            }
            default:
                break;
            }
        }
        if (!ok)
            return false;
    }

    if (!KYNLevel::IsQMActive() && mType == PATH_TYPE_SPAWNER_NETWORK)
    {
        // Played, the network lives on as its spawner object and needs no waypoints.
        CreateSpawnerNetwork();
        Clear();
    }
    return true;
}

std::u16string LevelPath::GetWaypointPositionsText() const
{
    std::u16string text;
    char number[64];
    for (const LevelPathWaypoint& waypoint : mWaypoints)
    {
        const NiPoint3& position = waypoint.GetPosition();
        for (float value : {position.x, position.y, position.z})
        {
            std::snprintf(number, sizeof(number), "%.1f ", static_cast<double>(value));
            text += Widen(number);
        }
    }
    return text;
}

namespace
{
float TravelTime(const LevelPathWaypoint& from, const LevelPathWaypoint& to)
{
    const float d = (to.GetPosition() - from.GetPosition()).Length();
    const float p = from.GetSpeed();
    const float q = to.GetSpeed();
    float a = 0.0f;
    if (p != q)
        a = d < 0.00001f ? 0.0f : (q * q - p * p) / (2.0f * d);
    if (d < 0.00001f || (a == 0.0f && p == 0.0f))
        return 0.0f;
    if (a != 0.0f)
        return (std::sqrt(2.0f * a * d + p * p) - p) / a;
    return d / p;
}

using Key = LevelPathWaypoint::SplineKey;

Key Combine(float a, const Key& x, float b, const Key& y)
{
    return {a * x.x + b * y.x, a * x.y + b * y.y, a * x.z + b * y.z, a * x.w + b * y.w};
}

Key Minus(const Key& x, const Key& y)
{
    return Combine(1.0f, x, -1.0f, y);
}

// The Kochanek-Bartels segment from pa to pb at s, with the tension, continuity and bias of both ends.
Key KochanekBartels(const Key& prev, const Key& pa, const Key& pb, const Key& next, const float tcbA[3],
                    const float tcbB[3], float s)
{
    const float ta = tcbA[0], ca = tcbA[1], ba = tcbA[2];
    const float tb = tcbB[0], cb = tcbB[1], bb = tcbB[2];
    const Key leaving = Combine((1 - ta) * (1 + ba) * (1 + ca) / 2, Minus(pa, prev),
                                (1 - ta) * (1 - ba) * (1 - ca) / 2, Minus(pb, pa));
    const Key arriving = Combine((1 - tb) * (1 + bb) * (1 - cb) / 2, Minus(pb, pa),
                                 (1 - tb) * (1 - bb) * (1 + cb) / 2, Minus(next, pb));
    const float s2 = s * s;
    const float s3 = s2 * s;
    return Combine(1.0f, Combine(2 * s3 - 3 * s2 + 1, pa, s3 - 2 * s2 + s, leaving), 1.0f,
                   Combine(-2 * s3 + 3 * s2, pb, s3 - s2, arriving));
}

float ScreenAspect()
{
    RenderGetScreenSizeMsg size;
    size.width = 100;
    size.height = 100;
    size.windowed = 0;
    if (!SendTo(KYN_INTERFACE_RENDER, size) || size.height == 0)
        return 1.0f;
    return static_cast<float>(size.width) / static_cast<float>(size.height);
}
} // namespace

float LevelPath::GetPathTime() const
{
    if (mType != PATH_TYPE_MOVING_PLATFORM && mType != PATH_TYPE_CAMERA)
        return -1.0f;
    if (mWaypoints.size() < 2)
        return 0.0f;
    const size_t last = mWaypoints.size() - 1;
    float total = 0.0f;
    if (mType == PATH_TYPE_CAMERA)
    {
        for (size_t i = 0; i < last; ++i)
            total += mWaypoints[i].GetSpeed();
        return total;
    }
    const bool bounce = mBehavior == PATH_BEHAVIOR_BOUNCE;
    for (size_t i = 0; i < last; ++i)
    {
        float travel = TravelTime(mWaypoints[i], mWaypoints[i + 1]);
        float wait = mWaypoints[i].GetWaitTime();
        if (bounce)
        {
            travel *= 2.0f;
            if (i > 0)
                wait *= 2.0f;
        }
        total += wait + travel;
    }
    if (mBehavior != PATH_BEHAVIOR_ONCE)
        total += mWaypoints[last].GetWaitTime();
    if (mBehavior == PATH_BEHAVIOR_LOOP)
        total += TravelTime(mWaypoints[last], mWaypoints[0]);
    return total;
}

void LevelPath::GetSplinePoint(uint32_t a, uint32_t b, float t, LevelPathWaypoint::SplineKey& position,
                               LevelPathWaypoint::SplineKey* direction,
                               LevelPathWaypoint::SplineKey* up) const
{
    const uint32_t count = GetWaypointCount();
    if (b >= count || a >= b)
        return;
    const uint32_t prev = a == 0 ? 0 : a - 1;
    const uint32_t next = b + 1 >= count ? count - 1 : b + 1;
    // The rotation keys cost a matrix each; the line's samples ask for positions alone.
    const bool rotations = direction != nullptr || up != nullptr;
    const auto keysOf = [&](uint32_t index)
    {
        const LevelPathWaypoint& waypoint = mWaypoints[index];
        if (rotations)
            return waypoint.GetSplineKeys();
        LevelPathWaypoint::SplineKeys keys;
        const NiPoint3& p = waypoint.GetPosition();
        keys.position = {p.x, p.y, p.z, waypoint.GetFieldOfView()};
        return keys;
    };
    const LevelPathWaypoint::SplineKeys keys[4] = {keysOf(prev), keysOf(a), keysOf(b), keysOf(next)};
    float tcbA[3];
    float tcbB[3];
    mWaypoints[a].GetTCB(tcbA[0], tcbA[1], tcbA[2]);
    mWaypoints[b].GetTCB(tcbB[0], tcbB[1], tcbB[2]);
    const float s = std::clamp(t, 0.0f, 1.0f);
    position = KochanekBartels(keys[0].position, keys[1].position, keys[2].position, keys[3].position, tcbA,
                               tcbB, s);
    if (direction != nullptr)
        *direction = KochanekBartels(keys[0].direction, keys[1].direction, keys[2].direction,
                                     keys[3].direction, tcbA, tcbB, s);
    if (up != nullptr)
        *up = KochanekBartels(keys[0].up, keys[1].up, keys[2].up, keys[3].up, tcbA, tcbB, s);
}

uint16_t LevelPath::ReadSplineSubdivide()
{
    GetCfgDataMsg config;
    config.cfgData.SetInt32(u"QM_SPLINE_SUBDIVIDE", 10);
    SendTo(KYN_INTERFACE_CONFIG, config);
    return static_cast<uint16_t>(std::clamp(config.cfgData.GetInt32(u"QM_SPLINE_SUBDIVIDE"), 1, 100));
}

uint16_t LevelPath::GetSplineSubdivide()
{
    // Read once per run: the line of every camera path is drawn with the same subdivision.
    static const uint16_t subdivide = ReadSplineSubdivide();
    return subdivide;
}

float LevelPath::HorizontalFOVToVerticalFOV(float horizontal)
{
    return horizontal / ScreenAspect();
}

float LevelPath::VerticalFOVToHorizontalFOV(float vertical)
{
    return vertical * ScreenAspect();
}

void LevelPath::OrientLastRacingWaypoint(const NiPoint3& up, float planeWidth, float planeHeight)
{
    if (mType != PATH_TYPE_RACING || mWaypoints.empty())
        return;
    LevelPathWaypoint& last = mWaypoints.back();
    if (mWaypoints.size() >= 2)
    {
        const auto unit = [](NiPoint3 v)
        {
            const float length = v.Length();
            return length > 0.0f ? NiPoint3(v.x / length, v.y / length, v.z / length) : NiPoint3();
        };
        const NiPoint3 dir = unit(last.GetPosition() - mWaypoints[mWaypoints.size() - 2].GetPosition());
        const NiPoint3 u = unit(up);
        const NiPoint3 cross = dir.Cross(u);
        const NiPoint3 side = cross.Length() < 0.000001f ? NiPoint3() : -unit(cross);
        NiQuaternion rotation;
        rotation.FromRotation(NiMatrix3(side, u, dir));
        last.SetRotation(rotation);
    }
    last.SetPlaneWidth(planeWidth);
    last.SetPlaneHeight(planeHeight);
}

bool LevelPath::FindNearestScreenWaypoint(int32_t x, int32_t y, float radius, float& distance,
                                          LevelPathWaypointRef& ref) const
{
    ref = {};
    // Squared pixels: nothing is nearer than this unless it is within the radius.
    double best = 100000.0;
    const double limit = static_cast<double>(radius) * radius;
    if (QMManager* editor = KYNLevel::GetQMManager())
    {
        for (uint32_t i = 0; i < GetWaypointCount(); ++i)
        {
            int32_t sx = 0;
            int32_t sy = 0;
            if (!editor->GetPointScreenLoc(mWaypoints[i].GetPosition(), sx, sy))
                continue;
            const double dx = static_cast<double>(sx) - x;
            const double dy = static_cast<double>(sy) - y;
            const double d2 = dx * dx + dy * dy;
            if (d2 < best && d2 < limit)
            {
                best = d2;
                ref = {i, this};
            }
        }
    }
    distance = static_cast<float>(std::sqrt(best));
    return IsValidWaypointRef(ref);
}

uint32_t LevelPath::WrapWaypointIndex(int32_t step, uint32_t index) const
{
    const int64_t count = static_cast<int64_t>(mWaypoints.size());
    if (count < 2)
        return 0;
    const int64_t wrapped = (static_cast<int64_t>(index) + step) % count;
    return static_cast<uint32_t>(wrapped < 0 ? wrapped + count : wrapped);
}

void LevelPath::GetBounds(NiPoint3& minimum, NiPoint3& maximum) const
{
    if (mWaypoints.empty())
        return;
    minimum = maximum = mWaypoints[0].GetPosition();
    for (const LevelPathWaypoint& waypoint : mWaypoints)
    {
        const NiPoint3& p = waypoint.GetPosition();
        minimum = NiPoint3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = NiPoint3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
    }
}

NiPoint3 LevelPath::GetCenter() const
{
    if (mWaypoints.empty())
        return NiPoint3();
    NiPoint3 minimum;
    NiPoint3 maximum;
    GetBounds(minimum, maximum);
    return NiPoint3((minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2, (minimum.z + maximum.z) / 2);
}

void LevelPath::Translate(const NiPoint3& offset)
{
    for (LevelPathWaypoint& waypoint : mWaypoints)
        waypoint.SetPosition(waypoint.GetPosition() + offset);
}

void LevelPath::RotateAbout(const NiPoint3& pivot, bool snapToTerrain)
{
    for (LevelPathWaypoint& waypoint : mWaypoints)
    {
        NiQuaternion rotation = waypoint.GetRotation();
        NiPoint3 position = waypoint.GetPosition();
        KynWorldUtils::DragRotate(&rotation, &position, &pivot, NiPoint3(0.0f, 1.0f, 0.0f), snapToTerrain);
        if (snapToTerrain)
            position.y += 0.5f;
        waypoint.SetPosition(position);
        waypoint.SetRotation(rotation);
    }
}

void LevelPath::DragRotateWaypoint(uint32_t index, uint8_t axisCode, const NiPoint3* pivot,
                                   bool snapToTerrain)
{
    LevelPathWaypoint* waypoint = GetWaypoint(index);
    if (waypoint == nullptr)
        return;
    NiPoint3 axis = axisCode == 1 ? NiPoint3(1, 0, 0) : axisCode == 4 ? NiPoint3(0, 0, 1) : NiPoint3(0, 1, 0);
    NiQuaternion rotation = waypoint->GetRotation();
    if (pivot == nullptr)
    {
        // The waypoint turns about its own axis.
        axis = rotation.Rotate(axis);
        KynWorldUtils::DragRotate(&rotation, nullptr, nullptr, axis, snapToTerrain);
        waypoint->SetRotation(rotation);
        return;
    }
    NiPoint3 position = waypoint->GetPosition();
    KynWorldUtils::DragRotate(&rotation, &position, pivot, axis, snapToTerrain);
    waypoint->SetRotation(rotation);
    if (snapToTerrain)
        position.y += 0.5f;
    waypoint->SetPosition(position);
}
