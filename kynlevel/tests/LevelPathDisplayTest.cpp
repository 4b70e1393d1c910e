// What a path shows in the world editor, read off the scene objects it hands to the editor's render list:
// the line, the markers by waypoint state, the direction indicator, racing planes, the show count, and the
// build-area wall of a played zone.
#include "PathTestFixture.h"

#include "kynlevel/DirectionToYawPitchMatrix.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Holds back the resource requests a path makes instead of loading anything. A test completes them
// when it wants to, which makes the time before, after and without the mesh's arrival testable.
class PathDisplayTest : public PathTest
{
protected:
    struct Request
    {
        ResMgrRequestCompletion completion = nullptr;
        void* context = nullptr;
        std::string fileName;
    };

    PathDisplayTest()
    {
        // Returning true accepts the request but leaves it open, so a path has no indicator until
        // the test delivers one.
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& asked)
            {
                requests.push_back({asked.completion, asked.completionContext, asked.fileName});
                return true;
            });
    }
    // Every request completes, as the resource manager completes them, so that none is left waiting.
    ~PathDisplayTest() override
    {
        for (size_t i = 0; i < requests.size(); ++i)
            Complete(i, nullptr);
    }

    // The resource manager's completion of request i with the loaded root.
    void Complete(size_t i, NiAVObject* model)
    {
        // An index past the end throws here rather than reading a request that was never made.
        Request& request = requests.at(i);
        // A null completion marks a request as done. That makes a second call harmless and lets
        // the destructor walk the whole list without completing anything twice.
        if (request.completion == nullptr)
            return;
        ResMgrRequestResourceMsg done;
        done.completionContext = request.context;
        done.model = model;
        request.completion(&done);
        request.completion = nullptr;
    }
    // Completes the last request with a fresh indicator mesh and answers it.
    NiAVObject* DeliverIndicator()
    {
        // The smart pointer holds the mesh during the completion. Afterwards the returned raw
        // pointer is good just as long as the path or the editor's list keeps the mesh.
        NiNodePtr mesh = new NiNode;
        mesh->SetName("indicator");
        // With no request made, size() - 1 wraps round to the largest index and at() throws.
        Complete(requests.size() - 1, mesh);
        return mesh;
    }

    // Type and behaviour are set before the first waypoint, so the stops are added under the
    // settings the test is about. Returns the same path for chaining.
    static LevelPath& Fill(LevelPath& path, int32_t type, uint32_t behavior,
                           std::initializer_list<NiPoint3> stops)
    {
        path.SetType(type);
        path.SetBehavior(behavior);
        for (const NiPoint3& at : stops)
            path.AddWaypoint(at);
        return path;
    }
    // The path line is a node whose first child is the line geometry. Gives null when the path has
    // no line, so callers can test for that case.
    static NiLinesData* Lines(const LevelPath& path)
    {
        auto* node = static_cast<NiNode*>(path.GetPathLine());
        return node != nullptr ? static_cast<NiLines*>(node->GetAt(0))->GetData() : nullptr;
    }
    // Reads the emittance of the marker's first child, where the colour is kept. The waypoint must
    // have a marker, as nothing is checked for null.
    static NiColor MarkerColor(const LevelPathWaypoint& waypoint)
    {
        NiAVObject* geometry = static_cast<NiNode*>(waypoint.GetMarker())->GetAt(0);
        return static_cast<NiMaterialProperty*>(geometry->GetProperty(NiProperty::MATERIAL))->GetEmittance();
    }
    // Emittance has no alpha, so the alpha of a settings colour is dropped before comparing.
    static NiColor Rgb(const NiColorA& color) { return NiColor(color.r, color.g, color.b); }

    std::vector<Request> requests;
};

const NiPoint3 kA(0, 0, 0);
const NiPoint3 kB(10, 0, 0);
const NiPoint3 kC(10, 0, 10);
} // namespace

TEST_F(PathDisplayTest, TheLineRunsThroughTheWaypointsAndClosesOnlyForLoops)
{
    const struct
    {
        const char* label;
        bool editor;
        int32_t type;
        uint32_t behavior;
        std::vector<NiPoint3> stops;
        // A camera segment is split into ten: three stops make two segments, 2 * 10 + 1 = 21
        // vertices. The other types use one vertex a stop. Zero stands for no line at all.
        uint16_t vertices;
        bool closed;
    } cases[] = {
        {"camera of three, ten points a segment", true, 3, 2, {kA, kB, kC}, 21, false},
        {"NPC of three", true, 0, 1, {kA, kB, kC}, 3, false},
        {"loop", true, 0, 0, {kA, kB, kC}, 3, true},
        {"two", true, 1, 2, {kA, kB}, 2, false},
        {"in play nothing is drawn", false, 0, 0, {kA, kB, kC}, 0, false},
    };
    for (const auto& c : cases)
    {
        editor = c.editor;
        qm.changes.clear();
        LevelPath path;
        // Fill takes an initializer list, which cannot be made from the case's vector, so it sets
        // up the path here and the stops are added one by one.
        Fill(path, c.type, c.behavior, {});
        for (const NiPoint3& at : c.stops)
            path.AddWaypoint(at);
        EXPECT_EQ(qm.Listed("QM Path Waypoint").size(), c.editor ? c.stops.size() : 0u) << c.label;
        const std::vector<NiAVObject*> lines = qm.Listed("QM Path Lines");
        NiLinesData* data = Lines(path);
        if (c.vertices == 0)
        {
            EXPECT_TRUE(lines.empty()) << c.label;
            EXPECT_EQ(data, nullptr) << c.label;
            continue;
        }
        // Two stops are already enough for a line, so by the third the earlier one must have been
        // replaced and not joined by another.
        ASSERT_EQ(lines.size(), 1u) << c.label;
        EXPECT_EQ(lines[0], path.GetPathLine()) << c.label;
        ASSERT_NE(data, nullptr) << c.label;
        EXPECT_EQ(data->GetVertexCount(), c.vertices) << c.label;
        EXPECT_EQ(path.GetPathLineVertexCount(), c.vertices) << c.label;
        // A vertex's flag says whether it is connected to the next one. For the last vertex that
        // means back to the first, so it is set for loops alone.
        EXPECT_EQ(data->GetFlag(c.vertices - 1), c.closed) << c.label;
        EXPECT_TRUE(data->GetFlag(0)) << c.label;
        auto* vertexColors =
            static_cast<NiVertexColorProperty*>(path.GetPathLine()->GetProperty(NiProperty::VERTEX_COLOR));
        ASSERT_NE(vertexColors, nullptr) << c.label;
        // The vertex colours feed the emissive term, so the line shows its own colour whatever
        // lights the scene has.
        EXPECT_EQ(vertexColors->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE) << c.label;
        EXPECT_EQ(vertexColors->GetLightingMode(), NiVertexColorProperty::LIGHTING_E_A_D) << c.label;
        // The waypoints stand at the line's vertices: every one for paths, every tenth for cameras.
        const uint16_t step = c.type == 3 ? 10 : 1;
        for (size_t i = 0; i < c.stops.size(); ++i)
            EXPECT_EQ(data->GetVertices()[i * step], c.stops[i]) << c.label << " " << i;
        EXPECT_EQ(data->GetColors()[c.vertices - 1], path.GetDisplaySettings().lineColor) << c.label;
    }
}

TEST_F(PathDisplayTest, OneWaypointShowsAMarkerAndCountsAsShownButDrawsNoLine)
{
    LevelPath path;
    Fill(path, 0, 0, {kA});
    EXPECT_EQ(qm.Listed("QM Path Waypoint").size(), 1u);
    // The count speaks of the path being shown, not of a line or an indicator being there.
    EXPECT_EQ(path.GetIndicatorShowCount(), 1u);
    EXPECT_EQ(path.GetPathLine(), nullptr);
    EXPECT_TRUE(qm.Listed("QM Path Lines").empty());
    // Moving the waypoint moves its marker.
    path.GetWaypoint(0)->SetPosition({1, 2, 3});
    EXPECT_EQ(path.GetWaypoint(0)->GetMarker()->GetTranslate(), NiPoint3(1, 2, 3));
}

TEST_F(PathDisplayTest, TheIndicatorOfTheBehaviourStandsAtTheStartAimedAtTheSecondWaypoint)
{
    LevelPath path;
    Fill(path, 0, 0, {kA, kB});
    // Indexed by the behaviour number: 0 is loop, 1 is bounce, 2 is once.
    const char* const meshes[] = {"loop", "bounce", "once"};
    // Fill has set behaviour 0, so the order 1, 2, 0 makes each step a real change.
    for (uint32_t behavior : {1u, 2u, 0u})
    {
        path.SetBehavior(behavior);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().fileName,
                  std::string("mesh/qm/quillmark_marker_object_path_") + meshes[behavior] + ".nif");
        NiAVObject* indicator = DeliverIndicator();
        EXPECT_EQ(path.GetDirectionIndicator(), indicator);
        // Still one after each round: the delivered mesh takes the place of the one before it.
        ASSERT_EQ(qm.Listed("indicator").size(), 1u) << behavior;
        EXPECT_EQ(qm.changes.back().group, 5);
    }
    const NiMatrix3 aim = DirectionToYawPitchMatrix(kB - kA);
    EXPECT_EQ(path.GetDirectionIndicator()->GetRotate(), aim);
    // The indicator stands five units from the first waypoint along its own z axis, after that
    // axis has been turned by the aim.
    EXPECT_EQ(path.GetDirectionIndicator()->GetTranslate(), kA + aim * NiPoint3(0, 0, 5));
    EXPECT_FALSE(path.GetDirectionIndicator()->GetAppCulled());

    // A property path shows none: the indicator goes and the markers take the property colours.
    path.SetType(LevelPath::PATH_TYPE_PROPERTY);
    EXPECT_EQ(path.GetDirectionIndicator(), nullptr);
    EXPECT_TRUE(qm.Listed("indicator").empty());
    // The markers were made with the NPC colours, so changing the type has to recolour those that
    // already exist.
    EXPECT_EQ(MarkerColor(*path.GetWaypoint(1)),
              Rgb(LevelPathDisplaySettings::ForType(LevelPath::PATH_TYPE_PROPERTY).markerColor));
}

TEST_F(PathDisplayTest, AnIndicatorArrivingAfterItsPathWasDeletedTouchesNothing)
{
    {
        LevelPath path;
        Fill(path, 0, 0, {kA, kB});
        ASSERT_FALSE(requests.empty());
    }
    // Counted after the path is gone, because its destructor takes its own objects off the list. A
    // change from here on could only come from the late mesh.
    const size_t changes = qm.changes.size();
    DeliverIndicator();
    EXPECT_EQ(qm.changes.size(), changes);
    EXPECT_TRUE(qm.Listed("indicator").empty());
}

TEST_F(PathDisplayTest, MarkerColourFollowsTheWaypointsState)
{
    const LevelPathDisplaySettings& npc = LevelPathDisplaySettings::ForType(LevelPath::PATH_TYPE_NPC);
    const struct
    {
        const char* label;
        bool selected;
        bool marked;
        bool npcSettings;
        NiColorA color;
        float scale;
    } cases[] = {
        {"plain", false, false, false, npc.markerColor, npc.markerScale},
        {"with NPC settings", false, false, true, npc.markerColorWithNPCSettings,
         npc.markerScaleWithNPCSettings},
        {"marked", false, true, true, npc.markedMarkerColor, npc.markedMarkerScale},
        {"selected beats marked", true, true, true, npc.selectedMarkerColor, npc.selectedMarkerScale},
    };
    for (const auto& c : cases)
    {
        LevelPath path;
        LevelPathWaypoint& waypoint = Fill(path, 0, 0, {kA}).GetWaypoints()[0];
        if (c.npcSettings)
            waypoint.AddAction(u"wait", u"5");
        waypoint.SetMarked(c.marked);
        waypoint.SetSelected(c.selected);
        // The state is set first and the marker refreshed afterwards, so the check does not depend
        // on the setters updating it themselves.
        waypoint.UpdateMarkerColor();
        EXPECT_EQ(MarkerColor(waypoint), Rgb(c.color)) << c.label;
        EXPECT_EQ(waypoint.GetMarker()->GetScale(), c.scale) << c.label;
    }
}

TEST_F(PathDisplayTest, TheShowCountShowsAndHidesTheWholePath)
{
    LevelPath path;
    Fill(path, 0, 0, {kA, kB});
    // Without the mesh the path would have no indicator, and the check below would read through a
    // null pointer.
    DeliverIndicator();
    // As a path read in the editor starts.
    path.SetDirectionIndicatorsShown(false);
    // Returns the marker's state after checking that line and indicator agree with it, so each
    // step tests all three objects.
    const auto hidden = [&]
    {
        const bool marker = path.GetWaypoint(0)->GetMarker()->GetAppCulled();
        EXPECT_EQ(path.GetPathLine()->GetAppCulled(), marker);
        EXPECT_EQ(path.GetDirectionIndicator()->GetAppCulled(), marker);
        return marker;
    };
    EXPECT_TRUE(hidden());
    const struct
    {
        bool show;
        uint32_t count;
        bool hidden;
    } steps[] = {{true, 1, false}, {true, 2, false}, {false, 1, false}, {false, 0, true}, {false, 0, true}};
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        path.ShowDirectionIndicators(steps[i].show);
        EXPECT_EQ(path.GetIndicatorShowCount(), steps[i].count) << i;
        EXPECT_EQ(hidden(), steps[i].hidden) << i;
    }
}

TEST_F(PathDisplayTest, RacingPathsStandAPlaneAtEveryWaypoint)
{
    LevelPath path;
    Fill(path, 0, 2, {kA});
    // Becoming a racing path makes no plane by itself.
    path.SetType(LevelPath::PATH_TYPE_RACING);
    EXPECT_TRUE(qm.Listed("QM Racing Path Plane").empty());
    path.AddWaypoint(kB);
    // One plane for two waypoints: the first was added while the path was still an NPC path.
    ASSERT_EQ(qm.Listed("QM Racing Path Plane").size(), 1u);
    LevelPathWaypoint& waypoint = *path.GetWaypoint(1);
    NiAVObject* first = waypoint.GetRacingPlane();
    EXPECT_EQ(first->GetTranslate(), kB);
    waypoint.SetPlaneWidth(40);
    // A new width makes a new plane. The old pointer is just compared, never followed, since its
    // plane may be gone.
    EXPECT_NE(waypoint.GetRacingPlane(), first);
    EXPECT_EQ(qm.Listed("QM Racing Path Plane").size(), 1u);
    // The cosine and sine of 45 degrees, which is a quarter turn about the y axis.
    const NiQuaternion turned(0.70710678f, 0, 0.70710678f, 0);
    waypoint.SetRotation(turned);
    NiMatrix3 expected;
    turned.ToRotation(expected);
    EXPECT_EQ(waypoint.GetRacingPlane()->GetRotate(), expected);
    path.ShowRacingPlanes(false);
    EXPECT_TRUE(qm.Listed("QM Racing Path Plane").empty());
    EXPECT_EQ(qm.Listed("QM Path Waypoint").size(), 2u);
    path.ShowRacingPlanes(true);
    // Switching the planes on gives one to the first waypoint too, which had none before they were
    // switched off.
    EXPECT_EQ(qm.Listed("QM Racing Path Plane").size(), 2u);
}

TEST_F(PathDisplayTest, ACopyDrawsItsOwnAndAPathTakesItsObjectsAwayWhenItGoes)
{
    {
        LevelPath path;
        Fill(path, 0, 0, {kA, kB});
        DeliverIndicator();
        // Any value will do; it is there to show that preview objects stay with the path that made
        // them.
        path.GetNetworkPreviewObjects().push_back(77);
        LevelPath copy(path);
        EXPECT_NE(copy.GetPathLine(), nullptr);
        EXPECT_NE(copy.GetPathLine(), path.GetPathLine());
        EXPECT_NE(copy.GetWaypoint(0)->GetMarker(), path.GetWaypoint(0)->GetMarker());
        // The waypoints must point to the copy, as a kept owner would lead back to the source
        // path, which may be deleted first.
        EXPECT_EQ(copy.GetWaypoint(0)->GetOwner(), &copy);
        EXPECT_EQ(copy.GetDirectionIndicator(), nullptr);
        EXPECT_TRUE(copy.GetNetworkPreviewObjects().empty());
        EXPECT_EQ(qm.Listed("QM Path Lines").size(), 2u);
        // Two markers for each of the two paths.
        EXPECT_EQ(qm.Listed("QM Path Waypoint").size(), 4u);
        // Clearing the copy may take away its own objects and nothing of the source's.
        copy.Clear();
        EXPECT_EQ(qm.Listed("QM Path Lines").size(), 1u);
        EXPECT_EQ(qm.Listed("QM Path Waypoint").size(), 2u);
    }
    EXPECT_TRUE(qm.Listed("QM Path Lines").empty());
    EXPECT_TRUE(qm.Listed("QM Path Waypoint").empty());
    EXPECT_TRUE(qm.Listed("indicator").empty());
}

TEST_F(PathDisplayTest, APlayedBuildAreaRaisesItsWallFromVersion10)
{
    editor = false;
    // Builds the same path record for a given version, so the version is the sole difference
    // between the two reads. The 4 before the loop is the number of waypoints that follow it.
    const auto record = [](uint32_t version)
    {
        RecordBytes bytes;
        bytes.U32(version).Short(u"area").I32(5).U32(0).U32(0).U32(4);
        // The last stop is raised to y = 3, so the checks below can tell a wall that follows the
        // ground from one of fixed height.
        for (const NiPoint3& at : {kA, kB, kC, NiPoint3(0, 3, 10)})
            bytes.F32(at.x).F32(at.y).F32(at.z);
        return bytes.bytes;
    };
    LevelPath old;
    ASSERT_TRUE(Read(old, record(9)));
    EXPECT_EQ(old.GetBuildAreaBoundary(), nullptr);

    LevelPath path;
    ASSERT_TRUE(Read(path, record(10)));
    TextureOnTriStrip* wall = path.GetBuildAreaBoundary();
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(wall->IsBuilt());
    EXPECT_EQ(wall->GetKind(), 1);
    const NiTriStrips* strip = wall->GetStrip();
    // Two vertices a stop, with the first stop repeated to close the wall: (4 + 1) * 2 = 10.
    ASSERT_EQ(strip->GetVertexCount(), 10u);
    // The wall reaches from 2 below a stop to 4 above it. The fourth stop at y = 3 gives 1 and 7;
    // the repeated first stop at y = 0 gives -2 and 4.
    EXPECT_EQ(strip->GetVertices()[6], NiPoint3(0, 1, 10));
    EXPECT_EQ(strip->GetVertices()[7], NiPoint3(0, 7, 10));
    EXPECT_EQ(strip->GetVertices()[8], NiPoint3(0, -2, 0));
    EXPECT_EQ(strip->GetVertices()[9], NiPoint3(0, 4, 0));
    EXPECT_EQ(strip->GetColors()[0], NiColorA(0.0667f, 0.4902f, 0.95686f, 1.0f));

    // No editor draws in play: the wall goes to the render pipe and asks the resource manager for its
    // texture, and draws once that is in.
    const auto submitted = render.Posted<RenderSubmitObjectToFFMsg>();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0]->node.data(), wall->GetNode());
    EXPECT_FALSE(wall->GetNode()->GetAppCulled());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "textures/env/env_build_area_bounds.tga");
    // The node is already shown, but the strip stays culled so that no untextured wall is drawn.
    EXPECT_TRUE(strip->GetAppCulled());
    NiTexturePtr texture = NiDynamicTexture::Create(2, 2);
    // Completed by hand because Complete hands over a model, while the wall waits for a texture.
    ResMgrRequestResourceMsg done;
    done.completionContext = requests[0].context;
    done.texture = texture;
    requests[0].completion(&done);
    // Marks the request as done, so the destructor does not complete it again.
    requests[0].completion = nullptr;
    EXPECT_FALSE(strip->GetAppCulled());
    auto* texturing = static_cast<NiTexturingProperty*>(strip->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing->GetBaseTexture(), texture.data());

    path.ShutdownBuildAreaBoundary();
    // The path still holds the wall object after the shutdown; it is merely no longer built, and
    // its node can still be compared below.
    EXPECT_FALSE(wall->IsBuilt());
    const auto removed = render.Posted<RenderRemoveObjectMsg>();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->node.data(), wall->GetNode());
}

TEST_F(PathDisplayTest, RacingPlanesSwitchedOnInPlayGoToTheRenderPipe)
{
    editor = false;
    LevelPath path;
    Fill(path, LevelPath::PATH_TYPE_RACING, 0, {kA, kB});
    // In play a racing path makes no planes by itself; they wait for ShowRacingPlanes.
    EXPECT_TRUE(render.Posted<RenderSubmitObjectToFFMsg>().empty());
    path.ShowRacingPlanes(true);
    const auto submitted = render.Posted<RenderSubmitObjectToFFMsg>();
    ASSERT_EQ(submitted.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i)
    {
        NiAVObject* plane = path.GetWaypoint(i)->GetRacingPlane();
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->GetName(), "QM Racing Path Plane");
        EXPECT_EQ(submitted[i]->node.data(), plane);
    }
    // In play the editor's list must stay untouched, as the render pipe takes its place.
    EXPECT_TRUE(qm.changes.empty());
    path.ShowRacingPlanes(false);
    const auto removed = render.Posted<RenderRemoveObjectMsg>();
    ASSERT_EQ(removed.size(), 2u);
    // The objects taken out have to be the very ones submitted, or planes would be left standing
    // in the pipe.
    EXPECT_EQ(removed[0]->node.data(), submitted[0]->node.data());
    EXPECT_EQ(removed[1]->node.data(), submitted[1]->node.data());
    EXPECT_EQ(path.GetWaypoint(0)->GetRacingPlane(), nullptr);
}

TEST_F(PathDisplayTest, AWaypointInsertedFromOutsideThePathGetsItsMarkerAndPlane)
{
    const struct
    {
        const char* label;
        int32_t type;
        size_t planes;
    } cases[] = {{"NPC", LevelPath::PATH_TYPE_NPC, 0}, {"racing", LevelPath::PATH_TYPE_RACING, 3}};
    for (const auto& c : cases)
    {
        qm.changes.clear();
        LevelPath path;
        Fill(path, c.type, 2, {kA, kC});
        // As the path editor inserts: a waypoint of no path, filled between two.
        LevelPathWaypoint between(NiPoint3(5, 0, 5));
        path.InsertWaypoint(between, 1);
        // Read back from the path: the marker belongs to the waypoint in the path, not to the
        // local one that was passed in.
        LevelPathWaypoint& inserted = *path.GetWaypoint(1);
        ASSERT_NE(inserted.GetMarker(), nullptr) << c.label;
        EXPECT_EQ(inserted.GetMarker()->GetTranslate(), NiPoint3(5, 0, 5)) << c.label;
        EXPECT_EQ(MarkerColor(inserted), Rgb(LevelPathDisplaySettings::ForType(c.type).markerColor))
            << c.label;
        EXPECT_EQ(qm.Listed("QM Path Waypoint").size(), 3u) << c.label;
        EXPECT_EQ(qm.Listed("QM Racing Path Plane").size(), c.planes) << c.label;
        // Inserting at 0 puts a new waypoint in front, so index 0 below is the new one.
        path.InsertWaypointAt(NiPoint3(1, 0, 0), 0);
        EXPECT_NE(path.GetWaypoint(0)->GetMarker(), nullptr) << c.label;
        EXPECT_EQ(qm.Listed("QM Path Waypoint").size(), 4u) << c.label;
    }
}

TEST_F(PathDisplayTest, AnIndicatorMeshThatFailedToLoadTakesTheOldIndicatorAway)
{
    LevelPath path;
    // Bounce, like once, leaves the line open, so the later change concerns the indicator's mesh
    // alone.
    Fill(path, 0, 1, {kA, kB});
    DeliverIndicator();
    ASSERT_EQ(qm.Listed("indicator").size(), 1u);
    // Bounce to once keeps the line open and asks for the other mesh, which does not come.
    path.SetBehavior(2);
    // A null model is how a failed load is reported. Keeping the old mesh would show the wrong
    // behaviour.
    Complete(requests.size() - 1, nullptr);
    EXPECT_EQ(path.GetDirectionIndicator(), nullptr);
    EXPECT_TRUE(qm.Listed("indicator").empty());
}

TEST_F(PathDisplayTest, APathWithoutDisplaySettingsDrawsNothing)
{
    LevelPath path;
    // A type number this client does not know leaves the path without a display row.
    path.SetType(9);
    ASSERT_FALSE(path.HasDisplaySettings());
    path.AddWaypoint(kA);
    path.AddWaypoint(kB);
    // The waypoints are still added and can be edited; they just have no marker.
    EXPECT_EQ(path.GetWaypoint(0)->GetMarker(), nullptr);
    EXPECT_TRUE(qm.Listed("QM Path Waypoint").empty());
    EXPECT_TRUE(qm.Listed("QM Path Lines").empty());
    // Two waypoints would normally ask for an indicator mesh, but without a display row no request
    // is made.
    EXPECT_TRUE(requests.empty());
}
