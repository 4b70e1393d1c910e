// The path record: what each version holds, what a save writes, and that cut or refused records fail cleanly.
#include "PathTestFixture.h"

#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <functional>

namespace
{
// The bytes serve several tests: read whole, cut at every length, and played as a level object.
// The check runs only after a complete read.
struct GoldenRecord
{
    const char* label;
    std::vector<uint8_t> bytes;
    std::function<void(const LevelPath&)> check;
};

// One hand-made record of each version whose layout differs from the next.
std::vector<GoldenRecord> GoldenRecords()
{
    // The order matters: a later test takes the spawner network by its index, 6, so a record put
    // in ahead of it would shift that lookup.
    std::vector<GoldenRecord> records;
    // Version 0: the type as text, the old waypoint form (rotation, platform part, NPC part) whatever the
    // type.
    records.push_back({"v0 platform",
                       RecordBytes()
                           .U32(0)
                           .Short(u"lift")
                           .Short(u"platform")
                           .U32(1)
                           .U32(1)
                           .U32(1)
                           .F32(1)
                           .F32(2)
                           .F32(3)
                           .F32(0)
                           .F32(1)
                           .F32(0)
                           .F32(0)
                           .U8(7)
                           .F32(2)
                           .F32(3)
                           .U32(1)
                           .Short(u"n")
                           .Short(u"v")
                           .bytes,
                       [](const LevelPath& path)
                       {
                           EXPECT_EQ(path.GetName(), u"lift");
                           EXPECT_EQ(path.GetType(), LevelPath::PATH_TYPE_MOVING_PLATFORM);
                           // The three numbers after the type text are flags, behavior and
                           // waypoint count. All are 1 here, and flag 0 is the lowest bit.
                           EXPECT_EQ(path.GetBehavior(), 1u);
                           // Before version 2 the terrain flag did not make the heights relative.
                           EXPECT_TRUE(path.TestFlag(0));
                           EXPECT_FALSE(path.GetHeightsRelative());
                           const LevelPathWaypoint& waypoint = *path.GetWaypoint(0);
                           EXPECT_EQ(waypoint.GetPosition(), NiPoint3(1, 2, 3));
                           // The stored floats are 0, 1, 0, 0 and the 1 arrives in x, so w comes
                           // first in the record.
                           EXPECT_EQ(waypoint.GetRotation(), NiQuaternion(0, 1, 0, 0));
                           EXPECT_EQ(waypoint.GetPlatformFlag(), 7);
                           EXPECT_EQ(waypoint.GetSpeed(), 2.0f);
                           EXPECT_EQ(waypoint.GetWaitTime(), 3.0f);
                           // The size is asserted before the element is used. In a lambda the
                           // assertion leaves only the lambda, so the calling test goes on to its
                           // next record.
                           ASSERT_EQ(waypoint.GetActions().size(), 1u);
                           EXPECT_EQ(waypoint.GetActions()[0].value, u"v");
                       }});
    // Version 2: "Platform" is not the platform text; the terrain flag now makes the heights relative.
    records.push_back({"v2 Platform",
                       RecordBytes()
                           .U32(2)
                           .Short(u"walk")
                           .Short(u"Platform")
                           .U32(1)
                           .U32(0)
                           .U32(1)
                           .F32(1)
                           .F32(2)
                           .F32(3)
                           .Identity()
                           .U8(0)
                           .F32(5)
                           .F32(0)
                           .U32(0)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           // The type text is matched by exact case, and a text that does not
                           // match makes an NPC path. The waypoint still carries the rotation and
                           // platform fields, which have to be read past to reach the action
                           // count.
                           EXPECT_EQ(path.GetType(), LevelPath::PATH_TYPE_NPC);
                           EXPECT_TRUE(path.GetHeightsRelative());
                           EXPECT_EQ(path.GetWaypointCount(), 1u);
                       }});
    // Version 3: the property block ends after the vendor zone.
    records.push_back({"v3 property",
                       RecordBytes()
                           .U32(3)
                           .Short(u"lot")
                           .I32(2)
                           .U32(0)
                           .U32(0)
                           .I32(1)
                           .I32(500)
                           .I32(3)
                           .U64((3ull << 32) | (2ull << 16) | 1100u)
                           .U32(0)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           // From this version on the type is a number, and the property block
                           // sits between the behavior and the waypoint count.
                           EXPECT_EQ(path.GetType(), LevelPath::PATH_TYPE_PROPERTY);
                           EXPECT_EQ(path.GetPropertySizeCode(), 1);
                           EXPECT_EQ(path.GetPropertyMinimumPrice(), 500);
                           EXPECT_EQ(path.GetPropertyRentDuration(), 3);
                           // The zone is one 64-bit number: the map in the low 16 bits, the
                           // instance in the next 16 and the clone in the upper 32, here 1100, 2
                           // and 3.
                           EXPECT_EQ(path.GetPropertyVendorZone().mapID, 1100);
                           EXPECT_EQ(path.GetPropertyVendorZone().instanceID, 2);
                           EXPECT_EQ(path.GetPropertyVendorZone().cloneID, 3u);
                           // The record has no clone limit, so the path keeps its default of 10.
                           EXPECT_EQ(path.GetPropertyCloneLimit(), 10);
                       }});
    // Version 5: then the name and description.
    records.push_back({"v5 property",
                       RecordBytes()
                           .U32(5)
                           .Short(u"lot")
                           .I32(2)
                           .U32(0)
                           .U32(0)
                           .I32(0)
                           .I32(1)
                           .I32(1)
                           .U64(0)
                           .Short(u"Hill")
                           .Long(u"A long view")
                           .U32(0)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           // The name has the short string form and the description the long one,
                           // so the two cannot be swapped in the reader.
                           EXPECT_EQ(path.GetPropertyName(), u"Hill");
                           EXPECT_EQ(path.GetPropertyDescription(), u"A long view");
                           EXPECT_EQ(path.GetPropertyType(), 0);
                       }});
    // Version 6: then the property type.
    records.push_back({"v6 property",
                       RecordBytes()
                           .U32(6)
                           .Short(u"lot")
                           .I32(2)
                           .U32(0)
                           .U32(0)
                           .I32(0)
                           .I32(1)
                           .I32(1)
                           .U64(0)
                           .Short(u"")
                           .Long(u"")
                           .I32(4)
                           .U32(0)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           EXPECT_EQ(path.GetPropertyType(), 4);
                           // The limit is still not stored here. It begins with the next version,
                           // where the same getter returns the 3 from the record.
                           EXPECT_EQ(path.GetPropertyCloneLimit(), 10);
                       }});
    // Version 7: then clone limit, reputation and duration type.
    records.push_back({"v7 property",
                       RecordBytes()
                           .U32(7)
                           .Short(u"lot")
                           .I32(2)
                           .U32(0)
                           .U32(0)
                           .I32(0)
                           .I32(1)
                           .I32(1)
                           .U64(0)
                           .Short(u"")
                           .Long(u"")
                           .I32(4)
                           .I32(3)
                           .F32(2.5f)
                           .I32(2)
                           .U32(0)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           EXPECT_EQ(path.GetPropertyCloneLimit(), 3);
                           EXPECT_EQ(path.GetPropertyReputationPerVote(), 2.5f);
                           EXPECT_EQ(path.GetPropertyDurationType(), 2);
                           // The achievement requirement is not part of this layout and stays at
                           // its default.
                           EXPECT_EQ(path.GetPropertyAchievementRequired(), 0);
                       }});
    // Version 8: a spawner network without the active-on-load byte.
    records.push_back({"v8 spawner network",
                       RecordBytes()
                           .U32(8)
                           .Short(u"net")
                           .I32(4)
                           .U32(0)
                           .U32(0)
                           .I32(33)
                           .I32(20)
                           .I32(5)
                           .I32(2)
                           .U64(77)
                           .U32(1)
                           .F32(4)
                           .F32(5)
                           .F32(6)
                           .Identity()
                           .U32(1)
                           .Short(u"hint")
                           .Short(u"1:12")
                           .bytes,
                       [](const LevelPath& path)
                       {
                           // The block holds template, respawn time, maximum, number to maintain
                           // and then a 64-bit object ID, each with a different value so that
                           // swapped fields show up.
                           EXPECT_EQ(path.GetSpawnTemplate(), 33);
                           EXPECT_EQ(path.GetRespawnTime(), 20);
                           EXPECT_EQ(path.GetMaxToSpawn(), 5);
                           EXPECT_EQ(path.GetNumberToMaintain(), 2);
                           EXPECT_EQ(path.GetNetworkObjectID(), 77);
                           // A network counts as active when its record has no byte to say
                           // otherwise.
                           EXPECT_TRUE(path.GetSpawnerActiveOnLoad());
                           // The waypoint is still there because the fixture runs as the editor
                           // unless told otherwise. Outside the editor a network clears itself
                           // after the read.
                           ASSERT_EQ(path.GetWaypointCount(), 1u);
                           // A setting is stored as text with its type ahead of the colon, so
                           // \"1:12\" comes back as the integer 12.
                           EXPECT_EQ(path.GetWaypoint(0)->GetSpawnerSettings().GetInt32(u"hint"), 12);
                       }});
    // Version 10: a camera's stored view is divided by 1.25.
    records.push_back({"v10 camera",
                       RecordBytes()
                           .U32(10)
                           .Short(u"cam")
                           .I32(3)
                           .U32(0)
                           .U32(2)
                           .Short(u"next")
                           .U32(1)
                           .F32(0)
                           .F32(0)
                           .F32(0)
                           .Identity()
                           .F32(4)
                           .F32(50)
                           .F32(0.5f)
                           .F32(0)
                           .F32(-0.5f)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           // The name of the next camera path lies between the behavior and the
                           // waypoint count.
                           EXPECT_EQ(path.GetNextCameraPath(), u"next");
                           const LevelPathWaypoint& waypoint = *path.GetWaypoint(0);
                           // 50 / 1.25 = 40. Only the view is rescaled; the speed before it and
                           // the three TCB values after it stay as stored.
                           EXPECT_EQ(waypoint.GetFieldOfView(), 40.0f);
                           EXPECT_EQ(waypoint.GetSpeed(), 4.0f);
                           float t = 0, c = 0, b = 0;
                           waypoint.GetTCB(t, c, b);
                           EXPECT_EQ(t, 0.5f);
                           EXPECT_EQ(b, -0.5f);
                       }});
    // Version 11: the view as stored.
    records.push_back({"v11 camera",
                       RecordBytes()
                           .U32(11)
                           .Short(u"cam")
                           .I32(3)
                           .U32(0)
                           .U32(2)
                           .Short(u"")
                           .U32(1)
                           .F32(0)
                           .F32(0)
                           .F32(0)
                           .Identity()
                           .F32(4)
                           .F32(50)
                           .F32(0)
                           .F32(0)
                           .F32(0)
                           .bytes,
                       [](const LevelPath& path)
                       { EXPECT_EQ(path.GetWaypoint(0)->GetFieldOfView(), 50.0f); }});
    // Version 12: a racing path; platforms have no sound or texts yet.
    records.push_back({"v12 racing",
                       RecordBytes()
                           .U32(12)
                           .Short(u"race")
                           .I32(6)
                           .U32(0)
                           .U32(2)
                           .U32(1)
                           .F32(1)
                           .F32(0)
                           .F32(0)
                           .Identity()
                           .U8(0)
                           .U8(1)
                           .F32(10)
                           .F32(20)
                           .F32(5)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           const LevelPathWaypoint& waypoint = *path.GetWaypoint(0);
                           // Two separate bytes, given opposite values so that a swapped read
                           // would fail. The reset point is on by default, so the 0 has to come
                           // from the record.
                           EXPECT_FALSE(waypoint.GetResetPoint());
                           EXPECT_TRUE(waypoint.GetRacingFlag2());
                           EXPECT_EQ(waypoint.GetPlaneWidth(), 10.0f);
                           EXPECT_EQ(waypoint.GetPlaneHeight(), 20.0f);
                           // The stored distance is taken as it is, since a read does not measure
                           // the path again.
                           EXPECT_EQ(waypoint.GetDistanceToEnd(), 5.0f);
                       }});
    records.push_back({"v12 platform",
                       RecordBytes()
                           .U32(12)
                           .Short(u"lift")
                           .I32(1)
                           .U32(0)
                           .U32(0)
                           .U32(1)
                           .F32(1)
                           .F32(0)
                           .F32(0)
                           .Identity()
                           .U8(1)
                           .F32(3)
                           .F32(4)
                           .bytes,
                       [](const LevelPath& path)
                       {
                           // The waypoint count follows the behavior directly. Taking a sound
                           // length here would shift every field after it.
                           EXPECT_TRUE(path.GetPlatformSound().empty());
                           EXPECT_EQ(path.GetWaypoint(0)->GetWaitTime(), 4.0f);
                       }});
    // Version 13: the platform sound and the two platform texts.
    records.push_back({"v13 platform",
                       RecordBytes()
                           .U32(13)
                           .Short(u"lift")
                           .I32(1)
                           .U32(0)
                           .U32(0)
                           .Short(u"hum")
                           .U32(1)
                           .F32(1)
                           .F32(0)
                           .F32(0)
                           .Identity()
                           .U8(1)
                           .F32(3)
                           .F32(4)
                           .Short(u"t1")
                           .Short(u"t2")
                           .bytes,
                       [](const LevelPath& path)
                       {
                           // The sound comes before the waypoint count and the two texts close
                           // each waypoint, so this layout differs from the one before in two
                           // places.
                           EXPECT_EQ(path.GetPlatformSound(), u"hum");
                           EXPECT_EQ(path.GetWaypoint(0)->GetPlatformText1(), u"t1");
                           EXPECT_EQ(path.GetWaypoint(0)->GetPlatformText2(), u"t2");
                       }});
    return records;
}
} // namespace

TEST_F(PathTest, GoldenRecordsOfEveryLayoutRead)
{
    for (const GoldenRecord& record : GoldenRecords())
    {
        SCOPED_TRACE(record.label);
        LevelPath path;
        // Starts at 1 so that the check for 0 proves the whole record was consumed. A field
        // skipped by mistake would leave bytes over even if every value checked were right.
        size_t left = 1;
        // The checks use waypoint 0 without testing it, so a failed read must end the test before
        // they run.
        ASSERT_TRUE(Read(path, record.bytes, &left));
        EXPECT_EQ(left, 0u);
        record.check(path);
    }
}

TEST_F(PathTest, AGoldenRecordCutAtAnyByteFails)
{
    for (const GoldenRecord& record : GoldenRecords())
    {
        // Runs from the empty record up to one byte short of the full one. Each prefix must be
        // refused, so no field of any layout may be treated as an optional tail.
        for (size_t cut = 0; cut < record.bytes.size(); ++cut)
        {
            // A new path for each cut keeps a half-filled one from affecting the next read.
            LevelPath path;
            const std::vector<uint8_t> part(record.bytes.begin(),
                                            record.bytes.begin() + static_cast<long>(cut));
            EXPECT_FALSE(Read(path, part)) << record.label << " cut at " << cut;
        }
    }
}

TEST_F(PathTest, RefusedRecords)
{
    // The version 14 record is otherwise complete, and the same shape with version 13 is accepted
    // further down, so the version alone makes it fail. In the three count cases the oversized
    // count is the last field.
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"version 14", RecordBytes().U32(14).Short(u"a").I32(0).U32(0).U32(0).U32(0).bytes},
        {"10,000 waypoints", RecordBytes().U32(13).Short(u"a").I32(5).U32(0).U32(0).U32(10000).bytes},
        {"100 NPC settings",
         RecordBytes().U32(13).Short(u"a").I32(0).U32(0).U32(0).U32(1).F32(0).F32(0).F32(0).U32(100).bytes},
        {"100 spawner settings", RecordBytes()
                                     .U32(13)
                                     .Short(u"a")
                                     .I32(4)
                                     .U32(0)
                                     .U32(0)
                                     .I32(0)
                                     .I32(0)
                                     .I32(0)
                                     .I32(0)
                                     .U64(0)
                                     .U8(1)
                                     .U32(1)
                                     .F32(0)
                                     .F32(0)
                                     .F32(0)
                                     .Identity()
                                     .U32(100)
                                     .bytes},
        {"no data", {}},
    };
    for (const auto& c : cases)
    {
        LevelPath path;
        EXPECT_FALSE(Read(path, c.bytes)) << c.label;
    }
    LevelPath path;
    // A reader with no memory behind it has to fail at the first field, without touching a byte.
    BoundedReader nowhere(nullptr, nullptr);
    EXPECT_FALSE(path.FromBuffer(nowhere));
    // An unknown type number is ignored: the path keeps the type it had.
    path.SetType(LevelPath::PATH_TYPE_BUILD_AREA);
    // Type 9 is no reason to refuse the record: the read succeeds and only the type is left alone.
    // The fields that follow then have to be those of the kept type, and a build area adds none
    // before the waypoint count.
    EXPECT_TRUE(Read(path, RecordBytes().U32(13).Short(u"a").I32(9).U32(0).U32(0).U32(0).bytes));
    EXPECT_EQ(path.GetType(), LevelPath::PATH_TYPE_BUILD_AREA);
}

namespace
{
// A path of every type with each field away from its default, so that a round trip shows each one kept.
LevelPath MakePath(int32_t type)
{
    LevelPath path;
    // Adding the number to the character 0 gives a single digit, which holds for the types 0
    // through 6 used here.
    path.SetName(u"path" + std::u16string(1, static_cast<char16_t>(u'0' + type)));
    path.SetType(type);
    path.SetBehavior(LevelPath::PATH_BEHAVIOR_BOUNCE);
    // Flag 5, not flag 0: flag 0 makes a save convert the heights to the terrain, and the
    // positions would then not compare equal.
    path.SetFlag(5);
    path.SetPlatformSound(u"hum");
    path.SetNextCameraPath(u"next");
    path.SetPropertySizeCode(2);
    path.SetPropertyMinimumPrice(123);
    path.SetPropertyRentDuration(9);
    path.SetPropertyVendorZone({1100, 4, 5});
    path.SetPropertyName(u"Hill");
    // 400 characters do not fit the 255 of a short string, so this needs the long form that
    // descriptions are saved in.
    path.SetPropertyDescription(std::u16string(400, u'd'));
    path.SetPropertyType(3);
    path.SetPropertyCloneLimit(8);
    path.SetPropertyReputationPerVote(0.5f);
    path.SetPropertyDurationType(4);
    path.SetPropertyAchievementRequired(6);
    path.SetPropertyZonePosition({1, 2, 3});
    path.SetPropertyMaxBuildHeight(64);
    path.SetSpawnTemplate(33);
    path.SetRespawnTime(20);
    path.SetMaxToSpawn(5);
    path.SetNumberToMaintain(2);
    path.SetSpawnerActiveOnLoad(false);
    for (int i = 0; i < 2; ++i)
    {
        // The two waypoints are at x = 0 and x = 10, so both racing distances come to 10.
        LevelPathWaypoint& waypoint = path.AddWaypoint({10.0f * static_cast<float>(i), 1, 2});
        waypoint.SetRotation(NiQuaternion(0, 0, 1, 0));
        waypoint.SetSpeed(7);
        waypoint.SetWaitTime(1.5f);
        waypoint.SetPlatformText1(u"t1");
        waypoint.SetPlatformText2(u"t2");
        waypoint.SetPlatformFlag(3);
        waypoint.SetFieldOfView(55);
        waypoint.SetTCB(0.25f, -0.25f, 0.75f);
        waypoint.AddAction(u"anim", u"wave");
        waypoint.GetSpawnerSettings().SetFloat(u"scale", 2.5f);
        waypoint.GetSpawnerSettings().SetWString(u"name", u"imp");
        waypoint.SetResetPoint(false);
        waypoint.SetRacingFlag2(true);
        waypoint.SetPlaneWidth(30);
        waypoint.SetPlaneHeight(12);
    }
    return path;
}

// Each type saves only its own fields, so a field either equals the one written or has its
// default. That catches a value lost as well as one saved for the wrong type.
void ExpectSameWaypoints(const LevelPath& read, const LevelPath& written)
{
    ASSERT_EQ(read.GetWaypointCount(), written.GetWaypointCount());
    const int32_t type = written.GetType();
    for (uint32_t i = 0; i < read.GetWaypointCount(); ++i)
    {
        const LevelPathWaypoint& a = *read.GetWaypoint(i);
        const LevelPathWaypoint& b = *written.GetWaypoint(i);
        EXPECT_EQ(a.GetPosition(), b.GetPosition());
        // The owner must be the path that was read into, not the one the record came from.
        EXPECT_EQ(a.GetOwner(), &read);
        // Platform, camera, spawner network and racing waypoints carry a rotation. The others come
        // back with the identity although the written path had them turned.
        const bool rotated = type == 1 || type == 3 || type == 4 || type == 6;
        EXPECT_EQ(a.GetRotation(), rotated ? b.GetRotation() : NiQuaternion());
        const LevelPathWaypoint defaults;
        // Platforms and cameras share the speed field, but only platforms save a wait time.
        EXPECT_EQ(a.GetSpeed(), type == 1 || type == 3 ? b.GetSpeed() : defaults.GetSpeed());
        EXPECT_EQ(a.GetWaitTime(), type == 1 ? b.GetWaitTime() : defaults.GetWaitTime());
        EXPECT_EQ(a.GetPlatformText2(), type == 1 ? b.GetPlatformText2() : u"");
        EXPECT_EQ(a.GetPlatformFlag(), type == 1 ? b.GetPlatformFlag() : 0);
        EXPECT_EQ(a.GetFieldOfView(), type == 3 ? b.GetFieldOfView() : defaults.GetFieldOfView());
        float t = 0, c = 0, bias = 0;
        a.GetTCB(t, c, bias);
        // Bias stands for all three TCB values. The other types do not save it and return to 0.
        EXPECT_EQ(bias, type == 3 ? 0.75f : 0.0f);
        EXPECT_EQ(a.GetActions().size(), type == 0 ? 1u : 0u);
        EXPECT_EQ(a.GetSpawnerSettings().Size(), type == 4 ? 2u : 0u);
        if (type == 4)
        {
            EXPECT_EQ(a.GetSpawnerSettings().GetFloat(u"scale"), 2.5f);
            EXPECT_EQ(a.GetSpawnerSettings().GetWString(u"name"), u"imp");
        }
        // The written path had the reset point off everywhere. Only racing saves it, so the other
        // types come back with the default, on.
        EXPECT_EQ(a.GetResetPoint(), type != 6);
        EXPECT_EQ(a.GetPlaneWidth(), type == 6 ? 30.0f : defaults.GetPlaneWidth());
        // Racing distances are recomputed at every save: 10 to the end, 10 back.
        EXPECT_EQ(a.GetDistanceToEnd(), type == 6 ? 10.0f : -1.0f);
    }
}
} // namespace

TEST_F(PathTest, EveryTypeComesBackFromItsRecord)
{
    for (int32_t type = 0; type <= 6; ++type)
    {
        SCOPED_TRACE(type);
        // Not const, because saving changes the path: the racing distances are computed into its
        // waypoints.
        LevelPath written = MakePath(type);
        const std::vector<uint8_t> bytes = Write(written);
        LevelPath read;
        // Nonzero at the start, so the comparison with 0 cannot pass unless the reader reports
        // that nothing is left.
        size_t left = 1;
        ASSERT_TRUE(Read(read, bytes, &left));
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(read.GetName(), written.GetName());
        EXPECT_EQ(read.GetType(), type);
        EXPECT_EQ(read.GetBehavior(), 1u);
        EXPECT_TRUE(read.TestFlag(5));
        const LevelPath defaults;
        // The path's own fields follow the same rule as the waypoints: kept for the type that
        // saves them, default for the others, such as a minimum price of 123 for a property and
        // 10000 elsewhere.
        EXPECT_EQ(read.GetPlatformSound(), type == 1 ? u"hum" : u"");
        EXPECT_EQ(read.GetNextCameraPath(), type == 3 ? u"next" : u"");
        const bool property = type == 2;
        EXPECT_EQ(read.GetPropertySizeCode(), property ? 2 : 0);
        EXPECT_EQ(read.GetPropertyMinimumPrice(), property ? 123 : 10000);
        EXPECT_EQ(read.GetPropertyVendorZone().AsNumber(),
                  property ? written.GetPropertyVendorZone().AsNumber() : 0);
        EXPECT_EQ(read.GetPropertyDescription(), property ? written.GetPropertyDescription() : u"");
        EXPECT_EQ(read.GetPropertyAchievementRequired(), property ? 6 : 0);
        EXPECT_EQ(read.GetPropertyZonePosition(), property ? NiPoint3(1, 2, 3) : NiPoint3());
        EXPECT_EQ(read.GetPropertyMaxBuildHeight(), property ? 64.0f : defaults.GetPropertyMaxBuildHeight());
        const bool network = type == 4;
        EXPECT_EQ(read.GetSpawnTemplate(), network ? 33 : 0);
        EXPECT_EQ(read.GetNumberToMaintain(), network ? 2 : 0);
        // Written as off for every type but saved only for a network, so the others show the
        // default, on.
        EXPECT_EQ(read.GetSpawnerActiveOnLoad(), !network);
        ExpectSameWaypoints(read, written);
    }
}

TEST_F(PathTest, AWriteFailingAtAnyByteAnswersFalse)
{
    for (int32_t type : {0, 1, 2, 3, 4, 6})
    {
        LevelPath path = MakePath(type);
        // One complete write gives the length of the record. The limits then cover each byte
        // before its end, so a failure has to be noticed in every field, down to the last byte.
        const size_t size = Write(path).size();
        for (size_t limit = 0; limit < size; ++limit)
        {
            FailingFile file(limit);
            EXPECT_FALSE(path.ToFile(file.Get())) << type << " at " << limit;
        }
    }
    LevelPath path;
    // A null file is answered with false as well, before anything is written.
    EXPECT_FALSE(path.ToFile(nullptr));
}

TEST_F(PathTest, NamesAreCutTo255Units)
{
    // The length is kept in one byte. Stored uncut, 300 would wrap to 300 - 256 = 44 and the
    // reader would take the rest of the name for the next fields. A name of exactly 255 goes
    // through whole.
    const struct
    {
        size_t length;
        size_t kept;
    } cases[] = {{300, 255}, {255, 255}};
    for (const auto& c : cases)
    {
        LevelPath path;
        path.SetType(LevelPath::PATH_TYPE_NPC);
        path.SetName(std::u16string(c.length, u'n'));
        const std::vector<uint8_t> bytes = Write(path);
        // The version takes bytes 0 to 3, so byte 4 is the length of the name.
        EXPECT_EQ(bytes[4], c.kept);
        LevelPath read;
        ASSERT_TRUE(Read(read, bytes));
        EXPECT_EQ(read.GetName(), std::u16string(c.kept, u'n'));
    }
}

TEST_F(PathTest, EachSaveNamesTheSpawnerNetworkAnew)
{
    LevelPath path = MakePath(LevelPath::PATH_TYPE_SPAWNER_NETWORK);
    // Neither save may write this ID: a new one goes into the record each time, and the path in
    // memory keeps its 5.
    path.SetNetworkObjectID(5);
    std::vector<KYNOBJID> ids;
    for (int save = 0; save < 2; ++save)
    {
        LevelPath read;
        ASSERT_TRUE(Read(read, Write(path)));
        ids.push_back(read.GetNetworkObjectID());
    }
    EXPECT_EQ(ids, (std::vector<KYNOBJID>{1000, 1001}));
    // One request per save and none from the reads; a read that asked for an ID would add to this
    // list.
    EXPECT_EQ(newIDKinds, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(path.GetNetworkObjectID(), 5);
}

TEST_F(PathTest, TerrainFollowingHeightsAreSavedAboveTheTerrain)
{
    // With the terrain at 10 a waypoint at 12 stands 2 above it, and 2 is what the record must
    // hold whichever form the path has in memory.
    terrainHeight = 10.0f;
    for (bool relative : {false, true})
    {
        LevelPath path;
        path.SetType(LevelPath::PATH_TYPE_NPC);
        path.SetFlag(0);
        path.AddWaypoint({1, 12, 3});
        // Has to come after the waypoint is added: switching to relative converts the positions
        // already in the path, here from 12 to 2.
        path.SetHeightsRelative(relative);
        EXPECT_EQ(path.GetWaypoint(0)->GetPosition().y, relative ? 2.0f : 12.0f);
        LevelPath read;
        ASSERT_TRUE(Read(read, Write(path)));
        // An absolute path is converted while it is written, 12 - 10 = 2. A relative one must be
        // left alone, as taking the terrain off twice would save -8.
        EXPECT_EQ(read.GetWaypoint(0)->GetPosition().y, 2.0f) << relative;
        EXPECT_TRUE(read.GetHeightsRelative());
    }
}

TEST_F(PathTest, EmptyCameraAndRacingPathsWriteTheHeaderAndNoWaypoints)
{
    LevelPath camera;
    camera.SetName(u"c");
    camera.SetType(LevelPath::PATH_TYPE_CAMERA);
    camera.SetNextCameraPath(u"d");
    // Even without waypoints the next camera path is written, followed by a count of 0. Leaving it
    // out would make a reader take the count for the length of a string.
    EXPECT_EQ(Write(camera), RecordBytes().U32(13).Short(u"c").I32(3).U32(0).U32(0).Short(u"d").U32(0).bytes);
    LevelPath racing;
    racing.SetName(u"r");
    racing.SetType(LevelPath::PATH_TYPE_RACING);
    // Saving a racing path recomputes its distances first, and with no waypoints that step must
    // not reach for a first or last one.
    EXPECT_EQ(Write(racing), RecordBytes().U32(13).Short(u"r").I32(6).U32(0).U32(0).U32(0).bytes);
}

TEST_F(PathTest, APlayedSpawnerNetworkBecomesItsObjectAndClearsItself)
{
    std::vector<ResMgrLoadObjectMsg> loads;
    // Answering true tells the sender that the load was handled. The messages are copied, so they
    // can be examined after the call.
    resources.Answer<ResMgrLoadObjectMsg>(
        [&](ResMgrLoadObjectMsg& load)
        {
            loads.push_back(load);
            return true;
        });
    // Outside the editor, reading a network does not leave a path to work with: it turns into one
    // load request and the path empties itself.
    editor = false;
    LevelPath path;
    // Index 6 is the version 8 network, with one waypoint at (4, 5, 6) and object ID 77.
    ASSERT_TRUE(Read(path, GoldenRecords()[6].bytes));
    EXPECT_EQ(path.GetWaypointCount(), 0u);
    ASSERT_EQ(loads.size(), 1u);
    // The object takes the ID stored in the record, not a new one as a save does.
    EXPECT_EQ(loads[0].objectID, 77);
    EXPECT_EQ(loads[0].templateID, 176);
    EXPECT_TRUE(loads[0].stampRequest);
    const KynNameValue& config = loads[0].configData;
    EXPECT_EQ(config.GetWString(u"spawner_name"), u"net");
    // The path counts the respawn time in seconds and the object in milliseconds, so 20 becomes
    // 20000.
    EXPECT_EQ(config.GetUInt32(u"respawn"), 20000u);
    EXPECT_EQ(config.GetInt32(u"spawntemplate"), 33);
    EXPECT_TRUE(config.GetBool(u"no_timed_spawn"));
    EXPECT_TRUE(config.GetBool(u"no_auto_spawn"));
    // The version 8 record has no such byte, so the path's default reaches the object.
    EXPECT_TRUE(config.GetBool(u"spawner_active_on_load"));
    // Each waypoint gets its own numbered set of keys, counted from 0, with its position, its
    // rotation and its settings under the same prefix.
    EXPECT_EQ(config.GetFloat(u"spawner[0].loc.z"), 6.0f);
    EXPECT_EQ(config.GetFloat(u"spawner[0].rot.w"), 1.0f);
    EXPECT_EQ(config.GetInt32(u"spawner[0].hint"), 12);
    // One waypoint gives one set. A key numbered 1 would be a spawner that the path does not have.
    EXPECT_FALSE(config.HasKey(u"spawner[1].loc.x"));
}

TEST_F(PathTest, SpawnerKeysFollowTheWaypoints)
{
    std::vector<ResMgrLoadObjectMsg> loads;
    resources.Answer<ResMgrLoadObjectMsg>(
        [&](ResMgrLoadObjectMsg& load)
        {
            loads.push_back(load);
            return true;
        });
    LevelPath path = MakePath(LevelPath::PATH_TYPE_SPAWNER_NETWORK);
    // The prefix \"spawner[1].\" takes 11 characters, so 244 of the 300 fit below the limit of
    // 255. The cut shortens the key, but the setting is still sent.
    path.GetWaypoint(1)->GetSpawnerSettings().SetInt32(std::u16string(300, u'k'), 1);
    path.CreateSpawnerNetwork();
    // Both waypoints share one load request: a network is a single object with several spawn
    // points.
    ASSERT_EQ(loads.size(), 1u);
    const KynNameValue& config = loads[0].configData;
    for (const char16_t* key : {u"loc.x", u"loc.y", u"loc.z", u"rot.x", u"rot.y", u"rot.z", u"rot.w",
                                u"scale", u"radius", u"weight", u"name"})
    {
        // A char16_t cannot be printed as a character by the stream, so the first letter is
        // narrowed to label a failure.
        EXPECT_TRUE(config.HasKey(u"spawner[0]." + std::u16string(key))) << static_cast<char>(key[0]);
        EXPECT_TRUE(config.HasKey(u"spawner[1]." + std::u16string(key)));
        // Index 2 must not occur, since the numbering ends with the last of the two waypoints.
        EXPECT_FALSE(config.HasKey(u"spawner[2]." + std::u16string(key)));
    }
    EXPECT_EQ(config.GetFloat(u"spawner[1].loc.x"), 10.0f);
    // A waypoint's own setting of a key the network sets wins: settings are added last.
    EXPECT_EQ(config.GetFloat(u"spawner[1].scale"), 2.5f);
    // Neither waypoint has a setting for the weight, so this is the value the network puts in
    // itself.
    EXPECT_EQ(config.GetInt32(u"spawner[1].weight"), 1);
    EXPECT_EQ(config.GetUInt32(u"respawn"), 20000u);
    // The path had this switched off, against the default, so the value is seen to come from the
    // path.
    EXPECT_FALSE(config.GetBool(u"spawner_active_on_load"));
    // A setting key past the key buffer is cut to its 255 characters.
    EXPECT_TRUE(config.HasKey((u"spawner[1]." + std::u16string(300, u'k')).substr(0, 255)));
}
