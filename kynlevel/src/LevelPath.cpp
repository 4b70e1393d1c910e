/*
 * Holds a typed list of waypoints, reads and writes it as a versioned record, and derives travel
 * times, spline samples, bounds and screen hits from it. In the editor it also keeps a line and a
 * direction mesh in the render list: a change in the number of waypoints or in the loop closure
 * rebuilds the line, while moved points just rewrite its vertices. Loading empties the path, then
 * reads the header, the part belonging to its type and the waypoints. Outside the editor, a loaded
 * spawner network is handed over as an object and a build area raises its wall.
 */
#include "kynlevel/LevelPath.h"

#include "BuildAreaWallServices.h"
#include "LevelPathRenderList.h"
#include "client/GetCfgDataMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/DirectionToYawPitchMatrix.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/QMManager.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/KynWorldUtils.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The result of the send is passed on as it is. Answers come back in the message's own fields, so
// callers such as TerrainHeightAtPos and ScreenAspect look there afterwards and fall back to a
// fixed value when this returns false.
template <typename Message> bool SendTo(int32_t interfaceID, Message& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

std::u16string Widen(const char* text)
{
    std::u16string wide;
    // Bytes become UTF-16 units one for one, without decoding, which suits the ASCII text that
    // snprintf makes here. The unsigned cast prevents sign extension: 0xE9 becomes 0x00E9, not
    // 0xFFE9.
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

// Requests for the indicator mesh hold weak copies of mAlive. It expires together with the path,
// so an answer that comes late finds no path instead of a dangling pointer.
LevelPath::LevelPath() : mAlive(std::make_shared<LevelPath*>(this))
{
    mProperty.maxBuildHeight = KynWorldUtils::GetWorldConfigValue(u"defaultPropertyMaxHeight", 16.0f);
}

// The copy gets a handle of its own; sharing the other's would lead mesh answers to the wrong
// path.
LevelPath::LevelPath(const LevelPath& other) : mAlive(std::make_shared<LevelPath*>(this))
{
    CopyFrom(other);
}

LevelPath::~LevelPath()
{
    // Both nodes must leave the render list here, or the editor would go on drawing a path that no
    // longer exists.
    LevelPathRenderList::Remove(mPathLine);
    LevelPathRenderList::Remove(mDirectionIndicator);
}

LevelPath& LevelPath::operator=(const LevelPath& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Copies the data but not mAlive, the line or the indicator, which belong to one object. In the
// editor the last two are made anew by the rebuild at the end.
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
    // The copied waypoints must belong to this path, not to the one they were taken from.
    for (LevelPathWaypoint& waypoint : mWaypoints)
        waypoint.SetOwner(this);
    RebuildPathLine();
}

// A type outside the known range is ignored and leaves both the old type and its display settings
// in place.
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

// The settings are held by address, so they must outlive their use here, and passing the same
// address again refreshes nothing. Null is ignored; until a first row is set, GetDisplaySettings
// answers with the default one.
void LevelPath::SetDisplaySettings(const LevelPathDisplaySettings* settings)
{
    if (settings == nullptr || settings == mDisplaySettings)
        return;
    mDisplaySettings = settings;
    if (mPathLine)
        UpdatePathLine();
    // An indicator that is already loaded is kept, because its mesh depends on the behaviour and
    // not on the settings row.
    if (!settings->showDirectionIndicator)
        LevelPathRenderList::Remove(mDirectionIndicator);
    else if (!mDirectionIndicator)
        LoadDirectionIndicator();
    for (LevelPathWaypoint& waypoint : mWaypoints)
        waypoint.UpdateMarkerColor();
}

void LevelPath::SetBehavior(uint32_t behavior)
{
    if (behavior > PATH_BEHAVIOR_ONCE || behavior == mBehavior)
        return;
    // Only a loop's line joins its last point to its first.
    const bool closingChanges = (behavior == PATH_BEHAVIOR_LOOP) != (mBehavior == PATH_BEHAVIOR_LOOP);
    mBehavior = behavior;
    // A change between bounce and once leaves the line as it is and needs just another indicator
    // mesh. The rebuild requests the indicator itself, so the two branches do not both have to
    // run.
    if (closingChanges)
        RebuildPathLine();
    else
        LoadDirectionIndicator();
}

// Counts the requests to show, so that several users can overlap: after two shows, the first hide
// brings the count to 1 and changes nothing, and the second hides the path. A surplus hide stops
// at 0 and cannot cancel a later show.
void LevelPath::ShowDirectionIndicators(bool show)
{
    if (!KYNLevel::IsQMActive())
        return;
    const bool wasShown = mIndicatorShowCount != 0;
    if (show)
        ++mIndicatorShowCount;
    else if (mIndicatorShowCount > 0)
        --mIndicatorShowCount;
    if (wasShown != (mIndicatorShowCount != 0))
        SetPathVisible(mIndicatorShowCount != 0);
}

// Overrides the count instead of adding to it: after a call with true, a single hide is enough,
// however many shows came before.
void LevelPath::SetDirectionIndicatorsShown(bool shown)
{
    if (!KYNLevel::IsQMActive())
        return;
    mIndicatorShowCount = shown ? 1 : 0;
    SetPathVisible(shown);
}

void LevelPath::SetPathVisible(bool visible)
{
    for (LevelPathWaypoint& waypoint : mWaypoints)
        waypoint.SetVisible(visible);
    if (mPathLine)
        mPathLine->SetAppCulled(!visible);
    if (mDirectionIndicator)
        mDirectionIndicator->SetAppCulled(!visible);
}

void LevelPath::ShowRacingPlanes(bool show)
{
    for (LevelPathWaypoint& waypoint : mWaypoints)
        waypoint.ShowRacingPlane(show);
}

// A camera path takes a run of samples for each segment plus its last waypoint: 4 waypoints at a
// subdivision of 10 need 10 * 3 + 1 = 31 vertices. Other types take one vertex per waypoint.
// RebuildPathLine narrows the result to 16 bits, so kMaxLineVertices must stay within that range.
uint32_t LevelPath::GetPathLineVertexCount() const
{
    uint32_t count = GetWaypointCount();
    if (IsCameraPath() && count > 0)
        count = GetSplineSubdivide() * (count - 1) + 1;
    return std::min(count, kMaxLineVertices);
}

// Needed whenever the vertex count or the closing join changes; for points that merely moved,
// UpdatePathLine is enough. The old nodes are removed before the later tests, so a path that has
// dropped below two waypoints is left without a line.
void LevelPath::RebuildPathLine()
{
    if (!KYNLevel::IsQMActive())
        return;
    LevelPathRenderList::Remove(mPathLine);
    LevelPathRenderList::Remove(mDirectionIndicator);
    if (mDisplaySettings == nullptr || mWaypoints.empty())
        return;
    // Nothing below hides the new line, so the count must say that the path is shown. At 0,
    // PlaceDirectionIndicator would hide the indicator beside a visible line.
    if (mIndicatorShowCount == 0)
        mIndicatorShowCount = 1;
    if (mWaypoints.size() < 2)
        return;

    const uint16_t n = static_cast<uint16_t>(GetPathLineVertexCount());
    // Positions and colours are placeholders that give the geometry its size; UpdatePathLine below
    // fills in the real ones.
    const std::vector<NiPoint3> positions(n);
    const std::vector<NiColorA> colors(n, NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    const std::unique_ptr<bool[]> joins(new bool[n]);
    std::fill(joins.get(), joins.get() + n, true);
    // Entry i joins vertex i to the next one, and the last entry joins back to vertex 0. Three
    // points in a loop draw 0-1, 1-2 and 2-0; for the other behaviours 2-0 is switched off.
    if (mBehavior != PATH_BEHAVIOR_LOOP)
        joins[n - 1] = false;
    NiNodePtr node = new NiNode;
    node->SetName("QM Path Lines");
    node->AttachChild(new NiLines(n, positions.data(), colors.data(), nullptr, 0, joins.get()));
    // The vertex colours are the line's own light.
    NiVertexColorPropertyPtr vertexColors = new NiVertexColorProperty;
    vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    node->AttachProperty(vertexColors);
    // This must be set before UpdatePathLine, which reaches the geometry through mPathLine. The
    // line enters the render list after its vertices, properties and transform are ready.
    mPathLine = node.data();
    UpdatePathLine();
    node->UpdateProperties();
    node->UpdateEffects();
    node->Update(0.0f);
    LevelPathRenderList::Add(node, LevelPathRenderList::kPathGroup);
    LoadDirectionIndicator();
}

// Rewrites vertices and colours in the buffers that RebuildPathLine made, without changing their
// size, and moves the indicator along. It does nothing outside the editor or while there is no
// line.
void LevelPath::UpdatePathLine()
{
    if (!KYNLevel::IsQMActive() || mWaypoints.size() < 2 || !mPathLine || mDisplaySettings == nullptr)
        return;
    // The line is child 0 of the node RebuildPathLine builds. Attaching something else there first
    // would make these casts wrong.
    NiLinesData* data = static_cast<NiLines*>(static_cast<NiNode*>(mPathLine.data())->GetAt(0))->GetData();
    const uint32_t count = data->GetVertexCount();
    NiPoint3* vertices = data->GetVertices();
    NiColorA* colors = data->GetColors();
    const NiColorA& color = mDisplaySettings->lineColor;
    const auto write = [&](uint32_t index, float x, float y, float z)
    {
        // A capped vertex count can end in the middle of a segment, whose remaining samples are
        // dropped here.
        if (index >= count)
            return;
        vertices[index] = NiPoint3(x, y, z);
        colors[index] = color;
    };
    const bool camera = IsCameraPath();
    const uint32_t subdivide = camera ? GetSplineSubdivide() : 1;
    const uint32_t last = GetWaypointCount() - 1;
    // Waypoint i sits at vertex subdivide * i. A camera segment is sampled from t = 0 up to, but
    // without, t = 1, which is the first sample of the next segment; the last waypoint starts no
    // segment and is written as a plain point. With 3 waypoints and a subdivision of 10, the
    // segments fill 0 to 9 and 10 to 19, and the last point goes to 20.
    for (uint32_t i = 0; i <= last && subdivide * i < count; ++i)
    {
        const uint32_t base = subdivide * i;
        if (camera && i < last)
        {
            LevelPathWaypoint::SplineKey key;
            for (uint32_t j = 0; j < subdivide; ++j)
            {
                GetSplinePoint(i, i + 1, static_cast<float>(j) / static_cast<float>(subdivide), key);
                write(base + j, key.x, key.y, key.z);
            }
        }
        else
        {
            const NiPoint3& p = mWaypoints[i].GetPosition();
            write(base, p.x, p.y, p.z);
        }
    }
    // The bound follows from the new vertices and is used for culling. The marks tell the renderer
    // to take over the changed data; without them the old line could stay on the screen.
    data->ComputeBound();
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::COLOR_MASK);
    mPathLine->Update(0.0f);
    if (mDirectionIndicator)
        PlaceDirectionIndicator();
}

// Starts a request and returns; the indicator is replaced in OnDirectionIndicatorLoaded when the
// answer comes. FromBuffer stores the behaviour without a range check, so the test below is what
// keeps the index inside the mesh table.
void LevelPath::LoadDirectionIndicator()
{
    if (!KYNLevel::IsQMActive() || mDisplaySettings == nullptr || !mDisplaySettings->showDirectionIndicator ||
        mBehavior > PATH_BEHAVIOR_ONCE)
        return;
    // Indexed by mBehavior, so the names must stay in the order of the PATH_BEHAVIOR values.
    static const char* const kBehaviorMeshes[] = {"loop.nif", "bounce.nif", "once.nif"};
    ResMgrRequestResourceMsg request;
    request.fileName = std::string("mesh/qm/quillmark_marker_object_path_") + kBehaviorMeshes[mBehavior];
    request.completion = &LevelPath::OnDirectionIndicatorLoaded;
    // The request carries a heap copy of the weak handle, not the path's address, because the path
    // may be destroyed or its list emptied before the answer arrives. Until the send succeeds,
    // this unique_ptr owns the copy and frees it.
    auto handle = std::make_unique<std::weak_ptr<LevelPath*>>(mAlive);
    request.completionContext = handle.get();
    // The handle travels with the request; a request nobody took never completes.
    if (SendTo(KYN_INTERFACE_RESMGR, request))
        handle.release();
}

void LevelPath::OnDirectionIndicatorLoaded(ResMgrRequestResourceMsg* request)
{
    // Takes back the handle that LoadDirectionIndicator released, so that it is freed on each way
    // out. Clearing the context leaves no pointer to it in the request.
    std::unique_ptr<std::weak_ptr<LevelPath*>> handle(
        static_cast<std::weak_ptr<LevelPath*>*>(request->completionContext));
    request->completionContext = nullptr;
    const std::shared_ptr<LevelPath*> alive = handle != nullptr ? handle->lock() : nullptr;
    if (alive == nullptr)
        return;
    LevelPath& path = **alive;
    // The old indicator goes also when the new mesh failed to load: it would tell the wrong behaviour.
    LevelPathRenderList::Remove(path.mDirectionIndicator);
    // A row switched meanwhile to one without an indicator keeps none.
    if (!request->model || !path.GetDisplaySettings().showDirectionIndicator)
        return;
    // Placing comes before adding, because PlaceDirectionIndicator also hides the mesh of a hidden
    // path; it thus enters the list in the right place and state.
    path.mDirectionIndicator = request->model;
    path.PlaceDirectionIndicator();
    LevelPathRenderList::Add(path.mDirectionIndicator, LevelPathRenderList::kIndicatorGroup);
}

void LevelPath::PlaceDirectionIndicator()
{
    if (!KYNLevel::IsQMActive() || !mDirectionIndicator || mDisplaySettings == nullptr)
        return;
    // The direction comes from the first two waypoints, so with fewer there is nothing to point at
    // and the mesh is hidden, not removed.
    mDirectionIndicator->SetAppCulled(mIndicatorShowCount == 0 || mWaypoints.size() < 2);
    if (mWaypoints.size() < 2)
        return;
    const NiPoint3& first = mWaypoints[0].GetPosition();
    const NiMatrix3 rotation = DirectionToYawPitchMatrix(mWaypoints[1].GetPosition() - first);
    mDirectionIndicator->SetRotate(rotation);
    // The offset is turned together with the mesh, so the indicator stands 5 units from the first
    // waypoint along the mesh's own z axis, not along the world's.
    mDirectionIndicator->SetTranslate(first + rotation * NiPoint3(0.0f, 0.0f, 5.0f));
    mDirectionIndicator->Update(0.0f);
}

void LevelPath::CreateBuildAreaBoundary(const std::u16string& texture)
{
    // The first wall of a run decides the texture for all later ones.
    static const std::u16string kTexture = texture;
    static const NiColorA kColor(0.0667f, 0.4902f, 0.95686f, 1.0f);
    // The strip is made in FromBuffer for build areas; a path without one gets no wall.
    if (!mBoundaryStrip || mWaypoints.empty())
        return;
    std::vector<NiPoint3> points;
    points.reserve(mWaypoints.size() * 2 + 2);
    // Each waypoint gives a lower and an upper point, 2 units below and 4 above it, for a wall 6
    // units high: a waypoint at y = 10 gives 8 and 14.
    const auto add = [&points](const NiPoint3& p)
    {
        points.emplace_back(p.x, p.y - 2.0f, p.z);
        points.emplace_back(p.x, p.y + 4.0f, p.z);
    };
    for (const LevelPathWaypoint& waypoint : mWaypoints)
        add(waypoint.GetPosition());
    // Repeating the first pair closes the wall, which is why the reserve has 2 extra places: 4
    // waypoints make 4 * 2 + 2 = 10 points.
    add(mWaypoints[0].GetPosition());
    if (!mBoundaryStrip->Init(1, points, kTexture, kColor))
        return;
    // No editor draws in play: the wall goes to the render pipe itself and shows once its texture is in.
    mBoundaryStrip->Show();
    mBoundaryStrip->DoShow();
}

void LevelPath::ShutdownBuildAreaBoundary()
{
    // A strip that was not built has nothing to take down. The wall is hidden before its data
    // goes, and the strip object itself stays with the path.
    if (mBoundaryStrip && mBoundaryStrip->IsBuilt())
    {
        mBoundaryStrip->DoHide();
        mBoundaryStrip->Shutdown();
    }
}

void LevelPath::SetFlag(uint32_t bit)
{
    // Shifting a 32-bit value by 32 or more is undefined, so higher bits are ignored here and in
    // ClearFlag, and TestFlag reports them as unset.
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

// The pointer leads into the list's own storage, so it must not be kept across a call that adds,
// inserts, removes or clears waypoints. An index past the end gives null.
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
    // Growing the list moves the earlier waypoints, whose owner stays this path.
    mWaypoints.emplace_back(position, this);
    RebuildPathLine();
    // The reference holds until the next change to the list; use GetWaypoint with the index after
    // that.
    return mWaypoints.back();
}

void LevelPath::AddWaypoints(uint32_t count, const NiPoint3& position)
{
    // One reserve and one rebuild serve the whole batch, where a call of AddWaypoint per point
    // would build the line anew each time.
    mWaypoints.reserve(mWaypoints.size() + count);
    for (uint32_t i = 0; i < count; ++i)
        mWaypoints.emplace_back(position, this);
    RebuildPathLine();
}

void LevelPath::InsertWaypoint(const LevelPathWaypoint& waypoint, uint32_t index)
{
    // An index equal to the size appends; a larger one would put the iterator past the end and is
    // ignored.
    if (index > mWaypoints.size())
        return;
    // A copy first: the waypoint may be one of this path's own, which the insertion moves. The waypoint may
    // belong to no path (the editor builds the one it inserts) or to another: the copy's marker and plane
    // are made here, in this path's colours.
    LevelPathWaypoint copy(waypoint);
    copy.SetOwner(this);
    copy.CreateMarker();
    copy.UpdateMarkerColor();
    mWaypoints.insert(mWaypoints.begin() + index, std::move(copy));
    RebuildPathLine();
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
    RebuildPathLine();
}

// Empties the list and takes down what was drawn, but keeps the name, type, flags, behaviour and
// the data of the type. With no heights left, mHeightsRelative returns to its absolute state.
void LevelPath::Clear()
{
    mWaypoints.clear();
    mHeightsRelative = false;
    LevelPathRenderList::Remove(mPathLine);
    LevelPathRenderList::Remove(mDirectionIndicator);
    mIndicatorShowCount = 0;
}

LevelPathWaypointRef LevelPath::MakeWaypointRef(uint32_t index) const
{
    if (index >= mWaypoints.size())
        return {};
    return {index, this};
}

// Checks the path and the range, not the identity of the waypoint. After waypoint 1 of four is
// removed, a reference to index 2 still passes but now names the former waypoint 3.
bool LevelPath::IsValidWaypointRef(const LevelPathWaypointRef& ref) const
{
    return ref.path == this && ref.index < mWaypoints.size();
}

void LevelPath::SetPropertySizeCode(int32_t sizeCode)
{
    if (sizeCode >= 0 && sizeCode <= 2)
        mProperty.sizeCode = sizeCode;
}

// Asks for the ground at x and z; the y of the position plays no part. When the message is not
// taken, the ground counts as 0, so relative and absolute heights are then the same.
float LevelPath::TerrainHeightAtPos(const NiPoint3& position)
{
    LevelMsg7108 height;
    height.x = position.x;
    height.z = position.z;
    return SendTo(KYN_INTERFACE_LEVEL, height) ? height.height : 0.0f;
}

// Converts the heights in place: over ground at 30, an absolute 34 becomes 4, and turning back
// gives 34 again. A repeated call in the same direction must be ignored, or the ground would be
// subtracted twice. Paths without flag bit 0 are left alone.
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
    UpdatePathLine();
}

void LevelPath::ComputeRacingDistances()
{
    if (mType != PATH_TYPE_RACING || mWaypoints.empty())
        return;
    const size_t last = mWaypoints.size() - 1;
    float remaining = 0.0f;
    // Walks back from the last waypoint and adds up the segment lengths, so one pass is enough.
    // The test runs before the decrement, so the unsigned index ends at 0 without wrapping. Points
    // at x = 0, 10 and 25 get 25 and 15 for the first two; the last gets its straight distance
    // back to the start, 25, and not 0.
    for (size_t i = last; i-- > 0;)
    {
        remaining += (mWaypoints[i + 1].GetPosition() - mWaypoints[i].GetPosition()).Length();
        mWaypoints[i].SetDistanceToEnd(remaining);
    }
    mWaypoints[last].SetDistanceToEnd(
        (mWaypoints[0].GetPosition() - mWaypoints[last].GetPosition()).Length());
}

// Packs the network into the configuration of one object: first the values of the whole network,
// then a numbered group of keys for each waypoint. The waypoints must still be there, so
// FromBuffer calls this before it clears them.
void LevelPath::CreateSpawnerNetwork() const
{
    ResMgrLoadObjectMsg load;
    load.objectID = mSpawnerNetwork.networkObjectID;
    load.templateID = kSpawnerTemplate;
    load.stampRequest = true;
    KynNameValue& config = load.configData;
    config.SetWString(u"spawner_name", mName);
    // The object takes the time in units a thousand times finer than the record: 30 goes out as
    // 30000. The cast comes first so that the product is unsigned.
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
        // A waypoint's own settings share the prefix of the fixed keys: a setting named x of
        // waypoint 2 becomes spawner[2].x. The cut at 255 characters leaves room for a terminator
        // within 256.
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

// Writes the layout of kRecordVersion, field for field as FromBuffer reads it. A change of order,
// width or content here needs a higher version and a branch for it there, or existing records can
// no longer be read.
bool LevelPath::Write(CheckedWriter& writer)
{
    // The distances follow from the positions, which may have changed since they were last worked
    // out, so they are refreshed before the waypoints are written. This is why saving can change
    // the path.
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
    // Flag bit 0 means that the record holds heights above the ground. While the path still has
    // absolute ones, the ground is subtracted in the output alone: y = 34 over ground at 30 is
    // written as 4, and the waypoint keeps 34.
    const bool subtractTerrain = TestFlag(0) && !mHeightsRelative;
    for (const LevelPathWaypoint& waypoint : mWaypoints)
    {
        // The single writes are not checked one by one; asking once per waypoint stops a failed
        // save early, and the return value covers the rest.
        if (!writer.Ok())
            return false;
        const NiPoint3& position = waypoint.GetPosition();
        writer.WriteF32(position.x);
        writer.WriteF32(subtractTerrain ? position.y - TerrainHeightAtPos(position) : position.y);
        writer.WriteF32(position.z);
        if (mType == PATH_TYPE_MOVING_PLATFORM || mType == PATH_TYPE_CAMERA ||
            mType == PATH_TYPE_SPAWNER_NETWORK || mType == PATH_TYPE_RACING)
        {
            // A copy is normalized, so the waypoint keeps its own value. The order w, x, y, z is
            // the one ReadRotation expects.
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
                // The type code goes out with the value, so that SetFromText can restore the
                // setting with its type when the record is read.
                writer.WriteShortWString(TypedText(settings, entry.first));
            }
            break;
        }
        // Types without a case of their own have nothing beyond what was written above.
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
    // The four reads are not checked singly; the rotation is set in either case, and the return
    // value tells the caller whether it can be used.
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
        // Pairs are stored as they are read, so those before a failed one stay in the waypoint.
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

// Replaces the content of the path with a record. A reader without a position leaves the path
// untouched, but after that point the old waypoints are gone, and a failure leaves it partly read:
// callers must not use a path for which this returned false. Records newer than kRecordVersion are
// refused, since their layout is unknown here.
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
        // Up to version 2 the type is a word: platform means a moving platform, and any other text
        // an NPC path.
        SetType(typeText == u"platform" ? PATH_TYPE_MOVING_PLATFORM : PATH_TYPE_NPC);
    }
    else
    {
        int32_t type = -1;
        if (!reader.ReadI32(type))
            return false;
        SetType(type);
    }
    // Flags and behaviour must be in before the waypoints: flag bit 0 decides below how heights
    // are meant, and the behaviour decides how the line is closed.
    reader.ReadU32(mFlags);
    reader.ReadU32(mBehavior);

    // Later versions added fields at the end of this part. Fields that a record is too old for
    // keep the value the path already had: version 6 brings the type, but leaves cloneLimit and
    // the later ones alone, so a new path keeps the maxBuildHeight its constructor set.
    if (mType == PATH_TYPE_PROPERTY && version >= 3)
    {
        PropertyData& p = mProperty;
        uint64_t vendor = 0;
        reader.ReadI32(p.sizeCode);
        reader.ReadI32(p.minimumPrice);
        reader.ReadI32(p.rentDuration);
        reader.ReadU64(vendor);
        // One 64-bit number holds three ids: map in the low 16 bits, instance in the next 16,
        // clone in the upper 32. For example, 0x0000000500020001 gives map 1, instance 2 and clone
        // 5.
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

    // This makes the strip alone; the wall is built from the waypoints once they are read. For
    // older records no strip is made here.
    if (mType == PATH_TYPE_BUILD_AREA && version >= 10)
        mBoundaryStrip = new TextureOnTriStrip(&BuildAreaWallServices::Get());

    uint32_t count = 0;
    // The count is tested before it is used for the reserve, so a damaged record cannot ask for a
    // huge list.
    if (!reader.ReadU32(count) || count >= kWaypointLimit)
        return false;
    // The editor is asked once for the whole record; the line is drawn once all are read.
    const bool editorMode = KYNLevel::IsQMActive();
    mWaypoints.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Thanks to the reserve above, the list does not move its waypoints while the others are
        // added.
        LevelPathWaypoint& waypoint = mWaypoints.emplace_back(NiPoint3());
        waypoint.SetOwner(this);
        if (editorMode)
            waypoint.CreateMarker();
    }
    // Version 2 is the first in which bit 0 speaks for the stored heights. They are kept as read,
    // and mHeightsRelative records that; SetHeightsRelative(false) later adds the ground. Since it
    // is set inside the loop, a path without waypoints stays absolute.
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
        // Records up to version 2 store rotation, platform part and actions for each waypoint,
        // whatever the type. They must all be read, even where the type has no use for them, to
        // arrive at the next waypoint.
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
                // A stored 75 in a record of version 10 becomes 75 / 1.25 = 60; from version 11 on
                // the value is taken as it stands.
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
                // The result is not needed here, since Ok is asked after the last field of the
                // part.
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
        waypoint.UpdateMarkerColor();
    }

    RebuildPathLine();
    if (!KYNLevel::IsQMActive())
    {
        if (mType == PATH_TYPE_SPAWNER_NETWORK)
        {
            // Played, the network lives on as its spawner object and needs no waypoints.
            CreateSpawnerNetwork();
            // This has to follow the call above, which reads the waypoints. The name and the
            // network's own values survive it.
            Clear();
        }
        else if (mType == PATH_TYPE_BUILD_AREA)
        {
            CreateBuildAreaBoundary(kBuildAreaTexture);
        }
    }
    return true;
}

// Gives x, y and z of each waypoint with one decimal and a blank after each number, the last
// included: a waypoint at (1, 2.5, -3) gives 1.0 2.5 -3.0 and a blank.
std::u16string LevelPath::GetWaypointPositionsText() const
{
    std::u16string text;
    // The largest float has 39 digits before the point; with sign, decimal, blank and terminator
    // it still fits.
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
// Time for a segment on which the speed changes evenly from p to q: a = (q * q - p * p) / 2d, then
// t = (sqrt(2ad + p * p) - p) / a. From speed 2 to 4 over a distance of 6, a = 12 / 12 = 1 and t =
// sqrt(16) - 2 = 2. With equal speeds it is simply d / p.
float TravelTime(const LevelPathWaypoint& from, const LevelPathWaypoint& to)
{
    const float d = (to.GetPosition() - from.GetPosition()).Length();
    const float p = from.GetSpeed();
    const float q = to.GetSpeed();
    float a = 0.0f;
    if (p != q)
        a = d < 0.00001f ? 0.0f : (q * q - p * p) / (2.0f * d);
    // Points that coincide and segments with speed 0 at both ends count as no time. This also
    // keeps a zero divisor away from the returns below.
    if (d < 0.00001f || (a == 0.0f && p == 0.0f))
        return 0.0f;
    if (a != 0.0f)
        return (std::sqrt(2.0f * a * d + p * p) - p) / a;
    return d / p;
}

using Key = LevelPathWaypoint::SplineKey;

// The w part is blended like the other three. In position keys it carries the field of view, so
// the view changes along the curve together with the place.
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
    // These are the tangents, leaving at pa and arriving at pb. With tension, continuity and bias
    // at 0, both weights are 1/2 and leaving becomes (pb - prev) / 2, half the way between the
    // neighbours, as in a Catmull-Rom curve. A tension of 1 makes the tangent zero.
    const Key leaving = Combine((1 - ta) * (1 + ba) * (1 + ca) / 2, Minus(pa, prev),
                                (1 - ta) * (1 - ba) * (1 - ca) / 2, Minus(pb, pa));
    const Key arriving = Combine((1 - tb) * (1 + bb) * (1 - cb) / 2, Minus(pb, pa),
                                 (1 - tb) * (1 - bb) * (1 + cb) / 2, Minus(next, pb));
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite weights: at s = 0 just pa remains and at s = 1 just pb, so the curve passes
    // through its waypoints. At s = 0.5 the points weigh 0.5 each and the tangents 0.125 and
    // -0.125.
    return Combine(1.0f, Combine(2 * s3 - 3 * s2 + 1, pa, s3 - 2 * s2 + s, leaving), 1.0f,
                   Combine(-2 * s3 + 3 * s2, pb, s3 - s2, arriving));
}

float ScreenAspect()
{
    RenderGetScreenSizeMsg size;
    // Equal sides are set beforehand, so the aspect is 1 if the message is taken but the size is
    // not filled in.
    size.width = 100;
    size.height = 100;
    size.windowed = 0;
    if (!SendTo(KYN_INTERFACE_RENDER, size) || size.height == 0)
        return 1.0f;
    return static_cast<float>(size.width) / static_cast<float>(size.height);
}
} // namespace

// Returns -1 for types that have no travel time, which callers must tell apart from the 0 of a
// path with fewer than two waypoints.
float LevelPath::GetPathTime() const
{
    if (mType != PATH_TYPE_MOVING_PLATFORM && mType != PATH_TYPE_CAMERA)
        return -1.0f;
    if (mWaypoints.size() < 2)
        return 0.0f;
    const size_t last = mWaypoints.size() - 1;
    float total = 0.0f;
    // On a camera path the speed field is used as the duration of the segment that starts there,
    // so the values are added directly. The last waypoint starts no segment and is left out.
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
        // A bounce goes there and back, so segments and inner waits count twice and the waits at
        // the two ends once. Three waypoints with waits 1, 2 and 3 and segments of 4 and 5 take (1
        // + 8) + (4 + 10) + 3 = 26.
        if (bounce)
        {
            travel *= 2.0f;
            if (i > 0)
                wait *= 2.0f;
        }
        total += wait + travel;
    }
    // A path run once ends on reaching the last waypoint, so the wait there does not count. A loop
    // also has the way back to the first one.
    if (mBehavior != PATH_BEHAVIOR_ONCE)
        total += mWaypoints[last].GetWaitTime();
    if (mBehavior == PATH_BEHAVIOR_LOOP)
        total += TravelTime(mWaypoints[last], mWaypoints[0]);
    return total;
}

// Samples the curve between waypoints a and b, shaped by the neighbours on either side. If b is
// past the end or a is not before b, the outputs keep what the caller put in them, so set them
// beforehand.
void LevelPath::GetSplinePoint(uint32_t a, uint32_t b, float t, LevelPathWaypoint::SplineKey& position,
                               LevelPathWaypoint::SplineKey* direction,
                               LevelPathWaypoint::SplineKey* up) const
{
    const uint32_t count = GetWaypointCount();
    if (b >= count || a >= b)
        return;
    // At the ends of the path the missing neighbour is replaced by the end point itself, which
    // adds a zero difference to the tangent. A loop is treated the same way and does not borrow
    // the point from its other end.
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
    // Values of t outside 0 to 1 give the nearer end of the segment instead of running off the
    // curve.
    const float s = std::clamp(t, 0.0f, 1.0f);
    position = KochanekBartels(keys[0].position, keys[1].position, keys[2].position, keys[3].position, tcbA,
                               tcbB, s);
    // Direction and up are blended component by component and not normalized here, so a caller
    // that needs unit vectors must do that itself.
    if (direction != nullptr)
        *direction = KochanekBartels(keys[0].direction, keys[1].direction, keys[2].direction,
                                     keys[3].direction, tcbA, tcbB, s);
    if (up != nullptr)
        *up = KochanekBartels(keys[0].up, keys[1].up, keys[2].up, keys[3].up, tcbA, tcbB, s);
}

uint16_t LevelPath::ReadSplineSubdivide()
{
    GetCfgDataMsg config;
    // The 10 stands when the configuration does not replace it. The lower clamp matters to
    // UpdatePathLine, which divides by this value.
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

// Scales the angle itself by the screen's aspect and does not go through tangents: on a 1600 by
// 900 screen, 80 becomes 80 / 1.778 = 45. VerticalFOVToHorizontalFOV multiplies by the same ratio
// and so undoes it.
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
    // A direction needs the waypoint before the last; a lone one keeps its rotation and takes just
    // the plane's size.
    if (mWaypoints.size() >= 2)
    {
        const auto unit = [](NiPoint3 v)
        {
            const float length = v.Length();
            // A vector without length is returned as zero, since dividing by its length is not
            // possible.
            return length > 0.0f ? NiPoint3(v.x / length, v.y / length, v.z / length) : NiPoint3();
        };
        const NiPoint3 dir = unit(last.GetPosition() - mWaypoints[mWaypoints.size() - 2].GetPosition());
        const NiPoint3 u = unit(up);
        const NiPoint3 cross = dir.Cross(u);
        // The minus turns dir x up into up x dir, so that side, up and dir form a right-handed
        // frame: with up along y and dir along z, side lies along x. If dir and up are parallel
        // the cross product vanishes, and normalizing what is left would yield just rounding
        // noise.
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
    // Squares are compared, so that the root is taken once at the end. The start value also bounds
    // the search: beyond sqrt(100000), about 316 pixels, a larger radius finds nothing more.
    const double limit = static_cast<double>(radius) * radius;
    if (QMManager* editor = KYNLevel::GetQMManager())
    {
        for (uint32_t i = 0; i < GetWaypointCount(); ++i)
        {
            int32_t sx = 0;
            int32_t sy = 0;
            // A waypoint for which the editor gives no screen position cannot be hit.
            if (!editor->GetPointScreenLoc(mWaypoints[i].GetPosition(), sx, sy))
                continue;
            const double dx = static_cast<double>(sx) - x;
            const double dy = static_cast<double>(sy) - y;
            const double d2 = dx * dx + dy * dy;
            // Of two waypoints equally near, the one with the lower index is kept.
            if (d2 < best && d2 < limit)
            {
                best = d2;
                ref = {i, this};
            }
        }
    }
    // Without a hit this comes out as about 316, so callers must go by the return value and not by
    // the distance.
    distance = static_cast<float>(std::sqrt(best));
    return IsValidWaypointRef(ref);
}

uint32_t LevelPath::WrapWaypointIndex(int32_t step, uint32_t index) const
{
    const int64_t count = static_cast<int64_t>(mWaypoints.size());
    if (count < 2)
        return 0;
    // The sum is taken in 64 bits, so it cannot overflow. The remainder keeps the sign of the sum,
    // hence the correction: from index 0 of 5, step -1 gives -1 and then 4, and from index 4, step
    // 1 gives 0.
    const int64_t wrapped = (static_cast<int64_t>(index) + step) % count;
    return static_cast<uint32_t>(wrapped < 0 ? wrapped + count : wrapped);
}

void LevelPath::GetBounds(NiPoint3& minimum, NiPoint3& maximum) const
{
    // An empty path has no bounds and leaves both outputs unchanged, so callers must test for it
    // first, as GetCenter does.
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

// The middle of the bounding box, not the mean of the waypoints: x values of 0, 0 and 10 give 5,
// not 3.3. An empty path gives the origin.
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
    UpdatePathLine();
}

// Turns the whole path about the vertical axis through the pivot. Position and rotation are handed
// over together, so that the waypoints keep facing the same way relative to the path.
void LevelPath::RotateAbout(const NiPoint3& pivot, bool snapToTerrain)
{
    for (LevelPathWaypoint& waypoint : mWaypoints)
    {
        NiQuaternion rotation = waypoint.GetRotation();
        NiPoint3 position = waypoint.GetPosition();
        KynWorldUtils::DragRotate(&rotation, &position, &pivot, NiPoint3(0.0f, 1.0f, 0.0f), snapToTerrain);
        // After a snap the waypoint is raised half a unit above the place the snap gave it, as in
        // DragRotateWaypoint.
        if (snapToTerrain)
            position.y += 0.5f;
        waypoint.SetPosition(position);
        waypoint.SetRotation(rotation);
    }
    UpdatePathLine();
}

void LevelPath::DragRotateWaypoint(uint32_t index, uint8_t axisCode, const NiPoint3* pivot,
                                   bool snapToTerrain)
{
    LevelPathWaypoint* waypoint = GetWaypoint(index);
    if (waypoint == nullptr)
        return;
    // Code 1 selects x and 4 selects z; other codes fall back to the vertical axis.
    NiPoint3 axis = axisCode == 1 ? NiPoint3(1, 0, 0) : axisCode == 4 ? NiPoint3(0, 0, 1) : NiPoint3(0, 1, 0);
    NiQuaternion rotation = waypoint->GetRotation();
    if (pivot == nullptr)
    {
        // The waypoint turns about its own axis.
        axis = rotation.Rotate(axis);
        KynWorldUtils::DragRotate(&rotation, nullptr, nullptr, axis, snapToTerrain);
        waypoint->SetRotation(rotation);
        // The position has not changed, and the line is drawn from positions, so it needs no
        // update.
        return;
    }
    NiPoint3 position = waypoint->GetPosition();
    // About a pivot the axis stays a world axis, unlike in the branch above, and the waypoint
    // moves as well as turns.
    KynWorldUtils::DragRotate(&rotation, &position, pivot, axis, snapToTerrain);
    waypoint->SetRotation(rotation);
    if (snapToTerrain)
        position.y += 0.5f;
    waypoint->SetPosition(position);
    UpdatePathLine();
}
