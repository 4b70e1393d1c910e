/*
 * Lets the designer place and drag the points of a scene transition and draws it as markers, lines
 * and translucent boxes. Build makes the nodes once, hidden; after that the scene manager's
 * notices, mouse clicks and dragging change the record or the choice of it, and Refresh carries
 * the record over into the geometry and shows it. The record belongs to the scene manager and is
 * looked up anew by the index in m_edited, while m_dragged holds the point being moved or -1.
 * Methods that use Record() without a test rely on their callers having passed IsReady(true).
 */
#include "kynlevel/editor/QMTransitionEditor.h"

#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/DirectionToYawPitchMatrix.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynlevel/editor/QMSceneManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/ProceduralShapes.h"

#include <cmath>

const NiColorA QMTransitionEditor::kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const NiColorA QMTransitionEditor::kMagenta(1.0f, 0.0f, 1.0f, 1.0f);
const NiColorA QMTransitionEditor::kRed(1.0f, 0.0f, 0.0f, 1.0f);
const NiColorA QMTransitionEditor::kBoxColour(0.0f, 0.3f, 0.8f, 0.35f);

namespace
{
constexpr float kLineHalfLength = 10.0f;
constexpr float kMarkerSize = 2.0f;
constexpr int32_t kRenderGroup = -1;
// Starting distance of the search in StartDrag; a point must lie nearer than this on the screen to
// be found.
constexpr float kFarAway = 100000.0f;
// GetSceneAt's answer for a point without a scene; it is not stored in a transition.
constexpr uint8_t kNoScene = 255;
// A scene that is stored in the record like others but does not make a valid end: the marker turns
// red.
constexpr uint8_t kGlobalScene = 0;

NiGeometry* FirstGeometry(const NiNode* node)
{
    if (node == nullptr || node->GetChildCount() == 0)
        return nullptr;
    return NiDynamicCast<NiGeometry>(node->GetAt(0));
}

// Edits to vertices and colours in place are not noticed by the engine, so the data is marked as
// changed and its bound recomputed; an old bound could have the moved shape culled.
void Flag(NiGeometry* geometry)
{
    if (geometry == nullptr || geometry->GetModelData() == nullptr)
        return;
    geometry->GetModelData()->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::COLOR_MASK);
    geometry->GetModelData()->ComputeBound();
}

void Show(NiNode* node, bool show)
{
    if (node == nullptr)
        return;
    node->SetAppCulled(!show);
    node->Update(0.0f);
}
} // namespace

QMTransitionEditor::~QMTransitionEditor()
{
    Release();
}

void QMTransitionEditor::Init(QMSceneManager* scenes, QMTerrainManager* terrain)
{
    m_scenes = scenes;
    m_terrain = terrain;
    if (m_scenes != nullptr)
        m_scenes->SetTransitionEditor(this);
    Build();
}

// Takes back the pointer given to the scene manager in Init. The destructor does not do this, so
// Shutdown has to be called first, while the scene manager still exists. The nodes stay until
// Release.
void QMTransitionEditor::Shutdown()
{
    if (m_scenes != nullptr)
        m_scenes->SetTransitionEditor(nullptr);
    m_scenes = nullptr;
    m_terrain = nullptr;
    m_edited = kNoTransition;
    m_dragged = -1;
}

void QMTransitionEditor::Release()
{
    auto remove = [](NiNodePtr& node)
    {
        if (!node)
            return;
        // The holder keeps the node alive while the member is cleared and the render side lets go
        // of it.
        NiAVObjectPtr holder = node.data();
        node = nullptr;
        RemoveRenderObject(holder);
    };
    for (NiNodePtr& node : m_lines)
        remove(node);
    for (NiNodePtr& node : m_boxes)
        remove(node);
    for (NiNodePtr& node : m_markers)
        remove(node);
    m_markerGeometry = {};
    m_lineGeometry = {};
    m_boxFront = {};
    m_boxBack = {};
}

void QMTransitionEditor::Build()
{
    // Lets Build be called again without leaving the earlier nodes in the scene.
    Release();
    for (size_t segment = 0; segment < kSegments; ++segment)
    {
        m_lines[segment] = CreateLineGeometry(kLineHalfLength, kGreen, "QM_TRANSITION_LINE");
        m_lineGeometry[segment] = FirstGeometry(m_lines[segment].data());
        // Hidden until SetVisible finds enough placed points for it; the boxes and markers below
        // start the same way.
        m_lines[segment]->SetAppCulled(true);
        AddRenderObject(m_lines[segment].data(), kRenderGroup);

        // Seen from outside by the front box and from inside by the back one, whose swapped corners face in.
        NiNodePtr front = CreateBoxGeometry(NiPoint3(-0.5f, -0.5f, -0.5f), NiPoint3(0.5f, 0.5f, 0.5f),
                                            kBoxColour, "QM_TRANSITION_BOX");
        NiNodePtr back = CreateBoxGeometry(NiPoint3(0.5f, 0.5f, 0.5f), NiPoint3(-0.5f, -0.5f, -0.5f),
                                           kBoxColour, "QM_TRANSITION_BOX");
        m_boxFront[segment] = FirstGeometry(front.data());
        m_boxBack[segment] = FirstGeometry(back.data());
        m_boxes[segment] = new NiNode;
        m_boxes[segment]->SetName("QM_TRANSITION_BOX");
        m_boxes[segment]->AttachChild(front.data());
        m_boxes[segment]->AttachChild(back.data());
        m_boxes[segment]->SetAppCulled(true);
        m_boxes[segment]->Update(0.0f);
        AddRenderObject(m_boxes[segment].data(), kRenderGroup);
    }
    for (size_t point = 0; point < kPoints; ++point)
    {
        // The first and last points are the ends that must stand in a scene, and UpdatePointScene
        // recolours them; the points between stay magenta.
        const bool end = point == 0 || point == kPoints - 1;
        m_markers[point] = CreateMarkerGeometry(kMarkerSize, end ? kGreen : kMagenta,
                                                "QM_TRANSITION_ENDPOINT", false, nullptr);
        m_markerGeometry[point] = FirstGeometry(m_markers[point].data());
        m_markers[point]->SetAppCulled(true);
        AddRenderObject(m_markers[point].data(), kRenderGroup);
    }
}

// Looked up on each call and not kept, since the scene manager may move its records. Null without
// a scene manager or a chosen transition.
QMTransition* QMTransitionEditor::Record() const
{
    if (m_scenes == nullptr || m_edited == kNoTransition)
        return nullptr;
    return m_scenes->GetTransition(m_edited);
}

// With needRecord false only the markers are checked, which lets SetVisible hide the drawing after
// the record has gone.
bool QMTransitionEditor::IsReady(bool needRecord) const
{
    for (size_t point = 0; point < kPoints; ++point)
        if (!m_markers[point] || !m_markerGeometry[point])
            return false;
    return !needRecord || Record() != nullptr;
}

void QMTransitionEditor::OnTransitionPicked(uint32_t /*index*/)
{
    if (m_scenes == nullptr)
        return;
    // The scene manager's current transition is taken, not the index passed in. A drag begun on
    // the former transition is dropped, or it would go on moving the same point of the new one.
    m_edited = m_scenes->GetCurrentTransition();
    m_dragged = -1;
    Refresh();
}

void QMTransitionEditor::OnTransitionChanged(uint32_t /*index*/)
{
    Refresh();
}

void QMTransitionEditor::OnTransitionDeleted(uint32_t /*index*/)
{
    // Any delete or load may move the records: the index is given up with the drawing.
    m_edited = kNoTransition;
    m_dragged = -1;
    SetVisible(false);
}

void QMTransitionEditor::OnScenePicked()
{
    m_edited = kNoTransition;
    m_dragged = -1;
    SetVisible(false);
}

uint8_t QMTransitionEditor::GetSceneAt(const NiPoint3& point) const
{
    if (m_terrain == nullptr)
        return kNoScene;
    // The terrain tool answers a point beyond the terrain with the scene of its edge chunk; nothing is
    // painted out there, so such an end point stands in no scene.
    if (const TerrainManager* level = m_terrain->GetTerrain())
    {
        LevelGetTerrainBoundsMsg bounds;
        level->GetTerrainBounds(bounds);
        // Written as a negated "inside" test so that a NaN coordinate, for which each comparison
        // is false, also counts as outside.
        if (!(point.x >= bounds.minX && point.x <= bounds.maxX && point.z >= bounds.minZ &&
              point.z <= bounds.maxZ))
            return kNoScene;
    }
    return m_terrain->GetSceneAt(point.x, point.z);
}

// Sets the state and does not ask for it; a repeated value changes nothing. Switching off ends the
// drag and hides the drawing, while switching on draws nothing until the next Refresh.
void QMTransitionEditor::IsActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (!active)
    {
        EndDrag();
        SetVisible(false);
        SetCursor(kCursorNormal);
    }
}

// Points are placed when the button is released, but a drag starts when it is pressed. The press
// before the last placement therefore starts no drag, because the transition is not complete yet.
// A release over the panels places nothing, yet still ends a running drag.
void QMTransitionEditor::HandleInput(int32_t /*key*/, uint8_t button, bool released, bool /*ctrl*/,
                                     bool /*alt*/, bool /*shift*/)
{
    if (button != kLeftButton || !IsReady(true))
        return;
    const bool overPanels = GetMouseOverUI();
    const bool allPlaced = Record()->placedPoints >= kPoints;
    if (released)
    {
        if (!allPlaced && !overPanels)
            PlaceNextPoint();
        else if (m_dragged >= 0)
            EndDrag();
    }
    else if (allPlaced && !overPanels)
    {
        StartDrag();
    }
}

void QMTransitionEditor::PlaceNextPoint()
{
    NiPoint3 hit;
    if (!RaycastFromMouseInEditor(&hit))
        return;
    QMTransition* transition = Record();
    // placedPoints is both the count and the next free index, so the caller must have checked that
    // it is below kPoints. With 2 placed, the new point goes to index 2 and the count becomes 3.
    // The lift keeps the point off the surface that was hit.
    transition->points[transition->placedPoints] = NiPoint3(hit.x, hit.y + kPointLift, hit.z);
    ++transition->placedPoints;
    Refresh();
    SetZoneUnsavedIf(true);
}

// Picks the placed point nearest to the mouse in screen pixels. With points 12 and 5 pixels away
// the second is taken, provided 5 is within kPickPixels. On equal distances the lower index wins.
void QMTransitionEditor::StartDrag()
{
    InputMsg6010 mouse;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE);
    const float mouseX = static_cast<float>(mouse.x);
    const float mouseY = static_cast<float>(mouse.y);
    const QMTransition* transition = Record();
    float nearest = kFarAway;
    int32_t found = -1;
    for (size_t point = 0; point < kPoints; ++point)
    {
        float x = 0.0f;
        float y = 0.0f;
        // A point without a screen position cannot be picked.
        if (!GetPointScreenLoc(transition->points[point], x, y))
            continue;
        const float distance = std::hypot(x - mouseX, y - mouseY);
        if (distance < nearest)
        {
            nearest = distance;
            found = static_cast<int32_t>(point);
        }
    }
    if (found < 0 || nearest > kPickPixels)
        return;
    m_dragged = found;
    SetZoneUnsavedIf(true);
}

void QMTransitionEditor::Run(float /*seconds*/, float /*frameSeconds*/)
{
    if (!m_active)
        return;
    // Looked up again each frame, because the record may have gone since the last one.
    QMTransition* transition = IsReady(true) ? Record() : nullptr;
    if (transition != nullptr && m_dragged >= 0)
    {
        NiPoint3& point = transition->points[static_cast<size_t>(m_dragged)];
        if (QMModifierKeys::ctrl)
        {
            InputMsg6009 moved;
            GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &moved, KYN_MSG_SITE);
            // With ctrl held only the height changes: a dy of -10 adds 10 * kCtrlRaisePerPixel to
            // y, and x and z stay. Without ctrl the point follows the surface under the mouse, and
            // stays where it is when the ray hits nothing.
            point.y += -static_cast<float>(moved.dy) * kCtrlRaisePerPixel;
        }
        else
        {
            NiPoint3 hit;
            if (RaycastFromMouseInEditor(&hit))
                point = NiPoint3(hit.x, hit.y + kPointLift, hit.z);
        }
        Refresh();
    }
    // The hand appears only once all points are placed, as dragging is not possible before. During
    // a drag it stays closed even over the panels.
    if (transition == nullptr || transition->placedPoints < kPoints)
        SetCursor(kCursorNormal);
    else if (m_dragged >= 0)
        SetCursor(kCursorHandClosed);
    else
        SetCursor(GetMouseOverUI() ? kCursorNormal : kCursorHandOpen);
}

// Brings the whole drawing in line with the record; needed after each change to it. SetVisible
// comes last because it also marks the geometry as changed, after the vertices and colours have
// been written. Without a record nothing is touched, and the drawing stays as it was.
void QMTransitionEditor::Refresh()
{
    QMTransition* transition = IsReady(true) ? Record() : nullptr;
    if (transition == nullptr)
        return;
    for (size_t point = 0; point < kPoints; ++point)
    {
        m_markers[point]->SetTranslate(transition->points[point]);
        m_markers[point]->Update(0.0f);
    }
    UpdatePointScene(0);
    UpdatePointScene(kPoints - 1);
    for (size_t segment = 0; segment < kSegments; ++segment)
    {
        NiGeometry* line = m_lineGeometry[segment].data();
        if (line == nullptr || line->GetVertexCount() < 2)
            continue;
        line->GetVertices()[0] = transition->points[segment];
        // Neighbouring lines share a point: segment 0 runs from point 0 to 1, segment 1 from point
        // 1 to 2.
        line->GetVertices()[1] = transition->points[segment + 1];
    }
    UpdateBoxes();
    SetVisible(true);
}

// Colours an end marker through its material and its vertices, and with it the line vertex that
// touches it. Only 0 and kPoints - 1 are meaningful: another index would colour the end of the
// last line.
void QMTransitionEditor::SetEndColour(size_t point, const NiColorA& colour)
{
    NiGeometry* marker = m_markerGeometry[point].data();
    if (auto* material = static_cast<NiMaterialProperty*>(marker->GetProperty(NiProperty::MATERIAL)))
        material->SetEmittance(NiColor(colour.r, colour.g, colour.b));
    if (NiColorA* colours = marker->GetColors())
        for (unsigned short vertex = 0; vertex < marker->GetVertexCount(); ++vertex)
            colours[vertex] = colour;
    m_markers[point]->UpdateProperties();
    // The start of the first line or the end of the last.
    const bool first = point == 0;
    NiGeometry* line = m_lineGeometry[first ? 0 : kSegments - 1].data();
    if (line != nullptr && line->GetColors() != nullptr && line->GetVertexCount() >= 2)
        line->GetColors()[first ? 0 : 1] = colour;
}

void QMTransitionEditor::UpdatePointScene(size_t point)
{
    QMTransition* transition = Record();
    // A point not yet placed holds no position: its scene is not looked up and it counts as invalid.
    uint8_t scene = kNoScene;
    if (point < transition->placedPoints)
        scene = GetSceneAt(transition->points[point]);
    if (scene != kNoScene)
    {
        // The stored scene is replaced only by a found one, so an end dragged off the terrain
        // turns red but keeps the scene it had before.
        transition->pointScenes[point] = scene;
        m_scenes->UpdateTransitionUIList(*transition);
    }
    const bool valid = scene != kNoScene && scene != kGlobalScene;
    SetEndColour(point, valid ? kGreen : kRed);
}

void QMTransitionEditor::UpdateBoxes()
{
    const QMTransition* transition = Record();
    // Boxes are shaped only for a complete transition; until then they keep their earlier shape
    // and place.
    if (transition->placedPoints < kPoints)
        return;
    const float half = transition->width / 2.0f;
    for (size_t segment = 0; segment < kSegments; ++segment)
    {
        const NiPoint3 direction = transition->points[segment + 1] - transition->points[segment];
        const float length = direction.Length();
        // Too small a width or length skips the reshaping and leaves the vertices of the last good
        // size; the box is still moved and turned below.
        if (half >= kSmallestBox && length >= kSmallestBox)
        {
            for (NiGeometry* box : {m_boxFront[segment].data(), m_boxBack[segment].data()})
            {
                if (box == nullptr)
                    continue;
                NiPoint3* vertices = box->GetVertices();
                for (unsigned short vertex = 0; vertex < box->GetVertexCount(); ++vertex)
                {
                    NiPoint3& v = vertices[vertex];
                    // Each vertex's side is read from its sign, and the sign is kept, so the same
                    // test works on the next call. With a width of 6, an x of -0.5 becomes -3;
                    // with a later width of 10 it becomes -5.
                    v.x = v.x < 0.0f ? -half : half;
                    v.y = v.y < 0.0f ? -half : half;
                    // Only the far face moves, to the segment's length along the box's own z; the
                    // near face keeps its z. The rotation below then turns that axis along the
                    // segment.
                    if (v.z > 0.0f)
                        v.z = length;
                }
            }
        }
        m_boxes[segment]->SetTranslate(transition->points[segment]);
        m_boxes[segment]->SetRotate(DirectionToYawPitchMatrix(direction));
        m_boxes[segment]->Update(0.0f);
    }
}

void QMTransitionEditor::SetVisible(bool show)
{
    if (!IsReady(false))
        return;
    const QMTransition* transition = show ? Record() : nullptr;
    // Without a record the count is 0 and everything is hidden, also when show is true.
    const size_t placed = transition != nullptr ? transition->placedPoints : 0;
    for (size_t point = 0; point < kPoints; ++point)
        Show(m_markers[point].data(), transition != nullptr && placed >= point + 1);
    for (size_t segment = 0; segment < kSegments; ++segment)
    {
        // A segment needs both its points: with 2 placed, markers 0 and 1 and segment 0 are shown,
        // while segment 1 waits for the third point.
        const bool segmentShown = transition != nullptr && placed >= segment + 2;
        Show(m_lines[segment].data(), segmentShown);
        Show(m_boxes[segment].data(), segmentShown);
    }
    for (size_t point = 0; point < kPoints; ++point)
        Flag(m_markerGeometry[point].data());
    for (size_t segment = 0; segment < kSegments; ++segment)
    {
        Flag(m_lineGeometry[segment].data());
        Flag(m_boxFront[segment].data());
        Flag(m_boxBack[segment].data());
    }
}
