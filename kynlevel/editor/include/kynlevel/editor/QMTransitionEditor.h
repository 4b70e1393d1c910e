#pragma once

#include "kynlevel/editor/QMEditorTool.h"
#include "platform/engine/NiColorA.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>

class BaseMessage;
class QMSceneManager;
class QMTerrainManager;
struct QMTransition;

// The scene transition tool (mode 4): places and drags the five points of the scene manager's current
// transition and draws it, a marker per point and a line and a translucent box per segment, its end markers
// green in a real scene and red outside one. It keeps the index of the transition it edits, never a reference
// into the scene manager's growing array, and fetches the record at each use.
class QMTransitionEditor : public QMEditorTool
{
public:
    static constexpr uint8_t kLeftButton = 223;
    static constexpr uint32_t kNoTransition = 0xFFFFFF;
    static constexpr size_t kPoints = 5;
    static constexpr size_t kSegments = kPoints - 1;
    // Placed and dragged points stand this far above the ray's hit.
    static constexpr float kPointLift = 3.0f;
    static constexpr float kPickPixels = 30.0f;
    static constexpr float kCtrlRaisePerPixel = 0.2f;
    static constexpr float kSmallestBox = 0.01f;
    static constexpr int32_t kCursorNormal = 0;
    static constexpr int32_t kCursorHandOpen = 4;
    static constexpr int32_t kCursorHandClosed = 5;

    static const NiColorA kGreen;
    static const NiColorA kMagenta;
    static const NiColorA kRed;
    static const NiColorA kBoxColour;

    ~QMTransitionEditor() override;

    // Registers with the scene manager and builds the drawing.
    void Init(QMSceneManager* scenes, QMTerrainManager* terrain);
    void HandleMessage(BaseMessage& /*message*/) {}

    void IsActive(bool active) override;
    void Run(float seconds, float frameSeconds) override;
    void HandleInput(int32_t key, uint8_t button, bool released, bool ctrl, bool alt, bool shift) override;
    void OnFocusLost() override { EndDrag(); }
    void Shutdown() override;

    // From the scene manager.
    void OnTransitionAdded(uint32_t /*index*/) {}
    void OnTransitionPicked(uint32_t index);
    void OnTransitionChanged(uint32_t index);
    void OnTransitionDeleted(uint32_t index);
    void OnScenePicked();
    uint8_t GetSceneAt(const NiPoint3& point) const;

    // The transition being edited: kNoTransition for none.
    uint32_t GetEditedIndex() const { return m_edited; }
    int32_t GetDraggedPoint() const { return m_dragged; }

    // The drawing, for the render list and for tests.
    NiNode* GetMarker(size_t point) const { return m_markers[point].data(); }
    NiNode* GetLine(size_t segment) const { return m_lines[segment].data(); }
    NiNode* GetBox(size_t segment) const { return m_boxes[segment].data(); }
    NiGeometry* GetMarkerGeometry(size_t point) const { return m_markerGeometry[point].data(); }
    NiGeometry* GetLineGeometry(size_t segment) const { return m_lineGeometry[segment].data(); }
    NiGeometry* GetBoxGeometry(size_t segment, bool back) const
    {
        return back ? m_boxBack[segment].data() : m_boxFront[segment].data();
    }

    void Refresh();
    void SetVisible(bool show);

private:
    // Null when no transition is edited or its index no longer stands.
    QMTransition* Record() const;
    bool IsReady(bool needRecord) const;
    void Build();
    void Release();
    void PlaceNextPoint();
    void StartDrag();
    void EndDrag() { m_dragged = -1; }
    void UpdatePointScene(size_t point);
    void UpdateBoxes();
    void SetEndColour(size_t point, const NiColorA& colour);

    QMSceneManager* m_scenes = nullptr;
    QMTerrainManager* m_terrain = nullptr;
    uint32_t m_edited = kNoTransition;
    int32_t m_dragged = -1;
    std::array<NiNodePtr, kPoints> m_markers;
    std::array<NiNodePtr, kSegments> m_lines;
    std::array<NiNodePtr, kSegments> m_boxes;
    std::array<NiGeometryPtr, kPoints> m_markerGeometry;
    std::array<NiGeometryPtr, kSegments> m_lineGeometry;
    std::array<NiGeometryPtr, kSegments> m_boxFront;
    std::array<NiGeometryPtr, kSegments> m_boxBack;
};
