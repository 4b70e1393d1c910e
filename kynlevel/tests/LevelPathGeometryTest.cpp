// The computations on a path: times, the camera spline, the view conversions, racing distances and the
// editor's index, bounds and aiming helpers.
#include "PathTestFixture.h"

#include "client/GetCfgDataMsg.h"
#include "kynlevel/DirectionToYawPitchMatrix.h"
#include "kynrender/RenderGetScreenSizeMsg.h"

#include <cmath>

namespace
{
// Builds a path along the x axis: each stop is x, speed and wait time, with y and z at 0, so the
// distance between two stops is just the difference of their x values.
LevelPath MakePath(int32_t type, uint32_t behavior,
                   std::initializer_list<std::tuple<float, float, float>> stops)
{
    LevelPath path;
    path.SetType(type);
    path.SetBehavior(behavior);
    for (const auto& [x, speed, wait] : stops)
    {
        LevelPathWaypoint& waypoint = path.AddWaypoint({x, 0, 0});
        waypoint.SetSpeed(speed);
        waypoint.SetWaitTime(wait);
    }
    return path;
}
} // namespace

TEST_F(PathTest, PathTimes)
{
    // For a camera, the speed field holds the seconds to the next waypoint, so 2 + 3 + 4 gives 9
    // and the last waypoint's 99 is never used. A camera with a single waypoint has no leg and
    // takes 0. An NPC path has no computed time and answers -1.
    const struct
    {
        const char* label;
        LevelPath path;
        // Platform legs take distance over the mean of the two speeds: 10 units at 5 is 2 seconds,
        // and from 0 to 10 the mean is again 5. One run adds the first wait, 1 + 2 = 3, but not
        // the wait at the end. Bounce and loop also count the end wait and the way back, 1 + 2 + 2
        // + 2 = 7. With both speeds at 0 the leg adds nothing instead of dividing by zero, leaving
        // the wait of 1.
        float time;
    } cases[] = {
        {"camera 2 + 3 + 4", MakePath(3, 2, {{0, 2, 0}, {1, 3, 0}, {2, 4, 0}, {3, 99, 0}}), 9.0f},
        {"platform once", MakePath(1, 2, {{0, 5, 1}, {10, 5, 2}}), 3.0f},
        {"platform bounce", MakePath(1, 1, {{0, 5, 1}, {10, 5, 2}}), 7.0f},
        {"platform loop", MakePath(1, 0, {{0, 5, 1}, {10, 5, 2}}), 7.0f},
        {"speeding up from 0 to 10", MakePath(1, 2, {{0, 0, 0}, {10, 10, 0}}), 2.0f},
        {"NPC", MakePath(0, 0, {{0, 5, 1}, {10, 5, 2}}), -1.0f},
        {"one-waypoint camera", MakePath(3, 2, {{0, 5, 1}}), 0.0f},
        {"standing platform", MakePath(1, 2, {{0, 0, 1}, {10, 0, 0}}), 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.path.GetPathTime(), c.time) << c.label;
}

TEST_F(PathTest, TheCameraSplineRunsFromKeyToKey)
{
    // Four keys give the tested segment, 1 to 2, a neighbour on each side, which the tangents of a
    // TCB spline draw on.
    LevelPath path = MakePath(3, 2, {{0, 1, 0}, {10, 1, 0}, {20, 1, 0}, {40, 1, 0}});
    path.GetWaypoint(1)->SetFieldOfView(30);
    path.GetWaypoint(2)->SetFieldOfView(60);
    // A quarter turn about Y, so that the direction at key 2 differs from that of the unrotated
    // key 1.
    path.GetWaypoint(2)->SetRotation(NiQuaternion(0.70710678f, 0, 0.70710678f, 0));
    LevelPathWaypoint::SplineKey position;
    LevelPathWaypoint::SplineKey direction;
    LevelPathWaypoint::SplineKey up;
    // The fraction is held to 0 through 1: 1.5 answers as 1 and -1 as 0. The field of view travels
    // in the w component of the position key, so one evaluation blends both.
    const struct
    {
        float t;
        float x;
        float fieldOfView;
    } ends[] = {{0.0f, 10.0f, 30.0f}, {1.0f, 20.0f, 60.0f}, {1.5f, 20.0f, 60.0f}, {-1.0f, 10.0f, 30.0f}};
    for (const auto& end : ends)
    {
        path.GetSplinePoint(1, 2, end.t, position, &direction, &up);
        EXPECT_EQ(position.x, end.x) << end.t;
        EXPECT_EQ(position.w, end.fieldOfView) << end.t;
    }
    path.GetSplinePoint(1, 2, 1.0f, position, &direction, &up);
    const LevelPathWaypoint::SplineKeys b = path.GetWaypoint(2)->GetSplineKeys();
    EXPECT_EQ(direction.x, b.direction.x);
    EXPECT_EQ(direction.z, b.direction.z);
    EXPECT_EQ(up.y, b.up.y);

    // Tension 1 at both ends: no tangents, the Hermite blend of the two keys alone.
    path.GetWaypoint(1)->SetTCB(1, 0, 0);
    path.GetWaypoint(2)->SetTCB(1, 0, 0);
    path.GetSplinePoint(1, 2, 0.25f, position, nullptr, nullptr);
    // Weight of the starting key at t = 0.25, from 2t³ - 3t² + 1: 0.03125 - 0.1875 + 1 = 0.84375.
    // That puts x at 8.4375 + 3.125 = 11.5625 and the view at 25.3125 + 9.375 = 34.6875.
    const float blend = 2 * 0.015625f - 3 * 0.0625f + 1;
    EXPECT_FLOAT_EQ(position.x, blend * 10 + (1 - blend) * 20);
    EXPECT_FLOAT_EQ(position.w, blend * 30 + (1 - blend) * 60);

    // Out of order or past the end: the outputs stay as they were.
    position = {7, 7, 7, 7};
    path.GetSplinePoint(2, 1, 0.5f, position, nullptr, nullptr);
    // With four waypoints the last index is 3, so the segment from 3 to 4 has no end key.
    path.GetSplinePoint(3, 4, 0.5f, position, nullptr, nullptr);
    EXPECT_EQ(position.x, 7.0f);
}

TEST_F(PathTest, SplineSubdivisionIsKeptWithin1To100)
{
    RecordingInterface config(KYN_INTERFACE_CONFIG);
    GetKYNInterfaceTable().RegisterInterface(&config);
    // The setting is signed but the result is unsigned, so the limits must apply before the
    // conversion: -3 turned into 16 bits first would be 65533 and come out as 100 instead of 1.
    const struct
    {
        int32_t set;
        uint16_t used;
    } cases[] = {{0, 1}, {500, 100}, {25, 25}, {-3, 1}};
    for (const auto& c : cases)
    {
        // The request arrives already holding the default of 10, and the handler overwrites it
        // with the configured value.
        config.Answer<GetCfgDataMsg>(
            [&](GetCfgDataMsg& asked)
            {
                EXPECT_EQ(asked.cfgData.GetInt32(u"QM_SPLINE_SUBDIVIDE"), 10);
                asked.cfgData.SetInt32(u"QM_SPLINE_SUBDIVIDE", c.set);
                return true;
            });
        EXPECT_EQ(LevelPath::ReadSplineSubdivide(), c.used) << c.set;
    }
    // The table was given a pointer to a local object, so it has to be taken out before the test
    // returns. With nobody left to answer, the 10 put into the request is the result.
    GetKYNInterfaceTable().UnregisterInterface(&config);
    EXPECT_EQ(LevelPath::ReadSplineSubdivide(), 10);
}

TEST_F(PathTest, FieldsOfViewScaleByTheScreenAspect)
{
    // No screen size has been answered yet, so the 100 by 100 that the request starts with counts
    // as the screen: a ratio of 1, which leaves the angle as it is.
    EXPECT_EQ(LevelPath::HorizontalFOVToVerticalFOV(60), 60.0f);
    render.Answer<RenderGetScreenSizeMsg>(
        [](RenderGetScreenSizeMsg& size)
        {
            EXPECT_EQ(size.width, 100);
            EXPECT_EQ(size.height, 100);
            size.width = 1024;
            size.height = 768;
            return true;
        });
    // The angle itself is scaled by the aspect, not its tangent: 60 * 768 / 1024 = 45. Going
    // through the tangent of the half angle would give about 46.8. The way back multiplies by 4/3.
    EXPECT_FLOAT_EQ(LevelPath::HorizontalFOVToVerticalFOV(60), 45.0f);
    EXPECT_FLOAT_EQ(LevelPath::VerticalFOVToHorizontalFOV(45), 60.0f);
}

TEST_F(PathTest, IndexWrapsBoundsAndRacingDistances)
{
    LevelPath path = MakePath(6, 2, {{0, 1, 0}, {10, 1, 0}, {30, 1, 0}, {31, 1, 0}});
    // Step and index are added and wrapped into the four waypoints: 0 - 1 gives 3, 1 - 5 = -4
    // gives 0, 3 + 1 gives 0 and 9 gives 1. The sum has to be signed, and since the C++ remainder
    // of -1 by 4 is -1, negative sums need lifting back into range.
    const struct
    {
        int32_t step;
        uint32_t index;
        uint32_t wrapped;
    } wraps[] = {{-1, 0, 3}, {-5, 1, 0}, {1, 3, 0}, {9, 0, 1}};
    for (const auto& w : wraps)
        EXPECT_EQ(path.WrapWaypointIndex(w.step, w.index), w.wrapped) << w.step << " " << w.index;
    EXPECT_EQ(MakePath(6, 2, {{0, 1, 0}}).WrapWaypointIndex(1, 0), 0u);

    LevelPath racing = MakePath(6, 2, {{0, 1, 0}, {10, 1, 0}, {30, 1, 0}});
    racing.ComputeRacingDistances();
    // Each waypoint but the last holds the length left to the last one: 10 + 20 = 30, then 20. The
    // last holds the closing leg back to the first, from x = 30 to x = 0.
    const float distances[] = {30, 20, 30};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(racing.GetWaypoint(i)->GetDistanceToEnd(), distances[i]) << i;

    // An empty path has no bounds to give: the caller's values stay untouched, and the centre is
    // the origin.
    NiPoint3 minimum(5, 5, 5);
    NiPoint3 maximum(5, 5, 5);
    LevelPath empty;
    empty.GetBounds(minimum, maximum);
    EXPECT_EQ(minimum, NiPoint3(5, 5, 5));
    EXPECT_EQ(empty.GetCenter(), NiPoint3());
    // Pulls the middle waypoint off the axis so that every coordinate has an extent. The centre is
    // the middle of the box, (0 + 30) / 2 = 15 in x, not the mean of the waypoints, which would be
    // 13.33.
    racing.GetWaypoint(1)->SetPosition({10, -4, 2});
    racing.GetBounds(minimum, maximum);
    EXPECT_EQ(minimum, NiPoint3(0, -4, 0));
    EXPECT_EQ(maximum, NiPoint3(30, 0, 2));
    EXPECT_EQ(racing.GetCenter(), NiPoint3(15, -2, 1));
    racing.Translate({1, 1, 1});
    EXPECT_EQ(racing.GetWaypoint(0)->GetPosition(), NiPoint3(1, 1, 1));
}

TEST_F(PathTest, ScreenPickingFindsTheNearestProjectedWaypointWithinTheRadius)
{
    // x maps to ten pixels across; waypoints behind the camera (z < 0) do not project.
    qm.project = [](const NiPoint3& point, int32_t& x, int32_t& y)
    {
        x = static_cast<int32_t>(point.x * 10);
        y = 0;
        return point.z >= 0;
    };
    LevelPath path;
    path.SetType(LevelPath::PATH_TYPE_NPC);
    // On screen these land at 0, 50, nowhere and 50 pixels. Waypoints 1 and 3 coincide, so a click
    // at 52 is 2 pixels from both and the lower index must win.
    for (const NiPoint3& at : {NiPoint3(0, 0, 0), NiPoint3(5, 0, 0), NiPoint3(10, 0, -1), NiPoint3(5, 0, 0)})
        path.AddWaypoint(at);
    // A hit has to be strictly closer than the radius: (3, 4) is 5 pixels from waypoint 0, refused
    // at radius 5 and taken at 6. Every miss reports the same distance whatever the radius, so the
    // distance means something only when the call answers true.
    const struct
    {
        const char* label;
        bool editor;
        int32_t x;
        int32_t y;
        float radius;
        bool found;
        uint32_t index;
        float distance;
    } cases[] = {
        {"the first of two equally near", true, 52, 0, 10, true, 1, 2},
        {"the nearest does not project", true, 100, 0, 10, false, 0, 316.227766f},
        {"exactly on the radius", true, 3, 4, 5, false, 0, 316.227766f},
        {"inside the radius", true, 3, 4, 6, true, 0, 5},
        {"no editor to project", false, 52, 0, 10, false, 0, 316.227766f},
    };
    for (const auto& c : cases)
    {
        editor = c.editor;
        float distance = -1;
        // The outputs start with values no case expects, so a miss is seen to reset them: the
        // index to 0 and the path to null.
        LevelPathWaypointRef ref{7, &path};
        EXPECT_EQ(path.FindNearestScreenWaypoint(c.x, c.y, c.radius, distance, ref), c.found) << c.label;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.label;
        EXPECT_EQ(ref.index, c.index) << c.label;
        EXPECT_EQ(ref.path, c.found ? &path : nullptr) << c.label;
    }
}

TEST_F(PathTest, TheLastRacingWaypointFacesAlongTheTrack)
{
    LevelPath racing = MakePath(6, 2, {{0, 1, 0}});
    // A lone waypoint has no predecessor to take a direction from, so its rotation stays the
    // identity, but the plane size is still set.
    racing.OrientLastRacingWaypoint({0, 1, 0}, 40, 20);
    EXPECT_EQ(racing.GetWaypoint(0)->GetRotation(), NiQuaternion());
    EXPECT_EQ(racing.GetWaypoint(0)->GetPlaneWidth(), 40.0f);
    racing.AddWaypoint({0, 0, 10});
    // The track runs from the origin to z = 10, so forward is +z. The up vector given here has
    // length 2, yet the resulting axis has length 1.
    racing.OrientLastRacingWaypoint({0, 2, 0}, 60, 30);
    const LevelPathWaypoint& last = *racing.GetWaypoint(1);
    NiMatrix3 rotation;
    last.GetRotation().ToRotation(rotation);
    // Column 0 of the rotation is the side axis and column 2 the forward axis.
    const NiPoint3 side = rotation.GetCol(0);
    const NiPoint3 forward = rotation.GetCol(2);
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
    EXPECT_NEAR(side.x, 1.0f, 1e-5f);
    EXPECT_NEAR(last.GetUpVector().y, 1.0f, 1e-5f);
    EXPECT_EQ(last.GetPlaneHeight(), 30.0f);
    LevelPath empty;
    empty.SetType(6);
    // With no last waypoint the call does nothing; in particular it does not add one.
    empty.OrientLastRacingWaypoint({0, 1, 0}, 1, 1);
    EXPECT_EQ(empty.GetWaypointCount(), 0u);
}

TEST_F(PathTest, InterpolationBlendsThroughTheSetters)
{
    // Waypoint a keeps its default speed of 5 and plane width of 150, hence the halfway values (5
    // + 15) / 2 = 10 and (150 + 250) / 2 = 200.
    LevelPathWaypoint a({0, 0, 0});
    LevelPathWaypoint b({10, 20, 30});
    a.SetTCB(-1, -1, -1);
    b.SetTCB(1, 1, 1);
    b.SetSpeed(15);
    b.SetPlaneWidth(250);
    // Half a turn about Y. Midway from the identity it is a quarter turn, whose w is cos 45° =
    // 0.7071.
    b.SetRotation(NiQuaternion(0, 0, 1, 0));
    LevelPathWaypoint mid;
    // Both sources have the reset point on by default, so finding it still off afterwards shows
    // that blending leaves this flag alone.
    mid.SetResetPoint(false);
    mid.Interpolate(a, b, 0.5f);
    EXPECT_EQ(mid.GetPosition(), NiPoint3(5, 10, 15));
    EXPECT_EQ(mid.GetSpeed(), 10.0f);
    EXPECT_EQ(mid.GetPlaneWidth(), 200.0f);
    float t = 1, c = 1, bias = 1;
    mid.GetTCB(t, c, bias);
    EXPECT_EQ(t, 0.0f);
    EXPECT_NEAR(mid.GetRotation().GetW(), 0.70710678f, 1e-5f);
    EXPECT_FALSE(mid.GetResetPoint());
    // A fraction above 1 is held at 1 and gives the second waypoint, with no extrapolation.
    mid.Interpolate(a, b, 3.0f);
    EXPECT_EQ(mid.GetPosition(), NiPoint3(10, 20, 30));
}

TEST_F(PathTest, WaypointSettings)
{
    LevelPathWaypoint waypoint;
    // Tension, continuity and bias are each clamped to -1 through 1.
    waypoint.SetTCB(2.0f, -3.0f, 0.5f);
    float t = 0, c = 0, b = 0;
    waypoint.GetTCB(t, c, b);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(c, -1.0f);
    EXPECT_EQ(b, 0.5f);
    EXPECT_FALSE(waypoint.HasSpawnerSetting(u"a"));
    waypoint.GetSpawnerSettings().SetInt32(u"a", 1);
    EXPECT_TRUE(waypoint.HasSpawnerSetting(u"a"));
    waypoint.SetMarked(true);
    EXPECT_TRUE(waypoint.IsMarked());

    LevelPath path;
    // Unlike the TCB values, a size code out of range is dropped, not clamped, so the 2 survives
    // all three calls.
    path.SetPropertySizeCode(2);
    for (int32_t ignored : {3, 5, -1})
        path.SetPropertySizeCode(ignored);
    EXPECT_EQ(path.GetPropertySizeCode(), 2);
}

TEST_F(PathTest, EditingTheWaypointList)
{
    LevelPath path;
    path.AddWaypoints(3, {1, 0, 0});
    // An index equal to the count appends; the next call, with 5 on a list of four, is past that
    // and changes nothing.
    path.InsertWaypointAt({5, 0, 0}, 3);
    path.InsertWaypointAt({9, 0, 0}, 5);
    // The source lives in the list being changed, so it must be copied before the insertion moves
    // or reallocates the elements. The x values are then 5, 1, 1, 1, 5.
    path.InsertWaypoint(*path.GetWaypoint(3), 0);
    ASSERT_EQ(path.GetWaypointCount(), 5u);
    EXPECT_EQ(path.GetWaypoint(0)->GetPosition().x, 5.0f);
    EXPECT_EQ(path.GetWaypoint(4)->GetPosition().x, 5.0f);
    for (const LevelPathWaypoint& waypoint : path.GetWaypoints())
        EXPECT_EQ(waypoint.GetOwner(), &path);

    LevelPath other;
    other.AddWaypoint({0, 0, 0});
    // A reference is valid only if it names this very path and an index within its list; index 0
    // of another path fails although this path has an index 0 too.
    const struct
    {
        LevelPathWaypointRef ref;
        bool valid;
    } refs[] = {{path.MakeWaypointRef(4), true},
                {path.MakeWaypointRef(5), false},
                {other.MakeWaypointRef(0), false},
                {LevelPathWaypointRef{}, false}};
    for (const auto& r : refs)
        EXPECT_EQ(path.IsValidWaypointRef(r.ref), r.valid) << r.ref.index;
    EXPECT_EQ(path.MakeWaypointRef(9).path, nullptr);
    // A reference into another path removes nothing. Only the next call takes out the front,
    // leaving x values of 1, 1, 1, 5.
    path.RemoveWaypoint(other.MakeWaypointRef(0));
    path.RemoveWaypoint(path.MakeWaypointRef(0));
    EXPECT_EQ(path.GetWaypointCount(), 4u);
    EXPECT_EQ(path.GetWaypoint(0)->GetPosition().x, 1.0f);

    path.GetWaypoint(1)->SetPosition({1, 2.5f, -3});
    path.GetWaypoint(2)->SetPosition({4, 5, 6});
    // The higher index goes first, as removing the front would shift the others down and leave
    // index 3 past the end.
    path.RemoveWaypoint(path.MakeWaypointRef(3));
    path.RemoveWaypoint(path.MakeWaypointRef(0));
    EXPECT_EQ(path.GetWaypointPositionsText(), u"1.0 2.5 -3.0 4.0 5.0 6.0 ");
    path.SetFlag(0);
    terrainHeight = 1.0f;
    path.SetHeightsRelative(true);
    // Clearing also takes back the relative heights switched on just before, not only the
    // waypoints.
    path.Clear();
    EXPECT_EQ(path.GetWaypointCount(), 0u);
    EXPECT_FALSE(path.GetHeightsRelative());
}

TEST(DirectionToYawPitchMatrix, TurnsLocalZOntoTheDirection)
{
    // Yaw is negative towards +x, and pitch is positive upwards: (1, 1, 1) has a yaw of -45° and a
    // pitch of atan(1 / √2) = 0.6155. Straight up or down leaves no horizontal part to take a yaw
    // from, and the result is then a fixed quarter turn.
    const struct
    {
        NiPoint3 direction;
        float yaw;
        float pitch;
    } cases[] = {
        {{0, 0, 1}, 0.0f, 0.0f},
        {{0, 0, -2}, 3.14159265f, 0.0f},
        {{3, 0, 0}, -1.57079633f, 0.0f},
        {{0, 1, 0}, 1.57079633f, 1.57079633f},
        {{0, -1, 0}, 1.57079633f, -1.57079633f},
        {{1, 1, 1}, -0.78539816f, 0.61547971f},
    };
    for (const auto& c : cases)
    {
        const NiMatrix3 m = DirectionToYawPitchMatrix(c.direction);
        const NiPoint3 z = m * NiPoint3(0, 0, 1);
        const float length = c.direction.Length();
        EXPECT_NEAR(z.x, c.direction.x / length, 1e-5f);
        EXPECT_NEAR(z.y, c.direction.y / length, 1e-5f);
        EXPECT_NEAR(z.z, c.direction.z / length, 1e-5f);
        // The editor's yaw and pitch turn the other way round from the engine's axis rotations.
        NiMatrix3 yaw;
        NiMatrix3 pitch;
        yaw.MakeYRotation(-c.yaw);
        pitch.MakeXRotation(-c.pitch);
        // The matrices act on column vectors, so the pitch about X applies first and the yaw about
        // Y second.
        const NiMatrix3 expected = yaw * pitch;
        // All nine entries are compared because the z axis alone would not reveal a roll about the
        // direction.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(m.GetEntry(row, col), expected.GetEntry(row, col), 1e-5f) << row << col;
    }
}

TEST(LevelPathDisplaySettings, EachTypeTakesItsRow)
{
    const struct
    {
        int32_t type;
        NiColorA line;
        NiColorA marked;
        bool indicator;
        bool planes;
    } rows[] = {
        {0, {0, 0.6f, 0.3f, 1}, {0.9f, 0.1f, 0.2f, 1}, true, false},
        {1, {0.7f, 0.4f, 0.2f, 1}, {0.3f, 0.6f, 1, 1}, true, false},
        {2, {0.9f, 0.27f, 0.27f, 1}, {1, 0.35f, 0.35f, 1}, false, false},
        {3, {0.5f, 0.47f, 0.98f, 1}, {0.9f, 0.71f, 1, 1}, false, false},
        {4, {0, 0.6f, 0.3f, 1}, {0.9f, 0.1f, 0.2f, 1}, false, false},
        {5, {0, 0.6f, 0.3f, 1}, {0.9f, 0.1f, 0.2f, 1}, false, false},
        {6, {0.9f, 0.82f, 0, 1}, {1, 0.5f, 0, 1}, true, true},
    };
    for (const auto& row : rows)
    {
        LevelPath path;
        // Compared by address: paths refer to shared settings objects and do not own a copy of
        // them.
        EXPECT_EQ(&path.GetDisplaySettings(), &LevelPathDisplaySettings::Default());
        path.SetType(row.type);
        const LevelPathDisplaySettings& settings = path.GetDisplaySettings();
        EXPECT_EQ(settings.lineColor, row.line) << row.type;
        EXPECT_EQ(settings.markedMarkerColor, row.marked) << row.type;
        EXPECT_EQ(settings.showDirectionIndicator, row.indicator) << row.type;
        EXPECT_EQ(settings.showRacingPlanes, row.planes) << row.type;
        EXPECT_EQ(settings.markerScale, 0.5f);
        EXPECT_EQ(settings.selectedMarkerScale, 1.0f);
        EXPECT_EQ(settings.markedMarkerScale, 0.75f);
        // A copied path refers to the same settings object, and setting null keeps the current
        // one, so the getter has an object to return.
        EXPECT_EQ(&LevelPath(path).GetDisplaySettings(), &settings);
        path.SetDisplaySettings(nullptr);
        EXPECT_EQ(&path.GetDisplaySettings(), &settings);
    }
    // A type beyond the six is refused: the path keeps its type and its style.
    for (const int32_t refused : {7, -1})
    {
        LevelPath path;
        path.SetType(LevelPath::PATH_TYPE_RACING);
        path.SetType(refused);
        EXPECT_EQ(path.GetType(), LevelPath::PATH_TYPE_RACING) << refused;
        EXPECT_EQ(&path.GetDisplaySettings(), &LevelPathDisplaySettings::ForType(6)) << refused;
    }
}
